// The language-file parser and the text table (index and pool in one
// block), with the format and the limits of TextTable.h. The choice of a
// language from the locale is in SystemLanguage.cpp; reading the files is
// formats/LanguageFile.cpp.
#include "model/TextTable.h"

#include <string_view>

namespace vell {

namespace {

// Both index bytes of a number without text.
constexpr unsigned char NO_ENTRY_BYTE = 0xff;
// Position of the colon after the four digits of a text line.
constexpr size_t TEXT_COLON_POS = TEXT_NUMBER_DIGITS;

// Builds the index and the pool from the bytes of a file fed in pieces.
class TableBuilder {
  public:
    // Every index byte starts as 0xff, so a number that no line stores keeps reading as "no text".
    explicit TableBuilder(LanguageFileReport* report)
        : index_(TEXT_INDEX_BYTES, static_cast<char>(NO_ENTRY_BYTE)), report_(report) {
        if (report_) *report_ = LanguageFileReport{};
    }

    void Feed(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            // The line ends here at once, without waiting for a line feed. The flag is a member,
            // so a pair split between two Feed calls still counts as one line end.
            if (c == '\r') {
                EndLine();
                afterCarriageReturn_ = true;
            } else if (c == '\n') {
                // The empty line between a carriage return and a line feed is
                // no line of its own.
                if (!afterCarriageReturn_) EndLine();
                afterCarriageReturn_ = false;
            } else {
                afterCarriageReturn_ = false;
                // The 1024th character only sets the flag, so a huge line cannot grow the buffer.
                if (line_.size() < static_cast<size_t>(TEXT_LINE_LIMIT))
                    line_.push_back(c);
                else
                    lineTooLong_ = true;
            }
        }
    }

    // Ends the last line (which needs no line end) and makes the block.
    std::vector<char> Finish() {
        if (!line_.empty() || lineTooLong_) EndLine();
        std::vector<char> block;
        block.reserve(index_.size() + pool_.size());
        block.insert(block.end(), index_.begin(), index_.end());
        block.insert(block.end(), pool_.begin(), pool_.end());
        if (report_) {
            // Scanning the finished index gives ascending numbers without repeats, even when
            // several lines stored the same number.
            for (int n = 0; n < TEXT_NUMBERS; ++n)
                if (static_cast<unsigned char>(index_[2 * n]) != NO_ENTRY_BYTE ||
                    static_cast<unsigned char>(index_[2 * n + 1]) != NO_ENTRY_BYTE)
                    report_->numbers.push_back(n);
        }
        return block;
    }

  private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // A line of blanks beyond the limit does not count as blank: its tail was not kept, so it is
    // reported as too long.
    bool IsBlank() const {
        for (char c : line_)
            if (c != ' ' && c != '\t') return false;
        return !lineTooLong_;
    }

    void Note(std::vector<int> LanguageFileReport::*list) {
        if (report_) (report_->*list).push_back(lineNumber_);
    }

    // Classify runs first because it needs the buffer, the flag and the number of the line being
    // ended.
    void EndLine() {
        Classify();
        line_.clear();
        lineTooLong_ = false;
        ++lineNumber_;
    }

    // The order matters: a comment is recognised by its first two characters, so even an overlong
    // one is never reported.
    void Classify() {
        if (line_.size() >= 2 && line_[0] == '/' && line_[1] == '/') return; // comment
        if (IsBlank()) return;
        if (lineTooLong_) {
            Note(&LanguageFileReport::longLines);
            return;
        }
        // The length test comes first and guards the fixed positions read after it. "0012:" passes
        // and stores an empty text.
        if (line_.size() <= TEXT_COLON_POS || line_[0] == '/' || line_[1] == '/' ||
            line_[TEXT_COLON_POS] != ':') {
            Note(&LanguageFileReport::malformedLines);
            return;
        }
        // Four checked digits keep the number within 0..9999, so Store can index without a range
        // test.
        int number = 0;
        for (size_t k = 0; k < TEXT_COLON_POS; ++k) {
            if (!IsDigit(line_[k])) {
                Note(&LanguageFileReport::malformedLines);
                return;
            }
            number = number * 10 + (line_[k] - '0');
        }
        Store(number, Unescape(std::string_view(line_).substr(TEXT_COLON_POS + 1)));
    }

