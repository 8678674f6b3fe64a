// The renderer's offscreen images, the built-in pictures, the theme's sprite
// sheet, the fonts and the drawing tools (brushes and pens of the six side
// colours), and the small blits every drawing of the board uses: plain
// copies, AND of a mask and OR of a picture, which together draw a sprite
// with black as the transparent colour. Nothing here knows the game rules;
// the board and the side panel are drawn in BoardRenderer and SidePanel.
#pragma once

#include "model/Random.h"
#include "model/Records.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

namespace vell {

struct Game;

// The board picture and the window picture are always this size.
constexpr int VIEW_WIDTH = 800;
constexpr int VIEW_HEIGHT = 580;
// The side panel's boxes.
constexpr int PANEL_WIDTH = 128;
constexpr int MINIMAP_SIZE = 128;
constexpr int PROVINCE_BOX_HEIGHT = 120;
constexpr int PLAYERS_BOX_HEIGHT = 144;
constexpr int LEGEND_BOX_HEIGHT = 80;

// The sprite sheet's grid: 7 columns x 4 rows of 18 x 28 cells on a 19 x 29
// pitch from (1, 1); each mask lies 116 pixels below its picture.
constexpr int SPRITE_WIDTH = 18;
constexpr int SPRITE_HEIGHT = 28;
constexpr int SPRITE_COLUMNS = 7;
constexpr int SPRITE_ROWS = 4;
constexpr int SPRITE_PITCH_X = 19;
constexpr int SPRITE_PITCH_Y = 29;
constexpr int SPRITE_MASK_OFFSET = 116;
// The sea texture: a 42 x 24 window whose top left lies in x 1..71, y 233..255.
constexpr int SEA_TILE_WIDTH = 42;
constexpr int SEA_TILE_HEIGHT = 24;
constexpr int SEA_TEXTURE_X = 1;
constexpr int SEA_TEXTURE_Y = 233;
constexpr int SEA_TEXTURE_X_CHOICES = 71;
constexpr int SEA_TEXTURE_Y_CHOICES = 23;
// The smallest sheet that holds every cell and the whole sea texture.
constexpr int SPRITE_SHEET_MIN_WIDTH = 113;
constexpr int SPRITE_SHEET_MIN_HEIGHT = 279;

// Sheet cells by column (rows are animation frames for columns 0..4).
constexpr int SHEET_COLUMN_CAPITAL_FLAG = 4; // capital with money, rows 0..3 wave
constexpr int SHEET_COLUMN_STILL = 5;        // capital (row 0), inland tree (1), coastal tree (2)
constexpr int SHEET_COLUMN_BUILDINGS = 6;    // castle (row 0), grave (row 1)
constexpr int ANIMATION_FRAMES = 4;

// The colours of the side panel and the start screen.
constexpr QRgb SEA_RGB = 0xff0000c0;        // RGB(0, 0, 192): minimap sea
constexpr QRgb PANEL_GREY_RGB = 0xffc0c0c0; // RGB(192, 192, 192): box faces
constexpr QRgb BLACK_RGB = 0xff000000;
constexpr QRgb WHITE_RGB = 0xffffffff;
// The selected province's outline is white; on a side colour this light
// (relative luminance 0..1, as for screen contrast) a white line hardly
// shows (less than about 1.9 : 1 against it), so it is drawn dark instead.
constexpr double OUTLINE_LIGHT_LUMINANCE = 0.5;
// The dark outline: near black, so that it stands out from light land and
// can still be told from the one-pixel black rim of the hexes.
constexpr QRgb OUTLINE_DARK_RGB = 0xff202020;

// Fonts by the height of the character cell in pixels and the weight.
struct FontSet {
    QFont fontTitle;   // 28, extra-bold: start screen title
    QFont fontButton;  // 16, extra-bold: captions, timer digits, legend, start screen labels
    QFont fontHeading; // 24, bold: map editor messages
    QFont fontSmall;   // 14, normal: End-turn caption, names, chat log, graphs
    QFont fontItalic;  // 14, normal italic: chat log footer
    QFont fontBanner;  // 44, extra-bold: game-over banner
    QFont fontDefault; // 16, normal: the province box ("the surface's default font")
};
// A font of "Liberation Sans" (any sans-serif where it is missing) whose
// character cell is cellHeight pixels high.
QFont MakeFont(int cellHeight, int weight, bool italic = false);
FontSet CreateFonts();

// Pens and brushes made from the six side colours; remade whenever they change.
struct DrawingTools {
    std::array<QColor, MAX_COLOURS> colours{};
    std::array<QBrush, MAX_COLOURS> brushes{};
    std::array<QPen, MAX_COLOURS> pens{}; // 3 pixels wide, for the graphs
    QBrush seaBrush;                      // RGB(0, 0, 192)
    QPen outlinePen;                      // white, 2 pixels wide
    QPen outlinePenDark;                  // OUTLINE_DARK_RGB, 2 pixels wide
};
DrawingTools CreateDrawingTools(const GameRecord& rec);
// Relative luminance 0..1 of a colour (sRGB components linearised).
double RelativeLuminance(QColor colour);
// The outline pen for a province of this colour: the white one, or the
// dark one where the colour is too light for white to show.
const QPen& OutlinePenFor(const DrawingTools& tools, QColor provinceColour);

struct ImageSet {
    // Made at window creation.
    QImage screen;      // 800 x 580: the frame, assembled in place, that is shown
    QImage islandImage; // 800 x 580, made after the window exists
    QImage provincePanel, playersPanel, legendPanel;
    QImage miniMapBase, miniMap, miniMapMarked; // 128 x 128
    // Built-in pictures (BuiltinPictures.h); hexFill is kept as 1-bit.
    QImage hexFill, hexMask, markerImage, markerMask, playerIcons, handImage;
    QImage timerImage, timerMask, digits, endTurnButton, startButton;
    QImage networkIcons, dots, graphTabs;
    // The theme's sprite sheet, in Format_RGB32.
    QImage spriteSheet;

