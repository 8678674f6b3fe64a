// Tests of what the program does with its own folder as a whole: the close
// writes its three files and reports each one that fails, with the
// system's reason; a current game that cannot be resumed is kept beside as
// CurrentGame.dat.damaged and reported once; the temporary files of killed
// runs are removed at start.
#include "formats/ProgramFiles.h"

#include "formats/GameFile.h"
#include "formats/LanguageFile.h"
#include "formats/MapFile.h"
#include "formats/OptionsFile.h"
#include "model/Game.h"
#include "support/FileFixtures.h"
#include "support/Processes.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vell {
namespace {

using test::MakePlayedGame;
using test::ReadAll;
using test::ScratchFolder;

const std::string PROGRAM_DATA = std::string(VELL_SOURCE_DIR) + "/data/";

struct ProgramFolderFixture : testing::Test {
    ProgramFolderFixture() : game(std::make_unique<Game>()) {
        MakePlayedGame(*game);
        game->programFolder = folder.Path();
        game->front = &front;
        EXPECT_EQ(LoadLanguageFile(game->texts, PROGRAM_DATA, "English"), 1);
    }
    std::string Text(int n) const { return game->TextOf(n); }
    std::string Message(int n, const std::string& reason) const {
        return Text(n) + "\n\n(" + reason + ")";
    }
    ScratchFolder folder;
    RecordingFrontEnd front;
    std::unique_ptr<Game> game;
};

// Files of this process may not grow past the limit, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(WithReason, AppendsTheReasonAfterABlankLine) {
    EXPECT_EQ(WithReason("The game could not be saved.", "Permission denied"),
              "The game could not be saved.\n\n(Permission denied)");
    EXPECT_EQ(WithReason("Text", ""), "Text");
}

TEST_F(ProgramFolderFixture, TheCloseWritesItsThreeFiles) {
    EXPECT_EQ(WriteProgramFiles(*game), 0);
    EXPECT_TRUE(front.questions.empty());
    EXPECT_EQ(ReadAll(folder / HIGH_SCORES_FILE).size(), HIGH_SCORES_FILE_BYTES);
    EXPECT_EQ(ReadAll(folder / OPTIONS_FILE).size(), OPTIONS_FILE_BYTES);
    EXPECT_EQ(ReadAll(folder / CURRENT_GAME_FILE).size(), 42844u);
}

TEST_F(ProgramFolderFixture, EveryFailedWriteOfTheCloseIsReportedWithItsReason) {
    // Each way of failing, for all three files: a program folder that is
    // not a folder, a full disk, and names taken by something no write may
    // replace.
    enum class Way { FolderIsAFile, DiskFull, NamesArePipes };
    struct Case {
        Way way;
        std::string reason;
    };
    const Case cases[] = {
        {Way::FolderIsAFile, std::strerror(ENOTDIR)},
        {Way::DiskFull, std::strerror(EFBIG)},
        {Way::NamesArePipes, Text(TEXT_REASON_NOT_REGULAR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ScratchFolder place;
        game->programFolder = place.Path();
        front.questions.clear();
        int failed = 0;
        if (c.way == Way::FolderIsAFile) {
            test::WriteAll(place / "plain", {1});
            game->programFolder = place / "plain/";
            failed = WriteProgramFiles(*game);
        } else if (c.way == Way::DiskFull) {
            FileSizeLimit limit(0);
            failed = WriteProgramFiles(*game);
        } else {
            for (const char* name : {HIGH_SCORES_FILE, CURRENT_GAME_FILE, OPTIONS_FILE})
                ASSERT_EQ(mkfifo((place / name).c_str(), 0600), 0);
            failed = WriteProgramFiles(*game);
        }
        EXPECT_EQ(failed, 3);
        ASSERT_EQ(front.questions.size(), 3u);
        EXPECT_EQ(front.questions[0].text, Message(TEXT_SCORES_WRITE_FAILED, c.reason));
        EXPECT_EQ(front.questions[1].text, Message(TEXT_GAME_WRITE_FAILED, c.reason));
        EXPECT_EQ(front.questions[2].text, Message(TEXT_OPTIONS_WRITE_FAILED, c.reason));
        for (const auto& q : front.questions) {
            EXPECT_EQ(q.caption, "Vell");
            EXPECT_EQ(q.buttons, Buttons::Ok);
        }
    }
}

TEST_F(ProgramFolderFixture, AGameThatCannotBeResumedIsKeptBesideAndReportedOnce) {
    const auto good = EncodeGameFile(game->rec, game->board, game->provinces, game->dayStats);
    auto otherVersion = good, damaged = good;
    test::Put32(otherVersion, 0, 1015);
    test::Put16(damaged, GAME_FILE_VERSION_BYTES + GAME_RECORD_BYTES + 2, 42); // colour of hex 0
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty: a pipe
        int reason;
    };
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, TEXT_REASON_NOT_A_GAME},
        {"empty", {}, TEXT_REASON_CUT_SHORT},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20000),
         TEXT_REASON_CUT_SHORT},
        {"other version", otherVersion, TEXT_REASON_OTHER_VERSION},
        {"damaged", damaged, TEXT_REASON_DAMAGED},
        {"pipe", {}, TEXT_REASON_NOT_REGULAR},
    };
    const std::string current = folder / CURRENT_GAME_FILE;
    const std::string kept = folder / DAMAGED_CURRENT_GAME_FILE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool pipe = c.reason == TEXT_REASON_NOT_REGULAR;
        if (pipe)
            ASSERT_EQ(mkfifo(current.c_str(), 0600), 0);
        else
            test::WriteAll(current, c.bytes);
        front.questions.clear();
        game->rec.iPlaying = 1;
        EXPECT_EQ(ResumeCurrentGame(*game), 0);
        EXPECT_EQ(game->rec.iPlaying, 0);
        ASSERT_EQ(front.questions.size(), 1u);
        EXPECT_EQ(front.questions[0].text, Text(TEXT_GAME_NOT_RESUMED) + " " +
                                               Text(TEXT_DAMAGED_GAME_KEPT) + "\n\n(" +
                                               Text(c.reason) + ")");
        EXPECT_EQ(front.questions[0].buttons, Buttons::Ok);
        // The file was moved aside as it was; the close then writes a new one
        // without touching it.
        EXPECT_FALSE(std::filesystem::exists(current));
        struct stat st {};
        ASSERT_EQ(lstat(kept.c_str(), &st), 0);
        if (pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else {
            EXPECT_EQ(ReadAll(kept), c.bytes);
            ASSERT_EQ(WriteCurrentGame(*game), 1);
            EXPECT_EQ(ReadAll(kept), c.bytes);
            std::filesystem::remove(current);
        }
    }
}

