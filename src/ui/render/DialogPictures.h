// Pictures shown inside dialogs: the chat window's log, the winner's hex of
// the Victory dialog and the island preview of the New Game dialog. The
// dialogs themselves (their controls and when they redraw) live with the
// dialogs.
#pragma once

#include "model/Constants.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;

namespace vell {

struct Game;
struct FontSet;

// ---- The chat log ----
// The log text: entries appended one after another, each the message, a
// line feed, the heading (the speaker line), a line feed, the three colour
// bytes red + 2, green + 2, blue + 2 of the speaker (1, 1, 1 for none) and
// a final line feed. It is read from the end backwards, so a colour byte
// that happens to be a line feed (a component of 8) does not confuse it.
constexpr uint8_t CHAT_NO_COLOUR_BYTE = 1;
// A colour component travels raised by this much (capped at 255).
constexpr int CHAT_COLOUR_RAISE = 2;
// The lowest pixels of the window belong to the typing field.
constexpr int CHAT_FIELD_AREA = 61;
// The newest entry's message starts this far above the field area.
constexpr int CHAT_NEWEST_ABOVE_FIELD = 30;
// Wrapped lines of a message lie this far apart; entries this far apart.
constexpr int CHAT_LINE_STEP = 14;
constexpr int CHAT_ENTRY_STEP = 35;
// Messages and headings start here; a message wraps at the width less the margin.
constexpr int CHAT_TEXT_LEFT = 35;
constexpr int CHAT_RIGHT_MARGIN = 2;
// The speaker's hex stands at this x, one pixel below the message's top.
constexpr int CHAT_HEX_X = 17;
constexpr int CHAT_HEX_BELOW = 1;
// Lines above this y are not drawn; headings and hexes only strictly
// between CHAT_HEADING_TOP and the field area.
constexpr int CHAT_LINE_TOP = -14;
constexpr int CHAT_HEADING_TOP = -35;
// The typing note is right-aligned this far from the right edge and its
// top this far above the bottom.
constexpr int CHAT_TYPING_RIGHT = 4;
constexpr int CHAT_TYPING_FROM_BOTTOM = 75;

struct ChatEntry {
    std::string message, heading;
    // As stored: each component + 2 (capped), or 1, 1, 1 for none.
    uint8_t red = CHAT_NO_COLOUR_BYTE, green = CHAT_NO_COLOUR_BYTE, blue = CHAT_NO_COLOUR_BYTE;
    bool HasColour() const {
        return !(red == CHAT_NO_COLOUR_BYTE && green == CHAT_NO_COLOUR_BYTE &&
                 blue == CHAT_NO_COLOUR_BYTE);
    }
};
// Appends one entry to a log (line feeds in the two lines are dropped).
void AppendChatEntry(std::string& log, const ChatEntry& entry);
// The entries of a log, oldest first; bytes that do not end in a whole
// entry (a damaged start) are left out.
std::vector<ChatEntry> ChatLogEntries(const std::string& log);

// One line of a wrapped message: its text and its left edge.
struct ChatLine {
    QString text;
    int x = 0;
};
// A message wrapped from x = CHAT_TEXT_LEFT to the right margin `right`:
// words are separated by spaces (a space adds the width of a space); a
// word that would pass the margin starts a new line, unless it is the
// line's first; a single word wider than a whole line is cut between
// characters. Always at least one line.
std::vector<std::vector<ChatLine>> WrapChatMessage(const QString& message, const QFontMetrics& fm,
                                                   int right);

// Where DrawChatLog put one entry (newest first), for tests and the window.
struct ChatEntryPlace {
    int messageY = 0; // top of the message's first line
    int lines = 1;
    bool headingDrawn = false, hexDrawn = false;
};

// Paints the log into `image` (W x (H - CHAT_FIELD_AREA), the window's
// client width and height; made so when it is not): the face colour, every
// entry from the newest upwards with its wrapped message, heading and
// speaker's hex, and the typing note. Returns how far the log reaches above
// the top (0 when it fits): the limit of the scroll offset.
int DrawChatLog(QImage& image, int W, int H, const std::string& log, const QString& typingNote,
                int scrollOffset, const FontSet& fonts, const QColor& face,
                std::vector<ChatEntryPlace>* places = nullptr);

// The victory picture: the winner's hex 34 pixels from the top, the caption
// text 60 pixels above the bottom.
constexpr int VICTORY_HEX_Y = 34;
constexpr int VICTORY_TEXT_FROM_BOTTOM = 60;
constexpr int VICTORY_TEXT = 5902;
// The preview: 128 x 128, of which the dialog shows the left 119 columns.
constexpr int PREVIEW_SIZE = 128;
constexpr int PREVIEW_SHOWN_WIDTH = 119;
constexpr QRgb PREVIEW_LAND_RGB = 0xff00c000; // RGB(0, 192, 0)

// Fills area of surface with light grey, paints the hex of colour `winner`
// of the game's side colours at (width / 2, 34) and text 5902 centred below.
// surface must be Format_RGB32; a winner outside 0..5 paints no hex.
void DrawVictoryPicture(QImage& surface, const QRect& area, const Game& game, int winner);

// Land flags of the 840 hexes: 1 land, anything else sea.
using LandFlags = std::array<int, BOARD_SIZE>;
// The island preview into a 128 x 128 Format_RGB32 image (made so when it
// is not): sea, the land blocks of the minimap in green, a black frame on
// rows 0 and 127 and columns 0 and 118.
void DrawIslandPreview(QImage& image, const LandFlags& land);

} // namespace vell
