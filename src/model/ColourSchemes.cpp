// The ten colour schemes and the colour picks of network games; see
// ColourSchemes.h. Nothing here draws or touches files.
#include "model/ColourSchemes.h"

#include "model/Game.h"

#include <algorithm>
#include <cmath>

namespace vell {

namespace {

// Scheme 1..9 as the menu names them; scheme 0 comes from the theme.
constexpr SchemeColours FIXED_SCHEMES[SCHEME_COUNT - 1] = {
    // 1 "Classic"
    {{{0, 255, 0}, {192, 192, 0}, {0, 128, 0}, {255, 255, 0}, {0, 192, 0}, {128, 128, 0}}},
    // 2 "Lighter"
    {{{0, 255, 0}, {210, 210, 0}, {0, 160, 0}, {255, 255, 0}, {0, 210, 0}, {160, 160, 0}}},
    // 3 "Darker"
    {{{0, 255, 0}, {150, 150, 0}, {0, 80, 0}, {255, 255, 0}, {0, 150, 0}, {80, 80, 0}}},
    // 4 "Pastels"
    {{{255, 170, 120},
      {120, 255, 170},
      {170, 120, 255},
      {255, 120, 170},
      {170, 255, 120},
      {120, 170, 255}}},
    // 5 "Rainbow"
    {{{255, 0, 0}, {255, 128, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {255, 0, 255}}},
    // 6 "Black and white"
    {{{255, 255, 255},
      {210, 210, 210},
      {175, 175, 175},
      {140, 140, 140},
      {100, 100, 100},
      {60, 60, 60}}},
    // 7 "High contrast"
    {{{255, 128, 128}, {96, 96, 255}, {255, 255, 0}, {0, 192, 0}, {192, 255, 255}, {255, 0, 255}}},
    // 8 "Distinct"
    {{{238, 234, 158},
      {168, 56, 55},
      {0, 98, 165},
      {221, 173, 17},
      {135, 104, 161},
      {70, 171, 59}}},
    // 9 "LCD Screen"
    {{{0, 255, 0}, {224, 240, 0}, {0, 224, 224}, {224, 0, 192}, {0, 128, 255}, {240, 192, 0}}},
};

// Indexed by the scheme number itself, while FIXED_SCHEMES starts at scheme 1 and is read with
// scheme - 1.
constexpr const char* SCHEME_CAPTIONS[SCHEME_COUNT] = {
    "Theme Default", "Classic",         "Lighter",       "Darker",   "Pastels",
    "Rainbow",       "Black and white", "High contrast", "Distinct", "LCD Screen"};

// PickPleasantColour: each component is drawn from 5..254.
constexpr int PLEASANT_RANGE = 250;
constexpr int PLEASANT_LOWEST = 5;
// Accepted when at least this bright and at most this far from grey.
constexpr int PLEASANT_MIN_BRIGHTNESS = 80;
constexpr int PLEASANT_MAX_SPREAD = 23;

// PickComputerColours: candidates per computer side, and the start of a
// candidate's smallest distance.
constexpr int COMPUTER_CANDIDATES = 40;
// Above any real distance: black to white is about 442. It remains only when there is no colour to
// compare with.
constexpr float NO_DISTANCE = 9999.0f;

// SpreadColours.
constexpr int SEPARATE_PASSES = 20;
// The steps differ in every component, so two sides at (100, 100, 100) become (92, 94, 96) and
// (104, 108, 106).
constexpr float SEPARATE_FIRST[3] = {-8.0f, -6.0f, -4.0f};
constexpr float SEPARATE_SECOND[3] = {4.0f, 8.0f, 6.0f};
constexpr int REPEL_PASSES = 320;
constexpr float REPEL_SCALE = 0.016666668f; // 1/60 in single precision
constexpr float BLACK_POINT = -1.0f;        // black is repelled from (-1, -1, -1)
constexpr float BLACK_DIVISOR = 144.0f;
// Between two sides this is a squared distance of 200 * 60 = 12000, about 110 apart; from the
// black point 200 * 144 = 28800, about 170.
constexpr float REPEL_REACH = 200.0f; // pushes only below this q
constexpr float COMPONENT_MAX = 255.0f;

float Limit(float v) {
    return std::clamp(v, 0.0f, COMPONENT_MAX);
}

} // namespace

// Scheme 0 holds only the unset marker until SetThemeDefaultColours replaces it.
SchemeTable BuiltinSchemeTable() {
    SchemeTable t{};
    for (SideColour& c : t[SCHEME_THEME_DEFAULT])
        c = {SCHEME_UNSET_RED, SCHEME_UNSET_GREEN, SCHEME_UNSET_BLUE};
    for (int s = 1; s < SCHEME_COUNT; ++s)
        t[s] = FIXED_SCHEMES[s - 1];
    return t;
}

const char* SchemeCaption(int scheme) {
    return scheme >= 0 && scheme < SCHEME_COUNT ? SCHEME_CAPTIONS[scheme] : "";
}

// The menu commands lie in two separate runs: the first SCHEME_COMMAND_FIRST_COUNT schemes in one,
// the rest from SCHEME_COMMAND_LATER on. An invalid scheme gets the command of scheme 0.
int SchemeCommand(int scheme) {
    scheme = ValidScheme(scheme);
    return scheme < SCHEME_COMMAND_FIRST_COUNT
               ? SCHEME_COMMAND_FIRST + scheme
               : SCHEME_COMMAND_LATER + scheme - SCHEME_COMMAND_FIRST_COUNT;
}

// The inverse of SchemeCommand; -1 for a command outside both runs.
int SchemeOfCommand(int command) {
    if (command >= SCHEME_COMMAND_FIRST &&
        command < SCHEME_COMMAND_FIRST + SCHEME_COMMAND_FIRST_COUNT)
        return command - SCHEME_COMMAND_FIRST;
    if (command >= SCHEME_COMMAND_LATER &&
        command < SCHEME_COMMAND_LATER + SCHEME_COUNT - SCHEME_COMMAND_FIRST_COUNT)
        return command - SCHEME_COMMAND_LATER + SCHEME_COMMAND_FIRST_COUNT;
    return -1;
}

int ValidScheme(int scheme) {
    return scheme >= 0 && scheme < SCHEME_COUNT ? scheme : 0;
}

SideColour SideColourOf(const GameRecord& rec, int colour) {
    return {rec.bRed[colour], rec.bGreen[colour], rec.bBlue[colour]};
}

// No range check: colour must be a valid index into the record's arrays.
void SetSideColour(GameRecord& rec, int colour, SideColour c) {
    rec.bRed[colour] = c.red;
    rec.bGreen[colour] = c.green;
    rec.bBlue[colour] = c.blue;
}

void CopySchemeColours(const SchemeColours& scheme, GameRecord& rec) {
    for (int i = 0; i < MAX_COLOURS; ++i)
        SetSideColour(rec, i, scheme[i]);
}

// Follows the stored option without correcting it there; ApplyScheme also stores the choice.
void SetColoursFromScheme(Game& game) {
    CopySchemeColours(game.schemeTable[ValidScheme(game.options.colourScheme)], game.rec);
}

// An out-of-range scheme is stored, applied and returned as 0, so the caller learns what was
// really set.
int ApplyScheme(Game& game, int scheme) {
    scheme = ValidScheme(scheme);
    game.options.colourScheme = static_cast<int16_t>(scheme);
    CopySchemeColours(game.schemeTable[scheme], game.rec);
    return scheme;
}

// Changes the table only: the sides in game.rec keep their colours until the scheme is applied
// again.
void SetThemeDefaultColours(Game& game, const SchemeColours& colours) {
    game.schemeTable[SCHEME_THEME_DEFAULT] = colours;
}

// Draws until a colour passes both tests. Each try takes three numbers, red first, so changing a
// limit or the order shifts everything drawn later from the same generator.
SideColour PickPleasantColour(SharedRandom& random) {
    for (;;) {
        const int red = random.Next() % PLEASANT_RANGE + PLEASANT_LOWEST;
        const int green = random.Next() % PLEASANT_RANGE + PLEASANT_LOWEST;
        const int blue = random.Next() % PLEASANT_RANGE + PLEASANT_LOWEST;
        // For (100, 120, 90) the brightness is 1110 / 10 = 111, the mean 103, the sum 467 and the
        // spread 21.6 / 3 = 7, so it is accepted.
        const int brightness = (3 * red + 6 * green + blue) / 10;
        const int mean = (red + green + blue) / 3;
        const int sum = (blue - mean) * (blue - mean) + (red - mean) * (red - mean) +
                        (green - mean) * (green - mean);
        // The root is divided by 3, not the sum, so this is smaller than a standard deviation.
        const int spread = static_cast<int>(std::sqrt(static_cast<double>(sum)) / 3);
        if (brightness >= PLEASANT_MIN_BRIGHTNESS && spread <= PLEASANT_MAX_SPREAD)
            return {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                    static_cast<uint8_t>(blue)};
    }
}

void PickPleasantColour(SharedRandom& random, uint8_t& red, uint8_t& green, uint8_t& blue) {
    const SideColour c = PickPleasantColour(random);
    red = c.red;
    green = c.green;
    blue = c.blue;
}

// Gives each computer side the candidate whose nearest colour in use is farthest away. Sides are
// handled in index order, and each pick counts as in use for the next.
void PickComputerColours(GameRecord& rec, SharedRandom& random) {
    // The fixed seed makes the picks repeatable for the same kinds and colours; the generator's
    // earlier state is lost.
    random.Seed(1);
    for (int i = 0; i < MAX_COLOURS; ++i) {
        if (rec.iKind[i] != KIND_COMPUTER) continue;
        float best = 0.0f;
        bool kept = false;
        SideColour keep{};
        for (int n = 0; n < COMPUTER_CANDIDATES; ++n) {
            const SideColour c = PickPleasantColour(random);
            float score = NO_DISTANCE;
            for (int j = 0; j < MAX_COLOURS; ++j) {
                const bool person = rec.iKind[j] == KIND_PERSON || rec.iKind[j] == KIND_NETWORK;
                // Persons and network sides count wherever they stand. Any other side counts only
                // below i, since later computer sides still hold colours about to be replaced.
                if (!person && j >= i) continue;
                const int dr = c.red - rec.bRed[j], dg = c.green - rec.bGreen[j],
                          db = c.blue - rec.bBlue[j];
                const float d =
                    static_cast<float>(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
                score = std::min(score, d);
            }
            // Strictly greater, so the earlier of two equal candidates stays: of scores 40, 75, 75
            // the second wins. A score of 0 never does.
            if (score > best) {
                best = score;
                keep = c;
                kept = true;
            }
        }
        // Every candidate equal to a colour already in use: leave the side as it was.
        if (kept) SetSideColour(rec, i, keep);
    }
}

// Reseeds the game's own generator as a side effect.
void PickComputerColours(Game& game) {
    PickComputerColours(game.rec, game.random);
}

// Moves the sides' colours apart in two stages, whatever their kinds: equal colours are first
// split by fixed steps, then close ones repel each other. The first stage is needed because two
// equal colours have no direction to be pushed in.
void SpreadColours(GameRecord& rec) {
    float c[MAX_COLOURS][3];
    for (int i = 0; i < MAX_COLOURS; ++i) {
        c[i][0] = rec.bRed[i];
        c[i][1] = rec.bGreen[i];
        c[i][2] = rec.bBlue[i];
    }

    // Repeated, because a step can land a colour on that of another side.
    for (int pass = 0; pass < SEPARATE_PASSES; ++pass)
        for (int i = 0; i < MAX_COLOURS - 1; ++i)
            for (int j = i + 1; j < MAX_COLOURS; ++j) {
                // Exact comparison works here: the values start as whole numbers and move by whole
                // steps.
                if (c[i][0] != c[j][0] || c[i][1] != c[j][1] || c[i][2] != c[j][2]) continue;
                for (int k = 0; k < 3; ++k) {
                    c[i][k] = Limit(c[i][k] + SEPARATE_FIRST[k]);
                    c[j][k] = Limit(c[j][k] + SEPARATE_SECOND[k]);
                }
            }

    for (int pass = 0; pass < REPEL_PASSES; ++pass) {
        // Pushes are gathered from the positions at the start of the pass and applied afterwards,
        // so no side reacts to a half-moved board of colours.
        float push[MAX_COLOURS][3] = {};
        for (int i = 0; i < MAX_COLOURS; ++i) {
            for (int j = 0; j < MAX_COLOURS; ++j) {
                if (j == i) continue;
                float d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = c[i][k] - c[j][k];
                // The push weakens with distance: 30 apart in red alone gives q = 900 / 60 = 15
                // and a push of 2, while 60 apart gives 1. The test for 0 below also prevents a
                // division by zero.
                const float q = (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * REPEL_SCALE;
                if (q > 0.0f && q < REPEL_REACH)
                    for (int k = 0; k < 3; ++k)
                        push[i][k] += d[k] / q;
            }
            float d[3];
            for (int k = 0; k < 3; ++k)
                d[k] = c[i][k] - BLACK_POINT;
            // Keeps colours from getting too dark: at (11, 11, 11) each d is 12, q is 432 / 144 =
            // 3 and each component gains 4. Components are never below 0, so q is above 0 even for
            // pure black.
            const float q = (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / BLACK_DIVISOR;
            if (q > 0.0f && q < REPEL_REACH)
                for (int k = 0; k < 3; ++k)
                    push[i][k] += d[k] / q;
        }
        for (int i = 0; i < MAX_COLOURS; ++i)
            for (int k = 0; k < 3; ++k)
                c[i][k] = Limit(c[i][k] + push[i][k]);
    }

    for (int i = 0; i < MAX_COLOURS; ++i) {
        // Limit has kept the values within 0..255, so they fit a byte; the fraction is dropped,
        // 127.9 becoming 127.
        rec.bRed[i] = static_cast<uint8_t>(c[i][0]);
        rec.bGreen[i] = static_cast<uint8_t>(c[i][1]);
        rec.bBlue[i] = static_cast<uint8_t>(c[i][2]);
    }
}

} // namespace vell
