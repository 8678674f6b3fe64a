// The one-line form of a session event; see SessionEvents.h.
#include "net/SessionEvents.h"

#include "protocol/Protocol.h"

namespace vell::net {

namespace {

std::string Id(ConnectionId id) {
    return std::to_string(id);
}

// A chat line in a log is cut to this many characters: a log line stays
// short however long the line (up to 511 characters) and however many come.
constexpr size_t CHAT_LOG_CHARS = 120;
constexpr const char* CUT_MARK = "...";

// Text of up to 120 characters passes unchanged; a longer one keeps its first 120 and gains the
// mark, so 200 characters come out as 123.
std::string Cut(const std::string& text) {
    return text.size() <= CHAT_LOG_CHARS ? text : text.substr(0, CHAT_LOG_CHARS) + CUT_MARK;
}

// Colour 0 is a real colour, so only a negative number reads as watching.
std::string ColourText(int colour) {
    return colour >= 0 ? "colour " + std::to_string(colour) : "watching";
}

} // namespace

// What number and text mean depends on the kind, so each case picks its own fields. The strings go
// in as they come; only a chat line is shortened.
std::string FormatEvent(const NetEvent& e) {
    switch (e.kind) {
    case EventKind::Joined:
        return "joined " + Id(e.connection) + " " + e.name + " " + ColourText(e.colour) +
               (e.text.empty() ? "" : " from " + e.text);
    case EventKind::WrongVersion:
        return "refused " + Id(e.connection) + " " + e.name + ": version " +
               std::to_string(e.number);
    case EventKind::Left:
        return "left " + Id(e.connection) + " " + e.name + " " + ColourText(e.colour);
    // Here number is a message type and is printed by name, while the other line that begins with
    // "refused" prints number as a version.
    case EventKind::Refused:
        return "refused " + Id(e.connection) + " " + protocol::MessageTypeName(e.number) + ": " +
               e.text;
    case EventKind::Closed:
        return "closed " + Id(e.connection) + " " + e.name + ": " + e.text;
    case EventKind::GameStarted:
        return "game started island " + std::to_string(e.number) + " colours " + e.text;
    case EventKind::TakenOver:
        return "taken over colour " + std::to_string(e.colour) + " " + e.name + ": " + e.text;
    case EventKind::Victory:
        return "victory colour " + std::to_string(e.colour) + " " + e.name + " digest " + e.text;
    // Speaker and text are cut separately, so the whole line has at most 5 + 123 + 1 + 123 = 252
    // characters.
    case EventKind::Chat:
        return "chat " + Cut(e.name) + " " + Cut(e.text);
    case EventKind::Notice:
        return "notice " + e.text;
    case EventKind::Typing:
        return "typing " + e.name;
    case EventKind::Connected:
        return "connected " + Id(e.connection);
    case EventKind::Accepted:
        return "accepted";
    case EventKind::Setup:
        return "setup " + ColourText(e.colour);
    case EventKind::Turn:
        return "turn colour " + std::to_string(e.colour) + (e.number ? " (ours)" : "");
    case EventKind::HostClosed:
        return "closed by the host";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, which
    // lets a compiler warn when a new kind lacks a case.
    return "event";
}

} // namespace vell::net
