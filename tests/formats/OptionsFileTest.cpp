// Tests of "Options.dat" and "HighScores.dat": defaults, sizes and layout,
// round trips, refused and mended files, the older score name, partial
// score files and the messages of failed writes.
#include "formats/OptionsFile.h"
#include "formats/GameFile.h"

#include "formats/ProgramFiles.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Limits.h"
#include "support/FileFixtures.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vell {
namespace {

using test::Get32;
using test::Put16;
using test::Put32;
using test::ReadAll;
using test::ScratchFolder;

// Checks the options and high-score files at three levels: exact byte offsets, round trips through
// a scratch folder, and decoding of damaged bytes. Options of the wrong length or version are
// refused and leave the target alone, while single values out of range are replaced and the read
// still succeeds. High scores are mended record by record, with defaults for whatever is absent.
// Failed writes are provoked with a path that runs through a regular file, and a recording front
// end keeps the messages they raise.
Options FullOptions() {
    Options o;
    o.showWarning = 0;
    o.showTips = 1;
    o.gameSounds = 0;
    o.networkSounds = 1;
    o.colourScheme = 7;
    o.ownRed = 200;
    o.ownGreen = 150;
    o.ownBlue = 90;
    o.themeIndex = 2;
    o.languageIndex = 1;
    o.windowLeft = -8;
    o.windowTop = 30;
    o.windowRight = 900;
    o.windowBottom = 700;
    o.hasWindowRect = true;
    o.zoom = 2;
    test::SetText(o.languageName, "Deutsch");
    test::SetText(o.playerName, "Anna");
    test::SetText(o.hostAddress, "192.168.1.20");
    return o;
}

// Compares through the encoded form, so any difference in what the file would hold counts. The
// rectangle flag is compared separately, so that it need not show in the bytes.
void ExpectSameOptions(const Options& a, const Options& b) {
    EXPECT_EQ(EncodeOptions(a), EncodeOptions(b));
    EXPECT_EQ(a.hasWindowRect, b.hasWindowRect);
}

TEST(OptionsFileTest, FirstRunDefaults) {
    Options o;
    SharedRandom random;
    random.Seed(1234);
    SetDefaultOptions(o, random);
    EXPECT_EQ(o.showWarning, 1);
    EXPECT_EQ(o.showTips, 1);
    EXPECT_EQ(o.gameSounds, 1);
    EXPECT_EQ(o.networkSounds, 1);
    EXPECT_EQ(o.colourScheme, 0);
    EXPECT_EQ(o.themeIndex, -1);
    EXPECT_EQ(o.languageIndex, -1);
    EXPECT_FALSE(o.hasWindowRect);
    EXPECT_STREQ(o.languageName, "");
    EXPECT_STREQ(o.playerName, "");
    EXPECT_STREQ(o.hostAddress, "");
    // A second generator with the same seed repeats the same draws. The own colour thus has to be
    // what PickPleasantColour yields from a freshly seeded generator, with no other draw made
    // before it.
    SharedRandom same;
    same.Seed(1234);
    EXPECT_EQ((SideColour{o.ownRed, o.ownGreen, o.ownBlue}), PickPleasantColour(same));
}

TEST(OptionsFileTest, LayoutAndRoundTrip) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    game->programFolder = folder.Path();
    game->options = FullOptions();
    ASSERT_EQ(WriteOptions(*game), 1);
    const auto bytes = ReadAll(folder / "Options.dat");
    ASSERT_EQ(bytes.size(), 836u);
    EXPECT_EQ(Get32(bytes, 0), 1018);
    EXPECT_EQ(Get32(bytes, 4), 0); // warning on End Turn
    EXPECT_EQ(Get32(bytes, 8), 1); // tips
    EXPECT_EQ(bytes[20], 7);       // colour scheme
    // Scheme and colour parts are two bytes apart, at 20, 22, 23 and 24 at the least for what is
    // read here: red 200 sits at 22 and blue 90 at 24.
    EXPECT_EQ(bytes[22], 200);     // own colour
    EXPECT_EQ(bytes[24], 90);
    EXPECT_EQ(Get32(bytes, 28), 2); // zoom, in the first reserved word
    // Covers bytes 25 to 27 and 32 to 43, which must be written as zero. Bytes 28 to 31 are left
    // out because they hold the zoom.
    for (size_t k = 25; k < 44; ++k)
        if (k < 28 || k >= 32) {
            EXPECT_EQ(bytes[k], 0) << "reserved byte " << k;
        }
    EXPECT_EQ(bytes[44], 2); // theme
    EXPECT_EQ(bytes[46], 1); // language
    // The rectangle is four words from byte 52: left -8 at 52, then top, right at 60, and bottom
    // 700 at 64. The negative left edge shows that the words are signed.
    EXPECT_EQ(Get32(bytes, 52), -8);
    EXPECT_EQ(Get32(bytes, 64), 700);
    // The three texts take 256 bytes each, starting at 68, 324 and 580; the last ends at 580 + 256
    // = 836, the size of the file.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[68]), "Deutsch");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[324]), "Anna");
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[580]), "192.168.1.20");

    Options back;
    ASSERT_EQ(ReadOptions(folder.Path(), back), 1);
    ExpectSameOptions(back, FullOptions());

    // Defaults written as they are: still 836 bytes, and read back.
    SetDefaultOptions(game->options, game->random);
    ASSERT_EQ(WriteOptions(*game), 1);
    EXPECT_EQ(ReadAll(folder / "Options.dat").size(), 836u);
    // "back" still holds the full options of the first read, so this read has to overwrite them
    // all, down to turning hasWindowRect from true to false.
    ASSERT_EQ(ReadOptions(folder.Path(), back), 1);
    ExpectSameOptions(back, game->options);
}

