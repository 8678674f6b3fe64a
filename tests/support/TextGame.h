// Shared by the tests of the windows: a Game with the texts of a shipped
// language file, and a scripted stand-in for message boxes.
#pragma once

#include "formats/LanguageFile.h"
#include "model/FrontEnd.h"
#include "model/Game.h"

#include <QString>

#include <cstdio>

#include <string>
#include <vector>

namespace vell::test {

// The source tree's data folder, with a trailing '/'.
inline std::string SourceData() {
    return std::string(VELL_SOURCE_DIR) + "/data/";
}

// A game whose texts come from data/Languages/<language>.txt of the source tree.
struct TextGame {
    Game game;
    explicit TextGame(const char* language = "English") {
        LoadLanguageFile(game.texts, SourceData(), language);
        std::snprintf(game.options.languageName, sizeof game.options.languageName, "%s", language);
    }
};

// Answers questions from a script (then with `fallback`) and records them.
struct ScriptedAsk {
    struct Asked {
        QString text, caption;
        Buttons buttons;
    };
    std::vector<Answer> answers;
    Answer fallback = Answer::Yes;
    std::vector<Asked> asked;

    Answer operator()(const QString& text, const QString& caption, Buttons buttons) {
        asked.push_back({text, caption, buttons});
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (answers.empty()) return fallback;
        const Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

} // namespace vell::test
