// What the parts of the network session share among themselves (other
// folders have no use for it): text helpers for names and logs, the day number's
// unwrapping, and the decoding of one message type with its trace line,
// declared once for the host's and the joined program's handlers alike.
#pragma once

#include "model/Limits.h"
#include "protocol/Messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace vell::net::detail {

// A received day number carries only its low 8 bits.
constexpr int DAY_BYTE_VALUES = 256;
constexpr int DAY_BYTE_HALF = 128;
// Names kept in the record: 63 characters and the terminator.
constexpr size_t RECORD_NAME_CHARS = NAME_CHARS - 1;
// The control character above the printable ones.
constexpr unsigned char DELETE_CHAR = 127;

inline std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

inline void SetName(char (&field)[NAME_CHARS], const std::string& name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), RECORD_NAME_CHARS));
}

// Control characters shown as '?', for one-line logs.
inline std::string Printable(const std::string& s) {
    std::string out = s;
    for (char& ch : out) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < ' ' || u == DELETE_CHAR) ch = '?';
    }
    return out;
}

inline bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The full day nearest to `known` whose low 8 bits are `low`.
inline int UnwrapDay(int known, int low) {
    if (known < 0) known = 0;
    int day = (known & ~(DAY_BYTE_VALUES - 1)) | (low & (DAY_BYTE_VALUES - 1));
    if (day < known - DAY_BYTE_HALF) day += DAY_BYTE_VALUES;
    if (day > known + DAY_BYTE_HALF && day >= DAY_BYTE_VALUES) day -= DAY_BYTE_VALUES;
    return day;
}

// A message without a payload, one type per message number.
template <int32_t Type> struct Empty {};

// The strict decoders of every message a handler takes.
using protocol::Decode;
template <int32_t Type> bool Decode(const uint8_t* payload, size_t size, Empty<Type>&) {
    return protocol::DecodeEmpty(payload, size);
}

// The trace line of a message as it is read; empty for none.
template <int32_t Type> std::string ReadLine(const Empty<Type>&) {
    return {};
}
inline std::string ReadLine(const protocol::ConnectAttempt& m) {
    return "-> Read connect attempt: " + m.name;
}
inline std::string ReadLine(const protocol::GameInProgress&) {
    return "-> Read game is in progress";
}
inline std::string ReadLine(const protocol::WholeWorld&) {
    return "-> Read whole world";
}
inline std::string ReadLine(const protocol::PlayerSetup&) {
    return "-> Read player setup";
}
inline std::string ReadLine(const protocol::PlayerNumber&) {
    return "-> Read player number";
}
inline std::string ReadLine(const protocol::ChangeHex& m) {
    return m.redraw ? "-> Read Change Hex - REDRAW" : "-> Read Change Hex";
}
inline std::string ReadLine(const protocol::Holding& m) {
    return m.redraw ? "-> Read Holding - REDRAW" : "-> Read Holding";
}
inline std::string ReadLine(const protocol::Victory&) {
    return "-> Read victory";
}
inline std::string ReadLine(const protocol::Surrender&) {
    return "-> Read surrender";
}
inline std::string ReadLine(const protocol::ChatRecord&) {
    return "-> Read Chat";
}
inline std::string ReadLine(const protocol::ChatTyping&) {
    return "-> Read Chat Typing";
}
inline std::string ReadLine(const protocol::GraphData&) {
    return "-> Read graph data";
}
inline std::string ReadLine(const protocol::NetSound&) {
    return "-> Read Network Sound";
}

} // namespace vell::net::detail
