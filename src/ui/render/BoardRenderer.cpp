// The board renderer: the island picture, the hexes, the frame assembly
// and the pointer-only update; see BoardRenderer.h.
#include "ui/render/BoardRenderer.h"

#include "model/Board.h"
#include "model/Game.h"
#include "ui/render/BuiltinPictures.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

namespace vell {

namespace {

// The hex shape of PaintHex, read once from the built-in hex mask and fill.
struct HexShape {
    std::array<QRgb, HEX_PICTURE_WIDTH * HEX_PICTURE_HEIGHT> mask{};
    std::array<bool, HEX_PICTURE_WIDTH * HEX_PICTURE_HEIGHT> fill{};
};

HexShape BuildHexShape() {
    HexShape s;
    const QImage mask = BuiltinPicture(BuiltinId::HexMask).convertToFormat(QImage::Format_RGB32);
    const QImage fill = BuiltinPicture(BuiltinId::HexFill);
    for (int y = 0; y < HEX_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < HEX_PICTURE_WIDTH; ++x) {
            const int k = y * HEX_PICTURE_WIDTH + x;
            s.mask[k] = mask.valid(x, y) ? mask.pixel(x, y) : WHITE_RGB;
            s.fill[k] = fill.valid(x, y) && fill.pixelIndex(x, y) == 1;
        }
    return s;
}

const HexShape& Shape() {
    static const HexShape shape = BuildHexShape();
    return shape;
}

// AND of the hex mask, then (unless shadowOnly) OR of the fill in colour.
void CombineHex(QImage& target, int cx, int cy, QRgb colour, bool shadowOnly) {
    if (target.isNull() || target.depth() != 32) return;
    const HexShape& s = Shape();
    const int left = cx - HEX_CENTRE_X, top = cy - HEX_CENTRE_Y;
    const int x0 = std::max(0, -left), x1 = std::min(HEX_PICTURE_WIDTH, target.width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(HEX_PICTURE_HEIGHT, target.height() - top);
    const QRgb fill = colour & 0x00ffffff;
    for (int y = y0; y < y1; ++y) {
        auto* d = reinterpret_cast<QRgb*>(target.scanLine(top + y)) + left;
        const int row = y * HEX_PICTURE_WIDTH;
        for (int x = x0; x < x1; ++x) {
            QRgb v = d[x] & s.mask[row + x];
            if (!shadowOnly && s.fill[row + x]) v |= fill;
            d[x] = v;
        }
    }
}

// Colour i of the record; a colour number outside 0..5 (a hex of a damaged
// board) is drawn grey.
constexpr QRgb UNKNOWN_SIDE_RGB = 0xff808080;
QRgb SideRgb(const GameRecord& rec, int colour) {
    if (colour < 0 || colour >= MAX_COLOURS) return UNKNOWN_SIDE_RGB;
    return qRgb(rec.bRed[colour], rec.bGreen[colour], rec.bBlue[colour]);
}

int Frame(int blink) {
    return ((blink % ANIMATION_FRAMES) + ANIMATION_FRAMES) % ANIMATION_FRAMES;
}

// The client size, never more than the picture.
int ClientWidth(const Game& g) {
    return std::clamp(g.iClientWidth, 1, VIEW_WIDTH);
}
int ClientHeight(const Game& g) {
    return std::clamp(g.iClientHeight, 1, VIEW_HEIGHT);
}

// The hexes below, lower right and upper right of a hex: land whose one of
// these is sea casts a shadow.
constexpr int SHADOW_NEIGHBOURS[3] = {35, 18, -17};

bool Visible(const QPoint& p, int width, int height) {
    return p.x() > VISIBLE_LEFT && p.y() > VISIBLE_TOP && p.x() < width && p.y() < height;
}

// The six corners of a hex around its centre, from the top left clockwise;
// edge k (toward neighbour k) runs from corner k to corner k + 1.
constexpr int CORNERS[6][2] = {{-7, -12}, {7, -12}, {14, 0}, {7, 12}, {-7, 12}, {-14, 0}};

} // namespace

void PaintHex(QImage& target, int x, int y, int red, int green, int blue) {
    CombineHex(target, x, y, qRgb(red & 0xff, green & 0xff, blue & 0xff), false);
}

void PaintHexShadow(QImage& target, int x, int y) {
    CombineHex(target, x, y, 0, true);
}

SpriteCell SpriteCellOf(const Game& game, int hex) {
    if (!IsValidIndex(hex)) return {};
    const Hex& h = game.board[hex];
    const GameRecord& rec = game.rec;
    const int current = rec.iCurrentColour;
    const int currentKind = current >= 0 && current < MAX_COLOURS ? rec.iKind[current] : KIND_NONE;
    switch (h.content) {
    case TREE_EVERYWHERE:
        return {SHEET_COLUMN_STILL, 1};
    case TREE_COASTAL:
        return {SHEET_COLUMN_STILL, 2};
    case CAPITAL:
        if (h.treasury >= MAN_PRICE && h.colour == current && currentKind == KIND_PERSON)
            return {SHEET_COLUMN_CAPITAL_FLAG, Frame(rec.iBlink + hex)};
        return {SHEET_COLUMN_STILL, 0};
    case CASTLE:
        return {SHEET_COLUMN_BUILDINGS, 0};
    case GRAVE:
        return {SHEET_COLUMN_BUILDINGS, 1};
    default:
        break;
    }
    if (!IsMan(h.content)) return {};
    const bool still = h.moved != 0 || h.colour != current || currentKind == KIND_COMPUTER;
    return {h.content - MAN1, still ? 0 : Frame(rec.iBlink)};
}

QPoint BoardToWindow(const Game& game, int bx, int by) {
    return {bx - VIEW_WIDTH / 2 + ClientWidth(game) / 2 - game.rec.iViewX,
            by - VIEW_HEIGHT / 2 + ClientHeight(game) / 2 - game.rec.iViewY};
}

BoardRenderer::BoardRenderer(Game& game) : game_(game), panel_(game, images_, fonts_, tools_) {}

bool BoardRenderer::CreateWindowImages() {
    panel_.PicturesChanged();
    return images_.CreateWindowImages();
}
bool BoardRenderer::CreateIslandImage() {
    return images_.CreateIslandImage();
}
void BoardRenderer::LoadBuiltinPictures() {
    images_.LoadBuiltinPictures();
}
bool BoardRenderer::SetSpriteSheet(const QImage& sheet) {
    if (!images_.SetSpriteSheet(sheet)) return false;
    panel_.PicturesChanged();
    return true;
}
void BoardRenderer::CreateDrawingTools() {
    tools_ = vell::CreateDrawingTools(game_.rec);
}
void BoardRenderer::DeleteDrawingTools() {
    tools_ = DrawingTools{};
}
void BoardRenderer::CreateFonts() {
    fonts_ = vell::CreateFonts();
    panel_.PicturesChanged();
}
void BoardRenderer::DeleteFonts() {
    fonts_ = FontSet{};
}

void BoardRenderer::DrawBoardImage(int redrawSea) {
    QImage& island = images_.islandImage;
    if (island.isNull()) return;
    if (redrawSea == 1) DrawSea(island, images_.spriteSheet, game_.random);
    const Board& board = game_.board;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].content == SEA) continue;
        bool coast = false;
        for (int off : SHADOW_NEIGHBOURS) {
            const int n = i + off;
            if (!IsValidIndex(n) || board[n].content == SEA) coast = true;
        }
        if (coast)
            PaintHexShadow(island, HexPixelX(i) + SHADOW_OFFSET, HexPixelY(i) + SHADOW_OFFSET);
    }
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (board[i].content != SEA)
            CombineHex(island, HexPixelX(i), HexPixelY(i), SideRgb(game_.rec, board[i].colour),
                       false);
}

