// The theme files by name; see ThemeList.h. QDir lists the folder.
#include "platform/ThemeList.h"

#include "model/Game.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vell {
namespace {

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string ThemeEntryOf(const std::string& fileName) {
    size_t at = fileName.find(".skn");
    if (at == std::string::npos) at = fileName.find(".SKN");
    if (at == std::string::npos) return THEME_UNKNOWN_ENTRY;
    return fileName.substr(0, std::min(at, static_cast<size_t>(THEME_ENTRY_CHARS)));
}

ThemeList MakeThemeList(const std::vector<std::string>& fileNames) {
    ThemeList list;
    for (const std::string& name : fileNames) {
        if (list.themeCount() >= THEME_LIST_LIMIT) break;
        list.entries.push_back(ThemeEntryOf(name));
    }
    return list;
}

std::vector<int> ThemeMenuOrder(int count) {
    // The submenu starts with a placeholder; each entry is inserted at
    // position 2, or appended while the submenu has fewer than three items;
    // the placeholder goes at the end.
    constexpr int PLACEHOLDER = -1;
    constexpr size_t INSERT_POSITION = 2;
    std::vector<int> menu{PLACEHOLDER};
    for (int n = 0; n < count; ++n) {
        if (menu.size() < INSERT_POSITION + 1)
            menu.push_back(n);
        else
            menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(INSERT_POSITION), n);
    }
    menu.erase(menu.begin());
    return menu;
}

int ThemeIndexAfterListing(const ThemeList& list, int themeIndex) {
    for (int n = 0; n < list.themeCount(); ++n)
        if (themeIndex == -1 &&
            SameWithoutCase(list.entries[static_cast<size_t>(n)], THEME_DEFAULT_ENTRY))
            themeIndex = n;
    return themeIndex == -1 ? 0 : themeIndex;
}

int StartThemeIndex(const ThemeList& list, int themeIndex) {
    return themeIndex < 0 || themeIndex >= list.themeCount() ? 0 : themeIndex;
}

std::vector<std::string> FindThemeFiles(const std::string& programFolder) {
    QDir dir(QString::fromStdString(programFolder + THEMES_FOLDER));
    // Name filters match without regard to case, as the file systems of
    // theme makers do: Forest.Skn is found too.
    const QStringList found =
        dir.entryList(QStringList{QStringLiteral("*.skn")}, QDir::Files, QDir::Unsorted);
    std::vector<std::string> names;
    for (const QString& f : found)
        names.push_back(f.toStdString());
    // Name order, so the menu is the same on every machine.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto la = QString::fromStdString(a).toLower(),
                   lb = QString::fromStdString(b).toLower();
        return la != lb ? la < lb : a < b;
    });
    return names;
}

int ListThemes(Game& game, ThemeList& list, const ThemeWarning& warn) {
    list = MakeThemeList(FindThemeFiles(game.programFolder));
    if (list.themeCount() == 0) {
        if (warn) warn(game.TextOf(TEXT_NO_THEMES), PROGRAM_CAPTION);
        return 0;
    }
    game.options.themeIndex =
        static_cast<int16_t>(ThemeIndexAfterListing(list, game.options.themeIndex));
    return 1;
}

} // namespace vell
