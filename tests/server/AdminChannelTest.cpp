// The server as an operator meets it: the admin channel's commands with one
// client (status, say, start, kick, ban and unban by address and by name,
// bad requests, stop), a stop by SIGTERM or SIGINT, a taken port, and a
// client that cannot connect.
#include "Programs.h"

#include "server/AdminProtocol.h"
#include "support/RefusingPort.h"

#include <QFile>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace vell {
namespace {

using test::Program;
using test::RunAdmin;
using test::ServerProcess;
using test::SHORT_WAIT_MS;
using test::StartClient;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string FileText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(AdminChannel, OperatorCommandsWithOneClient) {
    // Slow steps: with one joined player the game is won at the first
    // victory check (only one joined colour has a capital), which comes
    // no sooner than a step after the start.
    ServerProcess server({"--min-players", "2", "--start-after", "1", "--step-ms", "10000"});
    ASSERT_NE(server.Port(), 0);
    struct stat st {};
    ASSERT_EQ(stat(server.AdminPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only this user may use the admin socket";

    auto alice = StartClient(server.Address(), "Alice", {"--step-ms", "10000"});
    ASSERT_FALSE(server.program.WaitLine(true, "joined 1 Alice", SHORT_WAIT_MS).empty());
    const std::string port = std::to_string(server.Port());

    std::string out, err;
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"status"}, &out), 0);
    EXPECT_TRUE(Has(out, "port " + port + "\n")) << out;
    EXPECT_TRUE(Has(out, "state waiting\n")) << out;
    EXPECT_TRUE(Has(out, "connection 1 Alice address 127.0.0.1 watching\n")) << out;

    ASSERT_EQ(RunAdmin(server.AdminPath(), {"say", "hello there"}, &out), 0);
    EXPECT_FALSE(alice->WaitLine(false, "hello there", SHORT_WAIT_MS).empty()) << alice->All(false);

    // One player of two: the policy waits, the operator need not.
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"start"}, &out), 0);
    ASSERT_FALSE(server.program.WaitLine(true, "game started island ", SHORT_WAIT_MS).empty());
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"status"}, &out), 0);
    EXPECT_TRUE(Has(out, "state playing\n")) << out;
    EXPECT_TRUE(Has(out, "\nisland ")) << out;
    EXPECT_TRUE(Has(out, "\nday ")) << out;
    EXPECT_TRUE(Has(out, "\nto-move ")) << out;
    EXPECT_TRUE(Has(out, "connection 1 Alice address 127.0.0.1 colour ")) << out;
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"start"}, &out, &err), 1);
    EXPECT_TRUE(Has(err, "error: a game is running")) << err;

    // Bad requests get an error line and change nothing.
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"dance"}, &out, &err), 1);
    EXPECT_TRUE(Has(err, "error: unknown command")) << err;
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"status", "now"}, &out, &err), 1);
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"kick", "Nobody"}, &out, &err), 1);
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"say", std::string(600, 'x').c_str()}, &out, &err), 1);
    {
        QLocalSocket raw;
        raw.connectToServer(QString::fromStdString(server.AdminPath()));
        ASSERT_TRUE(raw.waitForConnected(SHORT_WAIT_MS));
        raw.write(QByteArray(5000, 'a'));
        std::string reply;
        test::WaitUntil(
            [&] {
                reply += raw.readAll().toStdString();
                return Has(reply, "\n");
            },
            SHORT_WAIT_MS);
        EXPECT_TRUE(Has(reply, "error: request longer than")) << reply;
    }

    // Kicked: a notice, the link closed; nobody is left, so the game is abandoned.
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"kick", "Alice", "too slow"}, &out), 0);
    EXPECT_FALSE(alice->WaitLine(false, "too slow", SHORT_WAIT_MS).empty()) << alice->All(false);
    ASSERT_TRUE(alice->WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(alice->ExitCode(), 0);
    EXPECT_FALSE(
        server.program.WaitLine(true, "closed 1 Alice: kicked: too slow", SHORT_WAIT_MS).empty());
    EXPECT_FALSE(server.program.WaitLine(true, "abandoned", SHORT_WAIT_MS).empty())
        << server.program.All(true);

    // Banned by address: refused at accept, kept in the ban file.
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"ban", "127.0.0.1"}, &out), 0);
    EXPECT_TRUE(Has(out, "banned 127.0.0.1")) << out;
    EXPECT_TRUE(Has(FileText(server.BanPath()), "\n127.0.0.1\n")) << FileText(server.BanPath());
    auto bob = StartClient(server.Address(), "Bob", {});
    EXPECT_FALSE(server.program.WaitLine(true, "refused 127.0.0.1 at accept: banned", SHORT_WAIT_MS)
                     .empty());
    ASSERT_TRUE(bob->WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(server.program.Count(true, "joined 2 Bob"), 0);

    ASSERT_EQ(RunAdmin(server.AdminPath(), {"unban", "127.0.0.1"}, &out), 0);
    EXPECT_FALSE(Has(FileText(server.BanPath()), "127.0.0.1"));
    auto carol = StartClient(server.Address(), "Carol", {});
    ASSERT_FALSE(server.program.WaitLine(true, " Carol ", SHORT_WAIT_MS).empty());
    // Banned by name: the address of that connection, and it leaves.
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"ban", "Carol"}, &out), 0);
    EXPECT_TRUE(Has(out, "banned 127.0.0.1")) << out;
    ASSERT_TRUE(carol->WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"unban", "192.0.2.1"}, &out, &err), 1);

    // Every action is in the log.
    for (const char* action : {"admin: status", "admin: say \"hello there\"", "admin: start",
                               "admin: kick Alice \"too slow\"", "admin: ban 127.0.0.1",
                               "admin: unban 127.0.0.1", "admin: ban Carol", "admin: dance"})
        EXPECT_GE(server.program.Count(true, action), 1) << action;

    ASSERT_EQ(RunAdmin(server.AdminPath(), {"stop"}, &out), 0);
    ASSERT_TRUE(server.program.WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(server.program.ExitCode(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(server.AdminPath())));
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"status"}, &out, &err), 1);
    EXPECT_TRUE(Has(err, "cannot reach the server")) << err;
}

