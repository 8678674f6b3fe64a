// Tests of the shipped language files in data/Languages: they read without
// ignored lines, English and German define the same numbers, every number
// the program looks up is there, the menu texts keep their shortcut keys,
// texts joined to others carry their spaces; and of `vell-tool
// check-language`, run as a program.
#include "formats/LanguageFile.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vell;

namespace {

const std::string PROGRAM_FOLDER = std::string(VELL_SOURCE_DIR) + "/data/";
const char* SHIPPED_LANGUAGES[] = {"English", "German"};

// Text numbers the program looks up, as ranges (first, last).
struct Range {
    int first, last;
};
constexpr Range REQUIRED_TEXTS[] = {
    {0, 0},                                   // translator
    {1000, 1004}, {1007, 1007},               // buttons and short words
    {2001, 2005},                             // start screen
    {3000, 3002},                             // window title words
    {3100, 3104}, {3110, 3110},               // side panel, game-over banner
    {4002, 4002}, {4004, 4004}, {4007, 4007}, // network messages
    {4010, 4011}, {4020, 4020}, {4030, 4030}, {4040, 4040}, {4500, 4500},
    {4510, 4511}, {4520, 4521}, // chat
    {4540, 4541}, {4550, 4551}, {4560, 4561}, {4570, 4571}, {4600, 4600},
    {4610, 4610}, {5000, 5000}, {5010, 5018}, {5030, 5030}, // tips
    {5100, 5101},                                           // About box
    {5200, 5202}, {5204, 5212}, {5230, 5233},               // New Game dialog
    {5300, 5303}, {5310, 5312}, {5320, 5327}, {5334, 5334}, // Network Game dialog
    {5350, 5350}, {5360, 5363}, {5370, 5370},               // colour chooser
    {5500, 5501}, {5600, 5601},                             // waiting dialogs
    {5700, 5704}, {5710, 5711},                             // graphs
    {5800, 5805},                                           // map editor, island pictures
    {5807, 5808},                                           // New Game dialog: map file problems
    {5900, 5902},                                           // victory dialog
    {6000, 6002}, {6004, 6006}, {6008, 6008}, {6011, 6011}, {6013, 6027}, // messages, reasons
    {7000, 7003},                                           // tutorial caption and buttons
    {7100, 7104}, {7200, 7203}, {7300, 7304}, {7400, 7403}, // tutorial pages
    {7500, 7502}, {7600, 7604}, {7700, 7704}, {7800, 7803}, {9000, 9003},
    {9100, 9109}, {9120, 9120}, {9200, 9203},               // main menu
    {9300, 9307}, {9400, 9406}, {9500, 9509}, {9600, 9604}, // map editor menu
};

struct LoadedLanguage {
    TextTable table;
    LanguageFileReport report;
};

LoadedLanguage Load(const char* name) {
    LoadedLanguage language;
    EXPECT_EQ(LoadLanguageFile(language.table, PROGRAM_FOLDER, name, &language.report), 1) << name;
    return language;
}

// The shortcut after the tab of a menu text ("Ctrl+N", "Strg+N" -> "N"), or
// "" when there is none.
std::string ShortcutKey(const std::string& text) {
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) return "";
    const std::string key = text.substr(tab + 1);
    for (const char* modifier : {"Ctrl+", "Strg+"})
        if (key.rfind(modifier, 0) == 0) return key.substr(std::string(modifier).size());
    return "?" + key;
}

bool IsUtf8(const std::string& s) {
    for (size_t k = 0; k < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        size_t follow;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            follow = 1;
        else if (c >= 0xe0 && c <= 0xef)
            follow = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            follow = 3;
        else
            return false;
        for (size_t f = 1; f <= follow; ++f)
            if (k + f >= s.size() || (static_cast<unsigned char>(s[k + f]) & 0xc0) != 0x80)
                return false;
        k += follow + 1;
    }
    return true;
}

} // namespace

