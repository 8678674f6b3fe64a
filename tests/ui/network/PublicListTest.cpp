// The public games list of the Network Game dialog: names cut to 25
// characters and "...", the day of a game in progress, the address a listed
// game is joined at, and the painted items (icons when any game is
// permanent, green for a game not yet begun); and the first fetch with its
// errors shown, the later ones quiet.
#include "ui/network/NetworkGameDialog.h"

#include "NetworkFixture.h"

#include <QListWidget>
#include <QTemporaryDir>

namespace vell {
namespace {

TEST(PublicList, NamesDaysAndAddresses) {
    struct NameCase {
        std::string name;
        const char* shown;
    };
    const NameCase names[] = {
        {"Ann's game", "Ann's game"},
        {std::string(28, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {std::string(29, 'b'), "bbbbbbbbbbbbbbbbbbbbbbbbb..."},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(PublicGameName(c.name).toStdString(), c.shown) << c.name;
    // The day's word comes from the language file.
    for (const auto& [language, shown] :
         {std::pair{"English", "  day 12 "}, {"German", "  Tag 12 "}}) {
        Game game;
        LoadLanguageFile(game.texts, std::string(VELL_SOURCE_DIR) + "/data/", language);
        EXPECT_EQ(PublicGameDay(game, 0), QString());
        EXPECT_EQ(PublicGameDay(game, 12), QString::fromUtf8(shown));
    }
    struct AddressCase {
        const char* address;
        int port;
        const char* joined;
    };
    const AddressCase addresses[] = {
        {"192.0.2.7", LOBBY_DEFAULT_GAME_PORT, "192.0.2.7"},
        {"192.0.2.7", 4874, "192.0.2.7:4874"},
        {"2001:db8::7", 4874, "[2001:db8::7]:4874"},
    };
    for (const AddressCase& c : addresses) {
        LobbyGame g;
        g.address = c.address;
        g.port = c.port;
        EXPECT_EQ(PublicGameAddress(g), c.joined);
    }
    EXPECT_EQ(SwatchRect(498, 418), QRect(221, 56, 104, 22));
}

TEST(PublicList, ItemsArePaintedWithIconsAndColours) {
    QTemporaryDir dir;
    test::NetProgram program(dir.path().toStdString() + "/");
    test::ListedLobby lobby;
    LobbyGame permanent, waiting;
    permanent.name = "Permanent server";
    permanent.permanent = 1;
    permanent.day = 7;
    permanent.address = "192.0.2.1";
    waiting.name = "Bob";
    waiting.address = "192.0.2.2";
    lobby.games = {permanent, waiting};
    program.play->SetLobby(&lobby);

    NetworkGameDialog dialog(program.game, *program.play);
    dialog.show();
    ASSERT_TRUE(test::WaitFor([&] { return dialog.PublicList()->count() == 2; }));
    EXPECT_EQ(lobby.calls.front(), "list shown");
    dialog.RefreshPublicList(false);
    EXPECT_EQ(lobby.calls.back(), "list quiet");

    dialog.PublicList()->doItemsLayout();
    const QImage shown =
        dialog.PublicList()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto count = [&](int top, int left, int right, auto test) {
        int n = 0;
        for (int y = top; y < top + PUBLIC_ITEM_HEIGHT; ++y)
            for (int x = left; x < right; ++x)
                n += test(QColor(shown.pixel(x, y))) ? 1 : 0;
        return n;
    };
    auto notWhite = [](QColor c) { return c.rgb() != PUBLIC_BACKGROUND; };
    auto green = [](QColor c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; };
    // Both rows have an icon, since one game is permanent.
    EXPECT_GT(count(0, 0, PUBLIC_ICON_SIZE, notWhite), 0);
    EXPECT_GT(count(PUBLIC_ITEM_HEIGHT, 0, PUBLIC_ICON_SIZE, notWhite), 0);
    // The game not yet begun is written in dark green, the other in black.
    EXPECT_GT(count(PUBLIC_ITEM_HEIGHT, PUBLIC_ICON_SIZE, shown.width(), green), 0);
    EXPECT_EQ(count(0, PUBLIC_ICON_SIZE, shown.width(), green), 0);
    EXPECT_GT(count(0, PUBLIC_ICON_SIZE, shown.width(), notWhite), 0);
}

} // namespace
} // namespace vell