void BoardRenderer::DrawHexImage(int hex, int colour) {
    if (!IsValidIndex(hex)) return;
    CombineHex(images_.islandImage, HexPixelX(hex), HexPixelY(hex), SideRgb(game_.rec, colour),
               false);
}

void BoardRenderer::DrawMiniMap(int colour) {
    panel_.DrawMiniMap(colour);
}
void BoardRenderer::MarkMiniMap(int colour) {
    panel_.MarkMiniMap(colour);
}

void BoardRenderer::DrawOutline(int width, int height) {
    const GameRecord& rec = game_.rec;
    const int current = rec.iCurrentColour;
    if (!game_.IsPersonHere(current) || rec.iSelected == 0) return;
    QPainter p(&images_.screen);
    // Every hex of the province has the current colour: one pen for all.
    p.setPen(OutlinePenFor(tools_, QColor::fromRgb(SideRgb(rec, current))));
    const Board& board = game_.board;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = board[i];
        if (h.content == SEA || h.colour != current || h.province != rec.iSelected) continue;
        const QPoint c = BoardToWindow(game_, HexPixelX(i), HexPixelY(i));
        if (!Visible(c, width, height)) continue;
        for (int k = 0; k < 6; ++k) {
            const int n = i + NEIGHBOUR_OFFSETS[k];
            const bool edge =
                !IsValidIndex(n) || board[n].content == SEA || board[n].colour != current;
            if (!edge) continue;
            const int k2 = (k + 1) % 6;
            p.drawLine(c.x() + CORNERS[k][0], c.y() + CORNERS[k][1], c.x() + CORNERS[k2][0],
                       c.y() + CORNERS[k2][1]);
        }
    }
}

