// vell-assets: the build-time generator of the game's artwork and sounds.
//
//   vell-assets <program folder> [--icons <folder>] [--preview <folder>]
//
// Writes into the program folder the two themes (Themes/Medieval.skn with
// its BMP sprite sheet, Themes/Nordic.skn with its PNG sheet, and their
// move sounds) and the fixed wave files; with --icons the application icon
// in the hicolor sizes (<folder>/hicolor/NxN/apps/vell.png); with --preview
// enlarged pictures of the sheets, the built-in pictures and a sample board
// for looking at the artwork. It never reads anything.
#include "SpriteSheet.h"
#include "Synth.h"

#include "ui/render/BuiltinPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace vell;
using namespace vell::assets;

namespace {

// Icon sizes of the hicolor theme that we ship.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Enlargement of the preview pictures.
constexpr int PREVIEW_SCALE = 6;

// Everything WriteTheme needs for one theme. The name also starts each sound file name and names
// the .skn file; the extension of graphics decides the picture format, because QImage picks it
// from the file name. The nine names must keep the order of NAME_TAGS, as the two arrays are
// matched by index, and each colour is red, green, blue from 0 to 255.
struct ThemeRecipe {
    const char* name;
    const char* graphics;
    const char* description;
    SheetStyle sheet;
    SoundStyle sounds;
    const char* names[9]; // man1..4, castle, capital, tree everywhere, tree coastal, grave
    int colours[6][3];
};

const ThemeRecipe THEMES[] = {
    {"Medieval",
     "Medieval.bmp",
     "Peasants, spearmen, knights and lords on a summer island",
     SheetStyle::Medieval,
     SoundStyle::Medieval,
     {"Peasant", "Spearman", "Knight", "Lord", "Castle", "Town hall", "Oak", "Palm", "Grave"},
     {{112, 190, 80},
      {232, 206, 96},
      {208, 100, 80},
      {104, 158, 222},
      {176, 124, 200},
      {226, 222, 202}}},
    {"Nordic",
     "Nordic.png",
     "Raiders, longhouses and watchtowers by a cold northern sea",
     SheetStyle::Nordic,
     SoundStyle::Nordic,
     {"Thrall", "Spearman", "Huscarl", "Jarl", "Watchtower", "Longhouse", "Fir", "Birch",
      "Rune stone"},
     {{226, 232, 240},
      {120, 170, 210},
      {204, 92, 82},
      {150, 192, 116},
      {214, 182, 110},
      {160, 138, 190}}},
};

// These keys go into the theme file as they stand, so the order here must match the names in every
// ThemeRecipe.
const char* const NAME_TAGS[9] = {"name_man1",
                                  "name_man2",
                                  "name_man3",
                                  "name_man4",
                                  "name_castle",
                                  "name_capital",
                                  "name_tree_everywhere",
                                  "name_tree_coastal",
                                  "name_grave"};

// "sound_kill_man1" -> "KillMan1": the file name part of a sound tag.
std::string SoundFilePart(const std::string& tag) {
    std::string out;
    bool upper = true;
    // Starts behind the prefix without checking for it, so every tag passed in must begin with
    // "sound_".
    for (size_t i = std::string("sound_").size(); i < tag.size(); ++i) {
        const char c = tag[i];
        // The underscore itself is dropped and the next character raised, so "sound_pick_up"
        // becomes "PickUp".
        if (c == '_') {
            upper = true;
            continue;
        }
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold.
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Always returns false, so a caller can report and give up in one statement, or store the result
// in its own success flag.
bool Fail(const std::string& what) {
    std::fprintf(stderr, "vell-assets: cannot write %s\n", what.c_str());
    return false;
}

// Writes the sheet, then the sounds, then the .skn file that lists them, and stops at the first
// failure. The list is therefore not written when a sheet or sound could not be saved. The folder
// must exist and its path must end in a slash, since names are simply appended.
bool WriteTheme(const std::string& themes, const ThemeRecipe& t) {
    const QImage sheet = DrawSpriteSheet(t.sheet);
    const std::string sheetPath = themes + t.graphics;
    if (!sheet.save(QString::fromStdString(sheetPath))) return Fail(sheetPath);

    std::string skn;
    // Lines are key=value with CR LF written out; the file is opened in binary mode below, so the
    // endings are the same on every platform.
    skn += "description=" + std::string(t.description) + "\r\n";
    skn += "graphics=" + std::string(t.graphics) + "\r\n";
    for (int i = 0; i < 9; ++i)
        skn += std::string(NAME_TAGS[i]) + "=" + t.names[i] + "\r\n";
    for (const auto& [tag, wave] : ThemeSounds(t.sounds)) {
        // Theme name plus tag part, for instance MedievalKillMan1.wav. The prefix keeps the sounds
        // of both themes apart in their shared folder, and the .skn line holds the bare file name.
        const std::string file = std::string(t.name) + SoundFilePart(tag) + ".wav";
        if (!WriteWav(themes + file, wave)) return Fail(themes + file);
        skn += tag + "=" + file + "\r\n";
    }
    // The keys count from 1 while the array counts from 0, so the first entry becomes colour1.
    for (int c = 0; c < 6; ++c)
        skn += "colour" + std::to_string(c + 1) + "=" + std::to_string(t.colours[c][0]) + "," +
               std::to_string(t.colours[c][1]) + "," + std::to_string(t.colours[c][2]) + "\r\n";
    const std::string sknPath = themes + t.name + ".skn";
    std::ofstream out(sknPath, std::ios::binary | std::ios::trunc);
    out << skn;
    if (!out) return Fail(sknPath);
    return true;
}

bool WriteIcons(const std::string& folder) {
    for (int size : ICON_SIZES) {
        const std::string dir =
            folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        // The result is not tested here; a folder that could not be made shows up when the picture
        // is saved into it.
        QDir().mkpath(QString::fromStdString(dir));
        if (!AppIconImage(size).save(QString::fromStdString(dir + "/vell.png")))
            return Fail(dir + "/vell.png");
    }
    return true;
}

// The conversion turns palette images into plain RGB first. Fast transformation repeats pixels
// without smoothing, so each source pixel stays a sharp square.
QImage Enlarged(const QImage& img, int scale = PREVIEW_SCALE) {
    return img.convertToFormat(QImage::Format_RGB32)
        .scaled(img.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A small board with hexes of every side colour and every sprite on them,
// drawn with the AND/OR rule the renderer uses, to judge the pieces in place.
QImage SampleBoard(const QImage& sheet, const ThemeRecipe& t) {
    // 219 x 150 pixels: room for eight columns 21 apart and four rows 24 apart, with a margin of
    // sea around them.
    constexpr int W = 21 * 9 + 30, H = 24 * 5 + 30;
    QImage board(W, H, QImage::Format_RGB32);
    QPainter p(&board);
    // A new QImage has undefined pixels, so the 42 x 24 tiles must cover the whole board. The
    // remainders vary the cut without leaving the sea region: x starts at 71 at most and ends at
    // 112, y starts at 255 at most and ends at 278.
    for (int y = 0; y < H; y += 24)
        for (int x = 0; x < W; x += 42)
            p.drawImage(x, y, sheet, 1 + (x * 7 + y * 3) % 71, 233 + (x + y * 5) % 23, 42, 24);
    const QImage hexMask = BuiltinPicture(BuiltinId::HexMask);
    const QImage hexFill = BuiltinPicture(BuiltinId::HexFill);
    struct Cell {
        int column, row;
    };
    // One entry per board cell, column by column, as a column and row of the sheet; -1 leaves the
    // hex empty.
    const Cell sprites[] = {{0, 0}, {1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0}, {5, 1},
                            {5, 2}, {6, 0},  {6, 1},  {0, 2},  {1, 2},  {2, 2}, {3, 2},
                            {4, 2}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    int n = 0;
    for (int col = 1; col < 9; ++col)
        for (int row = 1; row < 5; ++row, ++n) {
            // Odd columns sit half a row lower, which makes the hexes interlock.
            const int cx = 21 * col, cy = 24 * row + (col % 2 ? 12 : 0);
            // AND clears the bits where the mask is 0 and keeps those where it is 1; the OR that
            // follows then puts the picture into the cleared area. The first copy, moved by 4
            // pixels, gets no picture and stays as a shadow.
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(cx - 14 + 4, cy - 12 + 4, hexMask);
            p.drawImage(cx - 14, cy - 12, hexMask);
            // The copy shares its data until setColor changes it, so hexFill keeps its own palette
            // for the next cell.
            QImage fill = hexFill;
            const int* c = t.colours[(col + row) % 6];
            // Recolours palette entry 1, which has to happen before the conversion to RGB32, where
            // the palette is gone.
            fill.setColor(1, qRgb(c[0], c[1], c[2]));
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawImage(cx - 14, cy - 12, fill.convertToFormat(QImage::Format_RGB32));
            // The loops visit 32 cells but the list holds 20, so the index is tested before it is
            // used.
            if (n < 20 && sprites[n].column >= 0) {
                // Sheet position of the cell: column 5, row 1 gives x 96, y 30, with its mask 116
                // lower at y 146.
                const int sx = 19 * sprites[n].column + 1, sy = 29 * sprites[n].row + 1;
                p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                p.drawImage(cx - 9, cy - 21, sheet, sx, sy + 116, 18, 28);
                p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                // The sprite is centred across the hex, and its 28 rows reach from 21 above the
                // centre to 6 below it, so a piece rises over the upper edge of its hex.
                p.drawImage(cx - 9, cy - 21, sheet, sx, sy, 18, 28);
            }
        }
    return board;
}

bool WritePreview(const std::string& folder) {
    QDir().mkpath(QString::fromStdString(folder));
    for (const ThemeRecipe& t : THEMES) {
        const QImage sheet = DrawSpriteSheet(t.sheet);
        Enlarged(sheet).save(QString::fromStdString(folder + "/" + t.name + "-sheet.png"));
        Enlarged(SampleBoard(sheet, t), 4)
            .save(QString::fromStdString(folder + "/" + t.name + "-board.png"));
    }
    const struct {
        BuiltinId id;
        const char* name;
    } builtins[] = {
        {BuiltinId::HexFill, "hexFill"},
        {BuiltinId::HexMask, "hexMask"},
        {BuiltinId::MarkerImage, "markerImage"},
        {BuiltinId::MarkerMask, "markerMask"},
        {BuiltinId::PlayerIcons, "playerIcons"},
        {BuiltinId::HandImage, "handImage"},
        {BuiltinId::TimerImage, "timerImage"},
        {BuiltinId::TimerMask, "timerMask"},
        {BuiltinId::Digits, "digits"},
        {BuiltinId::EndTurnButton, "endTurnButton"},
        {BuiltinId::StartButton, "startButton"},
        {BuiltinId::NetworkIcons, "networkIcons"},
        {BuiltinId::Dots, "dots"},
        {BuiltinId::GraphTabs, "graphTabs"},
        {BuiltinId::AboutBackground, "aboutBackground"},
        {BuiltinId::AboutTitle, "aboutTitle"},
        {BuiltinId::AboutTitleMask, "aboutTitleMask"},
        {BuiltinId::SliderPointer, "sliderPointer"},
    };
    for (const auto& b : builtins)
        Enlarged(BuiltinPicture(b.id), b.id == BuiltinId::AboutBackground ? 2 : PREVIEW_SCALE)
            .save(QString::fromStdString(folder + "/" + b.name + ".png"));
    {
        // The About box as it paints: background, the title's mask as a
        // shadow, then mask and title.
        QImage about = BuiltinPicture(BuiltinId::AboutBackground);
        const QImage title = BuiltinPicture(BuiltinId::AboutTitle);
        const QImage titleMask = BuiltinPicture(BuiltinId::AboutTitleMask);
        QPainter p(&about);
        // Centres the title; its shadow goes down first, 4 pixels to the right and below, so the
        // title covers part of it.
        const int x = (ABOUT_WIDTH - ABOUT_TITLE_WIDTH) / 2;
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(x + 4, 24, titleMask);
        p.drawImage(x, 20, titleMask);
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(x, 20, title);
        // Painting must be finished before the image is read for enlarging.
        p.end();
        Enlarged(about, 2).save(QString::fromStdString(folder + "/about.png"));
    }
    AppIconImage(256).save(QString::fromStdString(folder + "/icon256.png"));
    AppIconImage(16)
        .scaled(128, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QString::fromStdString(folder + "/icon16x8.png"));
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vell-assets <program folder> [--icons <folder>] [--preview <folder>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform variable has to be set before this line, because Qt picks its platform plugin
    // while the application is constructed. The constructor also removes the options Qt itself
    // understands from argc and argv, so the checks below see only what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2) return Usage();
    std::string programFolder = argv[1], icons, preview;
    // An option given last without its folder matches neither test and ends in the usage text. If
    // an option is repeated, the later folder replaces the earlier one.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--icons" && i + 1 < argc)
            icons = argv[++i];
        else if (a == "--preview" && i + 1 < argc)
            preview = argv[++i];
        else
            return Usage();
    }
    // Later paths are built by joining strings, so the slash must be there. An empty argument
    // stays empty, which keeps the paths relative to the current folder instead of the root.
    if (!programFolder.empty() && programFolder.back() != '/') programFolder += '/';
    const std::string themes = programFolder + "Themes/";
    // Creates missing parents too, so this also makes the program folder that the fixed sounds are
    // written into.
    if (!QDir().mkpath(QString::fromStdString(themes))) {
        Fail(themes);
        return 1;
    }
    bool ok = true;
    // The call stands before "&& ok", so the second theme is still written after the first has
    // failed; the other order would skip it. The same holds for the icons and the preview below.
    for (const ThemeRecipe& t : THEMES)
        ok = WriteTheme(themes, t) && ok;
    for (const auto& [name, wave] : FixedSounds())
        if (!WriteWav(programFolder + name, wave)) ok = Fail(programFolder + name);
    if (!icons.empty()) ok = WriteIcons(icons) && ok;
    if (!preview.empty()) ok = WritePreview(preview) && ok;
    // Exit code 1 means that something could not be written, while Usage gives 2 for a wrong
    // command line.
    return ok ? 0 : 1;
}
