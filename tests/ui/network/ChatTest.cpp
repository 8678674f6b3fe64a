// The chat log painter and the chat window: the log text read back from its
// end (whatever its colour bytes), wrapping that pushes earlier entries up,
// entries without a colour drawn without a hex, dragging held between the
// newest and the oldest entry, the typing note's ten seconds, and what the
// field sends (Return alone, tabs, the 511-character limit).
#include "formats/LanguageFile.h"
#include "model/Game.h"
#include "ui/network/ChatWindow.h"
#include "ui/render/DialogPictures.h"
#include "ui/render/ImageSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace vell {
namespace {

constexpr int W = 300, H = 500;
const QColor FACE(0xd4, 0xd0, 0xc8);

ChatEntry Entry(const std::string& message, const std::string& heading, int r, int g, int b) {
    return {message, heading, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
            static_cast<uint8_t>(b)};
}

std::vector<ChatEntryPlace> Places(const std::string& log, int offset, int* limit = nullptr) {
    QImage image;
    std::vector<ChatEntryPlace> places;
    const int l = DrawChatLog(image, W, H, log, {}, offset, CreateFonts(), FACE, &places);
    if (limit) *limit = l;
    return places;
}

TEST(ChatLog, EntriesReadBackWhateverTheirColourBytes) {
    // A colour component of 8 travels as 10, a line feed; the log of many
    // entries passes its 256-byte start and keeps every one.
    std::string log;
    std::vector<ChatEntry> written;
    for (int k = 0; k < 40; ++k) {
        written.push_back(Entry("line " + std::to_string(k), "Ann says:", 10, 2 + k, 255));
        AppendChatEntry(log, written.back());
    }
    written.push_back(Entry("", "Player joined", 1, 1, 1));
    AppendChatEntry(log, written.back());
    ASSERT_GT(log.size(), 256u);
    const std::vector<ChatEntry> read = ChatLogEntries(log + '\0');
    ASSERT_EQ(read.size(), written.size());
    for (size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k].message, written[k].message) << k;
        EXPECT_EQ(read[k].heading, written[k].heading) << k;
        EXPECT_EQ(read[k].red, written[k].red) << k;
        EXPECT_EQ(read[k].green, written[k].green) << k;
    }
    EXPECT_FALSE(read.back().HasColour());
    // A damaged start is left out; the whole entries after it stay.
    EXPECT_EQ(ChatLogEntries("garbage" + log).size(), written.size());
}

TEST(ChatLog, WrappingPushesEarlierEntriesUpFourteenPixelsALine) {
    const QFontMetrics fm(CreateFonts().fontSmall);
    struct Case {
        std::string newest;
    };
    const Case cases[] = {{"short"},
                          {std::string(60, 'x') + " " + std::string(3, 'y')},
                          {"many words in a message that is far wider than the window, so that "
                           "it wraps over several lines of the log before the heading"}};
    std::string plain;
    AppendChatEntry(plain, Entry("earlier", "Bob says:", 50, 60, 70));
    AppendChatEntry(plain, Entry("one", "Ann says:", 80, 90, 100));
    const std::vector<ChatEntryPlace> base = Places(plain, 0);
    for (const Case& c : cases) {
        std::string log;
        AppendChatEntry(log, Entry("earlier", "Bob says:", 50, 60, 70));
        AppendChatEntry(log, Entry(c.newest, "Ann says:", 80, 90, 100));
        const std::vector<ChatEntryPlace> places = Places(log, 0);
        ASSERT_EQ(places.size(), 2u);
        const int lines = static_cast<int>(
            WrapChatMessage(QString::fromStdString(c.newest), fm, W - CHAT_RIGHT_MARGIN).size());
        EXPECT_EQ(places[0].lines, lines) << c.newest;
        if (&c != &cases[0]) {
            EXPECT_GT(lines, 1) << c.newest;
        }
        EXPECT_EQ(places[0].messageY, base[0].messageY - CHAT_LINE_STEP * (lines - 1)) << c.newest;
        EXPECT_EQ(places[1].messageY, base[1].messageY - CHAT_LINE_STEP * (lines - 1)) << c.newest;
    }
    EXPECT_TRUE(Places(std::string(), 0).empty());
    // Every wrapped line stays within the margin, unless it is one word.
    for (const auto& line : WrapChatMessage(QString::fromStdString(cases[2].newest), fm, 200)) {
        const ChatLine& last = line.back();
        EXPECT_LE(last.x + fm.horizontalAdvance(last.text), 200);
    }
}

