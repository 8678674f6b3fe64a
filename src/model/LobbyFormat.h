// The lobby's web format, without any networking: how a name is encoded
// into a query, the query of each lobby request, and how a reply is read
// (the reply limit, the lobby's error replies and the eight-line list of
// public games). The HTTP side is platform/LobbyClient; nothing here opens
// a connection or shows a message.
#pragma once

#include "model/Limits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vell {

// The reply buffer of a synchronous request is this many bytes with its
// terminator, so a body is kept to LOBBY_REPLY_BODY_MAX bytes and the rest
// is never read.
constexpr int LOBBY_REPLY_BYTES = 16192;
constexpr int LOBBY_REPLY_BODY_MAX = LOBBY_REPLY_BYTES - 1;
// The public games list holds at most this many games; later ones are ignored.
constexpr int LOBBY_GAMES_MAX = 64;
// Every game of the list reply takes this many lines.
constexpr int LOBBY_LINES_PER_GAME = 8;
// A listed game's name field holds this many characters (256 bytes with the
// terminator); a longer name line is cut.
constexpr int LOBBY_NAME_CHARS = 255;
// A host's address on the list: a dotted IPv4 text has at most 15
// characters; we keep up to the longest IPv6 text (45) so that an address
// such as "::ffff:192.0.2.7" is not cut into a wrong one.
constexpr int LOBBY_ADDRESS_CHARS = 45;
// A host on the game's port (GAME_PORT, model/Limits.h) sends the add
// query exactly as it stands; a listed game without another port on its
// seventh line is joined there. A seventh line outside 1..TCP_PORT_MAX
// names no port.
// The program version the host sends with its add request.
constexpr int LOBBY_VERSION = 105;
// The game name a permanent server announces.
inline constexpr const char* LOBBY_PERMANENT_NAME = "Permanent server";

// What a failed synchronous request reports. Where errors are shown, an
// unreachable lobby is the language text LOBBY_UNREACHABLE_TEXT (caption
// "Vell", information icon), a software error LOBBY_SOFTWARE_ERROR_TEXT
// (caption "Vell", OK button) and a lobby message its own text (caption
// "Vell", information icon).
constexpr int LOBBY_UNREACHABLE_TEXT = 5334;
inline constexpr const char* LOBBY_SOFTWARE_ERROR_TEXT = "Error in lobby software";
// A reply holding this anywhere is the lobby's own failure.
inline constexpr const char* LOBBY_SOFTWARE_ERROR_MARK = "Software error";
// A reply longer than the mark that begins with it carries a message for
// the player (the rest of the body) and fails the request.
inline constexpr const char* LOBBY_MESSAGE_MARK = "###";
// The sixth line of a listed game that sets its "yes" flag.
inline constexpr const char* LOBBY_YES = "yes";

// One game of the public games list, in the order of its lines.
struct LobbyGame {
    std::string name;         // line 1, at most LOBBY_NAME_CHARS
    int32_t number = 0;       // line 2 (kept, not used)
    std::string address;      // line 4, at most LOBBY_ADDRESS_CHARS
    int32_t day = 0;          // line 3; 0 = the game has not begun
    int32_t permanent = 0;    // line 5; 1 = a permanent server
    int32_t yes = 0;          // 1 when line 6 is "yes" (kept, not used)
    int32_t port = GAME_PORT; // line 7 when it names another port

    bool operator==(const LobbyGame&) const = default;
};

// The name in a query: letters, digits and ! $ ' ( ) * + - . pass, every
// other byte is '%' and two lower-case hex digits.
std::string EncodeLobbyName(std::string_view name);

// The queries (the part after '?'), exactly as the lobby expects them.
// A port other than GAME_PORT adds "&port=N" to the add query.
std::string LobbyAddQuery(std::string_view name, int version, bool permanent, int port = GAME_PORT);
std::string LobbyRemoveQuery();
std::string LobbyPlayersQuery(std::string_view names, int players, int day);
std::string LobbyDayQuery(int day);
std::string LobbyListQuery();

// What a reply body means.
enum class LobbyReplyKind {
    Ok,            // a plain reply (body holds it)
    SoftwareError, // it held LOBBY_SOFTWARE_ERROR_MARK
    Message,       // LOBBY_MESSAGE_MARK and a message for the player
};
struct LobbyReply {
    LobbyReplyKind kind = LobbyReplyKind::Ok;
    // The body as kept (at most LOBBY_REPLY_BODY_MAX bytes); emptied for a
    // software error.
    std::string body;
    // The message after the mark, for LobbyReplyKind::Message.
    std::string message;
};
// Reads a received body: cuts it to the reply limit, then looks for the
// lobby's error replies.
LobbyReply ReadLobbyReply(std::string_view received);

// A decimal number from the start of a line (leading digits only; a line
// that does not begin with a digit reads 0; a number too large for 32 bits
// reads the largest one).
int32_t LobbyLineNumber(std::string_view line);

// The public games of a list reply: lines ending in a line feed (a carriage
// return before it is dropped, a last line without one still counts); only
// complete groups of LOBBY_LINES_PER_GAME lines, at most LOBBY_GAMES_MAX games.
std::vector<LobbyGame> ParseLobbyList(std::string_view body);

} // namespace vell
