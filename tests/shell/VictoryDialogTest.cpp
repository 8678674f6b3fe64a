// The Victory dialog: its caption counts days from 1, and the frame of the
// two figures carries over from one showing to the next.
#include "files/ui/VictoryDialog.h"
#include "rules/Game.h"
#include "view/ImageSet.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(VictoryDialog, CaptionShowsTheDayFromOne) {
    Game game;
    game.texts.LoadFromBytes("5900:Won in\n5901:day(s)\n");
    game.rec.iDay = 0;
    EXPECT_EQ(VictoryCaption(game), "Won in 1 day(s)");
    game.rec.iDay = 11;
    VictoryDialog dialog(game, 2, QImage());
    EXPECT_EQ(dialog.windowTitle(), "Won in 12 day(s)");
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
    SetVictoryFrame(2);
    {
        VictoryDialog first(game, 0, sheet);
        first.Tick();
        EXPECT_EQ(VictoryFrame(), 3);
        const int w = first.Picture().width();
        EXPECT_EQ(first.Picture().pixel(w / 3 - 8 + 5, 20 + 5), qRgb(240, 0, 0));
        EXPECT_EQ(first.Picture().pixel(2 * w / 3 - 8 + 5, 20 + 5), qRgb(240, 0, 0));
        first.Tick();
        EXPECT_EQ(VictoryFrame(), 0);
        first.accept();
    }
    VictoryDialog second(game, 0, sheet);
    second.Tick();
    EXPECT_EQ(VictoryFrame(), 1);
    EXPECT_EQ(VictoryFigure(sheet, 1).pixel(3, 3), qRgb(120, 0, 0));
}

} // namespace
} // namespace vell
