// The user's settings kept in "Options.dat". Only the values live here; the
// file format is in files/OptionsFile.
#pragma once

#include <cstdint>

namespace vell {

constexpr int OPTION_TEXT_CHARS = 256;

struct Options {
    int32_t showWarning = 1;                       // Show warning on End Turn
    int32_t showTips = 1;                          // Show tips
    int32_t gameSounds = 1;                        // Game sounds
    int32_t networkSounds = 1;                     // Network sounds
    int16_t colourScheme = 0;                      // 0..9
    uint8_t ownRed = 0, ownGreen = 0, ownBlue = 0; // own colour in network games
    int16_t themeIndex = -1;                       // -1 = none chosen
    int16_t languageIndex = -1;
    int32_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
    bool hasWindowRect = false; // false: use the centred default rectangle
    // The zoom of the window: device pixels per pixel of the 800 x 580
    // picture, 1..ZOOM_MAX; 0 = not chosen (follow the screen's device pixel
    // ratio). Kept in the first reserved word of the file (offset 28), which
    // older files hold as 0.
    int32_t zoom = 0;
    char languageName[OPTION_TEXT_CHARS] = {};
    char playerName[OPTION_TEXT_CHARS] = {};
    char hostAddress[OPTION_TEXT_CHARS] = {};
};

} // namespace vell
