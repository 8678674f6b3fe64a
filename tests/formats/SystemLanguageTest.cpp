// Tests of the first choice of language: Windows-style identifiers to
// language names, locale names to identifiers, and the locale of the
// process's environment.
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace vell;

// Checks the two steps that lead from a locale name to a language name: LanguageIdOfLocale turns
// the locale into a numeric identifier, and SystemLanguageName turns that into a name. Tables of
// cases test each step alone and then both chained. The last test runs the form without arguments,
// which reads the process environment, inside a fixture that saves and restores the variables.
// Whatever is not recognised ends as English. An identifier holds the language in its low ten bits
// and the region or script above them, yet 21514 shares those bits with Spanish 1034 and still
// gives English.
TEST(SystemLanguage, NamesOfIdentifiers) {
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {2055, "German"},      {1031, "German"},   {5127, "German"},     {1033, "English"},
        {2057, "English"},     {1025, "Arabic"},   {16385, "Arabic"},    {1034, "Spanish"},
        {20490, "Spanish"},    {2144, "Kashmiri"}, {3098, "Serbian"},    {2074, "Serbian"},
        {1059, "Belarussian"}, {1072, "Sutu"},     {1066, "Vietnamese"}, {2115, "Uzbek"},
        {0, "English"},        {-1, "English"},    {1, "English"},       {99999, "English"},
        {1111, "English"},     {21514, "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageName(c.id), c.name) << c.id;
}

TEST(SystemLanguage, LocalesToIdentifiers) {
    struct Case {
        const char* locale;
        int id;
    };
    // Letter case, hyphen or underscore, and the encoding after the dot make no difference. An
    // unknown region falls back to the language's usual identifier, so de_BR gives 1031 like de. A
    // script counts whether written as a part or as a modifier: sr_RS is 3098, but sr_Latn_RS and
    // sr_RS@latin are both 2074. A region after the script still matters, as zh-Hant gives 1028
    // and zh_Hant_HK 3076.
    const Case cases[] = {
        {"de_CH", 2055},
        {"de_CH.UTF-8", 2055},
        {"de_DE.UTF-8@euro", 1031},
        {"de-AT", 3079},
        {"de", 1031},
        {"DE_ch", 2055},
        {"de_BR", 1031},
        {"en_US", 1033},
        {"en_US.UTF-8", 1033},
        {"en_GB", 2057},
        {"fr_CA.UTF-8", 3084},
        {"fr_SN", 1036},
        {"nl_BE", 2067},
        {"pt_BR", 1046},
        {"pt_PT", 2070},
        {"es_AR", 11274},
        {"es_ES", 3082},
        {"sv_FI", 2077},
        {"nb_NO.UTF-8", 1044},
        {"nn_NO", 2068},
        {"no_NO", 1044},
        {"sr_RS", 3098},
        {"sr_RS@latin", 2074},
        {"sr_RS.UTF-8@latin", 2074},
        {"sr_Latn_RS", 2074},
        {"uz_UZ@cyrillic", 2115},
        {"uz_UZ", 1091},
        {"zh_TW.UTF-8", 1028},
        {"zh_CN.GB2312", 2052},
        {"zh-Hant", 1028},
        {"zh_Hant_HK", 3076},
        {"zh-Hans-SG", 4100},
        {"ar_EG", 3073},
        {"mni_IN", 1112},
        {"he_IL", 1037},
        {"iw_IL", 1037},
        {"es_419", 3082},
        // Not a language: English (United States).
        {"", 1033},
        {"C", 1033},
        {"C.UTF-8", 1033},
        {"POSIX", 1033},
        {"garbage!!", 1033},
        {"xx_YY", 1033},
        {"12_34", 1033},
        {"_DE", 1033},
        {"d", 1033},
        {"deutsch", 1033},
        {"@latin", 1033},
        {".UTF-8", 1033},
    };
    // The streamed locale names the failing row, since the loop goes on after a mismatch. Rows
    // such as "d" and "deutsch" make sure that a language code is matched whole and not by its
    // beginning.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(SystemLanguage, EveryMappedLanguageHasItsName) {
    // Each language code the mapping knows leads to a name of the table, so
    // the two tables agree.
    struct Case {
        const char* locale;
        const char* name;
    };
    const Case cases[] = {
        {"af_ZA", "Afrikaans"},  {"sq_AL", "Albanian"},   {"ar_SA", "Arabic"},
        {"az_AZ", "Azeri"},      {"eu_ES", "Basque"},     {"be_BY", "Belarussian"},
        {"bg_BG", "Bulgarian"},  {"my_MM", "Burmese"},    {"ca_ES", "Catalan"},
        {"zh_CN", "Chinese"},    {"hr_HR", "Croatian"},   {"cs_CZ", "Czech"},
        {"da_DK", "Danish"},     {"nl_NL", "Dutch"},      {"et_EE", "Estonian"},
        {"fa_IR", "Farsi"},      {"fi_FI", "Finnish"},    {"fr_FR", "French"},
        {"de_DE", "German"},     {"el_GR", "Greek"},      {"he_IL", "Hebrew"},
        {"hu_HU", "Hungarian"},  {"is_IS", "Icelandic"},  {"id_ID", "Indonesian"},
        {"it_CH", "Italian"},    {"ja_JP", "Japanese"},   {"ks_IN", "Kashmiri"},
        {"kk_KZ", "Kazakh"},     {"ko_KR", "Korean"},     {"lv_LV", "Latvian"},
        {"lt_LT", "Lithuanian"}, {"mk_MK", "Macedonian"}, {"ms_BN", "Malay"},
        {"mni_IN", "Manipuri"},  {"nn_NO", "Norwegian"},  {"pl_PL", "Polish"},
        {"pt_BR", "Portuguese"}, {"ro_RO", "Romanian"},   {"ru_RU", "Russian"},
        {"sr_RS", "Serbian"},    {"sd_IN", "Sindhi"},     {"sk_SK", "Slovak"},
        {"sl_SI", "Slovenian"},  {"es_MX", "Spanish"},    {"es_US", "Spanish"},
        {"st_ZA", "Sutu"},       {"sw_KE", "Swahili"},    {"sv_SE", "Swedish"},
        {"tt_RU", "Tatar"},      {"th_TH", "Thai"},       {"tr_TR", "Turkish"},
        {"uk_UA", "Ukrainian"},  {"ur_IN", "Urdu"},       {"uz_UZ", "Uzbek"},
        {"vi_VN", "Vietnamese"}, {"en_AU", "English"},
    };
    // An identifier without a name would come back as "English", so a gap between the tables fails
    // every row but en_AU, where English is the right answer anyway.
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageName(LanguageIdOfLocale(c.locale)), c.name) << c.locale;
}

