// The map editor: which presses and drags change the map, the box of
// columns 1..30 and rows 1..22, the file commands with their questions
// (a new map saved as the 3372-byte file, a failed write or read that
// keeps the map and its name), closing with Cancel, No and Yes, and the
// canvas with its instruction texts.
#include "support/TextGame.h"

#include "formats/MapFile.h"
#include "model/Board.h"
#include "ui/dialogs/EditorCanvas.h"
#include "ui/dialogs/MapEditor.h"
#include "ui/render/ImageSet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace vell {
namespace {

using test::ScriptedAsk;
using test::TextGame;

QPoint CentreOf(int column, int row) {
    const int hex = HexIndex(column, row);
    return {HexPixelX(hex), HexPixelY(hex)};
}

int LandCount(const LandFlags& land) {
    int n = 0;
    for (int v : land)
        n += v == 1;
    return n;
}

// An editor with scripted questions and file choices.
struct EditorFixture : ::testing::Test {
    TextGame text;
    QImage sheet;
    ScriptedAsk script;
    QString savePath, openPath;
    int saveChoices = 0;
    std::unique_ptr<MapEditorDialog> editor;
    QTemporaryDir dir;

    void SetUp() override {
        editor = std::make_unique<MapEditorDialog>(text.game, sheet);
        editor->ask = [this](const QString& t, const QString& c, Buttons b) {
            return script(t, c, b);
        };
        editor->chooseSavePath = [this] {
            ++saveChoices;
            return savePath;
        };
        editor->chooseOpenPath = [this] { return openPath; };
    }
    void Click(Qt::MouseButton button, int column, int row) {
        const QPoint p = CentreOf(column, row);
        editor->Press(button, p.x(), p.y());
        editor->Release();
    }
    bool IsLandAt(int column, int row) const { return editor->Land()[HexIndex(column, row)] == 1; }
    QString Asked(size_t k) const {
        return k < script.asked.size() ? script.asked[k].text : QString();
    }
    QString TextOf(int n) const { return QString::fromUtf8(text.game.TextOf(n)); }
};

TEST_F(EditorFixture, PressesPaintOnlyInsideTheBox) {
    struct Case {
        int column, row;
        bool inside;
    };
    const Case cases[] = {{1, 1, true},   {30, 22, true}, {15, 10, true}, {2, 22, true},
                          {0, 5, false},  {31, 5, false}, {5, 0, false},  {6, 0, false},
                          {5, 23, false}, {8, 23, false}, {0, 0, false},  {31, 22, false}};
    for (const Case& c : cases) {
        SetUp();
        Click(Qt::LeftButton, c.column, c.row);
        EXPECT_EQ(IsLandAt(c.column, c.row), c.inside) << c.column << "," << c.row;
        EXPECT_EQ(editor->Modified(), c.inside) << c.column << "," << c.row;
        EXPECT_EQ(LandCount(editor->Land()), c.inside ? 1 : 0);
    }
    // Points off the canvas reach no hex at all.
    EXPECT_EQ(EditorHexAt(-5, 100), -1);
    EXPECT_EQ(EditorHexAt(100, EDITOR_CANVAS_HEIGHT), -1);
    EXPECT_EQ(EditorHexAt(EDITOR_CANVAS_WIDTH + 40, 100), -1);
}

TEST_F(EditorFixture, LeftDrawsLandRightRubsItOut) {
    // A pointer passing over the map without a button is no change.
    const QPoint over = CentreOf(10, 10);
    editor->Move(over.x(), over.y());
    EXPECT_FALSE(editor->Modified());
    Click(Qt::LeftButton, 10, 10);
    EXPECT_TRUE(IsLandAt(10, 10));
    Click(Qt::RightButton, 10, 10);
    EXPECT_FALSE(IsLandAt(10, 10));
    EXPECT_TRUE(editor->Modified());
    // The middle button does nothing.
    const QPoint p = CentreOf(12, 12);
    editor->Press(Qt::MiddleButton, p.x(), p.y());
    EXPECT_FALSE(IsLandAt(12, 12));
    EXPECT_FALSE(editor->Drawing());
    EXPECT_FALSE(editor->RubbingOut());
}

TEST_F(EditorFixture, DragsLeaveTrailsUntilTheButtonIsReleased) {
    // A left drag along row 5 from column 2 to column 12, one pixel at a time.
    const QPoint start = CentreOf(2, 5), end = CentreOf(12, 5);
    editor->Press(Qt::LeftButton, start.x(), start.y());
    for (int x = start.x(); x <= end.x(); ++x)
        editor->Move(x, start.y());
    for (int c = 2; c <= 12; c += 2)
        EXPECT_TRUE(IsLandAt(c, 5)) << c;
    editor->Release();
    // Moving without a button changes nothing.
    const int before = LandCount(editor->Land());
    for (int y = start.y(); y < start.y() + 200; ++y)
        editor->Move(start.x(), y);
    EXPECT_EQ(LandCount(editor->Land()), before);

    // A right drag over part of the trail rubs it out; leaving the box on the
    // way touches nothing outside it.
    const QPoint from = CentreOf(6, 5);
    editor->Press(Qt::RightButton, from.x(), from.y());
    for (int x = from.x(); x >= 0; --x)
        editor->Move(x, from.y());
    editor->Release();
    for (int c = 1; c <= 6; ++c)
        EXPECT_FALSE(IsLandAt(c, 5)) << c;
    EXPECT_TRUE(IsLandAt(8, 5));
    EXPECT_TRUE(IsLandAt(12, 5));
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (!IsLandArea(i)) {
            EXPECT_EQ(editor->Land()[i], 0) << i;
        }
}

TEST_F(EditorFixture, ANewMapSavedAtOnceIsTheEmptyMapFile) {
    savePath = dir.filePath("Empty.isl");
    // Save the unplayable island anyway: Save asks, and Save as asks again.
    script.answers = {Answer::Yes, Answer::Yes};
    editor->RunCommand(CMD_MAP_SAVE);
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(Asked(0), TextOf(TEXT_SAVE_UNPLAYABLE));
    EXPECT_EQ(Asked(1), TextOf(TEXT_SAVE_UNPLAYABLE));
    EXPECT_EQ(script.asked[0].buttons, Buttons::YesNo);
    EXPECT_EQ(script.asked[0].caption, QStringLiteral("Vell"));
    QFile file(savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 3372);
    auto word = [&](int k) {
        int32_t v;
        std::memcpy(&v, bytes.constData() + 4 * k, 4);
        return v;
    };
    EXPECT_EQ(word(0), 1000);
    EXPECT_EQ(word(1), 35);
    EXPECT_EQ(word(2), 24);
    for (int k = 3; k < 843; ++k)
        ASSERT_EQ(word(k), 0) << k;
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->MapTitle(), QStringLiteral("Empty.isl"));
    EXPECT_EQ(editor->windowTitle(), TextOf(TEXT_MAP_EDITOR) + QStringLiteral(" - Empty.isl"));
}

