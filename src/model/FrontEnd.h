// The front-end seam: everything the rules need from a screen. The desktop
// program implements it with Qt; vell-tool uses the silent front end below
// (the tests' recording one is tests/support/RecordingFrontEnd.h). Calls
// are direct and run to completion.
#pragma once

#include "model/GameSetup.h"
#include "model/Records.h"

#include <string>
#include <vector>

namespace vell {

struct Game;

// Render flags of the view.
constexpr int RENDER_BOARD = 1;
constexpr int RENDER_MINIMAP = 2;
constexpr int RENDER_PROVINCE = 4;
constexpr int RENDER_PLAYERS = 8;
constexpr int RENDER_LEGEND = 16;
constexpr int RENDER_POINTER = 64;
constexpr int RENDER_ALL = 255;

// Every sound event of the game. Move sounds come from the theme; the rest
// are fixed wave files. The front end maps each to its file and applies the
// Game sounds / Network sounds options.
enum class Sound {
    PickUp,
    PutDown,
    Add,
    Capture,
    Oi,
    KillMan1,
    KillMan2,
    KillMan3,
    KillMan4,
    KillTreeCoastal,
    KillTreeEverywhere,
    KillCastle,
    KillCapital,
    Tick,       // "Tick.wav", game option
    TimeOut,    // "TimeOut.wav", game option
    Victory,    // "Victory.wav", game option
    YourTurn,   // "YourTurn.wav", network option
    Connect,    // "Connect.wav", network option
    Disconnect, // "Disconnect.wav", network option
    NewGame,    // "NewGame.wav", network option
    Surrender,  // "Surrender.wav", network option, waited for
};

enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // RenderView with the RENDER_* flags (does nothing while no game runs).
    virtual void Redraw(int flags) = 0;
    // The challenge score list, marking one island (-1 for none).
    virtual void DrawStartScreen(int markIsland) = 0;
    virtual void PlaySound(Sound sound) = 0;
    // A modal question or message box; returns the button pressed.
    virtual Answer Ask(const std::string& text, const std::string& caption, Buttons buttons) = 0;
    // The Victory dialog for colour w (modal).
    virtual void ShowVictoryDialog(int colour) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Flash the main window unless one of the program's own windows is in front.
    virtual void FlashIfInactive() = 0;
    // The New Game dialog: edits the setup of the new game; returns true when confirmed.
    virtual bool RunNewGameDialog(int mode, int proposedIsland, GameSetup& setup) = 0;
    // File dialogs; an empty result means cancelled.
    virtual std::string AskOpenGameFile() = 0;
    virtual std::string AskSaveGameFile(const std::string& suggestedPath) = 0;
    // The graphs window, if open, shows the new history.
    virtual void RefreshGraphs() = 0;
    // The plain arrow pointer (at a person's turn start).
    virtual void ShowNormalCursor() = 0;
    // Side colours changed: remake pens and brushes.
    virtual void ColoursChanged() = 0;
    // The session entered or left a network waiting room (Game::iWaitingRoom):
    // a window opens or closes the waiting dialog of its role.
    virtual void WaitingRoomChanged() {}
};

// Says nothing, shows nothing, answers every question with its default:
// Yes for Yes/No questions, Ok for messages. Dialogs are cancelled.
class SilentFrontEnd : public FrontEnd {
  public:
    void Redraw(int) override {}
    void DrawStartScreen(int) override {}
    void PlaySound(Sound) override {}
    Answer Ask(const std::string&, const std::string&, Buttons b) override {
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    void ShowVictoryDialog(int) override {}
    void SetTitle(const std::string&) override {}
    void FlashIfInactive() override {}
    bool RunNewGameDialog(int, int, GameSetup&) override { return false; }
    std::string AskOpenGameFile() override { return {}; }
    std::string AskSaveGameFile(const std::string&) override { return {}; }
    void RefreshGraphs() override {}
    void ShowNormalCursor() override {}
    void ColoursChanged() override {}
    void WaitingRoomChanged() override {}
};

} // namespace vell
