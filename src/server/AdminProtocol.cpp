// Words of the admin channel's request lines; see AdminProtocol.h.
#include "server/AdminProtocol.h"

#include <cstdint>

namespace vell {

namespace {
bool IsControl(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass as below 0x20
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}
} // namespace

bool SplitAdminLine(const std::string& line, std::vector<std::string>& words, std::string* error) {
    words.clear();
    // Clears the words already gathered, so a failed split never leaves half a request behind;
    // error may be null.
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        words.clear();
        return false;
    };
    size_t i = 0;
    while (i < line.size()) {
        // A run of spaces makes no empty words; only a written "" does.
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (IsControl(c)) return fail("control character in the request");
                if (c == '\\') {
                    // The backslash is already consumed, so i stands on the escaped character. A
                    // line that ends right after the backslash fails here, before line[i] is read.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                        return fail("only \\\" and \\\\ may follow a backslash");
                    word += line[i++];
                    continue;
                }
                word += c;
            }
            if (!closed) return fail("unclosed quote");
            // Text such as "ab"cd is refused, not split in two or joined.
            if (i < line.size() && line[i] != ' ') return fail("a quoted word must end at a space");
        } else {
            while (i < line.size() && line[i] != ' ') {
                if (IsControl(line[i])) return fail("control character in the request");
                // A backslash has no special meaning in an unquoted word: a\b is taken as three
                // characters.
                if (line[i] == '"') return fail("a quote inside a word");
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

std::string QuoteAdminWord(const std::string& word) {
    // An empty word must be quoted, or it would vanish between the spaces of the joined line.
    bool plain = !word.empty();
    for (char c : word)
        if (c == ' ' || c == '"' || c == '\\') plain = false;
    if (plain) return word;
    std::string out = "\"";
    for (char c : word) {
        // The word a"b travels as "a\"b", which SplitAdminLine turns back into a"b.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string CleanAdminWord(const std::string& word) {
    // The last code point of the C1 control characters.
    constexpr uint32_t LAST_C1 = 0x9f;
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const size_t n = word.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        size_t len = 0;
        uint32_t cp = 0;
        uint32_t least = 0; // smallest code point of that length (no overlong forms)
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b & 0xe0) == 0xc0) {
            len = 2;
            cp = b & 0x1f;
            least = 0x80;
        } else if ((b & 0xf0) == 0xe0) {
            len = 3;
            cp = b & 0x0f;
            least = 0x800;
        } else if ((b & 0xf8) == 0xf0) {
            len = 4;
            cp = b & 0x07;
            least = 0x10000;
        }
        // A continuation or impossible lead byte leaves len at 0 and is invalid, as is a sequence
        // running past the end; the loop then reads nothing.
        bool valid = len > 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xc0) != 0x80) valid = false;
            // For é, bytes C3 A9: 3 shifted left by six, or 0x29, gives 0xE9.
            cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        // Refuses overlong forms (C0 80 gives 0, below its least of 0x80), surrogates and values
        // beyond Unicode.
        if (valid && len > 1) valid = cp >= least && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        if (!valid) {
            // Dropping the lead alone keeps good text behind it: in E2 41 the A survives.
            ++i; // a stray byte goes; the next one may start a character
            continue;
        }
        // C2 85 decodes to U+0085, so both of its bytes are skipped. ASCII control characters are
        // kept.
        if (!(cp >= 0x80 && cp <= LAST_C1)) out.append(word, i, len);
        i += len;
    }
    return out;
}

std::string JoinAdminWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += QuoteAdminWord(w);
    }
    return line;
}

} // namespace vell