TEST_F(EditorFixture, NoToTheUnplayableQuestionSavesNothing) {
    savePath = dir.filePath("Nothing.isl");
    Click(Qt::LeftButton, 4, 4);
    script.answers = {Answer::No};
    editor->RunCommand(CMD_MAP_SAVE_AS);
    EXPECT_EQ(saveChoices, 0);
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_TRUE(editor->Modified());
}

TEST_F(EditorFixture, APlayableIslandIsSavedWithoutAQuestionAndReadBack) {
    // Rows 2..9 of columns 2..25: 192 connected land hexes.
    for (int r = 2; r <= 9; ++r)
        for (int c = 2; c <= 25; ++c)
            Click(Qt::LeftButton, c, r);
    savePath = dir.filePath("Big.isl");
    editor->RunCommand(CMD_MAP_SAVE);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(editor->Modified());
    int cells[BOARD_SIZE] = {};
    ASSERT_EQ(ReadMapFile(QFile::encodeName(savePath).toStdString(), cells), 1);
    for (int i = 0; i < BOARD_SIZE; ++i)
        EXPECT_EQ(cells[i], editor->Land()[i]) << i;
    // Save again goes to the same file without asking for a name.
    Click(Qt::RightButton, 2, 2);
    editor->RunCommand(CMD_MAP_SAVE);
    EXPECT_EQ(saveChoices, 1);
    ASSERT_EQ(ReadMapFile(QFile::encodeName(savePath).toStdString(), cells), 1);
    EXPECT_EQ(cells[HexIndex(2, 2)], 0);

    // Opening it in a new editor shows it, unmodified, under its name.
    SetUp();
    openPath = savePath;
    editor->RunCommand(CMD_MAP_OPEN);
    EXPECT_EQ(LandCount(editor->Land()), 191);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->MapTitle(), QStringLiteral("Big.isl"));
}

