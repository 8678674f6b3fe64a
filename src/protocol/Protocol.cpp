// Names of the message types; see Protocol.h.
#include "protocol/Protocol.h"

namespace vell::protocol {

namespace {

// The number of bytes of the UTF-8 character that starts at text[at], or 1
// for a byte that does not start a well-formed sequence.
size_t CharacterBytes(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF; these and
    // stray continuation bytes keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence the end of the text cuts short counts its lead as one byte, which also keeps the
    // loop below inside the string.
    if (at + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    return length;
}

} // namespace

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + CharacterBytes(text, end);
        // Stops before the character that would cross the limit: "aé" is three bytes, so with
        // maxBytes 2 the é would end at 3 and only "a" is kept. Each step is at least one byte, so
        // the loop ends.
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

std::string PlayerName(const std::string& typed) {
    const char* blanks = " \t\r\n";
    const size_t first = typed.find_first_not_of(blanks);
    // Empty or all-blank input must leave here: substr would throw if given npos as its start.
    if (first == std::string::npos) return {};
    const size_t last = typed.find_last_not_of(blanks);
    // Trimming comes before cutting, so that leading blanks don't use up the byte limit.
    return CutUtf8(typed.substr(first, last - first + 1), MAX_NAME_CHARS);
}

// Takes a plain int32_t because a number off the wire need not be one of the enum's values. The
// result is a string literal, so the caller never frees it.
const char* MessageTypeName(int32_t type) {
    switch (type) {
    case NET_CONNECT_ATTEMPT:
        return "NET_CONNECT_ATTEMPT";
    case NET_CONNECTED_OK:
        return "NET_CONNECTED_OK";
    case NET_GAME_IN_PROGRESS:
        return "NET_GAME_IN_PROGRESS";
    case NET_WRONG_VERSION:
        return "NET_WRONG_VERSION";
    case NET_GAME_STARTS:
        return "NET_GAME_STARTS";
    case NET_UPDATE_SCREEN:
        return "NET_UPDATE_SCREEN";
    case NET_WHOLE_WORLD:
        return "NET_WHOLE_WORLD";
    case NET_PLAYER_SETUP:
        return "NET_PLAYER_SETUP";
    case NET_PLAYER_NUMBER:
        return "NET_PLAYER_NUMBER";
    case NET_CHANGE_HEX:
        return "NET_CHANGE_HEX";
    case NET_HOLDING:
        return "NET_HOLDING";
    case NET_END_TURN:
        return "NET_END_TURN";
    case NET_VICTORY:
        return "NET_VICTORY";
    case NET_SURRENDER:
        return "NET_SURRENDER";
    case NET_CHAT:
        return "NET_CHAT";
    case NET_CHAT_TYPING:
        return "NET_CHAT_TYPING";
    case NET_GRAPH_DATA:
        return "NET_GRAPH_DATA";
    case NET_SOUND:
        return "NET_SOUND";
    default:
        return "unknown";
    }
}

bool IsForJoinedOnly(int32_t type) {
    switch (type) {
    case NET_CONNECTED_OK:
    case NET_GAME_IN_PROGRESS:
    case NET_WRONG_VERSION:
    case NET_GAME_STARTS:
    case NET_PLAYER_SETUP:
    case NET_PLAYER_NUMBER:
    case NET_GRAPH_DATA:
        return true;
    // Unknown numbers land here too, so false doesn't mean that the type is a known one.
    default:
        return false;
    }
}

} // namespace vell::protocol
