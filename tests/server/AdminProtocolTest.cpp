// The words of the admin channel: joined and split back, and the lines it refuses.
#include "server/AdminProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vell {
namespace {

// Joins word lists into one line and splits it again, expecting equal words, then gives the
// splitter lines it must refuse with an error text and no words.
TEST(AdminProtocol, WordsRoundTripAndBadLinesAreRefused) {
    const std::vector<std::vector<std::string>> lists = {
        {"status"},  {"say", "hello", "all"}, {"kick", "Bob Smith", "too \"slow\""},
        {"ban", ""}, {"say", "back\\slash"},
    };
    for (const auto& words : lists) {
        std::vector<std::string> back;
        std::string error;
        ASSERT_TRUE(SplitAdminLine(JoinAdminWords(words), back, &error)) << error;
        EXPECT_EQ(back, words);
    }
    std::vector<std::string> words;
    // Runs of spaces, also at either end, make no empty words; an empty word needs quotes.
    EXPECT_TRUE(SplitAdminLine("  kick   Bob  ", words, nullptr));
    EXPECT_EQ(words, (std::vector<std::string>{"kick", "Bob"}));
    for (const char* bad :
         {"say \"open", "say a\"b", "say \"x\"y", "say \"\\n\"", "say \x01", "say \"tab\there\""}) {
        std::string error;
        EXPECT_FALSE(SplitAdminLine(bad, words, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        // Before the first bad line words still holds kick and Bob, so a refusal has to clear it.
        EXPECT_TRUE(words.empty());
    }
}

} // namespace
} // namespace vell
