// Whole network sessions in memory: joining before and during a game,
// colours for seven programs of six colours, surrender, the time-out
// hand-over, lost connections and the host going away, victory with equal
// mirrors and the next game on the same connections.
#include "NetFixture.h"

#include "flow/Moves.h"
#include "net/NetId.h"
#include "protocol/NetTrace.h"

#include <algorithm>
#include <cstdio>
#include <set>

using namespace vell;
using namespace vell::net;
using namespace vell::test;

namespace {

// A tick budget far above what these games need (a six-colour game of the
// weakest computer ends in a few thousand).
constexpr int MAX_TICKS = 60000;

// A set drops duplicates, so comparing it with seven different values also proves that no two of
// seven programs share a colour.
std::set<int> ColoursOf(const std::vector<std::unique_ptr<Program>>& programs) {
    std::set<int> colours;
    for (const auto& p : programs)
        colours.insert(p->session->OwnColour());
    return colours;
}

} // namespace

TEST_F(NetTest, SevenProgramsForSixColoursPlayTwoGamesWithEqualMirrors) {
    MakeHost(NET_PERMANENT);
    for (int k = 0; k < 7; ++k)
        Join("Player " + std::to_string(k), 1000 + k);
    EXPECT_EQ(host->session->ConnectionCount(), 7);
    EXPECT_EQ(host->log.Count(EventKind::Joined), 7);
    for (const auto& p : joined)
        EXPECT_TRUE(p->session->HostAccepted());

    // Host, connections and logs are carried over from the first game to the second, so the second
    // round shows that a victory leaves the session ready for another start.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Start(6, 3);
        // Six colours for the first six in list order, the seventh watches.
        EXPECT_EQ(ColoursOf(joined), (std::set<int>{-1, 0, 1, 2, 3, 4, 5}));
        // Colours are given in list order in the second game too, so the same program watches both
        // times.
        EXPECT_EQ(joined[6]->session->OwnColour(), -1);
        for (int c = 0; c < MAX_COLOURS; ++c)
            EXPECT_EQ(host->game.rec.iKind[c], KIND_NETWORK);
        for (const auto& p : joined) {
            EXPECT_EQ(p->game.rec.iColours, 6);
            EXPECT_FALSE(p->game.InWaitingRoom());
            EXPECT_EQ(BoardDigest(p->game.board), BoardDigest(host->game.board));
        }
        PlayToEnd(MAX_TICKS);
        // Running out of ticks would also end PlayToEnd, so the test stops here before it looks
        // for a victory that did not happen.
        ASSERT_EQ(host->game.rec.iGameOver, 1);

        // The log is not cleared between the rounds, so exactly one victory more is expected after
        // each game.
        ASSERT_EQ(host->log.Count(EventKind::Victory), round + 1);
        const NetEvent victory = host->log.Last(EventKind::Victory);
        // The text of a victory is the digest of the final board. Comparing these texts therefore
        // compares the boards as the host and each program logged them, without listing single
        // hexes.
        EXPECT_EQ(victory.text, BoardDigestText(host->game.board));
        for (const auto& p : joined) {
            EXPECT_EQ(p->log.Last(EventKind::Victory).text, victory.text);
            EXPECT_EQ(p->log.Last(EventKind::Victory).colour, victory.colour);
            EXPECT_TRUE(p->game.InWaitingRoom());
        }
        EXPECT_TRUE(host->game.InWaitingRoom());
        EXPECT_EQ(host->session->ConnectionCount(), 7);
    }
}

