// The lobby's reading of requests: query strings, plain numbers in range,
// and game names cleaned to one line of at most 255 bytes.
#include "lobby/LobbyText.h"

#include "lobby/LobbyLimits.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(QueryString, DecodesEscapesAndKeepsPlusSigns) {
    const QueryParameters q = ParseQuery("action=add&name=A%20b%26c+d%e9%0A&version=105&&x");
    ASSERT_TRUE(q.error.isEmpty());
    EXPECT_EQ(q.Value("name"), QByteArray("A b&c+d\xe9\n"));
    EXPECT_EQ(q.Value("version"), "105");
    EXPECT_TRUE(q.Has("x"));
    for (const char* bad : {"name=%", "name=%4", "name=%zz", "name=a&name=b"}) {
        const QueryParameters r = ParseQuery(bad);
        EXPECT_FALSE(r.error.isEmpty()) << bad;
        EXPECT_TRUE(r.values.isEmpty()) << bad;
    }
}

TEST(QueryString, TakesOnlyPlainNumbersInRange) {
    qint64 v = -1;
    EXPECT_TRUE(ParseNumber("0", 0, 10, &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ParseNumber("0010", 0, 10, &v));
    EXPECT_EQ(v, 10);
    for (const char* bad : {"", "-1", "+1", "11", " 1", "1 ", "1e3", "0x1", "99999999999"})
        EXPECT_FALSE(ParseNumber(bad, 0, 10, &v)) << bad;
}

TEST(GameName, StaysOneLineOfAtMost255Bytes) {
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"Plain name", "Plain name"},
        {"two\nlines\r\nand\ttab\x01\x7f", "twolinesandtab"},
        {"caf\xe9", "caf\xe9"},                     // a Latin-1 byte passes
        {"caf\xc3\xa9 \xc2\x85x", "caf\xc3\xa9 x"}, // UTF-8 with a C1 control
        {"' OR 1=1; DROP TABLE lobby_games; --", "' OR 1=1; DROP TABLE lobby_games; --"},
        // What the clients take for a failed request cannot come from a name.
        {"###Lobby closed, see evil.example", "##Lobby closed, see evil.example"},
        {"#####", "##"},
        {"#1 game ###", "#1 game ###"},
        {"A Software error here", "A Software_error here"},
        {"Software\nerror", "Softwareerror"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanGameName(c.in), c.out) << c.in.constData();
    EXPECT_EQ(CleanGameName(QByteArray(300, 'a')).size(), NAME_MAX_BYTES);
    EXPECT_EQ(CleanGameName(QByteArray(300, '\xe9')).size(), NAME_MAX_BYTES);
    // 'a' and then two-byte characters: the cut does not split the last one.
    const QByteArray utf8 = "a" + QByteArray(300, 'x').replace("x", "\xc3\xa9");
    const QByteArray cut = CleanGameName(utf8);
    EXPECT_EQ(cut.size(), NAME_MAX_BYTES);
    EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut);
    // Not UTF-8 only past the cut: UTF-8 once cut, so its C1 control goes too.
    const QByteArray late = CleanGameName("##\xc2\x85#" + QByteArray(300, 'a') + "\xff");
    EXPECT_EQ(late, "##" + QByteArray(NAME_MAX_BYTES - 5, 'a'));
    EXPECT_EQ(CleanGameName(late), late);
    EXPECT_EQ(HtmlEscape("<b>&\"'"), "&lt;b&gt;&amp;&quot;&#39;");
    EXPECT_EQ(DisplayName("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(LogSafe("a\nb\\", 80), "a\\x0ab\\x5c");
}

} // namespace
} // namespace vell::lobby
