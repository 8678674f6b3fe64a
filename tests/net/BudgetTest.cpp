// The host's budgets over time: messages and bytes as token buckets (no
// window edge lets twice the budget through).
#include "NetFixture.h"

using namespace vell;
using namespace vell::net;
using namespace vell::protocol;
using namespace vell::test;

namespace {

Bytes Repeated(const Bytes& one, size_t times) {
    Bytes out;
    out.reserve(one.size() * times);
    for (size_t k = 0; k < times; ++k)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

class BudgetTest : public NetTest {
  public:
    // A permanent server and two joined programs waiting for a game.
    void SetUpWaiting() {
        MakeHost(NET_PERMANENT);
        Join("Ann", 1);
        Join("Bo", 2);
    }
    void TickHost(int64_t at) {
        host->session->Tick(at);
        network.Pump();
    }
    bool Open(const Program& p) const { return p.game.iNetworkStatus == NET_JOINED; }
};

} // namespace

TEST_F(BudgetTest, ABudgetSpentAtTheEndOfTenSecondsIsNotRenewedAtOnce) {
    // A chat record of 511 characters in another's name (refused, so never
    // relayed): its bytes spend the byte budget long before its count
    // spends the message budget.
    const Bytes typing = Encoded(ChatTyping{"Bo"});
    const Bytes longChat =
        Encoded(MakeChatRecord(std::string(MAX_CHAT_CHARS, 'x'), "Cy says:", nullptr));
    const struct {
        const char* what;
        const Bytes& one;
        size_t budget; // how many of `one` the budget lets through
        const char* reason;
    } cases[] = {
        {"messages", typing, MESSAGE_BUDGET, "messages in 10 s"},
        {"bytes", longChat, BYTE_BUDGET / longChat.size(), "bytes in 10 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        joined.clear();
        SetUpWaiting();
        Program& bo = *joined[1];
        // The whole budget at the end of the first ten seconds passes...
        const int64_t edge = now + FLOOD_WINDOW_MS - 1;
        TickHost(edge);
        SendRaw(bo, Repeated(c.one, c.budget));
        ASSERT_TRUE(Open(bo));
        // ...but the next second brings only a tenth of it back.
        TickHost(edge + MS_PER_SECOND);
        SendRaw(bo, Repeated(c.one, c.budget / 10 + 2));
        EXPECT_FALSE(Open(bo));
        EXPECT_TRUE(host->log.HasLine(c.reason));
        EXPECT_TRUE(Open(*joined[0]));
    }
    // Spent evenly, the budget lasts: a tenth every second for a minute.
    joined.clear();
    SetUpWaiting();
    Program& bo = *joined[1];
    for (int s = 1; s <= 60; ++s) {
        TickHost(now + s * MS_PER_SECOND);
        SendRaw(bo, Repeated(typing, MESSAGE_BUDGET / 10));
    }
    EXPECT_TRUE(Open(bo));
}