TEST(ChatLog, EntriesWithoutAColourShowNoHex) {
    std::string log;
    AppendChatEntry(log, Entry("hello", "Ann says:", 200 + 2, 30 + 2, 40 + 2));
    AppendChatEntry(log, Entry("Bob has joined the game.", "Player joined", 1, 1, 1));
    QImage image;
    std::vector<ChatEntryPlace> places;
    DrawChatLog(image, W, H, log, {}, 0, CreateFonts(), FACE, &places);
    ASSERT_EQ(places.size(), 2u);
    // Newest first: the notice without a colour, then Ann's line.
    EXPECT_FALSE(places[0].hexDrawn);
    EXPECT_EQ(image.pixel(CHAT_HEX_X, places[0].messageY + CHAT_HEX_BELOW), FACE.rgb());
    EXPECT_TRUE(places[1].hexDrawn);
    EXPECT_EQ(image.pixel(CHAT_HEX_X, places[1].messageY + CHAT_HEX_BELOW), qRgb(200, 30, 40));
    EXPECT_EQ(image.size(), QSize(W, H - CHAT_FIELD_AREA));
}

TEST(ChatWindowPlace, StaysOnTheScreen) {
    const QRect area(0, 0, 1280, 1024);
    const QSize chat(220, 600);
    struct Case {
        QRect main;
        QPoint at;
    };
    const Case cases[] = {
        // Room at the right: beside it, same top.
        {QRect(100, 50, 800, 600), QPoint(900, 50)},
        // No room at the right, room at the left.
        {QRect(400, 50, 880, 600), QPoint(180, 50)},
        // No room either side (a main window as wide as the screen): at the
        // screen's right edge, over the main window, never beyond x = 1280.
        {QRect(0, 0, 1280, 1024), QPoint(1060, 0)},
        // A main window low on the screen: the chat window moves up.
        {QRect(100, 700, 800, 300), QPoint(900, 424)},
    };
    for (const Case& c : cases) {
        const QPoint at = ChatWindowPlace(c.main, chat, area);
        EXPECT_EQ(at, c.at) << c.main.x() << "," << c.main.width();
        EXPECT_TRUE(area.contains(QRect(at, chat))) << c.main.x();
    }
}

struct ChatFixture {
    Game game;
    std::unique_ptr<ChatWindow> window;
    std::vector<std::string> sent;
    int typingNotices = 0;

    ChatFixture() {
        LoadLanguageFile(game.texts, std::string(VELL_SOURCE_DIR) + "/data/", "English");
        window = std::make_unique<ChatWindow>(game);
        window->resize(W, H);
        window->sendLine = [this](const std::string& line) {
            sent.push_back(line);
            window->AddEntry(Entry(line, "me says:", 1, 1, 1), false);
        };
        window->sendTyping = [this] { ++typingNotices; };
    }
    void Type(const QString& text) { window->Field()->insertPlainText(text); }
};

TEST(ChatWindowTest, DraggingStopsAtTheNewestAndTheOldestEntry) {
    ChatFixture f;
    EXPECT_EQ(f.window->size(), QSize(W, H));
    for (int k = 0; k < 30; ++k)
        f.window->AddEntry(Entry("line " + std::to_string(k), "Ann says:", 1, 1, 1), true);
    f.window->Picture();
    const int limit = f.window->ScrollLimit();
    ASSERT_GT(limit, 0);
    // Dragging up (towards newer entries) stays at 0.
    f.window->Press(10, 200);
    f.window->MoveTo(10, 100);
    EXPECT_EQ(f.window->ScrollOffset(), 0);
    // Dragging down shows earlier entries, never beyond the oldest.
    f.window->MoveTo(10, 300);
    EXPECT_EQ(f.window->ScrollOffset(), 200);
    f.window->MoveTo(10, 300 + 10 * H);
    EXPECT_EQ(f.window->ScrollOffset(), limit);
    f.window->ReleaseButton();
    EXPECT_FALSE(f.window->Dragging());
    const std::vector<ChatEntryPlace> places = Places(f.window->Log(), limit);
    // The oldest entry's heading is in sight at the top.
    EXPECT_EQ(places.back().messageY - CHAT_LINE_STEP, CHAT_ENTRY_STEP - CHAT_LINE_STEP);
    // A press over the field does not drag.
    f.window->Press(10, H - 30);
    EXPECT_FALSE(f.window->Dragging());
}

TEST(ChatWindowTest, TypingNoteLastsTenSeconds) {
    ChatFixture f;
    f.window->ShowTyping("Ann");
    EXPECT_EQ(f.window->TypingNote(), QStringLiteral("Ann is typing..."));
    for (int s = 1; s < TYPING_NOTE_SECONDS; ++s)
        f.window->Tick();
    EXPECT_FALSE(f.window->TypingNote().isEmpty());
    // A new notice starts the ten seconds again.
    f.window->ShowTyping("Ann");
    for (int s = 1; s < TYPING_NOTE_SECONDS; ++s)
        f.window->Tick();
    EXPECT_FALSE(f.window->TypingNote().isEmpty());
    f.window->Tick();
    EXPECT_TRUE(f.window->TypingNote().isEmpty());
    // A line that arrives clears it at once; an own line keeps it.
    f.window->ShowTyping("Bob");
    f.window->AddEntry(Entry("mine", "me says:", 1, 1, 1), false);
    EXPECT_FALSE(f.window->TypingNote().isEmpty());
    f.window->AddEntry(Entry("hi", "Bob says:", 1, 1, 1), true);
    EXPECT_TRUE(f.window->TypingNote().isEmpty());
}

