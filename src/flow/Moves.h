// A person's moves: the undo stack and the turn-start snapshot, lifting a
// man, buying men and castles, the drop check with its tips and refusal
// marker, putting a piece down, and the Undo commands. Every action tells
// the other programs of a network game what changed. The mouse gestures
// that call these live in the window (ui/window/BoardInput); the computer player
// writes the board directly and does not come through here.
#pragma once

namespace vell {

struct Game;

// Tip codes of ShowTip.
constexpr int TIP_OWN_CAPITAL_OR_CASTLE = 1;
constexpr int TIP_TOO_STRONG = 2;
constexpr int TIP_SEA = 3;
constexpr int TIP_CASTLE_OUTSIDE = 4;
constexpr int TIP_CASTLE_NOT_ON_LAND = 5;
constexpr int TIP_DEFENDED = 6;
constexpr int TIP_OUT_OF_REACH = 7;
constexpr int TIP_OTHER_COLOUR_DAY0 = 8;
constexpr int TIP_MAN_HAS_MOVED = 9;
constexpr int TIP_FIRST = 1;
constexpr int TIP_LAST = 9;
// Texts of the tips: caption, the first tip (the others follow by code) and
// the question whether to go on showing tips.
constexpr int TEXT_TIP_CAPTION = 5000;
constexpr int TEXT_TIP_FIRST = 5010;
constexpr int TEXT_TIP_KEEP_SHOWING = 5030;
// Question of Undo all moves.
constexpr int TEXT_UNDO_ALL = 6020;
// Money a capital needs before a man (10) or a castle (15) can be bought.
constexpr int MONEY_FOR_MAN = 10;
constexpr int MONEY_FOR_CASTLE = 15;
// The pointer must move more than this many pixels from where the piece was
// taken before a release counts as a drop.
constexpr int DRAG_THRESHOLD = 2;

// Results of PutDown.
constexpr int DROP_REFUSED = 0; // CheckDrop refused (the piece went back or stays in hand)
constexpr int DROP_PLACED = 1;  // the piece is on the board
constexpr int DROP_CARRIED = 2; // accepted, but the pointer had not moved: still in hand
constexpr int DROP_NOTHING = 3; // nothing in hand, or no moves allowed now

// Moves act only while it is my move (IsMyMove, GameFlow.h).

// The hex of the selected province's capital (a capital of the colour to
// move), or -1 without a usable selection.
int SelectedCapital(const Game& game);

// The undo stack of the turn.
void PushUndo(Game& game);
void PopUndo(Game& game);
void TakeTurnStartSnapshot(Game& game);
void UndoAllMoves(Game& game);
// Takes back lifts and purchases until the hand is empty (time-out, Auto
// move, surrender). Falls back to the turn start, and at last to an empty
// hand, so it always ends with nothing in hand.
void ReturnPieceInHand(Game& game);

// Selects the province of a non-sea, non-man hex of the current colour when
// it has more than one hex. Returns 1 when selected.
int SelectProvince(Game& game, int hex);
// Lifts the unmoved man of the current colour on hex into the hand; the
// pointer (board position) is remembered as where the piece was taken.
// A man who has acted selects his province and offers tip 9. Returns 1
// when lifted.
int LiftMan(Game& game, int hex, int boardX, int boardY);
// Buys a man for the selected province: a man1 into an empty hand, or one
// level more for the man in hand. fromStack is 1 for the soldier stack (the
// pointer is then remembered and iLifted set), 0 for the right click.
// Returns 1 when bought.
int BuyMan(Game& game, int fromStack, int boardX, int boardY);
// Buys a castle from the castle stack into an empty hand. Returns 1 when bought.
int BuyCastle(Game& game, int boardX, int boardY);

// 1 if the piece in hand may be put on hex, else 0 after the refusal: its
// tip, and for the refusals on own pieces and defended hexes the refusal
// sound and marker.
int CheckDrop(Game& game, int hex);
// Puts the piece in hand down on hex: see the DROP_* results.
int PutDown(Game& game, int hex);
// What an accepted put-down does to the board, and nothing more: the piece
// in hand goes onto hex (which CheckDrop has accepted) with its sound; a
// capture runs the province pass and selects the new province. The hand is
// empty afterwards. Nothing is sent beyond what the pass sends, and no
// victory test runs (PutDown adds both). Returns 1 for a capture, else 0.
// The host's move checker runs it on its own copy of the game.
int PlacePiece(Game& game, int hex);
// The pointer moved to a board position: remembered for the piece in hand,
// marks the drag once it is more than DRAG_THRESHOLD pixels from where the
// piece was taken, and tells the other programs of a network game.
void MovePointer(Game& game, int boardX, int boardY);

// The tip for a refused action (codes 1..9), with run counting.
void ShowTip(Game& game, int code);
// Forgets the run of refusals.
void ResetTips(Game& game);

// What a press on a board hex with an empty hand did.
enum class PressResult {
    Lifted,    // a man is in hand
    MovedMan,  // a man who has acted: province selected, tip 9 offered
    OwnLand,   // own land: province selected if it has more than one hex
    OtherDay0, // another colour's land on day 0: tip 8 offered
    Elsewhere, // anything else
};
// The press rules on hex with nothing in hand, for a person to move; the
// caller starts a view drag for OwnLand and Elsewhere (and for MovedMan
// when tips are off), and clears its button flag for MovedMan and OtherDay0.
// Tip 8 needs the End Turn button not to be held (iEndTurnPressed 0).
PressResult PressOnHex(Game& game, int hex, int boardX, int boardY);

// The menu commands Undo (Ctrl+U, Backspace) and Undo all moves (asks text 6020).
void UndoCommand(Game& game);
void UndoAllMovesCommand(Game& game);

} // namespace vell
