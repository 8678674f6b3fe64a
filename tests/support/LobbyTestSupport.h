// Shared parts of the tests that run the lobby service (tests/lobby and
// the permanent server's lobby test of tests/server): a plain HTTP client
// on POSIX sockets that can send from any loopback address (127.0.0.N
// stands for a different host each), the vell-lobby program started as a
// child process with its log in a scratch folder, a listening "host" port,
// a throwaway PostgreSQL server on a Unix socket and a throwaway nginx.
// Everything talks to loopback only and waits with a deadline. The test
// executable defines VELL_LOBBY_PROGRAM (the vell-lobby of the build) and
// VELL_SOURCE_DIR.
#pragma once

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

namespace vell::lobby::test {

// How long one HTTP exchange of a test may take before it counts as lost:
// a bound for a machine under full load, well above the longest a sound
// answer takes (an add waits up to 3 s for the check of the host's port).
constexpr int HTTP_TEST_TIMEOUT_MS = 20000;
// How long the program may take to start listening or to stop.
constexpr int PROGRAM_TIMEOUT_MS = 15000;
// Ports nginx is started on before giving up: each may have been taken by
// another program between choosing it and nginx binding it.
constexpr int NGINX_START_ATTEMPTS = 5;
// How long one probe of a starting nginx may wait for its answer.
constexpr int NGINX_PROBE_TIMEOUT_MS = 1000;

using vell::test::ScratchFolder;

struct HttpResult {
    bool answered = false; // a whole reply came back
    int status = 0;
    std::string head; // status line and headers
    std::string body;
    std::string Header(const std::string& lowerName) const;
};

// Sends `raw` to 127.0.0.1:port from `source` and reads one reply (up to its
// Content-Length, or to the end of the stream).
HttpResult SendRaw(int port, const std::string& raw, const std::string& source = "127.0.0.1",
                   int timeoutMs = HTTP_TEST_TIMEOUT_MS);
// A GET of `target` with Connection: close and `extraHeaders` (whole lines).
HttpResult Get(int port, const std::string& target, const std::string& source = "127.0.0.1",
               const std::string& extraHeaders = "");
// A lobby request: GET /cgi-bin/VellLobby.cgi?<query>.
HttpResult Lobby(int port, const std::string& query, const std::string& source = "127.0.0.1",
                 const std::string& extraHeaders = "");

// A connected socket from `source` (a file descriptor, or -1).
int Connect(int port, const std::string& source = "127.0.0.1");
// Whether the server has closed `fd` within `timeoutMs` (reads and drops data).
bool ClosedByPeer(int fd, int timeoutMs);

// One game of a list reply.
struct ListedGame {
    std::string name, second, day, address, permanent, sixth, seventh, eighth;
};
// Splits a list reply into games of 8 lines; `wellFormed` false when the
// reply is not a whole number of 8-line groups each ended by a line feed.
std::vector<ListedGame> ParseList(const std::string& body, bool* wellFormed);

// vell-lobby as a child process.
class LobbyProgram {
  public:
    explicit LobbyProgram(const ScratchFolder& scratch, std::string logName = "lobby.log");
    ~LobbyProgram();
    // Starts the program with `arguments` (--listen 127.0.0.1:0 is added
    // unless given) and waits for it to name its port; false on failure.
    bool Start(const std::vector<std::string>& arguments);
    // Sends `signal`, then waits; the exit status, or -1 when it did not stop.
    int Stop(int signal = SIGTERM);
    // The exit status of a program that ended during Start, else -1.
    int StartStatus() const { return startStatus_; }
    int Port() const { return port_; }
    std::string Log() const;
    bool Running() const { return pid_ > 0; }
    // Sets (or, with an empty value, removes) a variable of the program's environment.
    void SetEnvironment(const std::string& name, const std::string& value) {
        environment_.push_back({name, value});
    }

  private:
    std::string log_;
    std::vector<std::pair<std::string, std::string>> environment_;
    int pid_ = -1;
    int port_ = 0;
    int startStatus_ = -1;
};

// A listening TCP socket on `address` and a free port: the game port of a
// pretend host. The kernel completes connects to it without an accept.
class HostPort {
  public:
    explicit HostPort(const std::string& address);
    ~HostPort();
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A PostgreSQL server of Debian's postgresql package in a scratch folder,
// on a Unix socket only (no TCP), stopped and removed at the end. As root
// it runs as the user "nobody" (the server refuses root).
class ThrowawayPostgres {
  public:
    ThrowawayPostgres();
    ~ThrowawayPostgres();
    // False with `why` set when it cannot run here (binaries missing) or failed.
    bool Start(std::string* why, bool* missing);
    // The --database URL of database `db` of this server.
    std::string Url(const std::string& db = "postgres") const;

  private:
    ScratchFolder scratch_;
    std::string bin_;
    bool asNobody_ = false;
    bool running_ = false;
};

// nginx in front of a lobby, with the site's locations of deploy/nginx.
class ThrowawayNginx {
  public:
    ThrowawayNginx();
    ~ThrowawayNginx();
    bool Start(int upstreamPort, std::string* why, bool* missing);
    int Port() const { return port_; }

  private:
    // One start on port_; true once this nginx answers its probe `token`.
    bool StartOn(int upstreamPort, const std::string& token, std::string* why);

    const std::string nginx_ = "/usr/sbin/nginx";
    ScratchFolder scratch_;
    int pid_ = -1;
    int port_ = 0;
};

// Runs `argv` to its end within `timeoutMs`, output into `logFile`; the exit
// status, or -1.
int RunCommand(const std::vector<std::string>& argv, const std::string& logFile, int timeoutMs);

std::string ReadFile(const std::string& path);

} // namespace vell::lobby::test
