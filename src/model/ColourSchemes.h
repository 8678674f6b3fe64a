// The colours of the six sides: the ten built-in colour schemes, copying a
// scheme into the game record, and the colour picks of network games
// (a pleasant random colour, colours for the computer sides, spreading all
// six apart). Plain core code: no drawing here; the renderer remakes its
// pens and brushes from the record after any change.
#pragma once

#include "model/Constants.h"
#include "model/Random.h"
#include "model/Records.h"

#include <array>
#include <cstdint>

namespace vell {

struct Game;

constexpr int SCHEME_COUNT = 10;
// Scheme 0 takes its colours from the theme (and from the host in a
// network game).
constexpr int SCHEME_THEME_DEFAULT = 0;
// Colour of every side in scheme 0 until a theme has loaded.
constexpr uint8_t SCHEME_UNSET_RED = 255, SCHEME_UNSET_GREEN = 255, SCHEME_UNSET_BLUE = 0;

// Menu commands of the schemes: 0..6 are 40015..40021, 7..9 are 40059..40061.
constexpr int SCHEME_COMMAND_FIRST = 40015;
constexpr int SCHEME_COMMAND_FIRST_COUNT = 7;
constexpr int SCHEME_COMMAND_LATER = 40059;
// The order of the items in the Colours submenu (a separator follows the
// first); it differs from the scheme numbers.
constexpr int SCHEME_MENU_ORDER[SCHEME_COUNT] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9};

struct SideColour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const SideColour&) const = default;
};
using SchemeColours = std::array<SideColour, MAX_COLOURS>;
using SchemeTable = std::array<SchemeColours, SCHEME_COUNT>;

// The table as the program starts: the nine fixed schemes, and scheme 0 all
// (255, 255, 0) until a theme sets it.
SchemeTable BuiltinSchemeTable();
// The English caption of a scheme's menu item ("Classic", ...); "" outside 0..9.
const char* SchemeCaption(int scheme);
// Menu command of a scheme, and the scheme of a command (-1 for other commands).
int SchemeCommand(int scheme);
int SchemeOfCommand(int command);
// A stored scheme number outside 0..9 counts as 0.
int ValidScheme(int scheme);

// Colour i of the record, and setting it.
SideColour SideColourOf(const GameRecord& rec, int colour);
void SetSideColour(GameRecord& rec, int colour, SideColour c);
// Copies the six colours of a scheme into bRed, bGreen, bBlue.
void CopySchemeColours(const SchemeColours& scheme, GameRecord& rec);
// The side colours from the scheme in use (options.colourScheme): a new
// game, a resumed game, after a theme has loaded.
void SetColoursFromScheme(Game& game);
// The core of the Options menu command: sets options.colourScheme to the
// scheme (0 for a number outside 0..9) and copies its colours into the
// record. Writing the options file, remaking the pens and redrawing are the
// caller's. Returns the scheme used.
int ApplyScheme(Game& game, int scheme);
// Scheme 0 from a theme's six colours (or the colours of a network game).
void SetThemeDefaultColours(Game& game, const SchemeColours& colours);

// A light, not too saturated colour from the shared generator.
SideColour PickPleasantColour(SharedRandom& random);
void PickPleasantColour(SharedRandom& random, uint8_t& red, uint8_t& green, uint8_t& blue);
// Before a network game starts: every computer side (iKind 2) gets a
// pleasant colour far from the persons' and from the earlier colours.
// Reseeds the shared generator with 1.
void PickComputerColours(Game& game);
void PickComputerColours(GameRecord& rec, SharedRandom& random);
// Then: moves all six colours apart from each other and away from black.
void SpreadColours(GameRecord& rec);

} // namespace vell
