// Who asked a lobby request: see ClientAddress.h.
#include "lobby/ClientAddress.h"

#include "lobby/HttpServer.h"

namespace vell::lobby {

namespace {

// One entry of X-Forwarded-For: an address, perhaps "[v6]:port" or "v4:port".
bool ParseHop(QByteArray hop, QHostAddress* out) {
    // Entries come from a split at ',', so "a, b" leaves a blank before b.
    hop = hop.trimmed();
    // For "[::1]:80" the bracket closes at index 4 and mid(1, 3) gives "::1"; whatever follows the
    // bracket is ignored.
    if (hop.startsWith('[')) {
        const int close = hop.indexOf(']');
        if (close < 0) return false;
        hop = hop.mid(1, close - 1);
    } else if (hop.count(':') == 1) {
        // Exactly one colon can only be "v4:port", since a bare IPv6 address has at least two and
        // is kept whole.
        hop = hop.left(hop.indexOf(':'));
    }
    QHostAddress a;
    if (hop.isEmpty() || !a.setAddress(QString::fromLatin1(hop))) return false;
    *out = NormalPeerAddress(a);
    return true;
}

} // namespace

bool TrustedProxies::Add(const QString& text) {
    if (text.contains('/')) {
        const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
        if (subnet.first.isNull()) return false;
        subnets_.append(subnet);
        return true;
    }
    QHostAddress a;
    if (!a.setAddress(text)) return false;
    // Peers and hops are compared in their normal form, so a mapped IPv4 address must be stored as
    // plain IPv4 with prefix 32 to match them.
    a = NormalPeerAddress(a);
    subnets_.append({a, a.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
    return true;
}

bool TrustedProxies::Contains(const QHostAddress& address) const {
    for (const auto& s : subnets_)
        if (address.isInSubnet(s.first, s.second)) return true;
    return false;
}

ClientAddress ResolveClient(const QHostAddress& peer, const QList<QByteArray>& forwardedFor,
                            const TrustedProxies& proxies) {
    ClientAddress result;
    result.address = peer;
    if (!proxies.Contains(peer) || forwardedFor.isEmpty()) return result;
    QList<QByteArray> hops;
    for (const QByteArray& value : forwardedFor)
        hops.append(value.split(','));
    // From the last hop (the one the proxy added) leftwards, past proxies we trust.
    for (auto it = hops.crbegin(); it != hops.crend(); ++it) {
        QHostAddress hop;
        // An unreadable hop ends the walk with error set, while address keeps the last value
        // reached, so callers must look at error first.
        if (!ParseHop(*it, &hop)) {
            result.error = "the proxy's X-Forwarded-For is not an address";
            return result;
        }
        result.address = hop;
        result.forwarded = true;
        // With "a, b, c" and only c trusted, c is passed, b is the answer and a is never read. If
        // all are trusted, the leftmost stays.
        if (!proxies.Contains(hop)) break;
    }
    return result;
}

QString DottedIPv4(const QHostAddress& address) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : QString();
}

} // namespace vell::lobby
