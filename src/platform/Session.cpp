// A session of the game without a window; see Session.h.
#include "platform/Session.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "flow/NewGame.h"
#include "formats/GameFile.h"
#include "formats/LanguageFile.h"
#include "formats/OptionsFile.h"
#include "formats/ProgramFiles.h"
#include "model/ColourSchemes.h"
#include "model/TextTable.h"

#include <cstring>

namespace vell {

namespace {
// What the New Game dialog proposes at start: the easiest difficulty and
// four minutes a turn.
constexpr int START_DIFFICULTY = 1;
constexpr int START_TIME_LIMIT = 4;
} // namespace

Session::Session(Game& game) : game_(game) {}

void Session::ReadOptionsAtStart(uint32_t tickCount) {
    game_.iNetworkStatus = NET_NONE;
    game_.random.Seed(tickCount);
    game_.iNothingToUndo = 1;
    game_.iNoMoveYet = 1;
    // Temporary files of writes that a killed run left behind.
    RemoveStaleTemporaryFiles(game_.programFolder);
    if (!ReadOptions(game_.programFolder, game_.options))
        SetDefaultOptions(game_.options, game_.random);
}

bool Session::ListThemeFiles(const ThemeWarning& warn) {
    return ListThemes(game_, themes_, warn) == 1;
}

void Session::ResetStartUpValues() {
    game_.iHighlightHex = 0;
    game_.iChallengeIsland = -1;
    game_.rec.iViewX = game_.rec.iViewY = 0;
    game_.rec.iGraph = 0;
    game_.rec.iDifficulty = START_DIFFICULTY;
    game_.rec.iTimeLimit = START_TIME_LIMIT;
    game_.iEndTurnPressed = 0;
    game_.iTurnClock = 0;
}

int Session::ChooseStartLanguage() {
    const Options& o = game_.options;
    std::string wanted(o.languageName, strnlen(o.languageName, sizeof o.languageName));
    if (o.languageIndex < 0 || wanted.empty()) wanted = SystemLanguageName();
    languages_.names = FindLanguages(QString::fromStdString(game_.programFolder));
    return ChooseLanguage(languages_.names, wanted);
}

void Session::UseLanguage(int k) {
    if (k < 0 || k >= languages_.Count()) return;
    const std::string name = languages_.LanguageName(k);
    Options& o = game_.options;
    o.languageIndex = static_cast<int16_t>(k);
    std::memset(o.languageName, 0, sizeof o.languageName);
    std::strncpy(o.languageName, name.c_str(), sizeof o.languageName - 1);
    LoadLanguageFile(game_.texts, game_.programFolder, name);
}

void Session::ReadScores() {
    ReadHighScores(game_.programFolder, game_.highScores);
}

bool Session::ResumeCurrentGame() {
    // A damaged file is kept beside and the player told once (formats).
    const bool resumed = vell::ResumeCurrentGame(game_) == 1 && game_.rec.iPlaying == 1;
    if (resumed) SetColoursFromScheme(game_);
    game_.undoDepth = 0;
    TakeTurnStartSnapshot(game_);
    return resumed;
}

Session::StartResult Session::StartUp(uint32_t tickCount, const ThemeWarning& warn) {
    ReadOptionsAtStart(tickCount);
    if (!ListThemeFiles(warn)) return StartResult::NoThemes;
    ResetStartUpValues();
    const int language = ChooseStartLanguage();
    if (language < 0) return StartResult::NoLanguage;
    UseLanguage(language);
    // A program without a window loads no theme picture; the theme index
    // the options name is the one a window would start with.
    game_.options.themeIndex =
        static_cast<int16_t>(StartThemeIndex(themes_, game_.options.themeIndex));
    ReadScores();
    if (ResumeCurrentGame()) UpdateTitle(game_);
    return StartResult::Ready;
}

int Session::NewGame(const GameSetup& setup, std::string* why) {
    return StartNewGame(game_, setup, why, NetworkOnStart::Leave);
}

void Session::WriteFilesAtClose() {
    // Each write that fails is reported once, with its reason.
    WriteProgramFiles(game_);
}

} // namespace vell
