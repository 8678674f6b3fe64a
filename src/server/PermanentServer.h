// vell-server's whole program short of main(): a Game hosted as
// NET_PERMANENT over the TCP transport, a silent front end, the desktop
// program's two game timers, the start policy, the ban list, the admin
// channel, and one log line per event on standard error.
//
// Decisions beyond the start policy (StartPolicy.h):
// - A game that nobody joined plays any more (every accepted connection
//   gone) is abandoned, and the server waits again; so is a game that
//   reaches SERVER_MAX_DAYS. Neither counts towards --games.
// - `ban NAME` bans the addresses of the connections of that name (a name
//   is whatever a program claims; the address is what the server checks).
// - The lobby: with --public the game is announced on the lobby (--lobby
//   URL, else the program folder's lobby setting) through the lobby client;
//   every request is logged, and so is a lobby that cannot be reached (the
//   server then runs unlisted rather than not at all). While listed, the
//   day report is repeated every --lobby-refresh seconds so that the lobby
//   does not drop a server nobody joins as silent (ServerOptions.h); a stop
//   withdraws the game (the session's StopNetworking).
#pragma once

#include "model/FrontEnd.h"
#include "model/Game.h"
#include "net/LobbyLink.h"
#include "net/NetSession.h"
#include "platform/LobbyClient.h"
#include "platform/LobbyLinkQt.h"
#include "platform/TcpTransport.h"
#include "server/AdminServer.h"
#include "server/BanList.h"
#include "server/ServerMetrics.h"
#include "server/ServerOptions.h"
#include "server/StartPolicy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vell {

// A game still running on this day is abandoned (computer players that
// cannot finish each other off would otherwise play for ever).
constexpr int SERVER_MAX_DAYS = 1000;
// After the last game (--games) or a stop, connections get this long to
// take what is still queued for them.
constexpr int SERVER_DRAIN_MS = 3000;
// Refused messages logged per connection: a flooding peer must not fill
// the disk through the log. Later refusals of it are counted, not logged.
constexpr int REFUSED_LOG_LIMIT = 20;
// The ban file and the admin socket in the program folder.
inline constexpr const char* SERVER_BAN_FILE = "ServerBans.txt";
inline constexpr const char* SERVER_ADMIN_PREFIX = "vell-server-";
inline constexpr const char* SERVER_ADMIN_SUFFIX = ".admin";

// Writes one line of the log: the time, the text, a line feed.
using LogSink = std::function<void(const std::string& line)>;

// The session's lobby requests, sent through the lobby client and logged;
// failures of the synchronous ones are logged with their reason.
class LoggingLobby : public net::LobbyLink, private LobbyReporter {
  public:
    LoggingLobby(const std::string& url, int gamePort, LogSink log);
    bool Add(const std::string& name, int version, bool permanent) override;
    void Remove() override;
    void Players(const std::string& names, int players, int day) override;
    void Day(int day) override;
    const std::string& Url() const { return client_.LobbyAddress(); }

  private:
    void LobbyFailed(LobbyFailure failure, const std::string& text) override;

    LobbyClient client_;
    LobbyLinkQt link_;
    LogSink log_;
};

class PermanentServer : public QObject, public net::SessionObserver {
    Q_OBJECT
  public:
    PermanentServer(const ServerSettings& settings, const std::string& programFolder, LogSink log,
                    QObject* parent = nullptr);
    ~PermanentServer() override;

    // Loads the texts and the ban list, listens on the port and the admin
    // socket and opens the waiting room. False, with the message in *error,
    // when the port or the admin socket cannot be had.
    bool Start(std::string* error);
    // Stops networking cleanly; `finished` follows once every connection
    // has gone (at most SERVER_DRAIN_MS later).
    void Stop(const std::string& why);

    // One admin request (AdminProtocol.h).
    AdminReply Admin(const std::vector<std::string>& words);

    // net::SessionObserver
    void OnEvent(const net::NetEvent& event) override;

    uint16_t Port() const { return transport_.ListeningPort(); }
    const std::string& AdminPath() const { return adminPath_; }
    int GamesPlayed() const { return gamesPlayed_; }

  signals:
    void finished(int exitCode);

  private:
    class Front : public SilentFrontEnd {
      public:
        explicit Front(PermanentServer& server) : server_(server) {}
        void WaitingRoomChanged() override;

      private:
        PermanentServer& server_;
    };

    void Log(const std::string& line);
    int64_t Now() const { return clock_.elapsed(); }
    int AcceptedCount() const;
    void StartGame(const std::string& why);
    void AfterChange();
    void ScheduleAfterChange();
    void GameOver(bool counted, const std::string& why);
    void Abandon(const std::string& why);
    void UpdateTimers();
    void OnStepTick();
    void OnClockTick();
    void OnPolicyWake();
    void OnLobbyRefresh();
    void Finish();
    std::vector<net::ConnectionInfo> Named(const std::string& name) const;

    AdminReply Status() const;
    AdminReply Metrics() const;
    AdminReply Kick(const std::vector<std::string>& words);
    AdminReply Ban(const std::vector<std::string>& words);
    AdminReply Unban(const std::vector<std::string>& words);

    ServerSettings settings_;
    std::string programFolder_;
    LogSink log_;
    Game game_;
    Front front_{*this};
    TcpTransport transport_;
    // Between the session and the transport; counts what passes.
    ServerMetrics metrics_{transport_};
    std::unique_ptr<LoggingLobby> lobby_;
    std::unique_ptr<net::NetSession> session_;
    BanList bans_;
    StartPolicy policy_;
    std::unique_ptr<AdminServer> admin_;
    std::string adminPath_;
    QTimer stepTimer_, clockTimer_, policyTimer_, drainTimer_, lobbyTimer_;
    QElapsedTimer clock_;
    int gamesPlayed_ = 0;
    int accepted_ = 0;
    bool inGame_ = false; // a game was started and has not ended
    bool stopping_ = false;
    bool finished_ = false;
    bool stopAfterReply_ = false;
    bool afterChangePending_ = false;
    std::map<net::ConnectionId, int> refusals_; // refused messages per connection
};

} // namespace vell
