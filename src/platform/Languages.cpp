// The languages on offer; see Languages.h.
#include "platform/Languages.h"

#include "model/TextTable.h"

#include <QDir>

#include <algorithm>

namespace vell {
namespace {
// Builds the language table from a folder listing and picks an entry from it. FindLanguages turns
// file names into language names and passes them to OrderLanguages, whose result is the kind of
// table ChooseLanguage searches. Both compare through CompareNoCase, so names differing only in
// case count as one language.
int CompareNoCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.c_str()).compare(QString::fromUtf8(b.c_str()), Qt::CaseInsensitive);
}
} // namespace

std::string LanguageTable::LanguageName(int k) const {
    return k >= 0 && k < Count() ? names[static_cast<size_t>(k)] : std::string();
}

std::string LanguageNameOfFile(const std::string& fileName) {
    // The cut is at the first occurrence, so "a.txt.txt" gives "a"; mixed case such as ".Txt"
    // matches neither search and gives UNKNOWN_LANGUAGE.
    size_t cut = fileName.find(".txt");
    if (cut == std::string::npos) cut = fileName.find(".TXT");
    if (cut == std::string::npos) return UNKNOWN_LANGUAGE;
    return fileName.substr(0, std::min(cut, static_cast<size_t>(LANGUAGE_NAME_CHARS)));
}

std::vector<std::string> OrderLanguages(const std::vector<std::string>& names) {
    std::vector<std::string> table;
    const std::string* previous = nullptr;
    while (static_cast<int>(table.size()) < MAX_LANGUAGES) {
        const std::string* best = nullptr;
        for (const std::string& n : names) {
            // Equal names are skipped too, so duplicates enter once and each round moves strictly
            // down: French, german, English gives german, French, English.
            if (previous && CompareNoCase(n, *previous) >= 0) continue;
            if (!best || CompareNoCase(n, *best) > 0) best = &n;
        }
        if (!best) break;
        table.push_back(*best);
        // Points into names, which doesn't change, and not into table, whose growth would move its
        // strings.
        previous = best;
    }
    return table;
}

int ChooseLanguage(const std::vector<std::string>& table, const std::string& wanted) {
    if (table.empty()) return -1;
    for (size_t k = 0; k < table.size(); ++k)
        if (CompareNoCase(table[k], wanted) == 0) return static_cast<int>(k);
    for (size_t k = 0; k < table.size(); ++k)
        if (CompareNoCase(table[k], DEFAULT_LANGUAGE) == 0) return static_cast<int>(k);
    return 0;
}

std::vector<std::string> FindLanguageFiles(const QString& programFolder) {
    QDir folder(programFolder + QLatin1String(LANGUAGES_FOLDER));
    std::vector<std::string> files;
    const QStringList found = folder.entryList({QLatin1String(LANGUAGE_PATTERN)},
                                               QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& f : found)
        files.push_back(f.toStdString());
    return files;
}

std::vector<std::string> FindLanguages(const QString& programFolder) {
    std::vector<std::string> names;
    for (const std::string& f : FindLanguageFiles(programFolder))
        names.push_back(LanguageNameOfFile(f));
    return OrderLanguages(names);
}

} // namespace vell
