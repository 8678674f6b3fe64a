// The map editor's canvas picture: the sea, the two instruction texts over
// an empty map, the shadows and the land hexes in green, all in board
// coordinates without a view offset. The editor window, its mouse rules and
// its file commands are in MapEditor.h.
#pragma once

#include "ui/render/DialogPictures.h"

#include <QFont>
#include <QImage>
#include <QRect>

namespace vell {

struct Game;

// Texts over the sea of an empty map: what each mouse button does.
constexpr int TEXT_EDITOR_DRAW_LAND = 5802;
constexpr int TEXT_EDITOR_RUB_OUT = 5803;
// The two texts stand this far above and below the middle of the canvas;
// each is drawn in black, then in white one pixel to the right and down.
constexpr int EDITOR_TEXT_OFFSET = 24;
// Land hexes are drawn in full green.
constexpr int EDITOR_LAND_RED = 0, EDITOR_LAND_GREEN = 255, EDITOR_LAND_BLUE = 0;

// True when a land hex casts a shadow: one of the hexes below, lower right
// and upper right of it is sea or lies off the board.
bool EditorHexCastsShadow(const LandFlags& land, int hex);

// Paints the canvas into the surface (made Format_RGB32 of the client size
// when it is not). The sea is drawn as on the board, so the game's shared
// generator is reseeded with 0 and 1000 numbers are drawn; a sprite sheet
// without the sea texture gives a plain sea. `heading` is the font of the
// instruction texts, which come from the game's language file.
void DrawEditorCanvas(QImage& surface, const QRect& client, const LandFlags& land, Game& game,
                      const QImage& spriteSheet, const QFont& heading);

} // namespace vell
