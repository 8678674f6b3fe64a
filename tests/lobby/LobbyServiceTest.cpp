// vell-lobby over real HTTP on loopback, on SQLite and on a throwaway
// PostgreSQL server: every request and what it does to the list, the list's
// shape (newest first, at most 64, eight lines a game whatever the names),
// bad input, silent games dropping out (the service in this process on a
// clock the test sets), the check of the host's port,
// restarts, and two nodes sharing one PostgreSQL database.
#include "support/LobbyTestSupport.h"

#include "lobby/LobbyLimits.h"
#include "lobby/LobbyOptions.h"
#include "lobby/LobbyService.h"
#include "support/RefusingPort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vell::lobby::test {
namespace {

// The lobby service in this process, on a thread of its own with its own
// event loop, on a clock the test sets: what depends on time is tested
// without waiting for it. Started as vell-lobby is, from its options.
class InProcessLobby {
  public:
    InProcessLobby() {
        // The service's Qt parts want an application object on the main thread.
        static int argc = 1;
        static char name[] = "test_lobby";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    ~InProcessLobby() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (loop_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
        }
        thread_.join();
    }
    InProcessLobby(const InProcessLobby&) = delete;
    InProcessLobby& operator=(const InProcessLobby&) = delete;

    // Starts the service with `arguments` (on 127.0.0.1 and a port the
    // system chooses) and waits until it listens; false on failure (Error()).
    bool Start(const std::vector<std::string>& arguments) {
        QStringList list = {"--listen", "127.0.0.1:0"};
        for (const std::string& a : arguments)
            list.append(QString::fromStdString(a));
        const ParsedOptions options = ParseLobbyOptions(list, DefaultDatabaseFile());
        if (!options.error.isEmpty()) {
            error_ = options.error.toStdString();
            return false;
        }
        thread_ = std::thread([this, config = options.config] { Run(config); });
        std::unique_lock<std::mutex> lock(mutex_);
        started_.wait(lock, [this] { return done_; });
        return port_ != 0;
    }
    int Port() const { return port_; }
    const std::string& Error() const { return error_; }
    // Moves the service's clock on.
    void Advance(qint64 ms) { now_ += ms; }

  private:
    void Run(const LobbyConfig& config) {
        LobbyService service(config);
        service.SetClock([this] { return now_.load(); });
        QEventLoop loop;
        QString error;
        const bool ok = service.Start(&error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            port_ = ok ? service.Port() : 0;
            error_ = error.toStdString();
            loop_ = ok ? &loop : nullptr;
            done_ = true;
        }
        started_.notify_all();
        if (!ok) return;
        loop.exec();
        std::lock_guard<std::mutex> lock(mutex_);
        loop_ = nullptr;
        service.Stop();
    }

    // Where the clock starts: a fixed day, so that runs are alike.
    static constexpr qint64 CLOCK_START_MS = 1'700'000'000'000;
    std::atomic<qint64> now_{CLOCK_START_MS};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable started_;
    bool done_ = false;
    QEventLoop* loop_ = nullptr;
    int port_ = 0;
    std::string error_;
};

enum class Backend { Sqlite, Postgres };

std::string Host(int n) {
    return "127.0.0." + std::to_string(n);
}

class LobbyServiceTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            std::string why;
            bool missing = false;
            if (!postgres_.Start(&why, &missing)) {
                if (missing) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
                FAIL() << why;
            }
        }
    }

    std::string Database() const {
        return GetParam() == Backend::Postgres ? postgres_.Url()
                                               : "sqlite:" + scratch_.File("lobby.sqlite");
    }

    // Starts the lobby on this test's database with `extra` options.
    void StartLobby(std::vector<std::string> extra = {"--no-reachability-check"}) {
        extra.insert(extra.begin(), {"--database", Database()});
        ASSERT_TRUE(lobby_.Start(extra)) << lobby_.Log();
    }

    std::vector<ListedGame> List(bool* wellFormed = nullptr, int port = 0) {
        const HttpResult r = Lobby(port ? port : lobby_.Port(), "action=list");
        EXPECT_EQ(r.status, 200) << r.body;
        bool ok = false;
        std::vector<ListedGame> games = ParseList(r.body, &ok);
        EXPECT_TRUE(ok) << "the list is not a whole number of 8-line games:\n" << r.body;
        if (wellFormed) *wellFormed = ok;
        return games;
    }

    std::string ListBody() { return Lobby(lobby_.Port(), "action=list").body; }

    // Runs SQL statements on this test's database, past the lobby.
    void RunDirect(const std::vector<std::string>& statements) {
        {
            QSqlDatabase db;
            if (GetParam() == Backend::Postgres) {
                db = QSqlDatabase::addDatabase("QPSQL", "direct");
                const std::string url = postgres_.Url();
                db.setHostName(QString::fromStdString(url.substr(url.find("host=") + 5)));
                db.setUserName("lobby");
                db.setDatabaseName("postgres");
            } else {
                db = QSqlDatabase::addDatabase("QSQLITE", "direct");
                db.setDatabaseName(QString::fromStdString(scratch_.File("lobby.sqlite")));
            }
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            for (const std::string& sql : statements)
                ASSERT_TRUE(q.exec(QString::fromStdString(sql)))
                    << sql << ": " << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase("direct");
    }

    ScratchFolder scratch_;
    ThrowawayPostgres postgres_;
    LobbyProgram lobby_{scratch_};
};

