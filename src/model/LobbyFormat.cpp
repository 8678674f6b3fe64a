// The lobby's web format; see LobbyFormat.h.
#include "model/LobbyFormat.h"

#include <cstring>
#include <limits>

namespace vell {

namespace {

// Punctuation that passes the name encoding unchanged.
constexpr std::string_view NAME_PUNCTUATION = "!$'()*+-.";
constexpr const char* HEX_DIGITS = "0123456789abcdef";
constexpr int HEX_SHIFT = 4; // bits of one hex digit
constexpr unsigned char LOW_NIBBLE = 0x0f;
constexpr int DECIMAL_BASE = 10;
constexpr size_t ENCODED_BYTE_CHARS = 3; // "%xx"
// The game's fields by line (0-based) within its group of lines.
constexpr int LINE_NAME = 0, LINE_NUMBER = 1, LINE_DAY = 2, LINE_ADDRESS = 3, LINE_PERMANENT = 4,
              LINE_YES = 5, LINE_PORT = 6;

// Spelled-out ranges keep the test free of the locale, unlike isalnum. A byte of 0x80 or above
// matches nothing here, so each byte of a UTF-8 letter is encoded separately.
bool PassesUnchanged(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           NAME_PUNCTUATION.find(static_cast<char>(c)) != std::string_view::npos;
}

// The cut counts bytes, so it can fall inside a multi-byte character. A shorter text comes back
// whole.
std::string Cut(std::string_view text, int chars) {
    return std::string(text.substr(0, static_cast<size_t>(chars)));
}

} // namespace

std::string EncodeLobbyName(std::string_view name) {
    std::string out;
    out.reserve(name.size() * ENCODED_BYTE_CHARS);
    for (char ch : name) {
        // Where char is signed, a byte such as 0xE9 is negative and its shift would index before
        // HEX_DIGITS. As unsigned it splits into 14 and 9 and gives "%e9".
        const auto c = static_cast<unsigned char>(ch);
        if (PassesUnchanged(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX_DIGITS[c >> HEX_SHIFT];
            out += HEX_DIGITS[c & LOW_NIBBLE];
        }
    }
    return out;
}

std::string LobbyAddQuery(std::string_view name, int version, bool permanent, int port) {
    // Encoding the name turns '&', '=' and '%' into escapes, so no name can end its field early or
    // add another one to the query.
    std::string q = "action=add&name=" + EncodeLobbyName(name) +
                    "&version=" + std::to_string(version) +
                    (permanent ? "&permanent=yes" : "&permanent=no");
    if (port != GAME_PORT) q += "&port=" + std::to_string(port);
    return q;
}

std::string LobbyRemoveQuery() {
    return "action=remove";
}

std::string LobbyPlayersQuery(std::string_view names, int players, int day) {
    return "action=players&name=" + EncodeLobbyName(names) + "&players=" + std::to_string(players) +
           "&day=" + std::to_string(day);
}

std::string LobbyDayQuery(int day) {
    return "action=day&day=" + std::to_string(day);
}

std::string LobbyListQuery() {
    return "action=list";
}

LobbyReply ReadLobbyReply(std::string_view received) {
    LobbyReply reply;
    reply.body = Cut(received, LOBBY_REPLY_BODY_MAX);
    const size_t markLength = std::strlen(LOBBY_MESSAGE_MARK);
    // This test comes first, so a body that holds both marks counts as a software error even when
    // it begins with the message mark. A body that is the message mark and nothing more stays Ok.
    if (reply.body.find(LOBBY_SOFTWARE_ERROR_MARK) != std::string::npos) {
        reply.kind = LobbyReplyKind::SoftwareError;
        reply.body.clear();
    } else if (reply.body.size() > markLength && reply.body.rfind(LOBBY_MESSAGE_MARK, 0) == 0) {
        reply.kind = LobbyReplyKind::Message;
        reply.message = reply.body.substr(markLength);
    }
    return reply;
}

int32_t LobbyLineNumber(std::string_view line) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    for (char c : line) {
        if (c < '0' || c > '9') break;
        value = value * DECIMAL_BASE + (c - '0');
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow however long the line is. "2147483648" returns 2147483647
        // at its last digit.
        if (value > most) return static_cast<int32_t>(most);
    }
    return static_cast<int32_t>(value);
}

std::vector<LobbyGame> ParseLobbyList(std::string_view body) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < body.size() &&
           lines.size() < static_cast<size_t>(LOBBY_GAMES_MAX * LOBBY_LINES_PER_GAME)) {
        size_t end = body.find('\n', start);
        // Without a final line feed the rest of the body is the last line, and start then passes
        // the end and stops the loop. A body that does end in a line feed gains no extra empty
        // line.
        if (end == std::string_view::npos) end = body.size();
        std::string_view line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    std::vector<LobbyGame> games;
    // Twenty lines give two games, and the four left over are dropped.
    for (size_t first = 0; first + LOBBY_LINES_PER_GAME <= lines.size();
         first += LOBBY_LINES_PER_GAME) {
        const std::string_view* g = &lines[first];
        LobbyGame game;
        game.name = Cut(g[LINE_NAME], LOBBY_NAME_CHARS);
        game.number = LobbyLineNumber(g[LINE_NUMBER]);
        game.day = LobbyLineNumber(g[LINE_DAY]);
        game.address = Cut(g[LINE_ADDRESS], LOBBY_ADDRESS_CHARS);
        game.permanent = LobbyLineNumber(g[LINE_PERMANENT]);
        game.yes = g[LINE_YES] == LOBBY_YES ? 1 : 0;
        const int32_t port = LobbyLineNumber(g[LINE_PORT]);
        // Zero, an empty line or 70000 fails the range, and the game keeps the default GAME_PORT.
        if (port >= 1 && port <= TCP_PORT_MAX) game.port = port;
        games.push_back(std::move(game));
    }
    return games;
}

} // namespace vell
