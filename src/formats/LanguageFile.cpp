// Reading language files with the regular-file reading of AtomicFile.h.
#include "formats/LanguageFile.h"

#include "formats/AtomicFile.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vell {

int LoadLanguagePath(TextTable& table, const std::string& path, LanguageFileReport* report) {
    std::vector<uint8_t> bytes;
    // One byte past the limit shows a file that is too large.
    if (!ReadFileBytes(path, LANGUAGE_FILE_BYTE_LIMIT + 1, bytes)) return 0;
    if (bytes.size() > LANGUAGE_FILE_BYTE_LIMIT) return 0;
    LanguageFileReport found;
    TextTable read;
    read.LoadFromBytes(std::string(bytes.begin(), bytes.end()), report ? &found : nullptr);
    table = std::move(read);
    if (report) *report = std::move(found);
    return 1;
}

int LoadLanguageFile(TextTable& table, const std::string& programFolder,
                     const std::string& languageName, LanguageFileReport* report) {
    int loaded = 0;
    if (IsPlainLanguageName(languageName)) {
        std::string path = programFolder;
        if (!path.empty() && path.back() != '/') path.push_back('/');
        path.append(FOLDER_OF_LANGUAGES);
        path.append(languageName);
        path.append(LANGUAGE_FILE_SUFFIX);
        // A file without a single text (an empty or foreign file) would show
        // "???" everywhere: it is not used, as if it could not be read.
        TextTable read;
        LanguageFileReport found;
        if (LoadLanguagePath(read, path, &found) && !found.numbers.empty()) {
            table = std::move(read);
            if (report) *report = std::move(found);
            loaded = 1;
        }
    }
    if (!loaded && !table.Loaded()) table.LoadBuiltinEnglish();
    return loaded;
}

} // namespace vell
