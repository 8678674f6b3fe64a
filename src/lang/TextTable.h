// The text table: every user-visible text by number 0..9999, loaded from a
// language file. An index of 10000 two-byte offsets (big-endian, 0xffff for
// "no text") followed by a pool of zero-terminated texts, in one block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vell {

constexpr int TEXT_NUMBERS = 10000;
constexpr int TEXT_INDEX_BYTES = 2 * TEXT_NUMBERS;
constexpr int TEXT_POOL_LIMIT = 65536;  // texts plus terminators
constexpr int TEXT_NO_ENTRY = 0xffff;    // index value of a number without text
constexpr int TEXT_LINE_LIMIT = 1023;    // characters of one line of a language file
constexpr int LANGUAGE_NAME_CHARS = 63;

class TextTable {
  public:
    // Replaces the table from the bytes of a language file. Always succeeds;
    // lines that do not fit the format are ignored.
    void LoadFromBytes(const std::string& bytes);
    // Reads folder + "Languages/" + name + ".txt". 0 when the file cannot be
    // opened, and the table is left as it was; 1 when loaded.
    int LoadLanguageFile(const std::string& programFolder, const std::string& languageName);
    // The text of number n: "???" for a number without text, "!!!" outside 0..9999.
    const char* TextOf(int n) const;
    // True when number n has a text.
    bool Has(int n) const;
    void FreeTexts();
    bool Loaded() const { return !block_.empty(); }

  private:
    std::vector<char> block_; // index then pool
};

// The language name for a Windows-style numeric language identifier;
// "English" for identifiers not in the table.
std::string SystemLanguageName(int languageId);
// The numeric identifier for a POSIX locale name such as "de_CH.UTF-8" or
// "en_US"; 1033 (English, United States) when unknown.
int LanguageIdOfLocale(const std::string& locale);

} // namespace vell
