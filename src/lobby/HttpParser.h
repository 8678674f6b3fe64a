// Reading one HTTP/1.x request head (request line and header lines) out of
// the bytes a connection has received so far, within the limits of
// LobbyLimits.h. Plain functions on byte arrays: no sockets here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace vell::lobby {

struct HttpRequest {
    QByteArray method; // as sent, e.g. "GET"
    QByteArray target; // the request target as sent
    QByteArray path;   // target up to '?', the authority of an absolute form removed
    QByteArray query;  // after '?', still percent-encoded; empty without one
    int minorVersion = 1;
    // Header names in lower case, values with the surrounding blanks removed,
    // in the order received.
    QList<QPair<QByteArray, QByteArray>> headers;
    bool keepAlive = true;

    // Every value of the header `lowerName`, in order.
    QList<QByteArray> HeaderValues(const QByteArray& lowerName) const;
};

enum class HttpParseStatus { Incomplete, Complete, Error };

struct HttpParseResult {
    HttpParseStatus status = HttpParseStatus::Incomplete;
    // Bytes of the buffer the request head took (Complete only).
    int consumed = 0;
    // The answer to give when status is Error: 400, 405, 414, 431, 501, 505.
    int errorStatus = 0;
    QByteArray errorText;
    HttpRequest request; // filled as far as it was read
};

// Reads the request head at the start of `buffer`. Incomplete means more
// bytes are needed and the limits still hold; Error means the request must
// be answered with errorStatus and the connection closed. Only GET is
// served: any other method is an Error 405 once its head is complete, and a
// GET that announces a body is an Error 400.
HttpParseResult ParseHttpRequest(const QByteArray& buffer);

// The reason phrase of a status code the service answers with.
const char* HttpReasonPhrase(int status);

} // namespace vell::lobby
