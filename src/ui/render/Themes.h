// Themes: the reading of ".skn" theme files and LoadTheme, which makes a theme the one
// in use (sprite sheet, move sounds, the colours of the "Theme Default"
// scheme). The text parsing is plain C++ (ReadThemeText) and can be used
// without Qt; only the sprite sheet and the folder listing use Qt.
// The list of theme files (names only) is platform/ThemeList.h. This file
// does not build the menu widgets nor remake the drawing tools: the main
// window does both with what is here.
//
// Theme files come from the web, so only plain file names inside the
// Themes folder are ever opened: a graphics or sound name with a folder
// ("/" or "\") or ".." in it is refused like a missing file.
#pragma once

#include "platform/ThemeList.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vell {

struct Game;

// Limits of the theme file format.
constexpr int THEME_LINE_LIMIT = 511; // characters of a line; the rest is ignored
constexpr int THEME_TAG_LIMIT = 255;  // characters of a tag (as shown in the warning)
constexpr int THEME_MIN_LINE = 3;     // shorter lines are not used
// Theme files are a few hundred bytes; reading stops after this many.
constexpr int THEME_FILE_BYTES_LIMIT = 1 << 20;
// Field sizes of the Theme record, including the terminating zero: a
// longer value keeps its first size - 1 characters.
constexpr int THEME_DESCRIPTION_SIZE = 256;
constexpr int THEME_FIELD_SIZE = 128;

// A sprite sheet must be at least SPRITE_SHEET_MIN_WIDTH x
// SPRITE_SHEET_MIN_HEIGHT (113 x 279, ImageSet.h) to hold the 7 x 4 grid
// with its masks and the sea. A bigger picture is refused before it is decoded (no theme needs
// more).
constexpr int SPRITE_SHEET_MAX_SIDE = 4096;

// Texts of the language file used here.
constexpr int TEXT_THEME_NOT_OPENED = 6014;    // a theme file that cannot be opened
constexpr int TEXT_GRAPHICS_NOT_LOADED = 6015; // caption: a sprite sheet that cannot be loaded
// The fixed texts of the unknown-tag warning.
constexpr const char* THEME_UNKNOWN_TAG_TEXT = "The tag %s= isn't a recognized tag";
constexpr const char* THEME_WARNING_CAPTION = "Warning";
// Every warning is a modal box: a damaged theme with thousands of unknown
// tags (or failing "graphics" lines) would hold the program for thousands
// of clicks. One loading of a theme shows this many, then one box saying
// how many more there were (%d).
constexpr int THEME_WARNINGS_SHOWN = 5;
constexpr const char* THEME_MORE_WARNINGS_TEXT =
    "There were %d more warnings about this theme file; they were not shown.";

constexpr int THEME_COLOURS = 6;

// What a theme file gives, apart from its picture. Every text is empty
// when the file does not give it.
struct ThemeText {
    std::string description;
    std::string nameMan1, nameMan2, nameMan3, nameMan4;
    std::string nameCastle, nameCapital, nameTreeEverywhere, nameTreeCoastal, nameGrave;
    std::string soundPickUp, soundPutDown, soundCapture, soundAdd;
    std::string soundKillMan1, soundKillMan2, soundKillMan3, soundKillMan4;
    std::string soundKillTreeCoastal, soundKillTreeEverywhere, soundKillCastle, soundKillCapital;
    std::string soundOi;
    // Colours 1..6 as colour numbers 0..5. Until a theme has loaded they are
    // the yellow of an unset "Theme Default" scheme; a theme that lacks a
    // colour line keeps the colour of the theme used before.
    uint8_t red[THEME_COLOURS] = {255, 255, 255, 255, 255, 255};
    uint8_t green[THEME_COLOURS] = {255, 255, 255, 255, 255, 255};
    uint8_t blue[THEME_COLOURS] = {0, 0, 0, 0, 0, 0};
};

// The theme in use: its texts and its sprite sheet (Format_RGB32).
struct Theme : ThemeText {
    QImage spriteSheet;
};

// Called for every "graphics" line with its value, in file order.
using ThemeGraphicsHook = std::function<void(const std::string& value)>;

// Reads the bytes of a theme file into text: every line rule of the
// format, the colours, the later-line-wins rule. Calls graphics for each
// "graphics" line and warn for each unrecognised tag. Sound names that are
// not plain file names are left empty (they would name a file outside the
// Themes folder).
void ReadThemeText(std::string_view bytes, ThemeText& text, const ThemeGraphicsHook& graphics,
                   const ThemeWarning& warn);

// True for a name that is a plain file name inside its folder: not empty,
// no "/" or "\", no "..".
bool IsPlainFileName(std::string_view name);

// Reads the sprite sheet at path; a null image when the file is missing,
// is not an image, is smaller than 113 x 279 or larger than the limit.
QImage LoadSpriteSheet(const std::string& path);

// Reads theme file n and makes it the theme in use: the sprite sheet, the
// texts, the colours of scheme 0 and, outside network games, the side
// colours from the scheme in use; sets game.options.themeIndex to n.
// Returns 1 on success. Returns 0 and leaves inUse as it was when the file
// cannot be opened (text 6014) or no graphics line loads a picture (each
// failure shows its path with caption text 6015).
// The caller then hands inUse.spriteSheet to the renderer and remakes the
// drawing tools (and redraws the board when a game is in progress).
// The warnings of the file's lines go to warn, the first THEME_WARNINGS_SHOWN
// of them, then one with the count of the rest.
int LoadTheme(Game& game, const ThemeList& list, int n, Theme& inUse, const ThemeWarning& warn);

// A ThemeWarning that shows a QMessageBox warning over parent.
ThemeWarning MessageBoxWarning(QWidget* parent);

} // namespace vell
