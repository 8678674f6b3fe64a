// The TCP transport over loopback: addresses, streams that stay whole and
// in order per connection (also while the peer does not read), closing,
// refusals at accept, the connection limit, failed connects and stopping.
#include "support/EventLoop.h"

#include "net/NetSession.h"
#include "platform/TcpTransport.h"
#include "support/RefusingPort.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vell {
namespace {

using test::RecordingEvents;
using test::WaitUntil;

// Upper limit in milliseconds for a wait on something that is expected to happen. Tests that just
// want the event loop to run for a while pass their own short limit with a condition that stays
// false.
constexpr int WAIT_MS = 5000;

// Fills a string from a linear congruential generator, so the same size and seed give the same
// bytes again, while another seed gives another stream. Bytes that are lost, swapped or sent to
// the wrong connection therefore show up in a plain comparison.
std::string Pattern(size_t size, int seed) {
    std::string s(size, '\0');
    // Unsigned on purpose: the products wrap modulo 2^32, where a signed overflow would be
    // undefined.
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest byte comes round every 256 steps, so a stream shifted by 256 bytes would look
        // unchanged.
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// The length goes along with the pointer, so zero bytes inside a pattern are sent like the others.
// Some callers pass a temporary string, which is gone once this returns, so Send must not keep the
// pointer.
void SendText(net::Transport& t, net::ConnectionId id, const std::string& s) {
    t.Send(id, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A host transport listening on a free loopback port.
struct Host {
    // The events are set before listening starts, so there is a receiver for the first connection.
    // Port 0 lets the system choose a free one, which Address() then reads back. EXPECT is used
    // because an ASSERT cannot return from a constructor.
    Host() {
        transport.SetEvents(&events);
        std::string error;
        EXPECT_TRUE(transport.Listen(0, &error)) << error;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(transport.ListeningPort()); }
    // Declared before the transport and so destroyed after it: the transport holds a pointer to
    // these events for its whole life.
    RecordingEvents events;
    TcpTransport transport;
};

// A joining transport whose link is open.
struct Joiner {
    // Connect returning true means just that the attempt has begun; the link opens later, from the
    // event loop. If it does not open in time, id stays NO_CONNECTION instead of reading the first
    // element of an empty list.
    explicit Joiner(const std::string& address) {
        transport.SetEvents(&events);
        std::string error;
        EXPECT_TRUE(transport.Connect(address, 1, &error)) << error;
        EXPECT_TRUE(WaitUntil([&] { return !events.opened.empty(); }, WAIT_MS));
        id = events.opened.empty() ? net::NO_CONNECTION : events.opened[0];
    }
    // Must stay above the transport, as in Host, so that it outlives the object pointing to it.
    RecordingEvents events;
    TcpTransport transport;
    net::ConnectionId id = net::NO_CONNECTION;
};

// 4873 is the default port handed to the parser, expected wherever the text names none. "fe80::1"
// has several colons and no brackets, so it is a host as a whole and not a host with port 1. Ports
// run from 1 to 65535, and a refusal must leave an error text.
TEST(TcpAddress, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"example.org", true, "example.org", 4873},
        {"example.org:5000", true, "example.org", 5000},
        {"192.0.2.7", true, "192.0.2.7", 4873},
        {"192.0.2.7:1", true, "192.0.2.7", 1},
        {"my_host-2", true, "my_host-2", 4873},
        {"[::1]", true, "::1", 4873},
        {"[::1]:65535", true, "::1", 65535},
        {"fe80::1", true, "fe80::1", 4873},
        {"", false, "", 0},
        {"host:", false, "", 0},
        {":4873", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
        {"[not-v6]:1", false, "", 0},
        {"two words", false, "", 0},
        {"host/path", false, "", 0},
        {"a\nb", false, "", 0},
    };
    for (const Case& c : cases) {
        TcpAddress a;
        std::string error;
        const bool ok = ParseTcpAddress(c.text, 4873, a, &error);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "': " << error;
        // Host and port are compared just when parsing was both expected and successful; a wrong
        // verdict has already been reported above.
        if (ok && c.ok) {
            EXPECT_EQ(a.host, c.host) << c.text;
            EXPECT_EQ(a.port, c.port) << c.text;
        } else if (!ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    TcpAddress a;
    // A caller that wants no error text may pass null, also when the address is refused, here for
    // a host of 300 characters.
    EXPECT_FALSE(ParseTcpAddress(std::string(300, 'a'), 4873, a, nullptr));
}

TEST(TcpTransport, StreamsArriveWholeInOrderAndOnlyAtTheirConnection) {
    Host host;
    Joiner a(host.Address()), b(host.Address());
    ASSERT_TRUE(WaitUntil([&] { return host.events.opened.size() == 2; }, WAIT_MS));
    // The constructor of a waits for its link before b starts to connect, so the host's first id
    // belongs to a and the second to b.
    const net::ConnectionId toA = host.events.opened[0], toB = host.events.opened[1];
    EXPECT_EQ(host.transport.PeerAddress(toA), "127.0.0.1");

    // Big and small blocks back to back, different for each connection.
    const std::vector<std::string> forA = {Pattern(200000, 1), "x", Pattern(7561, 2)};
    const std::vector<std::string> forB = {Pattern(3000, 3), Pattern(150000, 4)};
    std::string wantA, wantB;
    for (const std::string& s : forA) {
        SendText(host.transport, toA, s);
        wantA += s;
    }
    for (const std::string& s : forB) {
        SendText(host.transport, toB, s);
        wantB += s;
    }
    const std::string up = Pattern(50000, 5);
    SendText(a.transport, a.id, up);

    // Waiting for at least the wanted size, then comparing for equality, makes surplus bytes a
    // mismatch instead of a timeout.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return a.events.bytes[a.id].size() >= wantA.size() &&
                   b.events.bytes[b.id].size() >= wantB.size() &&
                   host.events.bytes[toA].size() >= up.size();
        },
        WAIT_MS));
    // EXPECT_TRUE on the comparison keeps a failure from printing hundreds of thousands of binary
    // bytes.
    EXPECT_TRUE(a.events.bytes[a.id] == wantA);
    EXPECT_TRUE(b.events.bytes[b.id] == wantB);
    EXPECT_TRUE(host.events.bytes[toA] == up);
    EXPECT_TRUE(host.events.bytes[toB].empty());
    EXPECT_TRUE(WaitUntil([&] { return host.transport.Pending(toA) == 0; }, WAIT_MS));
    EXPECT_TRUE(host.events.closed.empty());
}

TEST(TcpTransport, OutputWaitsInOrderWhilePeerDoesNotRead) {
    Host host;
    // A raw peer that reads nothing until told: the kernel's window fills.
    QTcpSocket peer;
    // With a read buffer of one byte Qt stops taking data from the kernel, so the kernel's buffers
    // fill up and the host has to hold the rest itself.
    peer.setReadBufferSize(1);
    peer.connectToHost(QHostAddress::LocalHost, host.transport.ListeningPort());
    ASSERT_TRUE(WaitUntil([&] { return !host.events.opened.empty(); }, WAIT_MS));
    const net::ConnectionId id = host.events.opened[0];

    const std::string first = Pattern(6 << 20, 6), second = Pattern(9000, 7);
    SendText(host.transport, id, first);
    SendText(host.transport, id, second);
    // The condition never holds, so this runs the event loop for 200 ms and lets the host hand
    // over as much as the kernel accepts.
    WaitUntil([] { return false; }, 200);
    EXPECT_GT(host.transport.Pending(id), 0u) << "the peer cannot have taken 6 MiB unread";
    // Pending counts what is still to be sent, so it cannot pass the 6291456 + 9000 = 6300456
    // bytes queued.
    EXPECT_LE(host.transport.Pending(id), first.size() + second.size());

    // 0 means no limit, so the socket starts reading again and the host's queue can drain.
    peer.setReadBufferSize(0);
    std::string got;
    ASSERT_TRUE(WaitUntil(
        [&] {
            got += peer.readAll().toStdString();
            return got.size() >= first.size() + second.size();
        },
        WAIT_MS * 2));
    EXPECT_TRUE(got == first + second);
    EXPECT_TRUE(WaitUntil([&] { return host.transport.Pending(id) == 0; }, WAIT_MS));
}

TEST(TcpTransport, ClosedConnectionStillGetsItsQueuedBytesAndReportsNothing) {
    Host host;
    Joiner a(host.Address());
    ASSERT_TRUE(WaitUntil([&] { return !host.events.opened.empty(); }, WAIT_MS));
    const net::ConnectionId id = host.events.opened[0];
    const std::string last = Pattern(300000, 8);
    SendText(host.transport, id, last);
    host.transport.Close(id);
    SendText(host.transport, id, "after close"); // dropped
    SendText(a.transport, a.id, "unheard");      // read and dropped at the host

    // The end of the link comes after the bytes sent before it, so once a sees the close, its
    // record is complete and can be compared.
    ASSERT_TRUE(WaitUntil([&] { return a.events.WasClosed(a.id); }, WAIT_MS));
    EXPECT_TRUE(a.events.bytes[a.id] == last);
    // Another 100 ms of event loop gives an unwanted report time to arrive; checking at once could
    // miss it.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(host.events.closed.empty());
    EXPECT_TRUE(host.events.bytes[id].empty());
    EXPECT_EQ(host.transport.ConnectionCount(), 0);
    // Closing again, or an unknown connection, is harmless.
    host.transport.Close(id);
    host.transport.Close(12345);
    EXPECT_EQ(host.transport.Pending(12345), 0u);
}

TEST(TcpTransport, PeerThatGoesAwayIsReportedClosed) {
    Host host;
    auto a = std::make_unique<Joiner>(host.Address());
    ASSERT_TRUE(WaitUntil([&] { return !host.events.opened.empty(); }, WAIT_MS));
    // The Joiner is held by pointer so that its transport can be destroyed in the middle of the
    // test.
    a.reset(); // cuts the link
    EXPECT_TRUE(WaitUntil([&] { return host.events.WasClosed(host.events.opened[0]); }, WAIT_MS));
    EXPECT_EQ(host.transport.ConnectionCount(), 0);
}

TEST(TcpTransport, SecondHostOnTheSamePortFailsWithTheBindMessage) {
    Host host;
    TcpTransport second;
    RecordingEvents events;
    second.SetEvents(&events);
    std::string error;
    EXPECT_FALSE(second.Listen(host.transport.ListeningPort(), &error));
    EXPECT_NE(error.find("Failed to bind socket. Have you got another copy of\nVell running?"),
              std::string::npos)
        << error;
    EXPECT_FALSE(second.Listening());
    // The first host goes on serving.
    Joiner a(host.Address());
    EXPECT_NE(a.id, net::NO_CONNECTION);
}

TEST(TcpTransport, AcceptCheckAndConnectionLimitCloseAtAccept) {
    Host host;
    QSignalSpy refused(&host.transport, &TcpTransport::refused);
    // The check returns the reason for a refusal; an empty string lets the peer in.
    host.transport.SetAcceptCheck([](const std::string& address) {
        return address == "127.0.0.1" ? std::string("banned") : std::string();
    });
    // Joiner still sees its link open, because the kernel completes the handshake before the
    // host's check runs. The refusal reaches it as a close, and the host never reports the
    // connection as opened.
    Joiner banned(host.Address());
    EXPECT_TRUE(WaitUntil([&] { return banned.events.WasClosed(banned.id); }, WAIT_MS));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toString(), "127.0.0.1");
    EXPECT_EQ(refused[0][1].toString(), "banned");
    EXPECT_TRUE(host.events.opened.empty());

    host.transport.SetAcceptCheck(nullptr);
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    // The loop runs to MAX_CONNECTIONS inclusive, which makes one peer too many. Its refusal is
    // the second one counted, after the banned peer's.
    for (int i = 0; i <= net::MAX_CONNECTIONS; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, host.transport.ListeningPort());
    }
    ASSERT_TRUE(WaitUntil([&] { return refused.count() == 2; }, WAIT_MS));
    EXPECT_EQ(static_cast<int>(host.events.opened.size()), net::MAX_CONNECTIONS);
    EXPECT_NE(refused[1][1].toString().toStdString().find("too many"), std::string::npos);
    // One goes, and the next comes in.
    peers.front()->abort();
    ASSERT_TRUE(WaitUntil([&] { return host.events.closed.size() == 1; }, WAIT_MS));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, host.transport.ListeningPort());
    // The opened list keeps the ids of connections that have since closed, so one replacement
    // brings it to MAX_CONNECTIONS + 1 although the number of live connections is back at the
    // limit.
    EXPECT_TRUE(WaitUntil(
        [&] { return static_cast<int>(host.events.opened.size()) == net::MAX_CONNECTIONS + 1; },
        WAIT_MS));
}

