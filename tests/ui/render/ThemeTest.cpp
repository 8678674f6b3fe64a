// Tests of themes: the theme file rules, the theme list and its menu order,
// LoadTheme with good and bad sprite sheets and refused path names, and
// the two themes the build generates.
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "ui/render/ImageSet.h"
#include "ui/render/SoundPlayer.h"
#include "ui/render/Themes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vell {
namespace {

// Holds what the warning callback is given. The order of the fields matters, since the callbacks
// fill it as {t, c}.
struct Warning {
    std::string text, caption;
};

// Reads text with recorders for graphics lines and warnings.
struct Reader {
    ThemeText text;
    std::vector<std::string> graphics;
    std::vector<Warning> warnings;
    // The callbacks only append, so a test can check both the number and the order of calls. The
    // text is kept between calls, and a second Read on the same Reader would add to the first;
    // tests that need a clean start make another Reader.
    void Read(std::string_view bytes) {
        ReadThemeText(
            bytes, text, [this](const std::string& v) { graphics.push_back(v); },
            [this](const std::string& t, const std::string& c) {
                warnings.push_back({t, c});
            });
    }
};

// One text holds four ways for a line to end: "\r\n", "\n", a lone "\r" and the end of the text.
TEST(ThemeText, TagsIgnoreCaseAndLaterLinesWin) {
    Reader r;
    r.Read(
        "NAME_MAN1=Peasant\r\nname_man1=Farmer\r\nDescription=a=b\nSound_Oi=Oi.wav\rname_grave=");
    EXPECT_EQ(r.text.nameMan1, "Farmer");
    EXPECT_EQ(r.text.description, "a=b"); // further "=" belong to the value
    EXPECT_EQ(r.text.soundOi, "Oi.wav");
    EXPECT_EQ(r.text.nameGrave, ""); // the last line needs no end
    EXPECT_TRUE(r.warnings.empty());
}

TEST(ThemeText, SpacesBelongToTagAndValue) {
    Reader r;
    r.Read("graphics = Medieval.bmp\nname_castle= Keep \n");
    // The tag is "graphics " with its space: unknown, and nothing loads.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text, "The tag graphics = isn't a recognized tag");
    EXPECT_EQ(r.warnings[0].caption, "Warning");
    EXPECT_TRUE(r.graphics.empty());
    // Nothing is trimmed, so both spaces around "Keep" stay in the value.
    EXPECT_EQ(r.text.nameCastle, " Keep ");
}

TEST(ThemeText, ShortLinesAndLinesWithoutEqualsAreSkipped) {
    Reader r;
    // Six lines, of which two are used: a line needs at least three characters and an "=". The
    // line without "=" is passed over without a warning.
    r.Read("a=\n\n\nno equals here\nab=\nx=1\n");
    // "a=" has two characters; "ab=" and "x=1" are used and unknown.
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].text, "The tag ab= isn't a recognized tag");
    EXPECT_EQ(r.warnings[1].text, "The tag x= isn't a recognized tag");
}

TEST(ThemeText, GraphicsLinesAreReportedInOrder) {
    Reader r;
    r.Read("graphics=One.bmp\nGRAPHICS=Two.png\n");
    // ReadThemeText hands on each graphics line as it meets it. The rule that later lines win does
    // not apply here; LoadTheme settles which sheet is used.
    EXPECT_EQ(r.graphics, (std::vector<std::string>{"One.bmp", "Two.png"}));
}

TEST(ThemeText, LongValuesAreCutToTheirFields) {
    Reader r;
    r.Read("description=" + std::string(300, 'd') + "\nname_man4=" + std::string(200, 'n') + "\n");
    // A value keeps at most one character less than the size of its field.
    EXPECT_EQ(r.text.description.size(), size_t(THEME_DESCRIPTION_SIZE - 1));
    EXPECT_EQ(r.text.nameMan4.size(), size_t(THEME_FIELD_SIZE - 1));
    // A line keeps only its first 511 characters.
    Reader line;
    // The 511 characters kept include the 12 of "description=", which leaves 499 of the 600. That
    // is still more than the field holds, so the second cut applies as well.
    line.Read("description=" + std::string(600, 'x'));
    EXPECT_EQ(line.text.description.size(), size_t(THEME_DESCRIPTION_SIZE - 1));
    Reader longTag;
    // The line is 302 characters long, under the limit of 511, so its "=" is still found and only
    // the tag is cut.
    longTag.Read(std::string(300, 't') + "=1");
    ASSERT_EQ(longTag.warnings.size(), 1u);
    EXPECT_EQ(longTag.warnings[0].text,
              "The tag " + std::string(THEME_TAG_LIMIT, 't') + "= isn't a recognized tag");
}