void BoardRenderer::DrawSprites(int width, int height) {
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int content = game_.board[i].content;
        if (content == SEA || content == LAND) continue;
        const QPoint c = BoardToWindow(game_, HexPixelX(i), HexPixelY(i));
        const QPoint at(c.x() - SPRITE_OFFSET_X, c.y() - SPRITE_OFFSET_Y);
        if (!Visible(at, width, height)) continue;
        const SpriteCell cell = SpriteCellOf(game_, i);
        if (cell.column < 0) continue;
        DrawSprite(images_.screen, at.x(), at.y(), images_.spriteSheet, cell.column, cell.row);
    }
}

void BoardRenderer::RenderView(int flags) {
    const GameRecord& rec = game_.rec;
    if (rec.iPlaying == 0) return;
    const int W = ClientWidth(game_), H = ClientHeight(game_);
    // The frame is assembled in the picture that is shown: first the area
    // under the pieces drawn last at the pointer is put back, so that the
    // picture holds the frame alone, as the last frame left it.
    QImage& frame = images_.screen;
    RestoreUnderPointer();

    if (flags & RENDER_BOARD) {
        BlitCopy(
            frame, 0, 0, images_.islandImage,
            QRect(rec.iViewX - W / 2 + VIEW_WIDTH / 2, rec.iViewY - H / 2 + VIEW_HEIGHT / 2, W, H));
        DrawOutline(W, H);
        DrawSprites(W, H);
    }
    // A pointer update leaves the frame as the last whole frame made it: the
    // marker and the banner are in it already (drawing the banner's smoothed
    // text twice would thicken its edges).
    const bool pointerOnly = flags == RENDER_POINTER;
    if (!pointerOnly && game_.iHighlightHex > 0 && IsValidIndex(game_.iHighlightHex)) {
        const int i = game_.iHighlightHex;
        const QPoint c = BoardToWindow(game_, HexPixelX(i), HexPixelY(i));
        BlitMasked(frame, c.x() - MARKER_OFFSET_X, c.y() - MARKER_OFFSET_Y, images_.markerImage,
                   QRect(0, 0, MARKER_WIDTH, MARKER_HEIGHT), images_.markerMask,
                   QRect(0, 0, MARKER_WIDTH, MARKER_HEIGHT));
    }
    if (flags & RENDER_MINIMAP) panel_.DrawMiniMapBox(frame, W, H);
    if (flags & RENDER_PROVINCE) panel_.DrawProvinceBox(frame, W);
    if (H > PLAYERS_BOX_MIN_HEIGHT && (flags & RENDER_PLAYERS)) panel_.DrawPlayersBox(frame, W);
    if (H > LEGEND_BOX_MIN_HEIGHT && (flags & RENDER_LEGEND)) panel_.DrawLegendBox(frame, W);
    if (flags & RENDER_BOARD) panel_.DrawEndTurnAndTimer(frame, W, H);
    if (!pointerOnly && rec.iGameOver == 1) panel_.DrawGameOverBanner(frame, W, H);

    // The pieces at the pointer go on top, over a saved copy of what they
    // cover. Once the game is over, or while a waiting room is open, nobody
    // plays the board: no piece in hand, no remote hand.
    const bool played = rec.iGameOver == 0 && !game_.InWaitingRoom();
    const int current = rec.iCurrentColour;
    const bool remote = played && game_.Networked() && current >= 0 && current < MAX_COLOURS &&
                        rec.iKind[current] == KIND_NETWORK;
    // A remote pointer left of or above the board (a negative position in
    // its holding message, kept one pixel right and one up) draws nothing.
    const bool offBoard = remote && (game_.iPointerX < 1 || game_.iPointerY < -1);
    const int inHand = played && !offBoard ? rec.iInHand : 0;
    const QPoint piece(pointerPos_.x() - HAND_PIECE_OFFSET_X,
                       pointerPos_.y() - HAND_PIECE_OFFSET_Y);
    const bool pieceShown = inHand == CASTLE || IsMan(inHand);
    const bool remoteHandShown = remote && !offBoard;
    const QPoint hand(pointerPos_.x() - REMOTE_HAND_OFFSET, pointerPos_.y() - REMOTE_HAND_OFFSET);
    QRect covered;
    if (pieceShown) covered |= QRect(piece, QSize(SPRITE_WIDTH, SPRITE_HEIGHT));
    if (remoteHandShown) covered |= QRect(hand, QSize(HAND_SIZE, HAND_SIZE));
    SaveUnderPointer(covered);
    if (inHand == CASTLE)
        DrawSprite(frame, piece.x(), piece.y(), images_.spriteSheet, SHEET_COLUMN_BUILDINGS, 0);
    else if (IsMan(inHand))
        DrawSprite(frame, piece.x(), piece.y(), images_.spriteSheet, inHand - MAN1, 0);
    if (remoteHandShown)
        BlitMasked(frame, hand.x(), hand.y(), images_.handImage, QRect(0, 0, HAND_SIZE, HAND_SIZE),
                   images_.handImage, QRect(0, HAND_SIZE, HAND_SIZE, HAND_SIZE));

    QRect dirty(0, 0, W, H);
    if (pointerOnly) {
        const int left = std::min(lastPointerPos_.x(), pointerPos_.x()) - POINTER_AREA_LEFT;
        const int top = std::min(lastPointerPos_.y(), pointerPos_.y()) - POINTER_AREA_TOP;
        const int right = std::max(lastPointerPos_.x(), pointerPos_.x()) + POINTER_DIRTY_REACH;
        const int bottom = std::max(lastPointerPos_.y(), pointerPos_.y()) + POINTER_DIRTY_REACH;
        dirty = QRect(left, top, right - left, bottom - top);
    }
    lastPointerPos_ = pointerPos_;
    Invalidate(dirty);
}

