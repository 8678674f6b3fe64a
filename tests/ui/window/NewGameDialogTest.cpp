// The New Game dialog: OK with its clamping of the island number and the
// time limit, levels and difficulty, the steps of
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
    // Goes up once per box dismissed, so a test can check how many refusals were shown.
    int closed = 0;
    QTimer timer;
    MessageCloser() {
        // A message box that blocks its caller runs an event loop of its own, and this timer still
        // fires inside it. That is how a blocked accept() gets going again with no user present.
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal widget is active and when the active one is
            // not a message box, so other dialogs are left alone.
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
    // Counted from 0, while the typed text counts from 1: "12" gives 11.
    int island;
};

TEST(NewGameDialog, OkClampsTheIslandNumber) {
    // The highest number is 468 for a challenge and 10000 for a friendly game, hence 467 and 9999
    // here. Text without a leading number falls to the first island, while "7x" still counts as 7
    // and gives 6.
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
        EXPECT_EQ(dialog.Setup().island, c.island) << c.typed;
        // The flag is 1 while the dialog is open and must drop back to 0 on accepting, as it does
        // on rejecting.
        EXPECT_EQ(game.iQuestionOpen, 0);
    }
}

TEST(NewGameDialog, TimeLimitIsClamped) {
    // Unlike the island number, minutes are not shifted by one: "7" stays 7. Empty, negative or
    // unreadable text gives 0, and 9999 is the ceiling.
    const std::pair<const char*, int> cases[] = {
        {"12000", 9999}, {"", 0}, {"7", 7}, {"-3", 0}, {"x", 0}};
    for (const auto& [typed, minutes] : cases) {
        Game game;
        NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 0);
        dialog.TimeBox()->setText(typed);
        dialog.accept();
        EXPECT_EQ(dialog.Setup().timeLimit, minutes) << typed;
    }
}

TEST(NewGameDialog, OpensWithSixPlayersOneHumanAndTheProposedIsland) {
    Game game;
    // The record is filled before the dialog is built, because the checks below expect its opening
    // state to reflect these values.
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

TEST(NewGameDialog, AHostsGreyedHumansListShowsThePeopleInTheRoom) {
    struct Case {
        int status, people;
        const char* shown;
    };
    // While hosting, the number shown is held between 1 and 6: 9 people show as "6" and 0 as "1".
    const Case cases[] = {
        {NET_HOST, 2, "2"},
        {NET_HOST, 9, "6"},
        {NET_PERMANENT, 0, "1"},
        {NET_NONE, 3, "1"}, // not hosting: the choice stays the player's
    };
    for (const Case& c : cases) {
        Game game;
        game.iNetworkStatus = c.status;
        NewGameDialog dialog(game, NEW_GAME_NETWORK, 0);
        dialog.ShowPeopleInRoom(c.people);
        EXPECT_EQ(dialog.HumansList()->currentText(), c.shown) << c.status << " " << c.people;
        EXPECT_EQ(dialog.HumansList()->isEnabled(), c.status == NET_NONE);
        dialog.reject();
    }
}

TEST(NewGameDialog, LevelButtonsSetEveryLevelAndTheDifficulty) {
    for (int k = 0; k < 4; ++k) {
        Game game;
        NewGameDialog dialog(game, NEW_GAME_FRIENDLY, 0);
        // setChecked() emits toggled but not clicked, so the choice has to count without a real
        // click.
        dialog.LevelButton(k)->setChecked(true);
        dialog.accept();
        for (int c = 0; c < MAX_COLOURS; ++c)
            EXPECT_EQ(dialog.Setup().levels[c], 3 - k);
        // The buttons run from hardest to easiest: button 0 gives level 3 and difficulty 4, button
        // 3 gives level 0 and difficulty 1.
        EXPECT_EQ(dialog.Setup().difficulty, 4 - k);
    }
}

TEST(NewGameDialog, StepsStayWithinTheRangeAndTypingRebuildsThePreview) {
    Game game;
    NewGameDialog challenge(game, NEW_GAME_CHALLENGE, 0);
    challenge.DownButton()->click();
    EXPECT_EQ(challenge.IslandBox()->text(), "1");
    // 468 is the last challenge island, so the "<" and ">" steps are tried from the very end of
    // the range.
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
    // The same island is generated separately, from index 2 for the typed "3", to compare with the
    // preview cell by cell.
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
    // The trailing slash matters, since "Maps/..." is appended directly to this string.
    game.programFolder = dir.path().toStdString() + "/";
    QDir().mkpath(dir.path() + "/Maps");
    int cells[BOARD_SIZE] = {};
    Board island{};
    GenerateIsland(island, 5);
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = island[i].content != SEA ? 1 : 0;
    ASSERT_EQ(WriteMapFile(game.programFolder + "Maps/Good.isl", cells), 1);
    {
        // The inner block closes the file, so its bytes are on disk before the dialog tries to
        // read it.
        QFile bad(dir.path() + "/Maps/Broken.isl");
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a map");
    }
    // All sea: the file is written successfully, yet it offers no land to play on.
    int empty[BOARD_SIZE] = {};
    ASSERT_EQ(WriteMapFile(game.programFolder + "Maps/Empty.isl", empty), 1);
    // Names come sorted and without their extension, and the unreadable file is listed too. The
    // indexes 0, 1 and 2 used below rely on this order.
    EXPECT_EQ(ListMapNames(game.programFolder),
              (std::vector<std::string>{"Broken", "Empty", "Good"}));

    // Must exist before the first refused accept(), or that message box would wait for a user.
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
    // A map file has no island number, so -1 stands in its place and mapName tells which map was
    // chosen.
    EXPECT_EQ(dialog.Setup().island, -1);
    EXPECT_EQ(dialog.Setup().mapName, "Good");
}

} // namespace
} // namespace vell
