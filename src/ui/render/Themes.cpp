// Themes (see Themes.h): the reading of theme files, the theme list and
// LoadTheme. The line and tag rules are plain C++; QImageReader reads the
// sprite sheets and QDir lists the folder. Files are opened only when they
// are regular files (formats/AtomicFile), never waiting on a pipe.
#include "ui/render/Themes.h"

#include "flow/GameFlow.h"
#include "formats/AtomicFile.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "ui/render/ImageSet.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

#include <unistd.h>

namespace vell {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A value cut to a field of size bytes with its terminating zero.
std::string Fit(std::string_view value, int size) {
    return std::string(value.substr(0, static_cast<size_t>(size - 1)));
}

// A colour value: up to three comma-separated decimal parts, each stored
// as its lowest 8 bits; missing parts repeat the last one found.
void ReadColour(std::string_view value, uint8_t& red, uint8_t& green, uint8_t& blue) {
    uint8_t parts[3] = {0, 0, 0};
    int found = 0;
    size_t pos = 0;
    while (found < 3) {
        const size_t comma = value.find(',', pos);
        const std::string_view part = value.substr(
            pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        size_t i = 0;
        while (i < part.size() && part[i] == ' ')
            ++i;
        uint32_t number = 0; // wraps like the 8-bit store: only the low bits count
        while (i < part.size() && part[i] >= '0' && part[i] <= '9')
            number = number * 10 + uint32_t(part[i++] - '0');
        parts[found++] = static_cast<uint8_t>(number & 0xff);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    for (int k = found; k < 3; ++k)
        parts[k] = parts[found - 1];
    red = parts[0];
    green = parts[1];
    blue = parts[2];
}

// The text fields by tag (lower case) and their sizes.
struct TextField {
    const char* tag;
    std::string ThemeText::*field;
    int size;
    bool isSound;
};
const TextField TEXT_FIELDS[] = {
    {"description", &ThemeText::description, THEME_DESCRIPTION_SIZE, false},
    {"sound_pick_up", &ThemeText::soundPickUp, THEME_FIELD_SIZE, true},
    {"sound_put_down", &ThemeText::soundPutDown, THEME_FIELD_SIZE, true},
    {"sound_capture", &ThemeText::soundCapture, THEME_FIELD_SIZE, true},
    {"sound_add", &ThemeText::soundAdd, THEME_FIELD_SIZE, true},
    {"sound_oi", &ThemeText::soundOi, THEME_FIELD_SIZE, true},
    {"sound_kill_man1", &ThemeText::soundKillMan1, THEME_FIELD_SIZE, true},
    {"sound_kill_man2", &ThemeText::soundKillMan2, THEME_FIELD_SIZE, true},
    {"sound_kill_man3", &ThemeText::soundKillMan3, THEME_FIELD_SIZE, true},
    {"sound_kill_man4", &ThemeText::soundKillMan4, THEME_FIELD_SIZE, true},
    {"sound_kill_castle", &ThemeText::soundKillCastle, THEME_FIELD_SIZE, true},
    {"sound_kill_capital", &ThemeText::soundKillCapital, THEME_FIELD_SIZE, true},
    {"sound_kill_tree_coastal", &ThemeText::soundKillTreeCoastal, THEME_FIELD_SIZE, true},
    {"sound_kill_tree_everywhere", &ThemeText::soundKillTreeEverywhere, THEME_FIELD_SIZE, true},
    {"name_man1", &ThemeText::nameMan1, THEME_FIELD_SIZE, false},
    {"name_man2", &ThemeText::nameMan2, THEME_FIELD_SIZE, false},
    {"name_man3", &ThemeText::nameMan3, THEME_FIELD_SIZE, false},
    {"name_man4", &ThemeText::nameMan4, THEME_FIELD_SIZE, false},
    {"name_castle", &ThemeText::nameCastle, THEME_FIELD_SIZE, false},
    {"name_tree_coastal", &ThemeText::nameTreeCoastal, THEME_FIELD_SIZE, false},
    {"name_tree_everywhere", &ThemeText::nameTreeEverywhere, THEME_FIELD_SIZE, false},
    {"name_capital", &ThemeText::nameCapital, THEME_FIELD_SIZE, false},
    {"name_grave", &ThemeText::nameGrave, THEME_FIELD_SIZE, false},
};
constexpr std::string_view GRAPHICS_TAG = "graphics";
constexpr std::string_view COLOUR_TAG = "colour"; // followed by 1..6

void ReadLine(std::string_view line, ThemeText& text, const ThemeGraphicsHook& graphics,
              const ThemeWarning& warn) {
    // A zero byte ends the text of a line, as in a zero-terminated buffer.
    line = line.substr(0, line.find('\0'));
    if (line.size() < static_cast<size_t>(THEME_MIN_LINE)) return;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view tag = line.substr(0, std::min(eq, static_cast<size_t>(THEME_TAG_LIMIT)));
    const std::string_view value = line.substr(eq + 1);

    if (eq <= static_cast<size_t>(THEME_TAG_LIMIT)) {
        if (SameWithoutCase(tag, GRAPHICS_TAG)) {
            if (graphics) graphics(std::string(value));
            return;
        }
        for (const TextField& f : TEXT_FIELDS) {
            if (!SameWithoutCase(tag, f.tag)) continue;
            std::string v = Fit(value, f.size);
            // A sound outside the Themes folder is not played.
            if (f.isSound && !IsPlainFileName(v)) v.clear();
            text.*(f.field) = std::move(v);
            return;
        }
        if (tag.size() == COLOUR_TAG.size() + 1 &&
            SameWithoutCase(tag.substr(0, COLOUR_TAG.size()), COLOUR_TAG) && tag.back() >= '1' &&
            tag.back() <= '6') {
            const int n = tag.back() - '1';
            ReadColour(value, text.red[n], text.green[n], text.blue[n]);
            return;
        }
    }
    if (warn) {
        std::string message = THEME_UNKNOWN_TAG_TEXT;
        message.replace(message.find("%s"), 2, std::string(tag));
        warn(message, THEME_WARNING_CAPTION);
    }
}

// The bytes of a theme file, at most THEME_FILE_BYTES_LIMIT of them; only
// a regular file is read, so a pipe in its place never blocks the start.
std::string ReadThemeFile(const std::string& path, bool& ok) {
    std::vector<uint8_t> bytes;
    ok = ReadFileBytes(path, static_cast<size_t>(THEME_FILE_BYTES_LIMIT), bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

void ReadThemeText(std::string_view bytes, ThemeText& text, const ThemeGraphicsHook& graphics,
                   const ThemeWarning& warn) {
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        std::string_view line = bytes.substr(start, end - start);
        if (line.size() > static_cast<size_t>(THEME_LINE_LIMIT))
            line = line.substr(0, THEME_LINE_LIMIT);
        ReadLine(line, text, graphics, warn);
        if (end >= bytes.size()) break;
        start = end + 1;
    }
}

QImage LoadSpriteSheet(const std::string& path) {
    // Opened by us, and only when it is a regular file: a pipe or a device
    // named by a theme never blocks the start.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file);
    const QSize size = reader.size(); // from the header, before decoding
    if (size.isValid() &&
        (size.width() > SPRITE_SHEET_MAX_SIDE || size.height() > SPRITE_SHEET_MAX_SIDE))
        return {};
    QImage img = reader.read();
    if (img.isNull() || img.width() < SPRITE_SHEET_MIN_WIDTH ||
        img.height() < SPRITE_SHEET_MIN_HEIGHT || img.width() > SPRITE_SHEET_MAX_SIDE ||
        img.height() > SPRITE_SHEET_MAX_SIDE)
        return {};
    return img.convertToFormat(QImage::Format_RGB32);
}

int LoadTheme(Game& game, const ThemeList& list, int n, Theme& inUse, const ThemeWarning& warn) {
    const std::string themes = game.programFolder + THEMES_FOLDER;
    bool opened = false;
    std::string bytes;
    if (n >= 0 && n < list.themeCount() && IsPlainFileName(list.entries[static_cast<size_t>(n)]))
        bytes = ReadThemeFile(themes + list.entries[static_cast<size_t>(n)] + ".skn", opened);
    if (!opened) {
        if (warn) warn(game.TextOf(TEXT_THEME_NOT_OPENED), PROGRAM_CAPTION);
        return 0;
    }

    // The line warnings of this file, capped.
    int warned = 0;
    const ThemeWarning capped = [&](const std::string& text, const std::string& caption) {
        if (warn && warned < THEME_WARNINGS_SHOWN) warn(text, caption);
        ++warned;
    };

    // A fresh record; colours the file does not give stay those of the
    // theme used before.
    Theme fresh;
    std::copy(std::begin(inUse.red), std::end(inUse.red), std::begin(fresh.red));
    std::copy(std::begin(inUse.green), std::end(inUse.green), std::begin(fresh.green));
    std::copy(std::begin(inUse.blue), std::end(inUse.blue), std::begin(fresh.blue));
    auto graphics = [&](const std::string& name) {
        const std::string path = themes + name;
        QImage sheet;
        if (IsPlainFileName(name)) sheet = LoadSpriteSheet(path);
        if (sheet.isNull()) {
            capped(path, game.TextOf(TEXT_GRAPHICS_NOT_LOADED));
            return;
        }
        fresh.spriteSheet = sheet; // a later graphics line replaces an earlier one
    };
    ReadThemeText(bytes, fresh, graphics, capped);
    if (warn && warned > THEME_WARNINGS_SHOWN) {
        std::string message = THEME_MORE_WARNINGS_TEXT;
        message.replace(message.find("%d"), 2, std::to_string(warned - THEME_WARNINGS_SHOWN));
        warn(message, THEME_WARNING_CAPTION);
    }
    if (fresh.spriteSheet.isNull()) return 0;

    inUse = std::move(fresh);
    SchemeColours colours{};
    for (int c = 0; c < THEME_COLOURS; ++c)
        colours[static_cast<size_t>(c)] = SideColour{inUse.red[c], inUse.green[c], inUse.blue[c]};
    SetThemeDefaultColours(game, colours);
    if (!game.Networked()) SetColoursFromScheme(game);
    game.options.themeIndex = static_cast<int16_t>(n);
    return 1;
}

ThemeWarning MessageBoxWarning(QWidget* parent) {
    return [parent](const std::string& text, const std::string& caption) {
        QMessageBox::warning(parent, QString::fromUtf8(caption.c_str()),
                             QString::fromUtf8(text.c_str()));
    };
}

} // namespace vell
