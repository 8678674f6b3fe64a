// Running the real vell-server and vell-tool from tests: a child process
// whose standard output and error are collected line by line while the
// event loop runs, and a server started on a free loopback port with its
// admin socket and ban file in a private folder.
#pragma once

#include "support/EventLoop.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vell::test {

// Whole games over loopback are over in seconds; this bounds a run that
// has gone wrong.
constexpr int GAME_WAIT_MS = 90000;
constexpr int SHORT_WAIT_MS = 10000;

class Program {
  public:
    Program() {
        QObject::connect(&p_, &QProcess::readyReadStandardOutput, [this] {
            Split(p_.readAllStandardOutput().toStdString(), outPart_, out_);
        });
        QObject::connect(&p_, &QProcess::readyReadStandardError, [this] {
            Split(p_.readAllStandardError().toStdString(), errPart_, err_);
        });
    }
    ~Program() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(SHORT_WAIT_MS);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Start(const std::string& exe, const QStringList& args) {
        p_.start(QString::fromStdString(exe), args);
        ASSERT_TRUE(p_.waitForStarted(SHORT_WAIT_MS)) << exe;
    }
    const std::vector<std::string>& Out() const { return out_; }
    const std::vector<std::string>& Err() const { return err_; }
    bool Running() const { return p_.state() != QProcess::NotRunning; }
    int ExitCode() const { return p_.exitCode(); }
    bool ExitedNormally() const { return p_.exitStatus() == QProcess::NormalExit; }
    void Kill() {
        p_.kill();
        p_.waitForFinished(SHORT_WAIT_MS);
    }
    void Terminate() { p_.terminate(); } // SIGTERM
    qint64 Pid() const { return p_.processId(); }

    bool WaitExit(int ms) {
        return WaitUntil([&] { return !Running(); }, ms);
    }
    // The first line of a stream holding the text, waiting for it; empty
    // when it did not come in time.
    std::string WaitLine(bool err, const std::string& text, int ms) {
        std::string found;
        WaitUntil(
            [&] {
                for (const std::string& l : err ? err_ : out_)
                    if (l.find(text) != std::string::npos) {
                        found = l;
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    int Count(bool err, const std::string& text) const {
        int n = 0;
        for (const std::string& l : err ? err_ : out_)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::string All(bool err) const {
        std::string s;
        for (const std::string& l : err ? err_ : out_)
            s += l + "\n";
        return s;
    }

  private:
    static void Split(const std::string& bytes, std::string& part, std::vector<std::string>& out) {
        part += bytes;
        size_t start = 0, end;
        while ((end = part.find('\n', start)) != std::string::npos) {
            out.push_back(part.substr(start, end - start));
            start = end + 1;
        }
        part.erase(0, start);
    }

    QProcess p_;
    std::string outPart_, errPart_;
    std::vector<std::string> out_, err_;
};

// The digest of the first victory line of a stream, or empty.
inline std::string VictoryDigest(const Program& p, bool err) {
    for (const std::string& l : err ? p.Err() : p.Out()) {
        const size_t at = l.find("victory colour ");
        const size_t d = l.rfind(" digest ");
        if (at != std::string::npos && d != std::string::npos) return l.substr(d + 8);
    }
    return {};
}

class ServerProcess {
  public:
    // Starts vell-server on a free port with its admin socket and ban file
    // in a private folder, and waits until it listens.
    explicit ServerProcess(const QStringList& extra) {
        admin_ = dir_.filePath("admin.sock").toStdString();
        bans_ = dir_.filePath("bans.txt").toStdString();
        QStringList args = {"--port",  "0",
                            "--admin", QString::fromStdString(admin_),
                            "--bans",  QString::fromStdString(bans_)};
        args += extra;
        program.Start(VELL_SERVER_EXE, args);
        const std::string line = program.WaitLine(true, "listening on port ", SHORT_WAIT_MS);
        EXPECT_FALSE(line.empty()) << program.All(true);
        if (!line.empty()) port_ = std::stoi(line.substr(line.find("port ") + 5));
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }
    const std::string& AdminPath() const { return admin_; }
    const std::string& BanPath() const { return bans_; }

    Program program;

  private:
    QTemporaryDir dir_;
    std::string admin_, bans_;
    int port_ = 0;
};

// Starts `vell-tool join` at an address.
inline std::unique_ptr<Program> StartClient(const std::string& address, const std::string& name,
                                            const QStringList& extra) {
    auto p = std::make_unique<Program>();
    QStringList args = {"join", QString::fromStdString(address), "--name",
                        QString::fromStdString(name)};
    args += extra;
    p->Start(VELL_TOOL_EXE, args);
    return p;
}

// Runs `vell-tool admin` to its end; the exit status, output in *out.
inline int RunAdmin(const std::string& socket, const QStringList& words, std::string* out,
                    std::string* err = nullptr) {
    Program p;
    QStringList args = {"admin", QString::fromStdString(socket)};
    args += words;
    p.Start(VELL_TOOL_EXE, args);
    EXPECT_TRUE(p.WaitExit(SHORT_WAIT_MS));
    if (out) *out = p.All(false);
    if (err) *err = p.All(true);
    return p.ExitCode();
}

} // namespace vell::test
