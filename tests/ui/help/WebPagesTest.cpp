// The web pages of the Help menu: the page of each command, the site
// address setting and the addresses it refuses, the shipped help pages that
// stand in while there is no site, and the message with the address when
// no browser can be started.
#include "support/TextGame.h"

#include "support/OddFolder.h"
#include "ui/help/WebPages.h"
#include "ui/window/LanguageMenu.h"
#include "ui/window/Menus.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace vell {
namespace {

using test::SourceData;
using test::TextGame;

// Replaces the browser and the message for one test.
struct FakeBrowser {
    BrowserHooks saved = Browser();
    bool starts = true;
    std::vector<QUrl> opened;
    std::vector<QString> told;
    FakeBrowser() {
        Browser().open = [this](const QUrl& url) {
            opened.push_back(url);
            return starts;
        };
        Browser().tellAddress = [this](QWidget*, const TextTable&, const QString& message) {
            told.push_back(message);
        };
    }
    ~FakeBrowser() { Browser() = saved; }
};

void WriteSetting(const std::string& folder, const char* content) {
    QFile file(QString::fromStdString(folder + SITE_SETTING_FILE));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(WebPages, EachCommandOpensItsPageUnderASite) {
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

TEST(WebPages, SiteAddressComesFromTheSettingFileElseThereIsNone) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // The game has no site of its own yet.
    EXPECT_EQ(SiteAddress(folder), "");

    struct Case {
        const char* content;
        std::string address;
    };
    const Case cases[] = {
        {"https://games.example.com/vell\n", "https://games.example.com/vell/"},
        {"http://localhost:8080/\r\nsecond line\n", "http://localhost:8080/"},
        {"  https://example.net/x/  \n", "https://example.net/x/"},
        {"javascript:alert(1)\n", ""},
        {"file:///etc/passwd\n", ""},
        {"ftp://example.com/\n", ""},
        {"https://exa mple.com/\n", ""},
        {"https:///no-host\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        WriteSetting(folder, c.content);
        EXPECT_EQ(SiteAddress(folder), c.address) << c.content;
    }
    EXPECT_FALSE(IsSiteAddress(std::string("https://example.com/") + std::string(300, 'a')));
    EXPECT_FALSE(IsSiteAddress("https://example.com/\x01"));
    EXPECT_TRUE(IsSiteAddress("https://example.com"));
}

TEST(WebPages, WithoutASiteTheShippedHelpPagesOpen) {
    // Every command and the language-file page lead to a help page that
    // exists, in the language in use (English where a language has none),
    // at a place that exists on it.
    struct Case {
        const char* page;
        const char* language;
        const char* folder; // the help folder expected
        const char* file;
        const char* fragment;
    };
    const Case cases[] = {
        {HOME_PAGE, "English", "English", "index.html", ""},
        {MAIN_PAGE, "German", "German", "index.html", ""},
        {THEMES_PAGE, "German", "German", "files.html", "themes"},
        {ISLANDS_PAGE, "English", "English", "windows.html", "editor"},
        {LANGUAGES_PAGE, "Klingon", "English", "files.html", "languages"},
    };
    for (const Case& c : cases) {
        const QUrl url = PageAddress(SourceData(), c.language, c.page);
        const QString expected = QString::fromStdString(SourceData()) + "Help/" + c.folder + "/" +
                                 QString::fromUtf8(c.file);
        EXPECT_TRUE(url.isLocalFile()) << c.page;
        EXPECT_EQ(url.toLocalFile(), expected) << c.page;
        EXPECT_EQ(url.fragment(), QString::fromUtf8(c.fragment)) << c.page;
        QFile file(expected);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << expected.toStdString();
        if (*c.fragment) {
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\">").arg(c.fragment))) << c.page;
        }
    }
    // A folder without help pages still names where they belong.
    QTemporaryDir empty;
    const std::string folder = empty.path().toStdString() + "/";
    EXPECT_EQ(PageAddress(folder, "English", HOME_PAGE).toLocalFile().toStdString(),
              folder + "Help/English/index.html");
    // A site of the setting wins over the help pages.
    WriteSetting(folder, "https://example.org/v/\n");
    EXPECT_EQ(PageAddress(folder, "English", THEMES_PAGE).toString().toStdString(),
              "https://example.org/v/vellThemes.html");
}

TEST(WebPages, FileAddressesKeepFolderNamesQtCannotCarry) {
    // In a program folder named with byte 0xff the program names it "./";
    // the browser still needs the whole path, byte for byte.
    test::OddFolder odd;
    odd.Copy(SourceData() + "Help", "Help");
    odd.Enter();
    const QUrl url = PageAddress("./", "English", THEMES_PAGE);
    std::string expected;
    for (const char c : odd.Path() + "Help/English/files.html")
        expected += c == '\xff' ? std::string("%FF")
                    : c == ' '  ? std::string("%20")
                                : std::string(1, c);
    EXPECT_EQ(url.toEncoded().toStdString(), "file://" + expected + "#themes");
}

TEST(WebPages, WithoutABrowserAMessageGivesTheAddress) {
    for (const char* language : {"English", "German"}) {
        TextGame text(language);
        text.game.programFolder = SourceData();
        const QUrl expected = PageAddress(SourceData(), language, THEMES_PAGE);
        FakeBrowser browser;
        EXPECT_TRUE(OpenWebPage(nullptr, text.game, CMD_MORE_THEMES));
        ASSERT_EQ(browser.opened.size(), 1u);
        EXPECT_EQ(browser.opened[0], expected);
        EXPECT_TRUE(browser.told.empty()) << language;

        browser.starts = false;
        EXPECT_FALSE(OpenWebPage(nullptr, text.game, CMD_MORE_THEMES));
        ASSERT_EQ(browser.told.size(), 1u) << language;
        EXPECT_EQ(browser.told[0], QString::fromUtf8(text.game.TextOf(TEXT_NO_BROWSER)) + "\n\n" +
                                       expected.toString());
        EXPECT_TRUE(browser.told[0].contains("files.html#themes"));
        EXPECT_FALSE(OpenWebPage(nullptr, text.game, CMD_ABOUT)); // not a web command
        EXPECT_EQ(browser.told.size(), 1u);
    }
    // Without a language file (the missing-language question) it is English.
    const TextTable none;
    EXPECT_EQ(NoBrowserMessage(none, QUrl("https://example.org/")),
              QString::fromUtf8(NO_BROWSER_ENGLISH) + "\n\nhttps://example.org/");
}

} // namespace
} // namespace vell
