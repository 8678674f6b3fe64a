// Reading language files: a language from the program's Languages folder
// and switching between languages, names that could leave the folder,
// missing, unusable and unreadable files (a folder, a pipe, a file too
// large) keeping the table, the built-in English texts when there is no
// usable file at all, and the built-in texts being the shipped file.
#include "formats/LanguageFile.h"

#include "model/TextTable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace vell;

namespace {

// A program folder with its Languages folder, in a scratch folder.
class LanguageFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = scratch_.Path();
        root_ = std::filesystem::path(folder_.substr(0, folder_.size() - 1));
        std::filesystem::create_directories(root_ / "Languages");
    }

    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream out(root_ / relative, std::ios::binary);
        out << bytes;
    }

    test::ScratchFolder scratch_;
    std::filesystem::path root_; // the folder without its final slash
    std::string folder_;         // and with it
};

TEST_F(LanguageFolder, LoadsAndSwitchesLanguages) {
    Write("Languages/English.txt", "1000:OK\n");
    Write("Languages/German.txt", "1000:Gut\n");
    TextTable table;
    EXPECT_EQ(LoadLanguageFile(table, folder_, "English"), 1);
    EXPECT_STREQ(table.TextOf(1000), "OK");
    EXPECT_EQ(LoadLanguageFile(table, folder_, "German"), 1);
    EXPECT_STREQ(table.TextOf(1000), "Gut");
    // The folder may also be given without its final slash.
    EXPECT_EQ(LoadLanguageFile(table, root_.string(), "English"), 1);
    EXPECT_STREQ(table.TextOf(1000), "OK");
}

TEST_F(LanguageFolder, FailedLoadsKeepTheTable) {
    Write("Languages/English.txt", "1000:OK\n");
    Write("secret.txt", "1000:outside\n");
    Write("Languages/..txt", "1000:dots\n");
    std::filesystem::create_directories(root_ / "Languages" / "Folder.txt");
    std::filesystem::create_directories(root_ / "Languages" / "sub");
    Write("Languages/sub/Inner.txt", "1000:inner\n");
    Write("Languages/" + std::string(LANGUAGE_NAME_CHARS + 1, 'L') + ".txt", "1000:long\n");
    // Larger than any language file may be.
    Write("Languages/Huge.txt", "1000:huge\n" + std::string(5 * 1024 * 1024, '/'));
    ASSERT_EQ(mkfifo((root_ / "Languages" / "Pipe.txt").c_str(), 0600), 0);

    TextTable table;
    ASSERT_EQ(LoadLanguageFile(table, folder_, "English"), 1);
    const std::string refused[] = {
        "Missing",
        "../secret",
        "..",
        "sub/Inner",
        "/etc/passwd",
        "a\\b",
        "",
        std::string(LANGUAGE_NAME_CHARS + 1, 'L'),
        std::string("Eng\0lish", 8),
        "Folder",
        "Huge",
        "Pipe", // refused at once, never waited on
    };
    for (const std::string& name : refused) {
        EXPECT_EQ(LoadLanguageFile(table, folder_, name), 0) << name;
        EXPECT_STREQ(table.TextOf(1000), "OK") << name;
    }
    EXPECT_TRUE(IsPlainLanguageName(std::string(LANGUAGE_NAME_CHARS, 'L')));
    EXPECT_TRUE(IsPlainLanguageName("Portuguese (Brazil)"));
}

TEST(BuiltinEnglish, IsTheShippedEnglishFile) {
    TextTable builtin, shipped;
    builtin.LoadBuiltinEnglish();
    ASSERT_EQ(LoadLanguageFile(shipped, std::string(VELL_SOURCE_DIR) + "/data/", "English"), 1);
    for (int n = 0; n < TEXT_NUMBERS; ++n) {
        ASSERT_EQ(builtin.Has(n), shipped.Has(n)) << n;
        EXPECT_STREQ(builtin.TextOf(n), shipped.TextOf(n)) << n;
    }
    EXPECT_GT(builtin.PoolBytes(), 0);
}

TEST_F(LanguageFolder, WithoutAUsableFileTheBuiltinEnglishTextsShow) {
    // The only language file damaged (no text line at all), empty, huge or
    // a pipe: the first load falls back to the English texts built in.
    ASSERT_EQ(mkfifo((root_ / "Languages" / "Pipe.txt").c_str(), 0600), 0);
    Write("Languages/Junk.txt", std::string("\x7f"
                                            "ELF\x01\x02\x00\x00 not a language",
                                            24));
    Write("Languages/Empty.txt", "");
    Write("Languages/Huge.txt", "1000:huge\n" + std::string(5 * 1024 * 1024, '/'));
    TextTable shipped;
    shipped.LoadBuiltinEnglish();
    for (const char* name : {"Junk", "Empty", "Huge", "Pipe", "Missing"}) {
        TextTable table;
        EXPECT_EQ(LoadLanguageFile(table, folder_, name), 0) << name;
        EXPECT_STREQ(table.TextOf(1000), shipped.TextOf(1000)) << name;
        EXPECT_STRNE(table.TextOf(6018), TEXT_MISSING) << name;
    }
    // A usable file loaded before stays when the next one cannot be used.
    Write("Languages/Own.txt", "1000:Own\n");
    TextTable table;
    ASSERT_EQ(LoadLanguageFile(table, folder_, "Own"), 1);
    EXPECT_EQ(LoadLanguageFile(table, folder_, "Junk"), 0);
    EXPECT_STREQ(table.TextOf(1000), "Own");
}

} // namespace
