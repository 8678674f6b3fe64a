// The About box: the scroll counter with its hold of 30 ticks and its
// period of 799, the credits band that stands still and then moves, the
// translator line only for languages other than English, the fanfare
// (and its stop) under the Game sounds option, and the buttons.
#include "support/TextGame.h"

#include "ui/help/AboutBox.h"
#include "ui/render/SoundPlayer.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace vell {
namespace {

using test::TextGame;

QImage Band(const AboutBox& box) {
    return box.Picture().copy(0, CREDIT_BAND_TOP, ABOUT_CLIENT_WIDTH, CREDIT_BAND_HEIGHT);
}

TEST(AboutScroll, HoldsForThirtyTicksThenMovesOnePixelATick) {
    AboutScroll s;
    EXPECT_EQ(s.Offset(), 0);
    for (int t = 1; t < ABOUT_HOLD_TICKS; ++t) {
        s.Tick();
        EXPECT_EQ(s.Offset(), 0) << t;
        EXPECT_TRUE(s.hold);
    }
    s.Tick(); // tick 30 ends the hold with the counter back at 0
    EXPECT_FALSE(s.hold);
    EXPECT_EQ(s.Offset(), 0);
    for (int t = 1; t <= 40; ++t) {
        s.Tick();
        EXPECT_EQ(s.Offset(), t);
    }
    EXPECT_EQ(s.FirstLine(), 2);
    EXPECT_EQ(s.Shift(), 6);
    // The list starts again after 799 ticks.
    for (int t = 41; t < ABOUT_SCROLL_PERIOD; ++t)
        s.Tick();
    EXPECT_EQ(s.Offset(), ABOUT_SCROLL_PERIOD - 1);
    EXPECT_EQ(s.FirstLine(), 46);
    s.Tick();
    EXPECT_EQ(s.Offset(), 0);
    EXPECT_FALSE(s.hold);
}

TEST(AboutBox, CreditsStandStillThenScroll) {
    TextGame text;
    RecordingSoundPlayer sounds;
    QImage sheet;
    AboutBox box(text.game, sounds, sheet);
    const QImage start = Band(box);
    for (int t = 0; t < ABOUT_HOLD_TICKS; ++t)
        box.Tick();
    EXPECT_EQ(Band(box), start);
    box.Tick();
    EXPECT_NE(Band(box), start);
    EXPECT_EQ(box.Scroll().Offset(), 1);
    // The rest of the picture is not touched by the scroll.
    EXPECT_EQ(box.Picture().copy(0, 0, ABOUT_CLIENT_WIDTH, CREDIT_BAND_TOP),
              AboutBox(text.game, sounds, sheet)
                  .Picture()
                  .copy(0, 0, ABOUT_CLIENT_WIDTH, CREDIT_BAND_TOP));
}

TEST(AboutBox, TranslatorLineOnlyForOtherLanguages) {
    TextGame english("English");
    EXPECT_TRUE(TranslatorLine(english.game).isEmpty());
    TextGame german("German");
    EXPECT_EQ(TranslatorLine(german.game),
              QStringLiteral("German translation by ") + QString::fromUtf8(german.game.TextOf(0)));
    // The line changes the picture where it stands.
    RecordingSoundPlayer sounds;
    QImage sheet;
    const QRect line(0, ABOUT_CLIENT_HEIGHT - ABOUT_TRANSLATOR_FROM_BOTTOM, ABOUT_CLIENT_WIDTH, 18);
    const QImage withLine = AboutBox(german.game, sounds, sheet).Picture().copy(line);
    const QImage without = AboutBox(english.game, sounds, sheet).Picture().copy(line);
    EXPECT_NE(withLine, without);
}

TEST(AboutBox, FanfareFollowsTheGameSoundsOption) {
    for (int option : {1, 0}) {
        TextGame text;
        text.game.programFolder = "/program/";
        text.game.options.gameSounds = option;
        RecordingSoundPlayer sounds;
        QImage sheet;
        {
            AboutBox box(text.game, sounds, sheet);
            if (option == 1) {
                ASSERT_EQ(sounds.requests.size(), 1u);
                EXPECT_EQ(sounds.requests[0].path, "/program/Victory.wav");
                EXPECT_FALSE(sounds.requests[0].wait);
            } else {
                EXPECT_TRUE(sounds.requests.empty());
            }
            box.OkButton()->click();
        }
        // OK stops the fanfare when Game sounds are on.
        EXPECT_EQ(sounds.cutOff.size(), option == 1 ? 1u : 0u);
    }
}

TEST(AboutBox, ButtonsAndCaption) {
    for (const char* language : {"English", "German"}) {
        TextGame text(language);
        RecordingSoundPlayer sounds;
        QImage sheet;
        AboutBox box(text.game, sounds, sheet);
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8(text.game.TextOf(5100)));
        EXPECT_EQ(box.OkButton()->text(), QString::fromUtf8(text.game.TextOf(1000)));
        EXPECT_EQ(box.RulesButton()->text(), QString::fromUtf8(text.game.TextOf(1003)));
        EXPECT_EQ(box.OkButton()->geometry(), QRect(235, 249, 80, 24));
        EXPECT_EQ(box.RulesButton()->geometry(), QRect(135, 249, 80, 24));
        // Both inside the box, whatever size it was given.
        EXPECT_TRUE(box.rect().contains(box.OkButton()->geometry())) << box.size().width();
        EXPECT_TRUE(box.rect().contains(box.RulesButton()->geometry())) << box.size().height();
    }
    for (const char* line : Credits())
        EXPECT_LE(std::strlen(line), static_cast<size_t>(CREDIT_LINE_CHARS));
}

} // namespace
} // namespace vell
