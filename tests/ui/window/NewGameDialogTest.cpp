// The New Game dialog: OK with its clamping of the island number and the
// time limit, persons drawn at random, levels and difficulty, the steps of
// "<" and ">" at the ends of the range, the preview rebuilt on typing, and
// the refusals that keep the dialog open.
#include "ui/dialogs/NewGameDialog.h"
#include "formats/MapFile.h"
#include "islands/IslandGenerator.h"
#include "model/Game.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace vell {
namespace {

// Closes the next modal message box as soon as it shows, and counts them.
struct MessageCloser {
    int closed = 0;
    QTimer timer;
    MessageCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++closed;
                box->accept();
            }
        });
        timer.start();
    }
};

struct DialogCase {
    int mode;
    const char* typed;
    int island;
};

TEST(NewGameDialog, OkClampsTheIslandNumber) {
    const DialogCase cases[] = {
        {NEW_GAME_CHALLENGE, "500", 467},       {NEW_GAME_CHALLENGE, "0", 0},
        {NEW_GAME_CHALLENGE, "-5", 0},          {NEW_GAME_CHALLENGE, "12", 11},
        {NEW_GAME_CHALLENGE, "abc", 0},         {NEW_GAME_FRIENDLY, "500", 499},
        {NEW_GAME_FRIENDLY, "123456789", 9999}, {NEW_GAME_FRIENDLY, "7x", 6},
    };
    for (const DialogCase& c : cases) {
        Game game;
        NewGameDialog dialog(game, c.mode, 0);
        dialog.IslandBox()->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog.Record().iIsland, c.island) << c.typed;
        EXPECT_EQ(game.iQuestionOpen, 0);
    }
}

TEST(NewGameDialog, TimeLimitIsClamped) {
    const std::pair<const char*, int> cases[] = {
        {"12000", 9999}, {"", 0}, {"7", 7}, {"-3", 0}, {"x", 0}};
    for (const auto& [typed, minutes] : cases) {
        Game game;
        NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 0);
        dialog.TimeBox()->setText(typed);
        dialog.accept();
        EXPECT_EQ(dialog.Record().iTimeLimit, minutes) << typed;
    }
}

TEST(NewGameDialog, OpensWithSixPlayersOneHumanAndTheProposedIsland) {
    Game game;
    game.rec.iDifficulty = 4;
    game.rec.iTimeLimit = 6;
    NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 41);
    EXPECT_EQ(game.iQuestionOpen, 1);
    EXPECT_EQ(dialog.IslandBox()->text(), "42");
    EXPECT_EQ(dialog.ColoursList()->currentText(), "6");
    EXPECT_EQ(dialog.HumansList()->currentText(), "1");
    EXPECT_TRUE(dialog.LevelButton(0)->isChecked()); // difficulty 4: Very Clever
    EXPECT_TRUE(dialog.IslandNumberButton()->isChecked());
    EXPECT_EQ(dialog.TimeBox()->text(), "6");
    EXPECT_EQ(dialog.PreviewIsland(), 41);
    dialog.reject();
    EXPECT_EQ(game.iQuestionOpen, 0);
}

TEST(NewGameDialog, PersonsAreDrawnAmongTheColoursInPlay) {
    struct Case {
        int mode, colours, humans, persons;
    } cases[] = {{NEW_GAME_FRIENDLY, 3, 5, 3},
                 {NEW_GAME_FRIENDLY, 6, 2, 2},
                 {NEW_GAME_FRIENDLY, 2, 1, 1},
                 {NEW_GAME_CHALLENGE, 4, 6, 1}};
    for (const Case& c : cases)
        for (uint32_t seed : {1u, 77u, 12345u}) {
            Game game;
            game.random.Seed(seed);
            GameRecord rec{};
            ApplyPlayerChoices(game, rec, c.mode, c.colours - 2, c.humans - 1, 1);
            EXPECT_EQ(rec.iColours, c.colours);
            int persons = 0;
            for (int k = 0; k < MAX_COLOURS; ++k) {
                if (k >= c.colours) {
                    EXPECT_EQ(rec.iKind[k], KIND_NONE);
                } else {
                    EXPECT_TRUE(rec.iKind[k] == KIND_PERSON || rec.iKind[k] == KIND_COMPUTER);
                }
                persons += rec.iKind[k] == KIND_PERSON;
            }
            EXPECT_EQ(persons, c.persons);
            if (c.mode == NEW_GAME_CHALLENGE) {
                EXPECT_EQ(rec.iKind[0], KIND_PERSON);
            } else {
                EXPECT_EQ(rec.iHumans, std::min(c.humans, c.colours));
            }
        }
}