TEST(ThemeText, ColourValues) {
    // Each part wraps on its own, so "256,257,258" gives 0, 1 and 2. In "-5,5,5" reading stops at
    // the minus sign before any digit, which makes the first part 0.
    struct Case {
        const char* value;
        int red, green, blue;
    } cases[] = {
        {"0,0,300", 0, 0, 44},       // 300 keeps its lowest 8 bits
        {"200", 200, 200, 200},      // one part gives all three
        {"10,20", 10, 20, 20},       // the last part found fills the rest
        {"1,2,3,4", 1, 2, 3},        // parts after the third are ignored
        {"  7, x9,12abc", 7, 0, 12}, // leading spaces skipped, reading stops at other characters
        {"", 0, 0, 0},
        {"256,257,258", 0, 1, 2},
        {"-5,5,5", 0, 5, 5},
    };
    for (const Case& c : cases) {
        Reader r;
        // Tags count colours from 1 and the arrays from 0, so colour3 lands at index 2.
        r.Read(std::string("colour3=") + c.value);
        EXPECT_EQ(int(r.text.red[2]), c.red) << c.value;
        EXPECT_EQ(int(r.text.green[2]), c.green) << c.value;
        EXPECT_EQ(int(r.text.blue[2]), c.blue) << c.value;
    }
    Reader r;
    r.Read("Colour1=1,2,3\ncolour6=4,5,6\ncolour7=9\ncolour0=9\n");
    EXPECT_EQ(int(r.text.red[0]), 1);
    EXPECT_EQ(int(r.text.blue[5]), 6);
    EXPECT_EQ(r.warnings.size(), 2u); // colour7 and colour0 are not tags
}

TEST(ThemeText, SoundNamesOutsideTheFolderAreDropped) {
    Reader r;
    // A refused sound name leaves its field empty and the rest of the file is still read: the
    // plain name on the last line is stored.
    r.Read("sound_pick_up=../../secret.wav\nsound_put_down=sub/put.wav\nsound_add=sub\\add.wav\n"
           "sound_capture=Capture.wav\n");
    EXPECT_EQ(r.text.soundPickUp, "");
    EXPECT_EQ(r.text.soundPutDown, "");
    EXPECT_EQ(r.text.soundAdd, "");
    EXPECT_EQ(r.text.soundCapture, "Capture.wav");
}

TEST(ThemeNames, PlainFileNames) {
    EXPECT_TRUE(IsPlainFileName("Medieval.bmp"));
    EXPECT_TRUE(IsPlainFileName("with space.png"));
    // Two dots in a row are refused anywhere in the name, so "x..bmp" fails although it would not
    // leave the folder. Both kinds of slash are refused too.
    for (const char* bad : {"", "../x.bmp", "..", "a/b.bmp", "/etc/passwd", "a\\b.bmp", "x..bmp"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

// Only ".skn" and ".SKN" are taken off; a mixed spelling such as ".Skn" gives "Unknown". A doubled
// ending goes entirely, leaving "Old" rather than "Old.skn", and long names are cut to
// THEME_ENTRY_CHARS.
TEST(ThemeNames, EntriesOfFileNames) {
    EXPECT_EQ(ThemeEntryOf("Medieval.skn"), "Medieval");
    EXPECT_EQ(ThemeEntryOf("NORDIC.SKN"), "NORDIC");
    EXPECT_EQ(ThemeEntryOf("Forest.Skn"), "Unknown");
    EXPECT_EQ(ThemeEntryOf("Old.skn.skn"), "Old");
    EXPECT_EQ(ThemeEntryOf(std::string(70, 'L') + ".skn"), std::string(THEME_ENTRY_CHARS, 'L'));
}

TEST(ThemeList, MenuOrderAndCommands) {
    const ThemeList list = MakeThemeList({"A.skn", "B.skn", "C.skn", "D.skn"});
    std::vector<std::string> menu;
    std::vector<int> commands;
    // The order keeps entry 0 first and runs through the rest backwards: four entries give 0, 3,
    // 2, 1. With two entries there is only one to reverse, so the order stays 0, 1.
    for (int n : ThemeMenuOrder(list.themeCount())) {
        menu.push_back(list.entries[static_cast<size_t>(n)]);
        // The command follows the entry's place in the list, not in the menu: "D" stands second in
        // the menu but has command 9003. Subtracting the base therefore gives the list index
        // again.
        commands.push_back(THEME_COMMAND_BASE + n);
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"A", "D", "C", "B"}));
    EXPECT_EQ(commands, (std::vector<int>{9000, 9003, 9002, 9001}));
    EXPECT_TRUE(ThemeMenuOrder(0).empty());
    EXPECT_EQ(ThemeMenuOrder(2), (std::vector<int>{0, 1}));
}

TEST(ThemeList, AtMostFortyEightEntries) {
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i)
        files.push_back("T" + std::to_string(i) + ".skn");
    // Files past the limit are left out, so 60 names still give a list of THEME_LIST_LIMIT
    // entries.
    EXPECT_EQ(MakeThemeList(files).themeCount(), THEME_LIST_LIMIT);
}

