// Fitting text by its font: the one shrink loop of the dialogs whose texts
// (translations above all) may be longer than their place.
#pragma once

#include <QFont>

#include <functional>

namespace vell {

// The font made smaller by `step` points at a time until fits(font) holds,
// or until it is `smallest` points or smaller; *fitted (when given) tells
// whether the text fits at the size returned.
inline QFont ShrinkToFit(QFont font, qreal smallest, qreal step,
                         const std::function<bool(const QFont&)>& fits, bool* fitted = nullptr) {
    qreal points = font.pointSizeF();
    bool ok = fits(font);
    while (!ok && points > smallest) {
        points -= step;
        font.setPointSizeF(points);
        ok = fits(font);
    }
    if (fitted) *fitted = ok;
    return font;
}

} // namespace vell
