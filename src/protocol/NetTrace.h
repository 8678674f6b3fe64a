// The trace hook of network play: every send and every receive passes a
// fixed line ("<- Sent whole world", "-> Read Holding - REDRAW", ...) to
// NetTrace. It does nothing unless a hook is set (a diagnostic build or a
// test may set one). One hook for the process.
#pragma once

#include <cstddef>
#include <string>

namespace vell::protocol {

using TraceHook = void (*)(const std::string& line, void* context);
// Sets the hook (null for none, the default).
void SetNetTraceHook(TraceHook hook, void* context);
// Passes a line to the hook, if any.
void NetTrace(const std::string& line);
// The same for a fixed line: the string is made only when a hook is set, so
// that the send and receive paths allocate nothing for their trace lines.
void NetTrace(const char* line);
// A fixed text followed by a number ("sent a stream of size 12"), made only
// when a hook is set.
void NetTrace(const char* text, size_t number);
// True when a hook is set (so that callers can skip building a line).
bool NetTraceOn();

} // namespace vell::protocol
