// The language chosen at the first start: Windows-style numeric language
// identifiers and their language names, and the mapping of a POSIX or BCP 47
// locale name (language, script, territory) to such an identifier. The text
// table itself is in TextTable.cpp.
#include "model/TextTable.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace vell {

namespace {

// Identifier of English (United States): the answer for unknown locales.
constexpr int LANGUAGE_ID_ENGLISH_US = 1033;
// English has no row in LANGUAGE_NAMES. Its identifiers, such as 1033 and 2057, get their name
// through this fallback, just as unknown ones do.
constexpr const char* DEFAULT_LANGUAGE_NAME = "English";

// Most identifiers of one language name (Spanish has 20).
constexpr int MAX_IDS_PER_NAME = 20;

// Places without an initialiser become 0, which ends the list for SystemLanguageName. Spanish
// fills all 20 places and has no such end mark, so a further identifier needs a larger
// MAX_IDS_PER_NAME.
struct NamedIds {
    const char* name;
    int ids[MAX_IDS_PER_NAME]; // unused places hold 0
};

// Language names by identifier (decimal). Identifiers not listed: English.
constexpr NamedIds LANGUAGE_NAMES[] = {
    {"Afrikaans", {1078}},
    {"Albanian", {1052}},
    {"Arabic",
     {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337,
      15361, 16385}},
    {"Azeri", {1068, 2092}},
    {"Basque", {1069}},
    {"Belarussian", {1059}},
    {"Bulgarian", {1026}},
    {"Burmese", {1109}},
    {"Catalan", {1027}},
    {"Chinese", {1028, 2052, 3076, 4100, 5124}},
    {"Croatian", {1050}},
    {"Czech", {1029}},
    {"Danish", {1030}},
    {"Dutch", {1043, 2067}},
    {"Estonian", {1061}},
    {"Farsi", {1065}},
    {"Finnish", {1035}},
    {"French", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"German", {1031, 2055, 3079, 4103, 5127}},
    {"Greek", {1032}},
    {"Hebrew", {1037}},
    {"Hungarian", {1038}},
    {"Icelandic", {1039}},
    {"Indonesian", {1057}},
    {"Italian", {1040, 2064}},
    {"Japanese", {1041}},
    {"Kashmiri", {2144}},
    {"Kazakh", {1087}},
    {"Korean", {1042, 2066}},
    {"Latvian", {1062}},
    {"Lithuanian", {1063, 2087}},
    {"Macedonian", {1071}},
    {"Malay", {1086, 2110}},
    {"Manipuri", {1112}},
    {"Norwegian", {1044, 2068}},
    {"Polish", {1045}},
    {"Portuguese", {1046, 2070}},
    {"Romanian", {1048}},
    {"Russian", {1049}},
    {"Serbian", {2074, 3098}},
    {"Sindhi", {1113}},
    {"Slovak", {1051}},
    {"Slovenian", {1060}},
    {"Spanish", {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250,
                 11274, 12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490}},
    {"Sutu", {1072}},
    {"Swahili", {1089}},
    {"Swedish", {1053, 2077}},
    {"Tatar", {1092}},
    {"Thai", {1054}},
    {"Turkish", {1055}},
    {"Ukrainian", {1058}},
    {"Urdu", {1056, 2080}},
    {"Uzbek", {1091, 2115}},
    {"Vietnamese", {1066}},
};

// A locale pattern: language code (lower case), script (title case) or ""
// for any, territory (upper case) or "" for any. The entry with only the
// language is the language's main identifier.
struct LocaleId {
    // Compared character by character with the parts from SplitLocale, so an entry in another
    // letter case would never match.
    const char* language;
    const char* script;
    const char* territory;
    int id;
};

// Each language needs an entry without script and territory, or its unlisted territories would
// fall back to English. Older and newer codes can share an identifier, as "iw" and "he" do with
// 1037.
constexpr LocaleId LOCALE_IDS[] = {
    {"af", "", "", 1078},     {"sq", "", "", 1052},     {"ar", "", "SA", 1025},
    {"ar", "", "IQ", 2049},   {"ar", "", "EG", 3073},   {"ar", "", "LY", 4097},
    {"ar", "", "DZ", 5121},   {"ar", "", "MA", 6145},   {"ar", "", "TN", 7169},
    {"ar", "", "OM", 8193},   {"ar", "", "YE", 9217},   {"ar", "", "SY", 10241},
    {"ar", "", "JO", 11265},  {"ar", "", "LB", 12289},  {"ar", "", "KW", 13313},
    {"ar", "", "AE", 14337},  {"ar", "", "BH", 15361},  {"ar", "", "QA", 16385},
    {"ar", "", "", 1025},     {"az", "Cyrl", "", 2092}, {"az", "", "", 1068},
    {"eu", "", "", 1069},     {"be", "", "", 1059},     {"bg", "", "", 1026},
    {"my", "", "", 1109},     {"ca", "", "", 1027},     {"zh", "", "TW", 1028},
    {"zh", "", "CN", 2052},   {"zh", "", "HK", 3076},   {"zh", "", "SG", 4100},
    {"zh", "", "MO", 5124},   {"zh", "Hant", "", 1028}, {"zh", "Hans", "", 2052},
    {"zh", "", "", 2052},     {"hr", "", "", 1050},     {"cs", "", "", 1029},
    {"da", "", "", 1030},     {"nl", "", "BE", 2067},   {"nl", "", "", 1043},
    {"en", "", "US", 1033},   {"en", "", "GB", 2057},   {"en", "", "AU", 3081},
    {"en", "", "CA", 4105},   {"en", "", "NZ", 5129},   {"en", "", "IE", 6153},
    {"en", "", "ZA", 7177},   {"en", "", "", 1033},     {"et", "", "", 1061},
    {"fa", "", "", 1065},     {"fi", "", "", 1035},     {"fr", "", "FR", 1036},
    {"fr", "", "BE", 2060},   {"fr", "", "CA", 3084},   {"fr", "", "CH", 4108},
    {"fr", "", "LU", 5132},   {"fr", "", "MC", 6156},   {"fr", "", "", 1036},
    {"de", "", "DE", 1031},   {"de", "", "CH", 2055},   {"de", "", "AT", 3079},
    {"de", "", "LU", 4103},   {"de", "", "LI", 5127},   {"de", "", "", 1031},
    {"el", "", "", 1032},     {"he", "", "", 1037},     {"iw", "", "", 1037},
    {"hu", "", "", 1038},     {"is", "", "", 1039},     {"id", "", "", 1057},
    {"in", "", "", 1057},     {"it", "", "CH", 2064},   {"it", "", "", 1040},
    {"ja", "", "", 1041},     {"ks", "", "", 2144},     {"kk", "", "", 1087},
    {"ko", "", "", 1042},     {"lv", "", "", 1062},     {"lt", "", "", 1063},
    {"mk", "", "", 1071},     {"ms", "", "BN", 2110},   {"ms", "", "", 1086},
    {"mni", "", "", 1112},    {"nb", "", "", 1044},     {"no", "", "", 1044},
    {"nn", "", "", 2068},     {"pl", "", "", 1045},     {"pt", "", "BR", 1046},
    {"pt", "", "PT", 2070},   {"pt", "", "", 2070},     {"ro", "", "", 1048},
    {"ru", "", "", 1049},     {"sr", "Latn", "", 2074}, {"sr", "", "", 3098},
    {"sd", "", "", 1113},     {"sk", "", "", 1051},     {"sl", "", "", 1060},
    {"es", "", "ES", 3082},   {"es", "", "MX", 2058},   {"es", "", "GT", 4106},
    {"es", "", "CR", 5130},   {"es", "", "PA", 6154},   {"es", "", "DO", 7178},
    {"es", "", "VE", 8202},   {"es", "", "CO", 9226},   {"es", "", "PE", 10250},
    {"es", "", "AR", 11274},  {"es", "", "EC", 12298},  {"es", "", "CL", 13322},
    {"es", "", "UY", 14346},  {"es", "", "PY", 15370},  {"es", "", "BO", 16394},
    {"es", "", "SV", 17418},  {"es", "", "HN", 18442},  {"es", "", "NI", 19466},
    {"es", "", "PR", 20490},  {"es", "", "", 3082},     {"st", "", "", 1072},
    {"sw", "", "", 1089},     {"sv", "", "FI", 2077},   {"sv", "", "", 1053},
    {"tt", "", "", 1092},     {"th", "", "", 1054},     {"tr", "", "", 1055},
    {"uk", "", "", 1058},     {"ur", "", "IN", 2080},   {"ur", "", "", 1056},
    {"uz", "Cyrl", "", 2115}, {"uz", "", "", 1091},     {"vi", "", "", 1066},
};

// Length limits of the parts of a locale name.
constexpr size_t LANGUAGE_CODE_MAX = 3;  // "de", "mni"
// The length of a field tells its kind: four letters are a script, two letters or three digits a
// territory.
constexpr size_t SCRIPT_CODE_LENGTH = 4; // "Latn"
constexpr size_t TERRITORY_LETTERS = 2;  // "CH"
// No entry of LOCALE_IDS has a numeric territory, so "es_419" is split correctly but ends at the
// plain "es" entry, 3082.
constexpr size_t TERRITORY_DIGITS = 3;   // "419"

// Written out instead of using std::isalpha, whose answer depends on the C locale and which is
// undefined for negative char values.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Digits come back unchanged, so SplitLocale can pass both kinds of territory through here.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// An empty view gives false, so an empty field never counts as a code.
bool AllOf(std::string_view s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c)) return false;
    return !s.empty();
}

