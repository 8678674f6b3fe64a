// The commands of the game; see Commands.h.
#include "flow/Commands.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/SaveAndOpen.h"
#include "formats/OptionsFile.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"

namespace vell {

namespace {
// A new friendly game proposes one of the first ten islands at random.
constexpr int FRIENDLY_PROPOSALS = 10;

// Any nonzero value counts as on, so a stored 5 becomes 0 and the next call makes it 1.
void Toggle(int32_t& option) {
    option = option ? 0 : 1;
}
} // namespace

// Numbers with a rule of their own are settled in the switch; the rest reach the scheme test and
// are otherwise enabled, even a number no menu uses.
bool CommandEnabled(const Game& game, int command) {
    const bool net = game.Networked();
    const bool running = GameRunning(game);
    const bool mine = IsMyMove(game);
    switch (command) {
    case CMD_NEW_NETWORK:
        return false; // network play is not part of this program yet
    case CMD_NEW_CHALLENGE:
    case CMD_NEW_FRIENDLY:
    case CMD_OPEN:
    case CMD_MAP_EDITOR:
        return !net;
    case CMD_SAVE:
    case CMD_SAVE_AS:
    case CMD_RESTART:
        // A finished game is no longer running, so it can be neither saved nor restarted.
        return !net && running;
    case CMD_UNDO:
        return mine && game.undoDepth > 0;
    case CMD_UNDO_ALL:
        // This goes by its own flag, not by undoDepth, so the two undo items can differ.
        return mine && game.iNothingToUndo == 0;
    case CMD_AUTO_MOVE:
    case CMD_END_TURN:
    case CMD_SURRENDER:
        // IsMyMove already includes GameRunning, and these three stay available in a network game.
        return mine;
    default:
        break;
    }
    if (SchemeOfCommand(command) >= 0) return !net;
    return true;
}

CommandOutcome RunGameCommand(Game& game, int command, uint32_t tickCount) {
    // Callers need not ask first: the rules are applied again here, before anything changes.
    if (!CommandEnabled(game, command)) return CommandOutcome::Disabled;
    const int scheme = SchemeOfCommand(command);
    if (scheme >= 0) {
        ApplyScheme(game, scheme);
        WriteOptions(game);
        return CommandOutcome::Done;
    }
    switch (command) {
    case CMD_NEW_CHALLENGE:
        game.random.Seed(tickCount);
        // One number is drawn and dropped, so later draws start from the second of the seed's
        // sequence.
        game.random.Next();
        NewGame(game, 0, 1);
        break;
    case CMD_NEW_FRIENDLY:
        game.random.Seed(tickCount);
        // The remainder is 0 to 9 and the 1 shifts it to 1 to 10: a draw of 27 proposes island 8.
        NewGame(game, 1, 1 + game.random.Next() % FRIENDLY_PROPOSALS);
        break;
    case CMD_OPEN:
        OpenCommand(game);
        break;
    case CMD_SAVE:
        SaveGame(game);
        break;
    case CMD_SAVE_AS:
        SaveAsCommand(game);
        break;
    case CMD_RESTART:
        RestartGame(game);
        break;
    case CMD_UNDO:
        UndoCommand(game);
        break;
    case CMD_UNDO_ALL:
        UndoAllMovesCommand(game);
        break;
    case CMD_AUTO_MOVE:
        AutoMoveCommand(game);
        break;
    case CMD_END_TURN:
        EndTurnCommand(game);
        break;
    case CMD_SURRENDER:
        SurrenderCommand(game);
        break;
    case CMD_GAME_SOUNDS:
        Toggle(game.options.gameSounds);
        break;
    case CMD_NETWORK_SOUNDS:
        Toggle(game.options.networkSounds);
        break;
    case CMD_SHOW_WARNING:
        Toggle(game.options.showWarning);
        break;
    case CMD_SHOW_TIPS:
        Toggle(game.options.showTips);
        break;
    default:
        // Enabled commands without a case end here, such as CMD_EXIT, CMD_MAP_EDITOR and unknown
        // numbers.
        return CommandOutcome::ForTheWindow;
    }
    return CommandOutcome::Done;
}

} // namespace vell