TEST(OptionsFileTest, MissingShortOrForeignFilesAreNotUsed) {
    ScratchFolder folder;
    // Starts from values that differ from the defaults, so a refused read that reset or partly
    // filled the target would be noticed.
    Options o = FullOptions();
    EXPECT_EQ(ReadOptions(folder.Path(), o), 0);
    const auto sound = EncodeOptions(Options{});
    // In order: no bytes at all, 3 bytes that cannot even hold the version word, 835 bytes, one
    // short of the full size, and a full-sized file with version 1017 instead of 1018.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(sound.begin(), sound.begin() + 3),
        std::vector<uint8_t>(sound.begin(), sound.begin() + 835),
        [&] {
            auto b = sound;
            Put32(b, 0, 1017);
            return b;
        }(),
    };
    for (size_t k = 0; k < bad.size(); ++k) {
        SCOPED_TRACE(k);
        test::WriteAll(folder / "Options.dat", bad[k]);
        EXPECT_EQ(ReadOptions(folder.Path(), o), 0);
        ExpectSameOptions(o, FullOptions());
    }
}

TEST(OptionsFileTest, OutOfRangeValuesAreMadeSound) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::function<void(const Options&)> check;
    };
    const Case cases[] = {
        {"switch 5 is on", [](auto& b) { Put32(b, 12, 5); },
         [](const Options& o) { EXPECT_EQ(o.gameSounds, 1); }},
        {"switch -1 is on", [](auto& b) { Put32(b, 4, -1); },
         [](const Options& o) { EXPECT_EQ(o.showWarning, 1); }},
        {"scheme 10", [](auto& b) { Put16(b, 20, 10); },
         [](const Options& o) { EXPECT_EQ(o.colourScheme, 0); }},
        {"scheme -1", [](auto& b) { Put16(b, 20, -1); },
         [](const Options& o) { EXPECT_EQ(o.colourScheme, 0); }},
        {"scheme 9 kept", [](auto& b) { Put16(b, 20, 9); },
         [](const Options& o) { EXPECT_EQ(o.colourScheme, 9); }},
        {"theme -5", [](auto& b) { Put16(b, 44, -5); },
         [](const Options& o) { EXPECT_EQ(o.themeIndex, -1); }},
        {"theme 40 kept", [](auto& b) { Put16(b, 44, 40); },
         [](const Options& o) { EXPECT_EQ(o.themeIndex, 40); }},
        {"language -2", [](auto& b) { Put16(b, 46, -2); },
         [](const Options& o) { EXPECT_EQ(o.languageIndex, -1); }},
        {"unterminated texts", [](auto& b) { std::fill(b.begin() + 68, b.end(), 'z'); },
         [](const Options& o) {
             // The fill leaves no zero byte in any text. Each field of 256 bytes must then give
             // 255 characters and a terminator, and must not run on into its neighbour.
             EXPECT_EQ(std::strlen(o.languageName), 255u);
             EXPECT_EQ(std::strlen(o.playerName), 255u);
             EXPECT_EQ(std::strlen(o.hostAddress), 255u);
         }},
        {"language name with a folder",
         [](auto& b) {
             // sizeof counts the terminating zero, so the copied name ends there and nothing of
             // the earlier text is read after it.
             const char n[] = "../../etc/x";
             std::copy(n, n + sizeof n, b.begin() + 68);
         },
         [](const Options& o) { EXPECT_STREQ(o.languageName, ""); }},
        {"window without width",
         [](auto& b) {
             // Left and right are both 500 while top and bottom stay valid, so one side of zero
             // length is enough to drop the whole rectangle.
             Put32(b, 52, 500);
             Put32(b, 60, 500);
         },
         [](const Options& o) { EXPECT_FALSE(o.hasWindowRect); }},
        {"window corners at the integer limits",
         [](auto& b) {
             // Left is the largest and right the smallest 32-bit integer. Right minus left does
             // not fit in an int, so a width found by plain int subtraction could overflow; the
             // corners still have to count as no rectangle.
             Put32(b, 52, 0x7fffffff);
             Put32(b, 60, static_cast<int32_t>(0x80000000u));
         },
         [](const Options& o) { EXPECT_FALSE(o.hasWindowRect); }},
        {"reserved bytes are not read",
         [](auto& b) {
             // Fills the same gaps that the layout test expects to be zero, and steps over the
             // zoom at 28 to 31.
             std::fill(b.begin() + 25, b.begin() + 28, 0xee);
             std::fill(b.begin() + 32, b.begin() + 44, 0xee);
         },
         [](const Options& o) {
             // Theme and zoom lie directly beside the filled bytes, so a read at a wrong offset or
             // width would change them.
             EXPECT_EQ(o.themeIndex, 2);
             EXPECT_EQ(o.zoom, 2);
         }},
        {"a zoom that was chosen", [](auto& b) { Put32(b, 28, 3); },
         [](const Options& o) { EXPECT_EQ(o.zoom, 3); }},
        {"a zoom out of range is not chosen", [](auto& b) { Put32(b, 28, ZOOM_MAX + 1); },
         [](const Options& o) { EXPECT_EQ(o.zoom, 0); }},
        {"a negative zoom is not chosen", [](auto& b) { Put32(b, 28, -1); },
         [](const Options& o) { EXPECT_EQ(o.zoom, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh encoding of valid options, so one case cannot affect the next
        // and the value under test is the one that was altered.
        auto bytes = EncodeOptions(FullOptions());
        c.damage(bytes);
        Options o;
        // Decoding has to succeed here: a bad value is mended in place, unlike a bad length or
        // version, which refuses the whole file.
        ASSERT_EQ(DecodeOptions(bytes, o), 1);
        c.check(o);
    }
}

TEST(OptionsFileTest, FailedWriteShowsText6017) {
    ScratchFolder folder;
    test::WriteAll(folder / "plain", {1});
    auto game = std::make_unique<Game>();
    RecordingFrontEnd front;
    game->front = &front;
    // The folder path is joined directly with the file name, hence the closing slash. As "plain"
    // is a file, opening anything below it fails with ENOTDIR, whose text the message must carry.
    game->programFolder = folder / "plain/";
    EXPECT_EQ(WriteOptions(*game), 0);
    // ASSERT rather than EXPECT, since the lines below index the first question and must not run
    // on an empty list.
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0].text,
              WithReason(game->TextOf(TEXT_OPTIONS_WRITE_FAILED), std::strerror(ENOTDIR)));
    EXPECT_EQ(front.questions[0].caption, "Vell");
    EXPECT_EQ(front.questions[0].buttons, Buttons::Ok);
}