// Filled by SplitLocale in the letter case of LOCALE_IDS. An empty script or territory means the
// locale did not give one.
struct LocaleParts {
    std::string language, script, territory;
};

// Splits "ll[_Ssss][_TT][.codeset][@modifier]" (also with "-" for "_").
// Returns false when the language part is not a language code.
bool SplitLocale(const std::string& locale, LocaleParts& parts) {
    // These views point into the caller's string and only live during this call; what is kept is
    // copied into parts.
    std::string_view rest(locale);
    std::string_view modifier;
    // The modifier is taken off before the codeset because it stands last: in "sr_RS.UTF-8@latin",
    // cutting at the dot first would lose "latin".
    if (const size_t at = rest.find('@'); at != std::string_view::npos) {
        modifier = rest.substr(at + 1);
        rest = rest.substr(0, at);
    }
    // The codeset has to go before the split, since it may contain a "-" itself: "de_DE.UTF-8"
    // would otherwise give the fields "de", "DE.UTF" and "8", and no territory.
    if (const size_t dot = rest.find('.'); dot != std::string_view::npos)
        rest = rest.substr(0, dot);

    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs one step past the last character so that the end closes the final field like a
    // separator. The size test comes first and keeps rest[k] in range. Even an empty rest yields
    // one empty field, so front() below is valid.
    for (size_t k = 0; k <= rest.size(); ++k) {
        if (k == rest.size() || rest[k] == '_' || rest[k] == '-') {
            fields.push_back(rest.substr(start, k - start));
            start = k + 1;
        }
    }
    const std::string_view language = fields.front();
    // This also turns away "C" (one letter) and "POSIX" (five), which LanguageIdOfLocale then
    // answers with English.
    if (language.size() < 2 || language.size() > LANGUAGE_CODE_MAX ||
        !AllOf(language, IsAsciiLetter))
        return false;
    for (char c : language)
        parts.language.push_back(Lower(c));
    // Fields that fit neither form, or repeat a part already found, are skipped without failing
    // the locale. "zh-hant-tw" gives script "Hant" and territory "TW".
    for (size_t f = 1; f < fields.size(); ++f) {
        const std::string_view field = fields[f];
        // A script counts only before the territory; four letters after it are ignored.
        if (field.size() == SCRIPT_CODE_LENGTH && AllOf(field, IsAsciiLetter) &&
            parts.script.empty() && parts.territory.empty()) {
            parts.script.push_back(Upper(field[0]));
            for (size_t k = 1; k < field.size(); ++k)
                parts.script.push_back(Lower(field[k]));
        } else if (((field.size() == TERRITORY_LETTERS && AllOf(field, IsAsciiLetter)) ||
                    (field.size() == TERRITORY_DIGITS && AllOf(field, IsAsciiDigit))) &&
                   parts.territory.empty()) {
            for (char c : field)
                parts.territory.push_back(Upper(c));
        }
    }
    std::string mod;
    for (char c : modifier)
        mod.push_back(Lower(c));
    // The modifier only fills a gap, so a script written in the name wins. "sr_RS@latin" becomes
    // "Latn" and leads to 2074, while plain "sr_RS" leads to 3098. Other modifiers, such as
    // "euro", change nothing.
    if (parts.script.empty()) {
        if (mod == "latin")
            parts.script = "Latn";
        else if (mod == "cyrillic")
            parts.script = "Cyrl";
    }
    return true;
}

} // namespace

