// The help window and the help pages we ship: the folder of the language
// with English as the fallback, the note when no pages exist, navigation,
// one window at a time, and the pages themselves (the same pages in every
// language, and no link that leads nowhere).
#include "support/TextGame.h"

#include "support/OddFolder.h"
#include "ui/help/HelpWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace vell {
namespace {

using test::SourceData;
using test::TextGame;

// Checks how a help folder is chosen, whether the shipped pages hang together, and how the window
// shows and navigates them. Paths are joined by plain concatenation, so the data folder and
// HELP_FOLDER must each end in a slash. Tests with real pages take them from the source data or a
// copy of it, while those for missing pages use an empty temporary folder. The game's
// programFolder is set before a window is made, since the window has its folder and first page as
// soon as it is constructed.
QString HelpRoot() {
    return QString::fromStdString(SourceData()) + QLatin1String(HELP_FOLDER);
}

TEST(HelpFolder, LanguageThenEnglishThenNothing) {
    const std::string data = SourceData();
    EXPECT_EQ(HelpFolder(data, "English"), HelpRoot() + "English/");
    EXPECT_EQ(HelpFolder(data, "German"), HelpRoot() + "German/");
    // An unknown language and an empty name both fall back to English.
    EXPECT_EQ(HelpFolder(data, "Klingon"), HelpRoot() + "English/");
    EXPECT_EQ(HelpFolder(data, ""), HelpRoot() + "English/");
    // A name that would lead out of the folder is not followed.
    EXPECT_EQ(HelpFolder(data, "../Languages"), HelpRoot() + "English/");
    // QTemporaryDir gives its path without a final slash, so one is added.
    QTemporaryDir empty;
    EXPECT_TRUE(HelpFolder(empty.path().toStdString() + "/", "English").isEmpty());
}

// The English folder is the reference: every other language must have exactly its file names. Both
// lists come from entryList with the same default sorting, so they can be compared directly.
TEST(HelpPages, EveryLanguageHasThePagesAndNoLinkLeadsNowhere) {
    const QStringList languages = QDir(HelpRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_TRUE(languages.contains("English"));
    const QStringList pages = QDir(HelpRoot() + "English").entryList({"*.html"}, QDir::Files);
    // Keeps the test from passing on an empty or nearly empty folder, where the loops would check
    // little.
    EXPECT_GE(pages.size(), 7);
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]*)\""));
    for (const QString& language : languages) {
        const QString folder = HelpRoot() + language + "/";
        EXPECT_EQ(QDir(folder).entryList({"*.html"}, QDir::Files), pages) << language.toStdString();
        for (const QString& page : pages) {
            QFile file(folder + page);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << (folder + page).toStdString();
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(html.contains("charset=\"utf-8\"")) << page.toStdString();
            // Holds for index.html too, which must therefore link to itself.
            EXPECT_TRUE(html.contains("href=\"index.html\"")) << page.toStdString();
            for (const QRegularExpressionMatch& m : href.globalMatch(html)) {
                const QString link = m.captured(1);
                if (link.contains(':')) continue; // a web address
                // For example, "rules.html#towns" splits into the target "rules.html" and the name
                // "towns"; without a "#" the name is empty and only the file is checked.
                const QString target = link.section('#', 0, 0), name = link.section('#', 1);
                // Links are resolved inside the same language's folder, so a page missing there
                // counts even if English has it.
                QFile linked(folder + target);
                EXPECT_TRUE(linked.exists()) << language.toStdString() << "/" << page.toStdString()
                                             << " -> " << link.toStdString();
                // A file that cannot be opened is not searched for anchors; its absence has
                // already been reported above.
                if (name.isEmpty() || !linked.open(QIODevice::ReadOnly)) continue;
                bool found = false;
                for (const QRegularExpressionMatch& a :
                     anchor.globalMatch(QString::fromUtf8(linked.readAll())))
                    found = found || a.captured(1) == name;
                EXPECT_TRUE(found) << language.toStdString() << "/" << page.toStdString() << " -> "
                                   << link.toStdString();
            }
        }
    }
}

TEST(HelpWindow, ShowsTheContentsAndGoesBackAndForward) {
    TextGame text("German");
    text.game.programFolder = SourceData();
    HelpWindow window(text.game);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(text.game.TextOf(TEXT_HELP_CAPTION)));
    EXPECT_EQ(window.Folder(), HelpRoot() + "German/");
    QTextBrowser* browser = window.Browser();
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("German/index.html"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Vell-Hilfe"));
    // The button is found by its caption in the loaded language; the assert stops the test before
    // a null pointer is used.
    QPushButton* back = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text.game.TextOf(TEXT_HELP_BACK))) back = b;
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());
    // A relative address is resolved against the current page, and the move enters the history,
    // which is what enables Back.
    browser->setSource(QUrl(QStringLiteral("rules.html")));
    EXPECT_TRUE(browser->source().toString().endsWith("rules.html"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Provinzen und Hauptstädte")));
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("index.html"));
}

TEST(HelpWindow, LinksWorkInAProgramFolderQtCannotName) {
    // The program works in such a folder through "./": a link must not be
    // resolved against an absolute path made from the folder's name.
    test::OddFolder odd;
    odd.Copy(SourceData() + "Help", "Help");
    // Must come before the window is made, because "./" means whatever folder is current at that
    // moment.
    odd.Enter();
    TextGame text;
    text.game.programFolder = "./";
    HelpWindow window(text.game);
    window.show();
    QTextBrowser* browser = window.Browser();
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Vell Help"));
    // Tab to the second link of the bar (Rules) and follow it.
    browser->setFocus();
    for (const int key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(browser, &press);
    }
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("The rules"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Provinces and capitals")));
}

TEST(HelpWindow, SaysSoWhenThereAreNoPages) {
    TextGame text;
    QTemporaryDir empty;
    text.game.programFolder = empty.path().toStdString() + "/";
    HelpWindow window(text.game);
    EXPECT_TRUE(window.Folder().isEmpty());
    EXPECT_EQ(window.Browser()->toPlainText(),
              QString::fromUtf8(text.game.TextOf(TEXT_HELP_MISSING)));
}

TEST(HelpWindow, OneWindowAtATime) {
    TextGame text;
    text.game.programFolder = SourceData();
    // Counts help windows in the whole application, hidden ones included: the cast gives null for
    // other widgets, which adds 0. A window left over from an earlier test would be counted too.
    auto count = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<HelpWindow*>(w) != nullptr;
        return n;
    };
    OpenHelp(nullptr, text.game);
    OpenHelp(nullptr, text.game);
    EXPECT_EQ(count(), 1);
    // Another language replaces the window.
    TextGame german("German");
    german.game.programFolder = SourceData();
    OpenHelp(nullptr, german.game);
    // No events are processed in between, so the old window must already be gone when OpenHelp
    // returns; a deferred deletion would give 2 here.
    EXPECT_EQ(count(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w)) {
            EXPECT_EQ(help->Language(), "German");
            // The window has no parent to delete it and would remain for later tests. Deleting
            // inside the loop works because topLevelWidgets returns a separate list.
            delete help;
        }
}

} // namespace
} // namespace vell
