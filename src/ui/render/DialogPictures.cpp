// The chat log, the victory picture and the island preview; see DialogPictures.h.
#include "ui/render/DialogPictures.h"

#include "model/Game.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/SidePanel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vell {

namespace {

// The victory caption's font: a plain face of 16 pixels.
constexpr int VICTORY_FONT_HEIGHT = 16;
constexpr int VICTORY_FONT_WEIGHT = 400;

// The shortest entry: two empty lines, three colour bytes and three line feeds.
constexpr size_t CHAT_ENTRY_MIN_BYTES = 6;
// From an entry's end: its final line feed, the colour bytes before it and
// the line feed that ends the heading.
constexpr size_t CHAT_COLOUR_BYTES = 3;
constexpr size_t CHAT_HEADING_END_FROM_END = CHAT_COLOUR_BYTES + 2;

// Line feeds separate the parts of a log entry, so one left in a message or heading would make
// ChatLogEntries split the entry at the wrong place. Carriage returns and NUL characters are
// dropped too.
std::string WithoutLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != '\0') out += c;
    return out;
}

// Black stored unraised as 0, 0, 0 would become 1, 1, 1, which HasColour reads as no colour.
uint8_t StoredColourByte(uint8_t b) {
    return b == 0 ? CHAT_NO_COLOUR_BYTE : b; // a 0 byte would end the text
}

} // namespace

void AppendChatEntry(std::string& log, const ChatEntry& entry) {
    log += WithoutLineBreaks(entry.message);
    log += '\n';
    log += WithoutLineBreaks(entry.heading);
    log += '\n';
    log += static_cast<char>(StoredColourByte(entry.red));
    log += static_cast<char>(StoredColourByte(entry.green));
    log += static_cast<char>(StoredColourByte(entry.blue));
    log += '\n';
}

// Walks back from the end, one entry per turn. For "hi\nAnn\n", three colour bytes and "\n", end
// is 11: the colours start at 7, the heading ends at 6, the message ends at 2, and end becomes 0.
std::vector<ChatEntry> ChatLogEntries(const std::string& log) {
    std::vector<ChatEntry> entries;
    size_t end = log.size();
    // NUL characters after the last entry are skipped, so a padded log still ends in a line feed
    // for the test below.
    while (end > 0 && log[end - 1] == '\0')
        --end;
    // The length test comes first because it keeps both index expressions inside the log. The
    // colour bytes are taken by position and never searched, so their values do not matter.
    while (end >= CHAT_ENTRY_MIN_BYTES && log[end - 1] == '\n' &&
           log[end - CHAT_HEADING_END_FROM_END] == '\n') {
        ChatEntry e;
        const size_t colours = end - 1 - CHAT_COLOUR_BYTES;
        e.red = static_cast<uint8_t>(log[colours]);
        e.green = static_cast<uint8_t>(log[colours + 1]);
        e.blue = static_cast<uint8_t>(log[colours + 2]);
        const size_t headingEnd = end - CHAT_HEADING_END_FROM_END; // its line feed
        if (headingEnd == 0) break;
        const size_t messageEnd = log.rfind('\n', headingEnd - 1);
        // Without a line feed before the heading the message is missing, so the entry is dropped
        // and the entries already read are kept.
        if (messageEnd == std::string::npos) break;
        e.heading = log.substr(messageEnd + 1, headingEnd - messageEnd - 1);
        // The line feed found here is the final one of the entry before, so the message starts
        // just after it. The test for 0 covers an empty message at the very start, where
        // messageEnd - 1 would wrap round.
        const size_t before = messageEnd == 0 ? std::string::npos : log.rfind('\n', messageEnd - 1);
        const size_t messageStart = before == std::string::npos ? 0 : before + 1;
        e.message = log.substr(messageStart, messageEnd - messageStart);
        entries.push_back(std::move(e));
        end = messageStart;
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<std::vector<ChatLine>> WrapChatMessage(const QString& message, const QFontMetrics& fm,
                                                   int right) {
    std::vector<std::vector<ChatLine>> lines(1);
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    // At least 1, so that a very narrow window still gives a positive width to compare with.
    const int room = std::max(1, right - CHAT_TEXT_LEFT);
    int x = CHAT_TEXT_LEFT;
    const QStringList words = message.split(QLatin1Char(' '));
    for (qsizetype k = 0; k < words.size(); ++k) {
        QString word = words[k];
        int width = fm.horizontalAdvance(word);
        // With right at 198 and spaces of 4, a word of 100 pixels from x = 35 leaves x at 139; a
        // next word of 60 would end at 199 and so goes to a new line.
        if (x + width > right && x > CHAT_TEXT_LEFT) {
            lines.emplace_back();
            x = CHAT_TEXT_LEFT;
        }
        // A word wider than a whole line goes on in pieces that fit.
        while (width > room && word.size() > 1) {
            // Starting at one character makes each turn shorten the word, even if that character
            // alone is wider than the room, so the loop ends.
            qsizetype n = 1;
            while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= room)
                ++n;
            lines.back().push_back({word.left(n), x});
            lines.emplace_back();
            x = CHAT_TEXT_LEFT;
            word = word.mid(n);
            width = fm.horizontalAdvance(word);
        }
        // Two spaces in a row give an empty word: it adds no piece, but x still moves on by a
        // space.
        if (!word.isEmpty()) lines.back().push_back({word, x});
        x += width;
        if (k + 1 < words.size()) x += space;
    }
    return lines;
}

int DrawChatLog(QImage& image, int W, int H, const std::string& log, const QString& typingNote,
                int scrollOffset, const FontSet& fonts, const QColor& face,
                std::vector<ChatEntryPlace>* places) {
    if (places) places->clear();
    const int logHeight = H - CHAT_FIELD_AREA;
    if (W <= 0 || logHeight <= 0) return 0;
    if (image.size() != QSize(W, logHeight) || image.format() != QImage::Format_RGB32)
        image = QImage(W, logHeight, QImage::Format_RGB32);
    if (image.isNull()) return 0;
    image.fill(face);

    const QFontMetrics small(fonts.fontSmall);
    const std::vector<ChatEntry> entries = ChatLogEntries(log);
    // y is the top of the current entry's message. With H = 300 and no scrolling the image is 239
    // high and the newest message stands at 209.
    int y = scrollOffset + logHeight - CHAT_NEWEST_ABOVE_FIELD;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto lines =
            WrapChatMessage(QString::fromUtf8(it->message), small, W - CHAT_RIGHT_MARGIN);
        const int count = static_cast<int>(lines.size());
        // A longer message grows upwards, so its last line stays where a single line would be:
        // three lines at 209 become 181, 195 and 209.
        if (count > 1) y -= CHAT_LINE_STEP * (count - 1);
        const int headingY = y - CHAT_LINE_STEP;
        const bool shown = headingY > CHAT_HEADING_TOP && headingY < logHeight;
        {
            // The painter has its own block so that it has ended before PaintHex works on the same
            // image.
            QPainter p(&image);
            p.setPen(QColor::fromRgb(BLACK_RGB));
            p.setFont(fonts.fontSmall);
            for (int k = 0; k < count; ++k) {
                const int lineY = y + CHAT_LINE_STEP * k;
                if (lineY < CHAT_LINE_TOP || lineY >= logHeight) continue;
                for (const ChatLine& piece : lines[static_cast<size_t>(k)])
                    DrawTextTop(p, piece.x, lineY, piece.text, TextAlign::Left);
            }
            if (shown) {
                p.setFont(fonts.fontButton);
                DrawTextTop(p, CHAT_TEXT_LEFT, headingY, QString::fromUtf8(it->heading),
                            TextAlign::Left);
            }
        }
        const bool hex = shown && it->HasColour();
        // Takes off the raise the stored components carry: 194 becomes 192 again, while a
        // component capped at 255 comes out as 253.
        if (hex)
            PaintHex(image, CHAT_HEX_X, y + CHAT_HEX_BELOW, it->red - CHAT_COLOUR_RAISE,
                     it->green - CHAT_COLOUR_RAISE, it->blue - CHAT_COLOUR_RAISE);
        // Entries scrolled out of sight are recorded too, so places has one element for each
        // entry.
        if (places) places->push_back({y, count, shown, hex});
        y -= CHAT_ENTRY_STEP;
    }
    if (!typingNote.isEmpty()) {
        QPainter p(&image);
        p.setPen(QColor::fromRgb(BLACK_RGB));
        p.setFont(fonts.fontItalic);
        // H is the window's height, not the image's, so the note's top lies 14 pixels above the
        // image's bottom edge. It does not move with the scrolling.
        DrawTextTop(p, W - CHAT_TYPING_RIGHT, H - CHAT_TYPING_FROM_BOTTOM, typingNote,
                    TextAlign::Right);
    }
    // y contains the scroll offset, so subtracting it gives the same limit at different offsets up
    // to that limit. Seven single-line entries with H = 300 end at y = -36 unscrolled and at -26
    // with offset 10; both return 36.
    return y < 1 ? scrollOffset - y : 0;
}