TEST_P(LobbyServiceTest, EveryRequestChangesTheListAsItSays) {
    StartLobby();
    const int port = lobby_.Port();
    EXPECT_EQ(Lobby(port, "action=list").body, "");

    HttpResult r = Lobby(port, "action=add&name=First%20host&version=105&permanent=no", Host(2));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "OK\n");
    r = Lobby(port, "action=add&name=Permanent%20server&version=105&permanent=yes&port=5000",
              Host(3));
    EXPECT_EQ(r.body, "OK\n");

    std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), 2u);
    // Newest first; line 2 the players, 6 "no" (port not checked), 7 the port
    // where it is not 4873, 8 empty.
    EXPECT_EQ(games[0].name, "Permanent server");
    EXPECT_EQ(games[0].second, "1");
    EXPECT_EQ(games[0].day, "0");
    EXPECT_EQ(games[0].address, Host(3));
    EXPECT_EQ(games[0].permanent, "1");
    EXPECT_EQ(games[0].sixth, "no");
    EXPECT_EQ(games[0].seventh, "5000");
    EXPECT_EQ(games[0].eighth, "");
    EXPECT_EQ(games[1].name, "First host");
    EXPECT_EQ(games[1].address, Host(2));
    EXPECT_EQ(games[1].permanent, "0");
    EXPECT_EQ(games[1].seventh, "");

    // players and day change the game of the address that sends them.
    EXPECT_EQ(
        Lobby(port, "action=players&name=First%20host%2c%20Bob&players=2&day=3", Host(2)).body,
        "OK\n");
    games = List();
    EXPECT_EQ(games[1].name, "First host, Bob");
    EXPECT_EQ(games[1].second, "2");
    EXPECT_EQ(games[1].day, "3");
    EXPECT_EQ(Lobby(port, "action=day&day=4", Host(2)).body, "OK\n");
    EXPECT_EQ(List()[1].day, "4");

    // A host without a game changes nothing.
    const std::string before = ListBody();
    r = Lobby(port, "action=day&day=9", Host(4));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body.rfind("###", 0), 0u) << r.body;
    EXPECT_EQ(Lobby(port, "action=players&name=x&players=1&day=1", Host(4)).status, 404);
    EXPECT_EQ(ListBody(), before);

    // add again replaces the address's game, which becomes the newest.
    EXPECT_EQ(Lobby(port, "action=add&name=Again&version=106&permanent=no", Host(2)).body, "OK\n");
    games = List();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].name, "Again");
    EXPECT_EQ(games[0].day, "0");
    EXPECT_EQ(games[0].second, "1");
    EXPECT_EQ(games[1].address, Host(3));

    // remove takes the address's game only, and may be repeated.
    EXPECT_EQ(Lobby(port, "action=remove", Host(3)).body, "OK\n");
    EXPECT_EQ(Lobby(port, "action=remove", Host(3)).body, "OK\n");
    games = List();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].address, Host(2));
}

TEST_P(LobbyServiceTest, SeventyGamesShowTheNewestSixtyFour) {
    StartLobby();
    for (int i = 1; i <= 70; ++i)
        ASSERT_EQ(Lobby(lobby_.Port(),
                        "action=add&name=Game%20" + std::to_string(i) + "&version=105&permanent=no",
                        "127.0.1." + std::to_string(i))
                      .body,
                  "OK\n");
    const std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), static_cast<size_t>(LOBBY_GAMES_MAX));
    for (int i = 0; i < LOBBY_GAMES_MAX; ++i)
        EXPECT_EQ(games[i].name, "Game " + std::to_string(70 - i));
}

