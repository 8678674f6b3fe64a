// Whole network games over loopback with the real programs: vell-server
// and three `vell-tool join` clients play a six-colour game to victory and
// every mirror ends with the server's board digest; a client killed in the
// middle is handed to the computer and the game still ends; clients of
// every level and one joining late play without a single refusal by the
// host's move checker. Fast computer steps (--step-ms) keep each game to
// seconds.
#include "Programs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vell {
namespace {

using test::GAME_WAIT_MS;
using test::Program;
using test::ServerProcess;
using test::StartClient;
using test::VictoryDigest;

// Milliseconds between computer steps in these games (the programs' own
// default is the desktop program's 100 ms).
const QString FAST_STEP = "2";

QStringList ServerArgs(int minPlayers) {
    return {"--games",   "1", "--start-after", "1", "--min-players", QString::number(minPlayers),
            "--colours", "6", "--level",       "3", "--step-ms",     FAST_STEP};
}

TEST(NetworkGame, ThreeClientsPlaySixColoursToVictoryWithEqualMirrors) {
    ServerProcess server(ServerArgs(3));
    ASSERT_NE(server.Port(), 0);
    std::vector<std::unique_ptr<Program>> clients;
    const char* levels[] = {"0", "3", "3"};
    for (int i = 0; i < 3; ++i)
        clients.push_back(
            StartClient(server.Address(), "Bot" + std::to_string(i),
                        {"--games", "1", "--level", levels[i], "--step-ms", FAST_STEP}));

    ASSERT_TRUE(server.program.WaitExit(GAME_WAIT_MS)) << server.program.All(true);
    EXPECT_EQ(server.program.ExitCode(), 0) << server.program.All(true);
    const std::string started = server.program.WaitLine(true, "game started island ", 0);
    ASSERT_FALSE(started.empty()) << server.program.All(true);
    // Six colours: the three clients and three computer players.
    for (const char* who : {"Bot0 (network)", "Bot1 (network)", "Bot2 (network)"})
        EXPECT_NE(started.find(who), std::string::npos) << started;
    EXPECT_EQ(std::count(started.begin(), started.end(), '('), 6) << started;
    const std::string digest = VictoryDigest(server.program, true);
    ASSERT_EQ(digest.size(), 16u) << server.program.All(true);

    for (auto& c : clients) {
        ASSERT_TRUE(c->WaitExit(test::SHORT_WAIT_MS));
        EXPECT_EQ(c->ExitCode(), 0) << c->All(true);
        EXPECT_EQ(VictoryDigest(*c, false), digest) << c->All(false);
        EXPECT_FALSE(c->WaitLine(false, "setup colour ", 0).empty()) << c->All(false);
        EXPECT_GE(c->Count(false, "(ours)"), 1) << "every client played a turn";
    }
    EXPECT_EQ(server.program.Count(true, "refused"), 0) << server.program.All(true);
}

TEST(NetworkGame, KilledClientIsHandedToTheComputerAndTheGameEnds) {
    ServerProcess server(ServerArgs(3));
    ASSERT_NE(server.Port(), 0);
    std::vector<std::unique_ptr<Program>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(StartClient(server.Address(), "Bot" + std::to_string(i),
                                      {"--games", "1", "--step-ms", FAST_STEP}));
    // Killed while it plays its first turn: its link breaks without a goodbye.
    Program& victim = *clients[1];
    const std::string turn = victim.WaitLine(false, "(ours)", GAME_WAIT_MS);
    ASSERT_FALSE(turn.empty()) << victim.All(false) << server.program.All(true);
    victim.Kill();

    ASSERT_TRUE(server.program.WaitExit(GAME_WAIT_MS)) << server.program.All(true);
    EXPECT_EQ(server.program.ExitCode(), 0);
    EXPECT_FALSE(server.program.WaitLine(true, "left ", 0).empty()) << server.program.All(true);
    const std::string taken = server.program.WaitLine(true, "taken over colour ", 0);
    EXPECT_NE(taken.find("Bot1"), std::string::npos) << server.program.All(true);
    const std::string digest = VictoryDigest(server.program, true);
    ASSERT_EQ(digest.size(), 16u) << server.program.All(true);
    for (int i : {0, 2}) {
        ASSERT_TRUE(clients[i]->WaitExit(test::SHORT_WAIT_MS));
        EXPECT_EQ(clients[i]->ExitCode(), 0) << clients[i]->All(true);
        EXPECT_EQ(VictoryDigest(*clients[i], false), digest) << clients[i]->All(false);
    }
    // The turn the computer took over in the middle refused nothing.
    EXPECT_EQ(server.program.Count(true, "refused"), 0) << server.program.All(true);
}

TEST(NetworkGame, ClientsOfEveryLevelAndALateJoinerMeetNoRefusal) {
    ServerProcess server(ServerArgs(3));
    ASSERT_NE(server.Port(), 0);
    std::vector<std::unique_ptr<Program>> clients;
    for (int level = 0; level < 3; ++level)
        clients.push_back(StartClient(
            server.Address(), "Level" + std::to_string(level),
            {"--games", "1", "--level", std::to_string(level).c_str(), "--step-ms", FAST_STEP}));
    ASSERT_FALSE(server.program.WaitLine(true, "game started island ", GAME_WAIT_MS).empty())
        << server.program.All(true);
    // One more joins the running game (a computer colour while the game is
    // young, else a seat to watch) and plays at the top level.
    clients.push_back(StartClient(server.Address(), "Late",
                                  {"--games", "1", "--level", "3", "--step-ms", FAST_STEP}));

    ASSERT_TRUE(server.program.WaitExit(GAME_WAIT_MS)) << server.program.All(true);
    EXPECT_EQ(server.program.ExitCode(), 0) << server.program.All(true);
    const std::string digest = VictoryDigest(server.program, true);
    ASSERT_EQ(digest.size(), 16u) << server.program.All(true);
    for (auto& c : clients) {
        ASSERT_TRUE(c->WaitExit(test::SHORT_WAIT_MS));
        EXPECT_EQ(VictoryDigest(*c, false), digest) << c->All(false);
    }
    EXPECT_EQ(server.program.Count(true, "refused"), 0) << server.program.All(true);
}

} // namespace
} // namespace vell
