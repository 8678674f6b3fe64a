// The lobby's fuzz check: see LobbyCheck.h.
#include "LobbyCheck.h"

#include "lobby/HttpParser.h"
#include "lobby/LobbyLimits.h"
#include "lobby/LobbyText.h"

#include <QStringDecoder>

namespace vell::fuzz {

namespace {

using lobby::HttpParseStatus;

// Decodes the whole array in one call and drops the text, since only the error flag matters. With
// the Stateless flag, a character left unfinished at the end counts as an error instead of being
// kept for a next call, and CheckName needs that to notice a name cut inside a character.
bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

// What CleanGameName promises of any name.
std::string CheckName(const QByteArray& in) {
    const QByteArray name = lobby::CleanGameName(in);
    if (name.size() > lobby::NAME_MAX_BYTES) return "a cleaned name is longer than 255 bytes";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // The cast matters where plain char is signed: a UTF-8 byte such as 0xc3 would be negative
        // there and pass for a control character.
        if (c < 0x20 || c == 0x7f) return "a cleaned name holds a control character";
    }
    if (name.contains("Software error")) return "a cleaned name reads as a failed request";
    if (name.startsWith("###")) return "a cleaned name reads as a message for the player";
    // Asked only of valid input, because a name that arrived as broken UTF-8 may stay broken.
    if (IsUtf8(in) && !IsUtf8(name)) return "a UTF-8 name was cut inside a character";
    // U+0080 to U+009F are written in UTF-8 as 0xc2 and then 0x80 to 0x9f, so U+0085 is c2 85. In
    // bytes that are not UTF-8 the same pair means nothing special.
    if (IsUtf8(name))
        for (qsizetype i = 0; i + 1 < name.size(); ++i)
            if (static_cast<unsigned char>(name[i]) == 0xc2 &&
                static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                static_cast<unsigned char>(name[i + 1]) <= 0x9f)
                return "a cleaned UTF-8 name holds a C1 control";
    if (lobby::CleanGameName(name) != name) return "cleaning a cleaned name changes it";
    return {};
}

// An incomplete head or a refusal with a listed status ends the check well; only a complete
// request goes on to the tests below the switch.
std::string CheckHead(const QByteArray& bytes) {
    const lobby::HttpParseResult r = lobby::ParseHttpRequest(bytes);
    switch (r.status) {
    case HttpParseStatus::Incomplete:
        // The limits fit the read buffer together: a buffer that full is
        // always decided, never left waiting for more.
        if (bytes.size() > lobby::HTTP_MAX_HEAD_BYTES)
            return "a head past every limit is still incomplete";
        return {};
    case HttpParseStatus::Error:
        switch (r.errorStatus) {
        case 400:
        case 405:
        case 414:
        case 431:
        case 505:
            return {};
        default:
            return "an error answer with an unexpected status";
        }
    case HttpParseStatus::Complete:
        break;
    }
    // Must hold before the second parse, which cuts the buffer at this count.
    if (r.consumed <= 0 || r.consumed > bytes.size()) return "a request took no or too many bytes";
    if (r.request.method != "GET") return "a request other than GET was complete";
    if (!r.request.path.startsWith('/')) return "a request path does not start with /";
    if (r.request.headers.size() > lobby::HTTP_MAX_HEADER_COUNT)
        return "more header lines than the limit";
    for (char ch : r.request.target) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return "a request target holds a blank or a control byte";
    }
    // The same head alone, and with other bytes after it, reads the same.
    const lobby::HttpParseResult alone = lobby::ParseHttpRequest(bytes.left(r.consumed));
    if (alone.status != HttpParseStatus::Complete || alone.consumed != r.consumed ||
        alone.request.target != r.request.target)
        return "a head reads differently without what follows it";
    const lobby::QueryParameters query = lobby::ParseQuery(r.request.query);
    if (!query.error.isEmpty() && !query.values.isEmpty())
        return "a query with an error still has values";
    // A name inside a query meets the same rules as the raw bytes do in CheckLobbyRequest.
    if (query.Has("name")) return CheckName(query.Value("name"));
    return {};
}

} // namespace

// Reads the same bytes as a request, a name and a number, and keeps the first fault. The name
// check does not depend on the head being complete, so inputs that are no request still exercise
// the cleaning.
std::string CheckLobbyRequest(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::string fault = CheckHead(bytes);
    if (fault.empty()) fault = CheckName(bytes);
    if (fault.empty()) {
        // Starts out of range, so a success that never stored a number is reported too.
        qint64 value = -1;
        if (lobby::ParseNumber(bytes, 0, lobby::DAY_MAX, &value) &&
            (value < 0 || value > lobby::DAY_MAX))
            fault = "a number outside its range was accepted";
    }
    return fault;
}

} // namespace vell::fuzz