TEST_F(NetTest, JoiningARunningGame) {
    // Day 4 still brings a free computer colour; day 5 only a seat to watch.
    const struct {
        int day;
        bool getsColour;
    } cases[] = {{4, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        joined.clear();
        MakeHost(NET_HOST, "Hosta");
        Join("First", 7);
        Start(4, 11);
        UntilNetworkTurn();
        // The day is set by hand instead of being played, which keeps the colours as Start dealt
        // them and leaves the day as the deciding difference between the two cases.
        host->game.rec.iDay = c.day;
        const int mover = host->game.rec.iCurrentColour;
        Program& late = Join("Late", 8);
        const int colour = late.session->OwnColour();
        EXPECT_EQ(colour >= 0, c.getsColour);
        if (colour >= 0) {
            EXPECT_NE(colour, mover);
            EXPECT_EQ(host->game.rec.iKind[colour], KIND_NETWORK);
            // The host stores the identity next to the colour; it is what lets a program that
            // leaves claim the same colour again.
            EXPECT_EQ(host->game.rec.iNetId[colour], 8);
            // The highest computer colour that is not to move.
            for (int i = colour + 1; i < 4; ++i)
                EXPECT_NE(host->game.rec.iKind[i], KIND_COMPUTER);
        }
        // It mirrors the host: board, colour to move, day; the host's own
        // person is another person to it, its own colour is kind 1.
        EXPECT_EQ(BoardDigest(late.game.board), BoardDigest(host->game.board));
        EXPECT_EQ(late.game.rec.iCurrentColour, mover);
        EXPECT_EQ(late.game.rec.iDay, c.day);
        EXPECT_EQ(late.game.rec.iColours, 4);
        // Kinds are relative to the program that holds the record. The person at the host is
        // KIND_PERSON there but KIND_NETWORK to the late program, while computer colours look the
        // same at both ends. For a watcher colour is -1, so no entry is expected to be its own
        // person.
        for (int i = 0; i < 4; ++i) {
            const int kind = host->game.rec.iKind[i];
            const int expected = i == colour             ? KIND_PERSON
                                 : kind == KIND_COMPUTER ? KIND_COMPUTER
                                                         : KIND_NETWORK;
            EXPECT_EQ(late.game.rec.iKind[i], expected) << i;
        }
        EXPECT_FALSE(late.game.InWaitingRoom());
        host.reset();
    }
}

TEST_F(NetTest, ALeaverGetsItsColourBackButNotDuringItsTurn) {
    const struct {
        const char* what;
        bool duringItsTurn;
    } cases[] = {{"between its turns", false}, {"during its turn", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        joined.clear();
        MakeHost(NET_PERMANENT);
        Join("Ada", 41);
        Join("Bo", 42);
        Join("Cy", 43); // so that one leaving does not leave a last person
        Start(4, 5);
        UntilNetworkTurn();
        // The leaver is the one to move now, or the other one.
        const int mover = host->game.rec.iCurrentColour;
        // Between turns the leaver is Ada, unless Ada is to move, and then Bo. Either way it is a
        // program whose colour is not the current one.
        Program& leaver = c.duringItsTurn
                              ? *PlayerOf(mover)
                              : *(PlayerOf(mover) == joined[0].get() ? joined[1] : joined[0]);
        const int colour = leaver.session->OwnColour();
        ASSERT_GE(colour, 0);
        const bool itsTurn = host->game.rec.iCurrentColour == colour;
        ASSERT_EQ(itsTurn, c.duringItsTurn);
        // The link is cut without any message of leaving, and the pump lets both ends find out:
        // the host takes the colour over and the leaver stops networking.
        network.Break(leaver.id, leaver.link);
        network.Pump();
        EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
        EXPECT_EQ(host->game.rec.iLevel[colour], TAKEOVER_LEVEL);
        EXPECT_TRUE(host->log.HasLine("taken over colour " + std::to_string(colour)));
        EXPECT_EQ(leaver.log.Count(EventKind::HostClosed), 1);
        EXPECT_EQ(leaver.game.iNetworkStatus, NET_NONE);
        if (itsTurn) {
            // Taken over during its turn: the turn ended.
            EXPECT_NE(host->game.rec.iCurrentColour, colour);
        }
        // Back with the same identity: the colour is given back unless it is
        // that colour's turn.
        if (c.duringItsTurn) host->game.rec.iCurrentColour = colour;
        // The name is a new one and only the identity matches, so it is the identity that brings
        // the colour back. When it was taken over during its turn, the play had already moved on,
        // and the turn was set back by hand above to make the colour current again.
        Program& again = Join("Again", host->game.rec.iNetId[colour]);
        // While the computer is in the middle of that colour's turn the newcomer gets -1 and
        // watches, and the takeover mark stays set.
        EXPECT_EQ(again.session->OwnColour(), c.duringItsTurn ? -1 : colour);
        EXPECT_EQ(host->game.rec.iTakenOver[colour], c.duringItsTurn ? 1 : 0);
        host.reset();
    }
}

TEST_F(NetTest, ASurrenderHandsTheColourToTheComputerAndTheGameGoesOn) {
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    Join("Bo", 2);
    Join("Cy", 3);
    Start(4, 5);
    UntilNetworkTurn();
    const int colour = host->game.rec.iCurrentColour;
    Program& quitter = *PlayerOf(colour);
    // The command is given at the quitter's own program, as a player would. The host learns of it
    // from the network, so its record changes only when the messages are pumped.
    SurrenderCommand(quitter.game); // the recording front end answers Yes
    network.Pump();
    EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
    EXPECT_EQ(host->game.rec.iLevel[colour], TAKEOVER_LEVEL);
    EXPECT_NE(host->game.rec.iCurrentColour, colour); // its turn ended
    EXPECT_EQ(host->game.rec.iGameOver, 0);
    EXPECT_EQ(host->log.Last(EventKind::TakenOver).text, "surrendered");
    // The others hear it from the host; the quitter's own notice stays home.
    for (const auto& p : joined) {
        // The takeover is marked in the mirror of every joined program, the quitter's included,
        // because it goes on following the game.
        EXPECT_EQ(p->game.rec.iTakenOver[colour], 1);
        const bool heard =
            p->log.HasLine(std::string("chat Surrendered ") + quitter.game.rec.szName[colour] +
                           std::string(" gives up"));
        EXPECT_EQ(heard, p.get() != &quitter);
    }
    EXPECT_EQ(quitter.log.Count(EventKind::Chat), 1 + 3); // own notice + three joins
    // Playing on to a victory shows that the computer really moves the surrendered colour; a
    // colour nobody moved would hold up the game until the ticks ran out.
    PlayToEnd(MAX_TICKS);
    EXPECT_EQ(host->game.rec.iGameOver, 1);
}

TEST_F(NetTest, ANetworkPlayerWhoTakesTooLongIsTakenOverAndClosed) {
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    Join("Bo", 2);
    Join("Cy", 3);
    Start(4, 5, 1);
    UntilNetworkTurn();
    const int colour = host->game.rec.iCurrentColour;
    Program& slow = *PlayerOf(colour);
    // A minute and ten seconds of the 333 ms clock, nobody playing.
    const int ticks = (MS_PER_MINUTE + NETWORK_GRACE_MS) / CLOCK_TICK_MS;
    // The division rounds down: 70000 / 333 is 210, and 210 ticks make 69930 ms, just short of the
    // limit, so nothing may have happened after the loop. The next tick reaches 70263 ms and
    // passes it.
    for (int t = 0; t < ticks; ++t)
        ClockTimerTick(host->game);
    EXPECT_EQ(host->game.rec.iTakenOver[colour], 0);
    ClockTimerTick(host->game);
    ClockTimerTick(host->game);
    network.Pump();
    EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
    EXPECT_NE(host->game.rec.iCurrentColour, colour);
    // A player who is too slow loses the connection as well as the colour, unlike one who
    // surrenders and stays to watch.
    EXPECT_EQ(host->session->ConnectionCount(), 2);
    EXPECT_EQ(host->log.Last(EventKind::TakenOver).text, "timed out");
    EXPECT_EQ(slow.log.Count(EventKind::HostClosed), 1);
    EXPECT_EQ(slow.game.iNetworkStatus, NET_NONE);
    for (const auto& p : joined)
        if (p.get() != &slow) {
            EXPECT_EQ(p->game.rec.iTakenOver[colour], 1);
        }
}

TEST_F(NetTest, ALostConnectionLosesNoPieceAndTheJoinedSideStops) {
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    Join("Bo", 2);
    Join("Cy", 3);
    Start(4, 5);
    UntilNetworkTurn();
    const int colour = host->game.rec.iCurrentColour;
    Program& lost = *PlayerOf(colour);
    // It buys a man for its richest province, and its link breaks with the
    // man in hand.
    int capital = -1;
    // The search runs on the program's own board, as a player would see it. The index is then used
    // on the host's board, which works because the two mirror each other.
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = lost.game.board[i];
        if (h.content == CAPITAL && h.colour == colour &&
            (capital < 0 || h.treasury > lost.game.board[capital].treasury))
            capital = i;
    }
    ASSERT_GE(capital, 0);
    const int money = host->game.board[capital].treasury;
    ASSERT_GE(money, MONEY_FOR_MAN);
    // BuyMan is not told which province pays, so the province has to be selected first. The man
    // then stays in hand, because no hex is chosen for him before the link breaks.
    ASSERT_EQ(SelectProvince(lost.game, capital), 1);
    ASSERT_EQ(BuyMan(lost.game, 1, 100, 100), 1);
    network.Pump();
    // The purchase has already reached the host: the man is in hand and his price is gone from the
    // treasury. This is the half-finished move that the lost connection must not turn into a loss.
    EXPECT_EQ(host->game.rec.iInHand, MAN1);
    EXPECT_EQ(host->game.board[capital].treasury, money - MAN_PRICE);
    network.Break(lost.id, lost.link);
    network.Pump();
    // The man was never put down, so his price goes back to the province that paid it before the
    // turn passes on. The digests below show that the remaining programs got the corrected board
    // too.
    EXPECT_EQ(host->game.board[capital].treasury, money);
    EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
    EXPECT_NE(host->game.rec.iCurrentColour, colour);
    for (const auto& p : joined)
        if (p.get() != &lost) {
            EXPECT_EQ(BoardDigest(p->game.board), BoardDigest(host->game.board));
        }
    // The joined side: the host is gone, network players are the computer's.
    EXPECT_EQ(lost.game.iNetworkStatus, NET_NONE);
    ASSERT_FALSE(lost.front.questions.empty());
    EXPECT_EQ(lost.front.questions.back().text, "Host gone");
    EXPECT_EQ(lost.front.questions.back().caption, "Network Message");
    // The program goes on alone with its own person. The network colours change their kind to
    // computer and are not marked as taken over, since there is no longer a host to give them
    // back.
    for (int c = 0; c < 4; ++c) {
        EXPECT_NE(lost.game.rec.iKind[c], KIND_NETWORK);
        EXPECT_EQ(lost.game.rec.iTakenOver[c], 0);
    }
    EXPECT_EQ(lost.game.rec.iKind[colour], KIND_PERSON);
}

TEST_F(NetTest, AnotherVersionIsRefusedAtBothEnds) {
    MakeHost(NET_PERMANENT);
    RawPeer& old = ConnectRaw();
    protocol::ConnectAttempt attempt;
    attempt.name = "Old";
    attempt.versionA = 7; // 7 + 97 = 104
    SendRaw(0, protocol::Encoded(attempt));
    protocol::Bytes wrong;
    // The whole answer is compared, so the old program must receive this one empty message and
    // nothing else before it is closed.
    protocol::EncodeEmpty(protocol::NET_WRONG_VERSION, wrong);
    EXPECT_EQ(old.bytes, wrong);
    EXPECT_TRUE(old.closed);
    EXPECT_EQ(host->log.Last(EventKind::WrongVersion).number, 104);
    EXPECT_EQ(host->session->ConnectionCount(), 0);

    // A joined program told so shows text 4007 and stops networking.
    Program& p = Join("New", 5);
    // A bare peer plays the host here, since a real host of the same version would have no reason
    // to send this answer.
    RawPeer fake;
    const auto fakeId = network.AddProgram("127.0.0.50");
    network.SetEvents(fakeId, &fake);
    Program other(network, "127.0.0.51");
    // Name and identity are handed over before the link exists. The connect attempt goes out once
    // the connection is made, which is what the bytes received by the fake host prove.
    other.session->Join({9, "Other", 1, 2, 3});
    network.Connect(other.id, fakeId);
    network.Pump();
    ASSERT_FALSE(fake.bytes.empty()); // its connect attempt
    network.TransportOf(fakeId).Send(fake.link, wrong.data(), wrong.size());
    network.Pump();
    EXPECT_EQ(other.game.iNetworkStatus, NET_NONE);
    EXPECT_EQ(other.log.Last(EventKind::Notice).text, "Wrong version");
    ASSERT_FALSE(other.front.questions.empty());
    EXPECT_EQ(other.front.questions.back().caption, "Network");
    // This program is connected to the real host, so one program's wrong version must leave an
    // accepted one alone.
    EXPECT_TRUE(p.session->HostAccepted());
}

TEST_F(NetTest, TheLobbyHearsWhoPlaysAndWhichDay) {
    RecordingLobby lobby;
    MakeHost(NET_HOST, "Hosta");
    // The lobby has to be set before Announce, or the first entry expected below would have no one
    // to hear it.
    host->session->SetLobby(&lobby);
    ASSERT_TRUE(host->session->Announce("Hosta"));
    Join("First player with a long name", 1);
    Start(2, 9);
    host->session->StopNetworking();
    const std::vector<std::string> expected = {"add Hosta 105 no", "day 0",
                                               // 30 characters shared by two: 15 each.
                                               "players Hosta, First player wi 2 0",
                                               "players Hosta, First player wi 2 1", "remove"};
    // How many further days the lobby hears of depends on how far the game runs, so only day 0 is
    // kept from those calls. Everything else must match in order and number.
    std::vector<std::string> got;
    for (const std::string& c : lobby.calls)
        if (c.rfind("day ", 0) != 0 || c == "day 0") got.push_back(c);
    EXPECT_EQ(got, expected);
}

TEST_F(NetTest, TheLobbyHearsEachNewDayOnce) {
    RecordingLobby lobby;
    MakeHost(NET_PERMANENT);
    host->session->SetLobby(&lobby);
    ASSERT_TRUE(host->session->Announce("Days"));
    Join("Ann", 1);
    Start(3, 9);
    // The loop can end on the day, on a victory or on the tick budget. The check that follows
    // accepts only the first of these as a usable run.
    for (int t = 0; t < MAX_TICKS && host->game.rec.iDay < 3 && !host->game.rec.iGameOver; ++t)
        Tick();
    ASSERT_GE(host->game.rec.iDay, 3);
    std::vector<std::string> days;
    for (const std::string& c : lobby.calls)
        if (c.rfind("day ", 0) == 0) days.push_back(c);
    // This also guards the range of four entries taken next. Since they are compared in order, a
    // day announced twice or left out would shift the others and fail.
    ASSERT_GE(days.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(days.begin(), days.begin() + 4),
              (std::vector<std::string>{"day 0", "day 1", "day 2", "day 3"}));
    // The lobby is a local of the test and is gone before the fixture's host is, so the session
    // signs off while the lobby is still there to be called.
    host->session->StopNetworking();
}

TEST_F(NetTest, AfterAVictoryAJoinerWaitsForTheNextGame) {
    RecordingLobby lobby;
    MakeHost(NET_PERMANENT);
    host->session->SetLobby(&lobby);
    ASSERT_TRUE(host->session->Announce("Permanent server"));
    Join("Ann", 1);
    Join("Bob", 2);
    Start(2, 9);
    PlayToEnd(MAX_TICKS);
    ASSERT_EQ(host->game.rec.iGameOver, 1);
    ASSERT_TRUE(host->game.InWaitingRoom());

    // Between games a program that joins is not sent the finished game: it
    // waits as before the first one, and the lobby hears day 0.
    lobby.calls.clear();
    Program& late = Join("Cid", 3);
    EXPECT_TRUE(late.session->HostAccepted());
    EXPECT_EQ(late.session->OwnColour(), -1);
    EXPECT_TRUE(late.game.InWaitingRoom());
    // The list was cleared just before, so this one call is all that the join may cause. Three
    // names share 30 characters, 10 each, and none of them is cut.
    EXPECT_EQ(lobby.calls, (std::vector<std::string>{"players Ann, Bob, Cid 4 0"}));
    // The next game gives it a colour like the others.
    Start(3, 9);
    EXPECT_GE(late.session->OwnColour(), 0);
    EXPECT_FALSE(late.game.InWaitingRoom());
    host->session->StopNetworking();
}

TEST_F(NetTest, EverySendAndReceivePassesItsTraceLine) {
    std::vector<std::string> lines;
    // The hook keeps no state of its own: the vector is passed as the context and handed back with
    // each line.
    protocol::SetNetTraceHook(
        [](const std::string& line, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(line);
        },
        &lines);
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    // The hook is removed before the test ends because the vector is a local, and messages sent
    // while the fixture closes down would otherwise be written to it after it is gone.
    protocol::SetNetTraceHook(nullptr, nullptr);
    // Both ends run in one process, so sent and received lines land in the same list. Each is
    // looked for anywhere in it, which leaves their order and number open.
    for (const char* line : {"-> Read connect attempt: Ada", "<- Send connected OK", "<- Sent Chat",
                             "-> Read Chat", "-> Receiving data", "<- Sending data"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "received a stream of size 25"), lines.end());
}

TEST_F(NetTest, AnOperatorSeesTheConnectionsSpeaksAndKicks) {
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    Join("Bo", 2);
    Join("Cy", 3);
    Start(4, 5);
    // This is a copy of the state before the kick, so the identifier of the removed connection is
    // still at hand to try a second time.
    const std::vector<ConnectionInfo> list = host->session->Connections();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "Bo");
    EXPECT_EQ(list[1].address, "127.0.0.3");
    EXPECT_EQ(list[1].colour, joined[1]->session->OwnColour());
    EXPECT_TRUE(list[1].accepted);

    host->session->Say("Maintenance at noon");
    network.Pump();
    for (const auto& p : joined)
        EXPECT_TRUE(p->log.HasLine("chat The Server Maintenance at noon"));

    // The colour is read before the kick, while the program still has it, for the takeover checks
    // at the end.
    const int colour = joined[1]->session->OwnColour();
    EXPECT_TRUE(host->session->Kick(list[1].id, "rude"));
    // The identifier no longer names a connection, so the second kick does nothing and says so.
    EXPECT_FALSE(host->session->Kick(list[1].id, "again"));
    network.Pump();
    EXPECT_EQ(host->session->ConnectionCount(), 2);
    EXPECT_EQ(host->game.rec.iTakenOver[colour], 1);
    EXPECT_EQ(joined[1]->game.iNetworkStatus, NET_NONE);
    // The reason is spoken to the remaining players as a notice of the server, apart from the
    // usual one that a player has left.
    EXPECT_TRUE(joined[0]->log.HasLine("chat The Server Bo - rude"));
    EXPECT_TRUE(joined[2]->log.HasLine("chat Left Bo has left"));
    EXPECT_EQ(joined[0]->game.rec.iTakenOver[colour], 1);
}

