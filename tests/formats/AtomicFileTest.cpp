// Tests of the whole-file helpers: atomic replacement that keeps the old
// file whenever a write fails (also half-way through), links and
// permissions kept, no temporary file left behind; bounded reads that
// refuse folders and pipes.
#include "formats/AtomicFile.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vell {
namespace {

using test::ReadAll;
using test::ScratchFolder;

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(AtomicFileTest, WritesAndReplaces) {
    ScratchFolder folder;
    const std::string path = folder / "data.bin";
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(5000)));
    EXPECT_EQ(ReadAll(path), Pattern(5000));
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(10)));
    EXPECT_EQ(ReadAll(path), Pattern(10));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data.bin"});
}

TEST(AtomicFileTest, ImpossibleTargetsFailWithAReason) {
    ScratchFolder folder;
    test::WriteAll(folder / "plain", {9});
    std::vector<std::string> targets = {folder / "plain/inside.bin", folder / "missing/x.bin",
                                        folder.Path(), ""};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(target, Pattern(4), &error));
        EXPECT_FALSE(error.empty());
    }
    // A folder in the way of the new file is not replaced.
    ASSERT_EQ(mkdir((folder / "taken").c_str(), 0755), 0);
    EXPECT_FALSE(WriteFileAtomically(folder / "taken", Pattern(4)));
    struct stat st {};
    ASSERT_EQ(stat((folder / "taken").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadAll(folder / "plain"), std::vector<uint8_t>{9});
    EXPECT_EQ(folder.Entries().size(), 2u); // "plain" and "taken", no temporary file
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing us
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(AtomicFileTest, AWriteFailingHalfWayKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder / "CurrentGame.dat";
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(100)));
    std::string error;
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteFileAtomically(path, Pattern(50000), &error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), Pattern(100));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"CurrentGame.dat"});
}

TEST(AtomicFileTest, LinksAndPermissionsAreKept) {
    ScratchFolder folder;
    const std::string target = folder / "real.dat";
    const std::string link = folder / "link.dat";
    ASSERT_TRUE(WriteFileAtomically(target, Pattern(3)));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    ASSERT_TRUE(WriteFileAtomically(link, Pattern(8)));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(target), Pattern(8));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFileTest, ReadsAreBoundedAndOnlyOfRegularFiles) {
    ScratchFolder folder;
    const std::string path = folder / "big.bin";
    test::WriteAll(path, Pattern(10000));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path, 100, bytes));
    EXPECT_EQ(bytes, Pattern(100));
    ASSERT_TRUE(ReadFileBytes(path, 20000, bytes));
    EXPECT_EQ(bytes.size(), 10000u);

    EXPECT_FALSE(ReadFileBytes(folder / "missing", 100, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadFileBytes(folder.Path(), 100, bytes));
    // A pipe with no writer: refused at once, never waited on.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(ReadFileBytes(folder / "pipe", 100, bytes));
}

TEST(AtomicFileTest, FileNameOfAPath) {
    EXPECT_EQ(FileNameOf("/home/a/game.vel"), "game.vel");
    EXPECT_EQ(FileNameOf("game.vel"), "game.vel");
    EXPECT_EQ(FileNameOf("/home/a/"), "");
}

} // namespace
} // namespace vell
