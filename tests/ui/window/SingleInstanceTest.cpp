// The single running copy: a second start finds the first, which is asked
// to raise its window; with no first copy (or only the socket file a
// crashed copy left behind) a start runs as the first.
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace vell {
namespace {

QString UniqueKey() {
    return QStringLiteral("vell-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

TEST(SingleInstance, SecondStartAsksTheFirstToRaise) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    EXPECT_FALSE(first.AnotherCopyRuns());
    ASSERT_TRUE(first.Listen());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { ++raised; });

    SingleInstance second(key);
    EXPECT_TRUE(second.AnotherCopyRuns());
    QElapsedTimer clock;
    clock.start();
    while (raised == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, LeftOverSocketOfACrashedCopyIsTakenOver) {
    const QString key = UniqueKey();
    // A copy that crashed leaves its socket file behind, with nobody on it.
    const QString leftOver = QDir::tempPath() + "/" + key;
    {
        QFile f(leftOver);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SingleInstance start(key);
    EXPECT_FALSE(start.AnotherCopyRuns());
    EXPECT_TRUE(start.Listen());
}

} // namespace
} // namespace vell
