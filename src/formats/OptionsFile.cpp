// The options and score files; see OptionsFile.h for the reading rules.
//
// "Options.dat", little-endian:
//   0 version 1018 | 4 Show warning on End Turn | 8 Show tips | 12 game sounds
//   | 16 network sounds (32-bit each) | 20 colour scheme (16-bit) | 22 own
//   colour red, green, blue | 25 three reserved bytes | 28 zoom (32-bit, in
//   the first of four reserved words) and twelve reserved bytes | 44 theme index | 46 language
//   index (16-bit each) | 48 four reserved bytes | 52 window left, top, right, bottom (32-bit each)
//   | 68 language name | 324 own player name | 580 host address (256 bytes each, zero-terminated).
//   Reserved bytes are written as 0 and never read.
#include "formats/OptionsFile.h"

#include "formats/AtomicFile.h"
#include "formats/ProgramFiles.h"
#include "model/ByteIO.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Limits.h"

#include <algorithm>
#include <cstring>

namespace vell {

namespace {

// Reserved spans of the options table, in bytes.
constexpr size_t RESERVED_AFTER_COLOUR = 3;
constexpr size_t RESERVED_WORDS = 12; // after the zoom word
constexpr size_t RESERVED_AFTER_INDICES = 4;

int32_t Switch(int32_t v) {
    return v != 0 ? 1 : 0;
}

template <size_t N> void Terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

// A language name becomes part of a file path: no folder in it.
bool SafeLanguageName(const char* name) {
    const std::string s(name);
    if (s == "." || s == "..") return false;
    return s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

void MakeSound(Options& o) {
    o.showWarning = Switch(o.showWarning);
    o.showTips = Switch(o.showTips);
    o.gameSounds = Switch(o.gameSounds);
    o.networkSounds = Switch(o.networkSounds);
    if (o.colourScheme < 0 || o.colourScheme > COLOUR_SCHEME_LAST) o.colourScheme = 0;
    if (o.themeIndex < NONE_CHOSEN) o.themeIndex = NONE_CHOSEN;
    if (o.languageIndex < NONE_CHOSEN) o.languageIndex = NONE_CHOSEN;
    if (o.zoom < ZOOM_MIN || o.zoom > ZOOM_MAX) o.zoom = 0; // not chosen
    // Widths computed in 64 bits: hostile corners must not overflow.
    const int64_t width = int64_t{o.windowRight} - o.windowLeft;
    const int64_t height = int64_t{o.windowBottom} - o.windowTop;
    o.hasWindowRect = width > 0 && height > 0;
    Terminate(o.languageName);
    Terminate(o.playerName);
    Terminate(o.hostAddress);
    if (!SafeLanguageName(o.languageName)) std::memset(o.languageName, 0, sizeof o.languageName);
}

HighScore DefaultScore() {
    return {0, NO_WIN_DAY};
}

} // namespace

void SetDefaultOptions(Options& options, SharedRandom& random) {
    options = Options{};
    options.showWarning = 1;
    options.showTips = 1;
    options.gameSounds = 1;
    options.networkSounds = 1;
    options.colourScheme = 0;
    options.themeIndex = NONE_CHOSEN;
    options.languageIndex = NONE_CHOSEN;
    options.hasWindowRect = false;
    PickPleasantColour(random, options.ownRed, options.ownGreen, options.ownBlue);
}

void SetDefaultHighScores(HighScoreTable& scores) {
    scores.fill(DefaultScore());
}

std::vector<uint8_t> EncodeOptions(const Options& o) {
    ByteWriter out;
    out.Bytes().reserve(OPTIONS_FILE_BYTES);
    out.I32(OPTIONS_FILE_VERSION);
    out.I32(o.showWarning);
    out.I32(o.showTips);
    out.I32(o.gameSounds);
    out.I32(o.networkSounds);
    out.I16(o.colourScheme);
    out.U8(o.ownRed);
    out.U8(o.ownGreen);
    out.U8(o.ownBlue);
    out.Zeros(RESERVED_AFTER_COLOUR);
    out.I32(o.zoom);
    out.Zeros(RESERVED_WORDS);
    out.I16(o.themeIndex);
    out.I16(o.languageIndex);
    out.Zeros(RESERVED_AFTER_INDICES);
    out.I32(o.windowLeft);
    out.I32(o.windowTop);
    out.I32(o.windowRight);
    out.I32(o.windowBottom);
    out.Raw(o.languageName, sizeof o.languageName);
    out.Raw(o.playerName, sizeof o.playerName);
    out.Raw(o.hostAddress, sizeof o.hostAddress);
    return std::move(out.Bytes());
}

int DecodeOptions(const std::vector<uint8_t>& bytes, Options& options) {
    if (bytes.size() < OPTIONS_FILE_BYTES) return 0;
    ByteReader in(bytes);
    if (in.I32() != OPTIONS_FILE_VERSION) return 0;
    Options o;
    o.showWarning = in.I32();
    o.showTips = in.I32();
    o.gameSounds = in.I32();
    o.networkSounds = in.I32();
    o.colourScheme = in.I16();
    o.ownRed = in.U8();
    o.ownGreen = in.U8();
    o.ownBlue = in.U8();
    in.Skip(RESERVED_AFTER_COLOUR);
    o.zoom = in.I32();
    in.Skip(RESERVED_WORDS);
    o.themeIndex = in.I16();
    o.languageIndex = in.I16();
    in.Skip(RESERVED_AFTER_INDICES);
    o.windowLeft = in.I32();
    o.windowTop = in.I32();
    o.windowRight = in.I32();
    o.windowBottom = in.I32();
    in.Raw(o.languageName, sizeof o.languageName);
    in.Raw(o.playerName, sizeof o.playerName);
    in.Raw(o.hostAddress, sizeof o.hostAddress);
    if (!in.Ok()) return 0;
    MakeSound(o);
    options = o;
    return 1;
}

int ReadOptions(const std::string& folder, Options& options) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(folder + OPTIONS_FILE, OPTIONS_FILE_BYTES, bytes)) return 0;
    return DecodeOptions(bytes, options);
}

