// The web pages of the Help menu; see WebPages.h.
#include "ui/help/WebPages.h"

#include "model/Game.h"
#include "model/Limits.h"
#include "model/TextTable.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/help/HelpWindow.h"
#include "ui/window/LanguageMenu.h"
#include "ui/window/Menus.h"

#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace vell {

namespace {
constexpr const char* HTTP_PREFIX = "http://";
constexpr const char* HTTPS_PREFIX = "https://";
constexpr const char* FILE_URL_PREFIX = "file://";
constexpr char CONTROL_LIMIT = 0x20; // characters below this (and DEL) are control characters
constexpr char DELETE_CHAR = 0x7f;

// The shipped help pages that stand in for the site's pages.
constexpr const char* HELP_FILES_PAGE = "files.html";
constexpr const char* HELP_WINDOWS_PAGE = "windows.html";

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is never scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The name is a fixed array; strnlen stops at its size, so a name that fills it without a
// terminating zero is still read within bounds.
std::string LanguageOf(const Game& game) {
    return std::string(game.options.languageName,
                       strnlen(game.options.languageName, sizeof game.options.languageName));
}

void TellAddressInABox(QWidget* parent, const TextTable& texts, const QString& message) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(PROGRAM_CAPTION), message,
                    QMessageBox::Ok, parent);
    // The address is there to be copied into a browser by hand.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LabelMessageBoxButtons(box, texts);
    box.exec();
}
} // namespace

bool IsSiteAddress(const std::string& address) {
    if (address.empty() || address.size() > static_cast<size_t>(SITE_ADDRESS_CHARS)) return false;
    if (!StartsWith(address, HTTP_PREFIX) && !StartsWith(address, HTTPS_PREFIX)) return false;
    // The comparison includes CONTROL_LIMIT itself, so a space (0x20) is refused along with the
    // control characters. Bytes of 0x80 and above pass here, whether char is signed or not, and
    // are left to QUrl.
    for (char c : address)
        if ((c >= 0 && c <= CONTROL_LIMIT) || c == DELETE_CHAR || c == '"' || c == '<' ||
            c == '>' || c == '\\')
            return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The built-in address is the default, and the setting file replaces it only with a line that
// passes IsSiteAddress. An empty result means there is no site, which sends PageAddress to the
// local help pages.
std::string SiteAddress(const std::string& programFolder) {
    std::string address = IsSiteAddress(WEBSITE_ADDRESS) ? WEBSITE_ADDRESS : "";
    QFile file(QFile::decodeName(QByteArray::fromStdString(programFolder + SITE_SETTING_FILE)));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(SITE_SETTING_READ_LIMIT);
        // Without a newline indexOf gives -1 and all the bytes read count as the line. Trimming
        // also drops the '\r' of a CRLF ending, which IsSiteAddress would refuse.
        const qsizetype end = bytes.indexOf('\n');
        const std::string line = bytes.left(end < 0 ? bytes.size() : end).trimmed().toStdString();
        if (IsSiteAddress(line)) address = line;
    }
    // WebPageUrl joins site and page directly, so the slash must be here. It comes after the
    // length test: an address of exactly SITE_ADDRESS_CHARS ends up one longer.
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

// Null for any other command; OpenWebPage then returns false without showing a message.
const char* WebPageOf(int command) {
    switch (command) {
    case CMD_WEBSITE:
        return HOME_PAGE;
    case CMD_MORE_GAMES:
        return MAIN_PAGE;
    case CMD_MORE_THEMES:
        return THEMES_PAGE;
    case CMD_MORE_ISLANDS:
        return ISLANDS_PAGE;
    default:
        break;
    }
    return nullptr;
}

QUrl WebPageUrl(const std::string& siteAddress, const char* page) {
    return QUrl(QString::fromStdString(siteAddress) + QString::fromUtf8(page ? page : ""));
}

// A null page becomes an empty string first, and holding it as std::string makes the comparisons
// below go by characters, not by pointers.
LocalPage LocalPageOf(const char* sitePage) {
    const std::string page = sitePage ? sitePage : "";
    if (page == THEMES_PAGE) return {HELP_FILES_PAGE, "themes"};
    if (page == ISLANDS_PAGE) return {HELP_WINDOWS_PAGE, "editor"};
    if (page == LANGUAGES_PAGE) return {HELP_FILES_PAGE, "languages"};
    // The home page, the main page and anything else: the contents.
    return {HELP_CONTENTS_PAGE, ""};
}

QUrl FileUrlOf(const std::string& path) {
    // Built from the bytes: a folder name that is not valid UTF-8 stays as
    // it is (percent-encoded) instead of passing through QString.
    std::string absolute = path;
    // With "/opt/g" as current folder, "./help/a.html" becomes "/opt/g/help/a.html". If the
    // current folder can't be read, the path stays relative.
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).native();
        if (!error) absolute = here + "/" + (StartsWith(path, "./") ? path.substr(2) : path);
    }
    // Slashes are kept; a '#' or '?' in a folder name is encoded, so it can't begin a fragment or
    // query.
    return QUrl::fromEncoded(QByteArray(FILE_URL_PREFIX) +
                                 QByteArray::fromStdString(absolute).toPercentEncoding("/"),
                             QUrl::StrictMode);
}

