// The program folder: the executable's folder when the Languages folder
// stands beside it; otherwise the user's data folder, filled from the
// installed data without replacing the user's own files.
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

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

// Paths are bytes on Linux: a folder named with byte 0xff (not UTF-8) is
// found, filled and named exactly, although Qt cannot carry its name.
TEST(ProgramFolder, FolderNamesThatAreNotUtf8StayAsTheyAre) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const std::string base = QFile::encodeName(dir.path()).toStdString();
    const std::string odd = base + "/vell-\xff-folder";
    // Qt cannot remove what it cannot name: the odd folder goes first.
    struct RemoveAll {
        std::string path;
        ~RemoveAll() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } cleanup{odd};
    struct Case {
        std::string executable, user, expected;
    };
    fs::create_directories(odd + "/bin/Languages");
    fs::create_directories(odd + "/share/vell/Themes");
    std::ofstream(odd + "/share/vell/Themes/Medieval.skn") << "installed theme";
    fs::create_directories(odd + "/installed/bin");
    fs::rename(odd + "/share", odd + "/installed/share");
    const Case cases[] = {
        {odd + "/bin", odd + "/user", odd + "/bin/"},                      // build tree
        {odd + "/installed/bin", odd + "/home/\xfe", odd + "/home/\xfe/"}, // installed copy
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseProgramFolderAt(c.executable, c.user), c.expected);
        EXPECT_FALSE(PathPassesThroughQt(c.expected));
    }
    std::ifstream copied(odd + "/home/\xfe/Themes/Medieval.skn");
    std::string text;
    std::getline(copied, text);
    EXPECT_EQ(text, "installed theme");
    EXPECT_EQ(FillMissingFilesAt(odd + "/installed/share/vell", odd + "/home/\xfe"), 0);
    EXPECT_TRUE(PathPassesThroughQt(base + "/plain/Vell \xc3\xa4/")); // UTF-8 passes
}

} // namespace
} // namespace vell
