// The fuzz targets' inputs replayed in the test suite: every committed seed
// (fuzz/corpus/<target>/) and every input of a past finding
// (fuzz/regressions/<target>/) goes through the same check as under the
// fuzzer, so a reader fault found once stays fixed in every build, with or
// without clang. The theme file's inputs are replayed by ThemeCorpusTest.
#include "support/FuzzCorpus.h"
#include "FuzzChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vell {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*check)(const uint8_t*, size_t);
    bool seeded; // the corpus must hold seeds
};

const Target TARGETS[] = {
    {"saved_game", fuzz::CheckSavedGame, true},
    {"current_game", fuzz::CheckCurrentGame, true},
    {"map_file", fuzz::CheckMapFile, true},
    {"options", fuzz::CheckOptions, true},
    {"high_scores", fuzz::CheckHighScores, true},
    {"language", fuzz::CheckLanguageFile, true},
    {"language_file", fuzz::CheckLanguageFileAsRead, true},
    {"old_high_scores", fuzz::CheckOldHighScores, true},
    {"wave_length", fuzz::CheckWaveLength, true},
    {"net_host", fuzz::CheckNetHost, true},
    {"net_joined", fuzz::CheckNetJoined, true},
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, SeedsAndPastFindingsPassTheCheck) {
    const Target& t = GetParam();
    const fs::path root = fs::path(VELL_SOURCE_DIR) / "fuzz";
    if (t.seeded) {
        EXPECT_FALSE(test::FilesIn(root / "corpus" / t.name).empty())
            << "no seeds in fuzz/corpus/" << t.name;
    }
    for (const fs::path& p : test::CorpusInputs(root, t.name)) {
        const std::vector<uint8_t> bytes = test::ReadWhole(p);
        EXPECT_EQ(t.check(bytes.data(), bytes.size()), "") << p.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(TARGETS),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace vell