int WriteOptions(Game& game) {
    FileError error;
    if (WriteFileAtomically(game.programFolder + OPTIONS_FILE, EncodeOptions(game.options), &error))
        return 1;
    ReportFileFailure(game, TEXT_OPTIONS_WRITE_FAILED, FileReason(game, error));
    return 0;
}

std::vector<uint8_t> EncodeHighScores(const HighScoreTable& scores) {
    ByteWriter out;
    out.Bytes().reserve(HIGH_SCORES_FILE_BYTES);
    for (const HighScore& s : scores)
        out.WriteHighScore(s);
    return std::move(out.Bytes());
}

void DecodeHighScores(const std::vector<uint8_t>& bytes, HighScoreTable& scores) {
    SetDefaultHighScores(scores);
    ByteReader in(bytes);
    for (HighScore& s : scores) {
        HighScore read;
        if (!in.ReadHighScore(read)) break; // a cut-off record is not used
        if (read.best < SCORE_BEST_MIN || read.best > SCORE_BEST_MAX) continue;
        if (read.day < 0) read.day = NO_WIN_DAY;
        s = read;
    }
}

int ReadHighScores(const std::string& folder, HighScoreTable& scores) {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(folder + HIGH_SCORES_FILE, HIGH_SCORES_FILE_BYTES, bytes) ||
        ReadFileBytes(folder + OLD_HIGH_SCORES_FILE, HIGH_SCORES_FILE_BYTES, bytes)) {
        DecodeHighScores(bytes, scores);
        return 1;
    }
    SetDefaultHighScores(scores);
    return 0;
}

int WriteHighScores(Game& game) {
    FileError error;
    if (WriteFileAtomically(game.programFolder + HIGH_SCORES_FILE,
                            EncodeHighScores(game.highScores), &error))
        return 1;
    ReportFileFailure(game, TEXT_SCORES_WRITE_FAILED, FileReason(game, error));
    return 0;
}

} // namespace vell