TEST(ThemeList, IndexAfterListingAndAtStart) {
    const ThemeList list = MakeThemeList({"Alpine.skn", "MEDIEVAL.skn", "Zen.skn"});
    // An index of -1 means that no choice is stored. The search is then for "Medieval", and entry
    // 0 is taken when the list has none.
    EXPECT_EQ(ThemeIndexAfterListing(list, -1), 1); // "Medieval" in any case
    EXPECT_EQ(ThemeIndexAfterListing(list, 2), 2);  // a stored choice stays
    EXPECT_EQ(ThemeIndexAfterListing(MakeThemeList({"Zen.skn"}), -1), 0);
    EXPECT_EQ(StartThemeIndex(list, 2), 2);
    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end. It
    // falls back to 0, as a negative index does.
    EXPECT_EQ(StartThemeIndex(list, 3), 0); // the theme is gone
    EXPECT_EQ(StartThemeIndex(list, -4), 0);
}

// A program folder with a Themes folder of our own making.
class ThemeFolder : public ::testing::Test {
  protected:
    // Paths are made by plain joining, so programFolder has to end in a slash. The built-in table
    // gives every test known scheme colours to start from.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        game.programFolder = dir.path().toStdString() + "/";
        QDir(dir.path()).mkdir("Themes");
        game.schemeTable = BuiltinSchemeTable();
    }
    std::string Themes() const { return game.programFolder + THEMES_FOLDER; }
    void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // One colour fills the whole sheet, so a single pixel tells which sheet was loaded. The ending
    // of the name picks the file format. A failed save marks the test as failed but returns only
    // from this helper, and the test body goes on.
    void WriteSheet(const std::string& name, int w, int h, QRgb fill) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(fill);
        ASSERT_TRUE(img.save(QString::fromStdString(Themes() + name)));
    }
    // Builds the list from the given names, not from the folder, so a test can choose an entry
    // whose file does not exist. n stays -1 when no entry matches. The result is LoadTheme's: 1
    // when the theme was applied, 0 when not. The members theme, game and warnings carry over from
    // one call to the next.
    int Load(const std::vector<std::string>& files, const std::string& entry) {
        list = MakeThemeList(files);
        int n = -1;
        for (int i = 0; i < list.themeCount(); ++i)
            if (list.entries[static_cast<size_t>(i)] == entry) n = i;
        return LoadTheme(game, list, n, theme, [this](const std::string& t, const std::string& c) {
            warnings.push_back({t, c});
        });
    }

    // Removes the folder and everything the test wrote there when the fixture is destroyed.
    QTemporaryDir dir;
    Game game;
    ThemeList list;
    // Plays the part of the theme in use, which LoadTheme replaces only on success.
    Theme theme;
    std::vector<Warning> warnings;
};

