// Colour schemes: the built-in table, menu commands, applying a scheme, and
// the colour picks of network games (pleasant colours, computer colours,
// spreading the six apart).
#include "model/ColourSchemes.h"

#include "model/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace vell {
namespace {

// Straight-line distance in RGB. The byte channels widen to int before the subtraction, so
// differences may be negative, and the largest sum, 3 * 255 * 255 = 195075, still fits an int.
// Black to white gives about 441.
double Distance(SideColour a, SideColour b) {
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
}

// Gathers the six separate colours of a record into one value, so that two records can be compared
// on colours alone with a single EXPECT_EQ.
SchemeColours ColoursOf(const GameRecord& rec) {
    SchemeColours c;
    for (int i = 0; i < MAX_COLOURS; ++i)
        c[i] = SideColourOf(rec, i);
    return c;
}

// The acceptance rule of a pleasant colour.
bool Pleasant(SideColour c) {
    const int r = c.red, g = c.green, b = c.blue;
    // Integer division drops the remainder: 200, 60, 60 gives 320 / 3 = 106.
    const int mean = (r + g + b) / 3;
    const int sum = (b - mean) * (b - mean) + (r - mean) * (r - mean) + (g - mean) * (g - mean);
    // Three conditions: channels within 5..254, weighted brightness of at least 80, and limited
    // spread round the mean. The cast cuts the fraction, so a spread of 23.9 still passes. For
    // 200, 60, 60 the brightness is 1020 / 10 = 102, but the squares sum to 13068, the root is
    // about 114.3 and a third of it 38, so the colour is refused as too saturated.
    return r >= 5 && r <= 254 && g >= 5 && g <= 254 && b >= 5 && b <= 254 &&
           (3 * r + 6 * g + b) / 10 >= 80 &&
           static_cast<int>(std::sqrt(static_cast<double>(sum)) / 3) <= 23;
}

TEST(SchemeTable, BuiltinValues) {
    const SchemeTable t = BuiltinSchemeTable();
    for (const SideColour& c : t[0])
        EXPECT_EQ(c, (SideColour{255, 255, 0})); // no theme loaded yet
    const SchemeColours greys = {{{255, 255, 255},
                                  {210, 210, 210},
                                  {175, 175, 175},
                                  {140, 140, 140},
                                  {100, 100, 100},
                                  {60, 60, 60}}};
    EXPECT_EQ(t[6], greys);
    EXPECT_EQ(t[1][2], (SideColour{0, 128, 0}));
    EXPECT_EQ(t[5][5], (SideColour{255, 0, 255}));
    EXPECT_EQ(t[8][0], (SideColour{238, 234, 158}));
    EXPECT_EQ(t[9][5], (SideColour{240, 192, 0}));
    // EXPECT_STREQ tells a null pointer from an empty string, so the captions asked for out of
    // range below must be real empty strings.
    EXPECT_STREQ(SchemeCaption(0), "Theme Default");
    EXPECT_STREQ(SchemeCaption(6), "Black and white");
    EXPECT_STREQ(SchemeCaption(9), "LCD Screen");
    EXPECT_STREQ(SchemeCaption(10), "");
    EXPECT_STREQ(SchemeCaption(-1), "");
}

TEST(SchemeTable, MenuCommands) {
    // The commands form two runs, 40015 to 40021 for schemes 0 to 6 and 40059 to 40061 for 7 to 9,
    // so one subtraction cannot turn a command into a scheme.
    const int commands[SCHEME_COUNT] = {40015, 40016, 40017, 40018, 40019,
                                        40020, 40021, 40059, 40060, 40061};
    for (int s = 0; s < SCHEME_COUNT; ++s) {
        EXPECT_EQ(SchemeCommand(s), commands[s]);
        EXPECT_EQ(SchemeOfCommand(commands[s]), s);
    }
    // The numbers just outside both runs, and 0, must give -1 and not a neighbouring scheme.
    for (int other : {40014, 40022, 40058, 40062, 0})
        EXPECT_EQ(SchemeOfCommand(other), -1);
    // Menu order: "Black and white" (6) comes before "Pastels" (4).
    EXPECT_EQ(SCHEME_MENU_ORDER[4], 6);
    EXPECT_EQ(SCHEME_MENU_ORDER[5], 4);
}

TEST(ApplyScheme, CopiesTheSchemeAndTreatsBadNumbersAsZero) {
    Game game;
    EXPECT_EQ(ApplyScheme(game, 6), 6);
    EXPECT_EQ(game.options.colourScheme, 6);
    EXPECT_EQ(SideColourOf(game.rec, 5), (SideColour{60, 60, 60}));
    EXPECT_EQ(SideColourOf(game.rec, 0), (SideColour{255, 255, 255}));

    // One below the first scheme, one past the last, and a far larger number. The return value and
    // the stored option must both be the corrected 0, not the number asked for.
    for (int bad : {-1, 10, 32767}) {
        EXPECT_EQ(ApplyScheme(game, bad), 0);
        EXPECT_EQ(game.options.colourScheme, 0);
        for (int i = 0; i < MAX_COLOURS; ++i)
            EXPECT_EQ(SideColourOf(game.rec, i), (SideColour{255, 255, 0}));
    }
    // A stored number out of range (a damaged options file) also gives scheme 0.
    game.options.colourScheme = 77;
    SetColoursFromScheme(game);
    EXPECT_EQ(SideColourOf(game.rec, 3), (SideColour{255, 255, 0}));
}

TEST(ApplyScheme, ThemeDefaultShowsExactlyTheThemesColours) {
    Game game;
    const SchemeColours theme = {
        {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}}};
    // The theme's colours have to be set before scheme 0 is applied, because applying is what the
    // test relies on to bring them into the record. All eighteen channel values differ, so a
    // swapped channel or side would show.
    SetThemeDefaultColours(game, theme);
    ApplyScheme(game, 0);
    for (int i = 0; i < MAX_COLOURS; ++i)
        EXPECT_EQ(SideColourOf(game.rec, i), theme[i]);
    // The fixed schemes are not touched by a theme.
    ApplyScheme(game, 1);
    EXPECT_EQ(SideColourOf(game.rec, 0), (SideColour{0, 255, 0}));
}

