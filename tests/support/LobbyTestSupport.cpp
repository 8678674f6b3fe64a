// Shared parts of the lobby tests: see LobbyTestSupport.h.
#include "support/LobbyTestSupport.h"
#include "support/RefusingPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vell::lobby::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamps at 0 because poll() takes a negative timeout as "wait forever": a deadline that has
// passed must give a poll that returns at once. Fractions are cut off, so 0.9 ms left also counts
// as 0.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Port 0 is for bind(), where it lets the kernel pick a free port; Connect and HostPort use it
// that way.
sockaddr_in Loopback(const std::string& address, int port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

// Waits for a child to end within `timeoutMs`; its exit status, or -1.
int WaitFor(int pid, int timeoutMs) {
    // Polls with WNOHANG every 10 ms because waitpid() itself has no timeout. On a timeout the
    // child is neither killed nor reaped, so the caller can still signal the pid and call this
    // again.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const int r = waitpid(pid, &status, WNOHANG);
        // A child ended by a signal gives 128 plus its number, as a shell does: SIGKILL (9) gives
        // 137. No ended child gives a negative value, which keeps -1 free for "did not end" and
        // for a failed waitpid().
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || Clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Starts `argv` with stdout and stderr into `logFile`; the pid, or -1.
int Spawn(const std::vector<std::string>& argv, const std::string& logFile,
          const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    // The pointers lead into the strings of `argv`, which stay alive until execv() has replaced
    // the child. execv() wants non-const pointers but does not write through them.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int pid = fork();
    // The parent leaves here with the pid, or with -1 when fork() failed. Everything below runs in
    // the child alone.
    if (pid != 0) return pid;
    // O_APPEND keeps what earlier runs wrote to the same log. LobbyProgram::Start relies on this
    // when it skips the old part by its length.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int null = open("/dev/null", O_RDONLY);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    // Standard input comes from /dev/null, so a child that reads it sees the end of the file
    // rather than waiting on the terminal of the test run.
    if (null >= 0) dup2(null, 0);
    for (const auto& [name, value] : environment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // execv() does not search PATH, so argv[0] has to be a path to the program. It returns only on
    // failure.
    execv(args[0], args.data());
    // _exit() and not exit(): the child still holds copies of the test program's stdio buffers and
    // exit handlers, which must not be flushed or run twice. The parent sees 127, the shell's
    // status for a command that was not found.
    _exit(127);
}

} // namespace

// A file that cannot be opened reads as an empty string, so callers can poll a log before it
// exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the first header of that name, or an empty string both for a missing header and for an
// empty one. Names in the reply are lowered before comparing, so `lowerName` itself must be in
// lower case.
std::string HttpResult::Header(const std::string& lowerName) const {
    std::istringstream in(head);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        // Passes over lines without a colon, such as the status line "HTTP/1.1 200 OK".
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != lowerName) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' '))
            value.erase(0, 1);
        // getline() splits at the line feed only, so the carriage return is still at the end: "
        // 12\r" becomes "12".
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        return value;
    }
    return {};
}

// Binding to `source` before connecting is what makes the server see that address as the client's.
// The caller owns the returned descriptor and closes it.
int Connect(int port, const std::string& source) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in from = Loopback(source, 0);
    sockaddr_in to = Loopback("127.0.0.1", port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The deadline covers the whole wait, so a peer that keeps sending does not extend it. A reset
// connection counts as closed, like an orderly end. The descriptor stays open for the caller to
// close.
bool ClosedByPeer(int fd, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
    }
}

