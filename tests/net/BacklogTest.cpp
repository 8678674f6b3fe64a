// A backed-up link: holding messages for it are coalesced to the newest
// pointer place, while change hex and every other message keep their order
// and all get through; a link that keeps up gets every holding.
#include "NetFixture.h"

#include "protocol/StreamCutter.h"

#include <vector>

using namespace vell;
using namespace vell::protocol;
using namespace vell::test;

namespace {

// The messages of a byte stream, in order.
struct Message {
    int32_t type;
    Bytes payload;
};
class Collect : public MessageSink {
  public:
    bool OnMessage(int32_t type, const uint8_t* p, size_t n) override {
        messages.push_back({type, Bytes(p, p + n)});
        return true;
    }
    std::vector<Message> messages;
};
std::vector<Message> MessagesOf(const Bytes& bytes) {
    Collect sink;
    StreamCutter cutter;
    EXPECT_EQ(cutter.Feed(bytes.data(), bytes.size(), sink), CutResult::Ok);
    return sink.messages;
}

// The x of every holding message, with -1 for each change hex between them.
std::vector<int> PointerTrail(const std::vector<Message>& messages) {
    std::vector<int> trail;
    for (const Message& m : messages) {
        if (m.type == NET_HOLDING) {
            Holding h;
            EXPECT_TRUE(Decode(m.payload.data(), m.payload.size(), h));
            trail.push_back(h.x);
        } else if (m.type == NET_CHANGE_HEX) {
            trail.push_back(-1);
        }
    }
    return trail;
}

constexpr int POINTER_MOVES = 40;
constexpr int CHANGE_AT = 20; // the mover's change hex goes out after this holding
constexpr int FIRST_X = 100;

} // namespace

TEST_F(NetTest, ABackedUpLinkGetsTheNewestPointerAndEveryChangeHex) {
    MakeHost();
    Program& a = Join("A", 1);
    Program& b = Join("B", 2);
    Start(2);
    UntilNetworkTurn();
    Program* mover = PlayerOf(host->game.rec.iCurrentColour);
    ASSERT_NE(mover, nullptr);
    Program& other = mover == &a ? b : a;
    int ownHex = -1;
    for (int i = 0; i < BOARD_SIZE && ownHex < 0; ++i)
        if (mover->game.board[i].content == LAND &&
            mover->game.board[i].colour == mover->session->OwnColour())
            ownHex = i;
    ASSERT_GE(ownHex, 0);

    // A watcher whose link backs up: it stops reading.
    RawPeer& slow = ConnectRaw();
    network.SetReading(rawIds.back(), false);
    int otherHoldings = 0;
    for (int k = 0; k < POINTER_MOVES; ++k) {
        mover->session->SendHolding(0, FIRST_X + k, 200); // the pointer, hand empty
        if (k == CHANGE_AT) mover->session->SendChangeHex(ownHex);
        network.Pump();
        otherHoldings += other.game.iPointerX == FIRST_X + k + 1; // the link that keeps up
    }
    network.SetReading(rawIds.back(), true);
    network.Pump();
    host->session->Tick(now + 1); // the link has caught up: the held pointer goes out
    network.Pump();

    // The first pointer went at once, the one before the change hex went
    // ahead of it, and the newest one came last; the rest were replaced.
    EXPECT_EQ(PointerTrail(MessagesOf(slow.bytes)),
              (std::vector<int>{FIRST_X, FIRST_X + CHANGE_AT, -1, FIRST_X + POINTER_MOVES - 1}));
    EXPECT_EQ(host->session->HoldingsCoalesced(), static_cast<uint64_t>(POINTER_MOVES - 3));
    EXPECT_EQ(otherHoldings, POINTER_MOVES);
}
