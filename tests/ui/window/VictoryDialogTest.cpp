// The Victory dialog: its caption counts days from 1, and the frame of the
// two figures carries over from one showing to the next.
#include "ui/dialogs/VictoryDialog.h"
#include "model/Game.h"
#include "ui/render/ImageSet.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(VictoryDialog, CaptionShowsTheDayFromOne) {
    struct Case {
        const char* texts;
        int day;
        const char* caption;
    } cases[] = {
        {"5900:Won in\n5901:day(s)\n", 0, "Won in 1 day(s)"},
        {"5900:Won in\n5901:day(s)\n", 11, "Won in 12 day(s)"},
        // Texts are put in as they are, "%" and all.
        {"5900:Won %2 in\n5901:%1 days\n", 4, "Won %2 in 5 %1 days"},
        {"5900:100% won in\n5901:day(s)\n", 2147483647, "100% won in 2147483648 day(s)"},
    };
    for (const Case& c : cases) {
        Game game;
        game.texts.LoadFromBytes(c.texts);
        game.rec.iDay = c.day;
        EXPECT_EQ(VictoryCaption(game), c.caption);
        int frame = 0;
        VictoryDialog dialog(game, 2, QImage(), frame);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
    }
}

TEST(VictoryDialog, FramesStepAndCarryOverToTheNextVictory) {
    Game game;
    QImage sheet(140, SPRITE_SHEET_MIN_HEIGHT, QImage::Format_RGB32);
    sheet.fill(0xff000000);
    // Frame f of the figure: picture red f * 60, mask black, in the column at x 58.
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < 28; ++y)
            for (int x = 58; x < 74; ++x) {
                sheet.setPixel(x, 29 * f + 1 + y, qRgb(60 + 60 * f, 0, 0));
                sheet.setPixel(x, 29 * f + 117 + y, qRgb(0, 0, 0));
            }
    int frame = 2; // kept by the front end for the run
    {
        VictoryDialog first(game, 0, sheet, frame);
        first.Tick();
        EXPECT_EQ(frame, 3);
        const int w = first.Picture().width();
        EXPECT_EQ(first.Picture().pixel(w / 3 - 8 + 5, 20 + 5), qRgb(240, 0, 0));
        EXPECT_EQ(first.Picture().pixel(2 * w / 3 - 8 + 5, 20 + 5), qRgb(240, 0, 0));
        first.Tick();
        EXPECT_EQ(frame, 0);
        first.accept();
    }
    VictoryDialog second(game, 0, sheet, frame);
    second.Tick();
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(VictoryFigure(sheet, 1).pixel(3, 3), qRgb(120, 0, 0));
}

} // namespace
} // namespace vell
