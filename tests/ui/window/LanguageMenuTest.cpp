// The Language submenu: the selection order of the table and the menu, the
// names taken from file names, the choice of the language to load, and the
// translation of the menu bar.
#include "ui/window/LanguageMenu.h"
#include "model/TextTable.h"
#include "ui/window/Menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace vell {
namespace {

// The table is sorted downwards without regard to case, so "english" stands between "German" and
// "Dutch". The menu shows the same names upwards, so a menu position is not a table index.
TEST(LanguageMenu, TableRunsFromTheLargestNameAndTheMenuAscends) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/";
    QDir().mkpath(folder + "Languages");
    // The files stay empty, since the menu is built from file names alone. "notes.md" must be
    // passed over for its extension.
    for (const char* name : {"German.txt", "english.txt", "Dutch.txt", "notes.md"}) {
        QFile f(folder + "Languages/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QMenu menu;
    // The placeholder carries its command in the action's data, which is how it can be told from a
    // language entry and removed once languages are found.
    menu.addAction("none")->setData(CMD_LANGUAGE_PLACEHOLDER);
    LanguageTable table;
    const int chosen = BuildLanguageMenu(nullptr, &menu, table, folder, "Klingon", LANGUAGES_PAGE,
                                         CMD_LANGUAGE_PLACEHOLDER);
    ASSERT_EQ(table.names, (std::vector<std::string>{"German", "english", "Dutch"}));
    EXPECT_EQ(chosen, 1); // no Klingon: "English", without regard to case
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3); // the placeholder is gone
    EXPECT_EQ(items[0]->text(), "Dutch");
    // An entry's data is 9500 plus its table index, not its place in the menu: Dutch is first in
    // the menu but index 2 in the table, hence 9502.
    EXPECT_EQ(items[0]->data().toInt(), 9502);
    EXPECT_EQ(items[1]->text(), "english");
    EXPECT_EQ(items[1]->data().toInt(), 9501);
    EXPECT_EQ(items[2]->text(), "German");
    EXPECT_EQ(items[2]->data().toInt(), 9500);
}

TEST(LanguageMenu, MissingLanguagesPageFollowsTheSiteSetting) {
    struct Case {
        const char* setting; // nullptr: no setting file
        std::string expected;
    };
    // Without a site the address is the English help page on language
    // files (where the help pages belong, in a folder that has none).
    const Case cases[] = {
        {nullptr, "file://%1Help/English/files.html#languages"},
        {"https://games.example.net/vell\n",
         std::string("https://games.example.net/vell/") + LANGUAGES_PAGE},
        {"not an address\n", "file://%1Help/English/files.html#languages"},
    };
    // Each case is copied because its expected text is rewritten: %1 becomes the temporary folder,
    // known only inside the loop.
    for (Case c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + "/";
        c.expected = QString::fromStdString(c.expected).arg(folder).toStdString();
        if (c.setting) {
            // The file object ends with this block, which closes it and flushes the setting to
            // disk before NoLanguageAddress reads it.
            QFile f(folder + "WebSite.txt");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.setting);
        }
        // The site setting ends in a line break and has no final slash, yet the expected address
        // has neither the break nor a missing slash before the page name.
        EXPECT_EQ(NoLanguageAddress(folder, LANGUAGES_PAGE).toStdString(), c.expected)
            << (c.setting ? c.setting : "(none)");
    }
}

