// Cutting texts to their byte limits on a character boundary, and the
// player's name as every program takes it from what was typed.
#include "protocol/Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace vell::protocol {
namespace {

TEST(CutUtf8, NeverEndsInsideACharacter) {
    const std::string a_umlaut = "\xC3\xA4";     // two bytes
    const std::string euro = "\xE2\x82\xAC";     // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E"; // four bytes
    struct Case {
        std::string text;
        size_t limit;
        std::string cut;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a" + a_umlaut, 2, "a"},
        {"a" + a_umlaut, 3, "a" + a_umlaut},
        {euro + euro, 5, euro},
        {clef, 3, ""},
        {clef + "x", 5, clef + "x"},
        // A damaged sequence counts byte by byte.
        {"\xC3x\xE2\x82", 3, "\xC3x\xE2"},
        {"", 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutUtf8(c.text, c.limit), c.cut) << c.text << " / " << c.limit;
}

TEST(PlayerName, IsTrimmedAndHeldToTheConnectAttemptsLimit) {
    EXPECT_EQ(PlayerName("  Ann \t"), "Ann");
    EXPECT_EQ(PlayerName("   "), "");
    // 200 two-byte characters: 127 of them fit in 255 bytes.
    std::string wide;
    for (int k = 0; k < 200; ++k)
        wide += "\xC3\xA4";
    const std::string name = PlayerName(wide);
    EXPECT_EQ(name.size(), 254u);
    EXPECT_EQ(name, wide.substr(0, 254));
    EXPECT_LE(PlayerName(std::string(400, 'n')).size(), MAX_NAME_CHARS);
}

} // namespace
} // namespace vell::protocol
