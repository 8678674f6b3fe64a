// The trace hook of network play: every send and every receive passes a
// fixed line ("<- Sent whole world", "-> Read Holding - REDRAW", ...) to
// NetTrace. It does nothing unless a hook is set (a diagnostic build or a
// test may set one). One hook for the process.
#pragma once

#include <string>

namespace vell::protocol {

using TraceHook = void (*)(const std::string& line, void* context);
// Sets the hook (null for none, the default).
void SetNetTraceHook(TraceHook hook, void* context);
// Passes a line to the hook, if any.
void NetTrace(const std::string& line);
// True when a hook is set (so that callers can skip building a line).
bool NetTraceOn();

} // namespace vell::protocol
