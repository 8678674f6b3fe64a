// Shared fixture of the network window tests: programs of one process, each
// a Game with a recording front end, a window and its NetworkPlay, linked
// over TCP on the loopback address; the host listens on a port the system
// chooses. Messages go to a list instead of message boxes, and the event
// loop is run until a condition holds (or a few seconds have passed).
#pragma once

#include "formats/LanguageFile.h"
#include "model/Game.h"
#include "support/RecordingFrontEnd.h"
#include "ui/network/NetworkPlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vell::test {

// Every wait of these tests ends within this.
constexpr int NETWORK_WAIT_MS = 5000;

// Runs the event loop until done() or the time is up; returns done().
inline bool WaitFor(const std::function<bool()>& done, int ms = NETWORK_WAIT_MS) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The front end of a test program: records as RecordingFrontEnd does, hands
// the waiting room to NetworkPlay, and answers the New Game dialog from a
// script (cancelled when no record is set).
class NetworkFront : public RecordingFrontEnd {
  public:
    void WaitingRoomChanged() override {
        RecordingFrontEnd::WaitingRoomChanged();
        if (play) play->WaitingRoomChanged();
    }
    Answer Ask(const std::string& text, const std::string& caption, Buttons b) override {
        if (onAsk) onAsk();
        return RecordingFrontEnd::Ask(text, caption, b);
    }
    NetworkPlay* play = nullptr;
    // Called as a question is asked (to see what the program shows behind it).
    std::function<void()> onAsk;
};

// A lobby that takes every announcement and lists what the test says.
class ListedLobby : public DesktopLobby {
  public:
    bool Add(const std::string& name, int, bool permanent) override {
        calls.push_back(std::string(permanent ? "add permanent " : "add ") + name);
        return true;
    }
    void Remove() override { calls.push_back("remove"); }
    void Players(const std::string&, int, int) override {}
    void Day(int) override {}
    int List(bool showErrors) override {
        calls.push_back(showErrors ? "list shown" : "list quiet");
        return static_cast<int>(games.size());
    }
    std::vector<LobbyGame> Games() const override { return games; }
    std::vector<LobbyGame> games;
    std::vector<std::string> calls;
};

struct NetProgram {
    explicit NetProgram(const std::string& folder, const char* language = "English") {
        game.programFolder = folder;
        LoadLanguageFile(game.texts, std::string(VELL_SOURCE_DIR) + "/data/", language);
        game.front = &front;
        window.resize(800, 600);
        window.show();
        play = std::make_unique<NetworkPlay>(game, &window);
        front.play = play.get();
        play->tell = [this](const QString& text, const QString& caption, bool) {
            told.push_back(text.toStdString());
            captions.push_back(caption.toStdString());
        };
        unreachable = std::make_unique<UnreachableLobby>(
            [this](int number) { told.push_back(game.TextOf(number)); });
        play->SetLobby(unreachable.get());
        play->SetPort(0);
    }
    ~NetProgram() {
        play.reset();
        game.front = nullptr;
    }
    bool Told(int textNumber) const {
        for (const std::string& t : told)
            if (t.find(game.TextOf(textNumber)) != std::string::npos) return true;
        return false;
    }
    // A question the session or the flow asked through the front end.
    bool Asked(int textNumber) const {
        for (const auto& q : front.questions)
            if (q.text.find(game.TextOf(textNumber)) != std::string::npos) return true;
        return false;
    }

    Game game;
    NetworkFront front;
    QWidget window;
    std::unique_ptr<UnreachableLobby> unreachable;
    std::unique_ptr<NetworkPlay> play;
    std::vector<std::string> told;
    std::vector<std::string> captions;
};

} // namespace vell::test
