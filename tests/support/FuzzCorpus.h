// The inputs of one fuzz target as the test suite replays them: the
// committed seeds (fuzz/corpus/<target>/) and the inputs of past findings
// (fuzz/regressions/<target>/), each read whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vell::test {

// The regular files of a folder, or none when it does not exist.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

inline std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seeds first, then past findings; `fuzzRoot` is the source tree's fuzz/.
inline std::vector<std::filesystem::path> CorpusInputs(const std::filesystem::path& fuzzRoot,
                                                       const std::string& target) {
    std::vector<std::filesystem::path> inputs = FilesIn(fuzzRoot / "corpus" / target);
    for (const auto& p : FilesIn(fuzzRoot / "regressions" / target))
        inputs.push_back(p);
    return inputs;
}

} // namespace vell::test
