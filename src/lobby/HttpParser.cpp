// Reading an HTTP/1.x request head: see HttpParser.h.
#include "lobby/HttpParser.h"

#include "lobby/LobbyLimits.h"

namespace vell::lobby {

namespace {

// RFC 9110 token characters (method and header names).
bool IsTokenChar(char c) {
    // Explicit ranges keep the test independent of the locale; bytes from 0x80 up match nothing
    // and are refused.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool IsToken(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (char c : s)
        if (!IsTokenChar(c)) return false;
    return true;
}

// The request read so far goes along so that the server can log its method and target. Failures in
// the request line itself pass none, and those fields stay empty.
HttpParseResult Fail(int status, const char* text, HttpRequest request = {}) {
    HttpParseResult r;
    r.status = HttpParseStatus::Error;
    r.errorStatus = status;
    r.errorText = text;
    r.request = std::move(request);
    return r;
}

// Whether a comma-separated header value holds `token` (case-insensitive).
bool HasToken(const QList<QByteArray>& values, const QByteArray& token) {
    // A header sent twice and one header with a list count alike. Only the received part is
    // lowered, so `token` must be given in lower case.
    for (const QByteArray& v : values)
        for (const QByteArray& part : v.split(','))
            if (part.trimmed().toLower() == token) return true;
    return false;
}

} // namespace

// The comparison is exact and relies on the parser having stored names in lower case; a name with
// capitals finds nothing.
QList<QByteArray> HttpRequest::HeaderValues(const QByteArray& lowerName) const {
    QList<QByteArray> values;
    for (const auto& h : headers)
        if (h.first == lowerName) values.append(h.second);
    return values;
}

// Nothing is kept between calls: after Incomplete the caller adds bytes to the same buffer and the
// head is read again from its start. The limits are therefore checked on unfinished lines too, or
// a client that never ends a line could make the buffer grow without an answer.
HttpParseResult ParseHttpRequest(const QByteArray& buffer) {
    // Empty lines before a request line are skipped (RFC 9112, 2.2).
    int pos = 0;
    while (pos < buffer.size() && (buffer[pos] == '\r' || buffer[pos] == '\n')) {
        // The limit counts bytes, not lines, so one CRLF uses two of it.
        ++pos;
        if (pos > HTTP_MAX_LEADING_EMPTY_BYTES)
            return Fail(400, "Empty lines instead of a request");
    }

    const int lineEnd = buffer.indexOf('\n', pos);
    if (lineEnd < 0) {
        // Room for the line's CR, which may still come before its LF.
        if (buffer.size() - pos > HTTP_MAX_REQUEST_LINE + 1)
            return Fail(414, "Request line too long");
        return {};
    }
    QByteArray line = buffer.mid(pos, lineEnd - pos);
    // A line may end in CRLF or a bare LF. The CR goes before the length is measured, so it does
    // not count towards the limit.
    if (line.endsWith('\r')) line.chop(1);
    if (line.size() > HTTP_MAX_REQUEST_LINE) return Fail(414, "Request line too long");

    HttpRequest request;
    // Splitting at single blanks keeps empty pieces, so "GET  / HTTP/1.1" with two blanks gives
    // four parts and is refused.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || parts[1].isEmpty())
        return Fail(400, "Malformed request line");
    request.method = parts[0];
    request.target = parts[1];
    // Only bytes 0x21 to 0x7e pass. The casts matter where char is signed, as bytes from 0x80 up
    // would be negative there.
    for (char c : request.target)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return Fail(400, "Malformed request target");
    const QByteArray& version = parts[2];
    if (!version.startsWith("HTTP/")) return Fail(400, "Malformed request line");
    if (version == "HTTP/1.1")
        request.minorVersion = 1;
    else if (version == "HTTP/1.0")
        request.minorVersion = 0;
    else
        return Fail(505, "Only HTTP/1.0 and HTTP/1.1 are spoken here");

    // Header lines up to the empty line that ends the head.
    int headerBytes = 0;
    int at = lineEnd + 1;
    for (;;) {
        const int end = buffer.indexOf('\n', at);
        if (end < 0) {
            // The unfinished line counts as well, so an endless header is refused before its LF
            // arrives.
            if (headerBytes + (buffer.size() - at) > HTTP_MAX_HEADER_BYTES)
                return Fail(431, "Request headers too large", request);
            return {};
        }
        // Line ends are included, and so is the empty line that closes the head.
        headerBytes += end + 1 - at;
        if (headerBytes > HTTP_MAX_HEADER_BYTES)
            return Fail(431, "Request headers too large", request);
        QByteArray h = buffer.mid(at, end - at);
        at = end + 1;
        if (h.endsWith('\r')) h.chop(1);
        // `at` already stands behind the empty line here, which is what consumed reports at the
        // end.
        if (h.isEmpty()) break;
        if (request.headers.size() >= HTTP_MAX_HEADER_COUNT)
            return Fail(431, "Too many request headers", request);
        // The line is not empty at this point, so h[0] exists.
        if (h[0] == ' ' || h[0] == '\t') return Fail(400, "Folded header line", request);
        const int colon = h.indexOf(':');
        // This catches both a missing colon (-1) and an empty name (0).
        if (colon <= 0) return Fail(400, "Malformed header line", request);
        const QByteArray name = h.left(colon);
        // A blank is no token character, so "Host : x" is refused as well.
        if (!IsToken(name)) return Fail(400, "Malformed header name", request);
        const QByteArray value = h.mid(colon + 1).trimmed();
        for (char c : value) {
            const auto u = static_cast<unsigned char>(c);
            // Tabs may stand inside a value, and bytes from 0x80 up pass unchanged.
            if ((u < 0x20 && c != '\t') || u == 0x7f)
                return Fail(400, "Control character in a header", request);
        }
        request.headers.append({name.toLower(), value});
    }

    // Where the target points: origin form "/path?query" or absolute form.
    QByteArray rest = request.target;
    // The fragment goes first, so that a '?' behind the '#' is not taken for the start of a query.
    const int hash = rest.indexOf('#');
    if (hash >= 0) rest.truncate(hash);
    if (rest.startsWith("http://") || rest.startsWith("https://")) {
        const int slash = rest.indexOf('/', rest.indexOf("//") + 2);
        rest = slash < 0 ? QByteArray("/") : rest.mid(slash);
    }
    if (!rest.startsWith('/')) return Fail(400, "Malformed request target", request);
    const int question = rest.indexOf('?');
    // The first '?' divides: "/a?b?c" gives path "/a" and query "b?c".
    request.path = question < 0 ? rest : rest.left(question);
    request.query = question < 0 ? QByteArray() : rest.mid(question + 1);

    const QList<QByteArray> connection = request.HeaderValues("connection");
    // HTTP/1.1 stays open unless the client says close; HTTP/1.0 closes unless it asks for
    // keep-alive.
    request.keepAlive = request.minorVersion == 1 ? !HasToken(connection, "close")
                                                  : HasToken(connection, "keep-alive");

    if (request.method != "GET") {
        // A body of such a request is never read, so its bytes would be taken for the next request
        // if the connection went on.
        request.keepAlive = false;
        return Fail(405, "Only GET is served here", request);
    }
    // A GET with a body is refused rather than guessed at: reading its
    // length wrongly is how requests are smuggled past a proxy.
    const QList<QByteArray> lengths = request.HeaderValues("content-length");
    // Only a single Content-Length of exactly "0" passes; "00" or the header given twice is
    // refused.
    if (!request.HeaderValues("transfer-encoding").isEmpty() ||
        (!lengths.isEmpty() && (lengths.size() > 1 || lengths[0] != "0"))) {
        request.keepAlive = false;
        return Fail(400, "A GET request carries no body", request);
    }

    HttpParseResult r;
    r.status = HttpParseStatus::Complete;
    // Skipped empty lines are included, so removing this many bytes puts a pipelined next request
    // at the start of the buffer.
    r.consumed = at;
    r.request = std::move(request);
    return r;
}

// The texts are literals that the caller does not own. A status without a case here goes out as
// "Unknown", so a new one needs its entry.
const char* HttpReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

} // namespace vell::lobby
