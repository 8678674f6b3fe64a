// Tests of the language-file parser and the text table: the line format and
// its escapes, line endings, the fallbacks of TextOf, and the limits of a
// line and of the pool. Reading the files is tested in
// tests/formats/LanguageFileTest.cpp.
#include "model/TextTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

using namespace vell;

namespace {

// One text line: four digits, a colon and the text.
std::string Line(int number, const std::string& text) {
    std::string digits = std::to_string(number);
    return std::string(TEXT_NUMBER_DIGITS - digits.size(), '0') + digits + ":" + text;
}

TextTable FromBytes(const std::string& bytes, LanguageFileReport* report = nullptr) {
    TextTable table;
    table.LoadFromBytes(bytes, report);
    return table;
}

} // namespace

TEST(LanguageFormat, LinesAndEscapes) {
    struct Case {
        const char* name;
        std::string file;
        int number;
        const char* text; // nullptr: the number has no text
    };
    const Case cases[] = {
        {"four digits and a colon", "0005:x", 5, "x"},
        {"one digit is too short", "5:x\n", 5, nullptr},
        {"five digits: the colon is not fifth", "00005:x\n", 5, nullptr},
        {"five digits define nothing at 0", "00005:x\n", 0, nullptr},
        {"two slashes are a comment", "//05:x\n", 5, nullptr},
        {"one slash", "/005:x\n", 5, nullptr},
        {"a digit and a slash", "0/05:x\n", 5, nullptr},
        {"nothing after the colon", "0007:\n", 7, ""},
        {"four characters only", "0007\n", 7, nullptr},
        {"three digits and a colon", "007:\n", 7, nullptr},
        {"highest number", "9999:last\n", 9999, "last"},
        {"line feed escape", "0010:A\\nB\n", 10, "A\nB"},
        {"tab escape", "0010:A\\tB\n", 10, "A\tB"},
        {"other escape is dropped", "0010:A\\qB\n", 10, "AB"},
        {"double backslash is dropped", "0010:A\\\\B\n", 10, "AB"},
        {"escaped backslash before n", "0010:\\\\n\n", 10, "n"},
        {"backslash at line end", "0010:AB\\\n", 10, "AB"},
        {"backslash at file end", "0010:AB\\", 10, "AB"},
        {"spaces are kept", "0010: a b \n", 10, " a b "},
        {"zero byte is dropped", std::string("0010:A\0B\n", 9), 10, "AB"},
        {"colon inside the text", "0010:a:b\n", 10, "a:b"},
        {"last line without line end", "0001:a\n0002:b", 2, "b"},
        {"later line wins", "0003:first\n0003:second\n", 3, "second"},
        {"later line wins, last unterminated", "0003:first\r\n0003:second", 3, "second"},
        {"letter among the digits", "00a1:x\n", 1, nullptr},
        {"sign before the digits", "-001:x\n", 1, nullptr},
        {"space before the digits", " 001:x\n", 1, nullptr},
    };
    for (const Case& c : cases) {
        LanguageFileReport report;
        const TextTable table = FromBytes(c.file, &report);
        if (c.text) {
            EXPECT_TRUE(table.Has(c.number)) << c.name;
            EXPECT_STREQ(table.TextOf(c.number), c.text) << c.name;
        } else {
            EXPECT_FALSE(table.Has(c.number)) << c.name;
            EXPECT_STREQ(table.TextOf(c.number), TEXT_MISSING) << c.name;
        }
    }
}

TEST(LanguageFormat, LinesThatAreNotTextLinesDefineNothing) {
    // None of these may reach any index entry.
    const char* file = "00a1:x\n-001:x\n 001:x\n+001:x\n12345:x\n1e3 :x\n/123:x\n0/12:x\nabc\n";
    LanguageFileReport report;
    FromBytes(file, &report);
    EXPECT_TRUE(report.numbers.empty());
    EXPECT_EQ(report.malformedLines.size(), 9u);
}

TEST(LanguageFormat, LineEndingsReadTheSame) {
    const char* files[] = {
        "0001:a\n0002:b\n\n0003:c\n",
        "0001:a\r\n0002:b\r\n\r\n0003:c\r\n",
        "0001:a\r0002:b\r\r0003:c\r",
        "0001:a\n0002:b\r\n\r0003:c",
    };
    for (const char* file : files) {
        const TextTable table = FromBytes(file);
        EXPECT_STREQ(table.TextOf(1), "a") << file;
        EXPECT_STREQ(table.TextOf(2), "b") << file;
        EXPECT_STREQ(table.TextOf(3), "c") << file;
    }
}