// The persons are the colours the shared generator names: state * 214013 +
// 2531011, bits 16..30, mod 6, skipping colours not of the computer; the
// generator is left just after the last of those draws.
TEST(NewGameDialog, PersonsFollowTheSharedGenerator) {
    struct Case {
        uint32_t seed;
        int colours, humans;
    } cases[] = {{1, 6, 2}, {1, 2, 2}, {99, 4, 3}, {4242, 6, 6}, {0xfffffff0u, 3, 1}};
    for (const Case& c : cases) {
        uint32_t state = c.seed;
        int kind[MAX_COLOURS] = {};
        for (int k = 0; k < c.colours; ++k)
            kind[k] = KIND_COMPUTER;
        for (int h = 0; h < c.humans; ++h) {
            int colour;
            do {
                state = state * 214013u + 2531011u;
                colour = static_cast<int>((state >> 16) & 0x7fff) % 6;
            } while (kind[colour] != KIND_COMPUTER);
            kind[colour] = KIND_PERSON;
        }
        Game game;
        game.random.Seed(c.seed);
        GameRecord rec{};
        ApplyPlayerChoices(game, rec, NEW_GAME_FRIENDLY, c.colours - 2, c.humans - 1, 0);
        for (int k = 0; k < MAX_COLOURS; ++k)
            EXPECT_EQ(rec.iKind[k], kind[k]) << c.seed << " colour " << k;
        EXPECT_EQ(game.random.State(), state) << c.seed;
    }
    // A challenge game draws nothing: colour 0 is the person.
    Game game;
    game.random.Seed(5);
    GameRecord rec{};
    ApplyPlayerChoices(game, rec, NEW_GAME_CHALLENGE, 4, 3, 0);
    EXPECT_EQ(game.random.State(), 5u);
}

TEST(NewGameDialog, LevelButtonsSetEveryLevelAndTheDifficulty) {
    for (int k = 0; k < 4; ++k) {
        Game game;
        NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 0);
        dialog.LevelButton(k)->setChecked(true);
        dialog.accept();
        for (int c = 0; c < MAX_COLOURS; ++c)
            EXPECT_EQ(dialog.Record().iLevel[c], 3 - k);
        EXPECT_EQ(dialog.Record().iDifficulty, 4 - k);
    }
}

TEST(NewGameDialog, StepsStayWithinTheRangeAndTypingRebuildsThePreview) {
    Game game;
    NewGameDialog challenge(game, NEW_GAME_CHALLENGE, 0);
    challenge.DownButton()->click();
    EXPECT_EQ(challenge.IslandBox()->text(), "1");
    challenge.IslandBox()->setText("468");
    challenge.UpButton()->click();
    EXPECT_EQ(challenge.IslandBox()->text(), "468");
    challenge.DownButton()->click();
    EXPECT_EQ(challenge.IslandBox()->text(), "467");
    EXPECT_EQ(challenge.PreviewIsland(), 466);

    NewGameDialog friendly(game, NEW_GAME_FRIENDLY, 9999);
    friendly.UpButton()->click();
    EXPECT_EQ(friendly.IslandBox()->text(), "10000");
    friendly.IslandBox()->setText("3");
    EXPECT_EQ(friendly.PreviewIsland(), 2);
    Board island{};
    GenerateIsland(island, 2);
    for (int i = 0; i < BOARD_SIZE; ++i)
        ASSERT_EQ(friendly.PreviewLand()[i], island[i].content != SEA ? 1 : 0);
    // The preview image shows land in green where the island has land.
    EXPECT_FALSE(friendly.PreviewImage().isNull());
}

TEST(NewGameDialog, MapsAreListedAndAnUnreadableMapKeepsTheDialogOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Game game;
    game.programFolder = dir.path().toStdString() + "/";
    QDir().mkpath(dir.path() + "/Maps");
    int cells[BOARD_SIZE] = {};
    Board island{};
    GenerateIsland(island, 5);
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = island[i].content != SEA ? 1 : 0;
    ASSERT_EQ(WriteMapFile(game.programFolder + "Maps/Good.isl", cells), 1);
    {
        QFile bad(dir.path() + "/Maps/Broken.isl");
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a map");
    }
    int empty[BOARD_SIZE] = {};
    ASSERT_EQ(WriteMapFile(game.programFolder + "Maps/Empty.isl", empty), 1);
    EXPECT_EQ(ListMapNames(game.programFolder),
              (std::vector<std::string>{"Broken", "Empty", "Good"}));

    MessageCloser closer;
    NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 0);
    ASSERT_EQ(dialog.MapList()->count(), 3);
    dialog.MapFileButton()->setChecked(true);
    for (int k : {0, 1}) { // Broken cannot be read; Empty cannot be played
        dialog.MapList()->setCurrentIndex(k);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(closer.closed, 2);
    EXPECT_EQ(game.iQuestionOpen, 1);
    dialog.MapList()->setCurrentIndex(2);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Record().iIsland, -1);
    EXPECT_STREQ(dialog.Record().szMapName, "Good");
}

} // namespace
} // namespace vell
