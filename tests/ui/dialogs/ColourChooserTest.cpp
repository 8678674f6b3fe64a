// The colour chooser: the number and HTML fields and their parsing, the
// swatches of both rings, the sliders and the brightness drag that stops
// once a component would pass 255, and the dialog's texts.
#include "ui/dialogs/ColourChooser.h"
#include "formats/LanguageFile.h"
#include "model/Game.h"
#include "support/TextGame.h"
#include "ui/dialogs/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace vell {
namespace {

// Tests the colour chooser in two layers: first the free functions for parsing, swatches and
// sliders, then the dialog itself, driven by typed text and pointer presses. In the dialog tests
// one input changes Colour(), and the other fields are expected to follow it. A drag is a Press on
// a pointer, then MoveTo calls, then ReleaseButton. Typing is imitated by setText followed by
// emitting textEdited by hand, because QLineEdit does not send that signal for changes made by the
// program. The fixture loads the English texts before each test, ahead of any dialog built from
// the game.
struct ChooserFixture : ::testing::Test {
    Game game;
    void SetUp() override { LoadLanguageFile(game.texts, test::SourceData(), "English"); }
    QString Field(ColourChooserDialog& d, int k) { return d.NumberField(k)->text(); }
};

TEST(ColourChooserArithmetic, HtmlFieldReadsThreeHexPairs) {
    struct Case {
        const char* text;
        Rgb colour;
    };
    // Digits are taken by position, two to a component. A missing or invalid digit counts as 0, so
    // "f" is F0 = 240 and the last pair of "12345" is 0x50. A leading # uses up a place: "#00ff80"
    // splits into "#0", "0f", "f8", and the rest is dropped.
    const Case cases[] = {
        {"00ff80", {0, 255, 128}},
        {"00FF80", {0, 255, 128}},
        {"f", {240, 0, 0}},
        {"", {0, 0, 0}},
        {"12345", {0x12, 0x34, 0x50}},
        {"zz10gg", {0, 0x10, 0}},
        {"#00ff80", {0, 0x0f, 0xf8}},
        {"00ff80ab", {0, 255, 128}},
        {"A0b", {0xa0, 0xb0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHtmlColour(QString::fromLatin1(c.text)), c.colour) << c.text;
    EXPECT_EQ(HtmlColourText({0, 255, 128}), QStringLiteral("00FF80"));
    // Each component takes two digits, so 10 is written 0A.
    EXPECT_EQ(HtmlColourText({10, 171, 255}), QStringLiteral("0AABFF"));
}

TEST(ColourChooserArithmetic, NumberFieldsAreLimitedTo0To255) {
    struct Case {
        const char* text;
        int value;
    };
    // Text that is not wholly a number gives 0, so "12abc" is not read as 12, though spaces around
    // it and a plus sign are allowed. A number too big for 32 bits still ends at 255.
    const Case cases[] = {{"128", 128}, {"0", 0},     {"1", 1},   {"255", 255},
                          {"300", 255}, {"-5", 0},    {"abc", 0}, {"", 0},
                          {" 42 ", 42}, {"12abc", 0}, {"+7", 7},  {"99999999999", 255},
                          {"-", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseComponent(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ColourChooserArithmetic, SwatchesStepAndClamp) {
    // The outer ring (1) steps by 50 here: 230 + 50 is cut to 255, and 10 + 50 = 60.
    EXPECT_EQ(SwatchColour({230, 10, 10}, 1, 6), (Rgb{255, 60, 60}));
    // The inner ring (0) steps by 25: 10 and 20 would fall below 0 and stop there, while 30
    // becomes 5.
    EXPECT_EQ(SwatchColour({10, 20, 30}, 0, 13), (Rgb{0, 0, 5}));
    // A swatch may change only some components: this one raises green and blue, the next lowers
    // red and blue.
    EXPECT_EQ(SwatchColour({100, 100, 100}, 0, 3), (Rgb{100, 125, 125}));
    EXPECT_EQ(SwatchColour({100, 100, 100}, 1, 12), (Rgb{50, 100, 50}));
    // Swatch 0 lies just right of straight below the disc, swatch 7 just
    // left of straight above it; the rings are 70 and 105 from the centre.
    const QPoint c = DiscCentre(CHOOSER_WIDTH, CHOOSER_HEIGHT);
    EXPECT_EQ(c, QPoint(196, 310));
    const QPoint s0 = SwatchCentre(0, 0, CHOOSER_WIDTH, CHOOSER_HEIGHT);
    const QPoint s7 = SwatchCentre(1, 7, CHOOSER_WIDTH, CHOOSER_HEIGHT);
    EXPECT_GT(s0.x(), c.x());
    // Screen y grows downwards, so a point below the disc has the larger y.
    EXPECT_GT(s0.y(), c.y() + 60);
    EXPECT_LT(s7.x(), c.x());
    EXPECT_LT(s7.y(), c.y() - 100);
}

TEST(ColourChooserArithmetic, BrightnessDragKeepsTheRatios) {
    const auto ratios = BrightnessRatios({200, 100, 0});
    EXPECT_EQ(ratios, (std::array<int, 3>{510, 255, 0}));
    Rgb colour{200, 100, 0};
    // A component is the brightness times its ratio over 255: 127 * 510 / 255 = 254 for red and
    // 127 * 255 / 255 = 127 for green.
    EXPECT_TRUE(BrightnessDrag(ratios, 127, colour));
    EXPECT_EQ(colour, (Rgb{254, 127, 0}));
    // At 128 red would be 128 * 510 / 255 = 256, so the step is refused and the colour stays whole
    // instead of having red cut off.
    EXPECT_FALSE(BrightnessDrag(ratios, 128, colour));
    EXPECT_EQ(colour, (Rgb{254, 127, 0}));
    // Black has ratios of 255, so it brightens to grey.
    EXPECT_EQ(BrightnessRatios({0, 0, 0}), (std::array<int, 3>{255, 255, 255}));
    // These values fit x - 70 + 5, held within 0 to 255: 319 gives 254, 320 gives 255, and
    // anything further right stays at 255.
    EXPECT_EQ(SliderValueAt(0, 70, CHOOSER_WIDTH), 0);
    EXPECT_EQ(SliderValueAt(70, 70, CHOOSER_WIDTH), 5);
    EXPECT_EQ(SliderValueAt(319, 70, CHOOSER_WIDTH), 254);
    EXPECT_EQ(SliderValueAt(320, 70, CHOOSER_WIDTH), 255);
    EXPECT_EQ(SliderValueAt(900, 70, CHOOSER_WIDTH), 255);
}

TEST_F(ChooserFixture, TypingInTheHtmlFieldFillsTheNumberFields) {
    ColourChooserDialog dialog(game, {1, 2, 3});
    EXPECT_EQ(dialog.HtmlField()->text(), QStringLiteral("010203"));
    dialog.HtmlField()->setText(QStringLiteral("00ff80"));
    emit dialog.HtmlField()->textEdited(dialog.HtmlField()->text());
    EXPECT_EQ(dialog.Colour(), (Rgb{0, 255, 128}));
    EXPECT_EQ(Field(dialog, 0), QStringLiteral("0"));
    EXPECT_EQ(Field(dialog, 1), QStringLiteral("255"));
    EXPECT_EQ(Field(dialog, 2), QStringLiteral("128"));
    // The field being typed in is left as typed.
    EXPECT_EQ(dialog.HtmlField()->text(), QStringLiteral("00ff80"));
    dialog.HtmlField()->setText(QStringLiteral("f"));
    emit dialog.HtmlField()->textEdited(dialog.HtmlField()->text());
    EXPECT_EQ(dialog.Colour(), (Rgb{240, 0, 0}));
    EXPECT_EQ(Field(dialog, 1), QStringLiteral("0"));
}

TEST_F(ChooserFixture, TypingANumberRefreshesTheHtmlField) {
    ColourChooserDialog dialog(game, {0, 0, 0});
    dialog.NumberField(0)->setText(QStringLiteral("300"));
    emit dialog.NumberField(0)->textEdited(dialog.NumberField(0)->text());
    EXPECT_EQ(dialog.Colour(), (Rgb{255, 0, 0}));
    EXPECT_EQ(dialog.HtmlField()->text(), QStringLiteral("FF0000"));
    // The typed text stays at 300 although the colour uses 255; the field is not corrected under
    // the user's hands.
    EXPECT_EQ(Field(dialog, 0), QStringLiteral("300"));
    // Text that is no number counts as 0, which blue already is, so the colour stays the same.
    dialog.NumberField(2)->setText(QStringLiteral("x"));
    emit dialog.NumberField(2)->textEdited(dialog.NumberField(2)->text());
    EXPECT_EQ(dialog.Colour(), (Rgb{255, 0, 0}));
}

TEST_F(ChooserFixture, ClickingSwatchSixOfTheOuterRing) {
    ColourChooserDialog dialog(game, {230, 10, 10});
    // Uses the dialog's real size, since the swatch positions depend on it.
    const QPoint at = SwatchCentre(1, 6, dialog.width(), dialog.height());
    // Through the widget's own mouse event.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    EXPECT_EQ(dialog.Colour(), (Rgb{255, 60, 60}));
    EXPECT_EQ(dialog.HtmlField()->text(), QStringLiteral("FF3C3C"));
    EXPECT_EQ(Field(dialog, 1), QStringLiteral("60"));
    // Just outside the swatch's radius nothing happens.
    dialog.Press(at.x() + SWATCH_RADIUS, at.y());
    // A second hit would have raised green and blue from 60 to 110, so the same colour proves a
    // miss.
    EXPECT_EQ(dialog.Colour(), (Rgb{255, 60, 60}));
}

TEST_F(ChooserFixture, DraggingTheBrightnessPointerStopsBeforeRedPasses255) {
    ColourChooserDialog dialog(game, {200, 100, 0});
    const QPoint pointer = dialog.PointerCentre(BRIGHTNESS_SLIDER);
    dialog.Press(pointer.x(), pointer.y());
    // Without a drag under way the moves below would prove nothing, so the test stops here.
    ASSERT_EQ(dialog.Dragging(), BRIGHTNESS_SLIDER);
    int lastRed = 0;
    // Moves one pixel at a time to the right edge; red may stand still once steps are refused, but
    // must never fall back.
    for (int x = pointer.x(); x < dialog.width(); ++x) {
        dialog.MoveTo(x, pointer.y());
        EXPECT_LE(dialog.Colour().red, 255);
        EXPECT_GE(dialog.Colour().red, lastRed);
        lastRed = dialog.Colour().red;
    }
    // The drag ends at 254, not 255, because the next brightness step would take red to 256.
    EXPECT_EQ(dialog.Colour(), (Rgb{254, 127, 0}));
    // Back to the left end: everything in the same ratios, down to black.
    dialog.MoveTo(0, pointer.y());
    EXPECT_EQ(dialog.Colour(), (Rgb{0, 0, 0}));
    dialog.ReleaseButton();
    EXPECT_EQ(dialog.Dragging(), -1);
    // After the release moves change nothing.
    dialog.MoveTo(pointer.x() + 30, pointer.y());
    EXPECT_EQ(dialog.Colour(), (Rgb{0, 0, 0}));
}

TEST_F(ChooserFixture, DraggingAColourPointerSetsItsComponent) {
    ColourChooserDialog dialog(game, {10, 20, 30});
    const QPoint green = dialog.PointerCentre(1);
    // The pointer for green 20 stands 20 pixels right of the slider's left end.
    EXPECT_EQ(green.x(), dialog.SliderLeft() + 20);
    dialog.Press(green.x(), green.y());
    ASSERT_EQ(dialog.Dragging(), 1);
    // The value read is 5 more than the distance from the left end, so 95 pixels give 100.
    dialog.MoveTo(dialog.SliderLeft() + 95, green.y());
    EXPECT_EQ(dialog.Colour(), (Rgb{10, 100, 30}));
    // Moving beyond the dialog's edge keeps the drag going and holds the value at 255.
    dialog.MoveTo(dialog.width() + 100, green.y());
    EXPECT_EQ(dialog.Colour().green, 255);
    EXPECT_EQ(Field(dialog, 1), QStringLiteral("255"));
    dialog.ReleaseButton();
    // A press beside the pointer (8 pixels away, or above the band) starts no drag.
    const QPoint blue = dialog.PointerCentre(2);
    // The hit width is exclusive: a press exactly this far from the centre already misses.
    dialog.Press(blue.x() + POINTER_HIT_HALF_WIDTH, blue.y());
    EXPECT_EQ(dialog.Dragging(), -1);
    dialog.Press(blue.x(), dialog.StripTop(2) + dialog.SliderHeight() - POINTER_HIT_ABOVE);
    EXPECT_EQ(dialog.Dragging(), -1);
}

TEST(ColourChooserTexts, LabelsAndButtonsComeFromTheLanguageFile) {
    // Text lengths differ between languages, so the fit of the labels is measured in both.
    for (const char* language : {"English", "German"}) {
        Game game;
        LoadLanguageFile(game.texts, test::SourceData(), language);
        ColourChooserDialog dialog(game, {0, 0, 0});
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(game.TextOf(TEXT_CHOOSER_CAPTION)));
        EXPECT_EQ(dialog.OkButton()->text(), QString::fromUtf8(game.TextOf(TEXT_BUTTON_OK)));
        EXPECT_EQ(dialog.CancelButton()->text(),
                  QString::fromUtf8(game.TextOf(TEXT_BUTTON_CANCEL)));
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            labels << l->text();
        for (int n : {5360, 5361, 5362, 5363, 5370})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(game.TextOf(n)))) << language << " " << n;
        // Each label fits its place, left of the strips.
        for (QLabel* l : dialog.findChildren<QLabel*>()) {
            // A label wider than its widget would be cut off on screen.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
                << language << " " << l->text().toStdString();
            // Only labels starting higher than 20 pixels below the top of the brightness strip
            // must end before the sliders; lower ones may reach further right.
            if (l->geometry().top() < dialog.StripTop(BRIGHTNESS_SLIDER) + 20) {
                EXPECT_LT(l->geometry().right(), dialog.SliderLeft()) << l->text().toStdString();
            }
        }
    }
}

} // namespace
} // namespace vell