// Fills the first and last records, 0 and 467, and two between them; the others keep the default
// {0, 999}. The pair {-1, 999} holds the lowest best value that the decoder accepts.
HighScoreTable SomeScores() {
    HighScoreTable t;
    SetDefaultHighScores(t);
    t[0] = {4, 17};
    t[1] = {-1, 999};
    t[200] = {2, 24};
    t[467] = {1, 0};
    return t;
}

TEST(HighScoresFileTest, DefaultsSizeAndRoundTrip) {
    ScratchFolder folder;
    auto game = std::make_unique<Game>();
    game->programFolder = folder.Path();
    game->highScores = SomeScores();
    // With no file present the read returns 0 but still resets the table, as the loop below
    // confirms. ReadOptions differs here: it leaves its target as it was.
    EXPECT_EQ(ReadHighScores(folder.Path(), game->highScores), 0);
    for (const HighScore& s : game->highScores)
        ASSERT_EQ(s, (HighScore{0, 999}));

    game->highScores = SomeScores();
    ASSERT_EQ(WriteHighScores(*game), 1);
    const auto bytes = ReadAll(folder / "HighScores.dat");
    ASSERT_EQ(bytes.size(), 3744u);
    // A record is two words, the best value and then the day, so record 200 starts at byte 1600
    // and its day is at 1604. 468 records of 8 bytes make 3744.
    EXPECT_EQ(Get32(bytes, 200 * 8), 2);
    EXPECT_EQ(Get32(bytes, 200 * 8 + 4), 24);
    HighScoreTable back;
    ASSERT_EQ(ReadHighScores(folder.Path(), back), 1);
    EXPECT_EQ(back, SomeScores());
}

