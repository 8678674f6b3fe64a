// The limits and fixed values of the lobby service: ports, the list's shape,
// what one request may carry, timeouts and the abuse limits. Each one says
// why it has the value it has. Holds no code.
#pragma once

#include <cstdint>

namespace vell::lobby {

// Port the service listens on when --listen names none; the desktop
// program's default lobby address points here on this computer.
inline constexpr std::uint16_t LOBBY_DEFAULT_PORT = 4880;
// The path every lobby request goes to; the game's clients ask exactly this.
inline constexpr const char* LOBBY_PATH = "/cgi-bin/VellLobby.cgi";
// The port a host listens on unless it names another with &port=N; the list
// leaves its seventh line empty for this port, as older clients expect.
inline constexpr std::uint16_t GAME_DEFAULT_PORT = 4873;

// Games in one list reply: the clients keep at most this many.
inline constexpr int LIST_MAX_GAMES = 64;
// Lines per game in the list reply; clients count games by groups of this.
inline constexpr int LIST_LINES_PER_GAME = 8;
// Bytes of a game name kept; the clients' name field holds 255 and a nul.
inline constexpr int NAME_MAX_BYTES = 255;
// Widest address the list may carry: dotted IPv4, the clients' 16-byte field.
inline constexpr int LIST_ADDRESS_MAX_CHARS = 15;

// Accepted ranges of the numbers in a request. A day count stays far below
// a million in any real game; players are at most six colours plus the
// watchers a host accepts; the version is the program's own number.
inline constexpr std::int64_t DAY_MAX = 1000000;
inline constexpr std::int64_t PLAYERS_MAX = 99;
inline constexpr std::int64_t VERSION_MAX = 1000000;
// Longest decimal number accepted in a query (a 32-bit value needs 10).
inline constexpr int NUMBER_MAX_DIGITS = 10;

// Empty lines a client may send before its request line (they are skipped;
// a client that sends more than this is not sending a request, 400).
inline constexpr int HTTP_MAX_LEADING_EMPTY_BYTES = 2048;
// Request line, without its line end: a list request is under 40 bytes and
// an add with a 255-byte name fully escaped under 900; anything longer is
// not one of ours (414).
inline constexpr int HTTP_MAX_REQUEST_LINE = 2048;
// All header lines of one request together, their line ends and the empty
// line that ends them included; browsers and proxies stay well under 4 KB
// for a plain GET (431 past it).
inline constexpr int HTTP_MAX_HEADER_BYTES = 8192;
// Header lines of one request (431 past it).
inline constexpr int HTTP_MAX_HEADER_COUNT = 64;
// The longest request head the limits above let through together: so the
// read buffer can always hold a head that is within every limit.
inline constexpr int HTTP_MAX_HEAD_BYTES =
    HTTP_MAX_LEADING_EMPTY_BYTES + HTTP_MAX_REQUEST_LINE + 2 + HTTP_MAX_HEADER_BYTES;
// Time from a connection's first byte of a request to its last header line:
// a slow sender is cut off after it (slowloris), 408.
inline constexpr int HTTP_REQUEST_TIMEOUT_MS = 10000;
// An idle kept-alive connection is closed after this long.
inline constexpr int HTTP_IDLE_TIMEOUT_MS = 15000;
// A reply a client does not read is dropped, with its connection, after this.
inline constexpr int HTTP_WRITE_TIMEOUT_MS = 15000;
// Reply bytes waiting in one connection before it stops reading more
// pipelined requests. One reply is always written whatever its size (a list
// reply is under 20 KB); this only keeps a client that sends requests and
// never reads the answers from piling up many of them in our memory.
inline constexpr int HTTP_MAX_PENDING_OUTPUT = 4096;
// Bytes Qt reads ahead from one socket: a whole request head at its limits
// and a little of the next (a pipelined request waits, not a flood: the rest
// stays in the kernel).
inline constexpr int HTTP_READ_AHEAD_SLACK = 1024;
inline constexpr int HTTP_READ_BUFFER = HTTP_MAX_HEAD_BYTES + HTTP_READ_AHEAD_SLACK;
// After connections close, the freed buffers are handed back to the system
// (glibc keeps freed memory for reuse otherwise) at most this often.
inline constexpr int HTTP_RELEASE_MEMORY_DELAY_MS = 1000;
// Open connections in all; each costs a file descriptor and a little memory.
inline constexpr int HTTP_MAX_CONNECTIONS = 2048;
// Open connections from one address (a trusted proxy is not counted): a
// browser opens six, a host one at a time.
inline constexpr int HTTP_MAX_CONNECTIONS_PER_ADDRESS = 16;

// Requests per minute one address may make (token bucket refilled at that
// rate, holding as many): a host makes a handful an hour and a player's
// dialog asks for the list twice a minute.
inline constexpr int RATE_LIMIT_DEFAULT_PER_MINUTE = 120;
// The Retry-After of a 429, in seconds: by then the bucket has refilled
// whatever the rate.
inline constexpr const char* RATE_LIMIT_RETRY_AFTER_SECONDS = "60";
// Addresses the rate limiter remembers at once; idle ones are forgotten.
inline constexpr int RATE_LIMIT_MAX_ADDRESSES = 100000;

// How long a host's port has to answer the lobby's connect at add.
inline constexpr int REACHABILITY_TIMEOUT_MS = 3000;
// Reachability checks under way at once; more adds wait for a later try.
inline constexpr int REACHABILITY_MAX_PENDING = 256;

// A game silent for longer than this many minutes is dropped, by default.
// Hosts report at each new day and each join; a day of six people rarely
// takes half an hour.
inline constexpr double STALE_DEFAULT_MINUTES = 30.0;
// Accepted --stale-minutes: from under a second (tests) to a week.
inline constexpr double STALE_MIN_MINUTES = 0.005;
inline constexpr double STALE_MAX_MINUTES = 10080.0;
// Longest pause between two sweeps that delete stale games.
inline constexpr int STALE_SWEEP_MAX_MS = 60000;

// The highest TCP port number.
inline constexpr int TCP_PORT_MAX = 65535;

// Longest method written to the log (the longest standard one has 7 letters).
inline constexpr int LOG_MAX_METHOD_CHARS = 16;
// Longest piece of a request quoted back in an answer (an unknown action).
inline constexpr int ANSWER_MAX_QUOTED_CHARS = 40;
// Longest request target written to the log; the rest is cut.
inline constexpr int LOG_MAX_TARGET_CHARS = 300;

} // namespace vell::lobby
