// The admin channel's line protocol, shared by vell-server and
// `vell-tool admin`. Plain text over a local socket:
//
//   request:  one line of words, ended by a line feed: the command and its
//             arguments. A word is a run of characters other than spaces,
//             or a quoted text "..." in which \" and \\ stand for " and \.
//   reply:    any number of lines of data, then one final line: "ok", or
//             "error: <reason>". The server closes the connection after it.
//
// A request longer than ADMIN_LINE_LIMIT bytes, or holding a control
// character, gets an error and the connection is closed. Commands: status,
// metrics (the Prometheus text format, one line each), say TEXT..., kick
// NAME [REASON...], ban ADDRESS|NAME, unban ADDRESS, start, stop, help.
#pragma once

#include <string>
#include <vector>

namespace vell {

// Longest request line in bytes (the line feed not counted): room for a
// chat line of 511 characters quoted and escaped, and little more, so that
// a stray writer cannot make the server buffer without end.
constexpr int ADMIN_LINE_LIMIT = 1100;
// A request must arrive whole within this time, or the connection is closed.
constexpr int ADMIN_REQUEST_TIMEOUT_MS = 5000;
// How long `vell-tool admin` waits for the server's reply.
constexpr int ADMIN_REPLY_TIMEOUT_MS = 10000;
// Longest reply `vell-tool admin` reads (status of 64 connections fits many times).
constexpr int ADMIN_REPLY_LIMIT = 1 << 20;

inline constexpr const char* ADMIN_OK = "ok";
inline constexpr const char* ADMIN_ERROR_PREFIX = "error: ";

// Splits a request line into words as described above. False, with the
// reason in *error, for an unclosed quote, a control character or an
// escape other than \" and \\.
bool SplitAdminLine(const std::string& line, std::vector<std::string>& words, std::string* error);
// A word as the server uses it: bytes that are not valid UTF-8 and the C1
// control characters (U+0080..U+009F) removed, so that what an operator
// says reaches the chat and the log as clean text.
std::string CleanAdminWord(const std::string& word);
// One word as SplitAdminLine reads it back: quoted when it is empty or
// holds a space, a quote or a backslash.
std::string QuoteAdminWord(const std::string& word);
// The request line for a list of words (no line feed).
std::string JoinAdminWords(const std::vector<std::string>& words);

} // namespace vell
