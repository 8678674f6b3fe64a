// The permanent-server request of a later start: it carries the port that
// start was given, lines that are no request of ours are ignored, and the
// request is told from the event loop, so that a receiver may run a nested
// loop (a message box) while the asking copy has long gone.
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <vector>

namespace vell {
namespace {

// Every wait ends within this.
constexpr int WAIT_MS = 2000;

void RunFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Done> bool WaitUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QString UniqueKey() {
    return QStringLiteral("vell-request-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

TEST(SingleInstanceRequest, CarriesThePortAndSurvivesANestedLoopInItsReceiver) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.Listen());
    std::vector<int> ports;
    QObject::connect(&first, &SingleInstance::permanentServerRequested, [&](uint16_t port) {
        ports.push_back(port);
        // A message box: its loop runs while the asking copy has gone.
        RunFor(100);
    });
    {
        SingleInstance second(key);
        EXPECT_TRUE(second.AnotherCopyRuns(SingleInstance::Request::PermanentServer, 4877));
    }
    {
        SingleInstance third(key);
        EXPECT_TRUE(third.AnotherCopyRuns(SingleInstance::Request::PermanentServer));
    }
    ASSERT_TRUE(WaitUntil([&] { return ports.size() == 2; }));
    EXPECT_EQ(ports[0], 4877);
    EXPECT_EQ(ports[1], 0); // none given: the port the running copy hosts on
}

TEST(SingleInstanceRequest, LinesThatAreNoRequestAreIgnored) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.Listen());
    int requests = 0, raises = 0;
    QObject::connect(&first, &SingleInstance::permanentServerRequested, [&] { ++requests; });
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raises; });
    QLocalSocket peer;
    peer.connectToServer(key);
    ASSERT_TRUE(peer.waitForConnected(WAIT_MS));
    for (const char* line :
         {"permanent-server 0\n", "permanent-server 65536\n", "permanent-server 12x\n",
          "permanent-server 1 2\n", "serve\n", "permanent-server 4874\n", "raise\n"})
        peer.write(line);
    peer.flush();
    ASSERT_TRUE(WaitUntil([&] { return requests + raises == 2; }));
    RunFor(50);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(raises, 1);
}

} // namespace
} // namespace vell