TEST(LanguageMenu, QtsOwnTextsFollowTheLanguage) {
    struct Case {
        const char* name;
        const char* code;
    };
    // English and an unknown name both give an empty code, so neither leads to a Qt translation
    // file.
    for (const Case& c : {Case{"German", "de"}, Case{"german", "de"}, Case{"French", "fr"},
                          Case{"English", ""}, Case{"Klingon", ""}, Case{"", ""}})
        EXPECT_EQ(QtTranslationCode(c.name).toStdString(), c.code) << c.name;

    // The text is taken before any install, as the baseline for the comparisons below.
    const QString english = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_FALSE(InstallQtTranslation("English"));
    EXPECT_FALSE(InstallQtTranslation("Klingon"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    // The German part depends on Qt's own file being present on the machine. The checks above do
    // not need it and have already run.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German translation is not installed here";
    ASSERT_TRUE(InstallQtTranslation("German"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    // Switching back to English takes Qt's translation away again.
    EXPECT_FALSE(InstallQtTranslation("English"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
}

TEST(LanguageMenu, ChoiceOfTheLanguageToLoad) {
    const std::vector<std::string> table = {"German", "English", "Dutch"};
    // The result is an index into the table, and case is ignored in the match.
    EXPECT_EQ(ChooseLanguage(table, "german"), 0);
    EXPECT_EQ(ChooseLanguage(table, "Dutch"), 2);
    EXPECT_EQ(ChooseLanguage(table, "Swahili"), 1);
    // Without English: the language added first, the alphabetically last.
    EXPECT_EQ(ChooseLanguage(OrderLanguages({"Dutch", "German", "Afrikaans"}), "Swahili"), 0);
    EXPECT_EQ(OrderLanguages({"Dutch", "German", "Afrikaans"}).front(), "German");
    // With an empty table there is no index to fall back on, so the result is -1.
    EXPECT_EQ(ChooseLanguage({}, "English"), -1);
}

TEST(LanguageMenu, NamesOfFilesAndTheLimitOf32) {
    EXPECT_EQ(LanguageNameOfFile("German.txt"), "German");
    EXPECT_EQ(LanguageNameOfFile("Welsh.TXT"), "Welsh");
    // The extension counts in all small or all capital letters; mixed case gives "Unknown".
    EXPECT_EQ(LanguageNameOfFile("Odd.Txt"), "Unknown");
    // A name is cut to 63 characters: of 80 letters the last 17 are dropped.
    EXPECT_EQ(LanguageNameOfFile(std::string(80, 'a') + ".txt"), std::string(63, 'a'));
    std::vector<std::string> many;
    // Starting at 100 keeps three digits in each name, so text order and number order agree.
    for (int i = 0; i < 40; ++i)
        many.push_back("L" + std::to_string(100 + i));
    const std::vector<std::string> table = OrderLanguages(many);
    // The 40 names run from L100 to L139. Sorted downwards, the first 32 end at L108, and the
    // eight smallest, L100 to L107, drop out.
    ASSERT_EQ(table.size(), 32u);
    EXPECT_EQ(table.front(), "L139");
    EXPECT_EQ(table.back(), "L108");
    // Names equal but for case are one language.
    EXPECT_EQ(OrderLanguages({"Dutch", "dutch"}).size(), 1u);
}

TEST(TranslateMenus, TextsFromTheFileAndEnglishWhereItHasNone) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("&File");
    // All three entries share the text "x", so only the command in their data can tell
    // TranslateMenus which text each one gets.
    file->addAction("x")->setData(CMD_NEW_CHALLENGE);
    file->addAction("x")->setData(CMD_NEW_NETWORK);
    file->addAction("x")->setData(CMD_OPEN);
    // The texts leave out the Open command on purpose, and give the network command two entries,
    // 9102 and 9120, for the two values of the last argument.
    TextTable texts;
    texts.LoadFromBytes(
        "9000:&Datei\n9100:&Neues Spiel\tStrg+N\n9102:Netzwerk\n9120:Netzwerk verlassen\n");
    TranslateMenus(&bar, texts, false);
    EXPECT_EQ(bar.actions()[0]->text(), "&Datei");
    EXPECT_EQ(file->actions()[0]->text(), "&Neues Spiel\tStrg+N");
    EXPECT_EQ(file->actions()[1]->text(), "Netzwerk");
    // The fallback brings its own shortcut after the tab, so an untranslated entry still shows
    // Ctrl+O.
    EXPECT_EQ(file->actions()[2]->text(), "&Open...\tCtrl+O");
    // A second pass over a translated menu must work too: with true, the network entry changes
    // from text 9102 to text 9120.
    TranslateMenus(&bar, texts, true);
    EXPECT_EQ(file->actions()[1]->text(), "Netzwerk verlassen");
}

} // namespace
} // namespace vell
