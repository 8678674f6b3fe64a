// The text table: every user-visible text by number 0..9999, made from the
// bytes of a language file (reading the file is formats/LanguageFile.h),
// and the choice of a language from the user's locale.
// The table is one block: an index of 10000 two-byte offsets (most
// significant byte first, 0xffff for "no text") followed by a pool of
// zero-terminated texts. The Language menu and the translation of menus and
// dialogs are desktop code and live elsewhere.
//
// Language file format (bytes; our shipped files are UTF-8 and texts are
// handed on as the bytes they are):
// - Lines end at a line feed or a carriage return or at the end of the file;
//   a carriage return followed by a line feed is one line end.
// - A line is a text line when it is longer than 4 characters, its first and
//   second characters are not "/", its fifth is ":" and its first four are
//   decimal digits (the text number). The text is the rest of the line with
//   the escapes "\n" (line feed) and "\t" (tab); a backslash followed by any
//   other character, or ending the line, is dropped with that character.
//   A zero byte cannot be stored in a text and is dropped too.
// - Lines starting with "//" are comments; blank lines are ignored.
// - Every other line is ignored as malformed (so a line whose number is not
//   four digits never touches an index entry).
// - The later of two lines with the same number wins.
// Limits, and what we do at them:
// - A line longer than TEXT_LINE_LIMIT characters (before unescaping) is
//   ignored as a whole: its text number keeps the text of an earlier line,
//   or none. The check-language tool reports such lines.
// - The pool holds at most TEXT_POOL_LIMIT bytes, and every text must start
//   below TEXT_NO_ENTRY. Once a text does not fit, it and every later text
//   line of the file are dropped (reported as pool-full lines); the texts
//   stored so far stay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vell {

constexpr int TEXT_NUMBERS = 10000;                // text numbers 0..9999
constexpr int TEXT_INDEX_BYTES = 2 * TEXT_NUMBERS; // the index before the pool
constexpr int TEXT_POOL_LIMIT = 65536;             // texts plus terminators
constexpr int TEXT_NO_ENTRY = 0xffff;              // index value of a number without text
constexpr int TEXT_LINE_LIMIT = 1023;              // characters of one line of a language file
constexpr int TEXT_NUMBER_DIGITS = 4;              // "0000".."9999" at the start of a text line
constexpr int LANGUAGE_NAME_CHARS = 63;            // longest language name (64-byte entries)

// Fallback texts of TextOf.
inline constexpr const char* TEXT_MISSING = "???";      // number without a text
inline constexpr const char* TEXT_OUT_OF_RANGE = "!!!"; // number outside 0..9999

// What reading one language file found, for tools that check translations.
// Line numbers are 1-based, as an editor shows them.
struct LanguageFileReport {
    std::vector<int> numbers;        // text numbers stored, ascending, each once
    std::vector<int> malformedLines; // ignored: neither blank, comment nor text line
    std::vector<int> longLines;      // ignored: longer than TEXT_LINE_LIMIT characters
    std::vector<int> poolFullLines;  // text lines dropped because the pool was full
};

class TextTable {
  public:
    // Replaces the table from the bytes of a language file. Always succeeds;
    // lines that do not fit the format are ignored (and listed in *report).
    void LoadFromBytes(const std::string& bytes, LanguageFileReport* report = nullptr);
    // Replaces the table with the English texts built into the program
    // (data/Languages/English.txt as it was at build time).
    void LoadBuiltinEnglish();
    // The text of number n: TEXT_MISSING for a number without text (and for
    // every number before the first load), TEXT_OUT_OF_RANGE outside 0..9999.
    // The text lives until the next load or FreeTexts.
    const char* TextOf(int n) const;
    // True when number n has a text.
    bool Has(int n) const;
    void FreeTexts();
    bool Loaded() const { return !block_.empty(); }
    // Bytes of the pool (texts plus terminators) of the loaded table.
    int PoolBytes() const;

  private:
    std::vector<char> block_; // index then pool
};

// The bytes of the English language file built into the program (the
// source is generated at build time, see cmake/EmbedFile.cmake).
std::string_view BuiltinEnglishText();

// True for a language name that names a file inside the Languages folder.
bool IsPlainLanguageName(const std::string& languageName);

// The language name for a Windows-style numeric language identifier;
// "English" for identifiers not in the table.
std::string SystemLanguageName(int languageId);
// The language name for the locale of this process's user: the first set of
// LC_ALL, LC_MESSAGES and LANG, mapped with LanguageIdOfLocale.
std::string SystemLanguageName();
// The numeric identifier for a locale name such as "de_CH.UTF-8", "en_US",
// "sr_RS@latin", "zh-Hant-TW" or "de"; 1033 (English, United States) when
// the language is unknown. A known language with an unknown territory gives
// the identifier of its main territory.
int LanguageIdOfLocale(const std::string& locale);

} // namespace vell
