// The theme-file check; see ThemeCheck.h.
#include "ThemeCheck.h"

#include "ui/render/Themes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vell::fuzz {
namespace {

// The longest file name a Linux folder holds, in bytes.
constexpr size_t FILE_NAME_BYTES = 255;

// A value may fill at most size - 1 bytes: with a size of 10, nine pass and ten fail. The size
// must be at least 1, since a negative limit would turn into a huge one in the cast.
std::string CheckField(const std::string& value, int size, bool isSound, const char* what) {
    if (value.size() > static_cast<size_t>(size - 1))
        return std::string(what) + " is longer than its field";
    // An empty sound value names no file, so it passes without the file name test.
    if (isSound && !value.empty() && !IsPlainFileName(value))
        return std::string(what) + " names a file outside the Themes folder";
    return {};
}

} // namespace

// Runs the reader once, collecting what it hands out, then judges warnings, graphics names, text
// fields and last the menu entry; the first group with a fault decides the answer.
std::string CheckThemeFile(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ThemeText text;
    std::vector<std::string> graphics;
    std::string bad;
    // The upper bound for every warning: the unknown-tag text followed by a tag of the greatest
    // length.
    const size_t longestWarning = std::strlen(THEME_UNKNOWN_TAG_TEXT) + THEME_TAG_LIMIT;
    // The callbacks cannot return from this function, so they leave their findings in graphics and
    // bad. A later bad warning replaces an earlier one, and reading goes on to the end either way.
    ReadThemeText(
        bytes, text, [&](const std::string& value) { graphics.push_back(value); },
        [&](const std::string& message, const std::string& caption) {
            if (caption != THEME_WARNING_CAPTION) bad = "a warning with the caption " + caption;
            if (message.size() > longestWarning)
                bad = "a warning longer than its longest tag allows";
        });
    if (!bad.empty()) return bad;
    // The limit itself is allowed here, unlike in CheckField, where one byte of the size stays
    // free.
    for (const std::string& g : graphics)
        if (g.size() > static_cast<size_t>(THEME_LINE_LIMIT))
            return "a graphics name longer than a line";

    // Each row refers to a string inside text, so text must outlive the table. The flag is true
    // for the sound fields, which must also be plain file names; a field without a row here goes
    // unchecked.
    const struct {
        const std::string& value;
        int size;
        bool isSound;
        const char* what;
    } fields[] = {
        {text.description, THEME_DESCRIPTION_SIZE, false, "description"},
        {text.nameMan1, THEME_FIELD_SIZE, false, "name_man1"},
        {text.nameMan2, THEME_FIELD_SIZE, false, "name_man2"},
        {text.nameMan3, THEME_FIELD_SIZE, false, "name_man3"},
        {text.nameMan4, THEME_FIELD_SIZE, false, "name_man4"},
        {text.nameCastle, THEME_FIELD_SIZE, false, "name_castle"},
        {text.nameCapital, THEME_FIELD_SIZE, false, "name_capital"},
        {text.nameTreeEverywhere, THEME_FIELD_SIZE, false, "name_tree_everywhere"},
        {text.nameTreeCoastal, THEME_FIELD_SIZE, false, "name_tree_coastal"},
        {text.nameGrave, THEME_FIELD_SIZE, false, "name_grave"},
        {text.soundPickUp, THEME_FIELD_SIZE, true, "sound_pick_up"},
        {text.soundPutDown, THEME_FIELD_SIZE, true, "sound_put_down"},
        {text.soundCapture, THEME_FIELD_SIZE, true, "sound_capture"},
        {text.soundAdd, THEME_FIELD_SIZE, true, "sound_add"},
        {text.soundKillMan1, THEME_FIELD_SIZE, true, "sound_kill_man1"},
        {text.soundKillMan2, THEME_FIELD_SIZE, true, "sound_kill_man2"},
        {text.soundKillMan3, THEME_FIELD_SIZE, true, "sound_kill_man3"},
        {text.soundKillMan4, THEME_FIELD_SIZE, true, "sound_kill_man4"},
        {text.soundKillTreeCoastal, THEME_FIELD_SIZE, true, "sound_kill_tree_coastal"},
        {text.soundKillTreeEverywhere, THEME_FIELD_SIZE, true, "sound_kill_tree_everywhere"},
        {text.soundKillCastle, THEME_FIELD_SIZE, true, "sound_kill_castle"},
        {text.soundKillCapital, THEME_FIELD_SIZE, true, "sound_kill_capital"},
        {text.soundOi, THEME_FIELD_SIZE, true, "sound_oi"},
    };
    // Stops at the first field that fails, in table order, and the message starts with that row's
    // label.
    for (const auto& f : fields)
        if (std::string e = CheckField(f.value, f.size, f.isSound, f.what); !e.empty()) return e;

    // The same bytes as a file name in the Themes folder.
    const std::string name(bytes.substr(0, std::min(bytes.size(), FILE_NAME_BYTES)));
    // An input of 300 bytes is tried as a name of its first 255, and a shorter one whole, whatever
    // bytes it holds.
    if (ThemeEntryOf(name).size() > static_cast<size_t>(THEME_ENTRY_CHARS))
        return "a theme entry longer than the menu allows";
    return {};
}

} // namespace vell::fuzz
