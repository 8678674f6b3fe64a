// What a network session tells its owner, one event a line: a server or a
// computer client prints them (FormatEvent gives the line), the desktop
// program may show them. The observer is told after the session has acted.
#pragma once

#include "net/Transport.h"

#include <cstdint>
#include <string>

namespace vell::net {

enum class EventKind {
    // At a host.
    Joined,       // a connect attempt was accepted: name, colour (-1 watching)
    WrongVersion, // a connect attempt of another version was refused: name, number
    Left,         // an accepted connection closed or was closed: name, colour
    Refused,      // a message was refused and dropped: type (number), text = reason
    Closed,      // a connection was closed by the host: text = reason (limits, broken stream, kick)
    GameStarted, // island (number), text = the colours ("0 Alice (network), 1 #2 (computer) ...")
    TakenOver,   // colour, name, text = why ("surrendered", "timed out", "left", "kicked")
    // At both.
    Victory, // colour, name, text = BoardDigestText of the board
    Chat,    // name = speaker line, text = message line
    Notice,  // text = the notice a window would show in a message box
    Typing,  // name = who is typing; number 1 for the first of a connection in
             // TYPING_TELL_MS (NetSession.h), the one a log keeps; 0 for repeats
    // At a joined program.
    Connected,  // the link to the host is open and the connect attempt sent
    Accepted,   // the host answered NET_CONNECTED_OK
    Setup,      // a player setup arrived: colour = own colour (-1 watching)
    Turn,       // the colour to move changed: colour, number = 1 when it is ours
    HostClosed, // the host closed the link (or it broke)
};

struct NetEvent {
    EventKind kind = EventKind::Notice;
    ConnectionId connection = NO_CONNECTION;
    int colour = -1;
    int number = 0;
    std::string name; // control characters shown as '?'
    std::string text;
    // Chat: the speaker's colour bytes as the record carries them (each
    // part + 2, capped at 255; 1, 1, 1 for a line without a colour).
    uint8_t red = 1, green = 1, blue = 1;
};

// The event as one line of text, without a line break ("joined 3 Alice
// colour 2", "refused 3 NET_CHANGE_HEX: not this connection's turn", ...).
// A chat line's speaker and text are cut to 120 characters each there.
std::string FormatEvent(const NetEvent& event);

class SessionObserver {
  public:
    virtual ~SessionObserver() = default;
    virtual void OnEvent(const NetEvent& event) = 0;
};

} // namespace vell::net
