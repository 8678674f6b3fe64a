// Messages about the program's files and the care of its folder; see
// ProgramFiles.h.
#include "formats/ProgramFiles.h"

#include "formats/GameFile.h"
#include "formats/MapFile.h"
#include "formats/OptionsFile.h"
#include "model/Game.h"
#include "model/Limits.h"

namespace vell {

std::string FileReason(const Game& game, const FileError& error) {
    if (error.fault == FileFault::NotRegular) return game.TextOf(TEXT_REASON_NOT_REGULAR);
    return FileErrorReason(error);
}

std::string WithReason(const std::string& text, const std::string& reason) {
    if (reason.empty()) return text;
    return text + "\n\n(" + reason + ")";
}

void ReportFileFailure(Game& game, const std::string& text, const std::string& reason) {
    // The message is a modal question like any other: the timers wait for it.
    QuestionGuard open(game);
    game.front->Ask(WithReason(text, reason), PROGRAM_CAPTION, Buttons::Ok);
}

void ReportFileFailure(Game& game, int text, const std::string& reason) {
    ReportFileFailure(game, std::string(game.TextOf(text)), reason);
}

int WriteProgramFiles(Game& game) {
    int failed = 0;
    failed += WriteHighScores(game) ? 0 : 1;
    failed += WriteCurrentGame(game) ? 0 : 1;
    failed += WriteOptions(game) ? 0 : 1;
    return failed;
}

int RemoveStaleTemporaryFiles(const std::string& programFolder) {
    return RemoveStaleTemporaries(programFolder) +
           RemoveStaleTemporaries(programFolder + MAPS_FOLDER);
}

} // namespace vell
