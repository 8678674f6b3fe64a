// The Open, Save and Save as commands; see SaveAndOpen.h.
#include "flow/SaveAndOpen.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "formats/AtomicFile.h"
#include "formats/GameFile.h"
#include "formats/ProgramFiles.h"
#include "model/Game.h"
#include "model/Provinces.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace vell {

namespace {

// Stores text into a fixed field, or empties it when it does not fit whole.
template <size_t N> bool StoreText(char (&field)[N], const std::string& text) {
    if (text.size() >= N || text.find('\0') != std::string::npos) {
        field[0] = '\0';
        return false;
    }
    std::copy(text.begin(), text.end(), field);
    std::fill(field + text.size(), field + N, '\0');
    return true;
}

} // namespace

int SaveGame(Game& game) {
    if (game.rec.szFilePath[0] != '\0') return WriteGameFile(game, game.rec.szFilePath);
    return SaveGameAs(game);
}

int SaveGameAs(Game& game) {
    const std::string path = game.front->AskSaveGameFile(game.programFolder);
    if (path.empty()) return 0;
    GameRecord& r = game.rec;
    char oldPath[PATH_CHARS], oldTitle[PATH_CHARS];
    std::copy(std::begin(r.szFilePath), std::end(r.szFilePath), oldPath);
    std::copy(std::begin(r.szFileTitle), std::end(r.szFileTitle), oldTitle);
    // A path too long for the record is written all the same, but the game
    // then has no file to go back to: the next Save asks again.
    if (StoreText(r.szFilePath, path)) {
        if (!StoreText(r.szFileTitle, FileNameOf(path))) r.szFilePath[0] = '\0';
    } else {
        r.szFileTitle[0] = '\0';
    }
    const int written = WriteGameFile(game, path);
    if (!written) {
        std::copy(std::begin(oldPath), std::end(oldPath), r.szFilePath);
        std::copy(std::begin(oldTitle), std::end(oldTitle), r.szFileTitle);
    }
    return written;
}

int SaveAsCommand(Game& game) {
    const int written = SaveGameAs(game);
    if (written == 1) UpdateTitle(game);
    return written;
}

int OpenGame(Game& game) {
    QuestionGuard open(game);
    const std::string path = game.front->AskOpenGameFile();
    int opened = 0;
    if (!path.empty()) {
        if (game.Networked()) {
            game.net->StopNetworking();
            game.iNetworkStatus = NET_NONE;
        }
        GameFileProblem problem;
        if (!ReadGameFile(game, path, &problem)) {
            // The game in progress goes on; the player learns why nothing opened.
            ReportFileFailure(game, TEXT_GAME_NOT_OPENED, GameFileProblemReason(game, problem));
        } else {
            opened = 1;
            GameRecord& r = game.rec;
            if (!StoreText(r.szFilePath, path) || !StoreText(r.szFileTitle, FileNameOf(path))) {
                r.szFilePath[0] = '\0';
                r.szFileTitle[0] = '\0';
            }
            FindProvinces(game, 1);
            game.front->ColoursChanged();
            r.iSelected = 0;
            // Nothing of the game given up carries over into the opened one.
            ResetRunTimeValues(game);
            TakeTurnStartSnapshot(game);
            RedrawAll(game);
            UpdateTitle(game);
            CheckVictory(game);
        }
    }
    return opened;
}

int OpenCommand(Game& game) {
    if (!game.Networked() && game.rec.iPlaying == 1) {
        const Answer a = AskQuestion(game, game.TextOf(TEXT_SAVE_FIRST), Buttons::YesNoCancel);
        if (a == Answer::Cancel) return 0;
        if (a == Answer::Yes && !SaveGame(game)) return 0;
    }
    return OpenGame(game);
}

void SaveAtPersonTurn(Game& game) {
    if (game.iSaveAtPersonTurn != 1) return;
    FileError error;
    if (WriteGameFileQuietly(game, game.programFolder + CURRENT_GAME_FILE, &error)) return;
    if (game.iTurnSaveFailureTold) return;
    game.iTurnSaveFailureTold = 1;
    ReportFileFailure(game, TEXT_GAME_WRITE_FAILED, FileReason(game, error));
}

} // namespace vell
