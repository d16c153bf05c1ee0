#include "serialportlisting.h"

#include <QLatin1String>

namespace {
// The CH341 in serial mode. On Linux Qt describes a port by the product string the
// bridge itself reports, which is a generic one ("USB2.0-Serial") or none at all, so
// only its identifiers name the chip there. The CH340 (1a86:7523) is another bridge.
constexpr quint16 ch341VendorIdentifier = 0x1A86;
constexpr quint16 ch341ProductIdentifier = 0x5523;
} // namespace

bool isCh341Port(const SerialPortListing &port)
{
    if (port.description.contains(QLatin1String("CH341"), Qt::CaseSensitive))
        return true;
    return port.hasIdentifiers && port.vendorIdentifier == ch341VendorIdentifier
        && port.productIdentifier == ch341ProductIdentifier;
}