// Far more changes, each followed by a list, than the lobby rebuilds its
// reply for at once: the list may lag behind for a moment, but the last
// change always shows soon after (the wait is bounded far above the lag).
TEST_P(LobbyServiceTest, AStreamOfAddsIsListedSoonAfter) {
    StartLobby({"--no-reachability-check", "--rate-limit", "0"});
    constexpr int ADDS = 60;
    for (int i = 1; i <= ADDS; ++i) {
        ASSERT_EQ(Lobby(lobby_.Port(),
                        "action=add&name=Game%20" + std::to_string(i) + "&version=105&permanent=no",
                        "127.0.2." + std::to_string(i))
                      .body,
                  "OK\n");
        ASSERT_FALSE(List().empty());
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<ListedGame> games = List();
    while ((games.size() != static_cast<size_t>(ADDS) || games[0].name != "Game 60") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        games = List();
    }
    ASSERT_EQ(games.size(), static_cast<size_t>(ADDS));
    EXPECT_EQ(games[0].name, "Game 60");
    EXPECT_EQ(games[ADDS - 1].name, "Game 1");
}

TEST_P(LobbyServiceTest, NamesAreDecodedCleanedAndNeverShiftTheLines) {
    StartLobby();
    const struct {
        std::string sent;
        std::string listed;
    } cases[] = {
        {"Spaces%20and%20%26%20more", "Spaces and & more"},
        {"caf%e9", "caf\xe9"},
        {"caf%c3%a9", "caf\xc3\xa9"},
        {"line%0afeed%0d%0aand%0dmore", "linefeedandmore"},
        {"%01%02con%09trol%7f%1b", "control"},
        {"%27%3b%20DROP%20TABLE%20lobby_games%3b%20--", "'; DROP TABLE lobby_games; --"},
        {"Robert%27)%3b%20DELETE%20FROM%20lobby_games%3b--",
         "Robert'); DELETE FROM lobby_games;--"},
        {"a+plus+", "a+plus+"},
        {std::string(300, 'n'), std::string(LOBBY_NAME_CHARS, 'n')},
        {"%0a%0a%0a%0a%0a%0a%0a%0aX", "X"},
        {"Software%20error", "Software_error"},
        {"%23%23%23Download%20a%20fix", "##Download a fix"},
    };
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(Lobby(lobby_.Port(),
                        "action=add&name=" + cases[i].sent + "&version=105&permanent=no",
                        Host(10 + i))
                      .body,
                  "OK\n")
            << cases[i].sent;
    // A players report with a line feed in the names cannot shift them either.
    EXPECT_EQ(
        Lobby(lobby_.Port(), "action=players&name=Ann%0a1%0a2%2c%20Bo&players=2&day=1", Host(10))
            .body,
        "OK\n");
    bool wellFormed = false;
    const std::vector<ListedGame> games = List(&wellFormed);
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(games.size(), std::size(cases));
    for (int i = 0; i < count; ++i) {
        const ListedGame& g = games[count - 1 - i]; // newest first
        EXPECT_EQ(g.address, Host(10 + i));
        EXPECT_EQ(g.name, i == 0 ? std::string("Ann12, Bo") : cases[i].listed) << cases[i].sent;
    }

    // The page for browsers escapes names.
    ASSERT_EQ(Lobby(lobby_.Port(),
                    "action=add&name=%3cscript%3ealert(1)%3c%2fscript%3e%20%26%20co&version=105"
                    "&permanent=no",
                    Host(40))
                  .body,
              "OK\n");
    const HttpResult page = Get(lobby_.Port(), "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.Header("content-type").find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("caf\xc3\xa9"), std::string::npos); // Latin-1 shown as UTF-8
}

TEST_P(LobbyServiceTest, BadRequestsGetAClearAnswerAndChangeNothing) {
    StartLobby();
    const int port = lobby_.Port();
    ASSERT_EQ(Lobby(port, "action=add&name=Kept&version=105&permanent=no", Host(2)).body, "OK\n");
    const std::string before = ListBody();
    const char* const bad[] = {
        "",
        "action=",
        "action=launch",
        "action=add&version=105&permanent=no",
        "action=add&name=&version=105&permanent=no",
        "action=add&name=%0a%0d&version=105&permanent=no",
        "action=add&name=X&permanent=no",
        "action=add&name=X&version=abc&permanent=no",
        "action=add&name=X&version=-1&permanent=no",
        "action=add&name=X&version=99999999999&permanent=no",
        "action=add&name=X&version=105&permanent=maybe",
        "action=add&name=X&version=105",
        "action=add&name=X&version=105&permanent=no&port=0",
        "action=add&name=X&version=105&permanent=no&port=70000",
        "action=add&name=X%zz&version=105&permanent=no",
        "action=add&name=X&name=Y&version=105&permanent=no",
        "action=add&action=remove",
        "action=players&name=X&players=abc&day=1",
        "action=players&name=X&players=1000&day=1",
        "action=players&players=1&day=1",
        "action=players&name=X&players=1",
        "action=day&day=-1",
        "action=day&day=1000001",
        "action=day",
    };
    for (const char* query : bad) {
        // Each from the address that owns the game: still nothing changes.
        const HttpResult r = Lobby(port, query, Host(2));
        EXPECT_EQ(r.status, 400) << query << "\n" << r.body;
        EXPECT_EQ(r.body.rfind("###", 0), 0u) << query << "\n" << r.body;
    }
    EXPECT_EQ(ListBody(), before);
    EXPECT_EQ(Get(port, "/cgi-bin/Other.cgi?action=list").status, 404);
    EXPECT_EQ(Get(port, "/cgi-bin/VellLobby.cgi/x?action=list").status, 404);
}

TEST_P(LobbyServiceTest, SilentGamesDisappear) {
    // 0.03 minutes: a game silent for 1.8 s of the lobby's clock is dropped.
    InProcessLobby lobby;
    ASSERT_TRUE(lobby.Start(
        {"--database", Database(), "--no-reachability-check", "--stale-minutes", "0.03"}))
        << lobby.Error();
    const int port = lobby.Port();
    for (int host : {2, 3, 4}) {
        ASSERT_EQ(Lobby(port,
                        "action=add&name=G" + std::to_string(host) + "&version=105&permanent=no",
                        Host(host))
                      .body,
                  "OK\n");
        lobby.Advance(10);
    }
    lobby.Advance(1000);
    // Any request of a host keeps its game: a day report, or asking for the list.
    EXPECT_EQ(Lobby(port, "action=day&day=2", Host(2)).body, "OK\n");
    EXPECT_EQ(Lobby(port, "action=list", Host(3)).status, 200);
    lobby.Advance(1200);
    std::vector<ListedGame> games = List(nullptr, port);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].address, Host(3));
    EXPECT_EQ(games[1].address, Host(2));
    EXPECT_EQ(Lobby(port, "action=day&day=1", Host(4)).status, 404); // gone for good
    lobby.Advance(2000);
    EXPECT_TRUE(List(nullptr, port).empty());
}

