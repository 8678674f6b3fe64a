// The web pages of the Help menu: the page of each command, the site
// address setting with its default, and the addresses it refuses.
#include "ui/help/WebPages.h"
#include "ui/window/Menus.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vell {
namespace {

TEST(WebPages, EachCommandOpensItsPage) {
    struct Case {
        int command;
        const char* url;
    };
    const std::string site = "https://example.org/games/";
    const Case cases[] = {{CMD_WEBSITE, "https://example.org/games/vell.html"},
                          {CMD_MORE_GAMES, "https://example.org/games/"},
                          {CMD_MORE_THEMES, "https://example.org/games/vellThemes.html"},
                          {CMD_MORE_ISLANDS, "https://example.org/games/vellIslands.html"}};
    for (const Case& c : cases) {
        ASSERT_NE(WebPageOf(c.command), nullptr) << c.command;
        EXPECT_EQ(WebPageUrl(site, WebPageOf(c.command)).toString().toStdString(), c.url);
    }
    EXPECT_EQ(WebPageOf(CMD_ABOUT), nullptr);
    EXPECT_EQ(WebPageOf(0), nullptr);
}

TEST(WebPages, SiteAddressComesFromTheSettingFileOrTheDefault) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::string fallback = WEBSITE_ADDRESS;
    if (fallback.back() != '/') fallback += '/';
    EXPECT_EQ(SiteAddress(folder), fallback);

    struct Case {
        const char* content;
        std::string address;
    };
    const Case cases[] = {
        {"https://games.example.com/vell\n", "https://games.example.com/vell/"},
        {"http://localhost:8080/\r\nsecond line\n", "http://localhost:8080/"},
        {"  https://example.net/x/  \n", "https://example.net/x/"},
        {"javascript:alert(1)\n", fallback},
        {"file:///etc/passwd\n", fallback},
        {"ftp://example.com/\n", fallback},
        {"https://exa mple.com/\n", fallback},
        {"https:///no-host\n", fallback},
        {"", fallback},
    };
    for (const Case& c : cases) {
        QFile file(QString::fromStdString(folder + SITE_SETTING_FILE));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(SiteAddress(folder), c.address) << c.content;
    }
    EXPECT_FALSE(IsSiteAddress(std::string("https://example.com/") + std::string(300, 'a')));
    EXPECT_FALSE(IsSiteAddress("https://example.com/\x01"));
    EXPECT_TRUE(IsSiteAddress("https://example.com"));
}

} // namespace
} // namespace vell