TEST(LanguageFormat, ReportNamesIgnoredLinesAsAnEditorCountsThem) {
    // Lines: 1 comment, 2 blank, 3 malformed, 4 text, 5 malformed, 6 blank
    // with spaces, 7 text with no line end. Carriage return and line feed
    // together end one line.
    const char* file = "// note\r\n\r\nbad\r\n0001:a\r\nxx:y\r\n   \r\n0002:b";
    LanguageFileReport report;
    FromBytes(file, &report);
    EXPECT_EQ(report.malformedLines, (std::vector<int>{3, 5}));
    EXPECT_EQ(report.numbers, (std::vector<int>{1, 2}));
    EXPECT_TRUE(report.longLines.empty());
    EXPECT_TRUE(report.poolFullLines.empty());
}

TEST(TextOf, FallbacksAndRange) {
    const TextTable table = FromBytes("0000:zero\n9999:top\n");
    EXPECT_STREQ(table.TextOf(0), "zero");
    EXPECT_STREQ(table.TextOf(9999), "top");
    EXPECT_STREQ(table.TextOf(1), TEXT_MISSING);
    for (int n : {-1, 10000, INT_MIN, INT_MAX}) {
        EXPECT_STREQ(table.TextOf(n), TEXT_OUT_OF_RANGE) << n;
        EXPECT_FALSE(table.Has(n)) << n;
    }
}

TEST(TextOf, BeforeLoadingAndAfterFreeing) {
    TextTable table;
    EXPECT_STREQ(table.TextOf(5), TEXT_MISSING);
    EXPECT_STREQ(table.TextOf(-1), TEXT_OUT_OF_RANGE);
    table.LoadFromBytes("0005:x");
    EXPECT_TRUE(table.Loaded());
    table.FreeTexts();
    EXPECT_FALSE(table.Loaded());
    EXPECT_STREQ(table.TextOf(5), TEXT_MISSING);
}

TEST(LanguageLimits, LineLength) {
    const std::string longest = Line(1, std::string(TEXT_LINE_LIMIT - 5, 'a'));
    ASSERT_EQ(longest.size(), static_cast<size_t>(TEXT_LINE_LIMIT));

    // A line of the limit is read whole.
    EXPECT_EQ(std::string(FromBytes(longest + "\n").TextOf(1)), longest.substr(5));

    // One character more: the line is ignored (an earlier text stays), it is
    // reported, and the next line is read as a line of its own.
    LanguageFileReport report;
    const TextTable table = FromBytes("0001:old\n" + longest + "b\n0002:next\n", &report);
    EXPECT_STREQ(table.TextOf(1), "old");
    EXPECT_STREQ(table.TextOf(2), "next");
    EXPECT_EQ(report.longLines, (std::vector<int>{2}));

    // A long comment is still a comment; a long unterminated last line is
    // ignored too.
    report = {};
    FromBytes("//" + std::string(3 * TEXT_LINE_LIMIT, 'c') + "\n" + longest + "xy", &report);
    EXPECT_EQ(report.longLines, (std::vector<int>{2}));
    EXPECT_TRUE(report.malformedLines.empty());
}

TEST(LanguageLimits, PoolEndsAtItsLimitAndNeverUsesTheReservedOffset) {
    // 65 texts of 999 characters take 65 x 1000 = 65000 bytes of pool.
    constexpr int BULK_TEXTS = 65;
    constexpr int BULK_CHARS = 999;
    std::string bulk;
    for (int n = 0; n < BULK_TEXTS; ++n)
        bulk += Line(n, std::string(BULK_CHARS, 'a')) + "\n";
    const int used = BULK_TEXTS * (BULK_CHARS + 1);

    struct Case {
        const char* name;
        int lastChars; // characters of text 100, after the bulk
        bool lastFits; // text 100 is stored
    };
    const Case cases[] = {
        {"fills the pool exactly", TEXT_POOL_LIMIT - used - 1, true},
        {"one byte beyond the pool", TEXT_POOL_LIMIT - used, false},
        {"ends at the reserved offset", TEXT_POOL_LIMIT - used - 2, true},
    };
    for (const Case& c : cases) {
        // Text 100, then an empty text 101 and a short text 102.
        const std::string file = bulk + Line(100, std::string(c.lastChars, 'z')) + "\n" +
                                 Line(101, "") + "\n" + Line(102, "q") + "\n";
        LanguageFileReport report;
        const TextTable table = FromBytes(file, &report);
        EXPECT_EQ(table.Has(100), c.lastFits) << c.name;
        if (c.lastFits) {
            EXPECT_EQ(std::string(table.TextOf(100)), std::string(c.lastChars, 'z')) << c.name;
        }
        // Every text after the pool is full is dropped, even an empty one at
        // offset 65535 (whose index entry would read as "no text").
        EXPECT_FALSE(table.Has(101)) << c.name;
        EXPECT_FALSE(table.Has(102)) << c.name;
        EXPECT_LE(table.PoolBytes(), TEXT_POOL_LIMIT) << c.name;
        EXPECT_EQ(report.poolFullLines.size(), c.lastFits ? 2u : 3u) << c.name;
        EXPECT_EQ(std::string(table.TextOf(BULK_TEXTS - 1)), std::string(BULK_CHARS, 'a'));
    }
}