    // The eight images of window creation; false when any could not be made
    // (those stay null and drawing into them is skipped).
    bool CreateWindowImages();
    // The island picture; false when it could not be made.
    bool CreateIslandImage();
    void LoadBuiltinPictures();
    // Replaces the sprite sheet (converted to Format_RGB32). A null image is
    // refused and the sheet in use stays.
    bool SetSpriteSheet(const QImage& sheet);
    void FreeAll();
};

// The picture and mask rectangles of sheet cell (column, row).
QRect SpriteRect(int column, int row);
QRect SpriteMaskRect(int column, int row);

// Blits between Format_RGB32 images, clipped to both images (parts outside
// either are left alone). Copy replaces, And combines the source into the
// target with AND, Or with OR.
void BlitCopy(QImage& target, int x, int y, const QImage& source, const QRect& from);
void BlitAnd(QImage& target, int x, int y, const QImage& source, const QRect& from);
void BlitOr(QImage& target, int x, int y, const QImage& source, const QRect& from);
// A picture with its mask: AND the mask, then OR the picture.
void BlitMasked(QImage& target, int x, int y, const QImage& picture, const QRect& pictureRect,
                const QImage& mask, const QRect& maskRect);
// Sheet cell (column, row) with its mask, width pixels wide from the cell's left.
void DrawSprite(QImage& target, int x, int y, const QImage& sheet, int column, int row,
                int width = SPRITE_WIDTH);
// The 42 x 24 sea tiles over the whole target, from the shared generator
// seeded with 0: the same sea every time, 1000 numbers drawn.
void DrawSea(QImage& target, const QImage& sheet, SharedRandom& random);

// Text with its cell's top at y (Windows-style top alignment), x being the
// left edge, the centre or the right edge.
enum class TextAlign { Left, Centre, Right };
void DrawTextTop(QPainter& painter, int x, int y, const QString& text, TextAlign align);
// The font for a caption that must fit a width (a button, a tab): the font
// itself when the text fits, else first narrowed (down to FIT_STRETCH_MIN
// per cent of its width, which keeps the letters' height), then set
// smaller, down to FIT_SMALLEST_PX.
constexpr int FIT_STRETCH_MIN = 80;
constexpr int FIT_STRETCH_STEP = 5;
constexpr int FIT_SMALLEST_PX = 7;
QFont FitFontToWidth(QFont font, const QString& text, int width);
// A text of the language file as a QString (our language files are UTF-8).
QString TextString(const char* text);
// Text number n of the game's loaded language as a QString.
QString UiText(const Game& game, int n);

} // namespace vell
