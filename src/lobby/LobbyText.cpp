// The texts of lobby requests and replies: see LobbyText.h.
#include "lobby/LobbyText.h"

#include "lobby/LobbyLimits.h"

#include <QStringDecoder>

namespace vell::lobby {

namespace {

// What the clients look for in a reply (see CleanGameName), and what a name
// holding it gets instead.
const char* const CLIENT_ERROR_MARK = "Software error";
const char* const CLIENT_ERROR_MARK_DEFUSED = "Software_error";
const char* const CLIENT_MESSAGE_MARK = "###";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

bool PercentDecode(const QByteArray& in, QByteArray* out) {
    out->clear();
    out->reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out->append(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = HexValue(in[i + 1]);
        const int lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out->append(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

QueryParameters ParseQuery(const QByteArray& query) {
    QueryParameters result;
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty()) continue;
        const int eq = pair.indexOf('=');
        QByteArray name, value;
        if (!PercentDecode(eq < 0 ? pair : pair.left(eq), &name) ||
            !PercentDecode(eq < 0 ? QByteArray() : pair.mid(eq + 1), &value)) {
            result.error = "a broken %-escape in the query";
            result.values.clear();
            return result;
        }
        if (result.values.contains(name)) {
            result.error =
                "the parameter \"" + LogSafe(name, ANSWER_MAX_QUOTED_CHARS) + "\" is given twice";
            result.values.clear();
            return result;
        }
        result.values.insert(name, value);
    }
    return result;
}

bool ParseNumber(const QByteArray& text, qint64 min, qint64 max, qint64* out) {
    if (text.isEmpty() || text.size() > NUMBER_MAX_DIGITS) return false;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

namespace {

QByteArray CleanGameNameOnce(const QByteArray& decoded) {
    QByteArray name;
    name.reserve(decoded.size());
    const bool utf8 = IsUtf8(decoded);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(decoded[i]);
        if (c < 0x20 || c == 0x7f) continue;
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
        if (utf8 && c == 0xc2 && i + 1 < decoded.size()) {
            const auto next = static_cast<unsigned char>(decoded[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                ++i;
                continue;
            }
        }
        name.append(static_cast<char>(c));
    }
    // The game's clients read a reply that holds "Software error" anywhere,
    // or that starts with "###", as a failure of the whole request: no name
    // may do that to everyone's list.
    name.replace(CLIENT_ERROR_MARK, CLIENT_ERROR_MARK_DEFUSED);
    while (name.startsWith(CLIENT_MESSAGE_MARK))
        name.remove(0, 1);
    if (name.size() > NAME_MAX_BYTES) {
        qsizetype cut = NAME_MAX_BYTES;
        // Not inside a character: back off over continuation bytes 10xxxxxx.
        if (utf8)
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
                --cut;
        name.truncate(cut);
    }
    return name;
}

} // namespace

QByteArray CleanGameName(const QByteArray& decoded) {
    // A name that was not UTF-8 only because of bytes past the cut is UTF-8
    // once cut, and then its C1 controls must go too (and what their removal
    // brings together): clean again until nothing changes. The second pass
    // reads valid UTF-8 without controls, so the third changes nothing.
    QByteArray name = CleanGameNameOnce(decoded);
    for (QByteArray again = CleanGameNameOnce(name); again != name; again = CleanGameNameOnce(name))
        name = again;
    return name;
}

QString DisplayName(const QByteArray& name) {
    return IsUtf8(name) ? QString::fromUtf8(name) : QString::fromLatin1(name);
}

QString HtmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray LogSafe(const QByteArray& bytes, int maxChars) {
    QByteArray out;
    static const char hex[] = "0123456789abcdef";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.append(ch);
        } else {
            out.append("\\x");
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
        if (out.size() >= maxChars) {
            out.truncate(maxChars);
            out.append("...");
            break;
        }
    }
    return out;
}

} // namespace vell::lobby