TEST(HighScoresFileTest, TheOlderNameIsReadButNeverWritten) {
    ScratchFolder folder;
    const auto old = EncodeHighScores(SomeScores());
    test::WriteAll(folder / "Vell.dat", old);
    auto game = std::make_unique<Game>();
    game->programFolder = folder.Path();
    // Only "Vell.dat" exists at this point, so the read has to fall back to it.
    ASSERT_EQ(ReadHighScores(folder.Path(), game->highScores), 1);
    EXPECT_EQ(game->highScores, SomeScores());

    game->highScores[5] = {3, 40};
    ASSERT_EQ(WriteHighScores(*game), 1);
    // The older file must keep its exact bytes after a save. It then holds outdated scores, which
    // is why the newer name has to win in the next read.
    EXPECT_EQ(ReadAll(folder / "Vell.dat"), old);
    HighScoreTable back;
    ASSERT_EQ(ReadHighScores(folder.Path(), back), 1); // "HighScores.dat" now comes first
    EXPECT_EQ(back[5], (HighScore{3, 40}));
}

TEST(HighScoresFileTest, ShortAndHostileFiles) {
    auto bytes = EncodeHighScores(SomeScores());
    bytes.resize(8 * 2 + 4); // two whole records and half of the third
    HighScoreTable t = SomeScores();
    // Gives the third record a value that is neither the default nor in the file. Finding {0, 999}
    // there afterwards proves that a half record is reset, not skipped or half read.
    t[2] = {4, 4};
    DecodeHighScores(bytes, t);
    EXPECT_EQ(t[0], (HighScore{4, 17}));
    EXPECT_EQ(t[1], (HighScore{-1, 999}));
    EXPECT_EQ(t[2], (HighScore{0, 999}));
    EXPECT_EQ(t[200], (HighScore{0, 999}));

    bytes = EncodeHighScores(SomeScores());
    // A best value outside -1 to 4 resets the whole record, so {4, 17} becomes {0, 999}. A
    // negative day alone costs only the day: {2, 24} becomes {2, 999}. Day 0 is valid, as record
    // 467 shows.
    Put32(bytes, 0, 5);            // best beyond difficulty 4
    Put32(bytes, 8, -2);           // below -1
    Put32(bytes, 200 * 8 + 4, -3); // negative day
    DecodeHighScores(bytes, t);
    EXPECT_EQ(t[0], (HighScore{0, 999}));
    EXPECT_EQ(t[1], (HighScore{0, 999}));
    EXPECT_EQ(t[200], (HighScore{2, 999}));
    EXPECT_EQ(t[467], (HighScore{1, 0}));
}

TEST(HighScoresFileTest, FailedWriteShowsText6016) {
    ScratchFolder folder;
    test::WriteAll(folder / "plain", {1});
    auto game = std::make_unique<Game>();
    RecordingFrontEnd front;
    game->front = &front;
    game->programFolder = folder / "plain/";
    EXPECT_EQ(WriteHighScores(*game), 0);
    ASSERT_EQ(front.questions.size(), 1u);
    EXPECT_EQ(front.questions[0].text,
              WithReason(game->TextOf(TEXT_SCORES_WRITE_FAILED), std::strerror(ENOTDIR)));
    EXPECT_EQ(front.questions[0].caption, "Vell");
}

} // namespace
} // namespace vell

namespace vell {
namespace {

// A front end that notes whether a question was marked open while it was asked.
class MarkWatchingFront : public RecordingFrontEnd {
  public:
    // Keeps a reference, not a copy, so that later changes to the mark are seen; the game must
    // outlive this object.
    explicit MarkWatchingFront(const Game& game) : game_(game) {}
    Answer Ask(const std::string& text, const std::string& caption, Buttons b) override {
        // The mark is read on entry, before the base class records the question, so it shows the
        // state the writer set up before asking.
        marks.push_back(game_.iQuestionOpen);
        return RecordingFrontEnd::Ask(text, caption, b);
    }
    std::vector<int> marks;

  private:
    const Game& game_;
};

// Each write-failure message is a modal question: the timers pause while it
// is shown, and the mark is gone afterwards.
TEST(WriteFailureMessages, PauseTheTimersWhileShown) {
    ScratchFolder folder;
    test::WriteAll(folder / "plain", {1});
    auto game = std::make_unique<Game>();
    MarkWatchingFront front(*game);
    game->front = &front;
    game->programFolder = folder / "plain/";
    EXPECT_EQ(WriteHighScores(*game), 0);
    EXPECT_EQ(WriteOptions(*game), 0);
    EXPECT_EQ(WriteGameFile(*game, folder / "plain/game.sav"), 0);
    // One entry for each failed write, in the order scores, options, game. A 0 would mean that a
    // message was shown without the mark, and a shorter list that a failure stayed silent.
    EXPECT_EQ(front.marks, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(game->iQuestionOpen, 0);
}

} // namespace
} // namespace vell
