// The trace hook; see NetTrace.h.
#include "protocol/NetTrace.h"

namespace vell::protocol {

namespace {
TraceHook hook = nullptr;
void* hookContext = nullptr;
} // namespace

void SetNetTraceHook(TraceHook h, void* context) {
    hook = h;
    hookContext = context;
}

void NetTrace(const std::string& line) {
    if (hook) hook(line, hookContext);
}

bool NetTraceOn() {
    return hook != nullptr;
}

} // namespace vell::protocol
