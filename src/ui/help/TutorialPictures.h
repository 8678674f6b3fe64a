// The eight pictures of the tutorial, one a page, made by the program itself:
// small positions of the game drawn with the board's own hex painter and the
// theme's sprite sheet over its sea, with the selection outline, arrows,
// the hand and the refusal marker where a page needs them. Nothing here
// touches the game in progress (the sea uses a generator of its own).
#pragma once

#include <QImage>

namespace vell {

struct Game;

constexpr int TUTORIAL_PAGES = 8;
constexpr int TUTORIAL_PICTURE_WIDTH = 200;
constexpr int TUTORIAL_PICTURE_HEIGHT = 205;
// A scene is a small grid of hexes: 9 columns of 7 rows.
constexpr int SCENE_COLUMNS = 9;
constexpr int SCENE_ROWS = 7;

// The picture of page 0..7 (Format_RGB32, 200 x 205) in the side colours of
// the colour scheme in use; a page outside 0..7 gives a picture of sea.
QImage TutorialPicture(int page, const Game& game, const QImage& spriteSheet);

} // namespace vell
