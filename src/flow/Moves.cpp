// A person's moves and the undo stack; see Moves.h. The victory test after
// a capture and the question helper come from the game flow.
//
// Values that may come from a loaded or received game (iSelected, iInHand,
// a province's capital) are checked before they index a table: a selection
// outside 1..499 or whose capital is not a capital of the current colour
// counts as no selection, and a hand holding anything but a castle or a man
// counts as empty.
#include "flow/Moves.h"

#include "flow/GameFlow.h"
#include "model/Board.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include <cstdlib>
#include <string>

namespace vell {

namespace {

bool ValidPiece(int piece) {
    return piece == CASTLE || IsMan(piece);
}

void SendHand(Game& game) {
    if (game.Networked()) game.net->SendHolding(game.rec.iInHand, game.iPointerX, game.iPointerY);
}

void SendHex(Game& game, int hex) {
    if (game.Networked()) game.net->SendChangeHex(hex);
}

// After a snapshot was restored: the hand, the whole board and a redraw.
void SendRestored(Game& game) {
    if (!game.Networked()) return;
    game.net->SendHolding(game.rec.iInHand, game.iPointerX, game.iPointerY);
    game.net->SendWholeWorld(0);
    game.net->SendUpdateScreen();
}

void TakePointer(Game& game, int boardX, int boardY) {
    game.iTakeX = game.iPointerX = boardX;
    game.iTakeY = game.iPointerY = boardY;
}

void Capture(UndoEntry& entry, const Game& game) {
    entry.board = game.board;
    entry.provinces = game.provinces;
    entry.iSelected = game.rec.iSelected;
    entry.iInHand = game.rec.iInHand;
}

void Restore(Game& game, const UndoEntry& entry) {
    game.board = entry.board;
    game.provinces = entry.provinces;
    game.rec.iSelected = entry.iSelected;
    game.rec.iInHand = entry.iInHand;
}

// A refusal on an own piece or a defended hex: sound, marker and tip. The
// marker is set and drawn before the tip opens, so that it stands on the
// board while the tip talks about it (the clock that clears it is paused
// while a question is open); the next tick after the tip takes it away.
void Refuse(Game& game, int tip, int markHex) {
    game.front->PlaySound(Sound::Oi);
    game.iHighlightHex = markHex;
    game.front->Redraw(RENDER_ALL);
    ShowTip(game, tip);
}

Sound KillSoundOf(int content) {
    switch (content) {
    case TREE_EVERYWHERE:
        return Sound::KillTreeEverywhere;
    case TREE_COASTAL:
        return Sound::KillTreeCoastal;
    case CAPITAL:
        return Sound::KillCapital;
    case CASTLE:
        return Sound::KillCastle;
    case MAN1:
        return Sound::KillMan1;
    case MAN2:
        return Sound::KillMan2;
    case MAN3:
        return Sound::KillMan3;
    case MAN4:
        return Sound::KillMan4;
    default:
        return Sound::Capture;
    }
}

// True when hex is land of colour c in province p (p not 0).
bool InProvince(const Game& game, int hex, int c, int p) {
    if (!IsValidIndex(hex) || p == 0) return false;
    const Hex& h = game.board[hex];
    return h.content != SEA && h.colour == c && h.province == p;
}

} // namespace

int SelectedCapital(const Game& game) {
    const int p = game.rec.iSelected;
    if (p < 1 || p > MAX_PROVINCE) return -1;
    const int cap = game.provinces[p].capital;
    if (!IsValidIndex(cap)) return -1;
    const Hex& h = game.board[cap];
    if (h.content != CAPITAL || h.colour != CurrentColour(game)) return -1;
    return cap;
}

// ---- Undo ----

void PushUndo(Game& game) {
    const bool boards = game.undoKeepsBoards;
    if (game.undoDepth >= UNDO_LIMIT) {
        for (int k = 1; k < UNDO_LIMIT; ++k) {
            UndoEntry& to = game.undoStack[k - 1];
            const UndoEntry& from = game.undoStack[k];
            if (boards) {
                to = from;
            } else {
                to.iSelected = from.iSelected;
                to.iInHand = from.iInHand;
            }
        }
        game.undoDepth = UNDO_LIMIT - 1;
    }
    if (game.undoDepth < 0) game.undoDepth = 0;
    UndoEntry& entry = game.undoStack[game.undoDepth];
    if (boards) {
        Capture(entry, game);
    } else {
        entry.iSelected = game.rec.iSelected;
        entry.iInHand = game.rec.iInHand;
    }
    ++game.undoDepth;
    game.iNothingToUndo = 0;
    game.iNoMoveYet = 0;
}

void PopUndo(Game& game) {
    if (game.undoDepth <= 0) return;
    if (game.undoDepth > UNDO_LIMIT) game.undoDepth = UNDO_LIMIT;
    --game.undoDepth;
    const UndoEntry& entry = game.undoStack[game.undoDepth];
    if (game.undoKeepsBoards) {
        Restore(game, entry);
    } else {
        game.rec.iSelected = entry.iSelected;
        game.rec.iInHand = entry.iInHand;
    }
}

void TakeTurnStartSnapshot(Game& game) {
    Capture(game.turnStartSnapshot, game);
    game.iNothingToUndo = 1;
    game.iNoMoveYet = 1;
}

void UndoAllMoves(Game& game) {
    Restore(game, game.turnStartSnapshot);
    game.iNothingToUndo = 1;
    game.undoDepth = 0;
}

void ReturnPieceInHand(Game& game) {
    if (game.rec.iInHand == 0) return;
    while (game.rec.iInHand != 0 && game.undoDepth > 0)
        PopUndo(game);
    // The oldest snapshots may have been dropped, or the game was loaded
    // with a piece in hand: go back to the turn start, and if even that
    // holds a piece, let it go.
    if (game.rec.iInHand != 0) UndoAllMoves(game);
    if (game.rec.iInHand != 0) game.rec.iInHand = 0;
    SendRestored(game);
    game.front->Redraw(RENDER_ALL);
}

// ---- Taking pieces ----

int SelectProvince(Game& game, int hex) {
    if (!IsValidIndex(hex)) return 0;
    const Hex& h = game.board[hex];
    if (h.content == SEA || IsMan(h.content) || h.colour != CurrentColour(game)) return 0;
    if (h.province < 1 || h.province > MAX_PROVINCE || game.provinces[h.province].count <= 1)
        return 0;
    game.rec.iSelected = h.province;
    return 1;
}

int LiftMan(Game& game, int hex, int boardX, int boardY) {
    if (!IsMyMove(game) || game.rec.iInHand != 0 || !IsValidIndex(hex)) return 0;
    Hex& h = game.board[hex];
    if (!IsMan(h.content) || h.colour != CurrentColour(game)) return 0;
    if (h.moved == 1) {
        game.rec.iSelected = h.province;
        ShowTip(game, TIP_MAN_HAS_MOVED);
        return 0;
    }
    game.front->PlaySound(Sound::PickUp);
    PushUndo(game);
    game.rec.iLifted = 1;
    game.iDragMoved = 0;
    TakePointer(game, boardX, boardY);
    game.rec.iInHand = h.content;
    h.content = LAND;
    game.rec.iSelected = h.province;
    SendHand(game);
    SendHex(game, hex);
    game.front->Redraw(RENDER_ALL);
    return 1;
}

int BuyMan(Game& game, int fromStack, int boardX, int boardY) {
    if (!IsMyMove(game)) return 0;
    const int cap = SelectedCapital(game);
    if (cap < 0 || game.board[cap].treasury < MONEY_FOR_MAN) return 0;
    const int hand = game.rec.iInHand;
    if (hand != 0 && !(IsMan(hand) && hand < MAN4)) return 0;
    game.front->PlaySound(Sound::PickUp);
    PushUndo(game);
    Hex& capital = game.board[cap];
    capital.treasury = static_cast<int16_t>(capital.treasury - MAN_PRICE);
    game.rec.iInHand = hand == 0 ? MAN1 : hand + 1;
    if (fromStack) {
        game.rec.iLifted = 1;
        game.iDragMoved = 0;
        TakePointer(game, boardX, boardY);
    } else {
        game.iPointerX = boardX;
        game.iPointerY = boardY;
    }
    SendHand(game);
    SendHex(game, cap);
    game.front->Redraw(RENDER_ALL);
    return 1;
}

int BuyCastle(Game& game, int boardX, int boardY) {
    if (!IsMyMove(game) || game.rec.iInHand != 0) return 0;
    const int cap = SelectedCapital(game);
    if (cap < 0 || game.board[cap].treasury < MONEY_FOR_CASTLE) return 0;
    game.front->PlaySound(Sound::PickUp);
    PushUndo(game);
    game.rec.iLifted = 1;
    game.iDragMoved = 0;
    TakePointer(game, boardX, boardY);
    game.rec.iInHand = CASTLE;
    Hex& capital = game.board[cap];
    capital.treasury = static_cast<int16_t>(capital.treasury - CASTLE_PRICE);
    SendHand(game);
    SendHex(game, cap);
    game.front->Redraw(RENDER_ALL);
    return 1;
}

// ---- Putting down ----

int CheckDrop(Game& game, int t) {
    if (!IsValidIndex(t)) t = 0; // off the board: the corner, which is sea
    const Hex& h = game.board[t];
    const int c = CurrentColour(game);
    const int hand = game.rec.iInHand;
    const int selected = game.rec.iSelected;

    if (h.content == SEA) {
        ShowTip(game, TIP_SEA);
        return 0;
    }
    if (hand == CASTLE) {
        if (!InProvince(game, t, c, selected)) {
            ShowTip(game, TIP_CASTLE_OUTSIDE);
            return 0;
        }
        if (h.content != LAND && h.content != GRAVE) {
            ShowTip(game, TIP_CASTLE_NOT_ON_LAND);
            return 0;
        }
    }
    if (h.colour == c && (h.content == CAPITAL || h.content == CASTLE)) {
        Refuse(game, TIP_OWN_CAPITAL_OR_CASTLE, t);
        return 0;
    }
    if (h.colour == c && IsMan(h.content) &&
        StrengthOf(h.content) + StrengthOf(hand) > MAX_STRENGTH) {
        Refuse(game, TIP_TOO_STRONG, t);
        return 0;
    }
    const int s = StrengthOf(hand);
    if (s > 0 && h.colour != c) {
        int defender = t;
        if (DefenceOf(game.board, t, &defender) >= s) {
            Refuse(game, TIP_DEFENDED, defender);
            return 0;
        }
    }
    if (InProvince(game, t, c, selected)) return 1;
    for (int off : NEIGHBOUR_OFFSETS)
        if (InProvince(game, t + off, c, selected)) return 1;
    ShowTip(game, TIP_OUT_OF_REACH);
    return 0;
}

int PlacePiece(Game& game, int t) {
    const int c = CurrentColour(game);
    const int piece = game.rec.iInHand;
    Hex& h = game.board[t];
    int captured = 0;
    if (h.colour == c) {
        if (IsTree(h.content) || h.content == GRAVE) {
            h.content = static_cast<int16_t>(piece);
            h.moved = 1;
            game.front->PlaySound(Sound::PutDown);
        } else if (IsMan(h.content)) {
            // CheckDrop has made sure the sum is at most 4 and the piece a man.
            h.content = static_cast<int16_t>(MAN1 - 1 + StrengthOf(h.content) + StrengthOf(piece));
            game.front->PlaySound(Sound::Add);
        } else {
            h.content = static_cast<int16_t>(piece);
            game.front->PlaySound(Sound::PutDown);
        }
    } else {
        game.front->PlaySound(KillSoundOf(h.content));
        h.content = static_cast<int16_t>(piece);
        h.colour = static_cast<int16_t>(c);
        h.moved = 1;
        FindProvinces(game, 1);
        game.rec.iSelected = game.board[t].province;
        captured = 1;
    }
    game.rec.iInHand = 0;
    return captured;
}

int PutDown(Game& game, int t) {
    if (!IsMyMove(game) || game.rec.iInHand == 0) return DROP_NOTHING;
    if (!ValidPiece(game.rec.iInHand)) { // a damaged hand from outside
        game.rec.iInHand = 0;
        return DROP_NOTHING;
    }
    if (!IsValidIndex(t)) t = 0;

    if (!CheckDrop(game, t)) {
        if (game.rec.iLifted == 1) {
            PopUndo(game);
            SendRestored(game);
            game.front->Redraw(RENDER_ALL);
        }
        return DROP_REFUSED;
    }
    if (game.iDragMoved == 0) {
        game.rec.iLifted = 0;
        return DROP_CARRIED;
    }

    ResetTips(game);
    const bool captured = PlacePiece(game, t) == 1;
    if (game.Networked()) {
        game.net->SendHolding(0, game.iPointerX, game.iPointerY);
        game.net->SendChangeHex(t);
    }
    game.front->Redraw(RENDER_ALL);
    if (captured) CheckVictory(game);
    return DROP_PLACED;
}

void MovePointer(Game& game, int boardX, int boardY) {
    const int c = CurrentColour(game);
    const bool personHere = c >= 0 && game.rec.iKind[c] == KIND_PERSON;
    if (game.rec.iInHand != 0 && (!game.Networked() || personHere)) {
        game.iPointerX = boardX;
        game.iPointerY = boardY;
        if (std::abs(boardX - game.iTakeX) > DRAG_THRESHOLD ||
            std::abs(boardY - game.iTakeY) > DRAG_THRESHOLD)
            game.iDragMoved = 1;
    }
    if (game.Networked() && personHere && !game.InWaitingRoom())
        game.net->SendHolding(game.rec.iInHand, boardX, boardY);
}

// ---- Tips ----

void ResetTips(Game& game) {
    game.iTipCode = 0;
    game.iTipRun = 0;
}

void ShowTip(Game& game, int code) {
    if (!game.options.showTips || code < TIP_FIRST || code > TIP_LAST) return;
    if (code == game.iTipCode) {
        ++game.iTipRun;
    } else {
        game.iTipCode = code;
        // A defended target and a man who has acted come up often in play:
        // their tip waits for the third time in a row.
        game.iTipRun = (code == TIP_DEFENDED || code == TIP_MAN_HAS_MOVED) ? 0 : 1;
    }
    constexpr int RUN_TO_SHOW = 2;
    if (game.rec.iDay != 0 && game.iTipRun < RUN_TO_SHOW) return;
    const std::string text = std::string(game.TextOf(TEXT_TIP_FIRST + code - 1)) + "\n\n" +
                             game.TextOf(TEXT_TIP_KEEP_SHOWING);
    if (AskQuestion(game, text, Buttons::YesNo, game.TextOf(TEXT_TIP_CAPTION)) == Answer::No)
        game.options.showTips = 0;
    ResetTips(game);
}

// ---- The press on the board ----

PressResult PressOnHex(Game& game, int hex, int boardX, int boardY) {
    if (!IsMyMove(game) || game.rec.iInHand != 0) return PressResult::Elsewhere;
    if (!IsValidIndex(hex)) hex = 0;
    const Hex& h = game.board[hex];
    const int c = CurrentColour(game);
    if (IsMan(h.content) && h.colour == c) {
        if (LiftMan(game, hex, boardX, boardY)) return PressResult::Lifted;
        return PressResult::MovedMan;
    }
    if (h.content != SEA && h.colour == c) {
        SelectProvince(game, hex);
        return PressResult::OwnLand;
    }
    if (game.rec.iDay == 0 && h.content != SEA && game.iEndTurnPressed == 0) {
        ShowTip(game, TIP_OTHER_COLOUR_DAY0);
        return PressResult::OtherDay0;
    }
    return PressResult::Elsewhere;
}

// ---- Undo commands ----

void UndoCommand(Game& game) {
    if (!IsMyMove(game)) return;
    if (game.undoDepth > 0) PopUndo(game);
    SendRestored(game);
    game.front->Redraw(RENDER_ALL);
}

void UndoAllMovesCommand(Game& game) {
    if (!IsMyMove(game)) return;
    if (AskQuestion(game, game.TextOf(TEXT_UNDO_ALL), Buttons::YesNo) != Answer::Yes) return;
    UndoAllMoves(game);
    SendRestored(game);
    game.front->Redraw(RENDER_ALL);
}

} // namespace vell
