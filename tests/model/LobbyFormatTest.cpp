// The lobby's web format without a network: name encoding, the queries,
// the error replies and the list of public games.
#include "model/LobbyFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace vell;

namespace {

// A list reply of `count` games, game i named "game i" with day i and
// address 10.0.0.i; a permanent one every third; port line empty.
std::string ListOf(int count) {
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "game " + std::to_string(i) + "\n7\n" + std::to_string(i) + "\n10.0.0." +
                std::to_string(i % 256) + "\n" + (i % 3 == 0 ? "1" : "0") + "\nyes\n\n\n";
    return body;
}

} // namespace

TEST(LobbyFormat, NameEncoding) {
    struct Case {
        std::string name, encoded;
    };
    const Case cases[] = {
        {"Anna Berg & Co", "Anna%20Berg%20%26%20Co"},
        {std::string("Ren\xe9", 4), "Ren%e9"},
        {"azAZ09!$'()*+-.", "azAZ09!$'()*+-."},
        {"a_b~c/d?e=f#g%h", "a%5fb%7ec%2fd%3fe%3df%23g%25h"},
        {std::string("\x00\n\x7f\xff", 4), "%00%0a%7f%ff"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeLobbyName(c.name), c.encoded) << c.name;
}

TEST(LobbyFormat, Queries) {
    EXPECT_EQ(LobbyAddQuery("Anna & Bo", 105, false),
              "action=add&name=Anna%20%26%20Bo&version=105&permanent=no");
    EXPECT_EQ(LobbyAddQuery(LOBBY_PERMANENT_NAME, LOBBY_VERSION, true),
              "action=add&name=Permanent%20server&version=105&permanent=yes");
    EXPECT_EQ(LobbyAddQuery("x", 105, true, GAME_PORT),
              "action=add&name=x&version=105&permanent=yes");
    EXPECT_EQ(LobbyAddQuery("x", 105, false, 4900),
              "action=add&name=x&version=105&permanent=no&port=4900");
    EXPECT_EQ(LobbyRemoveQuery(), "action=remove");
    EXPECT_EQ(LobbyPlayersQuery("Anna, Bo", 2, 0),
              "action=players&name=Anna%2c%20Bo&players=2&day=0");
    EXPECT_EQ(LobbyDayQuery(17), "action=day&day=17");
    EXPECT_EQ(LobbyListQuery(), "action=list");
}

TEST(LobbyFormat, ErrorReplies) {
    // "Software error" anywhere wins and empties the body.
    LobbyReply r = ReadLobbyReply("game\n1\n<h1>Software error:</h1>\n");
    EXPECT_EQ(r.kind, LobbyReplyKind::SoftwareError);
    EXPECT_EQ(r.body, "");
    r = ReadLobbyReply("###Software error in the lobby");
    EXPECT_EQ(r.kind, LobbyReplyKind::SoftwareError);

    // A message: longer than the mark, the rest shown as it stands.
    r = ReadLobbyReply("###Open port 4873 on your router.\n");
    EXPECT_EQ(r.kind, LobbyReplyKind::Message);
    EXPECT_EQ(r.message, "Open port 4873 on your router.\n");
    // The mark alone, or the mark later in the body, is a plain reply.
    EXPECT_EQ(ReadLobbyReply("###").kind, LobbyReplyKind::Ok);
    EXPECT_EQ(ReadLobbyReply("a###b").kind, LobbyReplyKind::Ok);
    EXPECT_EQ(ReadLobbyReply("").kind, LobbyReplyKind::Ok);
}

TEST(LobbyFormat, ReplyIsCutAtTheBuffer) {
    std::string big(LOBBY_REPLY_BYTES + 500, 'x');
    // A mark beyond the kept part is never seen.
    big.replace(LOBBY_REPLY_BODY_MAX, 14, "Software error");
    const LobbyReply r = ReadLobbyReply(big);
    EXPECT_EQ(r.kind, LobbyReplyKind::Ok);
    EXPECT_EQ(r.body.size(), static_cast<size_t>(LOBBY_REPLY_BODY_MAX));
}

TEST(LobbyFormat, LineNumbers) {
    struct Case {
        const char* line;
        int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"42 days", 42},
        {"007", 7},
        {"", 0},
        {"yes", 0},
        {" 5", 0},
        {"-3", 0},
        {"3.9", 3},
        {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LobbyLineNumber(c.line), c.value) << c.line;
}

TEST(LobbyFormat, ListFields) {
    const std::string body = "Anna's game\n12\n3\n192.0.2.7\n1\nyes\n4900\nx\n"
                             "Second\r\nnone\r\n0\r\n::ffff:192.0.2.8\r\n0\r\nno\r\n\r\n\r\n";
    const std::vector<LobbyGame> games = ParseLobbyList(body);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0], (LobbyGame{"Anna's game", 12, "192.0.2.7", 3, 1, 1, 4900}));
    // Carriage returns are not part of a line; no digits read 0; no port
    // line means the game's default port.
    EXPECT_EQ(games[1], (LobbyGame{"Second", 0, "::ffff:192.0.2.8", 0, 0, 0, GAME_PORT}));
}

TEST(LobbyFormat, ListGroupsAndLimits) {
    // 17 lines hold two games; the 17th is ignored.
    EXPECT_EQ(ParseLobbyList(ListOf(2) + "stray\n").size(), 2u);
    // Only complete groups: 15 lines are one game.
    EXPECT_EQ(ParseLobbyList(ListOf(1) + "a\n1\n1\n10.0.0.9\n0\nyes\n4900\n").size(), 1u);
    // A last line without a line feed still counts.
    std::string noFinalFeed = ListOf(1);
    noFinalFeed.pop_back();
    noFinalFeed += "end";
    EXPECT_EQ(ParseLobbyList(noFinalFeed).size(), 1u);
    // 70 games show the first 64.
    const std::vector<LobbyGame> many = ParseLobbyList(ListOf(70));
    ASSERT_EQ(many.size(), static_cast<size_t>(LOBBY_GAMES_MAX));
    EXPECT_EQ(many.front().name, "game 0");
    EXPECT_EQ(many.back().name, "game 63");
    EXPECT_EQ(many.back().day, 63);
    // Empty replies hold no games.
    EXPECT_TRUE(ParseLobbyList("").empty());
    EXPECT_TRUE(ParseLobbyList("\n\n\n").empty());
}

TEST(LobbyFormat, ListCutsLongFieldsAndIgnoresBadPorts) {
    const std::string longName(400, 'n');
    const std::string longAddress(80, '1');
    for (const char* port : {"0", "65536", "99999999999", "port", "4873"}) {
        const std::string body = longName + "\n1\n1\n" + longAddress + "\n0\nyes\n" + port + "\n\n";
        const std::vector<LobbyGame> games = ParseLobbyList(body);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].name.size(), static_cast<size_t>(LOBBY_NAME_CHARS));
        EXPECT_EQ(games[0].address.size(), static_cast<size_t>(LOBBY_ADDRESS_CHARS));
        EXPECT_EQ(games[0].port, GAME_PORT) << port;
    }
}
