#pragma once

#include <QString>
#include <QtGlobal>

// One serial port as the system lists it: the name to open, the description its
// driver gives and, when the system knows them, the USB vendor and product
// identifiers of the bridge behind it.
struct SerialPortListing
{
    QString name;
    QString description;
    bool hasIdentifiers = false;
    quint16 vendorIdentifier = 0;
    quint16 productIdentifier = 0;
};

// Whether the port is a CH341 bridge the unit may sit behind: its description names
// "CH341", or it reports the bridge's USB identifiers 1a86:5523.
bool isCh341Port(const SerialPortListing &port);
