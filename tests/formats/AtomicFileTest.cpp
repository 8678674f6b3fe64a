// Tests of the whole-file helpers: atomic replacement that keeps the old
// file whenever a write fails (also half-way through) and replaces nothing
// but a regular file, links followed and permissions kept, no temporary
// file left behind; bounded reads that refuse folders, pipes, sockets and
// devices without waiting; the removal of stale temporary files.
#include "formats/AtomicFile.h"

#include "support/FileFixtures.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <cerrno>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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
        FileError error;
        EXPECT_FALSE(WriteFileAtomically(target, Pattern(4), &error));
        EXPECT_EQ(error.fault, FileFault::System);
        EXPECT_FALSE(FileErrorReason(error).empty());
        EXPECT_FALSE(error.step.empty());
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
    FileError error;
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteFileAtomically(path, Pattern(50000), &error));
    }
    EXPECT_EQ(error.fault, FileFault::System);
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_NE(FileErrorText(error).find("cannot write"), std::string::npos) << FileErrorText(error);
    EXPECT_EQ(FileErrorReason(error), std::strerror(EFBIG));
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

// A listening Unix socket at path, closed at the end of the test.
class SocketFile {
  public:
    explicit SocketFile(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    }
    ~SocketFile() { close(fd_); }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

  private:
    int fd_ = -1;
};

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(AtomicFileTest, NothingButARegularFileIsReplacedOrRead) {
    ScratchFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    // Sockets need a short path: the socket lives beside the test's folder name.
    const std::string socketPath = folder / "s";
    SocketFile socketFile(socketPath);
    ASSERT_EQ(symlink((folder / "pipe").c_str(), (folder / "to-pipe").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (folder / "to-device").c_str()), 0);
    ASSERT_EQ(symlink("sub", (folder / "to-folder").c_str()), 0);
    ASSERT_EQ(symlink("to-device", (folder / "to-link-to-device").c_str()), 0);
    for (const char* name :
         {"pipe", "sub", "s", "to-pipe", "to-device", "to-folder", "to-link-to-device"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        FileError error;
        EXPECT_FALSE(WriteFileAtomically(path, Pattern(4), &error));
        EXPECT_EQ(error.fault, FileFault::NotRegular);
        EXPECT_EQ(FileErrorReason(error), "not a regular file");
        EXPECT_NE(error.step.find("not a regular file"), std::string::npos) << error.step;
        std::vector<uint8_t> bytes;
        FileError readError;
        EXPECT_FALSE(ReadFileBytes(path, 100, bytes, &readError));
        EXPECT_EQ(readError.fault, FileFault::NotRegular);
        EXPECT_EQ(OpenRegularFile(path), -1);
    }
    // Everything is where it was, and nothing was left behind.
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(lstat((folder / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(folder.Entries().size(), 7u);
}

TEST(AtomicFileTest, LinksAreFollowedToTheirEnd) {
    ScratchFolder folder;
    ASSERT_EQ(mkdir((folder / "other").c_str(), 0755), 0);
    // A chain of two links, the second relative to its own folder.
    test::WriteAll(folder / "other/real.dat", {1});
    ASSERT_EQ(symlink("real.dat", (folder / "other/inner").c_str()), 0);
    ASSERT_EQ(symlink((folder / "other/inner").c_str(), (folder / "outer").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(folder / "outer", Pattern(6)));
    EXPECT_EQ(ReadAll(folder / "other/real.dat"), Pattern(6));
    EXPECT_FALSE(IsRegularFile(folder / "outer"));
    EXPECT_FALSE(IsRegularFile(folder / "other/inner"));

    // A link to a file not there yet makes the file.
    ASSERT_EQ(symlink("other/new.dat", (folder / "dangling").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(folder / "dangling", Pattern(2)));
    EXPECT_EQ(ReadAll(folder / "other/new.dat"), Pattern(2));
    EXPECT_FALSE(IsRegularFile(folder / "dangling"));

    // A loop is refused.
    ASSERT_EQ(symlink("loop-b", (folder / "loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", (folder / "loop-b").c_str()), 0);
    FileError error;
    EXPECT_FALSE(WriteFileAtomically(folder / "loop-a", Pattern(2), &error));
    EXPECT_EQ(error.code, ELOOP);
}

TEST(AtomicFileTest, StaleTemporariesOfEndedProcessesAreRemoved) {
    ScratchFolder folder;
    const std::string ended = std::to_string(test::EndedProcess());
    const std::string self = std::to_string(getpid());
    const std::string parent = std::to_string(getppid());
    const std::string stale[] = {".vell-" + ended + "-0.tmp", ".vell-" + ended + "-4294967295.tmp"};
    const std::string kept[] = {
        ".vell-" + self + "-3.tmp",   // this process's own
        ".vell-" + parent + "-3.tmp", // a running process's
        ".vell-" + ended + "-x.tmp",  // not a name of ours
        ".vell-" + ended + "-1.tmp~", // nor this
        "vell-" + ended + "-1.tmp",   // nor this
        ".vell--1.tmp",               // nor this
        "CurrentGame.dat",
    };
    for (const std::string& name : stale)
        test::WriteAll(folder / name, {1});
    for (const std::string& name : kept)
        test::WriteAll(folder / name, {1});
    // A folder of that name is no temporary file.
    ASSERT_EQ(mkdir((folder / (".vell-" + ended + "-9.tmp")).c_str(), 0755), 0);

    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 2);
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_EQ(RemoveStaleTemporaries(folder / "missing"), 0);

    long pid = 0;
    EXPECT_TRUE(IsTemporaryFileName(".vell-123-45.tmp", &pid));
    EXPECT_EQ(pid, 123);
    EXPECT_FALSE(IsTemporaryFileName(".vell-0-45.tmp"));
    EXPECT_FALSE(IsTemporaryFileName(".vell-12345678901-4.tmp"));
}

TEST(AtomicFileTest, FileNameOfAPath) {
    EXPECT_EQ(FileNameOf("/home/a/game.vel"), "game.vel");
    EXPECT_EQ(FileNameOf("game.vel"), "game.vel");
    EXPECT_EQ(FileNameOf("/home/a/"), "");
}

} // namespace
} // namespace vell
