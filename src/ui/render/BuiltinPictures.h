// The built-in pictures of the program: hex fill and mask, refusal marker,
// player icons, remote hand, turn timer pie, digits, End-turn and start
// buttons, network icons, waiting dots, graph tabs and the About box
// artwork, and the application icon. Each is drawn by code at run time (no files), at its fixed
// size and cell layout. This file does not hold the theme sprite sheets (those come from the Themes
// folder) nor any drawing of the board itself.
//
// Mask rule: a mask is black where its picture is opaque and white
// elsewhere; a picture is black outside its shape, so that ANDing the mask
// and then ORing the picture into a target draws it with black transparent.
#pragma once

#include <QImage>

namespace vell {

enum class BuiltinId {
    HexFill,     // 29 x 25, 1 bit: set bits one pixel inside the full hex
    HexMask,     // 29 x 25: the full hex in black on white
    MarkerImage, // 16 x 28: white drop with a red "!" on black
    MarkerMask,  // 16 x 28: its mask
    PlayerIcons, // 52 x 35: person (x 1), computer (x 18), strike-through (x 35) at y 1; masks at y
                 // 18
    HandImage,   // 32 x 64: hand pointer at y 0, its mask at y 32
    TimerImage,  // 177 x 177: 32 pie phases in 4 x 8 cells of 43 x 21
    TimerMask,   // 177 x 177: their masks
    Digits,      // 41 x 7: yellow digits 0..9 on black, digit d at x = 4d, 5 x 7 each
    EndTurnButton,   // 81 x 69: normal (y 0), pressed (y 23), disabled (y 46)
    StartButton,     // 94 x 23: the raised button of the start screen
    NetworkIcons,    // 35 x 35: computer (1, 1), person (18, 1), masks at y 18
    Dots,            // 23 x 23: black dot (1, 1), grey dot (12, 1), masks at y 12
    GraphTabs,       // 231 x 96: four strips 231 x 23 at y 0, 24, 48, 72; strip k has tab k raised
    AboutBackground, // 350 x 285: background of the About box
    AboutTitle,      // 99 x 50: title picture of the About box
    AboutTitleMask,  // 99 x 50: its mask
    SliderPointer, // 13 x 15: the colour chooser's 11 x 6 pointer at (1, 1), black on white (drawn
                   // with AND)
};

// Sizes and cell layouts of the built-in pictures.
constexpr int HEX_PICTURE_WIDTH = 29;
constexpr int HEX_PICTURE_HEIGHT = 25;
constexpr int HEX_CENTRE_X = 14; // centre of the hex inside its picture
constexpr int HEX_CENTRE_Y = 12;

constexpr int MARKER_WIDTH = 16;
constexpr int MARKER_HEIGHT = 28;

constexpr int ICON_SIZE = 16;   // player and network icons
constexpr int ICON_STEP = 17;   // icon cells at x = 1 + 17 k
constexpr int ICON_MASK_Y = 18; // masks one row of cells lower
constexpr int PLAYER_ICONS_WIDTH = 52;
constexpr int PLAYER_ICONS_HEIGHT = 35;
constexpr int PLAYER_ICON_PERSON_X = 1;
constexpr int PLAYER_ICON_COMPUTER_X = 18;
constexpr int PLAYER_ICON_STRIKE_X = 35;
constexpr int NETWORK_ICONS_SIZE = 35;
constexpr int NETWORK_ICON_COMPUTER_X = 1;
constexpr int NETWORK_ICON_PERSON_X = 18;

constexpr int HAND_SIZE = 32; // hand 32 x 32 at y 0, mask at y 32
constexpr int HAND_IMAGE_HEIGHT = 64;

constexpr int TIMER_IMAGE_SIZE = 177;
constexpr int TIMER_PHASES = 32;
constexpr int TIMER_COLUMNS = 4;
constexpr int TIMER_ROWS = 8;
constexpr int TIMER_CELL_WIDTH = 43;
constexpr int TIMER_CELL_HEIGHT = 21;
constexpr int TIMER_CELL_STEP_X = 44; // cell (c, r) at (44 c + 1, 22 r + 1)
constexpr int TIMER_CELL_STEP_Y = 22;

constexpr int DIGITS_WIDTH = 41;
constexpr int DIGITS_HEIGHT = 7;
constexpr int DIGIT_WIDTH = 5;
constexpr int DIGIT_STEP = 4; // digit d at x = 4 d (neighbours share a black column)

constexpr int BUTTON_WIDTH = 81; // End-turn button, one state
constexpr int BUTTON_HEIGHT = 23;
constexpr int BUTTON_STATES = 3;
constexpr int BUTTON_NORMAL_Y = 0;
constexpr int BUTTON_PRESSED_Y = 23;
constexpr int BUTTON_DISABLED_Y = 46;
constexpr int START_BUTTON_WIDTH = 94;
constexpr int START_BUTTON_HEIGHT = 23;

constexpr int DOTS_SIZE = 23;
constexpr int DOT_SIZE = 10;
constexpr int DOT_BLACK_X = 1;
constexpr int DOT_GREY_X = 12;
constexpr int DOT_MASK_Y = 12;

constexpr int GRAPH_TABS_WIDTH = 231;
constexpr int GRAPH_TABS_HEIGHT = 96;
constexpr int GRAPH_TAB_STRIPS = 4;
constexpr int GRAPH_TAB_STRIP_HEIGHT = 23;
constexpr int GRAPH_TAB_STRIP_STEP = 24; // strip k at y = 24 k
constexpr int GRAPH_TAB_STEP = 57;       // tab i spans x 57 i + 1 .. 57 i + 56
constexpr int GRAPH_TAB_WIDTH = 56;      // the lowered tab's width; the raised one is wider
// A tab's light left edge and its shadow and black right edge.
constexpr int GRAPH_TAB_BORDER_LEFT = 1;
constexpr int GRAPH_TAB_BORDER_RIGHT = 2;

constexpr int ABOUT_WIDTH = 350;
constexpr int ABOUT_HEIGHT = 285;
constexpr int ABOUT_TITLE_WIDTH = 99;
constexpr int ABOUT_TITLE_HEIGHT = 50;

constexpr int SLIDER_POINTER_WIDTH = 13; // the picture
constexpr int SLIDER_POINTER_HEIGHT = 15;
constexpr int SLIDER_TRIANGLE_WIDTH = 11; // the triangle at (1, 1) in it
constexpr int SLIDER_TRIANGLE_HEIGHT = 6;

// The size of a built-in picture.
QSize BuiltinPictureSize(BuiltinId id);

// A built-in picture, drawn afresh: QImage::Format_RGB32, except HexFill,
// which is QImage::Format_Mono with bit 1 (colour index 1, white) inside.
QImage BuiltinPicture(BuiltinId id);

// The application icon at size x size pixels (QImage::Format_ARGB32, clear
// round the shape): a green hex of land with a capital's red flag. The
// window icon and the installed icon files are made from it.
QImage AppIconImage(int size);

} // namespace vell
