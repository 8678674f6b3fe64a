// The theme-file fuzz target's inputs replayed in the test suite: the
// committed seeds (fuzz/corpus/theme/) and the inputs of past findings
// (fuzz/regressions/theme/) through the same check as under the fuzzer.
// Built only with the desktop code, where the theme reader lives.
#include "ThemeCheck.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

TEST(ThemeCorpus, SeedsAndPastFindingsPassTheCheck) {
    const auto inputs =
        test::CorpusInputs(std::filesystem::path(VELL_SOURCE_DIR) / "fuzz", "theme");
    EXPECT_FALSE(inputs.empty()) << "no seeds in fuzz/corpus/theme";
    for (const auto& p : inputs) {
        const std::vector<uint8_t> bytes = test::ReadWhole(p);
        EXPECT_EQ(fuzz::CheckThemeFile(bytes.data(), bytes.size()), "") << p.string();
    }
}

} // namespace
} // namespace vell
