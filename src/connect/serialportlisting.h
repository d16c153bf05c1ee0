#pragma once

#include <QString>

// One serial port as the system lists it: the name to open and the description
// its driver gives (the link looks for the bridge's "CH341" in the description).
struct SerialPortListing
{
    QString name;
    QString description;
};