void DrawVictoryPicture(QImage& surface, const QRect& area, const Game& game, int winner) {
    if (surface.isNull() || area.isEmpty()) return;
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&surface);
        p.fillRect(area, QColor::fromRgb(PANEL_GREY_RGB));
    }
    const int centre = area.x() + area.width() / 2;
    // The range test guards the indexing of the side colours; without a valid winner the caption
    // is still drawn.
    if (winner >= 0 && winner < MAX_COLOURS)
        PaintHex(surface, centre, area.y() + VICTORY_HEX_Y, game.rec.bRed[winner],
                 game.rec.bGreen[winner], game.rec.bBlue[winner]);
    QPainter p(&surface);
    // Keeps a caption wider than the area from running over the rest of the surface.
    p.setClipRect(area);
    p.setFont(MakeFont(VICTORY_FONT_HEIGHT, VICTORY_FONT_WEIGHT));
    p.setPen(QColor::fromRgb(BLACK_RGB));
    DrawTextTop(p, centre, area.y() + area.height() - VICTORY_TEXT_FROM_BOTTOM,
                TextString(game.TextOf(VICTORY_TEXT)), TextAlign::Centre);
}

void DrawIslandPreview(QImage& image, const LandFlags& land) {
    if (image.size() != QSize(PREVIEW_SIZE, PREVIEW_SIZE) || image.format() != QImage::Format_RGB32)
        image = QImage(PREVIEW_SIZE, PREVIEW_SIZE, QImage::Format_RGB32);
    if (image.isNull()) return;
    image.fill(SEA_RGB);
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (land[i] == 1) FillMiniMapBlock(image, i, PREVIEW_LAND_RGB);
    }
    // The frame is drawn last so that land blocks at the edge cannot cover it.
    for (int k = 0; k < PREVIEW_SIZE; ++k) {
        image.setPixel(k, 0, BLACK_RGB);
        image.setPixel(k, PREVIEW_SIZE - 1, BLACK_RGB);
        image.setPixel(0, k, BLACK_RGB);
        image.setPixel(PREVIEW_SHOWN_WIDTH - 1, k, BLACK_RGB);
    }
}

} // namespace vell
