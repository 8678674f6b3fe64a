// Tests of the in-memory network itself: bytes arrive whole and in order
// through any cut, a program that stops reading gets its bytes later in the
// same order while the others go on, sends made while receiving come after,
// and the senders' pending counts follow what was read.
#include "net/MemoryTransport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vell::net {
namespace {

// Records what a program is told; optionally answers each piece it gets.
struct Recorder : TransportEvents {
    std::vector<uint8_t> bytes;
    int opened = 0, closed = 0;
    Transport* answerOn = nullptr;
    ConnectionId answerTo = NO_CONNECTION;
    uint8_t answer = 0;
    void Opened(ConnectionId) override { ++opened; }
    void Received(ConnectionId, const uint8_t* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        if (answerOn) answerOn->Send(answerTo, &answer, 1);
    }
    void Closed(ConnectionId) override { ++closed; }
};

std::vector<uint8_t> Counting(size_t n, uint8_t from) {
    std::vector<uint8_t> v(n);
    for (size_t k = 0; k < n; ++k)
        v[k] = static_cast<uint8_t>(from + k);
    return v;
}

struct Star {
    MemoryNetwork network{3}; // pieces of three bytes: every message is cut
    MemoryNetwork::ProgramId host = network.AddProgram("10.0.0.1");
    std::vector<MemoryNetwork::ProgramId> joined;
    std::vector<ConnectionId> links; // the joined side's ids
    std::vector<Recorder> atJoined = std::vector<Recorder>(3);
    Recorder atHost;
    Star() {
        network.SetEvents(host, &atHost);
        for (int k = 0; k < 3; ++k) {
            joined.push_back(network.AddProgram("10.0.0." + std::to_string(k + 2)));
            network.SetEvents(joined.back(), &atJoined[static_cast<size_t>(k)]);
            links.push_back(network.Connect(joined.back(), host));
        }
        network.Pump();
    }
};

TEST(MemoryNetworkTest, ManyMessagesArriveWholeAndInOrderAroundAProgramThatStopsReading) {
    Star star;
    EXPECT_EQ(star.atHost.opened, 3);
    std::vector<uint8_t> sent;
    star.network.SetReading(star.host, false);
    // Many rounds, so that the queue and the piece buffers are reused.
    for (int round = 0; round < 200; ++round) {
        for (size_t k = 0; k < 3; ++k) {
            const std::vector<uint8_t> m =
                Counting(1 + (round + k) % 11, static_cast<uint8_t>(round * 7 + k));
            star.network.TransportOf(star.joined[k]).Send(star.links[k], m.data(), m.size());
            sent.insert(sent.end(), m.begin(), m.end());
        }
        if (round == 150) star.network.SetReading(star.host, true);
        star.network.Pump();
        if (round < 150) {
            ASSERT_TRUE(star.atHost.bytes.empty()) << round;
        }
    }
    EXPECT_EQ(star.atHost.bytes, sent);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(star.network.TransportOf(star.joined[k]).Pending(star.links[k]), 0u);
}

TEST(MemoryNetworkTest, OthersAreServedWhileOneDoesNotRead) {
    Star star;
    star.network.SetReading(star.joined[0], false);
    // The host's own id of a link is the one Connect made just before the
    // joined side's.
    const ConnectionId hostToFirst = star.links[0] - 1;
    std::vector<uint8_t> toFirst;
    for (int round = 0; round < 50; ++round) {
        const std::vector<uint8_t> m = Counting(10, static_cast<uint8_t>(round));
        star.network.TransportOf(star.host).Send(hostToFirst, m.data(), m.size());
        toFirst.insert(toFirst.end(), m.begin(), m.end());
        star.network.TransportOf(star.joined[1]).Send(star.links[1], m.data(), m.size());
        star.network.Pump();
    }
    EXPECT_EQ(star.atHost.bytes.size(), 50 * 10u);
    EXPECT_TRUE(star.atJoined[0].bytes.empty());
    EXPECT_EQ(star.network.TransportOf(star.host).Pending(hostToFirst), 50 * 10u);
    star.network.SetReading(star.joined[0], true);
    star.network.Pump();
    EXPECT_EQ(star.atJoined[0].bytes, toFirst);
    EXPECT_EQ(star.network.TransportOf(star.host).Pending(hostToFirst), 0u);
}

TEST(MemoryNetworkTest, SendsMadeWhileReceivingComeAfterInOrder) {
    MemoryNetwork network(2);
    const auto a = network.AddProgram("10.0.0.1"), b = network.AddProgram("10.0.0.2");
    Recorder atA, atB;
    network.SetEvents(a, &atA);
    network.SetEvents(b, &atB);
    const ConnectionId bToA = network.Connect(b, a);
    network.Pump();
    // A answers every piece it gets with one byte on the link it got it on;
    // its own id of the link is the one Connect made before b's.
    atA.answerOn = &network.TransportOf(a);
    atA.answerTo = bToA - 1;
    atA.answer = 0xee;
    for (int round = 0; round < 100; ++round) {
        const std::vector<uint8_t> m = Counting(5, static_cast<uint8_t>(round));
        network.TransportOf(b).Send(bToA, m.data(), m.size());
        network.Pump();
    }
    EXPECT_EQ(atA.bytes.size(), 500u);
    // Five bytes in pieces of two: three pieces, three answers a round.
    EXPECT_EQ(atB.bytes, std::vector<uint8_t>(300, 0xee));
    EXPECT_EQ(network.TransportOf(a).Pending(bToA - 1), 0u);
}

TEST(MemoryNetworkTest, PendingGrowsWhileThePeerDoesNotRead) {
    MemoryNetwork network(4);
    const auto a = network.AddProgram("10.0.0.1"), b = network.AddProgram("10.0.0.2");
    Recorder atA, atB;
    network.SetEvents(a, &atA);
    network.SetEvents(b, &atB);
    const ConnectionId bToA = network.Connect(b, a);
    network.Pump();
    network.SetReading(a, false);
    const std::vector<uint8_t> m = Counting(10, 0);
    for (int k = 0; k < 3; ++k)
        network.TransportOf(b).Send(bToA, m.data(), m.size());
    EXPECT_EQ(network.Pump(), 0u);
    EXPECT_EQ(network.TransportOf(b).Pending(bToA), 30u);
    network.SetReading(a, true);
    EXPECT_EQ(network.Pump(), 9u); // three messages of three pieces each
    EXPECT_EQ(network.TransportOf(b).Pending(bToA), 0u);
    std::vector<uint8_t> expected;
    for (int k = 0; k < 3; ++k)
        expected.insert(expected.end(), m.begin(), m.end());
    EXPECT_EQ(atA.bytes, expected);
}

} // namespace
} // namespace vell::net
