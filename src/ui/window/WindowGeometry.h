// The geometry of the main window that is not the game's: the whole-number
// zoom of the board (how many device pixels show one pixel of the 800 x 580
// picture, so logical pixels per picture pixel = zoom / device pixel ratio),
// the mapping of points and rectangles between the board widget and the
// picture, and keeping a stored window rectangle on the available screen
// area. Plain functions, no widgets.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace vell {

// The window's outer size is never below this at 1x.
constexpr int MIN_OUTER_SIDE = 456;

// The zoom the screen suggests: its device pixel ratio rounded, 1..ZOOM_MAX.
int DefaultZoom(qreal devicePixelRatio);
// The zoom in use: the chosen one (Options::zoom, 1..ZOOM_MAX), else the default.
int ZoomInUse(int chosen, qreal devicePixelRatio);
// Logical pixels per picture pixel.
qreal ZoomScale(int zoom, qreal devicePixelRatio);

// The picture pixel under a point of the widget (rounded down), so that at
// any zoom every point of one enlarged pixel is that pixel.
QPoint WidgetToPicture(QPointF point, qreal scale);
// The widget area that shows a picture rectangle (all of it).
QRect PictureToWidget(const QRect& picture, qreal scale);
// The picture rectangle shown by a widget area (all of it).
QRect WidgetToPictureRect(const QRect& widget, qreal scale);
// A size in picture pixels as a widget size (rounded to the nearest pixel).
QSize ScaledSize(QSize picture, qreal scale);

// The smallest and the largest size of the main window without its frame
// (frame width and height given) at a scale: the smallest outer size and the
// whole picture (with the menu bar) grow with the scale; neither exceeds the
// work area.
struct SizeLimits {
    QSize least, most;
};
SizeLimits WindowSizeLimits(qreal scale, QSize frame, int menuHeight, const QRect& work);

// Whether the whole picture at a zoom, with the window's frame and menu bar,
// fits the work area. The smallest zoom always counts as fitting: it is
// the one the window falls back to.
bool ZoomFits(int zoom, qreal devicePixelRatio, QSize frame, int menuHeight, const QRect& work);
// The largest zoom up to the wanted one that fits the work area.
int LargestFittingZoom(int wanted, qreal devicePixelRatio, QSize frame, int menuHeight,
                       const QRect& work);

// A window's outer rectangle moved (and, when it is larger, shrunk) so that
// it lies on the available area of a screen: the one holding the window's
// centre, else the one it overlaps most, else the first (the primary).
// Unchanged when there is no screen.
QRect KeepOnScreen(const QRect& frame, const QList<QRect>& availableAreas);

} // namespace vell
