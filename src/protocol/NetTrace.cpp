// The trace hook; see NetTrace.h.
#include "protocol/NetTrace.h"

namespace vell::protocol {

namespace {
TraceHook hook = nullptr;
// Handed back unchanged on each call and neither read nor freed here, so whatever it points to
// must last as long as the hook uses it.
void* hookContext = nullptr;
} // namespace

void SetNetTraceHook(TraceHook h, void* context) {
    hook = h;
    hookContext = context;
}

void NetTrace(const std::string& line) {
    if (hook) hook(line, hookContext);
}

void NetTrace(const char* line) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty line.
    if (hook) hook(std::string(line ? line : ""), hookContext);
}

void NetTrace(const char* text, size_t number) {
    if (hook) hook(std::string(text ? text : "") + std::to_string(number), hookContext);
}

bool NetTraceOn() {
    return hook != nullptr;
}

} // namespace vell::protocol