namespace {

// Copies the saved pixels (rows of area.width()) back into a 32-bit picture.
void PutBack(QImage& picture, const QRect& area, const QRgb* saved) {
    if (area.isEmpty() || picture.depth() != 32) return;
    auto* base = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    for (int r = 0; r < area.height(); ++r)
        std::memcpy(base + (area.y() + r) * stride + area.x() * qsizetype{sizeof(QRgb)},
                    saved + r * area.width(), rowBytes);
}

} // namespace

QImage BoardRenderer::FrameUnderPointer() const {
    QImage frame = images_.screen.copy();
    PutBack(frame, underPointerArea_, underPointer_.data());
    return frame;
}

void BoardRenderer::SaveUnderPointer(const QRect& area) {
    const QImage& screen = images_.screen;
    underPointerArea_ = screen.depth() == 32 ? area.intersected(screen.rect()) : QRect();
    if (underPointerArea_.isEmpty()) return;
    // The pieces never cover more than the pointer area; anything larger
    // would not be put back whole, so it is not saved at all.
    if (underPointerArea_.width() > POINTER_AREA_WIDTH ||
        underPointerArea_.height() > POINTER_AREA_HEIGHT) {
        underPointerArea_ = QRect();
        return;
    }
    const uchar* base = screen.constBits();
    const qsizetype stride = screen.bytesPerLine();
    const QRect& a = underPointerArea_;
    const size_t rowBytes = static_cast<size_t>(a.width()) * sizeof(QRgb);
    for (int r = 0; r < a.height(); ++r)
        std::memcpy(underPointer_.data() + r * a.width(),
                    base + (a.y() + r) * stride + a.x() * qsizetype{sizeof(QRgb)}, rowBytes);
}

void BoardRenderer::RestoreUnderPointer() {
    PutBack(images_.screen, underPointerArea_, underPointer_.data());
    underPointerArea_ = QRect();
}

void BoardRenderer::DrawStartScreen(int markIsland) {
    const int W = ClientWidth(game_), H = ClientHeight(game_);
    // The start screen replaces the frame: nothing of it is to be put back.
    underPointerArea_ = QRect();
    panel_.DrawStartScreen(images_.screen, W, H, markIsland);
    Invalidate(QRect(0, 0, W, H));
}

void BoardRenderer::SetPointerPos(int x, int y) {
    pointerPos_ = QPoint(x, y);
}

void BoardRenderer::Invalidate(const QRect& area) {
    if (invalidate) invalidate(area);
}

} // namespace vell
