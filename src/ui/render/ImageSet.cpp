// The renderer's images, fonts, drawing tools and blits; see ImageSet.h.
#include "ui/render/ImageSet.h"

#include "model/Game.h"
#include "ui/render/BuiltinPictures.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vell {

namespace {

// "Liberation Sans" has the metrics of the classic proportional sans face:
// its character cell (ascent + descent) is 2288 units of a 2048-unit em.
constexpr double CELL_UNITS = 2288.0;
constexpr double EM_UNITS = 2048.0;
constexpr const char* FONT_FAMILY = "Liberation Sans";

// Cell heights and weights of the font table.
constexpr int TITLE_HEIGHT = 28, BUTTON_HEIGHT_PX = 16, HEADING_HEIGHT = 24;
constexpr int SMALL_HEIGHT = 14, BANNER_HEIGHT = 44, DEFAULT_HEIGHT = 16;
constexpr int WEIGHT_EXTRA_BOLD = 800, WEIGHT_BOLD = 700, WEIGHT_NORMAL = 400;

constexpr int TOOL_PEN_WIDTH = 3;    // the graphs' lines
constexpr int OUTLINE_PEN_WIDTH = 2; // the selected province's outline

// The sea tiles cover x 0..798 and y 0..576 of the 800 x 580 picture.
constexpr int SEA_LAST_X = 798;
constexpr int SEA_LAST_Y = 576;

// A new QImage has undefined pixels, hence the fill. If the memory cannot be had the image is
// null, and the callers test for that.
QImage NewImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(BLACK_RGB);
    return image;
}

// The overlap of a w x h block copied from `from` of source to (x, y) of
// target, as the source and target rectangles; false when nothing is left.
bool ClipBlit(const QImage& target, int& x, int& y, const QImage& source, QRect& from) {
    // Clips to the source first, then to the target, moving the other rectangle along each time. A
    // 10 x 10 block from (0, 0) sent to x = -3 becomes a block 7 wide from source x = 3, drawn at
    // x = 0.
    if (target.isNull() || source.isNull()) return false;
    const QRect src = from.intersected(source.rect());
    if (src.isEmpty()) return false;
    // x and y change before the last test, so after a false return they may no longer hold the
    // caller's values.
    x += src.x() - from.x();
    y += src.y() - from.y();
    const QRect dst = QRect(x, y, src.width(), src.height()).intersected(target.rect());
    if (dst.isEmpty()) return false;
    from = QRect(src.x() + dst.x() - x, src.y() + dst.y() - y, dst.width(), dst.height());
    x = dst.x();
    y = dst.y();
    return true;
}

// Blits work on 32-bit pixels; any other source is converted first.
const QImage& As32(const QImage& source, QImage& holder) {
    // The result refers either to source or to holder, so holder must live as long as the result
    // is used.
    if (source.depth() == 32) return source;
    holder = source.convertToFormat(QImage::Format_RGB32);
    return holder;
}

// (d AND m) OR p over n pixels, two pixels at a time.
void MaskRow(QRgb* d, const QRgb* m, const QRgb* p, int n) {
    int c = 0;
    for (; c + 2 <= n; c += 2) {
        uint64_t dv, mv, pv;
        // memcpy lets two pixels be read as one 64-bit value although a row is only sure to be
        // aligned for 32-bit ones. With n = 5 this loop does four pixels and the one below does
        // the last.
        std::memcpy(&dv, d + c, sizeof dv);
        std::memcpy(&mv, m + c, sizeof mv);
        std::memcpy(&pv, p + c, sizeof pv);
        dv = (dv & mv) | pv;
        std::memcpy(d + c, &dv, sizeof dv);
    }
    for (; c < n; ++c)
        d[c] = (d[c] & m[c]) | p[c];
}

// Runs row(target row, source row, width) over the clipped block.
template <class Row>
void Blit(QImage& target, int x, int y, const QImage& source, const QRect& rect, Row row) {
    // A target that is not 32-bit is left untouched, without any report to the caller.
    if (target.depth() != 32) return;
    QImage holder;
    const QImage& s = As32(source, holder);
    QRect from = rect;
    if (!ClipBlit(target, x, y, s, from)) return;
    // bytesPerLine counts bytes; divided by 4 it gives the step from one row to the next in
    // pixels.
    const qsizetype targetStride = target.bytesPerLine() / 4;
    const qsizetype sourceStride = s.bytesPerLine() / 4;
    // bits() must come before constBits(): it may give the target its own copy of shared pixels,
    // and when source and target are one image the source pointer has to point into that copy.
    auto* d = reinterpret_cast<QRgb*>(target.bits()) + y * targetStride + x;
    const auto* p =
        reinterpret_cast<const QRgb*>(s.constBits()) + from.y() * sourceStride + from.x();
    for (int r = 0; r < from.height(); ++r, d += targetStride, p += sourceStride)
        row(d, p, from.width());
}

} // namespace

