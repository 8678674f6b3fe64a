// Who asked: X-Forwarded-For is trusted only from a trusted proxy.
#include "lobby/ClientAddress.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(ClientAddress, TrustsForwardedForOnlyFromATrustedProxy) {
    TrustedProxies proxies;
    ASSERT_TRUE(proxies.Add("127.0.0.1"));
    ASSERT_TRUE(proxies.Add("10.1.0.0/16"));
    EXPECT_FALSE(proxies.Add("not an address"));
    const QHostAddress proxy("127.0.0.1"), stranger("127.0.0.9");

    ClientAddress c = ResolveClient(stranger, {"6.6.6.6"}, proxies);
    EXPECT_EQ(c.address, stranger);
    EXPECT_FALSE(c.forwarded);
    c = ResolveClient(proxy, {"6.6.6.6, 5.5.5.5"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5")); // the hop the proxy added
    EXPECT_TRUE(c.forwarded);
    c = ResolveClient(proxy, {"6.6.6.6", "5.5.5.5, 10.1.2.3"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5")); // past a second trusted proxy
    c = ResolveClient(proxy, {"[::ffff:5.5.5.5]:1234"}, proxies);
    EXPECT_EQ(c.address, QHostAddress("5.5.5.5"));
    c = ResolveClient(proxy, {}, proxies);
    EXPECT_EQ(c.address, proxy);
    c = ResolveClient(proxy, {"garbage"}, proxies);
    EXPECT_FALSE(c.error.isEmpty());
    EXPECT_EQ(DottedIPv4(QHostAddress("::ffff:1.2.3.4")), "1.2.3.4");
    EXPECT_EQ(DottedIPv4(QHostAddress("2001:db8::1")), "");
}

} // namespace
} // namespace vell::lobby
