// Mouse input on the board: hit tests of hexes, side-panel areas and start
// screen cells, and the press, move and release rules. Drawing and the Qt
// events themselves are elsewhere.
#include "ui/window/BoardInput.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/Timers.h"
#include "model/Board.h"
#include "model/Game.h"
#include "ui/window/Menus.h"

namespace vell {

int HitTestHex(int x, int y, int viewX, int viewY, int cw, int ch) {
    // Same mapping as the drawing (board point = window point + 400 - cw / 2),
    // so that odd client sizes hit the hex that is shown under the pointer.
    const int bx = x + BOARD_PICTURE_WIDTH / 2 - cw / 2 + viewX;
    // The product is taken in extended precision with the single-precision factor.
    const long double product = (static_cast<long double>(bx) + HIT_COLUMN_OFFSET) *
                                static_cast<long double>(HIT_COLUMN_FACTOR);
    const int column = static_cast<int>(product);
    const int by = y + BOARD_PICTURE_HEIGHT / 2 - ch / 2 + viewY + HIT_ROW_OFFSET;
    int index;
    if (column % 2 == 0)
        index = ((by + HIT_HALF_ROW) / HIT_ROW_HEIGHT) * BOARD_COLUMNS + column / 2;
    else
        index = (by / HIT_ROW_HEIGHT) * BOARD_COLUMNS + column / 2 + (BOARD_COLUMNS + 1) / 2;
    return IsValidIndex(index) ? index : 0;
}

namespace {

// The start screen's bands leave 70 pixels for the title and margins.
constexpr int START_TITLE_SPACE = 70;
constexpr int START_BAND_TOP = 74;
constexpr int START_BAND_BOTTOM = 50;
constexpr int START_GRID_MARGIN = 48;
constexpr int START_GRID_LEFT = 32;
constexpr int START_ROW_SPACE = 22;
constexpr int START_ROW_TOP = 25;

void BandBounds(int band, int ch, int& top, int& bottom) {
    const int c = ch - START_TITLE_SPACE;
    top = (band * c) / START_BANDS + START_BAND_TOP;
    bottom = ((band + 1) * c) / START_BANDS + START_BAND_BOTTOM;
}

void CellCentre(int band, int r, int q, int cw, int ch, int& x, int& y) {
    int top, bottom;
    BandBounds(band, ch, top, bottom);
    x = (q * (cw - START_GRID_MARGIN)) / START_COLUMNS + START_GRID_LEFT;
    y = (r * (bottom - top - START_ROW_SPACE)) / START_ROWS + top + START_ROW_TOP;
}

} // namespace

void StartScreenCellCentre(int island, int cw, int ch, int& x, int& y) {
    const int band = island / START_BAND_ISLANDS;
    const int j = island % START_BAND_ISLANDS;
    CellCentre(band, j / START_COLUMNS, j % START_COLUMNS, cw, ch, x, y);
}

int StartScreenIsland(int x, int y, int cw, int ch) {
    for (int band = 0; band < START_BANDS; ++band)
        for (int r = 0; r < START_ROWS; ++r)
            for (int q = 0; q < START_COLUMNS; ++q) {
                int cx, cy;
                CellCentre(band, r, q, cw, ch, cx, cy);
                const int dx = x - cx, dy = y - cy;
                if (dx > -START_CELL_HALF_WIDTH && dx < START_CELL_HALF_WIDTH &&
                    dy > -START_CELL_HALF_HEIGHT && dy < START_CELL_HALF_HEIGHT)
                    return band * START_BAND_ISLANDS + r * START_COLUMNS + q;
            }
    return -1;
}

// ---- Areas, board positions and the view ----

namespace {
// Client-coordinate bounds of the areas (all strict unless said).
constexpr int MINIMAP_LEFT = 132, MINIMAP_BOTTOM = 132;
constexpr int PLAYERS_LEFT = 132, PLAYERS_RIGHT = 4, PLAYERS_TOP = 256, PLAYERS_BOTTOM = 400;
constexpr int PLAYERS_MIN_CLIENT_HEIGHT = 430;
constexpr int STACK_LEFT = 130, STACK_SPLIT = 66, STACK_TOP = 204, STACK_BOTTOM = 232;
constexpr int CASTLE_CURSOR_RIGHT = 2;
constexpr int END_TURN_LEFT = 85, END_TURN_RIGHT = 4, END_TURN_TOP = 27, END_TURN_BOTTOM = 4;
constexpr int TUTORIAL_LEFT = 110, TUTORIAL_RIGHT = 16, TUTORIAL_TOP = 26, TUTORIAL_BOTTOM = 48;
// The release band of the stacks: x > cw - 130 and 205 <= y <= 231.
constexpr int STACK_BAND_TOP = 205, STACK_BAND_BOTTOM = 231;

bool CurrentIsKindPerson(const Game& game) {
    const int c = CurrentColour(game);
    return c >= 0 && game.rec.iKind[c] == KIND_PERSON;
}

// The mouse plays for the colour to move only while a person here plays it:
// once the computer has taken a person's colour over (a surrender, a time-out)
// the colour is the computer's, and presses, releases and right clicks must
// not lift, buy or put down pieces under its feet.
bool MousePlaysCurrent(const Game& game) {
    return game.IsPersonHere(CurrentColour(game));
}

// The treasury of the selected province's capital, or -1 without one.
int SelectedTreasury(const Game& game) {
    const int cap = SelectedCapital(game);
    return cap < 0 ? -1 : game.board[cap].treasury;
}

bool InGame(const Game& game) {
    return game.rec.iPlaying == 1;
}
} // namespace

ScreenArea AreaAt(int x, int y, int cw, int ch, bool forCursor) {
    if (x > cw - MINIMAP_LEFT && y < MINIMAP_BOTTOM) return ScreenArea::MiniMap;
    if (ch > PLAYERS_MIN_CLIENT_HEIGHT && x > cw - PLAYERS_LEFT && x < cw - PLAYERS_RIGHT &&
        y > PLAYERS_TOP && y < PLAYERS_BOTTOM)
        return ScreenArea::PlayersBox;
    if (x > cw - END_TURN_LEFT && x < cw - END_TURN_RIGHT && y > ch - END_TURN_TOP &&
        y < ch - END_TURN_BOTTOM)
        return ScreenArea::EndTurnButton;
    if (y > STACK_TOP && y < STACK_BOTTOM) {
        if (x > cw - STACK_LEFT && x < cw - STACK_SPLIT) return ScreenArea::SoldierStack;
        if (x >= cw - STACK_SPLIT && (!forCursor || x < cw - CASTLE_CURSOR_RIGHT))
            return ScreenArea::CastleStack;
    }
    return ScreenArea::None;
}

bool InStackBand(int x, int y, int cw) {
    return x > cw - STACK_LEFT && y >= STACK_BAND_TOP && y <= STACK_BAND_BOTTOM;
}

bool OnTutorialButton(int x, int y, int cw) {
    return x > cw - TUTORIAL_LEFT && x < cw - TUTORIAL_RIGHT && y > TUTORIAL_TOP &&
           y <= TUTORIAL_BOTTOM;
}

int BoardPositionX(const Game& game, int x, int cw) {
    return x + BOARD_PICTURE_WIDTH / 2 - cw / 2 + game.rec.iViewX;
}
int BoardPositionY(const Game& game, int y, int ch) {
    return y + BOARD_PICTURE_HEIGHT / 2 - ch / 2 + game.rec.iViewY;
}

// ---- The mouse rules ----

InputResult MouseMove(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y) {
    const int cw = game.iClientWidth, ch = game.iClientHeight;
    InputResult r;
    r.setCursor = true;
    if (!InGame(game)) {
        const int island = StartScreenIsland(x, y, cw, ch);
        if (island >= 0) pointer.proposedIsland = island;
        r.cursor = OnTutorialButton(x, y, cw) || island >= 0 ? CursorShape::PointingHand
                                                             : CursorShape::Arrow;
        pointer.lastX = x;
        pointer.lastY = y;
        return r;
    }
    if (pointer.draggingView) {
        game.rec.iViewX += pointer.lastX - x;
        game.rec.iViewY += pointer.lastY - y;
        game.rec.iScrollX = game.rec.iViewX;
        game.rec.iScrollY = game.rec.iViewY;
        ClampView(game);
        r.cursor = CursorShape::SizeAll;
        surface.RenderView(RENDER_ALL);
    } else if (game.rec.iGameOver) {
        r.cursor = CursorShape::Arrow;
    } else if (!game.IsPersonHere(CurrentColour(game))) {
        r.cursor = CursorShape::Wait;
    } else {
        const int c = CurrentColour(game);
        const Hex& h = game.board[HitTestHex(x, y, game.rec.iViewX, game.rec.iViewY, cw, ch)];
        const ScreenArea area = AreaAt(x, y, cw, ch, true);
        const int treasury = SelectedTreasury(game);
        const int hand = game.rec.iInHand;
        const bool handFree = hand != MAN4 && hand != CASTLE;
        bool act = false;
        if (IsMan(h.content) && h.colour == c && h.moved == 0) act = true;
        if (area == ScreenArea::PlayersBox || area == ScreenArea::EndTurnButton) act = true;
        if (h.content == CAPITAL && h.colour == c && h.treasury >= MONEY_FOR_MAN) act = true;
        if (area == ScreenArea::SoldierStack && treasury >= MONEY_FOR_MAN && handFree) act = true;
        if (area == ScreenArea::CastleStack && treasury >= MONEY_FOR_CASTLE && handFree) act = true;
        r.cursor = act ? CursorShape::PointingHand : CursorShape::Arrow;
    }
    pointer.lastX = x;
    pointer.lastY = y;
    const bool drawsHand = !game.Networked() || CurrentIsKindPerson(game);
    if (game.rec.iInHand != 0 && drawsHand) {
        surface.SetPointerPos(x, y);
        MovePointer(game, BoardPositionX(game, x, cw), BoardPositionY(game, y, ch));
        surface.RenderView(RENDER_POINTER);
    } else if (game.Networked()) {
        MovePointer(game, BoardPositionX(game, x, cw), BoardPositionY(game, y, ch));
    }
    return r;
}

InputResult LeftButtonDown(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y) {
    const int cw = game.iClientWidth, ch = game.iClientHeight;
    InputResult r;
    pointer.buttonDown = 1;
    if (game.InWaitingRoom()) return r;
    r.captureMouse = true;
    pointer.lastX = x;
    pointer.lastY = y;
    if (!game.Networked() || CurrentIsKindPerson(game)) surface.SetPointerPos(x, y);

    if (!InGame(game)) {
        if (OnTutorialButton(x, y, cw)) {
            r.postCommand = CMD_TUTORIAL;
        } else {
            const int island = StartScreenIsland(x, y, cw, ch);
            if (island >= 0) r.startChallengeIsland = island;
        }
        return r;
    }

    game.iEndTurnPressed = 0;
    const int bx = BoardPositionX(game, x, cw), by = BoardPositionY(game, y, ch);
    const ScreenArea area = AreaAt(x, y, cw, ch);
    if (area == ScreenArea::MiniMap) {
        // Single-precision factors, products in extended precision.
        game.rec.iScrollX =
            static_cast<int32_t>(static_cast<long double>(x - cw + MINIMAP_CENTRE_RIGHT) *
                                 static_cast<long double>(MINIMAP_FACTOR_X));
        game.rec.iScrollY = static_cast<int32_t>(
            static_cast<long double>((y - MINIMAP_CENTRE_Y) * MINIMAP_ROW_FACTOR) *
            static_cast<long double>(MINIMAP_FACTOR_Y));
        ClampView(game);
    } else if (area == ScreenArea::PlayersBox) {
        if (!surface.GraphsOpen()) r.openGraphs = true;
    } else if (MousePlaysCurrent(game) && !game.rec.iGameOver) {
        const bool onStack = area == ScreenArea::SoldierStack || area == ScreenArea::CastleStack;
        if (area == ScreenArea::EndTurnButton) {
            game.iEndTurnPressed = 1;
        } else if (onStack && SelectedTreasury(game) >= MONEY_FOR_MAN) {
            if (area == ScreenArea::SoldierStack)
                BuyMan(game, 1, bx, by);
            else
                BuyCastle(game, bx, by);
        } else if (game.rec.iInHand == 0) {
            const int h = HitTestHex(x, y, game.rec.iViewX, game.rec.iViewY, cw, ch);
            // Whether tips are off is taken before the press: a tip answered
            // with "stop showing tips" was a modal question that swallowed the
            // release, and a view drag begun after it would follow the pointer
            // with the button already up.
            const bool tipsOff = game.options.showTips == 0;
            switch (PressOnHex(game, h, bx, by)) {
            case PressResult::Lifted:
                break;
            case PressResult::MovedMan:
                pointer.buttonDown = 0;
                if (tipsOff) pointer.draggingView = 1;
                break;
            case PressResult::OtherDay0:
                pointer.buttonDown = 0;
                break;
            case PressResult::OwnLand:
            case PressResult::Elsewhere:
                pointer.draggingView = 1;
                break;
            }
        }
        // With a piece in hand a press elsewhere does nothing: it goes down on release.
    } else {
        pointer.draggingView = 1;
    }
    if (pointer.draggingView) {
        r.setCursor = true;
        r.cursor = CursorShape::SizeAll;
    }
    surface.RenderView(RENDER_ALL);
    return r;
}

InputResult LeftButtonUp(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y) {
    const int cw = game.iClientWidth, ch = game.iClientHeight;
    InputResult r;
    pointer.buttonDown = 0;
    r.releaseMouse = true;
    pointer.draggingView = 0;
    if (!InGame(game) || !MousePlaysCurrent(game) || game.rec.iGameOver || game.InWaitingRoom())
        return r;
    const int h = HitTestHex(x, y, game.rec.iViewX, game.rec.iViewY, cw, ch);
    if (game.iEndTurnPressed == 1) {
        game.iEndTurnPressed = 0;
        if (AreaAt(x, y, cw, ch) == ScreenArea::EndTurnButton) {
            r.postCommand = CMD_END_TURN;
            surface.RenderView(RENDER_ALL);
            return r;
        }
        surface.RenderView(RENDER_ALL);
    }
    if (InStackBand(x, y, cw) && game.rec.iSelected != 0) {
        if (game.rec.iInHand == 0) return r;
        if (game.iDragMoved == 0) {
            // A click on a stack: the bought piece stays in hand and follows the pointer.
            game.rec.iLifted = 0;
            return r;
        }
    }
    if (game.rec.iInHand != 0) PutDown(game, h);
    return r;
}

InputResult RightButtonUp(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y) {
    InputResult r;
    if (!InGame(game) || !MousePlaysCurrent(game) || game.rec.iGameOver || game.InWaitingRoom()) {
        r.defaultHandling = true;
        return r;
    }
    const int hand = game.rec.iInHand;
    if (SelectedTreasury(game) >= MONEY_FOR_MAN && hand != MAN4 && hand != CASTLE &&
        pointer.buttonDown == 0) {
        const int cw = game.iClientWidth, ch = game.iClientHeight;
        surface.SetPointerPos(x, y);
        BuyMan(game, 0, BoardPositionX(game, x, cw), BoardPositionY(game, y, ch));
        surface.RenderView(RENDER_ALL);
    }
    return r;
}

} // namespace vell
