// Who asked: the address a lobby request is counted and keyed by. It is the
// connection's peer, unless that peer is a configured trusted proxy, in
// which case the proxy's X-Forwarded-For names it (the last hop the proxy
// added, skipping further trusted proxies). A header from anyone else is
// ignored, so nobody can pose as another host.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

namespace vell::lobby {

class TrustedProxies {
  public:
    // Adds an address ("127.0.0.1", "::1") or a subnet ("10.0.0.0/8");
    // false when the text is neither.
    bool Add(const QString& text);
    bool Contains(const QHostAddress& address) const;

  private:
    QList<QPair<QHostAddress, int>> subnets_;
};

struct ClientAddress {
    QHostAddress address;
    bool forwarded = false; // named by a trusted proxy
    QByteArray error;       // not empty: the proxy's header could not be read
};

// `forwardedFor` holds every X-Forwarded-For value of the request in order.
ClientAddress ResolveClient(const QHostAddress& peer, const QList<QByteArray>& forwardedFor,
                            const TrustedProxies& proxies);

// The dotted IPv4 text of `address` when it is (or maps) an IPv4 address,
// else an empty string: the list can carry only those.
QString DottedIPv4(const QHostAddress& address);

} // namespace vell::lobby
