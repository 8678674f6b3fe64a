// The graphs window: the top of the scale and its steps, the thinning day
// labels, the days shown after more than 300, the lines (a missing day
// bridged, negative income at 0), the messages without a game or before
// the first day, and the tabs.
#include "formats/LanguageFile.h"
#include "model/Game.h"
#include "support/TextGame.h"
#include "ui/dialogs/GraphsWindow.h"
#include "ui/render/BuiltinPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace vell {
namespace {

struct GraphFixture : ::testing::Test {
    Game game;
    FontSet fonts = CreateFonts();
    QImage tabs = BuiltinPicture(BuiltinId::GraphTabs);
    QImage image{GRAPHS_WIDTH, GRAPHS_HEIGHT, QImage::Format_RGB32};

    void SetUp() override {
        LoadLanguageFile(game.texts, test::SourceData(), "English");
        game.rec.iPlaying = 1;
        game.rec.iColours = 2;
        const uint8_t colours[2][3] = {{200, 40, 40}, {40, 40, 200}};
        for (int i = 0; i < 2; ++i) {
            game.rec.bRed[i] = colours[i][0];
            game.rec.bGreen[i] = colours[i][1];
            game.rec.bBlue[i] = colours[i][2];
        }
    }
    QRgb Colour(int n) const {
        return qRgb(game.rec.bRed[n], game.rec.bGreen[n], game.rec.bBlue[n]);
    }
    void Draw() { DrawGraph(image, game, fonts, tabs); }
    // The y of value v on a scale with top t.
    static int YOf(int v, int t) {
        return static_cast<int>(static_cast<double>(t - v) * (GRAPHS_HEIGHT - 72) / t) + 36;
    }
    int CountOf(QRgb rgb) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == rgb;
        return n;
    }
};

