// This computer's address; see LocalAddress.h.
#include "platform/LocalAddress.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace vell {

// Goes through all interface addresses and overwrites the result at each match, so the last IPv4
// address wins; without a match no port is added either.
std::string LocalAddressText(uint16_t port, uint16_t defaultPort) {
    std::string address;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            address = a.toString().toStdString();
    if (!address.empty() && port != defaultPort) address += ":" + std::to_string(port);
    return address;
}

} // namespace vell