TEST(ShippedLanguages, ReadWithoutIgnoredLines) {
    for (const char* name : SHIPPED_LANGUAGES) {
        const LoadedLanguage language = Load(name);
        EXPECT_TRUE(language.report.malformedLines.empty()) << name;
        EXPECT_TRUE(language.report.longLines.empty()) << name;
        EXPECT_TRUE(language.report.poolFullLines.empty()) << name;
        for (int n : language.report.numbers) {
            const std::string text = language.table.TextOf(n);
            EXPECT_TRUE(IsUtf8(text)) << name << " " << n;
            // Texts go into formatted output as arguments; a "%" would turn
            // into a conversion wherever one is used as a format.
            EXPECT_EQ(text.find('%'), std::string::npos) << name << " " << n;
        }
    }
}

TEST(ShippedLanguages, DefineTheSameNumbersAndEveryRequiredOne) {
    const LoadedLanguage english = Load("English");
    const LoadedLanguage german = Load("German");
    EXPECT_EQ(english.report.numbers, german.report.numbers);
    for (const Range& range : REQUIRED_TEXTS)
        for (int n = range.first; n <= range.last; ++n) {
            EXPECT_TRUE(english.table.Has(n)) << "English lacks " << n;
            EXPECT_TRUE(german.table.Has(n)) << "German lacks " << n;
        }
}

TEST(ShippedLanguages, EnglishDefaultsOfMenusAndDifficulties) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {9000, "&File"},
        {9600, "&New"},
        {9601, "&Open..."},
        {9602, "&Save"},
        {9603, "Save &as..."},
        {9604, "&Close"},
        {9100, "&New challenge game...\tCtrl+N"},
        {9101, "New &friendly game...\tCtrl+F"},
        {9102, "New net&work game...\tCtrl+W"},
        {9103, "&Open...\tCtrl+O"},
        {9104, "&Save\tCtrl+S"},
        {9105, "Save &as..."},
        {9106, "&Restart...\tCtrl+R"},
        {9108, "Map editor...\tCtrl+M"},
        {9109, "E&xit"},
        {9200, "&Undo\tCtrl+U"},
        {9203, "Undo all &moves"},
        {9201, "&Auto move\tCtrl+A"},
        {9202, "End &turn\tCtrl+T"},
        {9107, "Surr&ender...\tCtrl+E"},
        {9303, "Game &sounds"},
        {9304, "&Network sounds"},
        {9305, "Show &warning on End Turn"},
        {9306, "&Show tips"},
        {9307, "Show &graphs"},
        {9400, "&Instructions"},
        {9401, "&Tutorial"},
        {9402, "Vell &website"},
        {9403, "&Get more themes"},
        {9404, "Get more &islands"},
        {9405, "See &more games"},
        {9406, "&About"},
        {9500, "Theme Default"},
        {9501, "Classic"},
        {9502, "Lighter"},
        {9503, "Darker"},
        {9504, "Black and white"},
        {9505, "Pastels"},
        {9506, "Rainbow"},
        {9507, "High contrast"},
        {9508, "Distinct"},
        {9509, "LCD Screen"},
        {5230, "Very Stupid"},
        {5231, "Stupid"},
        {5232, "Clever"},
        {5233, "Very Clever"},
        {3001, "Island"},
        {5204, "Island Number"},
        {5205, "or"},
        {5206, "Use Map File"},
        {5207, "Number of players"},
        {5208, "Players"},
        {5209, "Humans"},
        {5210, "Computer Intelligence"},
        {5211, "Time limit"},
        {5212, "minute(s) per turn"},
    };
    const LoadedLanguage english = Load("English");
    for (const Case& c : cases)
        EXPECT_STREQ(english.table.TextOf(c.number), c.text) << c.number;
}

TEST(ShippedLanguages, MenuTextsKeepShortcutsAndOneMarkedLetter) {
    const LoadedLanguage english = Load("English");
    const LoadedLanguage german = Load("German");
    for (int n : english.report.numbers) {
        if (n < 9000) continue;
        const std::string en = english.table.TextOf(n), de = german.table.TextOf(n);
        EXPECT_EQ(ShortcutKey(de), ShortcutKey(en)) << n << " " << de;
        for (const std::string& text : {en, de}) {
            const size_t mark = text.find('&');
            if (mark == std::string::npos) continue;
            EXPECT_EQ(text.find('&', mark + 1), std::string::npos) << n << " " << text;
            EXPECT_TRUE(mark + 1 < text.size() && text[mark + 1] != '\t') << n << " " << text;
        }
    }
}

