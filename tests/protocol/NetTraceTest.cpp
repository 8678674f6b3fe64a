// Tests of the trace hook: every form of a trace line reaches the hook as
// the same text, and nothing is passed on without one.
#include "protocol/NetTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vell::protocol {
namespace {

void Collect(const std::string& line, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

TEST(NetTraceTest, EveryFormReachesTheHookAndNothingWithoutOne) {
    std::vector<std::string> lines;
    NetTrace("before the hook");
    NetTrace("before the hook ", 1);
    SetNetTraceHook(Collect, &lines);
    EXPECT_TRUE(NetTraceOn());
    NetTrace("-> Read Change Hex");
    NetTrace(std::string("-> Read connect attempt: ") + "Ann");
    NetTrace("sent a stream of size ", 1535);
    NetTrace(static_cast<const char*>(nullptr));
    SetNetTraceHook(nullptr, nullptr);
    EXPECT_FALSE(NetTraceOn());
    NetTrace("after the hook");
    const std::vector<std::string> expected = {"-> Read Change Hex", "-> Read connect attempt: Ann",
                                               "sent a stream of size 1535", ""};
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace vell::protocol
