// Starting a game from a setup record: the persons drawn for a friendly
// game, the record the setup fills in, and a setup without land or without
// a share-out leaving the game as it was.
#include "flow/NewGame.h"

#include "flow/GameFlow.h"
#include "model/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vell;

namespace {
constexpr int NEW_GAME_CHALLENGE = 0, NEW_GAME_FRIENDLY = 1;
} // namespace

TEST(NewGame, PersonsAreDrawnAmongTheColoursInPlay) {
    struct Case {
        int mode, colours, humans, persons;
    } cases[] = {{NEW_GAME_FRIENDLY, 3, 5, 3},
                 {NEW_GAME_FRIENDLY, 6, 2, 2},
                 {NEW_GAME_FRIENDLY, 2, 1, 1},
                 {NEW_GAME_CHALLENGE, 4, 6, 1}};
    for (const Case& c : cases)
        for (uint32_t seed : {1u, 77u, 12345u}) {
            Game game;
            game.random.Seed(seed);
            GameSetup rec{};
            ChoosePlayers(game, rec, c.mode == NEW_GAME_CHALLENGE, c.colours, c.humans, 2);
            EXPECT_EQ(rec.colours, c.colours);
            int persons = 0;
            for (int k = 0; k < MAX_COLOURS; ++k) {
                if (k >= c.colours) {
                    EXPECT_EQ(rec.kinds[k], KIND_NONE);
                } else {
                    EXPECT_TRUE(rec.kinds[k] == KIND_PERSON || rec.kinds[k] == KIND_COMPUTER);
                }
                persons += rec.kinds[k] == KIND_PERSON;
            }
            EXPECT_EQ(persons, c.persons);
            if (c.mode == NEW_GAME_CHALLENGE) {
                EXPECT_EQ(rec.kinds[0], KIND_PERSON);
            } else {
                EXPECT_EQ(rec.humans, std::min(c.humans, c.colours));
            }
        }
}

// The persons are the colours the shared generator names: state * 214013 +
// 2531011, bits 16..30, mod 6, skipping colours not of the computer; the
// generator is left just after the last of those draws.
TEST(NewGame, PersonsFollowTheSharedGenerator) {
    struct Case {
        uint32_t seed;
        int colours, humans;
    } cases[] = {{1, 6, 2}, {1, 2, 2}, {99, 4, 3}, {4242, 6, 6}, {0xfffffff0u, 3, 1}};
    for (const Case& c : cases) {
        uint32_t state = c.seed;
        int kind[MAX_COLOURS] = {};
        for (int k = 0; k < c.colours; ++k)
            kind[k] = KIND_COMPUTER;
        for (int h = 0; h < c.humans; ++h) {
            int colour;
            do {
                state = state * 214013u + 2531011u;
                colour = static_cast<int>((state >> 16) & 0x7fff) % 6;
            } while (kind[colour] != KIND_COMPUTER);
            kind[colour] = KIND_PERSON;
        }
        Game game;
        game.random.Seed(c.seed);
        GameSetup rec{};
        ChoosePlayers(game, rec, 0, c.colours, c.humans, 3);
        for (int k = 0; k < MAX_COLOURS; ++k)
            EXPECT_EQ(rec.kinds[k], kind[k]) << c.seed << " colour " << k;
        EXPECT_EQ(game.random.State(), state) << c.seed;
    }
    // A challenge game draws nothing: colour 0 is the person.
    Game game;
    game.random.Seed(5);
    GameSetup rec{};
    ChoosePlayers(game, rec, 1, 6, 4, 3);
    EXPECT_EQ(game.random.State(), 5u);
}

TEST(NewGame, TheSetupFillsTheRecordAndStartsDayZero) {
    auto game = std::make_unique<Game>();
    GameSetup s;
    s.island = 41;
    ChoosePlayers(*game, s, 0, 5, 2, 1);
    s.timeLimit = 7;
    s.challenge = 0;
    s.seeded = true;
    s.seed = 99;
    ASSERT_EQ(StartNewGame(*game, s), 1);
    EXPECT_EQ(game->rec.iIsland, 41);
    EXPECT_EQ(game->rec.iColours, 5);
    EXPECT_EQ(game->rec.iHumans, 2);
    EXPECT_EQ(game->rec.iDifficulty, 2);
    EXPECT_EQ(game->rec.iTimeLimit, 7);
    EXPECT_EQ(game->rec.iChallenge, 0);
    EXPECT_EQ(game->rec.iPlaying, 1);
    EXPECT_EQ(game->rec.iDay, 0);
    for (int c = 0; c < MAX_COLOURS; ++c)
        EXPECT_EQ(game->rec.iKind[c], s.kinds[c]) << c;
    // The same setup and seed give the same game.
    auto again = std::make_unique<Game>();
    ASSERT_EQ(StartNewGame(*again, s), 1);
    EXPECT_EQ(again->board, game->board);
    EXPECT_EQ(again->random.State(), game->random.State());
    // The setup read back from the record is the setup (apart from the seed).
    const GameSetup back = SetupOf(game->rec);
    EXPECT_EQ(back.island, 41);
    EXPECT_EQ(back.colours, 5);
    EXPECT_TRUE(std::equal(std::begin(back.kinds), std::end(back.kinds), s.kinds));
}

TEST(NewGame, NoLandOrNoShareOutLeavesTheGameAsItWas) {
    auto game = std::make_unique<Game>();
    GameSetup good;
    ChoosePlayers(*game, good, 1, 2, 1, 3);
    ASSERT_EQ(StartNewGame(*game, good), 1);
    const Board before = game->board;
    const GameRecord rec = game->rec;
    GameSetup missingMap = good, outOfRange = good, noColours = good;
    missingMap.island = -1;
    missingMap.mapName = "Nowhere";
    outOfRange.island = ISLAND_COUNT;
    for (int32_t& k : noColours.kinds)
        k = KIND_NONE;
    for (const GameSetup* s : {&missingMap, &outOfRange, &noColours}) {
        std::string why;
        EXPECT_EQ(StartNewGame(*game, *s, &why), 0);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(game->board, before);
        EXPECT_EQ(game->rec.iIsland, rec.iIsland);
        EXPECT_EQ(game->rec.iPlaying, 1);
    }
}