TEST_F(ThemeFolder, FindsMixedCaseExtensionsAsUnknown) {
    WriteFile(Themes() + "Forest.Skn", "graphics=F.bmp\n");
    WriteFile(Themes() + "Medieval.skn", "graphics=M.bmp\n");
    WriteFile(Themes() + "notes.txt", "x");
    // The search takes the extension in any case, leaves out notes.txt and returns the names in
    // order.
    const std::vector<std::string> files = FindThemeFiles(game.programFolder);
    ASSERT_EQ(files, (std::vector<std::string>{"Forest.Skn", "Medieval.skn"}));
    EXPECT_EQ(MakeThemeList(files).entries, (std::vector<std::string>{"Unknown", "Medieval"}));
    // Its entry names no file, so choosing it fails with text 6014.
    EXPECT_EQ(Load(files, "Unknown"), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, game.TextOf(TEXT_THEME_NOT_OPENED));
    EXPECT_EQ(warnings[0].caption, "Vell");
}

TEST_F(ThemeFolder, NoThemeFiles) {
    // SetUp made an empty Themes folder, so this is the case of a folder without theme files, not
    // of a missing folder.
    EXPECT_EQ(ListThemes(game, list,
                         [this](const std::string& t, const std::string& c) {
                             warnings.push_back({t, c});
                         }),
              0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, game.TextOf(TEXT_NO_THEMES));
}

TEST_F(ThemeFolder, ListThemesPicksMedievalWhenNoneIsStored) {
    // Empty files are enough, since listing goes by file names alone.
    for (const char* f : {"Alpine.skn", "Medieval.skn", "Zen.skn"})
        WriteFile(Themes() + f, "");
    game.options.themeIndex = -1;
    // The 1 is the success result, not the index; without theme files it is 0. The chosen index is
    // checked separately below.
    EXPECT_EQ(ListThemes(game, list, {}), 1);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"Alpine", "Medieval", "Zen"}));
    EXPECT_EQ(game.options.themeIndex, 1);
}

TEST_F(ThemeFolder, LoadAppliesSheetTextsAndColours) {
    WriteSheet("Good.png", 140, 280, qRgb(10, 20, 30));
    WriteFile(Themes() + "Good.skn",
              "graphics=Good.png\nsound_kill_man3=Kill3.wav\ncolour1=1,2,3\ncolour6=250,251,252\n");
    // Has to be set before loading, because the sides take the theme's colours only while this
    // scheme is in use.
    game.options.colourScheme = SCHEME_THEME_DEFAULT;
    ASSERT_EQ(Load({"Good.skn"}, "Good"), 1);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(theme.spriteSheet.size(), QSize(140, 280));
    EXPECT_EQ(theme.spriteSheet.format(), QImage::Format_RGB32);
    EXPECT_EQ(theme.soundKillMan3, "Kill3.wav");
    EXPECT_EQ(game.options.themeIndex, 0);
    // Row 0 of the table belongs to "Theme Default" and the column is the side, so colour1 goes to
    // [0][0] and colour6 to [0][5].
    EXPECT_EQ(game.schemeTable[0][0], (SideColour{1, 2, 3}));
    EXPECT_EQ(game.schemeTable[0][5], (SideColour{250, 251, 252}));
    // "Theme Default" is in use: the sides take the theme's colours.
    EXPECT_EQ(SideColourOf(game.rec, 0), (SideColour{1, 2, 3}));
    // A colour the file does not give keeps the colour before: the unset yellow.
    EXPECT_EQ(game.schemeTable[0][2], (SideColour{255, 255, 0}));
}

TEST_F(ThemeFolder, NetworkGameKeepsSideColours) {
    WriteSheet("Good.png", 140, 280, qRgb(10, 20, 30));
    WriteFile(Themes() + "Good.skn", "graphics=Good.png\ncolour1=1,2,3\n");
    game.options.colourScheme = SCHEME_THEME_DEFAULT;
    // A colour found nowhere in the theme file, so a change to the side would show.
    SetSideColour(game.rec, 0, SideColour{9, 9, 9});
    // In a network game the table still takes the theme's colours, but the sides in the game
    // record do not, even though "Theme Default" is the scheme in use.
    game.iNetworkStatus = NET_HOST;
    ASSERT_EQ(Load({"Good.skn"}, "Good"), 1);
    EXPECT_EQ(game.schemeTable[0][0], (SideColour{1, 2, 3}));
    EXPECT_EQ(SideColourOf(game.rec, 0), (SideColour{9, 9, 9}));
}