// Sets the three locale variables for one test and restores them after.
class LocaleEnvironment : public ::testing::Test {
  protected:
    // The order is shared with saved_: entry k of one belongs to entry k of the other.
    static constexpr const char* VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (int k = 0; k < 3; ++k) {
            const char* value = std::getenv(VARIABLES[k]);
            // Copies the text, because the pointer from getenv may become invalid once the
            // variable is changed. An empty optional records a variable that was unset, as
            // distinct from one set to an empty string.
            saved_[k] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // The environment belongs to the whole process, so leftovers would reach later tests.
    // GoogleTest calls this even when the test body failed.
    void TearDown() override {
        for (int k = 0; k < 3; ++k)
            Set(VARIABLES[k], saved_[k] ? saved_[k]->c_str() : nullptr);
    }
    // A null value removes the variable, while "" leaves it set but empty; the tests need both.
    // The final 1 lets setenv replace an existing value.
    static void Set(const char* variable, const char* value) {
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    // The parameters run from the strongest variable to the weakest, and all three are written on
    // each call, so nothing remains from the step before.
    void SetAll(const char* all, const char* messages, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }

    std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, FirstSetVariableDecides) {
    SetAll(nullptr, nullptr, "de_CH.UTF-8");
    EXPECT_EQ(SystemLanguageName(), "German");
    SetAll("", "", "de_CH.UTF-8"); // empty counts as unset
    EXPECT_EQ(SystemLanguageName(), "German");
    SetAll(nullptr, "fr_FR.UTF-8", "de_CH.UTF-8");
    EXPECT_EQ(SystemLanguageName(), "French");
    SetAll("it_IT", "fr_FR.UTF-8", "de_CH.UTF-8");
    EXPECT_EQ(SystemLanguageName(), "Italian");
    // "C" names no language but is a set value, so it settles the choice as English and LANG is
    // not consulted. An empty LC_ALL, by contrast, was passed over above.
    SetAll("C", nullptr, "de_CH.UTF-8");
    EXPECT_EQ(SystemLanguageName(), "English");
    SetAll(nullptr, nullptr, nullptr);
    EXPECT_EQ(SystemLanguageName(), "English");
}
