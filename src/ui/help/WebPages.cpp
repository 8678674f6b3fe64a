// The web pages of the Help menu; see WebPages.h.
#include "ui/help/WebPages.h"

#include "model/Game.h"
#include "ui/window/Menus.h"

#include <QDesktopServices>
#include <QFile>

namespace vell {

namespace {
constexpr const char* HTTP_PREFIX = "http://";
constexpr const char* HTTPS_PREFIX = "https://";
constexpr char CONTROL_LIMIT = 0x20; // characters below this (and DEL) are control characters
constexpr char DELETE_CHAR = 0x7f;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
} // namespace

bool IsSiteAddress(const std::string& address) {
    if (address.empty() || address.size() > static_cast<size_t>(SITE_ADDRESS_CHARS)) return false;
    if (!StartsWith(address, HTTP_PREFIX) && !StartsWith(address, HTTPS_PREFIX)) return false;
    for (char c : address)
        if ((c >= 0 && c <= CONTROL_LIMIT) || c == DELETE_CHAR || c == '"' || c == '<' ||
            c == '>' || c == '\\')
            return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

std::string SiteAddress(const std::string& programFolder) {
    std::string address = WEBSITE_ADDRESS;
    QFile file(QString::fromStdString(programFolder + SITE_SETTING_FILE));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(SITE_SETTING_READ_LIMIT);
        const qsizetype end = bytes.indexOf('\n');
        const std::string line = bytes.left(end < 0 ? bytes.size() : end).trimmed().toStdString();
        if (IsSiteAddress(line)) address = line;
    }
    if (address.back() != '/') address += '/';
    return address;
}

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

void OpenWebPageNamed(Game& game, const char* page) {
    QDesktopServices::openUrl(WebPageUrl(SiteAddress(game.programFolder), page));
}

bool OpenWebPage(Game& game, int command) {
    const char* page = WebPageOf(command);
    if (!page) return false;
    OpenWebPageNamed(game, page);
    return true;
}

} // namespace vell
