// A session of the game without a window: what a program does from its
// start to its close apart from showing anything. It reads the options,
// lists the theme files (names only), chooses and loads the language,
// reads the scores, resumes the game of the last run, starts new games
// from a setup record and writes the three files at the close. The desktop
// window runs these steps with its own work (menus, pictures) between them;
// a program without a window runs StartUp (the headless session test does).
// vell-server and `vell-tool join` are not sessions of this kind: they keep
// no options, scores or current game of a player, and take only the game
// clock and the network parts from platform/NetworkProgram.
#pragma once

#include "model/Game.h"
#include "model/GameSetup.h"
#include "platform/Languages.h"
#include "platform/ThemeList.h"

#include <cstdint>
#include <string>

namespace vell {

class Session {
  public:
    // game.programFolder must be set.
    explicit Session(Game& game);

    // ---- Start-up, step by step, in this order ----

    // The state of a program that has just started (no network game, the
    // shared generator seeded with tickCount, nothing to undo) and the
    // options: those of the options file, else the defaults.
    void ReadOptionsAtStart(uint32_t tickCount);
    // The theme files of the Themes folder by name, and the theme index of
    // the options after listing; false (after warn) when there is none.
    bool ListThemeFiles(const ThemeWarning& warn);
    // The run-time values every start begins with.
    void ResetStartUpValues();
    // The language table of the Languages folder and the entry to load: the
    // options' language, or the system's when they name none; -1 when the
    // folder holds no language file.
    int ChooseStartLanguage();
    // Makes entry k of the language table the one in use: the options name
    // it and the text table is read from its file. Nothing for a k outside.
    void UseLanguage(int k);
    void ReadScores();
    // The current game of the last run: true when it was read and is in
    // progress (its side colours from the scheme in use); the undo stack is
    // empty and the turn starts from the position either way.
    bool ResumeCurrentGame();

    // Every step above for a program without a window.
    enum class StartResult {
        Ready,      // the session is ready (a game may have been resumed)
        NoThemes,   // the Themes folder holds no theme file
        NoLanguage, // the Languages folder holds no language file
    };
    StartResult StartUp(uint32_t tickCount, const ThemeWarning& warn = {});

    // ---- Games and the close ----

    // A new game from a setup record (StartNewGame, flow/NewGame.h).
    int NewGame(const GameSetup& setup, std::string* why = nullptr);
    // The close: the scores, the current game and the options.
    void WriteFilesAtClose();

    Game& GameState() { return game_; }
    SessionPhase Phase() const { return game_.Phase(); }
    const LanguageTable& Languages() const { return languages_; }
    const ThemeList& Themes() const { return themes_; }

  private:
    Game& game_;
    LanguageTable languages_;
    ThemeList themes_;
};

} // namespace vell
