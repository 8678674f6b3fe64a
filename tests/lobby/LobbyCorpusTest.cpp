// The lobby fuzz target's inputs replayed in the test suite through the same
// check as under the fuzzer (fuzz/LobbyCheck.h), so that a finding stays fixed.
#include "LobbyCheck.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(LobbyCorpus, SeedsAndPastFindingsPassTheCheck) {
    const auto inputs =
        test::CorpusInputs(std::filesystem::path(VELL_SOURCE_DIR) / "fuzz", "lobby_request");
    EXPECT_FALSE(inputs.empty()) << "no seeds in fuzz/corpus/lobby_request";
    for (const auto& p : inputs) {
        const std::vector<uint8_t> bytes = test::ReadWhole(p);
        EXPECT_EQ(fuzz::CheckLobbyRequest(bytes.data(), bytes.size()), "") << p.string();
    }
}

} // namespace
} // namespace vell
