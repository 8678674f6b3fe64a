// The tutorial: its eight pages, the greying of Back and Next at the ends,
// the captions and texts from the language file in use, and the pictures
// made by the program (their size, place, and that they leave the game's
// shared generator alone).
#include "support/TextGame.h"

#include "ui/help/TutorialDialog.h"
#include "ui/help/TutorialPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <set>

namespace vell {
namespace {

using test::TextGame;

QString T(const Game& game, int n) {
    return QString::fromUtf8(game.TextOf(n));
}

TEST(Tutorial, BackAndNextAreGreyedAtTheEnds) {
    TextGame text;
    QImage sheet;
    TutorialDialog dialog(text.game, sheet);
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_FALSE(dialog.BackButton()->isEnabled());
    EXPECT_TRUE(dialog.NextButton()->isEnabled());
    int pages = 1;
    while (dialog.NextButton()->isEnabled()) {
        dialog.NextButton()->click();
        ++pages;
        ASSERT_LE(pages, TUTORIAL_PAGES);
        EXPECT_TRUE(dialog.BackButton()->isEnabled());
    }
    EXPECT_EQ(pages, 8);
    EXPECT_EQ(dialog.Page(), 7);
    // Next stops at the last page.
    dialog.Next();
    EXPECT_EQ(dialog.Page(), 7);
    dialog.BackButton()->click();
    EXPECT_EQ(dialog.Page(), 6);
    EXPECT_TRUE(dialog.NextButton()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(),
              T(text.game, 7000) + QStringLiteral(" 7 - ") + T(text.game, 7700));
    for (int k = 0; k < 10; ++k)
        dialog.Back();
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_FALSE(dialog.BackButton()->isEnabled());
}

TEST(Tutorial, PagesShowTheirTextsInTheLanguageInUse) {
    for (const char* language : {"English", "German"}) {
        TextGame text(language);
        const Game& g = text.game;
        QImage sheet;
        TutorialDialog dialog(g, sheet);
        EXPECT_EQ(dialog.windowTitle(), T(g, 7000) + QStringLiteral(" 1 - ") + T(g, 7100));
        EXPECT_EQ(dialog.TextField()->toPlainText(),
                  T(g, 7101) + T(g, 7102) + QStringLiteral("\n\n") + T(g, 7103) + T(g, 7104));
        EXPECT_EQ(dialog.BackButton()->text(), T(g, 7003));
        EXPECT_EQ(dialog.NextButton()->text(), T(g, 7002));
        EXPECT_EQ(dialog.FinishButton()->text(), T(g, 7001));
        // One paragraph only on pages 6 and 8; every text of every page is found.
        EXPECT_EQ(TutorialBody(g, 5), T(g, 7601) + T(g, 7602) + T(g, 7603) + T(g, 7604));
        EXPECT_EQ(TutorialBody(g, 2),
                  T(g, 7301) + T(g, 7302) + T(g, 7303) + QStringLiteral("\n\n") + T(g, 7304));
        for (int p = 0; p < TUTORIAL_PAGES; ++p) {
            EXPECT_FALSE(TutorialBody(g, p).contains(QStringLiteral("???")))
                << language << " page " << p;
            EXPECT_FALSE(TutorialCaption(g, p).contains(QStringLiteral("???")))
                << language << " page " << p;
        }
    }
}

TEST(Tutorial, PageTextsWrapInsideTheirField) {
    // Walking through the pages (a long page leaves its scroll bar behind
    // for the next one) never makes a text run past the field's right edge.
    for (const char* language : {"English", "German"}) {
        TextGame text(language);
        QImage sheet;
        TutorialDialog dialog(text.game, sheet);
        dialog.show();
        for (int p = 0; p < TUTORIAL_PAGES; ++p) {
            if (p > 0) dialog.Next();
            QApplication::processEvents();
            QTextEdit* field = dialog.TextField();
            EXPECT_LE(field->document()->size().width(), field->viewport()->width() + 1)
                << language << " page " << p + 1;
            EXPECT_EQ(field->horizontalScrollBar()->maximum(), 0) << language << " page " << p + 1;
            // Every shipped page fits the field at a readable size.
            EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << language << " page " << p + 1;
            EXPECT_GT(field->viewport()->height(), 0);
        }
    }
}

TEST(Tutorial, PicturesAreMadeByTheProgram) {
    TextGame text;
    text.game.random.Seed(777);
    QImage sheet; // without a sprite sheet the sea is plain and there are no figures
    TutorialDialog dialog(text.game, sheet);
    EXPECT_EQ(text.game.random.State(), 777u);
    EXPECT_EQ(dialog.PictureTopLeft(), QPoint(60, 166));
    std::set<QByteArray> distinct;
    const SchemeColours& scheme = text.game.schemeTable[0];
    for (int p = 0; p < TUTORIAL_PAGES; ++p) {
        const QImage& picture = dialog.Picture(p);
        ASSERT_EQ(picture.size(), QSize(TUTORIAL_PICTURE_WIDTH, TUTORIAL_PICTURE_HEIGHT)) << p;
        distinct.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
        // The land of side 0 is painted in its colour.
        int land = 0;
        const QRgb side0 = qRgb(scheme[0].red, scheme[0].green, scheme[0].blue);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                land += picture.pixel(x, y) == side0;
        EXPECT_GT(land, 200) << p;
    }
    EXPECT_EQ(distinct.size(), 8u);
    // A page outside the eight gives only sea.
    const QImage sea = TutorialPicture(12, text.game, sheet);
    EXPECT_EQ(sea.pixel(100, 100), sea.pixel(10, 10));
}

} // namespace
} // namespace vell
