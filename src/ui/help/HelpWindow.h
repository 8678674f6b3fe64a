// The help window: our own viewer (a QTextBrowser with Back, Forward and
// Contents) over the HTML help pages of the program folder's "Help" folder,
// one subfolder a language with English as the fallback. Links to web
// addresses open in the desktop's browser. The pages themselves are plain
// HTML files shipped in data/Help.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QPushButton;
class QTextBrowser;

namespace vell {

struct Game;

inline constexpr const char* HELP_FOLDER = "Help/";
inline constexpr const char* HELP_CONTENTS_PAGE = "index.html";
inline constexpr const char* HELP_FALLBACK_LANGUAGE = "English";
// The window's size when it opens.
constexpr int HELP_WIDTH = 680;
constexpr int HELP_HEIGHT = 560;
// Texts: caption, the three buttons, and the note shown when no pages are found.
constexpr int TEXT_HELP_CAPTION = 5110;
constexpr int TEXT_HELP_BACK = 5111;
constexpr int TEXT_HELP_FORWARD = 5112;
constexpr int TEXT_HELP_CONTENTS = 5113;
constexpr int TEXT_HELP_MISSING = 5114;

// The folder of the help pages for a language: programFolder + "Help/" +
// language + "/" when it holds the contents page, else the English one,
// else "" (no pages). A language name that could lead out of the folder
// counts as missing.
QString HelpFolder(const std::string& programFolder, const std::string& languageName);

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    HelpWindow(const Game& game, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return browser_; }
    // The folder the pages come from ("" when there are none).
    const QString& Folder() const { return folder_; }
    // The language the pages were chosen for.
    const std::string& Language() const { return language_; }
    void ShowContents();

  private:
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* contents_ = nullptr;
    QString folder_;
    QString missing_;
    std::string language_;
};

// Opens the help window (modeless; one at a time) over the main window, or
// brings it to the front. A window opened for another language is replaced.
void OpenHelp(QWidget* parent, const Game& game);

} // namespace vell