TEST(NetId, KeptInItsOwnFileAndRenewedWhenDamaged) {
    ScratchFolder folder;
    const int32_t first = LoadOrCreateNetId(folder.Path());
    EXPECT_GT(first, 0);
    EXPECT_EQ(LoadOrCreateNetId(folder.Path()), first);
    const std::string path = folder.Path() + NET_ID_FILE;
    // These are an empty file, text that is no number, a zero although identities are positive, a
    // number above the 2147483647 that fits 32 bits, and two numbers on one line.
    for (const char* damaged : {"", "abc\n", "0\n", "99999999999\n", "12 34\n"}) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(damaged, f);
        std::fclose(f);
        // The new identity must be usable and, on the next load, the same. That second part proves
        // the damaged file was rewritten and not merely passed over.
        const int32_t renewed = LoadOrCreateNetId(folder.Path());
        EXPECT_GT(renewed, 0) << damaged;
        EXPECT_EQ(LoadOrCreateNetId(folder.Path()), renewed) << damaged;
    }
}

TEST_F(NetTest, ALateJoinerOfALongGameGetsTheFirstRowsAndTheWholeDay) {
    MakeHost(NET_PERMANENT);
    Join("Ada", 1);
    Join("Bo", 2);
    Join("Cy", 3);
    Start(4, 5);
    UntilNetworkTurn();
    // Day 300 of a long game: its first 300 rows are all there.
    host->game.rec.iDay = 300;
    // Each row gets a value of its own, one more than its index, so none looks like an empty row
    // and a row stored in the wrong place shows. Row 299 holds 300.
    for (int d = 0; d < DAY_HISTORY; ++d)
        host->game.dayStats[d].hexes[0] = static_cast<int16_t>(d + 1);
    Program& late = Join("Late", 9);
    EXPECT_EQ(late.game.rec.iDay, 300); // 300 mod 256 = 44 on the wire
    for (int d = 0; d < protocol::MAX_HISTORY_ROWS; ++d)
        ASSERT_EQ(late.game.dayStats[d], host->game.dayStats[d]) << d;
    // The row after the last one sent must still be empty, which shows that the history ends at
    // its limit and nothing is written past it.
    EXPECT_EQ(late.game.dayStats[protocol::MAX_HISTORY_ROWS], DayStats{});
    // Later days come as graph data and land on their own day.
    host->session->SendGraphData(299);
    network.Pump();
    EXPECT_EQ(late.game.dayStats[299].hexes[0], 300);
    // 299 mod 256 is 43. A day cut to one byte would put the value 300 into row 43, so that row
    // must still match the host's, where it holds 44.
    EXPECT_EQ(late.game.dayStats[299 % 256], host->game.dayStats[299 % 256]);
}
