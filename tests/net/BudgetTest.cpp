// The host's budgets over time: messages and bytes as token buckets (no
// window edge lets twice the budget through), the chat rate and the cut of
// chat lines in the log, the typing notices marked for a log, the
// connections one address may hold, and the close of a silent connection
// that plays no colour.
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

TEST_F(BudgetTest, ChatHasARateAndTheLogACutOfEachLine) {
    SetUpWaiting();
    Program& ann = *joined[0];
    Program& bo = *joined[1];
    const std::string line(MAX_CHAT_CHARS, 'y');
    for (int k = 0; k < CHAT_BURST_LINES + 1; ++k)
        ann.session->SendChat(line);
    network.Pump();
    // The burst reaches the others, the line after it does not.
    int heard = bo.log.Count(EventKind::Chat);
    EXPECT_EQ(host->log.Count(EventKind::Refused), 1);
    EXPECT_NE(host->log.Last(EventKind::Refused).text.find("lines at once"), std::string::npos);
    // A second later one more line passes.
    TickHost(now + CHAT_LINE_MS);
    ann.session->SendChat("later");
    network.Pump();
    EXPECT_EQ(bo.log.Count(EventKind::Chat), heard + 1);
    EXPECT_EQ(bo.log.Last(EventKind::Chat).text, "later");
    // The event carries the whole line; its log line only a cut.
    EXPECT_EQ(host->log.Last(EventKind::Chat).text, "later");
    size_t longest = 0;
    for (const std::string& l : host->log.lines)
        if (l.rfind("chat Ann", 0) == 0) longest = std::max(longest, l.size());
    EXPECT_GT(longest, 120u);
    EXPECT_LT(longest, 300u);
    const auto full = std::find_if(host->log.events.begin(), host->log.events.end(),
                                   [&](const NetEvent& e) { return e.text == line; });
    EXPECT_NE(full, host->log.events.end());
}

TEST_F(BudgetTest, OneTypingNoticeInTenSecondsIsMarkedForTheLog) {
    SetUpWaiting();
    Program& ann = *joined[0];
    Program& bo = *joined[1];
    const auto marked = [&] {
        int n = 0;
        for (const NetEvent& e : host->log.events)
            n += e.kind == EventKind::Typing && e.number == 1;
        return n;
    };
    const int before = bo.log.Count(EventKind::Typing);
    for (int k = 0; k < 5; ++k)
        ann.session->SendChatTyping();
    network.Pump();
    // Every keystroke is relayed and told (a chat window shows each), one
    // is marked for the log.
    EXPECT_EQ(bo.log.Count(EventKind::Typing), before + 5);
    EXPECT_EQ(host->log.Count(EventKind::Typing), 5);
    EXPECT_EQ(marked(), 1);
    TickHost(now + TYPING_TELL_MS - 1);
    ann.session->SendChatTyping();
    network.Pump();
    EXPECT_EQ(marked(), 1);
    TickHost(now + TYPING_TELL_MS);
    ann.session->SendChatTyping();
    network.Pump();
    EXPECT_EQ(marked(), 2);
}

TEST_F(BudgetTest, OneAddressHoldsOnlyItsShareOfThePlaces) {
    MakeHost(NET_PERMANENT);
    EXPECT_EQ(SessionLimits{}.connectionsPerAddress, DEFAULT_CONNECTIONS_PER_ADDRESS);
    host->session->SetLimits({2, DEFAULT_IDLE_CLOSE_MS});
    RawPeer& first = ConnectRaw("192.0.2.7");
    RawPeer& second = ConnectRaw("192.0.2.7");
    RawPeer& third = ConnectRaw("192.0.2.7");
    RawPeer& elsewhere = ConnectRaw("192.0.2.8");
    EXPECT_FALSE(first.closed);
    EXPECT_FALSE(second.closed);
    EXPECT_TRUE(third.closed);
    EXPECT_FALSE(elsewhere.closed);
    EXPECT_TRUE(host->log.HasLine("more than 2 connections from 192.0.2.7"));
    EXPECT_EQ(host->session->ConnectionCount(), 3);
}

TEST_F(BudgetTest, ASilentConnectionThatPlaysNoColourIsClosed) {
    constexpr int64_t IDLE_MS = 60000;
    MakeHost(NET_PERMANENT);
    host->session->SetLimits({DEFAULT_CONNECTIONS_PER_ADDRESS, IDLE_MS});
    Program& ann = Join("Ann", 1);
    Program& bo = Join("Bo", 2);
    // Ann speaks now and then, Bo says nothing.
    TickHost(now + IDLE_MS / 2);
    ann.session->SendChatTyping();
    network.Pump();
    TickHost(now + IDLE_MS - 1);
    EXPECT_TRUE(Open(bo));
    TickHost(now + IDLE_MS);
    EXPECT_FALSE(Open(bo));
    EXPECT_TRUE(Open(ann));
    EXPECT_TRUE(host->log.HasLine("silent for 60 s and plays no colour"));
    // A player with a colour may think as long as the game lets it.
    Program& cy = Join("Cy", 3);
    now += IDLE_MS;
    Start(4, 5);
    TickHost(now + 10 * IDLE_MS);
    EXPECT_TRUE(Open(cy));
    EXPECT_TRUE(Open(ann));
}
