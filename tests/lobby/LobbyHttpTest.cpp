// vell-lobby against hostile and odd HTTP clients: oversize and malformed
// requests, other methods, slow and idle connections, a flood from one
// address, pipelined requests; and the program itself: one log line per
// request, a clean stop on SIGTERM and SIGINT, its defaults and its errors.
#include "support/LobbyTestSupport.h"

#include "lobby/LobbyLimits.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

namespace vell::lobby::test {
namespace {

class LobbyHttpTest : public testing::Test {
  protected:
    void Start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--database", "sqlite:" + scratch_.File("lobby.sqlite"),
                                   "--no-reachability-check"});
        ASSERT_TRUE(lobby_.Start(extra)) << lobby_.Log();
    }
    bool HonestListServed(const std::string& source = "127.0.0.2") {
        const auto start = std::chrono::steady_clock::now();
        const HttpResult r = Lobby(lobby_.Port(), "action=list", source);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        return r.status == 200 && ms < 2000;
    }
    ScratchFolder scratch_;
    LobbyProgram lobby_{scratch_};
};

TEST_F(LobbyHttpTest, OversizeAndMalformedRequestsAreRefusedAndChangeNothing) {
    Start();
    const std::string add = "/cgi-bin/VellLobby.cgi?action=add&name=X&version=105&permanent=no";
    const struct {
        std::string raw;
        int status;
    } cases[] = {
        {"GET " + add + "&pad=" + std::string(1 << 20, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET " + add + " HTTP/1.1\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n", 431},
        {[] {
             std::string many = "GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\n";
             for (int i = 0; i < 200; ++i)
                 many += "X-" + std::to_string(i) + ": y\r\n";
             return many + "\r\n";
         }(),
         431},
        {"POST " + add + " HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", 405},
        {"PUT " + add + " HTTP/1.1\r\n\r\n", 405},
        {"HEAD / HTTP/1.1\r\n\r\n", 405},
        {"GET " + add + " HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", 400},
        {"GET " + add + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"GET " + add + " HTTP/3\r\n\r\n", 505},
        {"GET " + add + "\r\n\r\n", 400},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        const HttpResult r = SendRaw(lobby_.Port(), c.raw, "127.0.0.3");
        EXPECT_TRUE(r.answered) << c.raw.substr(0, 40);
        EXPECT_EQ(r.status, c.status) << c.raw.substr(0, 40);
        EXPECT_EQ(r.Header("connection"), "close") << c.raw.substr(0, 40);
        if (c.status == 405) {
            EXPECT_EQ(r.Header("allow"), "GET");
        }
    }
    // An endless request line is cut off at the limit, not read to its end.
    const HttpResult endless =
        SendRaw(lobby_.Port(), "GET /" + std::string(64 << 20, 'a'), "127.0.0.3", 15000);
    EXPECT_EQ(endless.status, 414);
    EXPECT_TRUE(HonestListServed());
    EXPECT_EQ(Lobby(lobby_.Port(), "action=list").body, ""); // no add got through
}

TEST_F(LobbyHttpTest, AnswersARequestWhosePartsAreEachWithinTheirLimits) {
    Start();
    // Empty lines before it, a long request line and many header bytes, each
    // within its own limit: answered at once, not left to time out.
    std::string raw(HTTP_MAX_LEADING_EMPTY_BYTES - 48, '\n');
    const std::string start = "GET /cgi-bin/VellLobby.cgi?action=list&pad=";
    raw += start + std::string(HTTP_MAX_REQUEST_LINE - 6 - start.size() - 9, 'a') + " HTTP/1.1\r\n";
    raw += "X-Pad: " + std::string(HTTP_MAX_HEADER_BYTES - 22 - 11, 'b') + "\r\n";
    raw += "Connection: close\r\n\r\n";
    const HttpResult r = SendRaw(lobby_.Port(), raw, "127.0.0.3");
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.status, 200); // not 408 once the head's time is up
}

TEST_F(LobbyHttpTest, SlowAndIdleConnectionsDoNotKeepHonestOnesOut) {
    Start();
    // Slow senders: the most one address may open, each with half a request.
    std::vector<int> slow;
    for (int i = 0; i < HTTP_MAX_CONNECTIONS_PER_ADDRESS; ++i) {
        const int fd = Connect(lobby_.Port(), "127.0.0.20");
        ASSERT_GE(fd, 0);
        const std::string part = "GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nX-a: ";
        ASSERT_EQ(send(fd, part.data(), part.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(part.size()));
        slow.push_back(fd);
    }
    // One more from that address is turned away at once.
    const int extra = Connect(lobby_.Port(), "127.0.0.20");
    EXPECT_TRUE(ClosedByPeer(extra, 2000));
    close(extra);
    // Idle connections from many addresses.
    std::vector<int> idle;
    for (int host = 0; host < 20; ++host)
        for (int i = 0; i < 10; ++i) {
            const int fd = Connect(lobby_.Port(), "127.0.2." + std::to_string(host + 1));
            ASSERT_GE(fd, 0);
            idle.push_back(fd);
        }
    EXPECT_TRUE(HonestListServed());
    // A sender that keeps dribbling is answered 408 and cut off when its
    // time for the head is up, however often it sends.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> answers(slow.size());
    auto allAnswered = [&] {
        return std::all_of(answers.begin(), answers.end(),
                           [](const std::string& a) { return !a.empty(); });
    };
    while (!allAnswered() && std::chrono::steady_clock::now() - start <
                                 std::chrono::milliseconds(HTTP_REQUEST_TIMEOUT_MS + 3000)) {
        for (size_t i = 0; i < slow.size(); ++i) {
            if (!answers[i].empty()) continue;
            send(slow[i], "a", 1, MSG_NOSIGNAL);
            char buffer[512];
            const ssize_t n = recv(slow[i], buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) answers[i].assign(buffer, static_cast<size_t>(n));
            if (n == 0) answers[i] = "closed";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    for (const std::string& a : answers)
        EXPECT_EQ(a.rfind("HTTP/1.1 408", 0), 0u) << a;
    EXPECT_LT(waited, HTTP_REQUEST_TIMEOUT_MS + 3000);
    for (int fd : slow)
        EXPECT_TRUE(ClosedByPeer(fd, 5000));
    for (int fd : slow)
        close(fd);
    // The address may come back once the lobby has seen its connections go.
    bool servedAgain = false;
    for (int i = 0; i < 30 && !servedAgain; ++i) {
        servedAgain = HonestListServed("127.0.0.20");
        if (!servedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(servedAgain);
    for (int fd : idle)
        close(fd);
}

TEST_F(LobbyHttpTest, AFloodFromOneAddressIsRefusedWhileOthersAreServed) {
    Start({"--rate-limit", "30"});
    int ok = 0, limited = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        const HttpResult r =
            Lobby(lobby_.Port(),
                  "action=add&name=Flood" + std::to_string(i) + "&version=105&permanent=no",
                  "127.0.0.30");
        if (r.status == 200) ++ok;
        if (r.status == 429) {
            ++limited;
            EXPECT_EQ(r.body.rfind("###", 0), 0u) << r.body;
            EXPECT_EQ(r.Header("retry-after"), "60");
        }
        if (i == 40) {
            EXPECT_TRUE(HonestListServed("127.0.0.31"));
        }
    }
    // 30 at once, and one more for every two seconds the flood took.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_GE(ok, 30);
    EXPECT_LE(ok, 31 + seconds / 2);
    EXPECT_EQ(ok + limited, 50);
    // The refused adds changed nothing: the last add that got through is listed.
    bool wellFormed = false;
    const std::vector<ListedGame> games =
        ParseList(Lobby(lobby_.Port(), "action=list", "127.0.0.31").body, &wellFormed);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "Flood" + std::to_string(ok - 1));
}

TEST_F(LobbyHttpTest, AnswersPipelinedRequestsInOrderOnOneConnection) {
    Start();
    ASSERT_EQ(Lobby(lobby_.Port(), "action=add&name=P&version=105&permanent=no", "127.0.0.4").body,
              "OK\n");
    const int fd = Connect(lobby_.Port(), "127.0.0.4");
    const std::string two =
        "GET /cgi-bin/VellLobby.cgi?action=day&day=7 HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: x\r\n"
        "Connection: close\r\n\r\n";
    ASSERT_EQ(send(fd, two.data(), two.size(), MSG_NOSIGNAL), static_cast<ssize_t>(two.size()));
    std::string in;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        in.append(buffer, static_cast<size_t>(n));
    close(fd);
    const size_t first = in.find("HTTP/1.1 200");
    const size_t second = in.find("HTTP/1.1 200", first + 1);
    ASSERT_NE(second, std::string::npos) << in;
    EXPECT_NE(in.find("Connection: keep-alive", first), std::string::npos);
    EXPECT_NE(in.find("P\n1\n7\n127.0.0.4\n0\nno\n\n\n", second), std::string::npos) << in;
}

TEST_F(LobbyHttpTest, LogsEachRequestOnOneLineAndStopsCleanly) {
    for (int signal : {SIGTERM, SIGINT}) {
        ScratchFolder scratch;
        LobbyProgram lobby(scratch);
        ASSERT_TRUE(lobby.Start({"--database", "sqlite:" + scratch.File("l.sqlite")}));
        Lobby(lobby.Port(), "action=list");
        Lobby(lobby.Port(), "action=add&name=a%0aforged%20line&version=1&permanent=no");
        Get(lobby.Port(), "/nothing");
        const std::string before = lobby.Log();
        const int status = lobby.Stop(signal);
        EXPECT_EQ(status, 0) << lobby.Log();
        const std::string log = lobby.Log();
        EXPECT_NE(log.find("stopping on signal"), std::string::npos) << log;
        EXPECT_NE(log.find("stopped"), std::string::npos);
        int requestLines = 0;
        std::istringstream lines(before);
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"GET ") != std::string::npos) ++requestLines;
        EXPECT_EQ(requestLines, 3) << before;
        EXPECT_NE(before.find("name=a%0aforged%20line"), std::string::npos);
        EXPECT_EQ(before.find("\nforged"), std::string::npos);
        EXPECT_NE(before.find("\"GET /nothing\" 404"), std::string::npos) << before;
    }
}

TEST_F(LobbyHttpTest, RunsWithoutOptionsAndNamesWhatIsWrong) {
    // With no --database the list lives in the user's data folder.
    ScratchFolder home;
    LobbyProgram plain(scratch_, "plain.log");
    plain.SetEnvironment("HOME", home.Path());
    plain.SetEnvironment("XDG_DATA_HOME", "");
    ASSERT_TRUE(plain.Start({})) << plain.Log();
    EXPECT_EQ(Lobby(plain.Port(), "action=add&name=Home&version=105&permanent=no").status, 200);
    EXPECT_EQ(plain.Stop(), 0);
    EXPECT_TRUE(std::filesystem::exists(home.File(".local/share/vell-lobby/lobby.sqlite")))
        << plain.Log();

    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--bogus"}, 2, "unknown argument --bogus"},
        {{"--stale-minutes", "-3"}, 2, "--stale-minutes"},
        {{"--database", "sqlite:/proc/no/such/lobby.sqlite"}, 1, "cannot"},
        {{"--database", "postgresql:///x?host=" + scratch_.File("no-socket")},
         1,
         "cannot open the database"},
    };
    for (const auto& c : cases) {
        LobbyProgram wrong(scratch_, "wrong.log");
        EXPECT_FALSE(wrong.Start(c.arguments));
        EXPECT_EQ(wrong.StartStatus(), c.status) << c.says;
        const std::string log = wrong.Log();
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
}

} // namespace
} // namespace vell::lobby::test