HttpResult SendRaw(int port, const std::string& raw, const std::string& source, int timeoutMs) {
    HttpResult result;
    const int fd = Connect(port, source);
    if (fd < 0) return result;
    // Set only after the blocking connect. From here a send of a large request takes what fits and
    // returns, so a server that does not read cannot hold the test past its deadline.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    std::string in;
    bool readClosed = false;
    size_t wanted = std::string::npos; // bytes of the whole reply, once known
    while (!readClosed && MsLeft(deadline) > 0) {
        // Asks for POLLOUT only while bytes remain to be sent. An idle socket is nearly always
        // writable, so asking for it longer would make poll() return at once and the loop spin.
        pollfd p = {fd, static_cast<short>(POLLIN | (sent < raw.size() ? POLLOUT : 0)), 0};
        if (poll(&p, 1, MsLeft(deadline)) <= 0) break;
        if ((p.revents & POLLOUT) && sent < raw.size()) {
            // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
            // SIGPIPE and end the whole test program.
            const ssize_t n = send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                sent = raw.size(); // the server stopped reading: go on reading its reply
        }
        // POLLHUP and POLLERR also lead to recv(), which hands over data still waiting and then
        // reports the end or the error that stops the loop.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                readClosed = true;
            } else {
                in.append(buffer, static_cast<size_t>(n));
            }
        }
        const auto end = in.find("\r\n\r\n");
        // Works out the full length once, when the blank line after the headers has arrived. With
        // the headers ending at byte 80 and a Content-Length of 12, `wanted` is 80 + 4 + 12 = 96.
        // Without that header it stays npos and reading goes on until the stream ends or time runs
        // out.
        if (end != std::string::npos && wanted == std::string::npos) {
            result.head = in.substr(0, end);
            const std::string length = result.Header("content-length");
            if (!length.empty()) wanted = end + 4 + std::stoul(length);
        }
        if (wanted != std::string::npos && in.size() >= wanted) break;
    }
    close(fd);
    const auto end = in.find("\r\n\r\n");
    if (end == std::string::npos) return result;
    result.head = in.substr(0, end);
    result.body = in.substr(end + 4);
    if (wanted != std::string::npos) {
        // A reply cut short keeps its head and partial body for a failure message, but `answered`
        // stays false and `status` 0.
        if (in.size() < wanted) return result;
        // Drops bytes past the announced length, which may have come in with the same read.
        result.body.resize(wanted - end - 4);
    }
    // The prefix is 9 characters long, so atoi() starts at the code and stops at the space after
    // it: "HTTP/1.1 200 OK" gives 200. Any other first line leaves the status 0 and the reply
    // unanswered.
    if (result.head.compare(0, 9, "HTTP/1.1 ") == 0 || result.head.compare(0, 9, "HTTP/1.0 ") == 0)
        result.status = std::atoi(result.head.c_str() + 9);
    result.answered = result.status > 0;
    return result;
}

// The last "\r\n" closes the header block, so each line in `extraHeaders` has to bring its own
// "\r\n".
HttpResult Get(int port, const std::string& target, const std::string& source,
               const std::string& extraHeaders) {
    return SendRaw(port,
                   "GET " + target + " HTTP/1.1\r\nHost: lobby.test\r\nConnection: close\r\n" +
                       extraHeaders + "\r\n",
                   source);
}

// `query` goes into the request line as it stands; a test escapes it itself, or leaves it
// unescaped on purpose.
HttpResult Lobby(int port, const std::string& query, const std::string& source,
                 const std::string& extraHeaders) {
    return Get(port, "/cgi-bin/VellLobby.cgi?" + query, source, extraHeaders);
}

// An empty body is a well-formed list of no games. A last line without its line feed is dropped,
// and so are lines beyond the last whole group: 17 lines give 2 games and `wellFormed` false.
std::vector<ListedGame> ParseList(const std::string& body, bool* wellFormed) {
    std::vector<std::string> lines;
    size_t at = 0;
    *wellFormed = true;
    while (at < body.size()) {
        const size_t end = body.find('\n', at);
        if (end == std::string::npos) {
            *wellFormed = false;
            break;
        }
        lines.push_back(body.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() % 8 != 0) *wellFormed = false;
    std::vector<ListedGame> games;
    for (size_t i = 0; i + 8 <= lines.size(); i += 8)
        games.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4],
                         lines[i + 5], lines[i + 6], lines[i + 7]});
    return games;
}

LobbyProgram::LobbyProgram(const ScratchFolder& scratch, std::string logName)
    : log_(scratch.File(logName)) {}

// Asks with SIGTERM first and kills only a program that outlasts the timeout. The second wait
// reaps it, so no zombie is left behind.
LobbyProgram::~LobbyProgram() {
    if (pid_ > 0 && Stop() < 0) {
        kill(pid_, SIGKILL);
        WaitFor(pid_, PROGRAM_TIMEOUT_MS);
    }
}

bool LobbyProgram::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {VELL_LOBBY_PROGRAM};
    bool listen = false;
    for (const std::string& a : arguments)
        listen = listen || a == "--listen";
    if (!listen) argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The log may hold the "listening on" line of an earlier start. Searching only past this
    // length keeps Start from returning the old port.
    const size_t logStart = ReadFile(log_).size();
    pid_ = Spawn(argv, log_, environment_);
    if (pid_ < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(PROGRAM_TIMEOUT_MS);
    while (Clock::now() < deadline) {
        // "listening on HOST:PORT", the port after the last colon.
        const std::string log = ReadFile(log_).substr(logStart);
        const size_t at = log.find("listening on ");
        // Waits for the end of the line as well, since the log can be read while the line is half
        // written and a port of 40123 would then pass for 401.
        const size_t end = at == std::string::npos ? at : log.find('\n', at);
        if (end != std::string::npos) {
            const size_t colon = log.rfind(':', end);
            port_ = std::atoi(log.c_str() + colon + 1);
            return port_ > 0;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The program ended before it was listening and is reaped here. Clearing pid_ keeps
            // Stop and the destructor from signalling a pid that may by now belong to another
            // process.
            startStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Out of time with the program still running: pid_ stays set, so Stop or the destructor can
    // end it.
    return false;
}

int LobbyProgram::Stop(int signal) {
    // The guard matters beyond saving work: kill() with pid -1 would signal every process the user
    // may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    const int status = WaitFor(pid_, PROGRAM_TIMEOUT_MS);
    // pid_ is kept when the program did not stop, which lets the destructor go on to SIGKILL.
    if (status >= 0) pid_ = -1;
    return status;
}

std::string LobbyProgram::Log() const {
    return ReadFile(log_);
}

HostPort::HostPort(const std::string& address) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(address, 0);
    socklen_t length = sizeof a;
    // The order counts: bind() to port 0 picks the port, and getsockname() then overwrites `a`
    // with the address that holds it. On any failure the test is marked as failed and Port() stays
    // 0.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ADD_FAILURE() << "cannot listen on " << address;
        return;
    }
    port_ = ntohs(a.sin_port);
}