TEST(TcpTransport, FailedConnectNamesTheAddressAndChangesNothing) {
    // A port that refuses every connection.
    const test::RefusingPort refusing;
    const int port = refusing.Port();
    ASSERT_NE(port, 0);
    TcpTransport t;
    RecordingEvents events;
    t.SetEvents(&events);
    QSignalSpy failed(&t, &TcpTransport::connectFailed);
    std::string error;
    // Connect succeeds here even though the port refuses: the refusal arrives later through
    // connectFailed. An address that cannot be parsed fails at once, as the empty one below does.
    ASSERT_TRUE(t.Connect("127.0.0.1:" + std::to_string(port), 1, &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }, WAIT_MS));
    const std::string message = failed[0][0].toString().toStdString();
    EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
    EXPECT_TRUE(events.opened.empty());
    EXPECT_TRUE(events.closed.empty());
    EXPECT_EQ(t.ConnectionCount(), 0);

    EXPECT_FALSE(t.Connect("", 1, &error));
    EXPECT_EQ(error, "no address given");
}

TEST(TcpTransport, HostThatNeverAnswersTimesOut) {
    // A listening socket with the smallest backlog that never accepts: once
    // its queue is full, further handshakes get no answer.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 0), 0);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, so the port the system chose has to be read back before
    // anyone can connect to it.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // Four connections are more than a backlog of 0 can queue. They stay alive in the vector until
    // the test ends, which keeps the queue full while the transport tries to join.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    WaitUntil([] { return false; }, 100);

    TcpTransport t;
    RecordingEvents events;
    t.SetEvents(&events);
    // 300 ms is far below WAIT_MS, so it is the transport's own timeout that ends the wait below.
    t.SetJoinTimeout(300);
    QSignalSpy failed(&t, &TcpTransport::connectFailed);
    ASSERT_TRUE(t.Connect("127.0.0.1:" + std::to_string(port), 1, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }, WAIT_MS));
    const std::string message = failed[0][0].toString().toStdString();
    EXPECT_NE(message.find("no answer within 300 ms"), std::string::npos) << message;
    EXPECT_TRUE(events.opened.empty());
    close(fd);
}

TEST(TcpTransport, StopAllClosesEverythingAndReportsDrained) {
    Host host;
    Joiner a(host.Address()), b(host.Address());
    ASSERT_TRUE(WaitUntil([&] { return host.events.opened.size() == 2; }, WAIT_MS));
    // A spy records just the signals sent after it was made, so it has to exist before StopAll.
    QSignalSpy drained(&host.transport, &TcpTransport::drained);
    // Queued right before the stop: the text must still reach a, so StopAll may not throw away
    // pending output.
    SendText(host.transport, host.events.opened[0], "bye");
    host.transport.StopAll();
    EXPECT_FALSE(host.transport.Listening());
    ASSERT_TRUE(WaitUntil([&] { return drained.count() == 1; }, WAIT_MS));
    EXPECT_TRUE(
        WaitUntil([&] { return a.events.WasClosed(a.id) && b.events.WasClosed(b.id); }, WAIT_MS));
    EXPECT_EQ(a.events.bytes[a.id], "bye");
    // As with Close, connections the host ends itself are not reported to its own events.
    EXPECT_TRUE(host.events.closed.empty());
}

} // namespace
} // namespace vell