TEST(ChatWindowTest, FieldSendsCleanedLinesOnReturn) {
    struct Case {
        QString typed;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {QStringLiteral("\n"), {}},       {QStringLiteral("y\n"), {"y"}},
        {QStringLiteral("ok\n"), {"ok"}}, {QStringLiteral("hello\tworld\n"), {"hello world"}},
        {QStringLiteral("\t\n"), {}},     {QStringLiteral("  \n"), {}},
    };
    for (const Case& c : cases) {
        ChatFixture f;
        f.Type(c.typed);
        QApplication::processEvents();
        EXPECT_EQ(f.sent, c.sent) << c.typed.toStdString();
        EXPECT_TRUE(f.window->Field()->toPlainText().isEmpty() || c.sent.empty())
            << c.typed.toStdString();
        // Every change sends a typing notice, the emptying included.
        EXPECT_GE(f.typingNotices, 1);
    }
    // Return on an empty field: nothing sent, the field empty again, and
    // typing notices for the Return and for the emptying.
    ChatFixture f;
    f.Type(QStringLiteral("\n"));
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(f.window->Field()->toPlainText().isEmpty());
    EXPECT_EQ(f.typingNotices, 2);
    // The field holds 511 bytes at most; the note says why it takes no more,
    // and Return still sends the full line.
    f.Type(QString(600, QLatin1Char('z')));
    EXPECT_EQ(f.window->Field()->toPlainText().size(), CHAT_FIELD_MAX_BYTES);
    EXPECT_EQ(f.window->TypingNote(), QString::fromUtf8(f.game.TextOf(TEXT_CHAT_LINE_FULL)));
    // A character typed into the middle of the full line changes nothing.
    QTextCursor middle = f.window->Field()->textCursor();
    middle.setPosition(100);
    f.window->Field()->setTextCursor(middle);
    f.Type(QStringLiteral("a"));
    EXPECT_EQ(f.window->Field()->toPlainText(), QString(CHAT_FIELD_MAX_BYTES, QLatin1Char('z')));
    EXPECT_EQ(f.window->Field()->textCursor().position(), 100);
    QTextCursor end = f.window->Field()->textCursor();
    end.movePosition(QTextCursor::End);
    f.window->Field()->setTextCursor(end);
    f.Type(QStringLiteral("\n"));
    QApplication::processEvents();
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0], std::string(CHAT_FIELD_MAX_BYTES, 'z'));
    EXPECT_TRUE(f.window->Field()->toPlainText().isEmpty());
    EXPECT_EQ(ChatLogEntries(f.window->Log()).size(), 1u);
}

TEST(ChatWindowTest, AFullFieldOfWideCharactersIsCutOnACharacterBoundary) {
    ChatFixture f;
    // Two bytes each: 255 of them fit in 511 bytes, the 256th does not.
    f.Type(QString(300, QChar(0xE4)));
    EXPECT_EQ(f.window->Field()->toPlainText(), QString(255, QChar(0xE4)));
    f.window->SendField();
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(f.sent[0]), QString(255, QChar(0xE4)));
}

TEST(ChatWindowTest, AFloodOfLinesKeepsTheNewestWholeEntriesWithinTheLimit) {
    ChatFixture f;
    const std::string line(500, 'x');
    const size_t lines = CHAT_LOG_LIMIT_BYTES / line.size() + 20;
    for (size_t k = 0; k < lines; ++k)
        f.window->AddEntry(Entry(line + std::to_string(k), "Ann says:", 1, 1, 1), true);
    EXPECT_LE(f.window->Log().size(), CHAT_LOG_LIMIT_BYTES);
    const std::vector<ChatEntry> kept = ChatLogEntries(f.window->Log());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().message, line + std::to_string(lines - 1));
    // Whole entries only: the log is exactly the entries it holds.
    std::string again;
    for (const ChatEntry& e : kept)
        AppendChatEntry(again, e);
    EXPECT_EQ(again, f.window->Log());
}

TEST(ChatWindowTest, KeysFromOtherWindowsGoIntoTheField) {
    ChatFixture f;
    const QKeyEvent key(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
    f.window->PassKey(key);
    EXPECT_EQ(f.window->Field()->toPlainText(), QStringLiteral("h"));
    EXPECT_TRUE(f.window->isVisible());
}

} // namespace
} // namespace vell
