// The program folder: the executable's folder when the Languages folder
// stands beside it; otherwise the user's data folder, filled from the
// installed data without replacing the user's own files.
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vell {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProgramFolder, BuildTreeUsesTheExecutablesFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/bin/Languages");
    EXPECT_EQ(ChooseProgramFolder(dir.path() + "/bin", dir.path() + "/user"), dir.path() + "/bin/");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/user"));
}

TEST(ProgramFolder, InstalledCopyFillsTheUserFolderWithoutReplacingFiles) {
    QTemporaryDir dir;
    const QString share = dir.path() + "/share/vell";
    Write(share + "/Themes/Medieval.skn", "installed theme");
    Write(share + "/Languages/English.txt", "installed English");
    Write(share + "/Tick.wav", "tick");
    QDir().mkpath(dir.path() + "/bin");
    const QString user = dir.path() + "/home/vell";
    Write(user + "/Languages/English.txt", "the user's own English");
    Write(user + "/Options.dat", "options");

    EXPECT_EQ(ChooseProgramFolder(dir.path() + "/bin", user), user + "/");
    EXPECT_EQ(Read(user + "/Themes/Medieval.skn"), "installed theme");
    EXPECT_EQ(Read(user + "/Tick.wav"), "tick");
    EXPECT_EQ(Read(user + "/Languages/English.txt"), "the user's own English");
    EXPECT_EQ(Read(user + "/Options.dat"), "options");
    // A second start copies nothing more.
    EXPECT_EQ(FillMissingFiles(share, user), 0);
}

} // namespace
} // namespace vell