TEST_F(ProgramFolderFixture, MissingAndSoundGamesSayNothing) {
    const std::string current = folder / CURRENT_GAME_FILE;
    // No file: the first start.
    EXPECT_EQ(ResumeCurrentGame(*game), 0);
    // A sound game, and a sound network game that is never resumed.
    ASSERT_EQ(WriteCurrentGame(*game), 1);
    const auto network = ReadAll(current);
    ASSERT_EQ(ResumeCurrentGame(*game), 0); // the played game has a network player
    game->rec.iKind[2] = KIND_COMPUTER;
    game->rec.iPlaying = 1;
    ASSERT_EQ(WriteCurrentGame(*game), 1);
    EXPECT_EQ(ResumeCurrentGame(*game), 1);
    EXPECT_EQ(game->rec.iPlaying, 1);
    EXPECT_TRUE(front.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / DAMAGED_CURRENT_GAME_FILE));
    EXPECT_FALSE(network.empty());
}

TEST_F(ProgramFolderFixture, AFileThatCannotBeMovedAsideIsStillReported) {
    // A folder of the damaged name, not empty, cannot be replaced by a file.
    const std::string kept = folder / DAMAGED_CURRENT_GAME_FILE;
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    test::WriteAll(kept + "/inside", {1});
    test::WriteAll(folder / CURRENT_GAME_FILE, {'x'});
    EXPECT_EQ(ResumeCurrentGame(*game), 0);
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0].text,
              Text(TEXT_GAME_NOT_RESUMED) + "\n\n(" + Text(TEXT_REASON_CUT_SHORT) + ")");
    EXPECT_EQ(ReadAll(folder / CURRENT_GAME_FILE), std::vector<uint8_t>{'x'});
}

TEST_F(ProgramFolderFixture, StaleTemporariesGoFromTheFolderAndItsMaps) {
    const std::string stale = ".vell-" + std::to_string(test::EndedProcess()) + "-7.tmp";
    ASSERT_EQ(mkdir((folder / MAPS_FOLDER).c_str(), 0755), 0);
    test::WriteAll(folder / stale, {1});
    test::WriteAll(folder / MAPS_FOLDER + stale, {1});
    test::WriteAll(folder / "Options.dat", {1});
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Path()), 2);
    EXPECT_EQ(folder.Entries().size(), 2u); // Maps/ and Options.dat
}

} // namespace
} // namespace vell
