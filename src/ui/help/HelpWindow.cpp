// The help window; see HelpWindow.h.
#include "ui/help/HelpWindow.h"

#include "model/Game.h"
#include "model/TextTable.h"
#include "ui/render/ImageSet.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace vell {

namespace {

// Reads at most the size of the array, so a name without a closing zero is cut there.
std::string LanguageOf(const Game& game) {
    return std::string(game.options.languageName,
                       strnlen(game.options.languageName, sizeof game.options.languageName));
}

// folder must end in "/", as the page name is added directly. A directory with the page's name
// does not count.
bool HasContents(const QString& folder) {
    return QFileInfo(folder + QLatin1String(HELP_CONTENTS_PAGE)).isFile();
}

} // namespace

// programFolder must end in a slash too: "Vell/" and "German" give "Vell/Help/German/". The name
// is checked before it becomes part of a path, and the folder returned keeps its final slash,
// which ShowContents relies on.
QString HelpFolder(const std::string& programFolder, const std::string& languageName) {
    const QString base = QString::fromStdString(programFolder) + QLatin1String(HELP_FOLDER);
    if (IsPlainLanguageName(languageName)) {
        const QString folder = base + QString::fromStdString(languageName) + u'/';
        if (HasContents(folder)) return folder;
    }
    const QString english = base + QLatin1String(HELP_FALLBACK_LANGUAGE) + u'/';
    return HasContents(english) ? english : QString();
}

HelpWindow::HelpWindow(const Game& game, QWidget* parent) : QDialog(parent) {
    // Closing the window deletes it, so it must be created with new, as OpenHelp does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(TextString(game.TextOf(TEXT_HELP_CAPTION)));
    // The language, folder and note are copied and game is not kept, so a later change of language
    // does not reach an open window; OpenHelp compares the names and replaces it.
    language_ = LanguageOf(game);
    folder_ = HelpFolder(game.programFolder, language_);
    missing_ = TextString(game.TextOf(TEXT_HELP_MISSING));

    back_ = new QPushButton(TextString(game.TextOf(TEXT_HELP_BACK)), this);
    forward_ = new QPushButton(TextString(game.TextOf(TEXT_HELP_FORWARD)), this);
    contents_ = new QPushButton(TextString(game.TextOf(TEXT_HELP_CONTENTS)), this);
    // Without this, Enter in the dialog could press one of these buttons.
    for (QPushButton* b : {back_, forward_, contents_})
        b->setAutoDefault(false);
    browser_ = new QTextBrowser(this);
    // Pages of the help folder open here; web addresses in the browser.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    if (!folder_.isEmpty()) browser_->setSearchPaths({folder_});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(contents_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    // There is no history yet; the browser's signals switch the two buttons from here on.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);

    resize(HELP_WIDTH, HELP_HEIGHT);
    // Comes last, as it needs the browser, the folder and the note.
    ShowContents();
}

void HelpWindow::ShowContents() {
    if (folder_.isEmpty()) {
        browser_->setPlainText(missing_);
        // Pressing Contents could only show the same note again.
        contents_->setEnabled(false);
        return;
    }
    // A folder named relative to the current one (a program folder whose
    // name Qt cannot carry) is searched by page name: links are then
    // resolved against the search path, never against an absolute path
    // made from the current folder's name.
    if (QFileInfo(folder_).isRelative())
        browser_->setSource(QUrl(QLatin1String(HELP_CONTENTS_PAGE)));
    else
        browser_->setSource(QUrl::fromLocalFile(folder_ + QLatin1String(HELP_CONTENTS_PAGE)));
}

void OpenHelp(QWidget* parent, const Game& game) {
    // The pointer turns null by itself when the window is deleted on closing, so the next call
    // opens a new one.
    static QPointer<HelpWindow> window;
    // Deleting at once, not later, clears the pointer in time for the test below, which then
    // builds the window in the new language.
    if (window && window->Language() != LanguageOf(game)) delete window.data();
    if (!window) {
        window = new HelpWindow(game, parent);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

} // namespace vell
