#pragma once

#include <QByteArray>

// One thing the simulated unit received: a whole frame, or a one-byte greeting request.
struct UnitLogEntry
{
    qint64 time = 0;        // SimulatedUnit::now() when it was complete
    QByteArray bytes;
    bool greeting = false;
    // Frame bytes the unit had received when this one was complete, counted from the
    // last greeting request: where it ends in the stream of frames the link wrote.
    qint64 end = 0;
};
