// The Open, Save and Save as commands: the file dialogs through the front
// end, the file names kept in the record, and taking over an opened game.
// The file format itself is in GameFile.h; the dialogs are desktop code.
#pragma once

namespace vell {

struct Game;

// Question before a game in progress is given up (Open, New game).
constexpr int TEXT_SAVE_FIRST = 6000;

// The Save command: WriteGameFile to szFilePath, or SaveGameAs when the
// game has no file yet. The title is not refreshed.
int SaveGame(Game& game);
// Save as: the save dialog through the front end (starting in the program
// folder); 0 when it is cancelled, else the result of writing the chosen
// file, whose path and title go into the record first (and are put back
// as they were when the write fails). The title is not refreshed.
int SaveGameAs(Game& game);
// The Save as command: SaveGameAs, and UpdateTitle when it succeeded.
int SaveAsCommand(Game& game);
// The Open dialog and the reading of the chosen game: stops networking,
// reads the file and, when it is sound, takes the game over (file names,
// province pass, colours, selection and undo cleared, turn-start snapshot,
// redraw, title, victory test). A file that cannot be used changes nothing
// and shows text 6019 with the reason (not a game, another version, cut
// short, damaged, or the system's reason it could not be read). Returns 1
// when a game was opened.
int OpenGame(Game& game);
// The Open command: without a network game and with a game in progress,
// asks text 6000 (Yes, No, Cancel) first; Cancel stops, Yes saves and stops
// when saving fails. Then OpenGame.
int OpenCommand(Game& game);

// The current game is written (atomically) whenever a person's turn begins,
// so that a crash or a kill costs at most the turn being played. Only where
// Game::iSaveAtPersonTurn is 1 (the desktop program); a failed write is
// told once a run (text 6018 and the system's reason), later ones quietly.
void SaveAtPersonTurn(Game& game);

} // namespace vell
