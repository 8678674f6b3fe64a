// The single running copy: a second start finds the first, which is asked
// to raise its window or to become a permanent server; with no first copy
// (or only the socket file a crashed copy left behind) a start runs as the
// first; the key names the user and the display.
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

TEST(SingleInstance, SecondStartAsksTheFirstToRaiseOrToServe) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    EXPECT_FALSE(first.AnotherCopyRuns());
    ASSERT_TRUE(first.Listen());
    int raised = 0, serve = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { ++raised; });
    QObject::connect(&first, &SingleInstance::permanentServerRequested, [&serve] { ++serve; });

    auto waitFor = [](const int& count) {
        QElapsedTimer clock;
        clock.start();
        while (count == 0 && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    SingleInstance second(key);
    EXPECT_TRUE(second.AnotherCopyRuns());
    waitFor(raised);
    EXPECT_EQ(raised, 1);
    SingleInstance third(key);
    EXPECT_TRUE(third.AnotherCopyRuns(SingleInstance::Request::PermanentServer));
    waitFor(serve);
    EXPECT_EQ(serve, 1);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, OneCopyPerUserAndDisplay) {
    struct Case {
        qulonglong user;
        const char* display;
        const char* key;
    };
    const Case cases[] = {
        {1000, ":0", "vell-1000-_0"},
        {1000, ":61", "vell-1000-_61"},
        {1001, ":61", "vell-1001-_61"},
        {1000, "localhost:10.0", "vell-1000-localhost_10.0"},
        {1000, "wayland-0", "vell-1000-wayland-0"},
        {1000, "", "vell-1000-"},
        {1000, "../../x/y", "vell-1000-.._.._x_y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::KeyFor(c.user, QString::fromUtf8(c.display)),
                  QString::fromUtf8(c.key))
            << c.display;
    // Two displays are two copies: the second display's start finds nobody.
    SingleInstance onFirst(SingleInstance::KeyFor(4242, UniqueKey()));
    ASSERT_TRUE(onFirst.Listen());
    SingleInstance onSecond(SingleInstance::KeyFor(4242, UniqueKey() + "b"));
    EXPECT_FALSE(onSecond.AnotherCopyRuns());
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