// cellHeight is the height of the whole character cell, while QFont takes the em size, so it is
// scaled by 2048 / 2288: 16 becomes 14, 14 becomes 13 and 44 becomes 39. The lower limit of 1 is
// there because QFont needs a pixel size above 0.
QFont MakeFont(int cellHeight, int weight, bool italic) {
    QFont font(QString::fromLatin1(FONT_FAMILY));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(cellHeight * EM_UNITS / CELL_UNITS))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

FontSet CreateFonts() {
    FontSet f;
    f.fontTitle = MakeFont(TITLE_HEIGHT, WEIGHT_EXTRA_BOLD);
    f.fontButton = MakeFont(BUTTON_HEIGHT_PX, WEIGHT_EXTRA_BOLD);
    f.fontHeading = MakeFont(HEADING_HEIGHT, WEIGHT_BOLD);
    f.fontSmall = MakeFont(SMALL_HEIGHT, WEIGHT_NORMAL);
    f.fontItalic = MakeFont(SMALL_HEIGHT, WEIGHT_NORMAL, true);
    f.fontBanner = MakeFont(BANNER_HEIGHT, WEIGHT_EXTRA_BOLD);
    f.fontDefault = MakeFont(DEFAULT_HEIGHT, WEIGHT_NORMAL);
    return f;
}

// The colours are copied out of rec, so tools made earlier do not follow a later change of the
// side colours and have to be made again.
DrawingTools CreateDrawingTools(const GameRecord& rec) {
    DrawingTools t;
    for (int i = 0; i < MAX_COLOURS; ++i) {
        t.colours[i] = QColor(rec.bRed[i], rec.bGreen[i], rec.bBlue[i]);
        t.brushes[i] = QBrush(t.colours[i]);
        t.pens[i] = QPen(t.colours[i], TOOL_PEN_WIDTH);
    }
    t.seaBrush = QBrush(QColor::fromRgb(SEA_RGB));
    t.outlinePen = QPen(QColor::fromRgb(WHITE_RGB), OUTLINE_PEN_WIDTH);
    t.outlinePenDark = QPen(QColor::fromRgb(OUTLINE_DARK_RGB), OUTLINE_PEN_WIDTH);
    return t;
}

double RelativeLuminance(QColor colour) {
    // The sRGB transfer curve: linear below the knee, a 2.4 power above.
    constexpr double KNEE = 0.04045, LINEAR_SLOPE = 12.92, OFFSET = 0.055, GAMMA = 2.4;
    constexpr double WEIGHT_RED = 0.2126, WEIGHT_GREEN = 0.7152, WEIGHT_BLUE = 0.0722;
    // Undoes the sRGB curve for one component before the weighting. The result is not proportional
    // to the component: 128, about half of 255, gives about 0.216.
    auto linear = [](int component) {
        const double c = component / 255.0;
        return c <= KNEE ? c / LINEAR_SLOPE : std::pow((c + OFFSET) / (1.0 + OFFSET), GAMMA);
    };
    return WEIGHT_RED * linear(colour.red()) + WEIGHT_GREEN * linear(colour.green()) +
           WEIGHT_BLUE * linear(colour.blue());
}

// The reference points into tools, so it must not outlive them. A colour exactly at the limit
// takes the light pen.
const QPen& OutlinePenFor(const DrawingTools& tools, QColor provinceColour) {
    return RelativeLuminance(provinceColour) > OUTLINE_LIGHT_LUMINANCE ? tools.outlinePenDark
                                                                       : tools.outlinePen;
}

// Creates the images without stopping at a failure and then tests them together; after false some
// may be null and others usable.
bool ImageSet::CreateWindowImages() {
    screen = NewImage(VIEW_WIDTH, VIEW_HEIGHT);
    provincePanel = NewImage(PANEL_WIDTH, PROVINCE_BOX_HEIGHT);
    playersPanel = NewImage(PANEL_WIDTH, PLAYERS_BOX_HEIGHT);
    legendPanel = NewImage(PANEL_WIDTH, LEGEND_BOX_HEIGHT);
    miniMapBase = NewImage(MINIMAP_SIZE, MINIMAP_SIZE);
    miniMap = NewImage(MINIMAP_SIZE, MINIMAP_SIZE);
    miniMapMarked = NewImage(MINIMAP_SIZE, MINIMAP_SIZE);
    return !screen.isNull() && !provincePanel.isNull() && !playersPanel.isNull() &&
           !legendPanel.isNull() && !miniMapBase.isNull() && !miniMap.isNull() &&
           !miniMapMarked.isNull();
}