HostPort::~HostPort() {
    if (fd_ >= 0) close(fd_);
}

int RunCommand(const std::vector<std::string>& argv, const std::string& logFile, int timeoutMs) {
    const int pid = Spawn(argv, logFile);
    if (pid < 0) return -1;
    const int status = WaitFor(pid, timeoutMs);
    // Kills and reaps a command that ran out of time but still returns -1, not the 137 of the
    // kill, so callers can tell a timeout from a command that ended by itself.
    if (status < 0) {
        kill(pid, SIGKILL);
        WaitFor(pid, timeoutMs);
    }
    return status;
}

ThrowawayPostgres::ThrowawayPostgres() = default;

// An immediate stop skips the orderly shutdown, as the data is thrown away anyway. "-w" waits for
// the server to be gone before scratch_, destroyed after this body, goes too.
ThrowawayPostgres::~ThrowawayPostgres() {
    if (!running_) return;
    std::vector<std::string> stop = {
        bin_ + "/pg_ctl", "-D", scratch_.File("data"), "-m", "immediate", "-w", "stop"};
    // pg_ctl refuses to run as root just as the server does, so it is run as the same user that
    // started it.
    if (asNobody_) stop.insert(stop.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    RunCommand(stop, scratch_.File("pg_ctl.log"), PROGRAM_TIMEOUT_MS);
}

// `missing` separates a machine that lacks what is needed from a server that failed: it is true
// only for the former, while `why` is set in both cases.
bool ThrowawayPostgres::Start(std::string* why, bool* missing) {
    *missing = false;
    glob_t found = {};
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
        globfree(&found);
        *missing = true;
        *why = "the PostgreSQL server is not installed (Debian package postgresql)";
        return false;
    }
    // glob() sorts its matches, so with versions 15 and 16 installed the last one, 16, is taken.
    // The path is copied into bin_ before globfree() releases it.
    bin_ = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);

    const std::string data = scratch_.File("data");
    const std::string socket = scratch_.File("socket");
    // The user the server runs as (below) must pass through the scratch folder.
    chmod(scratch_.Path().c_str(), 0755);
    // PostgreSQL refuses a data folder that other users can access, hence 0700.
    mkdir(data.c_str(), 0700);
    mkdir(socket.c_str(), 0700);
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        // The server refuses to run as root: run it as "nobody".
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || access("/usr/sbin/runuser", X_OK) != 0) {
            *missing = true;
            *why = "running as root without a user \"nobody\" and runuser to run PostgreSQL as";
            return false;
        }
        // initdb and the server write into both folders as nobody, so the ownership has to change
        // before either is run.
        if (chown(data.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            chown(socket.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            *why = "cannot give the scratch folders to nobody";
            return false;
        }
        asNobody_ = true;
        prefix = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    }
    // Puts the runuser words in front of a command when running as root; otherwise `prefix` is
    // empty and the command stays as it is.
    auto as = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), prefix.begin(), prefix.end());
        return argv;
    };
    // Spawn opens this log as the test's own user before the switch to nobody. The server opens
    // its own log as nobody, which is why that one lies in the socket folder.
    const std::string log = scratch_.File("postgres.log");
    if (RunCommand(as({bin_ + "/initdb", "-D", data, "-U", "lobby", "--auth=trust", "-E", "UTF8",
                       "--locale=C", "--no-sync"}),
                   log, 60000) != 0) {
        *why = "initdb failed:\n" + ReadFile(log);
        return false;
    }
    // A Unix socket in the scratch folder and no TCP at all.
    if (RunCommand(as({bin_ + "/pg_ctl", "-D", data, "-l", socket + "/server.log", "-w", "-t", "30",
                       "-o", "-k " + socket + " -c listen_addresses= -c fsync=off", "start"}),
                   log, 60000) != 0) {
        *why = "the PostgreSQL server did not start:\n" + ReadFile(log) +
               ReadFile(socket + "/server.log");
        return false;
    }
    // pg_ctl with "-w" returns success once the server accepts connections, so Url can be used
    // from here on. The destructor stops a server only when this is set.
    running_ = true;
    return true;
}