TEST(ServerProcess, SigtermAndSigintStopCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        ServerProcess server({"--min-players", "3"});
        ASSERT_NE(server.Port(), 0);
        auto patient = StartClient(server.Address(), "Patient", {});
        auto eager = StartClient(server.Address(), "Eager", {"--games", "1"});
        ASSERT_FALSE(server.program.WaitLine(true, "joined 2 ", SHORT_WAIT_MS).empty());
        // The server logs a join before its acceptance has reached the
        // client; a client that never heard it counts the close as a failed
        // join.
        for (auto* client : {patient.get(), eager.get()})
            ASSERT_FALSE(client->WaitLine(false, "accepted", SHORT_WAIT_MS).empty())
                << client->All(false);
        ::kill(static_cast<pid_t>(server.program.Pid()), sig);
        ASSERT_TRUE(server.program.WaitExit(SHORT_WAIT_MS));
        EXPECT_TRUE(server.program.ExitedNormally());
        EXPECT_EQ(server.program.ExitCode(), 0);
        EXPECT_FALSE(server.program.WaitLine(true, "stopping: SIG", 0).empty());
        EXPECT_FALSE(server.program.WaitLine(true, "stopped after 0 games", 0).empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(server.AdminPath())));
        // Both clients hear the host go; only the one that wanted a game fails.
        ASSERT_TRUE(patient->WaitExit(SHORT_WAIT_MS));
        ASSERT_TRUE(eager->WaitExit(SHORT_WAIT_MS));
        EXPECT_EQ(patient->ExitCode(), 0) << patient->All(true);
        EXPECT_EQ(eager->ExitCode(), 1);
        EXPECT_FALSE(eager->WaitLine(true, "after 0 of 1 games", 0).empty()) << eager->All(true);
    }
}

TEST(ServerProcess, TakenPortAndFailedJoinAreReportedCleanly) {
    ServerProcess first({});
    ASSERT_NE(first.Port(), 0);
    Program second;
    second.Start(VELL_SERVER_EXE,
                 {"--port", QString::number(first.Port()), "--admin", "/nonexistent/x.sock"});
    ASSERT_TRUE(second.WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_TRUE(Has(second.All(true), "Failed to bind socket. Have you got another copy of"))
        << second.All(true);

    const test::RefusingPort refusing;
    const int closedPort = refusing.Port();
    ASSERT_NE(closedPort, 0);
    auto lost = StartClient("127.0.0.1:" + std::to_string(closedPort), "Lost", {});
    ASSERT_TRUE(lost->WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(lost->ExitCode(), 1);
    EXPECT_TRUE(
        Has(lost->All(true), "Could not connect to 127.0.0.1:" + std::to_string(closedPort)))
        << lost->All(true);
    EXPECT_TRUE(lost->Out().empty()) << lost->All(false);

    // Something that is no host (a web server) answers and hangs up: the
    // join failed, and says so.
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&web, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = web.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            s->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        });
    });
    auto misled = StartClient("127.0.0.1:" + std::to_string(web.serverPort()), "Misled", {});
    ASSERT_TRUE(misled->WaitExit(SHORT_WAIT_MS));
    EXPECT_EQ(misled->ExitCode(), 1);
    EXPECT_TRUE(Has(misled->All(true), "closed before a host accepted it")) << misled->All(true);
    // The first server never noticed.
    std::string out;
    EXPECT_EQ(RunAdmin(first.AdminPath(), {"status"}, &out), 0);
}

} // namespace
} // namespace vell
