// Reading request heads: piece by piece, bad heads and their status, and
// keeping connections alive as the version says.
#include "lobby/HttpParser.h"

#include "lobby/LobbyLimits.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(HttpParser, ReadsAHeadPieceByPieceAndLeavesWhatFollows) {
    const QByteArray whole = "GET /cgi-bin/VellLobby.cgi?action=list HTTP/1.1\r\nHost: a\r\n"
                             "X-Forwarded-For: 1.2.3.4\r\n\r\nGET / HTTP/1.1\r\n";
    const int headEnd = whole.indexOf("\r\n\r\n") + 4;
    for (int cut = 1; cut < headEnd; ++cut)
        ASSERT_EQ(ParseHttpRequest(whole.left(cut)).status, HttpParseStatus::Incomplete) << cut;
    const HttpParseResult r = ParseHttpRequest(whole);
    ASSERT_EQ(r.status, HttpParseStatus::Complete);
    EXPECT_EQ(r.consumed, headEnd);
    EXPECT_EQ(r.request.path, "/cgi-bin/VellLobby.cgi");
    EXPECT_EQ(r.request.query, "action=list");
    EXPECT_EQ(r.request.HeaderValues("x-forwarded-for"), QList<QByteArray>{"1.2.3.4"});
    EXPECT_TRUE(r.request.keepAlive);
}

// A head whose every part is at its own limit: empty lines before it, the
// longest request line and the most header bytes (the empty line that ends
// them included). It is a request, and the read buffer holds it whole.
QByteArray HeadAtEveryLimit() {
    QByteArray head(HTTP_MAX_LEADING_EMPTY_BYTES, '\r');
    for (int i = 1; i < head.size(); i += 2)
        head[i] = '\n';
    const QByteArray start = "GET /cgi-bin/VellLobby.cgi?action=list&pad=";
    const QByteArray end = " HTTP/1.1";
    head += start + QByteArray(HTTP_MAX_REQUEST_LINE - start.size() - end.size(), 'a') + end;
    head += "\r\n";
    const QByteArray name = "X-Pad: ";
    head += name + QByteArray(HTTP_MAX_HEADER_BYTES - name.size() - 4, 'b') + "\r\n\r\n";
    return head;
}

TEST(HttpParser, TakesAHeadAtEveryLimitAtOnce) {
    const QByteArray head = HeadAtEveryLimit();
    ASSERT_EQ(head.size(), HTTP_MAX_HEAD_BYTES);
    EXPECT_LE(head.size(), HTTP_READ_BUFFER);
    const HttpParseResult r = ParseHttpRequest(head);
    ASSERT_EQ(r.status, HttpParseStatus::Complete) << r.errorStatus << " " << r.errorText.data();
    EXPECT_EQ(r.consumed, head.size());
    EXPECT_EQ(r.request.query.left(11), "action=list");
    // One byte more in any part is refused, never left waiting.
    QByteArray emptyLines(HTTP_MAX_LEADING_EMPTY_BYTES + 1, '\n');
    EXPECT_EQ(ParseHttpRequest(emptyLines + "GET / HTTP/1.1\r\n\r\n").errorStatus, 400);
}

TEST(HttpParser, AnswersBadHeadsWithTheRightStatus) {
    const QByteArray longLine(HTTP_MAX_REQUEST_LINE + 1, 'a');
    QByteArray manyHeaders = "GET / HTTP/1.1\r\n";
    for (int i = 0; i <= HTTP_MAX_HEADER_COUNT; ++i)
        manyHeaders += "X" + QByteArray::number(i) + ": y\r\n";
    const struct {
        QByteArray head;
        int status;
    } cases[] = {
        {"GET /" + longLine, 414}, // still no line end, already too long
        {"GET /" + longLine + " HTTP/1.1\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nX: " + QByteArray(HTTP_MAX_HEADER_BYTES, 'a'), 431},
        {manyHeaders + "\r\n", 431},
        {"POST /cgi-bin/VellLobby.cgi HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 405},
        {"DELETE / HTTP/1.1\r\n\r\n", 405},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET /\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"GET nowhere HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n folded\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX: a\x01"
         "b\r\n\r\n",
         400},
    };
    for (const auto& c : cases) {
        const HttpParseResult r = ParseHttpRequest(c.head);
        EXPECT_EQ(r.status, HttpParseStatus::Error) << c.head.left(60).constData();
        EXPECT_EQ(r.errorStatus, c.status) << c.head.left(60).constData();
    }
}

TEST(HttpParser, KeepsConnectionsAliveAsTheVersionSays) {
    EXPECT_FALSE(ParseHttpRequest("GET / HTTP/1.0\r\n\r\n").request.keepAlive);
    EXPECT_TRUE(
        ParseHttpRequest("GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n").request.keepAlive);
    EXPECT_FALSE(ParseHttpRequest("GET / HTTP/1.1\r\nConnection: close\r\n\r\n").request.keepAlive);
    const HttpParseResult absolute = ParseHttpRequest(
        "GET http://lobby.test:4880/cgi-bin/VellLobby.cgi?action=day HTTP/1.1\r\n\r\n");
    EXPECT_EQ(absolute.request.path, "/cgi-bin/VellLobby.cgi");
    EXPECT_EQ(absolute.request.query, "action=day");
}

} // namespace
} // namespace vell::lobby