TEST(GraphScale, TopAndSteps) {
    struct Case {
        int peak, top, step;
    };
    const Case cases[] = {{0, 1, 2},      {5, 7, 2},      {9, 11, 2},      {15, 18, 2},
                          {21, 24, 5},    {54, 60, 5},    {55, 62, 10},    {100, 111, 10},
                          {108, 120, 20}, {217, 240, 50}, {545, 601, 100}, {-3, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(GraphScaleTop(c.peak), c.top) << c.peak;
        EXPECT_EQ(GraphScaleStep(GraphScaleTop(c.peak)), c.step) << c.peak;
    }
    EXPECT_EQ(GraphScaleValues(1), (std::vector<int>{0}));
    EXPECT_EQ(GraphScaleValues(111),
              (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(GraphScaleValues(24), (std::vector<int>{0, 5, 10, 15, 20}));
}

TEST(GraphDays, LabelsThinOutAndDayOneIsAlwaysLabelled) {
    // After the first day: two points at the two ends, both labelled.
    EXPECT_EQ(GraphDayX(0, 1, GRAPHS_WIDTH), 32);
    EXPECT_EQ(GraphDayX(1, 1, GRAPHS_WIDTH), GRAPHS_WIDTH - 32);
    EXPECT_EQ(GraphLabelledDays(1, GRAPHS_WIDTH), (std::vector<int>{0, 1}));
    for (int last : {1, 2, 7, 20, 50, 123, 299}) {
        const std::vector<int> days = GraphLabelledDays(last, GRAPHS_WIDTH);
        ASSERT_FALSE(days.empty());
        EXPECT_EQ(days.front(), 0) << last;
        EXPECT_LE(days.back(), last);
        for (size_t k = 1; k < days.size(); ++k)
            EXPECT_GT(GraphDayX(days[k], last, GRAPHS_WIDTH) -
                          GraphDayX(days[k - 1], last, GRAPHS_WIDTH),
                      20)
                << last << " day " << days[k];
    }
    // More than 300 days: the last day shown is 300 (index 299), at the right end.
    EXPECT_EQ(GraphLastDay(450), 299);
    EXPECT_EQ(GraphLastDay(299), 299);
    EXPECT_EQ(GraphLastDay(12), 12);
    EXPECT_EQ(GraphDayX(299, GraphLastDay(450), GRAPHS_WIDTH), GRAPHS_WIDTH - 32);
}

TEST(GraphTabs, ClicksSelectByColumn) {
    struct Case {
        int x, y, tab;
    };
    const Case cases[] = {{33, 14, 0},  {88, 35, 0},  {89, 20, -1}, {90, 20, 1},  {145, 20, 1},
                          {147, 20, 2}, {202, 20, 2}, {204, 20, 3}, {259, 20, 3}, {260, 20, -1},
                          {50, 13, -1}, {50, 36, -1}, {32, 20, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GraphTabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST_F(GraphFixture, TabLabelsKeepAMarginInsideTheirTabs) {
    // Every label of the shipped languages, on a raised and on a lowered
    // tab, stays clear of its tab's edges.
    for (const char* language : {"English", "German"}) {
        LoadLanguageFile(game.texts, test::SourceData(), language);
        game.rec.iDay = 3;
        for (int raised = 0; raised < GRAPH_MEASURES; ++raised) {
            game.rec.iGraph = raised;
            Draw();
            int outside[GRAPH_MEASURES] = {}, inside[GRAPH_MEASURES] = {};
            for (int y = 0; y < GRAPH_TAB_STRIP_HEIGHT; ++y)
                for (int x = 0; x < GRAPH_TABS_WIDTH; ++x) {
                    const QRgb strip = tabs.pixel(x, raised * GRAPH_TAB_STRIP_STEP + y);
                    if (image.pixel(GRAPH_TABS_X + x, GRAPH_TABS_Y + y) == strip) continue;
                    const int tab = std::min(x / GRAPH_TAB_STEP, GRAPH_MEASURES - 1);
                    const QRect span = GraphTabLabelSpan(tab);
                    const int at = GRAPH_TABS_X + x;
                    (at >= span.left() && at <= span.right() ? inside : outside)[tab]++;
                }
            for (int tab = 0; tab < GRAPH_MEASURES; ++tab) {
                const std::string what = std::string(language) + ", tab " + std::to_string(tab) +
                                         (tab == raised ? " raised" : " lowered");
                EXPECT_EQ(outside[tab], 0) << what;
                EXPECT_GT(inside[tab], 0) << what;
            }
        }
    }
}

TEST_F(GraphFixture, LinesFollowTheHistory) {
    game.rec.iDay = 2;
    // Colour 0 holds 50 hexes, with day 1 missing; colour 1 holds 10.
    game.dayStats[0].hexes[0] = 50;
    game.dayStats[1].hexes[0] = GRAPH_NO_VALUE;
    game.dayStats[2].hexes[0] = 50;
    for (int k = 0; k <= 2; ++k)
        game.dayStats[k].hexes[1] = 10;
    // A colour out of play with a larger value does not raise the scale.
    game.dayStats[1].hexes[4] = 900;
    EXPECT_EQ(GraphPeak(game, GRAPH_LAND, 2), 50);
    Draw();
    const int top = GraphScaleTop(50);
    // The missing day is bridged: the line passes straight over day 1.
    const int middle = GraphDayX(1, 2, GRAPHS_WIDTH);
    EXPECT_EQ(image.pixel(middle, YOf(50, top)), Colour(0));
    EXPECT_EQ(image.pixel(middle, YOf(10, top)), Colour(1));
    EXPECT_EQ(image.pixel(100, YOf(10, top) + 1), Colour(1)); // 3 pixels wide
    // Axes in black; the tab line in white.
    EXPECT_EQ(image.pixel(32, 200), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(200, GRAPHS_HEIGHT - 36), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(300, 35), qRgb(255, 255, 255));
}

TEST_F(GraphFixture, NegativeIncomeIsDrawnAtZero) {
    game.rec.iDay = 1;
    game.rec.iGraph = GRAPH_INCOME;
    game.dayStats[0].income[0] = -5;
    game.dayStats[1].income[0] = -1;
    game.dayStats[0].income[1] = 20;
    game.dayStats[1].income[1] = 20;
    EXPECT_EQ(GraphValue(game.dayStats[0], GRAPH_INCOME, 0), 0);
    EXPECT_EQ(GraphValue(game.dayStats[1], GRAPH_INCOME, 0), 0);
    Draw();
    // On the bottom axis (drawn over it in black), so its upper edge shows.
    EXPECT_EQ(image.pixel(200, GRAPHS_HEIGHT - 37), Colour(0));
    EXPECT_EQ(image.pixel(200, YOf(20, GraphScaleTop(20))), Colour(1));
}

TEST_F(GraphFixture, MoreThan300DaysStretchOverTheWidth) {
    game.rec.iDay = 420;
    for (auto& day : game.dayStats) {
        day.hexes[0] = 30;
        day.hexes[1] = 5;
    }
    Draw();
    const int y = YOf(30, GraphScaleTop(30));
    EXPECT_EQ(image.pixel(GRAPHS_WIDTH - 33, y), Colour(0));
    EXPECT_EQ(image.pixel(33, y), Colour(0));
    // Nothing is drawn right of the last day but the ends of the pens.
    EXPECT_NE(image.pixel(GRAPHS_WIDTH - 28, y), Colour(0));
}

TEST_F(GraphFixture, MessagesWithoutAGameOrBeforeTheFirstDay) {
    for (int playing : {0, 1}) {
        game.rec.iPlaying = playing;
        game.rec.iDay = 0;
        game.dayStats[0].hexes[0] = 40;
        Draw();
        // Grey with black text in the middle, no axes and no lines.
        EXPECT_EQ(image.pixel(32, 200), GRAPH_BACKGROUND_RGB) << playing;
        EXPECT_EQ(CountOf(Colour(0)), 0);
        int black = 0;
        for (int x = 0; x < GRAPHS_WIDTH; ++x)
            for (int y = GRAPHS_HEIGHT / 2 - 10; y < GRAPHS_HEIGHT / 2 + 10; ++y)
                black += image.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_GT(black, 30) << playing;
    }
}

TEST_F(GraphFixture, TheWindowSwitchesTabsAndClosesBeforeTheFirstDay) {
    game.rec.iDay = 3;
    game.rec.iGraph = 7; // a damaged value is reset when the window opens
    QPointer<GraphsWindow> window;
    ToggleGraphs(window, nullptr, game);
    ASSERT_TRUE(window);
    EXPECT_EQ(game.rec.iGraph, GRAPH_LAND);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(game.TextOf(TEXT_GRAPHS_CAPTION)));
    auto click = [&](int x, int y) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.data(), &press);
    };
    click(100, 20);
    EXPECT_EQ(game.rec.iGraph, GRAPH_STRENGTH);
    click(100, 200);
    EXPECT_EQ(game.rec.iGraph, GRAPH_STRENGTH);
    // A new day and new side colours show after Refresh.
    game.rec.iGraph = GRAPH_LAND;
    for (int k = 0; k <= 3; ++k)
        game.dayStats[k].hexes[0] = 50;
    game.rec.bRed[0] = 10, game.rec.bGreen[0] = 220, game.rec.bBlue[0] = 30;
    window->Refresh();
    EXPECT_EQ(window->Picture().pixel(200, YOf(50, GraphScaleTop(50))), qRgb(10, 220, 30));
    // The toggle closes it again; the window frees itself.
    ToggleGraphs(window, nullptr, game);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // Before the first day any click closes it.
    game.rec.iDay = 0;
    OpenGraphs(window, nullptr, game);
    ASSERT_TRUE(window);
    click(300, 300);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

} // namespace
} // namespace vell