TEST(PickPleasantColour, LightAndNotTooSaturatedAndRepeatable) {
    for (uint32_t seed : {0u, 1u, 2u, 12345u, 0xffffffffu}) {
        SharedRandom a, b;
        a.Seed(seed);
        b.Seed(seed);
        // Both generators run on through all 50 picks without reseeding, so if one overload drew
        // more numbers than the other, the later colours would differ too.
        for (int k = 0; k < 50; ++k) {
            const SideColour c = PickPleasantColour(a);
            EXPECT_TRUE(Pleasant(c)) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
            uint8_t r, g, bl;
            PickPleasantColour(b, r, g, bl);
            EXPECT_EQ(c, (SideColour{r, g, bl}));
        }
    }
}

TEST(PickPleasantColour, TakesTheFirstAcceptableTripleOfTheGenerator) {
    SharedRandom picker, raw;
    picker.Seed(42);
    raw.Seed(42);
    const SideColour c = PickPleasantColour(picker);
    SideColour first{};
    for (;;) {
        // The remainder plus 5 lies in 5..254, so the channel limits in Pleasant never refuse a
        // triple here; only brightness and saturation do. Red, green and blue are drawn in
        // separate statements to fix their order.
        first.red = static_cast<uint8_t>(raw.Next() % 250 + 5);
        first.green = static_cast<uint8_t>(raw.Next() % 250 + 5);
        first.blue = static_cast<uint8_t>(raw.Next() % 250 + 5);
        if (Pleasant(first)) break;
    }
    EXPECT_EQ(c, first);
    // Equal states show that the picker spent three draws on each refused triple and took none
    // after the accepted one.
    EXPECT_EQ(picker.State(), raw.State());
}

// Colours 0 and 3 persons (one here, one remote), 1 and 2 computers, 4 not in play.
GameRecord NetworkRecord() {
    GameRecord rec;
    rec.iColours = 5;
    const int kinds[MAX_COLOURS] = {KIND_PERSON,  KIND_COMPUTER, KIND_COMPUTER,
                                    KIND_NETWORK, KIND_NONE,     KIND_NONE};
    for (int i = 0; i < MAX_COLOURS; ++i)
        rec.iKind[i] = kinds[i];
    SetSideColour(rec, 0, {200, 60, 60});
    // Black has brightness 0 and fails Pleasant, so a computer colour left unpicked is noticed.
    SetSideColour(rec, 1, {0, 0, 0});
    SetSideColour(rec, 2, {0, 0, 0});
    SetSideColour(rec, 3, {60, 60, 200});
    SetSideColour(rec, 4, {11, 22, 33});
    SetSideColour(rec, 5, {44, 55, 66});
    return rec;
}