TEST_F(EditorFixture, AFailedWriteIsReportedAndTheMapStaysChanged) {
    Click(Qt::LeftButton, 3, 3);
    savePath = dir.filePath("missing-folder/Map.isl");
    // Save of a map without a name goes on to Save as, which asks its own
    // question about the unplayable island again.
    script.answers = {Answer::Yes, Answer::Yes};
    editor->RunCommand(CMD_MAP_SAVE);
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(Asked(0), TextOf(TEXT_SAVE_UNPLAYABLE));
    EXPECT_EQ(Asked(1), TextOf(TEXT_SAVE_UNPLAYABLE));
    // The message gives the system's reason: the folder is missing.
    EXPECT_EQ(Asked(2), TextOf(TEXT_MAP_NOT_WRITTEN) + QStringLiteral("\n\n(") +
                            QString::fromUtf8(std::strerror(ENOENT)) + QStringLiteral(")"));
    EXPECT_TRUE(editor->Modified());
    EXPECT_TRUE(editor->MapPath().isEmpty());
    EXPECT_EQ(editor->windowTitle(), TextOf(TEXT_MAP_EDITOR));
}

TEST_F(EditorFixture, AFailedOpenKeepsTheMapAndItsName) {
    savePath = dir.filePath("Mine.isl");
    Click(Qt::LeftButton, 5, 5);
    script.answers = {Answer::Yes};
    editor->RunCommand(CMD_MAP_SAVE_AS);
    ASSERT_EQ(editor->MapTitle(), QStringLiteral("Mine.isl"));
    // A damaged file: too short.
    openPath = dir.filePath("Broken.isl");
    {
        QFile broken(openPath);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a map");
    }
    script.asked.clear();
    editor->RunCommand(CMD_MAP_OPEN);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(Asked(0), TextOf(TEXT_MAP_NOT_READ));
    EXPECT_EQ(editor->MapPath(), savePath);
    EXPECT_TRUE(IsLandAt(5, 5));
    EXPECT_EQ(LandCount(editor->Land()), 1);
}

TEST_F(EditorFixture, ClosingAChangedMapAsksFirst) {
    editor->show();
    Click(Qt::LeftButton, 7, 7);
    // Cancel keeps the editor open with the change.
    script.answers = {Answer::Cancel};
    editor->RunCommand(CMD_MAP_CLOSE);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Asked(0), TextOf(TEXT_ASK_SAVE_MAP));
    EXPECT_EQ(script.asked[0].caption, TextOf(TEXT_MAP_EDITOR));
    EXPECT_EQ(script.asked[0].buttons, Buttons::YesNoCancel);
    // Yes without a file name, then cancelling the save dialog, also keeps it open.
    script.answers = {Answer::Yes};
    savePath.clear();
    editor->RunCommand(CMD_MAP_CLOSE);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(saveChoices, 1);
    // The close box and Escape ask the same way.
    script.answers = {Answer::Cancel};
    editor->reject();
    EXPECT_TRUE(editor->isVisible());
    // No gives the change up.
    script.answers = {Answer::No};
    editor->RunCommand(CMD_MAP_CLOSE);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditorFixture, AnUnchangedMapClosesAndNewClearsWithoutAQuestion) {
    editor->show();
    editor->RunCommand(CMD_MAP_NEW);
    EXPECT_TRUE(script.asked.empty());
    Click(Qt::LeftButton, 9, 9);
    script.answers = {Answer::No};
    editor->RunCommand(CMD_MAP_NEW);
    EXPECT_EQ(LandCount(editor->Land()), 0);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->windowTitle(), TextOf(TEXT_MAP_EDITOR));
    script.asked.clear();
    editor->RunCommand(CMD_MAP_CLOSE);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(editor->isVisible());
}

