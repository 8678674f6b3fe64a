// The tutorial's pictures, drawn from small positions; see TutorialPictures.h.
#include "ui/help/TutorialPictures.h"

#include "model/Board.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/BuiltinPictures.h"
#include "ui/render/ImageSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vell {

namespace {

// The grid's hex (0, 0) stands here; columns are 21 pixels apart, rows 24,
// odd columns half a row lower, as on the board.
constexpr int SCENE_LEFT = 16;
constexpr int SCENE_TOP = 30;
constexpr int COLUMN_STEP = 21;
constexpr int ROW_STEP = 24;
constexpr int HALF_ROW = 12;

// Overlays: arrows, the selection outline, the labels.
constexpr int ARROW_WIDTH = 3;
constexpr int ARROW_RIM = 2;
constexpr double ARROW_HEAD_LENGTH = 9.0;
constexpr double ARROW_HEAD_HALF_WIDTH = 5.0;
constexpr double ARROW_END_GAP = 2.0; // the arrow stops short of the target's centre
constexpr int OUTLINE_WIDTH = 2;
constexpr int OUTLINE_RIM_WIDTH = 4; // a dark rim keeps the outline visible on light colours
constexpr int LABEL_CELL_HEIGHT = 12;
constexpr int LABEL_WEIGHT = 800;
// The arrow of a refused attack is red, that of a good move white.
constexpr QRgb GOOD_ARROW_RGB = 0xffffffff;
constexpr QRgb REFUSED_ARROW_RGB = 0xffff4040;
constexpr QRgb LABEL_GAIN_RGB = 0xffffff80;
constexpr QRgb LABEL_COST_RGB = 0xffff8080;

// Where the scene lies on a board of the model: an even column, so that
// odd columns stay the lower ones, and inside the land area with sea around.
constexpr int SCENE_BOARD_COLUMN = 2;
constexpr int SCENE_BOARD_ROW = 1;

// The corners of a hex around its centre, from the top left clockwise;
// edge k (toward neighbour k of NEIGHBOUR_OFFSETS) runs from corner k to
// corner k + 1.
constexpr int CORNERS[6][2] = {{-7, -12}, {7, -12}, {14, 0}, {7, 12}, {-7, 12}, {-14, 0}};

struct Cell {
    int colour = -1; // -1 sea
    char piece = '.';
};
using Scene = std::array<std::array<Cell, SCENE_COLUMNS>, SCENE_ROWS>;

struct Spot {
    int column, row;
};
struct Arrow {
    Spot from, to;
    bool refused;
};
struct Label {
    Spot at;
    const char* text;
    bool cost;
};

// What one page shows. Rows are written as nine cells "cp" separated by
// spaces: c the colour 0..5 or '.' for sea, p the piece: '.' none, '1'..'4'
// a man, 'C' capital, 'K' castle, 'T' inland tree, 'P' coastal tree, 'G' grave.
struct PageScene {
    std::array<const char*, SCENE_ROWS> rows;
    int outlineColumn = -1, outlineRow = -1; // a hex of the selected province
    std::vector<Arrow> arrows;
    std::vector<Label> labels;
    int markColumn = -1, markRow = -1; // the refusal marker
    int handColumn = -1, handRow = -1; // a man in hand over this hex
};

const std::array<PageScene, TUTORIAL_PAGES>& Scenes() {
    static const std::array<PageScene, TUTORIAL_PAGES> scenes = {{
        // 1: an island shared out among four sides.
        {{".. .. .. 1. 1. .. .. .. ..", ".. 0. 0. 1C 1. 2. 2. .. ..", ".. 0C 01 1. 1T 2C 2. 2. ..",
          ".. 0. 0. 3. 1. 2. 21 2. ..", ".. 0T 3. 3C 3. 3. 2. .. ..", ".. .. 3. 31 3. 3P .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         -1,
         -1,
         {},
         {},
         -1,
         -1,
         -1,
         -1},
        // 2: provinces and their capitals; one is selected.
        {{".. .. .. .. .. .. .. .. ..", ".. 0. 0. 0. 1. 1. 1. .. ..", ".. 0. 0C 0. 1. 0. 1C .. ..",
          ".. 0. 0. 1. 1. 0C 0. .. ..", ".. .. 0. 1C 1. 0. 0. 0. ..", ".. .. .. 1. 1. .. 0. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         2,
         2,
         {},
         {},
         -1,
         -1,
         -1,
         -1},
        // 3: a man bought and carried, a castle built.
        {{".. .. .. .. .. .. .. .. ..", ".. .. 0. 0. 0. 1. 1. .. ..", ".. 0. 0C 0. 0. 1. 1. 1. ..",
          ".. 0. 0. 0K 0. 1. 1C 1. ..", ".. .. 0. 0. 0. 1. 1. .. ..", ".. .. .. 0. .. .. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         2,
         2,
         {},
         {{{2, 2}, "-10", true}},
         -1,
         -1,
         4,
         3},
        // 4: moving a man inside his province, and two men becoming one.
        {{".. .. .. .. .. .. .. .. ..", ".. .. 0. 0. 0. 0. .. .. ..", ".. 0. 0C 0. 0. 0. 0. .. ..",
          ".. 01 0. 0. 0. 0. 01 .. ..", ".. .. 0. 0. 02 0. 01 .. ..", ".. .. .. 0. 0. 0. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         2,
         2,
         {{{1, 3}, {3, 1}, false}, {{6, 3}, {6, 4}, false}},
         {},
         -1,
         -1,
         -1,
         -1},
        // 5: a strong man takes a hex beside a castle; a weak one is refused.
        {{".. .. .. .. .. .. .. .. ..", ".. .. 0. 0. 1. 1. 1. .. ..", ".. 0. 0C 03 1. 1K 1. .. ..",
          ".. 0. 0. 01 1. 1. 1C .. ..", ".. .. 0. 0. 1. 1. 1. .. ..", ".. .. .. .. .. .. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         2,
         2,
         {{{3, 2}, {4, 2}, false}, {{3, 3}, {4, 3}, true}},
         {},
         5,
         2,
         -1,
         -1},
        // 6: what a province earns and what its men cost.
        {{".. .. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. .. ..", ".. .. 0. 0T 0. 1. .. .. ..",
          ".. 0. 0C 01 0. 1. 1C .. ..", ".. 0. 0. 0. 02 1. 1. .. ..", ".. .. 0. 0T 0. .. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         2,
         3,
         {},
         {{{1, 3}, "+1", false},
          {{1, 4}, "+1", false},
          {{2, 4}, "+1", false},
          {{2, 2}, "+1", false},
          {{4, 2}, "+1", false},
          {{3, 4}, "+1", false},
          {{2, 5}, "+1", false},
          {{4, 5}, "+1", false},
          {{3, 3}, "-2", true},
          {{4, 4}, "-6", true}},
         -1,
         -1,
         -1,
         -1},
        // 7: graves where men starved, trees spreading.
        {{".. .. .. .. .. .. .. .. ..", ".. .. 1P 1. 1. 0. .. .. ..", ".. 1P 1G 1G 1T 0. 0. .. ..",
          ".. 1. 1C 1T 1. 0C 0. .. ..", ".. .. 1G 1. 1T 0. 01 .. ..", ".. .. .. 1P 1. .. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         -1,
         -1,
         {},
         {},
         -1,
         -1,
         -1,
         -1},
        // 8: the whole island in one colour.
        {{".. .. .. .. .. .. .. .. ..", ".. .. 0. 0. 0. 0. .. .. ..", ".. 0. 0. 04 0. 0C 0. .. ..",
          ".. 0. 0C 0. 03 0. 0. 0. ..", ".. 0. 0. 0. 0. 0K 0. .. ..", ".. .. 0. 02 0. 0. .. .. ..",
          ".. .. .. .. .. .. .. .. .."},
         -1,
         -1,
         {},
         {},
         -1,
         -1,
         -1,
         -1},
    }};
    return scenes;
}

Scene ParseScene(const PageScene& page) {
    Scene scene{};
    for (int r = 0; r < SCENE_ROWS; ++r) {
        const QStringList cells = QString::fromLatin1(page.rows[r]).split(u' ', Qt::SkipEmptyParts);
        for (int c = 0; c < SCENE_COLUMNS && c < cells.size(); ++c) {
            const QString cell = cells[c];
            if (cell.size() < 2) continue;
            const char colour = cell[0].toLatin1();
            if (colour >= '0' && colour < '0' + MAX_COLOURS)
                scene[r][c] = {colour - '0', cell[1].toLatin1()};
        }
    }
    return scene;
}

QPoint Centre(int c, int r) {
    return {SCENE_LEFT + COLUMN_STEP * c, SCENE_TOP + ROW_STEP * r + (c % 2 == 1 ? HALF_ROW : 0)};
}

bool IsLand(const Scene& s, int c, int r) {
    return c >= 0 && c < SCENE_COLUMNS && r >= 0 && r < SCENE_ROWS && s[r][c].colour >= 0;
}

// The scene's land on a board of the model, so that its neighbours and
// provinces are the board's: hex (c, r) of the scene is board hex
// (c + SCENE_BOARD_COLUMN, r + SCENE_BOARD_ROW), provinces found.
struct SceneBoard {
    Board board{};
    ProvinceTable provinces{};
    static int IndexOf(int c, int r) {
        return HexIndex(c + SCENE_BOARD_COLUMN, r + SCENE_BOARD_ROW);
    }
    // Whether the neighbour k (in the board's order) of scene hex (c, r) is land.
    bool NeighbourIsLand(int c, int r, int k) const {
        return board[static_cast<size_t>(IndexOf(c, r) + NEIGHBOUR_OFFSETS[k])].content != SEA;
    }
};

SceneBoard BoardOf(const Scene& scene) {
    SceneBoard b;
    for (int r = 0; r < SCENE_ROWS; ++r)
        for (int c = 0; c < SCENE_COLUMNS; ++c) {
            if (!IsLand(scene, c, r)) continue;
            Hex& h = b.board[static_cast<size_t>(SceneBoard::IndexOf(c, r))];
            h.content = LAND;
            h.colour = static_cast<int16_t>(scene[r][c].colour);
        }
    FindProvinces(b.board, b.provinces, nullptr, 0);
    return b;
}

// The hexes of the province of scene hex (c, r), as the board's provinces
// have it (a lone hex is a province of its own here).
std::array<std::array<bool, SCENE_COLUMNS>, SCENE_ROWS>
ProvinceOf(const Scene& scene, const SceneBoard& b, int c, int r) {
    std::array<std::array<bool, SCENE_COLUMNS>, SCENE_ROWS> in{};
    if (!IsLand(scene, c, r)) return in;
    const int number = b.board[static_cast<size_t>(SceneBoard::IndexOf(c, r))].province;
    for (int y = 0; y < SCENE_ROWS; ++y)
        for (int x = 0; x < SCENE_COLUMNS; ++x)
            in[y][x] =
                IsLand(scene, x, y) &&
                ((x == c && y == r) ||
                 (number > 0 &&
                  b.board[static_cast<size_t>(SceneBoard::IndexOf(x, y))].province == number));
    return in;
}

SpriteCell PieceCell(char piece) {
    switch (piece) {
    case '1':
    case '2':
    case '3':
    case '4':
        return {piece - '1', 0};
    case 'C':
        return {SHEET_COLUMN_STILL, 0};
    case 'T':
        return {SHEET_COLUMN_STILL, 1};
    case 'P':
        return {SHEET_COLUMN_STILL, 2};
    case 'K':
        return {SHEET_COLUMN_BUILDINGS, 0};
    case 'G':
        return {SHEET_COLUMN_BUILDINGS, 1};
    default:
        break;
    }
    return {};
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, QRgb colour) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1.0) return;
    const QPointF unit = d / length;
    const QPointF tip = to - unit * ARROW_END_GAP;
    const QPointF base = tip - unit * ARROW_HEAD_LENGTH;
    const QPointF side(-unit.y() * ARROW_HEAD_HALF_WIDTH, unit.x() * ARROW_HEAD_HALF_WIDTH);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + side);
    head.lineTo(base - side);
    head.closeSubpath();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, ARROW_WIDTH + 2 * ARROW_RIM, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, base);
    p.setPen(QPen(Qt::black, ARROW_RIM, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(head);
    p.setPen(QPen(QColor::fromRgb(colour), ARROW_WIDTH, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(colour));
    p.drawPath(head);
}

} // namespace

QImage TutorialPicture(int page, const Game& game, const QImage& spriteSheet) {
    QImage image(TUTORIAL_PICTURE_WIDTH, TUTORIAL_PICTURE_HEIGHT, QImage::Format_RGB32);
    if (image.isNull()) return image;
    // The sea of the board, from a generator of the picture's own.
    SharedRandom random;
    DrawSea(image, spriteSheet, random);
    if (page < 0 || page >= TUTORIAL_PAGES) return image;
    const PageScene& shown = Scenes()[static_cast<size_t>(page)];
    const Scene scene = ParseScene(shown);
    const SceneBoard land = BoardOf(scene);
    const SchemeColours& colours =
        game.schemeTable[static_cast<size_t>(ValidScheme(game.options.colourScheme))];

    // Shadows below, lower right and upper right of the coast, then the hexes.
    for (int r = 0; r < SCENE_ROWS; ++r)
        for (int c = 0; c < SCENE_COLUMNS; ++c) {
            if (!IsLand(scene, c, r)) continue;
            bool coast = false;
            for (int k : {3, 2, 1})
                if (!land.NeighbourIsLand(c, r, k)) coast = true;
            const QPoint at = Centre(c, r);
            if (coast) PaintHexShadow(image, at.x() + SHADOW_OFFSET, at.y() + SHADOW_OFFSET);
        }
    for (int r = 0; r < SCENE_ROWS; ++r)
        for (int c = 0; c < SCENE_COLUMNS; ++c) {
            if (!IsLand(scene, c, r)) continue;
            const SideColour& side = colours[static_cast<size_t>(scene[r][c].colour)];
            const QPoint at = Centre(c, r);
            PaintHex(image, at.x(), at.y(), side.red, side.green, side.blue);
        }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (shown.outlineColumn >= 0) {
        const auto in = ProvinceOf(scene, land, shown.outlineColumn, shown.outlineRow);
        for (const QPen& pen :
             {QPen(QColor(0, 0, 0, 160), OUTLINE_RIM_WIDTH, Qt::SolidLine, Qt::RoundCap),
              QPen(Qt::white, OUTLINE_WIDTH, Qt::SolidLine, Qt::RoundCap)}) {
            p.setPen(pen);
            for (int r = 0; r < SCENE_ROWS; ++r)
                for (int c = 0; c < SCENE_COLUMNS; ++c) {
                    if (!in[r][c]) continue;
                    const QPoint at = Centre(c, r);
                    const int i = SceneBoard::IndexOf(c, r);
                    for (int k = 0; k < 6; ++k) {
                        const int n = i + NEIGHBOUR_OFFSETS[k];
                        const int nc = HexColumn(n) - SCENE_BOARD_COLUMN;
                        const int nr = HexRow(n) - SCENE_BOARD_ROW;
                        if (nc >= 0 && nc < SCENE_COLUMNS && nr >= 0 && nr < SCENE_ROWS &&
                            in[nr][nc])
                            continue;
                        p.drawLine(at + QPoint(CORNERS[k][0], CORNERS[k][1]),
                                   at + QPoint(CORNERS[(k + 1) % 6][0], CORNERS[(k + 1) % 6][1]));
                    }
                }
        }
    }
    p.end();

    // Sprites from the top of the picture down, so that lower ones stand in front.
    std::vector<Spot> pieces;
    for (int r = 0; r < SCENE_ROWS; ++r)
        for (int c = 0; c < SCENE_COLUMNS; ++c)
            if (IsLand(scene, c, r) && PieceCell(scene[r][c].piece).column >= 0)
                pieces.push_back({c, r});
    std::stable_sort(pieces.begin(), pieces.end(), [](const Spot& a, const Spot& b) {
        return Centre(a.column, a.row).y() < Centre(b.column, b.row).y();
    });
    for (const Spot& s : pieces) {
        const SpriteCell cell = PieceCell(scene[s.row][s.column].piece);
        const QPoint at = Centre(s.column, s.row);
        DrawSprite(image, at.x() - SPRITE_OFFSET_X, at.y() - SPRITE_OFFSET_Y, spriteSheet,
                   cell.column, cell.row);
    }

    if (shown.markColumn >= 0) {
        const QImage marker = BuiltinPicture(BuiltinId::MarkerImage);
        const QImage mask = BuiltinPicture(BuiltinId::MarkerMask);
        const QPoint at = Centre(shown.markColumn, shown.markRow);
        BlitMasked(image, at.x() - MARKER_OFFSET_X, at.y() - MARKER_OFFSET_Y, marker, marker.rect(),
                   mask, mask.rect());
    }
    if (shown.handColumn >= 0) {
        // A man of strength 1 carried over the hex, with the hand that holds him.
        const QPoint at = Centre(shown.handColumn, shown.handRow);
        DrawSprite(image, at.x() - HAND_PIECE_OFFSET_X, at.y() - HAND_PIECE_OFFSET_Y - HALF_ROW,
                   spriteSheet, 0, 0);
        const QImage hand = BuiltinPicture(BuiltinId::HandImage);
        BlitMasked(image, at.x() + REMOTE_HAND_OFFSET, at.y() - REMOTE_HAND_OFFSET, hand,
                   QRect(0, 0, HAND_SIZE, HAND_SIZE), hand,
                   QRect(0, HAND_SIZE, HAND_SIZE, HAND_SIZE));
    }

    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Arrow& a : shown.arrows)
        DrawArrow(p, Centre(a.from.column, a.from.row), Centre(a.to.column, a.to.row),
                  a.refused ? REFUSED_ARROW_RGB : GOOD_ARROW_RGB);
    p.setFont(MakeFont(LABEL_CELL_HEIGHT, LABEL_WEIGHT));
    for (const Label& l : shown.labels) {
        const QPoint at = Centre(l.at.column, l.at.row);
        // Labels of men stand to the right of the figure, the others on the hex.
        const bool man = IsLand(scene, l.at.column, l.at.row) &&
                         PieceCell(scene[l.at.row][l.at.column].piece).column >= 0;
        const int x = man ? at.x() + 12 : at.x();
        const int y = man ? at.y() - 2 : at.y() - 7;
        const QString text = QString::fromLatin1(l.text);
        p.setPen(Qt::black);
        DrawTextTop(p, x + 1, y + 1, text, TextAlign::Centre);
        p.setPen(QColor::fromRgb(l.cost ? LABEL_COST_RGB : LABEL_GAIN_RGB));
        DrawTextTop(p, x, y, text, TextAlign::Centre);
    }
    return image;
}

} // namespace vell
