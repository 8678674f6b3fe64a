// The theme-file fuzz target's inputs replayed in the test suite: the
// committed seeds (fuzz/corpus/theme/) and the inputs of past findings
// (fuzz/regressions/theme/) through the same check as under the fuzzer.
// Built only with the desktop code, where the theme reader lives.
#include "ThemeCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vell {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

TEST(ThemeCorpus, SeedsAndPastFindingsPassTheCheck) {
    const fs::path root = fs::path(VELL_SOURCE_DIR) / "fuzz";
    std::vector<fs::path> inputs = FilesIn(root / "corpus" / "theme");
    EXPECT_FALSE(inputs.empty()) << "no seeds in fuzz/corpus/theme";
    for (const fs::path& p : FilesIn(root / "regressions" / "theme"))
        inputs.push_back(p);
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        EXPECT_EQ(fuzz::CheckThemeFile(bytes.data(), bytes.size()), "") << p.string();
    }
}

} // namespace
} // namespace vell