TEST(PickComputerColours, DependsOnlyOnThePersonsColours) {
    GameRecord a = NetworkRecord(), b = NetworkRecord();
    SharedRandom ra, rb;
    // Different seeds must still lead to equal colours: the pick may not depend on where the
    // caller's generator stood.
    ra.Seed(7);
    rb.Seed(99999);
    PickComputerColours(a, ra);
    PickComputerColours(b, rb);
    EXPECT_EQ(ColoursOf(a), ColoursOf(b));

    // Persons and colours not in play keep theirs.
    EXPECT_EQ(SideColourOf(a, 0), (SideColour{200, 60, 60}));
    EXPECT_EQ(SideColourOf(a, 3), (SideColour{60, 60, 200}));
    EXPECT_EQ(SideColourOf(a, 4), (SideColour{11, 22, 33}));
    EXPECT_EQ(SideColourOf(a, 5), (SideColour{44, 55, 66}));
    // Each computer colour is pleasant and the best of its candidates, so it
    // stands clear of both persons and of the computer colour before it.
    for (int i : {1, 2}) {
        const SideColour c = SideColourOf(a, i);
        EXPECT_TRUE(Pleasant(c));
        EXPECT_GT(Distance(c, SideColourOf(a, 0)), 60.0) << i;
        EXPECT_GT(Distance(c, SideColourOf(a, 3)), 60.0) << i;
    }
    EXPECT_GT(Distance(SideColourOf(a, 1), SideColourOf(a, 2)), 30.0);
}

TEST(PickComputerColours, OnAGameReseedsTheSharedGeneratorWithOne) {
    Game game;
    game.rec = NetworkRecord();
    // An arbitrary earlier state that must leave no trace. Afterwards the game's own generator
    // stands where the pick ended, the same place as r.
    game.random.Seed(31337);
    PickComputerColours(game);
    GameRecord expected = NetworkRecord();
    SharedRandom r;
    PickComputerColours(expected, r);
    EXPECT_EQ(ColoursOf(game.rec), ColoursOf(expected));
    EXPECT_EQ(game.random.State(), r.State());
}

// Tuples are used because a set needs an ordering. Equal colours collapse into one entry, so a
// size of 6 means that no two sides match.
std::set<std::tuple<int, int, int>> Distinct(const GameRecord& rec) {
    std::set<std::tuple<int, int, int>> s;
    for (int i = 0; i < MAX_COLOURS; ++i)
        s.insert({rec.bRed[i], rec.bGreen[i], rec.bBlue[i]});
    return s;
}

TEST(SpreadColours, SixIdenticalColoursComeApart) {
    // Identical colours have no difference to give a direction for the push, and black and white
    // also sit at the ends of the channel range, where a value can move only one way.
    for (const SideColour same :
         {SideColour{128, 128, 128}, SideColour{0, 0, 0}, SideColour{255, 255, 255}}) {
        GameRecord rec;
        for (int i = 0; i < MAX_COLOURS; ++i)
            SetSideColour(rec, i, same);
        SpreadColours(rec);
        EXPECT_EQ(Distinct(rec).size(), 6u);
        for (int i = 0; i < MAX_COLOURS; ++i)
            for (int j = i + 1; j < MAX_COLOURS; ++j)
                EXPECT_GT(Distance(SideColourOf(rec, i), SideColourOf(rec, j)), 10.0)
                    << i << " " << j;
    }
}

TEST(SpreadColours, TwoPersonsWithTheSameColourEndUpDifferent) {
    GameRecord rec;
    CopySchemeColours(BuiltinSchemeTable()[4], rec);
    // Side 2 takes the colour of side 0, so this pair starts at distance 0 and must end more than
    // 20 apart.
    SetSideColour(rec, 2, SideColourOf(rec, 0));
    SpreadColours(rec);
    EXPECT_NE(SideColourOf(rec, 0), SideColourOf(rec, 2));
    EXPECT_GT(Distance(SideColourOf(rec, 0), SideColourOf(rec, 2)), 20.0);
}

TEST(SpreadColours, ColoursFarApartAndFromBlackStayAsTheyAre) {
    // Every pair of the rainbow lies more than 109 apart, and every colour
    // more than 170 from black: nothing pushes them.
    GameRecord rec;
    CopySchemeColours(BuiltinSchemeTable()[5], rec);
    // SpreadColours changes the record in place, so the comparison needs a copy taken first.
    const GameRecord before = rec;
    SpreadColours(rec);
    EXPECT_EQ(ColoursOf(rec), ColoursOf(before));
}

TEST(SpreadColours, DarkColoursMoveAwayFromBlack) {
    GameRecord rec;
    CopySchemeColours(BuiltinSchemeTable()[5], rec);
    // This grey is only about 17.3 from black, the root of 300, and has to end more than 60 away.
    SetSideColour(rec, 3, {10, 10, 10});
    SpreadColours(rec);
    EXPECT_GT(Distance(SideColourOf(rec, 3), SideColour{0, 0, 0}), 60.0);
}

} // namespace
} // namespace vell
