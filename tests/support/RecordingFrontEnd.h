// The tests' front end: records what the rules asked of it and answers
// questions from a script (then the defaults of SilentFrontEnd). No test
// framework here, so the fuzz checks use it too.
#pragma once

#include "model/FrontEnd.h"
#include "model/GameSetup.h"

#include <string>
#include <utility>
#include <vector>

namespace vell {

// Records what the rules asked of it, and answers questions from a script
// (then the defaults of SilentFrontEnd), for tests.
class RecordingFrontEnd : public SilentFrontEnd {
  public:
    struct Question {
        std::string text, caption;
        Buttons buttons;
    };

    void Redraw(int flags) override { redraws.push_back(flags); }
    void DrawStartScreen(int mark) override { startScreens.push_back(mark); }
    void PlaySound(Sound s) override { sounds.push_back(s); }
    Answer Ask(const std::string& text, const std::string& caption, Buttons b) override {
        questions.push_back({text, caption, b});
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return SilentFrontEnd::Ask(text, caption, b);
    }
    void ShowVictoryDialog(int colour) override { victories.push_back(colour); }
    void SetTitle(const std::string& t) override { titles.push_back(t); }
    void FlashIfInactive() override { ++flashes; }
    bool RunNewGameDialog(int mode, int proposed, GameSetup& setup) override {
        newGameDialogs.push_back({mode, proposed});
        if (!newGameSetup) return false;
        setup = *newGameSetup;
        return true;
    }
    std::string AskOpenGameFile() override { return openPath; }
    std::string AskSaveGameFile(const std::string&) override { return savePath; }
    void WaitingRoomChanged() override { ++waitingRoomChanges; }

    std::vector<int> redraws, startScreens, victories;
    std::vector<Sound> sounds;
    std::vector<Question> questions;
    std::vector<Answer> answers; // scripted answers, used first to last
    std::vector<std::string> titles;
    std::vector<std::pair<int, int>> newGameDialogs;
    const GameSetup* newGameSetup = nullptr; // what the New Game dialog returns, if set
    std::string openPath, savePath;
    int flashes = 0;
    int waitingRoomChanges = 0;
};

} // namespace vell