TEST_F(ThemeFolder, MissingColoursKeepThoseOfThePreviousTheme) {
    WriteSheet("S.png", 140, 280, qRgb(1, 1, 1));
    WriteFile(Themes() + "First.skn", "graphics=S.png\ncolour2=40,50,60\n");
    WriteFile(Themes() + "Second.skn", "graphics=S.png\ncolour1=7,7,7\n");
    ASSERT_EQ(Load({"First.skn", "Second.skn"}, "First"), 1);
    // Both loads write to the same table. Second gives only colour1, so colour2 still holds the
    // 40, 50, 60 that First put there.
    ASSERT_EQ(Load({"First.skn", "Second.skn"}, "Second"), 1);
    EXPECT_EQ(game.schemeTable[0][0], (SideColour{7, 7, 7}));
    EXPECT_EQ(game.schemeTable[0][1], (SideColour{40, 50, 60}));
}

TEST_F(ThemeFolder, ManyWarningsAreCappedWithOneLineForTheRest) {
    // Thousands of unknown tags and failing pictures must not open thousands
    // of modal boxes: the first few show, then one says how many more.
    WriteSheet("Red.png", 140, 280, qRgb(255, 0, 0));
    // One theme file with a given number of unknown tags and missing pictures. The field "more" is
    // the number expected in the closing line, or null when there should be no such line.
    struct Case {
        int unknown, missingPictures;
        size_t shown; // warnings with the count line
        const char* more;
    };
    // Five warnings show, and the closing line counts the rest: 4000 unknown tags leave 3995. Both
    // kinds share one limit, so 2 tags and 2000 pictures leave 2002 - 5 = 1997. Exactly
    // THEME_WARNINGS_SHOWN warnings need no closing line.
    const Case cases[] = {
        {0, 0, 0, nullptr},
        {THEME_WARNINGS_SHOWN, 0, THEME_WARNINGS_SHOWN, nullptr},
        {THEME_WARNINGS_SHOWN + 1, 0, THEME_WARNINGS_SHOWN + 1, "1"},
        {4000, 0, THEME_WARNINGS_SHOWN + 1, "3995"},
        {2, 2000, THEME_WARNINGS_SHOWN + 1, "1997"},
    };
    for (const Case& c : cases) {
        // The good sheet comes first, so the theme is applied and Load returns 1 however many
        // later lines fail.
        std::string text = "graphics=Red.png\n";
        for (int k = 0; k < c.unknown; ++k)
            text += "tag" + std::to_string(k) + "=x\n";
        for (int k = 0; k < c.missingPictures; ++k)
            text += "graphics=Missing.bmp\n";
        WriteFile(Themes() + "Noisy.skn", text);
        // The fixture keeps its warnings from one load to the next, so without this the counts
        // would add up over the cases.
        warnings.clear();
        ASSERT_EQ(Load({"Noisy.skn"}, "Noisy"), 1) << c.unknown;
        ASSERT_EQ(warnings.size(), c.shown) << c.unknown;
        if (c.shown) {
            EXPECT_EQ(warnings[0].text, "The tag tag0= isn't a recognized tag");
        }
        if (c.more) {
            std::string line = THEME_MORE_WARNINGS_TEXT;
            // Puts the count in place of the "%d" in the text, to build the line the user should
            // see.
            line.replace(line.find("%d"), 2, c.more);
            EXPECT_EQ(warnings.back().text, line) << c.unknown;
            EXPECT_EQ(warnings.back().caption, THEME_WARNING_CAPTION);
        }
    }
}

