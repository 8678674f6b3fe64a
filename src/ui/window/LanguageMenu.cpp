// The Language submenu, the choice of the language and the translation of
// the menu bar.
#include "ui/window/LanguageMenu.h"

#include "model/TextTable.h"
#include "ui/help/WebPages.h"
#include "ui/window/Menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>

#include <utility>

namespace vell {

// Turns the list of language names into checkable menu entries and puts the chosen language's
// texts on the menu bar. At start-up the main window either asks about the download page, when
// there is no language, or fills the submenu; it then swaps in Qt's own translation and retitles
// the menus. A later choice repeats only those last two steps. Menu titles are matched to their
// descriptions by position, while ordinary items are matched by the command number stored in their
// action data.
QString NoLanguageQuestion(const QString& address) {
    return QStringLiteral("No language files were found in the 'Languages' folder, not even "
                          "English.txt!\n\nWould you like to go to:\n\n   ") +
           address + QStringLiteral("\n\nto download a language file?");
}

namespace {
// Language names of the language files and the codes of Qt's translations.
constexpr std::pair<const char*, const char*> QT_LANGUAGE_CODES[] = {
    {"Arabic", "ar"},    {"Bulgarian", "bg"}, {"Catalan", "ca"},   {"Czech", "cs"},
    {"Danish", "da"},    {"Dutch", "nl"},     {"Finnish", "fi"},   {"French", "fr"},
    {"Georgian", "ka"},  {"German", "de"},    {"Greek", "el"},     {"Hebrew", "he"},
    {"Hungarian", "hu"}, {"Italian", "it"},   {"Japanese", "ja"},  {"Korean", "ko"},
    {"Latvian", "lv"},   {"Norwegian", "nn"}, {"Polish", "pl"},    {"Portuguese", "pt_PT"},
    {"Russian", "ru"},   {"Slovak", "sk"},    {"Slovenian", "sl"}, {"Spanish", "es"},
    {"Swedish", "sv"},   {"Turkish", "tr"},   {"Ukrainian", "uk"}, {"Chinese", "zh_CN"},
};
} // namespace

// The whole name must match, so "german" gives "de" but "German (Austria)" gives an empty code.
QString QtTranslationCode(const std::string& languageName) {
    const QString name = QString::fromStdString(languageName);
    for (const auto& [language, code] : QT_LANGUAGE_CODES)
        if (name.compare(QLatin1String(language), Qt::CaseInsensitive) == 0)
            return QLatin1String(code);
    return {};
}

bool InstallQtTranslation(const std::string& languageName) {
    static QTranslator* installed = nullptr;
    // The old translator goes first, before the new language is looked up, so a change from German
    // to English also drops the German texts. It is taken out of the application before it is
    // deleted.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString code = QtTranslationCode(languageName);
    if (code.isEmpty()) return false;
    auto* translator = new QTranslator;
    // For French this loads "qtbase_fr". Only a translator that loaded is installed and
    // remembered, so a failed load leaves `installed` null for the next call.
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QString NoLanguageAddress(const QString& programFolder, const char* pageName) {
    // No language is known yet: the English help pages stand in for a site.
    return PageAddress(QFile::encodeName(programFolder).toStdString(), DEFAULT_LANGUAGE, pageName)
        .toString();
}

void AskForLanguageFiles(QWidget* window, const QString& programFolder, const char* pageName) {
    const QString address = NoLanguageAddress(programFolder, pageName);
    // The search pattern serves as the caption of the question, showing the user where files were
    // looked for. The parts are joined without adding a separator.
    const QString pattern =
        programFolder + QLatin1String(LANGUAGES_FOLDER) + QLatin1String(LANGUAGE_PATTERN);
    if (QMessageBox::question(window, pattern, NoLanguageQuestion(address),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        const TextTable none; // no language file: the message is in English
        OpenAddress(window, none, QUrl(address));
    }
}

void FillLanguageMenu(QMenu* menu, const LanguageTable& table, int placeholder) {
    for (int k = 0; k < table.Count(); ++k) {
        auto* action =
            new QAction(QString::fromStdString(table.names[static_cast<size_t>(k)]), menu);
        // The number carries the table index, not the place in the menu: the main window subtracts
        // CMD_LANGUAGE_FIRST to get k back. The table must therefore keep its order once the menu
        // is filled.
        action->setData(CMD_LANGUAGE_FIRST + k);
        action->setCheckable(true);
        const QList<QAction*> existing = menu->actions();
        // Each entry goes above the one before, so a table of Polish, German, Danish reads Danish,
        // German, Polish. In an empty menu the null position appends.
        menu->insertAction(existing.isEmpty() ? nullptr : existing.first(), action);
    }
    // actions() returns a copy of the list, so removing and deleting an action does not disturb
    // the loop.
    for (QAction* a : menu->actions())
        if (a->data().toInt() == placeholder) {
            menu->removeAction(a);
            delete a;
        }
}

int BuildLanguageMenu(QWidget* window, QMenu* menu, LanguageTable& table,
                      const QString& programFolder, const std::string& wanted, const char* pageName,
                      int placeholder) {
    table.names = FindLanguages(programFolder);
    if (table.names.empty()) {
        AskForLanguageFiles(window, programFolder, pageName);
        return -1;
    }
    // Reached only with at least one name; on the -1 path the menu keeps its placeholder.
    FillLanguageMenu(menu, table, placeholder);
    return ChooseLanguage(table.names, wanted);
}

namespace {
QString TextOr(const TextTable& texts, int number, const char* english) {
    // A number of zero or below means no text number, and the English default is used.
    if (number > 0 && texts.Has(number)) return QString::fromUtf8(texts.TextOf(number));
    return QString::fromUtf8(english);
}

void TranslateItems(QMenu* menu, const TextTable& texts, bool networkGameRuns) {
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            // Only the contents of a submenu are handled here; its title has no command to look up
            // and is set by TranslateMenus.
            TranslateItems(sub, texts, networkGameRuns);
            continue;
        }
        const int command = a->data().toInt();
        // This item has two possible texts, so the state of the network game picks the number
        // instead of TextNumberOfCommand.
        if (command == CMD_NEW_NETWORK) {
            a->setText(TextOr(texts, networkGameRuns ? TEXT_LEAVE_NETWORK : TEXT_START_NETWORK,
                              DefaultTextOfCommand(command)));
            continue;
        }
        const int number = TextNumberOfCommand(command);
        if (number > 0) a->setText(TextOr(texts, number, DefaultTextOfCommand(command)));
    }
}
} // namespace

void TranslateMenus(QMenuBar* bar, const TextTable& texts, bool networkGameRuns) {
    const std::vector<MenuDescription>& menus = MainMenus();
    const QList<QAction*> top = bar->actions();
    // The bar must hold its menus in the order of MainMenus(); the shorter of the two lists ends
    // the loop.
    for (int pos = 0; pos < top.size() && pos < static_cast<int>(menus.size()); ++pos) {
        const MenuDescription& d = menus[static_cast<size_t>(pos)];
        top[pos]->setText(TextOr(texts, d.textNumber, d.title));
        QMenu* menu = top[pos]->menu();
        if (!menu) continue;
        // Submenu titles (the Options menu's Language, Colours and Themes).
        const QList<QAction*> items = menu->actions();
        // Position i fits both lists because MainWindow::AddEntry adds exactly one action to the
        // menu for each entry, separators and submenus included. An action inserted elsewhere
        // would shift the titles after it.
        for (int i = 0; i < items.size() && i < static_cast<int>(d.entries.size()); ++i) {
            const MenuEntry& e = d.entries[static_cast<size_t>(i)];
            if (e.kind == MenuEntry::LanguageMenu || e.kind == MenuEntry::ColoursMenu ||
                e.kind == MenuEntry::ThemesMenu)
                items[i]->setText(TextOr(texts, e.textNumber, e.text));
        }
        TranslateItems(menu, texts, networkGameRuns);
    }
    bar->update();
}

} // namespace vell