bool ImageSet::CreateIslandImage() {
    islandImage = NewImage(VIEW_WIDTH, VIEW_HEIGHT);
    return !islandImage.isNull();
}

// HexFill comes as a 1-bit picture and is kept so; a blit from it goes through the conversion in
// As32 each time.
void ImageSet::LoadBuiltinPictures() {
    hexFill = BuiltinPicture(BuiltinId::HexFill);
    hexMask = BuiltinPicture(BuiltinId::HexMask);
    markerImage = BuiltinPicture(BuiltinId::MarkerImage);
    markerMask = BuiltinPicture(BuiltinId::MarkerMask);
    playerIcons = BuiltinPicture(BuiltinId::PlayerIcons);
    handImage = BuiltinPicture(BuiltinId::HandImage);
    timerImage = BuiltinPicture(BuiltinId::TimerImage);
    timerMask = BuiltinPicture(BuiltinId::TimerMask);
    digits = BuiltinPicture(BuiltinId::Digits);
    endTurnButton = BuiltinPicture(BuiltinId::EndTurnButton);
    startButton = BuiltinPicture(BuiltinId::StartButton);
    networkIcons = BuiltinPicture(BuiltinId::NetworkIcons);
    dots = BuiltinPicture(BuiltinId::Dots);
    graphTabs = BuiltinPicture(BuiltinId::GraphTabs);
}

// Converting once here spares each later blit the conversion and lets BlitMasked use its single
// pass. A null sheet is refused and leaves the earlier one in place. The size is not tested here;
// DrawSea tests it for itself.
bool ImageSet::SetSpriteSheet(const QImage& sheet) {
    if (sheet.isNull()) return false;
    spriteSheet = sheet.convertToFormat(QImage::Format_RGB32);
    return !spriteSheet.isNull();
}

// Assigning a fresh object puts the members back to their defaults, so a newly added one needs no
// line here.
void ImageSet::FreeAll() {
    *this = ImageSet{};
}

// column and row count from 0. The added 1 skips the pixel in front of each cell, so sprite (0, 0)
// starts at (1, 1).
QRect SpriteRect(int column, int row) {
    return {SPRITE_PITCH_X * column + 1, SPRITE_PITCH_Y * row + 1, SPRITE_WIDTH, SPRITE_HEIGHT};
}

QRect SpriteMaskRect(int column, int row) {
    return SpriteRect(column, row).translated(0, SPRITE_MASK_OFFSET);
}

void BlitCopy(QImage& target, int x, int y, const QImage& source, const QRect& from) {
    // memmove: a copy inside one image may overlap.
    Blit(target, x, y, source, from, [](QRgb* d, const QRgb* p, int n) {
        std::memmove(d, p, static_cast<size_t>(n) * sizeof(QRgb));
    });
}

// With masks that are black and white, black clears the target pixel to black and white leaves it
// as it was, which makes the hole that BlitOr fills.
void BlitAnd(QImage& target, int x, int y, const QImage& source, const QRect& from) {
    Blit(target, x, y, source, from, [](QRgb* d, const QRgb* p, int n) {
        for (int c = 0; c < n; ++c)
            d[c] &= p[c];
    });
}

// Black in the source leaves the target's colour alone. Other colours mix bit by bit with what is
// there, so the place should have been cleared with the mask first.
void BlitOr(QImage& target, int x, int y, const QImage& source, const QRect& from) {
    Blit(target, x, y, source, from, [](QRgb* d, const QRgb* p, int n) {
        for (int c = 0; c < n; ++c)
            d[c] |= p[c];
    });
}

void BlitMasked(QImage& target, int x, int y, const QImage& picture, const QRect& pictureRect,
                const QImage& mask, const QRect& maskRect) {
    // One pass, (target AND mask) OR picture, when both sources are 32-bit
    // and clip alike; otherwise the two blits one after the other.
    int px = x, py = y;
    // ClipBlit gets the copies px, py and from, because the two separate blits at the end need the
    // unclipped values.
    QRect from = pictureRect;
    const bool fused = target.depth() == 32 && picture.depth() == 32 && mask.depth() == 32 &&
                       pictureRect.size() == maskRect.size();
    if (fused && ClipBlit(target, px, py, picture, from)) {
        // The mask block is moved by the same amount as the picture's clipped one: if 3 columns
        // are cut off the picture's left, the mask also starts 3 columns further in.
        const QRect maskFrom = from.translated(maskRect.topLeft() - pictureRect.topLeft());
        // The clipping above knew only the picture's bounds. A mask block that sticks out of its
        // image would be read past the end, so that case goes to the separate blits, which clip
        // each source by itself.
        if (mask.rect().contains(maskFrom)) {
            const qsizetype ts = target.bytesPerLine() / 4, ps = picture.bytesPerLine() / 4,
                            ms = mask.bytesPerLine() / 4;
            auto* d = reinterpret_cast<QRgb*>(target.bits()) + py * ts + px;
            const auto* p =
                reinterpret_cast<const QRgb*>(picture.constBits()) + from.y() * ps + from.x();
            const auto* m =
                reinterpret_cast<const QRgb*>(mask.constBits()) + maskFrom.y() * ms + maskFrom.x();
            for (int r = 0; r < from.height(); ++r, d += ts, p += ps, m += ms)
                MaskRow(d, m, p, from.width());
            return;
        }
    }
    // The AND has to come first: the mask is black where the picture is opaque, so ANDing it
    // afterwards would wipe out the picture just drawn.
    BlitAnd(target, x, y, mask, maskRect);
    BlitOr(target, x, y, picture, pictureRect);
}

