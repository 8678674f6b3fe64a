// Words of the admin channel's request lines; see AdminProtocol.h.
#include "server/AdminProtocol.h"

namespace vell {

namespace {
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}
} // namespace

bool SplitAdminLine(const std::string& line, std::vector<std::string>& words, std::string* error) {
    words.clear();
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        words.clear();
        return false;
    };
    size_t i = 0;
    while (i < line.size()) {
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
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                        return fail("only \\\" and \\\\ may follow a backslash");
                    word += line[i++];
                    continue;
                }
                word += c;
            }
            if (!closed) return fail("unclosed quote");
            if (i < line.size() && line[i] != ' ') return fail("a quoted word must end at a space");
        } else {
            while (i < line.size() && line[i] != ' ') {
                if (IsControl(line[i])) return fail("control character in the request");
                if (line[i] == '"') return fail("a quote inside a word");
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

std::string QuoteAdminWord(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word)
        if (c == ' ' || c == '"' || c == '\\') plain = false;
    if (plain) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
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
