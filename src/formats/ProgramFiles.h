// What the program tells the player about its own files, and the care of
// the program folder as a whole: the reason of a failed read or write in
// the player's language (the system's own words for a failed call),
// appended to the message by number; the writes of the close; and, at
// start, the removal of the temporary files a killed run left behind.
//
// Messages keep their texts by number and gain the reason after a blank
// line, in parentheses: "The game could not be saved.\n\n(No space left on
// device)". Every failed write shows one such message, naming what was not
// saved.
#pragma once

#include "formats/AtomicFile.h"

#include <string>

namespace vell {

struct Game;

// The reason of a file that is a folder, a device, a pipe or a socket.
constexpr int TEXT_REASON_NOT_REGULAR = 6025;

// The reason of a file error for the player: the system's message for a
// failed call (strerror, in the locale's language), text 6025 for a file
// that is not a regular file.
std::string FileReason(const Game& game, const FileError& error);
// text, a blank line and the reason in parentheses; text alone when the
// reason is empty.
std::string WithReason(const std::string& text, const std::string& reason);
// The message box of a failed read or write: WithReason, caption "Vell", OK.
void ReportFileFailure(Game& game, const std::string& text, const std::string& reason);
void ReportFileFailure(Game& game, int text, const std::string& reason);

// The writes of the close, in their order: the challenge scores, the
// current game and the options. Each failure shows its own message (texts
// 6016, 6018, 6017 with the reason). Returns how many of the three failed.
int WriteProgramFiles(Game& game);

// RemoveStaleTemporaries on the program folder and on its Maps folder, the
// two folders the program writes on its own. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& programFolder);

} // namespace vell
