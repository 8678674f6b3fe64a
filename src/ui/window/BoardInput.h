// Mouse input on the board: window points to hexes (HitTestHex), to the
// islands of the start screen (StartScreenIsland), and the press, move and
// release rules that turn the mouse into moves, purchases, view drags and
// clicks on the side panel. The Qt widget that receives the events and the
// drawing are elsewhere (MainWindow, ui/render); this file holds no Qt.
#pragma once

namespace vell {

struct Game;

// The board picture the window shows a part of.
constexpr int BOARD_PICTURE_WIDTH = 800;
constexpr int BOARD_PICTURE_HEIGHT = 580;

// 1/21 held as a single-precision number: the column width of the hex grid.
constexpr float HIT_COLUMN_FACTOR = 0.0476190485f;
// Half a column, so that a column's hit area is centred on its hexes.
constexpr long double HIT_COLUMN_OFFSET = 10.5L;
// The hit rows start 4 pixels above the hex centres; odd columns lie half a row lower.
constexpr int HIT_ROW_OFFSET = 4;
constexpr int HIT_ROW_HEIGHT = 24;
constexpr int HIT_HALF_ROW = 12;

// The hex under window point (x, y) for view offsets (viewX, viewY) and a
// client area cw x ch; any point off the board gives 0, a sea hex.
int HitTestHex(int x, int y, int viewX, int viewY, int cw, int ch);

// The start screen's island grid: four bands of 3 rows x 39 columns.
constexpr int START_BANDS = 4;
constexpr int START_ROWS = 3;
constexpr int START_COLUMNS = 39;
constexpr int START_BAND_ISLANDS = START_ROWS * START_COLUMNS; // 117
// A cell is hit strictly within these distances of its centre.
constexpr int START_CELL_HALF_WIDTH = 8;
constexpr int START_CELL_HALF_HEIGHT = 14;

// The challenge island 0..467 under window point (x, y) of the start
// screen, or -1 for none.
int StartScreenIsland(int x, int y, int cw, int ch);
// The centre of island cell k (0..467) of the start screen.
void StartScreenCellCentre(int island, int cw, int ch, int& x, int& y);

// The areas of the window the mouse acts on (client coordinates).
enum class ScreenArea {
    None,
    MiniMap,
    PlayersBox,
    SoldierStack,
    CastleStack,
    EndTurnButton,
};
// The side-panel area under (x, y) during a game, in the order the press
// rules try them (the minimap first). The players box needs ch > 430; the
// pointer shape also wants the castle stack to end 2 pixels before the edge.
ScreenArea AreaAt(int x, int y, int cw, int ch, bool forCursor = false);
// The band of the two stacks that a release over them is tested against.
bool InStackBand(int x, int y, int cw);
// The tutorial button of the start screen.
bool OnTutorialButton(int x, int y, int cw);

// The board position of a window point (what SendHolding carries).
int BoardPositionX(const Game& game, int x, int cw);
int BoardPositionY(const Game& game, int y, int ch);

// Minimap clicks set the scroll target with these single-precision factors
// (800 / 147 and 128 / 332.8 of the board per minimap pixel).
constexpr float MINIMAP_FACTOR_X = 5.44444466f;
constexpr float MINIMAP_FACTOR_Y = 0.384615391f;
constexpr int MINIMAP_ROW_FACTOR = 14;
constexpr int MINIMAP_CENTRE_RIGHT = 68; // the minimap's centre from the right edge
constexpr int MINIMAP_CENTRE_Y = 68;

// Pointer shapes the board asks for.
enum class CursorShape { Arrow, Wait, PointingHand, SizeAll };

// What the board needs from the window it lies in.
class BoardSurface {
  public:
    virtual ~BoardSurface() = default;
    // Where the piece in hand is drawn (window coordinates).
    virtual void SetPointerPos(int x, int y) = 0;
    // Redraws the view (RENDER_* flags).
    virtual void RenderView(int flags) = 0;
    // The graphs window.
    virtual bool GraphsOpen() const = 0;
};

// What the window must do after a mouse event, beyond what the rules did.
struct InputResult {
    bool setCursor = false; // cursor holds a new shape
    CursorShape cursor = CursorShape::Arrow;
    bool captureMouse = false;     // grab the mouse (left press)
    bool releaseMouse = false;     // let it go (left release)
    int postCommand = 0;           // a menu command to post (End turn, Tutorial), 0 none
    int startChallengeIsland = -1; // a click on the start screen: new challenge game on it
    bool openGraphs = false;       // the players box was clicked
    bool defaultHandling = false;  // the event is not the board's (right button)
};

// Pointer state of the board, kept between events by the window (the
// rules never see it).
struct BoardPointer {
    int lastX = 0, lastY = 0; // lastMouse: the last pointer position seen
    int proposedIsland = -1;  // island under the pointer on the start screen
    int buttonDown = 0;       // the left button is held
    int draggingView = 0;     // the press drags the view
};

// The press, move and release rules. Each takes the window point and the
// client size (the game's iClientWidth and iClientHeight) and acts on the
// game through the move and flow operations.
InputResult MouseMove(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y);
InputResult LeftButtonDown(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y);
InputResult LeftButtonUp(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y);
InputResult RightButtonUp(Game& game, BoardSurface& surface, BoardPointer& pointer, int x, int y);

} // namespace vell