std::string SystemLanguageName(int languageId) {
    for (const NamedIds& entry : LANGUAGE_NAMES)
        for (int id : entry.ids) {
            // The rest of the row is filler. Stopping here also keeps a languageId of 0 from
            // matching it; that gets the default name.
            if (id == 0) break;
            if (id == languageId) return entry.name;
        }
    return DEFAULT_LANGUAGE_NAME;
}

// Scans the whole table and keeps the entry with the highest score. A name that cannot be split,
// or a language without an entry, gives 1033.
int LanguageIdOfLocale(const std::string& locale) {
    LocaleParts parts;
    if (locale.empty() || !SplitLocale(locale, parts)) return LANGUAGE_ID_ENGLISH_US;
    // The best pattern: a matching territory counts more than a matching
    // script; a pattern part that is given must match.
    int best = LANGUAGE_ID_ENGLISH_US;
    // Below the lowest score, so an entry with only the language, which scores 0, can still
    // replace the English start value.
    int bestScore = -1;
    for (const LocaleId& entry : LOCALE_IDS) {
        if (parts.language != entry.language) continue;
        const std::string_view script(entry.script), territory(entry.territory);
        if (!script.empty() && script != parts.script) continue;
        if (!territory.empty() && territory != parts.territory) continue;
        // For "zh_Hant_HK" the "HK" entry scores 2 and the "Hant" entry 1, so the result is 3076
        // wherever the two stand in the table. With equal scores the earlier entry stays.
        const int score = (territory.empty() ? 0 : 2) + (script.empty() ? 0 : 1);
        if (score > bestScore) {
            bestScore = score;
            best = entry.id;
        }
    }
    return best;
}

// The first variable with a value decides alone: with LC_ALL set to "C" the answer is English,
// even if LANG says "de_DE".
std::string SystemLanguageName() {
    // POSIX order of precedence for the language of messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) return SystemLanguageName(LanguageIdOfLocale(value));
    }
    return DEFAULT_LANGUAGE_NAME;
}

} // namespace vell