    // The result is never longer than the input. Zero bytes are left out because one would end the
    // text early for readers of TextOf.
    static std::string Unescape(std::string_view raw) {
        std::string text;
        text.reserve(raw.size());
        for (size_t k = 0; k < raw.size(); ++k) {
            const char c = raw[k];
            if (c == '\\') {
                if (k + 1 < raw.size()) {
                    const char e = raw[k + 1];
                    if (e == 'n')
                        text.push_back('\n');
                    else if (e == 't')
                        text.push_back('\t');
                    ++k; // any other escaped character goes with the backslash
                }
            } else if (c != '\0') {
                text.push_back(c);
            }
        }
        return text;
    }

    // A repeated number gets a new offset, while its earlier text stays in the pool and still
    // counts against the limit. At offset 65530 a text of 5 characters just fits with its
    // terminator, one of 6 does not. After the first failure even shorter texts are refused.
    void Store(int number, const std::string& text) {
        const size_t offset = pool_.size();
        const bool fits = !poolFull_ && offset < static_cast<size_t>(TEXT_NO_ENTRY) &&
                          offset + text.size() + 1 <= static_cast<size_t>(TEXT_POOL_LIMIT);
        if (!fits) {
            poolFull_ = true;
            Note(&LanguageFileReport::poolFullLines);
            return;
        }
        // Offset 300 is stored as the bytes 1 and 44, which TextOf joins again.
        index_[2 * number] = static_cast<char>(offset >> 8);
        index_[2 * number + 1] = static_cast<char>(offset & 0xff);
        pool_.insert(pool_.end(), text.begin(), text.end());
        pool_.push_back('\0');
    }

    std::vector<char> index_;
    std::vector<char> pool_;
    std::string line_;
    bool lineTooLong_ = false;
    bool afterCarriageReturn_ = false;
    bool poolFull_ = false;
    int lineNumber_ = 1;
    // Not owned; null when the caller wants no report.
    LanguageFileReport* report_;
};

} // namespace

bool IsPlainLanguageName(const std::string& languageName) {
    if (languageName.empty() || languageName.size() > static_cast<size_t>(LANGUAGE_NAME_CHARS))
        return false;
    // The explicit length 3 keeps the zero byte in the set; without it the literal would end
    // before that byte.
    if (languageName.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return false;
    return languageName.find("..") == std::string::npos;
}

// Even empty input yields the full index of 20000 bytes, so an empty block can stand for "not
// loaded".
void TextTable::LoadFromBytes(const std::string& bytes, LanguageFileReport* report) {
    TableBuilder builder(report);
    builder.Feed(bytes.data(), bytes.size());
    block_ = builder.Finish();
}

void TextTable::LoadBuiltinEnglish() {
    const std::string_view text = BuiltinEnglishText();
    LoadFromBytes(std::string(text));
}

const char* TextTable::TextOf(int n) const {
    if (n < 0 || n >= TEXT_NUMBERS) return TEXT_OUT_OF_RANGE;
    if (block_.empty()) return TEXT_MISSING;
    const unsigned high = static_cast<unsigned char>(block_[2 * n]);
    const unsigned low = static_cast<unsigned char>(block_[2 * n + 1]);
    // Both bytes must match: a high byte of 0xff alone belongs to a valid offset such as 0xff10.
    if (high == NO_ENTRY_BYTE && low == NO_ENTRY_BYTE) return TEXT_MISSING;
    // Offsets count from the start of the pool, so offset 300 lies at byte 20300 of the block.
    return block_.data() + TEXT_INDEX_BYTES + (high << 8) + low;
}

// A number stored with an empty text counts as having one.
bool TextTable::Has(int n) const {
    if (n < 0 || n >= TEXT_NUMBERS || block_.empty()) return false;
    return static_cast<unsigned char>(block_[2 * n]) != NO_ENTRY_BYTE ||
           static_cast<unsigned char>(block_[2 * n + 1]) != NO_ENTRY_BYTE;
}

// Clearing alone would keep the memory reserved. Afterwards TextOf gives TEXT_MISSING for numbers
// in range.
void TextTable::FreeTexts() {
    block_.clear();
    block_.shrink_to_fit();
}

// The count includes texts replaced by later lines. The empty test avoids a negative result before
// a load.
int TextTable::PoolBytes() const {
    return block_.empty() ? 0 : static_cast<int>(block_.size()) - TEXT_INDEX_BYTES;
}

} // namespace vell