QUrl PageAddress(const std::string& programFolder, const std::string& languageName,
                 const char* page) {
    const std::string site = SiteAddress(programFolder);
    if (!site.empty()) return WebPageUrl(site, page);
    QString folder = HelpFolder(programFolder, languageName);
    // Without any help pages the address still names where they belong, so
    // that the browser (or the message) says what is missing.
    if (folder.isEmpty())
        folder = QFile::decodeName(QByteArray::fromStdString(programFolder)) +
                 QLatin1String(HELP_FOLDER) + QLatin1String(HELP_FALLBACK_LANGUAGE) + u'/';
    const LocalPage local = LocalPageOf(page);
    QUrl url = FileUrlOf(QFile::encodeName(folder + QString::fromUtf8(local.file)).toStdString());
    // Set on the finished URL, since FileUrlOf would encode a '#' in the path as %23.
    if (*local.fragment) url.setFragment(QString::fromUtf8(local.fragment));
    return url;
}

QString NoBrowserMessage(const TextTable& texts, const QUrl& address) {
    const QString text = texts.Has(TEXT_NO_BROWSER)
                             ? QString::fromUtf8(texts.TextOf(TEXT_NO_BROWSER))
                             : QString::fromUtf8(NO_BROWSER_ENGLISH);
    return text + QStringLiteral("\n\n") + address.toString();
}

// One shared set, made on first use and returned by reference, so a hook replaced here serves all
// later calls.
BrowserHooks& Browser() {
    static BrowserHooks hooks{[](const QUrl& url) { return QDesktopServices::openUrl(url); },
                              TellAddressInABox};
    return hooks;
}

bool OpenAddress(QWidget* parent, const TextTable& texts, const QUrl& address) {
    BrowserHooks& hooks = Browser();
    // An invalid or empty address never reaches the open hook. That case, an unset hook and a
    // failed opening all lead to the message, and the result is false even when the message was
    // shown.
    if (address.isValid() && !address.isEmpty() && hooks.open && hooks.open(address)) return true;
    if (hooks.tellAddress) hooks.tellAddress(parent, texts, NoBrowserMessage(texts, address));
    return false;
}

bool OpenWebPageNamed(QWidget* parent, Game& game, const char* page) {
    return OpenAddress(parent, game.texts, PageAddress(game.programFolder, LanguageOf(game), page));
}

bool OpenWebPage(QWidget* parent, Game& game, int command) {
    const char* page = WebPageOf(command);
    if (!page) return false;
    return OpenWebPageNamed(parent, game, page);
}

} // namespace vell
