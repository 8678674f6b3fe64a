// The `check-language` command of vell-tool: compares a language file with
// English.txt and lists, one record a line, the text numbers it lacks, the
// numbers English does not have, and the lines the game would ignore. The
// reading of language files is the core's (model/TextTable); this file only
// compares and prints.
#include "Command.h"

#include "formats/LanguageFile.h"
#include "model/TextTable.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace vell::tool {
namespace {

// Place of this command in --help.
constexpr int ORDER_CHECK_LANGUAGE = 40;
// Exit status when FILE lacks a text that English has, or a file cannot be read.
constexpr int EXIT_MISSING = 1;

constexpr const char* ENGLISH_FILE = "Languages/English.txt";

// English.txt in the program folder: the folder of this executable.
std::string DefaultEnglishPath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ENGLISH_FILE; // relative to the current folder
    return (exe.parent_path() / ENGLISH_FILE).string();
}

bool ReadReport(const std::string& path, LanguageFileReport& report) {
    TextTable table;
    if (LoadLanguagePath(table, path, &report)) return true;
    std::cerr << "vell-tool: check-language: " << path << ": cannot be read\n";
    return false;
}

void PrintNumbers(const char* kind, const std::vector<int>& numbers) {
    for (int n : numbers)
        std::cout << kind << ' ' << n << '\n';
}

int RunCheckLanguage(const std::vector<std::string>& args) {
    std::string file, english;
    bool englishGiven = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (arg == "--english") {
            if (k + 1 >= args.size()) return UsageError("check-language: --english needs a path");
            if (englishGiven) return UsageError("check-language: --english given twice");
            english = args[++k];
            englishGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("check-language: unknown option '" + arg + "'");
        } else if (!file.empty()) {
            return UsageError("check-language: give one language file");
        } else {
            file = arg;
        }
    }
    if (file.empty()) return UsageError("check-language: no language file given");
    if (!englishGiven) english = DefaultEnglishPath();

    LanguageFileReport reference, checked;
    if (!ReadReport(english, reference) || !ReadReport(file, checked)) return EXIT_MISSING;

    std::vector<int> missing, extra;
    std::set_difference(reference.numbers.begin(), reference.numbers.end(), checked.numbers.begin(),
                        checked.numbers.end(), std::back_inserter(missing));
    std::set_difference(checked.numbers.begin(), checked.numbers.end(), reference.numbers.begin(),
                        reference.numbers.end(), std::back_inserter(extra));
    PrintNumbers("missing", missing);
    PrintNumbers("extra", extra);
    PrintNumbers("malformed", checked.malformedLines);
    PrintNumbers("too-long", checked.longLines);
    PrintNumbers("pool-full", checked.poolFullLines);
    return missing.empty() ? 0 : EXIT_MISSING;
}

std::string CheckLanguageUsage() {
    return "  vell-tool check-language FILE [--english PATH]\n"
           "      compare language FILE with English.txt (default: Languages/English.txt in the\n"
           "      folder of vell-tool): 'missing <n>' for each text number FILE lacks,\n"
           "      'extra <n>' for each number English lacks, then the line numbers of FILE the\n"
           "      game ignores: 'malformed <line>', 'too-long <line>' (over " +
           std::to_string(TEXT_LINE_LIMIT) +
           " characters),\n"
           "      'pool-full <line>' (texts beyond " +
           std::to_string(TEXT_POOL_LIMIT) +
           " bytes); exit 1 when a number is missing\n"
           "      or a file cannot be read, 0 otherwise";
}

const CommandRegistration checkLanguageCommand("check-language", CheckLanguageUsage(),
                                               RunCheckLanguage, ORDER_CHECK_LANGUAGE);

} // namespace
} // namespace vell::tool