// A smaller width draws only the left part of the sprite. Both rectangles get the same width, as
// the single pass of BlitMasked needs equal sizes.
void DrawSprite(QImage& target, int x, int y, const QImage& sheet, int column, int row, int width) {
    QRect picture = SpriteRect(column, row);
    QRect mask = SpriteMaskRect(column, row);
    picture.setWidth(width);
    mask.setWidth(width);
    BlitMasked(target, x, y, sheet, picture, sheet, mask);
}

void DrawSea(QImage& target, const QImage& sheet, SharedRandom& random) {
    // A sheet without the whole texture region still gives a plain sea, and
    // the generator is left exactly as with a good sheet.
    const bool textured =
        sheet.width() >= SPRITE_SHEET_MIN_WIDTH && sheet.height() >= SPRITE_SHEET_MIN_HEIGHT;
    if (!textured && !target.isNull()) target.fill(SEA_RGB);
    // The fixed seed gives the same sea on every call with the same sheet, and leaves the shared
    // generator in the same state for whatever draws from it next.
    random.Seed(0);
    // Tiles go column by column from the top. The order decides which random numbers a tile gets,
    // so swapping the loops would change the picture.
    for (int x = 0; x <= SEA_LAST_X; x += SEA_TILE_WIDTH)
        for (int y = 0; y <= SEA_LAST_Y; y += SEA_TILE_HEIGHT) {
            // Two separate statements fix the order of the draws: the first number picks the
            // texture's row, the second its column. As arguments of one call their order would not
            // be fixed. They are drawn before the textured test so that a plain sea uses up as
            // many.
            const int r1 = random.Next();
            const int r2 = random.Next();
            if (!textured) continue;
            BlitCopy(target, x, y, sheet,
                     QRect(r2 % SEA_TEXTURE_X_CHOICES + SEA_TEXTURE_X,
                           r1 % SEA_TEXTURE_Y_CHOICES + SEA_TEXTURE_Y, SEA_TILE_WIDTH,
                           SEA_TILE_HEIGHT));
        }
}

// Measures with the painter's current font, so the font must be set before the call. drawText
// wants the baseline, hence the ascent: with y = 100 and an ascent of 12 the baseline is 112.
// Centred on x = 100, a text 41 wide starts at 80.
void DrawTextTop(QPainter& painter, int x, int y, const QString& text, TextAlign align) {
    const QFontMetrics fm(painter.font());
    int left = x;
    if (align == TextAlign::Centre)
        left = x - fm.horizontalAdvance(text) / 2;
    else if (align == TextAlign::Right)
        left = x - fm.horizontalAdvance(text);
    painter.drawText(left, y + fm.ascent(), text);
}

// Narrows the letters first, keeping their height, and only then makes the font smaller. At both
// limits the text may still be too wide, and the font is returned all the same.
QFont FitFontToWidth(QFont font, const QString& text, int width) {
    constexpr int UNSTRETCHED = 100;
    // font is captured by reference, so each call measures it as last changed.
    auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) <= width; };
    for (int stretch = UNSTRETCHED; !fits() && stretch > FIT_STRETCH_MIN;) {
        // The last step is cut short so that the stretch ends at the minimum and never below it.
        stretch = std::max(FIT_STRETCH_MIN, stretch - FIT_STRETCH_STEP);
        font.setStretch(stretch);
    }
    // This step works for fonts sized in pixels, as MakeFont makes them; for a font sized in
    // points pixelSize() is -1.
    while (!fits() && font.pixelSize() > FIT_SMALLEST_PX)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// A null pointer becomes an empty string, so a caller need not test the text before drawing it.
QString TextString(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

QString UiText(const Game& game, int n) {
    return TextString(game.TextOf(n));
}

} // namespace vell