TEST(MapEditorTexts, MenuAndCaptionComeFromTheLanguageFile) {
    for (const char* language : {"English", "German"}) {
        TextGame text(language);
        QImage sheet;
        MapEditorDialog editor(text.game, sheet);
        EXPECT_EQ(editor.windowTitle(), QString::fromUtf8(text.game.TextOf(TEXT_MAP_EDITOR)));
        const QList<QAction*> menus = editor.MenuBar()->actions();
        ASSERT_EQ(menus.size(), 1);
        EXPECT_EQ(menus[0]->text(), QString::fromUtf8(text.game.TextOf(TEXT_MAP_MENU_FILE)));
        const int commands[] = {CMD_MAP_NEW, CMD_MAP_OPEN, CMD_MAP_SAVE, CMD_MAP_SAVE_AS,
                                CMD_MAP_CLOSE};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(editor.Action(commands[k])->text(),
                      QString::fromUtf8(text.game.TextOf(9600 + k)));
    }
}

TEST(EditorCanvas, EmptyMapShowsTheTextsAndLandIsGreen) {
    TextGame text;
    const QFont heading = MakeFont(24, 700);
    const QRect client(0, 0, EDITOR_CANVAS_WIDTH, EDITOR_CANVAS_HEIGHT);
    LandFlags land{};
    QImage canvas;
    text.game.random.Seed(12345);
    DrawEditorCanvas(canvas, client, land, text.game, QImage(), heading);
    ASSERT_EQ(canvas.size(), client.size());
    // The sea reseeds the shared generator with 0 and draws 1000 numbers.
    SharedRandom expected;
    expected.Seed(0);
    for (int k = 0; k < 1000; ++k)
        expected.Next();
    EXPECT_EQ(text.game.random.State(), expected.State());
    // White text pixels lie in the band of the first text line and nowhere near the corners.
    auto whiteIn = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += canvas.pixel(x, y) == 0xffffffff;
        return n;
    };
    const int cy = client.height() / 2;
    EXPECT_GT(whiteIn(QRect(100, cy - 24, 450, 26)), 20);
    EXPECT_GT(whiteIn(QRect(100, cy + 24, 450, 26)), 20);
    EXPECT_EQ(whiteIn(QRect(0, 0, 80, 80)), 0);

    // One land hex: no texts, the hex in green at its centre, its shadow beside it.
    land[HexIndex(10, 10)] = 1;
    DrawEditorCanvas(canvas, client, land, text.game, QImage(), heading);
    EXPECT_EQ(whiteIn(QRect(100, cy - 24, 450, 26)), 0);
    const int hex = HexIndex(10, 10);
    EXPECT_EQ(canvas.pixel(HexPixelX(hex), HexPixelY(hex)), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(HexPixelX(hex) + 17, HexPixelY(hex) + 4), qRgb(0, 0, 0));
    EXPECT_TRUE(EditorHexCastsShadow(land, hex));
    // A hex inside a block casts none.
    for (int c = 9; c <= 11; ++c)
        for (int r = 9; r <= 11; ++r)
            land[HexIndex(c, r)] = 1;
    EXPECT_FALSE(EditorHexCastsShadow(land, HexIndex(10, 10)));
    EXPECT_TRUE(EditorHexCastsShadow(land, HexIndex(11, 11)));
}

} // namespace
} // namespace vell
