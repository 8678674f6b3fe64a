// The zoom mapping and the on-screen rule of the main window; see
// WindowGeometry.h.
#include "ui/window/WindowGeometry.h"

#include "model/Limits.h"
#include "ui/window/BoardInput.h"

#include <algorithm>
#include <cmath>

namespace vell {

// Converts between picture pixels and widget pixels and works out which window sizes and positions
// a screen allows. ZoomScale turns a zoom into the scale that the mapping functions and ScaledSize
// take. LargestFittingZoom steps down through ZoomFits, which measures the board with that same
// scale, while KeepOnScreen works on plain rectangles without any zoom. Nothing is stored between
// calls: each result depends on the arguments alone.
int DefaultZoom(qreal devicePixelRatio) {
    // The negated test also catches NaN, which must not reach lround.
    if (!(devicePixelRatio > 0)) return ZOOM_MIN;
    // Halves round away from zero before the clamp: 1.5 gives 2, 1.25 gives 1.
    return std::clamp(static_cast<int>(std::lround(devicePixelRatio)), ZOOM_MIN, ZOOM_MAX);
}

int ZoomInUse(int chosen, qreal devicePixelRatio) {
    if (chosen >= ZOOM_MIN && chosen <= ZOOM_MAX) return chosen;
    return DefaultZoom(devicePixelRatio);
}

qreal ZoomScale(int zoom, qreal devicePixelRatio) {
    const int z = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    return devicePixelRatio > 0 ? z / devicePixelRatio : z;
}

namespace {
// The scale is a ratio of small whole numbers: a value a hair below a
// whole number must still count as that number.
constexpr double ROUNDING_SLACK = 1e-9;

int Floor(double v) {
    return static_cast<int>(std::floor(v + ROUNDING_SLACK));
}
int Ceil(double v) {
    return static_cast<int>(std::ceil(v - ROUNDING_SLACK));
}
} // namespace

QPoint WidgetToPicture(QPointF point, qreal scale) {
    if (!(scale > 0)) return point.toPoint();
    // Floor, not a cast: -0.5 becomes -1, so a point just left of the board does not count as
    // column 0.
    return {Floor(point.x() / scale), Floor(point.y() / scale)};
}

QRect PictureToWidget(const QRect& picture, qreal scale) {
    if (picture.isEmpty()) return {};
    const int left = Floor(picture.left() * scale), top = Floor(picture.top() * scale);
    // QRect::right() is the last column inside, hence + 1 for the outer edge and - 1 on return. At
    // scale 1.5, picture column 1 spans 1.5 to 3 and gives widget columns 1 to 2.
    const int right = Ceil((picture.right() + 1) * scale),
              bottom = Ceil((picture.bottom() + 1) * scale);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect WidgetToPictureRect(const QRect& widget, qreal scale) {
    if (widget.isEmpty() || !(scale > 0)) return widget;
    // Rounding outwards again means a round trip can grow: at 1.5, widget columns 1 to 2 give
    // picture columns 0 to 1.
    const int left = Floor(widget.left() / scale), top = Floor(widget.top() / scale);
    const int right = Ceil((widget.right() + 1) / scale),
              bottom = Ceil((widget.bottom() + 1) / scale);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize ScaledSize(QSize picture, qreal scale) {
    return {static_cast<int>(std::lround(picture.width() * scale)),
            static_cast<int>(std::lround(picture.height() * scale))};
}

SizeLimits WindowSizeLimits(qreal scale, QSize frame, int menuHeight, const QRect& work) {
    const QSize least = ScaledSize(QSize(MIN_OUTER_SIDE, MIN_OUTER_SIDE), scale);
    const QSize picture = ScaledSize(QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT), scale);
    // The inner max keeps a frame larger than the work area from making a limit negative, as the
    // clamps below need an upper bound of at least 1.
    const QSize most(
        std::min(picture.width(), std::max(1, work.width() - frame.width())),
        std::min(picture.height() + menuHeight, std::max(1, work.height() - frame.height())));
    return {QSize(std::clamp(least.width() - frame.width(), 1, most.width()),
                  std::clamp(least.height() - frame.height(), 1, most.height())),
            most};
}

bool ZoomFits(int zoom, qreal devicePixelRatio, QSize frame, int menuHeight, const QRect& work) {
    if (zoom <= ZOOM_MIN) return true;
    const QSize picture = ScaledSize(QSize(BOARD_PICTURE_WIDTH, BOARD_PICTURE_HEIGHT),
                                     ZoomScale(zoom, devicePixelRatio));
    return picture.width() + frame.width() <= work.width() &&
           picture.height() + menuHeight + frame.height() <= work.height();
}

int LargestFittingZoom(int wanted, qreal devicePixelRatio, QSize frame, int menuHeight,
                       const QRect& work) {
    int z = std::clamp(wanted, ZOOM_MIN, ZOOM_MAX);
    while (z > ZOOM_MIN && !ZoomFits(z, devicePixelRatio, frame, menuHeight, work))
        --z;
    return z;
}

QRect KeepOnScreen(const QRect& frame, const QList<QRect>& availableAreas) {
    if (availableAreas.isEmpty()) return frame;
    const QRect* area = nullptr;
    for (const QRect& a : availableAreas)
        if (a.contains(frame.center())) {
            area = &a;
            break;
        }
    if (!area) {
        long long best = 0;
        for (const QRect& a : availableAreas) {
            const QRect common = a.intersected(frame);
            // 1LL widens the product before it can overflow int.
            const long long overlap = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
            // Strictly greater: the earlier of equal overlaps wins, and no overlap leaves area
            // null.
            if (overlap > best) {
                best = overlap;
                area = &a;
            }
        }
    }
    if (!area) area = &availableAreas.first();
    // Shrinking comes first, so that neither clamp below gets an upper bound under its lower one.
    QRect r(frame.topLeft(), QSize(std::min(frame.width(), area->width()),
                                   std::min(frame.height(), area->height())));
    // With an area from 0 to 1919, a window 800 wide at 1500 moves to 1120.
    r.moveLeft(std::clamp(r.left(), area->left(), area->right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area->top(), area->bottom() + 1 - r.height()));
    return r;
}

} // namespace vell
