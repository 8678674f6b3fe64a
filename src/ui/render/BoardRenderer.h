// The board renderer: builds the static island picture (sea, shadows,
// coloured hexes) on bulk changes and assembles each frame from it plus the
// selected province's outline, the sprites, the refusal marker, the side
// panel, the End-turn button and timer, the game-over banner and the piece
// in hand. The frame is assembled straight in the picture that is shown
// (one full copy a frame, from the island picture); the pieces at the
// pointer are drawn over a saved copy of the 37 x 42 area they cover, which
// the next render puts back. The window only ever copies rectangles out of
// Screen(); it is told which rectangle changed through `invalidate`. The side panel's boxes
// themselves are drawn by SidePanel; the mouse and the window are ui/window's.
#pragma once

#include "ui/render/ImageSet.h"
#include "ui/render/SidePanel.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <functional>

namespace vell {

struct Game;

// The most that is saved under the pieces at the pointer and put back by
// the next render: 37 x 42 from (x - 9, y - 14), which holds a sprite
// carried at (x - 9, y - 14) and the remote hand at (x - 4, y - 4).
constexpr int POINTER_AREA_LEFT = 9;
constexpr int POINTER_AREA_TOP = 14;
constexpr int POINTER_AREA_WIDTH = 37;
constexpr int POINTER_AREA_HEIGHT = 42;
// The window area a pointer update marks out of date reaches this far
// right of and below the larger of the two pointer positions.
constexpr int POINTER_DIRTY_REACH = 28;
// A sprite stands with its top left at the hex centre moved by (-9, -21);
// the piece in hand at the pointer moved by (-9, -14).
constexpr int SPRITE_OFFSET_X = 9;
constexpr int SPRITE_OFFSET_Y = 21;
constexpr int HAND_PIECE_OFFSET_X = 9;
constexpr int HAND_PIECE_OFFSET_Y = 14;
// The refusal marker's point sits on the hex centre: top left at (-7, -28).
constexpr int MARKER_OFFSET_X = 7;
constexpr int MARKER_OFFSET_Y = 28;
// The remote hand's top left lies at the pointer moved by (-4, -4).
constexpr int REMOTE_HAND_OFFSET = 4;
// A sprite or an outline is drawn only when its point lies strictly inside
// (-16, -28) .. (W, H) of the window.
constexpr int VISIBLE_LEFT = -16;
constexpr int VISIBLE_TOP = -28;
// Shadows fall 4 pixels to the right and 4 down.
constexpr int SHADOW_OFFSET = 4;

// Paints a full hex centred at (x, y) on any Format_RGB32 surface in colour
// (red, green, blue) with its one-pixel black rim: AND of the hex mask,
// then OR of the hex fill in the colour.
void PaintHex(QImage& target, int x, int y, int red, int green, int blue);
// Blackens the full hex shape centred at (x, y): the first half of PaintHex.
void PaintHexShadow(QImage& target, int x, int y);

// The sheet cell of the sprite standing on a hex, or column -1 for none.
struct SpriteCell {
    int column = -1, row = 0;
};
SpriteCell SpriteCellOf(const Game& game, int hex);

// The window point at which board point (bx, by) is shown (client size and
// view offset of the game).
QPoint BoardToWindow(const Game& game, int bx, int by);

class BoardRenderer {
  public:
    explicit BoardRenderer(Game& game);
    BoardRenderer(const BoardRenderer&) = delete;
    BoardRenderer& operator=(const BoardRenderer&) = delete;

    // Window creation: the eight frame and panel images; false when any
    // failed (the window shows its warning and goes on without them).
    bool CreateWindowImages();
    // After the window exists: the island picture (false when it failed)
    // and the built-in pictures.
    bool CreateIslandImage();
    void LoadBuiltinPictures();
    // The theme's sprite sheet; a null image is refused (false) and the
    // sheet in use stays.
    bool SetSpriteSheet(const QImage& sheet);
    // Brushes and pens from the side colours of the game record.
    void CreateDrawingTools();
    void DeleteDrawingTools();
    void CreateFonts();
    void DeleteFonts();

    // Rebuilds the island picture; with redrawSea 1 the sea is drawn afresh
    // first (reseeding the game's shared generator with 0 and drawing 1000
    // numbers), with 0 only shadows and hexes over the existing picture.
    void DrawBoardImage(int redrawSea);
    // Repaints one hex of the island picture in a colour.
    void DrawHexImage(int hex, int colour);
    // The minimaps (SidePanel).
    void DrawMiniMap(int colour);
    void MarkMiniMap(int colour);
    // Assembles the frame with the RENDER_* flags and has the window repaint
    // what changed; nothing while no game is in progress.
    void RenderView(int flags);
    // The challenge score list straight into the screen picture, marking
    // one island (-1 for none); the whole window is repainted.
    void DrawStartScreen(int markIsland);

    // Where the piece in hand is drawn, in window coordinates.
    void SetPointerPos(int x, int y);
    QPoint PointerPos() const { return pointerPos_; }
    QPoint LastPointerPos() const { return lastPointerPos_; }

    // The finished picture the window paints from.
    const QImage& Screen() const { return images_.screen; }
    // A copy of the finished picture without the pieces at the pointer: the
    // frame as the board, sprites and panels make it (for tests).
    QImage FrameUnderPointer() const;
    ImageSet& Images() { return images_; }
    const ImageSet& Images() const { return images_; }
    const FontSet& Fonts() const { return fonts_; }

    // Called at the end of RenderView and DrawStartScreen with the client
    // rectangle that is out of date; the window repaints it at once.
    std::function<void(const QRect&)> invalidate;

  private:
    void DrawOutline(int width, int height);
    void DrawSprites(int width, int height);
    void Invalidate(const QRect& area);
    // The area under the pieces at the pointer (at most the pointer area):
    // saved before they are drawn, put back before the next frame is drawn.
    void SaveUnderPointer(const QRect& area);
    void RestoreUnderPointer();

    Game& game_;
    ImageSet images_;
    FontSet fonts_;
    DrawingTools tools_;
    SidePanel panel_;
    QPoint pointerPos_{0, 0};
    QPoint lastPointerPos_{0, 0};
    // The pixels under the pieces, rows of underPointerArea_.width(), and
    // where they lie in the screen picture (inside it; empty for none).
    std::array<QRgb, POINTER_AREA_WIDTH * POINTER_AREA_HEIGHT> underPointer_{};
    QRect underPointerArea_;
};

} // namespace vell