TEST_P(LobbyServiceTest, AnAddIsListedOnlyWhenTheHostsPortAnswers) {
    StartLobby({}); // the check is on by default
    const int port = lobby_.Port();
    HostPort open(Host(2));
    HttpResult r = Lobby(
        port, "action=add&name=Open&version=105&permanent=no&port=" + std::to_string(open.Port()),
        Host(2));
    EXPECT_EQ(r.body, "OK\n");

    const vell::test::RefusingPort refusing(Host(3)); // a port of 127.0.0.3 that refuses
    const int closed = refusing.Port();
    ASSERT_NE(closed, 0);
    r = Lobby(port,
              "action=add&name=Closed&version=105&permanent=no&port=" + std::to_string(closed),
              Host(3));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.rfind("###", 0), 0u) << r.body;
    EXPECT_NE(r.body.find("port " + std::to_string(closed)), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("forward"), std::string::npos) << r.body;

    const std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "Open");
    EXPECT_EQ(games[0].sixth, "yes"); // the lobby reached it
    EXPECT_EQ(games[0].seventh, std::to_string(open.Port()));
}

TEST_P(LobbyServiceTest, KeepsItsListAcrossRestartsAndRefusesANewerSchema) {
    StartLobby();
    ASSERT_EQ(Lobby(lobby_.Port(), "action=add&name=Kept&version=105&permanent=no", Host(2)).body,
              "OK\n");
    ASSERT_EQ(lobby_.Stop(), 0);
    StartLobby();
    std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "Kept");
    ASSERT_EQ(lobby_.Stop(), 0);

    // A database from a later program: this one must leave it alone.
    RunDirect({"UPDATE lobby_schema SET version = 99"});
    EXPECT_FALSE(lobby_.Start({"--database", Database(), "--no-reachability-check"}));
    EXPECT_NE(lobby_.Log().find("schema 99, newer than this vell-lobby"), std::string::npos)
        << lobby_.Log();
}

