// The computer client behind `vell-tool join`: a program joined to a host
// (NET_JOINED) whose own colour the computer player plays, streamed as a
// person's program streams its moves: for every man placed a holding
// message with the piece, the change hex of every hex that changed, a
// holding message with the empty hand; at the end of the turn whole world
// and end turn. It speaks only the protocol, so it plays against any host
// of it. Every session event becomes one output line. It is the network
// program (platform/NetworkProgram) of a joined Game with the silent front
// end, whose game clock's step drives the computer.
#pragma once

#include "model/Game.h"
#include "net/NetSession.h"
#include "platform/NetworkProgram.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vell {

// Exit status of a join whose link could not be opened, or that the host
// closed before the games asked for were played.
constexpr int JOIN_EXIT_FAILED = 1;

struct JoinSettings {
    std::string address;
    std::string name = "Computer";
    bool colourGiven = false;
    uint8_t red = 0, green = 0, blue = 0;
    int level = 3;
    int games = 0;   // 0: until the host closes (or the seconds run out)
    int seconds = 0; // 0: no time limit
    int stepMs = STEP_TICK_MS;
    int32_t netId = 0;    // 0: a fresh identity for this run
    bool traffic = false; // count the link's messages and bytes (vell-tool join --traffic)
};

class ComputerClient : public QObject, public net::SessionObserver {
    Q_OBJECT
  public:
    using Output = std::function<void(const std::string& line)>;

    // `out` takes the event lines, `err` the failure messages.
    ComputerClient(const JoinSettings& settings, const std::string& programFolder, Output out,
                   Output err, QObject* parent = nullptr);
    ~ComputerClient() override;

    // Starts connecting; false, with the reason in *error, for a bad address.
    bool Start(std::string* error);
    void OnEvent(const net::NetEvent& event) override;

    const Game& GameState() const { return game_; }

  signals:
    // The client is done: 0 after the games or seconds asked for (or the
    // host closing when nothing was asked), JOIN_EXIT_FAILED otherwise.
    void finished(int exitCode);

  private:
    void OnStep();
    void Stop(int exitCode);
    void Finish();

    JoinSettings settings_;
    Output out_, err_;
    Game game_;
    NetworkProgram program_{game_};
    QTimer deadlineTimer_, drainTimer_;
    bool turnBegun_ = false;
    bool accepted_ = false; // the host accepted the connect attempt
    int victories_ = 0;
    bool stopping_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
};

// A colour for a name that did not ask for one: the same name always gets
// the same colour, and names that differ mostly get colours that differ.
void ColourForName(const std::string& name, uint8_t& red, uint8_t& green, uint8_t& blue);

} // namespace vell
