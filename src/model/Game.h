// The Game object: all state of one running program that the rules, the
// computer player and the files work on. The desktop program owns one; tests
// make as many as they like. It holds the seams (front end, network link)
// by pointer; both default to silent implementations.
#pragma once

#include "model/ColourSchemes.h"
#include "model/FrontEnd.h"
#include "model/Limits.h"
#include "model/NetworkLink.h"
#include "model/Options.h"
#include "model/Random.h"
#include "model/Records.h"
#include "model/TextTable.h"

#include <array>
#include <string>

namespace vell {

struct UndoEntry {
    Board board;
    ProvinceTable provinces;
    int32_t iSelected = 0;
    int32_t iInHand = 0;
};

// Where a session stands, for every program with or without a window.
enum class SessionPhase {
    NoGame,  // no game in progress: the start screen
    Waiting, // a network waiting room is open (a finished game may lie behind it)
    Playing, // a game in progress
    Over,    // a game won and not yet left
};

struct Game {
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Board and records.
    Board board{};
    ProvinceTable provinces{};
    GameRecord rec{};
    DayHistory dayStats{};
    HighScoreTable highScores{};
    Options options{};
    // The ten colour schemes; scheme 0 is rewritten by each theme that loads.
    SchemeTable schemeTable = BuiltinSchemeTable();

    // Undo (one turn).
    std::array<UndoEntry, UNDO_LIMIT> undoStack{};
    int undoDepth = 0;
    UndoEntry turnStartSnapshot{};
    // False in a game whose owner keeps the boards of its Undo snapshots
    // itself (the host's move checker records what each of its moves
    // changed instead of a copy of the board for every lift): PushUndo then
    // keeps only the selection and the hand of a snapshot, and PopUndo
    // gives back only those. The turn start is always kept whole.
    bool undoKeepsBoards = true;
    int iNothingToUndo = 1;
    int iNoMoveYet = 1;

    // Run-time values, never saved.
    int iNetworkStatus = NET_NONE;
    // A network waiting room is open: a host waits for Begin ("Waiting for
    // other players"), a joined program for the host's start ("Waiting for
    // Server"). The timers pause and nobody plays the board meanwhile. The
    // dialogs show this state; they do not hold it.
    int iWaitingRoom = 0;
    int iComputerMoving = 0;
    // Steps of the computer turn being played (ComputerStep counts them
    // against COMPUTER_TURN_STEP_LIMIT; ComputerBeginTurn starts at 0).
    int iComputerSteps = 0;
    int iTurnClock = 0;
    int iHighlightHex = 0;
    // A modal question or dialog is open: set only through QuestionGuard.
    int iQuestionOpen = 0;
    int iEndTurnPressed = 0;
    // The piece in hand has been dragged past DRAG_THRESHOLD (a release puts it down).
    int iDragMoved = 0;
    int iChallengeIsland = -1;
    // Pointer position (board pixels) where the piece in hand was taken.
    int iTakeX = 0, iTakeY = 0;
    // Pointer position (board pixels) now, sent with the piece in hand.
    int iPointerX = 0, iPointerY = 0;
    // Tips: the last refused code and how often it came in a row.
    int iTipCode = 0, iTipRun = 0;
    // Seconds left of a person's time limit when last looked at (for the tick sound).
    int iSecondsLeft = -1;
    // Re-entry guards of the two timers.
    int iInStepTick = 0, iInClockTick = 0;
    // The desktop program writes the current game at each person's turn
    // start (1); tests and the tools leave it off. A failed write of it has
    // been told once already (1).
    int iSaveAtPersonTurn = 0;
    int iTurnSaveFailureTold = 0;
    // Client size of the window, for ClampView.
    int iClientWidth = 800, iClientHeight = 580;

    SharedRandom random;
    IslandRandom islandRandom;
    TextTable texts;
    std::string programFolder; // ends with '/', or empty for the current folder
    // This computer's address as the players of a hosted network game see
    // it, set by the program that hosts; the title shows it.
    std::string networkAddress;

    FrontEnd* front = &silentFront;
    NetworkLink* net = &nullLink;

    const char* TextOf(int n) const { return texts.TextOf(n); }

    // True for a colour played by a person at this computer.
    bool IsPersonHere(int c) const {
        return c >= 0 && c < MAX_COLOURS && rec.iKind[c] == KIND_PERSON && rec.iTakenOver[c] == 0;
    }
    // True for a colour played by the computer (its own or taken over).
    bool IsComputerPlayed(int c) const {
        return c >= 0 && c < MAX_COLOURS &&
               (rec.iKind[c] == KIND_COMPUTER || rec.iTakenOver[c] == 1);
    }
    bool Networked() const { return iNetworkStatus != NET_NONE; }
    bool InWaitingRoom() const { return iWaitingRoom != 0; }
    SessionPhase Phase() const {
        if (iWaitingRoom) return SessionPhase::Waiting;
        if (rec.iPlaying != 1) return SessionPhase::NoGame;
        return rec.iGameOver ? SessionPhase::Over : SessionPhase::Playing;
    }
    bool Hosting() const { return iNetworkStatus == NET_HOST || iNetworkStatus == NET_PERMANENT; }

  private:
    SilentFrontEnd silentFront;
    NullLink nullLink;
};

// The colour to move (0..5), or -1 when the record holds none.
inline int CurrentColour(const Game& game) {
    const int c = game.rec.iCurrentColour;
    return c >= 0 && c < MAX_COLOURS ? c : -1;
}

// The computer level of colour c (0..5) held to LEVEL_MIN..LEVEL_MAX: the
// record may come from a file or another computer.
inline int LevelOf(const Game& game, int c) {
    const int level = game.rec.iLevel[c];
    return level < LEVEL_MIN ? LEVEL_MIN : level > LEVEL_MAX ? LEVEL_MAX : level;
}

// Marks a modal question or dialog as open (Game::iQuestionOpen) for its
// lifetime, so that both timers pause meanwhile; the mark it found is put
// back when it goes, so nested questions leave the outer one open.
class QuestionGuard {
  public:
    explicit QuestionGuard(Game& game) : game_(game), was_(game.iQuestionOpen) {
        game_.iQuestionOpen = 1;
    }
    ~QuestionGuard() { game_.iQuestionOpen = was_; }
    QuestionGuard(const QuestionGuard&) = delete;
    QuestionGuard& operator=(const QuestionGuard&) = delete;

  private:
    Game& game_;
    int was_;
};

} // namespace vell
