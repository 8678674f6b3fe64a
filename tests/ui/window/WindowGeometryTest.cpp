// The window's own geometry: the zoom the screen suggests, the mapping of
// widget points and areas to picture pixels at whole and fractional scales,
// the size limits that grow with the zoom, and a stored window rectangle
// brought back onto the available screen area.
#include "ui/window/WindowGeometry.h"

#include "model/Limits.h"
#include "ui/window/BoardInput.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(Zoom, TheScreenSuggestsAndAChoiceWins) {
    struct Case {
        qreal ratio;
        int chosen, inUse;
    };
    const Case cases[] = {{1.0, 0, 1}, {1.25, 0, 1}, {1.5, 0, 2}, {2.0, 0, 2},
                          {3.0, 0, 3}, {4.0, 0, 3},  {0.0, 0, 1}, {-1.0, 0, 1},
                          {2.0, 1, 1}, {1.0, 2, 2},  {1.0, 9, 1}, {2.0, -3, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ZoomInUse(c.chosen, c.ratio), c.inUse) << c.ratio << " " << c.chosen;
    // Logical pixels per picture pixel.
    EXPECT_DOUBLE_EQ(ZoomScale(2, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(ZoomScale(2, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(ZoomScale(1, 2.0), 0.5);
}

TEST(Zoom, EveryPointOfAnEnlargedPixelIsThatPixel) {
    struct Case {
        qreal scale;
        QPointF widget;
        QPoint picture;
    };
    const Case cases[] = {
        {1.0, {0, 0}, {0, 0}},           {1.0, {799, 579}, {799, 579}}, {2.0, {0, 0}, {0, 0}},
        {2.0, {1, 1}, {0, 0}},           {2.0, {1.9, 1.9}, {0, 0}},     {2.0, {2, 3}, {1, 1}},
        {2.0, {1599, 1159}, {799, 579}}, {3.0, {5, 6}, {1, 2}},         {0.5, {10, 10}, {20, 20}},
        {2.0, {-1, -2}, {-1, -1}}, // beyond the left edge (a drag leaving the window)
        {1.5, {3, 4.4}, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetToPicture(c.widget, c.scale), c.picture)
            << c.scale << " " << c.widget.x() << "," << c.widget.y();
    // Areas cover all of what they show, both ways.
    EXPECT_EQ(PictureToWidget(QRect(10, 20, 37, 42), 2.0), QRect(20, 40, 74, 84));
    EXPECT_EQ(WidgetToPictureRect(QRect(21, 41, 3, 3), 2.0), QRect(10, 20, 2, 2));
    EXPECT_EQ(WidgetToPictureRect(QRect(0, 0, 1600, 1160), 2.0), QRect(0, 0, 800, 580));
    EXPECT_EQ(PictureToWidget(QRect(0, 0, 800, 580), 0.5), QRect(0, 0, 400, 290));
}

TEST(Zoom, SizeLimitsGrowWithTheZoomButStayInsideTheWorkArea) {
    struct Case {
        qreal scale;
        QSize frame;
        int menu;
        QRect work;
        QSize least, most;
    };
    const Case cases[] = {
        // 1x on a large screen: 456 outer at least, the picture and the menu at most.
        {1.0, {0, 0}, 20, {0, 0, 2000, 1400}, {456, 456}, {800, 600}},
        {1.0, {8, 30}, 20, {0, 0, 2000, 1400}, {448, 426}, {800, 600}},
        // 2x: both double (the menu bar does not).
        {2.0, {0, 0}, 20, {0, 0, 2000, 1400}, {912, 912}, {1600, 1180}},
        // 2x on a small work area: nothing beyond it, and the least no larger.
        {2.0, {0, 0}, 20, {0, 0, 1280, 900}, {912, 900}, {1280, 900}},
        {2.0, {10, 40}, 20, {0, 0, 800, 600}, {790, 560}, {790, 560}},
    };
    for (const Case& c : cases) {
        const SizeLimits limits = WindowSizeLimits(c.scale, c.frame, c.menu, c.work);
        EXPECT_EQ(limits.least, c.least) << c.scale << " " << c.work.width();
        EXPECT_EQ(limits.most, c.most) << c.scale << " " << c.work.width();
    }
}

TEST(Zoom, AFactorFitsWhenItsWholePictureFitsTheWorkArea) {
    struct Case {
        qreal ratio;
        QSize frame;
        QRect work;
        int largest; // of 3
    };
    const Case cases[] = {
        {1.0, {0, 0}, {0, 0, 1280, 1024}, 1},  // 2x is 1600 x 1160
        {1.0, {0, 0}, {0, 0, 1600, 1180}, 2},  // exactly 2x with the menu
        {1.0, {2, 30}, {0, 0, 1600, 1180}, 1}, // the frame tips it over
        {1.0, {0, 0}, {0, 0, 2400, 1760}, 3},
        // Two device pixels a logical one: 3x is 1200 x 870 logical pixels.
        {2.0, {0, 0}, {0, 0, 1280, 1024}, 3},
        {2.0, {0, 0}, {0, 0, 1000, 800}, 2},
        {1.0, {0, 0}, {0, 0, 300, 200}, 1}, // 1x always counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestFittingZoom(ZOOM_MAX, c.ratio, c.frame, 20, c.work), c.largest)
            << c.ratio << " " << c.work.width() << "x" << c.work.height();
        EXPECT_TRUE(ZoomFits(ZOOM_MIN, c.ratio, c.frame, 20, c.work));
    }
}

TEST(KeepOnScreen, AStoredRectangleFarOffComesBack) {
    const QList<QRect> one = {QRect(0, 0, 1920, 1040)};
    // Two screens side by side, the second one smaller and lower.
    const QList<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 200, 1280, 800)};
    struct Case {
        const char* what;
        QList<QRect> areas;
        QRect frame, kept;
    };
    const Case cases[] = {
        {"on the screen", one, {100, 50, 816, 638}, {100, 50, 816, 638}},
        {"far to the right", one, {100000, 50, 816, 638}, {1104, 50, 816, 638}},
        {"far up and left", one, {-90000, -70000, 816, 638}, {0, 0, 816, 638}},
        {"partly below", one, {100, 900, 816, 638}, {100, 402, 816, 638}},
        {"larger than the screen", one, {-5, -5, 3000, 2000}, {0, 0, 1920, 1040}},
        {"on the second screen", two, {2000, 300, 816, 638}, {2000, 300, 816, 638}},
        {"mostly on the second", two, {2900, 300, 816, 638}, {2384, 300, 816, 638}},
        {"below both: the first", two, {500, 5000, 816, 638}, {500, 402, 816, 638}},
        {"no screen at all", {}, {100000, 5, 10, 10}, {100000, 5, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.frame, c.areas), c.kept) << c.what;
}

} // namespace
} // namespace vell