TEST_F(ThemeFolder, TwoGraphicsLinesUseTheSecond) {
    WriteSheet("Red.png", 140, 280, qRgb(255, 0, 0));
    // Differs from the first sheet in colour, size and file format, so the two cannot be confused.
    WriteSheet("Blue.bmp", 150, 290, qRgb(0, 0, 255));
    WriteFile(Themes() + "Two.skn", "graphics=Red.png\ngraphics=Blue.bmp\n");
    ASSERT_EQ(Load({"Two.skn"}, "Two"), 1);
    EXPECT_TRUE(warnings.empty()); // both loaded
    EXPECT_EQ(theme.spriteSheet.pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(ThemeFolder, AGoodSheetSurvivesALaterBadOne) {
    WriteSheet("Red.png", 140, 280, qRgb(255, 0, 0));
    WriteFile(Themes() + "Two.skn", "graphics=Red.png\ngraphics=Missing.bmp\n");
    ASSERT_EQ(Load({"Two.skn"}, "Two"), 1);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning gives the full path of the sheet that failed. The load still returns 1, because
    // Red.png had already been read.
    EXPECT_EQ(warnings[0].text, Themes() + "Missing.bmp");
    EXPECT_EQ(theme.spriteSheet.pixel(5, 5), qRgb(255, 0, 0));
}

// Every way a sprite sheet can fail: the message names its path with the
// caption of text 6015, the theme is not applied and the one in use stays.
TEST_F(ThemeFolder, BadSheetsLeaveTheThemeInUse) {
    // Each of these two sheets is one pixel under the minimum in one direction only, so both
    // limits are tested separately.
    WriteSheet("Small.png", SPRITE_SHEET_MIN_WIDTH - 1, 280, qRgb(1, 2, 3));
    WriteSheet("Short.png", 140, SPRITE_SHEET_MIN_HEIGHT - 1, qRgb(1, 2, 3));
    WriteFile(Themes() + "Text.bmp", "this is not a picture\n");
    WriteFile(Themes() + "Empty.png", "");
    // A pipe with no writer: refused at once, never waited on.
    ASSERT_EQ(mkfifo((Themes() + "Pipe.bmp").c_str(), 0600), 0);
    // A perfectly good picture just outside the Themes folder, and in a subfolder.
    QImage outside(140, 280, QImage::Format_RGB32);
    outside.fill(qRgb(9, 9, 9));
    // The picture itself would load, so a failure for "../Outside.png" shows that the name was
    // refused. The same goes for the copy in the subfolder.
    ASSERT_TRUE(outside.save(QString::fromStdString(game.programFolder + "Outside.png")));
    QDir(QString::fromStdString(Themes())).mkdir("sub");
    ASSERT_TRUE(outside.save(QString::fromStdString(Themes() + "sub/Inside.png")));

    // Sets up a theme in use with marks to look for afterwards: a grey sheet, the name "Old" and
    // index 5. A load that went through would set the index to 0, the only entry in the list.
    theme.spriteSheet = QImage(200, 300, QImage::Format_RGB32);
    theme.spriteSheet.fill(qRgb(7, 7, 7));
    theme.nameMan1 = "Old";
    game.options.themeIndex = 5;
    const char* names[] = {"Missing.bmp",     "Small.png", "Short.png",      "Text.bmp",
                           "Empty.png",       "Pipe.bmp",  "../Outside.png", "sub/Inside.png",
                           "sub\\Inside.png", ""};
    for (const char* name : names) {
        warnings.clear();
        // The name comes before the graphics line, so it has been read by the time the sheet
        // fails. That "Old" is still there afterwards shows that texts are not applied ahead of
        // the sheet.
        WriteFile(Themes() + "Bad.skn", std::string("name_man1=New\ngraphics=") + name + "\n");
        EXPECT_EQ(Load({"Bad.skn"}, "Bad"), 0) << name;
        ASSERT_EQ(warnings.size(), 1u) << name;
        // The text is the folder joined with the name just as the file gives it, also for names
        // that were refused.
        EXPECT_EQ(warnings[0].text, Themes() + name);
        EXPECT_EQ(warnings[0].caption, game.TextOf(TEXT_GRAPHICS_NOT_LOADED));
        EXPECT_EQ(theme.nameMan1, "Old");
        EXPECT_EQ(theme.spriteSheet.pixel(0, 0), qRgb(7, 7, 7));
        EXPECT_EQ(game.options.themeIndex, 5);
    }
}

TEST_F(ThemeFolder, ThemeWithoutGraphicsIsNotApplied) {
    WriteFile(Themes() + "Bare.skn", "name_man1=Nobody\n");
    // Without a graphics line no sheet is tried, so the load fails without a warning, unlike one
    // whose sheet is bad.
    EXPECT_EQ(Load({"Bare.skn"}, "Bare"), 0);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(theme.nameMan1, "");
}

TEST_F(ThemeFolder, APipeInPlaceOfAThemeFileIsNotWaitedOn) {
    ASSERT_EQ(mkfifo((Themes() + "Pipe.skn").c_str(), 0600), 0);
    // A blocking open would hang here. The pipe is reported like a theme file that cannot be
    // opened.
    EXPECT_EQ(Load({"Pipe.skn"}, "Pipe"), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, game.TextOf(TEXT_THEME_NOT_OPENED));
}

TEST_F(ThemeFolder, EntryOutOfRangeCannotBeOpened) {
    list = MakeThemeList({"A.skn"});
    // The list has one entry, so index 3 lies past its end. LoadTheme answers with the usual
    // warning and 0 instead of reading beyond the list.
    EXPECT_EQ(LoadTheme(game, list, 3, theme,
                        [this](const std::string& t, const std::string& c) {
                            warnings.push_back({t, c});
                        }),
              0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, game.TextOf(TEXT_THEME_NOT_OPENED));
}

// The themes the build writes into the program folder load without a
// warning, keep the sheet layout's mask rule, and name sounds that exist.
TEST(GeneratedThemes, LoadCleanlyWithTheirSounds) {
    Game game;
    // The themes are read from the build folder, so they must have been generated before this test
    // runs.
    game.programFolder = std::string(VELL_BINARY_DIR) + "/";
    game.schemeTable = BuiltinSchemeTable();
    ThemeList list;
    std::vector<Warning> warnings;
    // The warnings are never cleared, so one raised while listing the themes also fails the checks
    // after each load.
    const ThemeWarning warn = [&](const std::string& t, const std::string& c) {
        warnings.push_back({t, c});
    };
    ASSERT_EQ(ListThemes(game, list, warn), 1);
    for (const char* name : {"Medieval", "Nordic"}) {
        // The themes are looked up by name, so the test does not depend on their places in the
        // list.
        int n = -1;
        for (int i = 0; i < list.themeCount(); ++i)
            if (list.entries[static_cast<size_t>(i)] == name) n = i;
        ASSERT_GE(n, 0) << name;
        // A new Theme for each name, so nothing left from Medieval can hide something missing in
        // Nordic.
        Theme theme;
        ASSERT_EQ(LoadTheme(game, list, n, theme, warn), 1) << name;
        EXPECT_TRUE(warnings.empty()) << name << ": " << (warnings.empty() ? "" : warnings[0].text);
        const QImage& sheet = theme.spriteSheet;
        // Pictures are black wherever their masks are clear.
        for (int c = 0; c < SPRITE_COLUMNS; ++c)
            for (int r = 0; r < SPRITE_ROWS; ++r) {
                const QRect pic = SpriteRect(c, r), mask = SpriteMaskRect(c, r);
                for (int y = 0; y < SPRITE_HEIGHT; ++y)
                    for (int x = 0; x < SPRITE_WIDTH; ++x) {
                        // The top byte of the pixel is masked off, so that black compares as 0 and
                        // white as 0xffffff.
                        const QRgb m = sheet.pixel(mask.x() + x, mask.y() + y) & 0xffffff;
                        // A mask pixel is pure black or pure white, with nothing between. White is
                        // the clear part, where the picture pixel has to be black. ASSERT ends the
                        // test at the first bad pixel instead of reporting thousands.
                        ASSERT_TRUE(m == 0 || m == 0xffffff) << name << " cell " << c << "," << r;
                        if (m == 0xffffff) {
                            ASSERT_EQ(sheet.pixel(pic.x() + x, pic.y() + y) & 0xffffff, 0u)
                                << name << " cell " << c << "," << r;
                        }
                    }
            }
        // These are the events whose file the theme names; the other sounds have fixed names and
        // are the same for all themes.
        for (Sound s :
             {Sound::PickUp, Sound::PutDown, Sound::Add, Sound::Capture, Sound::Oi, Sound::KillMan1,
              Sound::KillMan2, Sound::KillMan3, Sound::KillMan4, Sound::KillTreeCoastal,
              Sound::KillTreeEverywhere, Sound::KillCastle, Sound::KillCapital}) {
            const std::string& file = ThemeSoundName(theme, s);
            ASSERT_FALSE(file.empty()) << name;
            // A name without a readable wave file behind it gives -1 and fails here.
            EXPECT_GT(WaveFileDurationMs(game.programFolder + THEMES_FOLDER + file), 0) << file;
        }
    }
}

} // namespace
} // namespace vell