TEST(ShippedLanguages, JoinedTextsCarryTheirSpaces) {
    // Texts shown directly after another text (a player's name, the earlier
    // part of a tutorial page) begin with a space; texts after which the
    // program adds its own space do not end with one.
    const int continued[] = {4040, 7102, 7104, 7202, 7302, 7303, 7402,
                             7602, 7603, 7604, 7702, 7704, 7802, 7803};
    const int firstPieces[] = {7101, 7103, 7201, 7301, 7401, 7601, 7701, 7703, 7801};
    for (const char* name : SHIPPED_LANGUAGES) {
        const LoadedLanguage language = Load(name);
        for (int n : continued) {
            const std::string text = language.table.TextOf(n);
            EXPECT_TRUE(text.size() > 1 && text[0] == ' ' && text[1] != ' ') << name << " " << n;
        }
        for (int n : language.report.numbers) {
            const std::string text = language.table.TextOf(n);
            EXPECT_FALSE(!text.empty() && text.back() == ' ') << name << " " << n;
            const bool isContinued =
                std::find(std::begin(continued), std::end(continued), n) != std::end(continued);
            if (!isContinued) {
                EXPECT_FALSE(!text.empty() && text[0] == ' ') << name << " " << n;
            }
        }
        for (int n : firstPieces)
            EXPECT_NE(language.table.TextOf(n)[0], ' ') << name << " " << n;
    }
}

// `vell-tool check-language`, run as a program with its output in a file.
class CheckLanguageTool : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("vell-check-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Runs vell-tool with the arguments; returns the exit status and fills
    // output with its standard output.
    int Run(const std::string& arguments, std::string& output) {
        const std::string outPath = (root_ / "out.txt").string();
        const std::string command = std::string(VELL_BINARY_DIR) + "/vell-tool check-language " +
                                    arguments + " >" + outPath + " 2>/dev/null </dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(outPath, std::ios::binary);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path root_;
};

TEST_F(CheckLanguageTool, ShippedGermanIsComplete) {
    std::string output;
    // English.txt from the program folder beside vell-tool.
    EXPECT_EQ(Run(std::string(VELL_BINARY_DIR) + "/Languages/German.txt", output), 0);
    EXPECT_EQ(output, "");
}

TEST_F(CheckLanguageTool, ListsMissingExtraAndIgnoredLines) {
    const std::string english = Write("English.txt", "0001:a\n0002:b\n0003:c\n");
    const std::string file =
        Write("Other.txt", "// comment\n0001:x\nbad line\n0004:extra\r\n12:short\r\n0003:y");
    std::string output;
    EXPECT_EQ(Run(file + " --english " + english, output), 1);
    EXPECT_EQ(output, "missing 2\nextra 4\nmalformed 3\nmalformed 5\n");

    const std::string tooLong = Write(
        "Long.txt", "0001:a\n0002:" + std::string(TEXT_LINE_LIMIT, 'b') + "\n0003:c\n0004:d\n");
    EXPECT_EQ(Run("--english " + english + " " + tooLong, output), 1);
    EXPECT_EQ(output, "missing 2\nextra 4\ntoo-long 2\n");

    // Nothing missing: exit 0 even with extras.
    EXPECT_EQ(Run(Write("More.txt", "0001:a\n0002:b\n0003:c\n0009:z\n") + " --english " + english,
                  output),
              0);
    EXPECT_EQ(output, "extra 9\n");
}

TEST_F(CheckLanguageTool, UsageErrorsAndUnreadableFiles) {
    const std::string english = Write("English.txt", "0001:a\n");
    std::string output;
    EXPECT_EQ(Run("", output), 2);
    EXPECT_EQ(Run("a.txt b.txt", output), 2);
    EXPECT_EQ(Run("a.txt --english", output), 2);
    EXPECT_EQ(Run("a.txt --bogus", output), 2);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Run((root_ / "Missing.txt").string() + " --english " + english, output), 1);
    EXPECT_EQ(Run(english + " --english " + (root_ / "Missing.txt").string(), output), 1);
    // A pipe with no writer: refused at once, never waited on.
    ASSERT_EQ(mkfifo((root_ / "Pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(Run((root_ / "Pipe.txt").string() + " --english " + english, output), 1);
}