// The host part before the '/' is empty; libpq takes a `host` parameter that starts with '/' as
// the folder of the Unix socket. The user "lobby" is the one initdb created.
std::string ThrowawayPostgres::Url(const std::string& db) const {
    return "postgresql://lobby@/" + db + "?host=" + scratch_.File("socket");
}

ThrowawayNginx::ThrowawayNginx() = default;

ThrowawayNginx::~ThrowawayNginx() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (WaitFor(pid_, PROGRAM_TIMEOUT_MS) < 0) {
        kill(pid_, SIGKILL);
        WaitFor(pid_, PROGRAM_TIMEOUT_MS);
    }
}

bool ThrowawayNginx::Start(int upstreamPort, std::string* why, bool* missing) {
    *missing = false;
    if (access(nginx_.c_str(), X_OK) != 0) {
        *missing = true;
        *why = "nginx is not installed (Debian package nginx-light)";
        return false;
    }
    // nginx cannot listen on a port the system chooses and name it, so it
    // gets one that was free a moment ago. Another program may take that
    // port first: then nginx does not start, or what answers there is not
    // this nginx (it does not know the probe's token), and a new port is tried.
    for (int attempt = 0; attempt < NGINX_START_ATTEMPTS; ++attempt) {
        {
            // The inner block destroys this object before StartOn runs, so only the port number is
            // carried on to nginx.
            const vell::test::RefusingPort free;
            port_ = free.Port();
        }
        if (port_ == 0) break;
        // Process id and port together, as in "vell-1234-40123", so test programs running side by
        // side and repeated attempts on other ports use different tokens.
        const std::string token = "vell-" + std::to_string(getpid()) + "-" + std::to_string(port_);
        if (StartOn(upstreamPort, token, why)) return true;
    }
    return false;
}

bool ThrowawayNginx::StartOn(int upstreamPort, const std::string& token, std::string* why) {
    // The folder without its closing '/': the paths below add their own.
    const std::string dir = scratch_.Path().substr(0, scratch_.Path().size() - 1);
    std::ofstream conf(scratch_.File("nginx.conf"), std::ios::trunc);
    // With no daemon and no master process, the pid from Spawn is the nginx that serves, so
    // signals and waitpid() reach it directly. The temporary paths point into the scratch folder,
    // as the built-in ones may not be writable for this user.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log warn;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n  access_log off;\n"
         << "  client_body_temp_path " << dir << "/body;\n  proxy_temp_path " << dir
         << "/proxy;\n  fastcgi_temp_path " << dir << "/fastcgi;\n  uwsgi_temp_path " << dir
         << "/uwsgi;\n  scgi_temp_path " << dir << "/scgi;\n"
         << "  upstream vell_lobby { server 127.0.0.1:" << upstreamPort << "; keepalive 4; }\n"
         << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
         << "    include " << VELL_SOURCE_DIR << "/deploy/nginx/vell-lobby-locations.conf;\n"
         << "    location = /" << token << " { return 200 \"" << token << "\"; }\n"
         << "  }\n}\n";
    // Closing writes out the buffered text before nginx reads the file.
    conf.close();
    pid_ = Spawn(
        {nginx_, "-p", dir, "-c", scratch_.File("nginx.conf"), "-e", scratch_.File("error.log")},
        scratch_.File("stderr.log"));
    const auto deadline = Clock::now() + std::chrono::milliseconds(PROGRAM_TIMEOUT_MS);
    while (Clock::now() < deadline) {
        const HttpResult probe = SendRaw(
            port_, "GET /" + token + " HTTP/1.1\r\nHost: probe\r\nConnection: close\r\n\r\n",
            "127.0.0.1", NGINX_PROBE_TIMEOUT_MS);
        // Both must match: another program on this port could answer 200, but not with this token
        // as its body.
        if (probe.status == 200 && probe.body == token) return true;
        int status = 0;
        // nginx ended by itself, for instance because the port was taken; there is no point in
        // probing until the deadline.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *why = "nginx did not start on port " + std::to_string(port_) + ":\n" +
           ReadFile(scratch_.File("stderr.log")) + ReadFile(scratch_.File("error.log"));
    // An nginx that runs but did not answer is ended here, because the next attempt overwrites
    // pid_ and would lose track of it.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        WaitFor(pid_, PROGRAM_TIMEOUT_MS);
        pid_ = -1;
    }
    return false;
}

} // namespace vell::lobby::test