TEST_P(LobbyServiceTest, UpgradesTheFirstSchemaKeepingItsGames) {
    // The database as the first schema left it, with one game in it.
    const bool pg = GetParam() == Backend::Postgres;
    const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    RunDirect({"CREATE TABLE lobby_schema (version INTEGER NOT NULL)",
               "INSERT INTO lobby_schema (version) VALUES (1)",
               std::string("CREATE TABLE lobby_games (id ") +
                   (pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT") +
                   ", address TEXT NOT NULL UNIQUE, name " + (pg ? "BYTEA" : "BLOB") +
                   " NOT NULL, players INTEGER NOT NULL, day INTEGER NOT NULL,"
                   " permanent INTEGER NOT NULL, reachable INTEGER NOT NULL, port INTEGER NOT NULL,"
                   " version INTEGER NOT NULL, added_ms BIGINT NOT NULL, seen_ms BIGINT NOT NULL)",
               "CREATE INDEX lobby_games_seen ON lobby_games (seen_ms)",
               std::string("INSERT INTO lobby_games (address, name, players, day, permanent,"
                           " reachable, port, version, added_ms, seen_ms) VALUES ('127.0.0.2', ") +
                   (pg ? "'\\x4f6c64'::bytea" : "X'4f6c64'") + ", 3, 4, 0, 1, 4873, 105, " + now +
                   ", " + now + ")"});
    StartLobby();
    EXPECT_NE(lobby_.Log().find("schema 2"), std::string::npos) << lobby_.Log();
    std::vector<ListedGame> games = List();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "Old");
    EXPECT_EQ(games[0].second, "3");
    EXPECT_EQ(games[0].day, "4");
    // And it goes on working on the upgraded schema.
    EXPECT_EQ(Lobby(lobby_.Port(), "action=day&day=5", Host(2)).body, "OK\n");
    EXPECT_EQ(List()[0].day, "5");
}

INSTANTIATE_TEST_SUITE_P(Backends, LobbyServiceTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(LobbyTwoNodes, ShareOnePostgresList) {
    ThrowawayPostgres postgres;
    std::string why;
    bool missing = false;
    if (!postgres.Start(&why, &missing)) {
        if (missing) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
        FAIL() << why;
    }
    ScratchFolder scratch;
    LobbyProgram one(scratch, "one.log"), two(scratch, "two.log");
    // Both start at once: the schema is made by one of them, under a lock.
    std::thread startOne([&] {
        EXPECT_TRUE(one.Start({"--database", postgres.Url(), "--no-reachability-check"}));
    });
    ASSERT_TRUE(two.Start({"--database", postgres.Url(), "--no-reachability-check"})) << two.Log();
    startOne.join();
    ASSERT_TRUE(one.Running()) << one.Log();

    ASSERT_EQ(Lobby(one.Port(), "action=add&name=On%20one&version=105&permanent=no", Host(2)).body,
              "OK\n");
    ASSERT_EQ(Lobby(two.Port(), "action=add&name=On%20two&version=105&permanent=yes", Host(3)).body,
              "OK\n");
    for (int port : {one.Port(), two.Port()}) {
        bool ok = false;
        const std::vector<ListedGame> games = ParseList(Lobby(port, "action=list").body, &ok);
        ASSERT_EQ(games.size(), 2u) << port;
        EXPECT_EQ(games[0].name, "On two");
        EXPECT_EQ(games[1].name, "On one");
    }
    // A host's later requests may reach either node.
    EXPECT_EQ(Lobby(two.Port(), "action=day&day=5", Host(2)).body, "OK\n");
    EXPECT_EQ(Lobby(two.Port(), "action=remove", Host(3)).body, "OK\n");
    bool ok = false;
    const std::vector<ListedGame> games = ParseList(Lobby(one.Port(), "action=list").body, &ok);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "On one");
    EXPECT_EQ(games[0].day, "5");
    EXPECT_EQ(one.Stop(), 0);
    EXPECT_EQ(two.Stop(), 0);
}

} // namespace
} // namespace vell::lobby::test
