// The artwork of the theme sprite sheets (see SpriteSheet.h): four soldiers
// of growing strength with four frames of a small hop each, the capital
// with a flag that waves over four frames and a still one, two trees, the
// castle, the grave and the sea. Every piece is pixel art painted from
// patterns, so it stays crisp at 18 x 28.
#include "SpriteSheet.h"

#include "PixelSprite.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace vell::assets {
namespace {

constexpr int FRAMES = 4;
// How high a soldier hops in frames 0..3: standing, rising, top, falling.
constexpr int HOP[FRAMES] = {0, 1, 2, 1};
// The row the soldiers stand on, and the ground shadow row under it.
constexpr int FEET_ROW = 25;
constexpr int SHADOW_ROW = 26;

// ---- colours ------------------------------------------------------------

struct Look {
    Palette palette;
    QColor outline;
    QColor shadow;
};

Palette CommonPalette() {
    return {
        {'k', QColor(40, 30, 26)},    {'s', QColor(246, 204, 164)}, {'S', QColor(206, 152, 112)},
        {'h', QColor(122, 80, 40)},   {'m', QColor(206, 212, 222)}, {'M', QColor(134, 140, 158)},
        {'w', QColor(252, 253, 255)}, {'r', QColor(214, 44, 40)},   {'R', QColor(142, 24, 24)},
        {'o', QColor(252, 212, 64)},  {'O', QColor(190, 140, 28)},  {'d', QColor(156, 104, 56)},
        {'D', QColor(100, 66, 34)},   {'e', QColor(252, 250, 244)}, {'u', QColor(64, 108, 206)},
        {'U', QColor(40, 70, 150)},   {'c', QColor(232, 222, 196)}, {'C', QColor(180, 168, 140)},
        {'t', QColor(150, 150, 150)}, {'T', QColor(104, 104, 110)}, {'q', QColor(196, 196, 200)},
        {'f', QColor(66, 46, 30)},    {'n', QColor(112, 98, 82)},
    };
}

// The colours that differ between the two looks: 'y'/'Y' the peasant's hat,
// 'b'/'B' his tunic, 'g'/'G' the spearman's tunic, 'x' the knight's
// tabard, 'p'/'P' the lord's cloak, 'a'/'A' shield paint, 'l'/'L' leaves,
// 'z'/'Z' roof.
Look MakeLook(SheetStyle style) {
    Look look;
    look.palette = CommonPalette();
    auto& p = look.palette;
    if (style == SheetStyle::Medieval) {
        p['y'] = QColor(238, 208, 100);
        p['Y'] = QColor(196, 158, 62);
        p['b'] = QColor(172, 116, 62);
        p['B'] = QColor(124, 80, 42);
        p['g'] = QColor(82, 146, 66);
        p['G'] = QColor(52, 100, 44);
        p['p'] = QColor(144, 64, 186);
        p['P'] = QColor(98, 40, 132);
        p['a'] = QColor(64, 108, 206);
        p['A'] = QColor(252, 212, 64);
        p['l'] = QColor(92, 170, 64);
        p['L'] = QColor(48, 110, 40);
        p['z'] = QColor(208, 76, 52);
        p['Z'] = QColor(150, 48, 34);
        p['x'] = QColor(214, 44, 40);
        look.outline = QColor(36, 28, 22);
        look.shadow = QColor(28, 28, 24);
    } else {
        p['y'] = QColor(184, 66, 50);
        p['Y'] = QColor(130, 42, 32);
        p['b'] = QColor(150, 136, 118);
        p['B'] = QColor(104, 92, 80);
        p['g'] = QColor(70, 110, 170);
        p['G'] = QColor(44, 74, 124);
        p['p'] = QColor(120, 84, 56);
        p['P'] = QColor(82, 56, 36);
        p['a'] = QColor(200, 40, 40);
        p['A'] = QColor(246, 246, 240);
        p['l'] = QColor(60, 120, 96);
        p['L'] = QColor(30, 76, 62);
        p['z'] = QColor(96, 140, 70);
        p['Z'] = QColor(60, 96, 46);
        p['x'] = QColor(64, 108, 206);
        look.outline = QColor(22, 26, 36);
        look.shadow = QColor(20, 24, 34);
    }
    return look;
}

// ---- soldiers -----------------------------------------------------------

using Rows = std::vector<const char*>;

// Strength 1: a peasant in a straw hat with a pitchfork.
const Rows PEASANT = {
    "..................", //  0
    "..................", //  1
    "..................", //  2
    "..................", //  3
    "..................", //  4
    "............w.w...", //  5
    "............m.m...", //  6
    "............mmm...", //  7
    ".............d....", //  8
    "......yyyy...d....", //  9
    ".....yYyyYy..d....", // 10
    "...yyyyyyyyyyd....", // 11
    ".....hssssh..d....", // 12
    ".....skssks..d....", // 13
    ".....ssssss..d....", // 14
    "......sSSs...d....", // 15
    ".....bbbbbb..d....", // 16
    "....bbbbbbbbss....", // 17
    "....bbbBbbbb.d....", // 18
    "...sbbbbbbbb.d....", // 19
    "...sbBBBBBBb.d....", // 20
    ".....bbbbbb..d....", // 21
    ".....bbbbbb..d....", // 22
    ".....nn..nn..d....", // 23
    ".....nn..nn..d....", // 24
    "....fff..fff.d....", // 25
};

// Strength 2: a spearman with an iron hat, a round shield and a spear.
const Rows SPEARMAN = {
    "..................", //  0
    "..................", //  1
    "..................", //  2
    ".............w....", //  3
    "............wmM...", //  4
    "............mmM...", //  5
    ".............M....", //  6
    "......MMMM...d....", //  7
    ".....MmwmmM..d....", //  8
    "....MMMMMMMM.d....", //  9
    ".....hssssh..d....", // 10
    ".....skssks..d....", // 11
    ".....ssssss..d....", // 12
    "......sSSs...d....", // 13
    ".....gggggg..d....", // 14
    "....gggggggggss...", // 15
    "....ggggGggg.d....", // 16
    "....gggggggg.d....", // 17
    "....gGggggGg.d....", // 18
    "....gggggggg.d....", // 19
    "....DDDDDDDD.d....", // 20
    ".....gggggg..d....", // 21
    ".....nn..nn..d....", // 22
    ".....nn..nn..d....", // 23
    ".....nn..nn..d....", // 24
    "....fff..fff.d....", // 25
};
const Rows ROUND_SHIELD = {
    "..dDd..", ".dddDD.", "ddaaaDD", "dda.aDD", "ddaaaDD", ".dddDD.", "..dDd..",
};

// Strength 3: a knight in a great helm with a plume, tabard, sword and shield.
const Rows KNIGHT = {
    "..................", //  0
    "..................", //  1
    "..............w...", //  2
    ".......rr.....wM..", //  3
    "......rrR.....wM..", //  4
    ".....MmmmM....wM..", //  5
    "....MmwmmmM...wM..", //  6
    "....MmmmmmM...wM..", //  7
    "....MkkkkkM...wM..", //  8
    "....MmmmmmM...wM..", //  9
    ".....MmmmM....wM..", // 10
    "....MmmmmmmM.oooo.", // 11
    "...MmmmxxxxmMmDm..", // 12
    "...MmmmxxxxmMmmm..", // 13
    "...MmmmxxxxmM.o...", // 14
    "....MmmxxxxM......", // 15
    "....MmmxxxxM......", // 16
    "....MoooooOM......", // 17
    "....MmmxxxxM......", // 18
    ".....mmmmmm.......", // 19
    ".....mM..mM.......", // 20
    ".....mM..mM.......", // 21
    ".....mM..mM.......", // 22
    ".....mM..mM.......", // 23
    ".....mM..mM.......", // 24
    "....MMM..MMM......", // 25
};
const Rows HEATER_SHIELD = {
    "aaaAaaa", "aaaAaaa", "AAAAAAA", "aaaAaaa", "aaaAaaa", ".aaAaa.", "..aAa..", "...a...",
};

// Strength 4: a lord with a crown, an ermine collar, a cloak and a great sword.
const Rows LORD = {
    "..................", //  0
    "..................", //  1
    "..............w...", //  2
    ".....o.oo.o...wM..", //  3
    ".....oooooo...wM..", //  4
    ".....oOrrOo...wM..", //  5
    ".....hssssh...wM..", //  6
    ".....skssks...wM..", //  7
    ".....ssssss...wM..", //  8
    ".....hsSSsh...wM..", //  9
    "......hhhh...oooo.", // 10
    "...eekeekeekeeDo..", // 11
    "..ppeeeeeeeeesss..", // 12
    "..ppprrrrrrppsss..", // 13
    "..ppprroorrpp.o...", // 14
    "..pppprrrrrppp....", // 15
    "..pppprrrrrppp....", // 16
    "..PppprrrrrppP....", // 17
    "..PppprrrrrppP....", // 18
    "..PPpprrrrrpPP....", // 19
    "..PPpprrrrrpPP....", // 20
    "..PPPprrrrrPPP....", // 21
    "..ekeekeekeeke....", // 22
    "......rr.rr.......", // 23
    "......rr.rr.......", // 24
    ".....fff.fff......", // 25
};

// Nordic heads and arms painted over the soldiers above: a woollen cap
// and an axe for the thrall, a nasal helm and a painted round shield for
// the huscarl.
const Rows WOOL_CAP_AND_AXE = {
    ".............Dmw..", //  7
    ".......ee....Dmmw.", //  8
    "......yyyy...Dmmw.", //  9
    ".....yyyyyy..Dmw..", // 10
    ".....YYYYYY..d....", // 11
};
const Rows NASAL_HELM = {
    ".......M......wM..", //  3
    "......MmM.....wM..", //  4
    ".....MmwmM....wM..", //  5
    "....MmmwmmM...wM..", //  6
    "....MmmmmmM...wM..", //  7
    "....MMMMMMM...wM..", //  8
    "....hskMksh...wM..", //  9
    "....hssMssh...wM..", // 10
};
const Rows PAINTED_SHIELD = {
    "..aAa..", ".aaAaa.", "aaaAaaa", "AAAoAAA", "aaaAaaa", ".aaAaa.", "..aAa..",
};

// Clears the rows [top, top + count) before a pattern replaces them.
void ClearRows(PixelSprite& s, int top, int count) {
    for (int y = top; y < top + count; ++y)
        for (int x = 0; x < SPRITE_WIDTH; ++x)
            s.Clear(x, y);
}

// The soldier of strength s (1..4) standing at rest, without outline.
PixelSprite Soldier(int strength, SheetStyle style, const Look& look) {
    const bool nordic = style == SheetStyle::Nordic;
    PixelSprite s;
    switch (strength) {
    case 1:
        s.Pattern(PEASANT, look.palette);
        if (nordic) {
            ClearRows(s, 5, 7);
            s.Pattern(WOOL_CAP_AND_AXE, look.palette, 0, 7);
        }
        break;
    case 2:
        s.Pattern(SPEARMAN, look.palette);
        s.Pattern(ROUND_SHIELD, look.palette, 1, 14);
        break;
    case 3:
        s.Pattern(KNIGHT, look.palette);
        if (nordic) {
            ClearRows(s, 3, 8);
            s.Pattern(NASAL_HELM, look.palette, 0, 3);
            s.Pattern(PAINTED_SHIELD, look.palette, 1, 12);
        } else {
            s.Pattern(HEATER_SHIELD, look.palette, 1, 12);
        }
        break;
    default:
        s.Pattern(LORD, look.palette);
        break;
    }
    return s;
}

PixelSprite SoldierFrame(int strength, int frame, SheetStyle style, const Look& look) {
    PixelSprite s = Soldier(strength, style, look);
    s.Shift(0, -HOP[frame]);
    s.Outline(look.outline);
    // The ground shadow stays where the feet were; it grows a little
    // thinner while the soldier is in the air.
    const int half = 5 - HOP[frame];
    for (int x = 8 - half; x <= 8 + half; ++x)
        if (!s.Opaque(x, SHADOW_ROW)) s.Set(x, SHADOW_ROW, look.shadow);
    return s;
}

// ---- capital ------------------------------------------------------------

// Medieval: a half-timbered town hall with a red roof.
const Rows TOWN_HALL = {
    "........D.........", // 10
    ".......zzZ........", // 11
    "......zzzZZ.......", // 12
    ".....zzzzZZZ......", // 13
    "....zzzzzZZZZ.....", // 14
    "...zzzzzzZZZZZ....", // 15
    "..zzzzzzzZZZZZZ...", // 16
    ".ZZZZZZZZZZZZZZZ..", // 17
    "..DDDDDDDDDDDDD...", // 18
    "..DcDuuDccDuuDc...", // 19
    "..DcDuuDccDuuDc...", // 20
    "..DDDDDDDDDDDDD...", // 21
    "..DccccdddccccD...", // 22
    "..DcDccdodccDcD...", // 23
    "..DDcccdddcccDD...", // 24
    "..DDDDDdddDDDDD...", // 25
    ".CCCCCCCCCCCCCCC..", // 26
};
// Nordic: a log longhouse under a turf roof with snow on the ridge.
const Rows LONGHOUSE = {
    "........D.........", // 10
    "........D.........", // 11
    "........D.........", // 12
    "......eeeee.......", // 13
    "....eezzzzzee.....", // 14
    "..eezzzzzzzzzee...", // 15
    ".zzzzzzzzzzzzzzz..", // 16
    ".ZZZZZZZZZZZZZZZ..", // 17
    "..ddddddddddddd...", // 18
    "..DDDDDDDDDDDDD...", // 19
    "..dddddDDDddddd...", // 20
    "..DDDDDDkDDDDDD...", // 21
    "..dddddDkDddddd...", // 22
    "..DDDDDDkDDDDDD...", // 23
    "..dddddDkDddddd...", // 24
    "..DDDDDDkDDDDDD...", // 25
    ".eeeeeeeeeeeeeee..", // 26
};
constexpr int BUILDING_TOP = 10;
constexpr int POLE_X = 8;
constexpr int POLE_TOP = 1;
constexpr int FLAG_LEFT = 9;
constexpr int FLAG_WIDTH = 7;
constexpr int FLAG_TOP = 2;
constexpr int FLAG_HEIGHT = 5;

// The flag on its pole: waving in phase 0..3, or hanging still (phase -1).
void Flag(PixelSprite& s, int phase, const Look& look) {
    const QColor pole = look.palette.at('D');
    const QColor cloth = look.palette.at('a');
    const QColor light = cloth.lighter(135);
    const QColor dark = cloth.darker(140);
    const QColor stripe = look.palette.at('A');
    s.VLine(POLE_X, POLE_TOP + 1, BUILDING_TOP, pole);
    s.Set(POLE_X, POLE_TOP, look.palette.at('o'));
    if (phase < 0) {
        // Hanging limp beside the pole.
        s.Rect(FLAG_LEFT, FLAG_TOP, 2, 7, cloth);
        s.VLine(FLAG_LEFT + 1, FLAG_TOP, FLAG_TOP + 6, dark);
        s.Set(FLAG_LEFT, FLAG_TOP + 7, cloth);
        s.Set(FLAG_LEFT, FLAG_TOP + 3, stripe);
        s.Set(FLAG_LEFT + 1, FLAG_TOP + 3, stripe);
        return;
    }
    // A wave runs out along the cloth; its height grows away from the pole.
    const double pi = 3.14159265358979;
    auto offset = [&](int i) {
        const double amplitude = 1.4 * i / (FLAG_WIDTH - 1);
        return static_cast<int>(std::lround(amplitude * std::sin(i * 1.1 - phase * pi / 2)));
    };
    for (int i = 0; i < FLAG_WIDTH; ++i) {
        const int dy = offset(i);
        const int slope = (i + 1 < FLAG_WIDTH ? offset(i + 1) : dy) - (i > 0 ? offset(i - 1) : dy);
        const QColor c = slope < 0 ? light : slope > 0 ? dark : cloth;
        for (int j = 0; j < FLAG_HEIGHT; ++j)
            s.Set(FLAG_LEFT + i, FLAG_TOP + dy + j, j == 2 ? stripe : c);
    }
}

PixelSprite Capital(int phase, SheetStyle style, const Look& look) {
    PixelSprite s;
    s.Pattern(style == SheetStyle::Medieval ? TOWN_HALL : LONGHOUSE, look.palette, 0, BUILDING_TOP);
    Flag(s, phase, look);
    s.Outline(look.outline);
    return s;
}

// ---- trees, castle, grave -----------------------------------------------

// Medieval inland tree: a round oak.
const Rows OAK = {
    "......lllll.......", //  6
    "....lllllLlll.....", //  7
    "...llwlllllLll....", //  8
    "..lllllllllLLll...", //  9
    "..llllllLlllLLl...", // 10
    ".lllllllllllLLLl..", // 11
    ".llllLlllllLLLLl..", // 12
    ".llllllllllLLLLl..", // 13
    ".lllllllLlLLLLLl..", // 14
    "..lLllllllLLLLL...", // 15
    "..LllllLlLLLLLL...", // 16
    "...LLLLLLLLLLL....", // 17
    ".....LLdDLLL......", // 18
    ".......dD.........", // 19
    ".......dD.........", // 20
    ".......dD.........", // 21
    ".......dD.........", // 22
    "......ddDD........", // 23
    ".....dd..DD.......", // 24
    "..................", // 25
};
// Medieval coastal tree: a palm bent by the wind, with coconuts.
const Rows PALM = {
    "......ll...ll.....", //  4
    "....lll.l.l.lll...", //  5
    "...ll..lllll..ll..", //  6
    "..l...llLLLll...l.", //  7
    "....lll.dDD.lll...", //  8
    "...ll..l.oO.l..ll.", //  9
    "..l...l..dD..l...l", // 10
    ".....l...dD...l...", // 11
    ".........dD.......", // 12
    "........dD........", // 13
    "........dD........", // 14
    "........dD........", // 15
    ".......dD.........", // 16
    ".......dD.........", // 17
    ".......dD.........", // 18
    "......dD..........", // 19
    "......dD..........", // 20
    "......dD..........", // 21
    "......dDD.........", // 22
    ".....ddDD.........", // 23
    "....yyYYyy........", // 24
};
// Nordic inland tree: a fir with snow on its tiers.
const Rows SNOW_FIR = {
    "........e.........", //  3
    ".......eLl........", //  4
    "......elLLl.......", //  5
    ".....elllLLl......", //  6
    "......eelLl.......", //  7
    ".....ellLLLl......", //  8
    "....elllLLLLl.....", //  9
    "...elllllLLLLl....", // 10
    ".....eeellLl......", // 11
    "....elllLLLLl.....", // 12
    "...ellllLLLLLl....", // 13
    "..elllllLLLLLLl...", // 14
    "...eeeellLLlll....", // 15
    "..ellllllLLLLLl...", // 16
    ".elllllllLLLLLLl..", // 17
    ".eeeeellLLLlllll..", // 18
    "........dD........", // 19
    "........dD........", // 20
    "........dD........", // 21
    ".......ddDD.......", // 22
    ".....eeeeeeee.....", // 23
};
// Nordic coastal tree: a birch with a thin crown.
const Rows BIRCH = {
    ".......ll.........", //  5
    ".....lllLl.l......", //  6
    "....llllLLlll.....", //  7
    "...lll.lLlLLll....", //  8
    "...llllleLLLl.....", //  9
    "....lll.eLLLll....", // 10
    "...lllLlelLlLl....", // 11
    "....llLLeLLll.....", // 12
    ".....lLLeeLl......", // 13
    ".......eeL........", // 14
    ".......ek.........", // 15
    ".......ee.........", // 16
    ".......ke.........", // 17
    ".......ee.........", // 18
    ".......ek.........", // 19
    ".......ee.........", // 20
    ".......ke.........", // 21
    ".......ee.........", // 22
    "......eeee........", // 23
    ".....eeeeeee......", // 24
};

// Medieval castle: a stone keep with battlements and a gate.
const Rows KEEP = {
    "..qq.qq.qq.qq.....", //  7
    "..qt.qt.qt.qt.....", //  8
    "..qqqqqqqqqqqq....", //  9
    "..qttttttttttT....", // 10
    "...qttqtttttT.....", // 11
    "...qttttttqtT.....", // 12
    "...qtttkktttT.....", // 13
    "...qttqkkttqT.....", // 14
    "...qtttttttTT.....", // 15
    "...qttqttttqT.....", // 16
    "...qtttttttTT.....", // 17
    "..qqqqqqqqqqqT....", // 18
    "..qttttqtttttT....", // 19
    "..qtttkkkktqtT....", // 20
    "..qttkkkkkkttT....", // 21
    "..qtqkkkkkkttT....", // 22
    "..qttkkkkkkqtT....", // 23
    "..qttkkkkkkttT....", // 24
    "..TTTTTTTTTTTT....", // 25
};
// Nordic castle: a log watchtower behind a palisade.
const Rows WATCHTOWER = {
    "....eeeeeeee......", //  6
    "...zzzzzzzzzz.....", //  7
    "..ZZZZZZZZZZZZ....", //  8
    "....dDkkkkdD......", //  9
    "....dDkkkkdD......", // 10
    "...DDDDDDDDDD.....", // 11
    "....dDddddDd......", // 12
    "....dDdDddDd......", // 13
    "....dDddddDd......", // 14
    "..d.d.d.d.d.d.d...", // 15
    "..dDdDdDdDdDdDd...", // 16
    "..dDdDdDdDdDdDd...", // 17
    "..dDdDdDdDdDdDd...", // 18
    "..dDdDkkkkdDdDd...", // 19
    "..dDdkkkkkkDdDd...", // 20
    "..dDdkkkkkkDdDd...", // 21
    "..dDdkkkkkkDdDd...", // 22
    "..dDdkkkkkkDdDd...", // 23
    "..dDdkkkkkkDdDd...", // 24
    ".eeeeeeeeeeeeeee..", // 25
};

// Medieval grave: a headstone with a cross on a mound of earth.
const Rows HEADSTONE = {
    "......qqqq........", // 13
    ".....qqttttT......", // 14
    "....qqttttttT.....", // 15
    "....qtttTttTT.....", // 16
    "....qttTTTtTT.....", // 17
    "....qtttTttTT.....", // 18
    "....qtttTttTT.....", // 19
    "....qttttttTT.....", // 20
    "....qttttttTT.....", // 21
    "....qttttttTT.....", // 22
    "...ddddddddddD....", // 23
    "..ddddDddddDDDD...", // 24
    ".dDddddDdddddDDD..", // 25
};
// Nordic grave: a tall rune stone with red carvings in the snow.
const Rows RUNE_STONE = {
    ".......qq.........", //  9
    "......qqtT........", // 10
    ".....qttttT.......", // 11
    ".....qtrttT.......", // 12
    ".....qtrrtTT......", // 13
    ".....qtrtrTT......", // 14
    "....qttrttTT......", // 15
    "....qtrrrtTT......", // 16
    "....qttrttTT......", // 17
    "....qtrtrtTT......", // 18
    "....qtrttrTT......", // 19
    "....qttrttTT......", // 20
    "....qttttttT......", // 21
    "....qttttttTT.....", // 22
    "...eeeeeeeeeee....", // 23
    "..eeeeeeeeeeeee...", // 24
};

PixelSprite Piece(const Rows& rows, int top, const Look& look) {
    PixelSprite s;
    s.Pattern(rows, look.palette, 0, top);
    s.Outline(look.outline);
    return s;
}

// ---- sea ----------------------------------------------------------------

// A small generator of the artwork's own, so the sheet is the same on every run.
struct ArtRandom {
    uint32_t state;
    int Next(int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(bound));
    }
};

// The sea: calm water with short crests and glints. The renderer tiles
// 42 x 24 windows taken at random places, so the texture has no feature
// larger than a crest and no slow change of brightness that would show
// the seams.
void DrawSea(QImage& sheet, SheetStyle style) {
    const bool nordic = style == SheetStyle::Nordic;
    const QColor base = nordic ? QColor(38, 70, 104) : QColor(34, 96, 178);
    const QColor crest = nordic ? QColor(132, 166, 192) : QColor(120, 180, 236);
    const QColor trough = nordic ? QColor(26, 52, 80) : QColor(24, 72, 146);
    const QColor glint = nordic ? QColor(236, 246, 252) : QColor(214, 238, 255);
    ArtRandom rnd{nordic ? 7u : 3u};
    const int left = 0, top = SEA_TOP - 1, w = SHEET_WIDTH, h = SHEET_HEIGHT - top;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = rnd.Next(9) - 4; // fine grain
            sheet.setPixel(left + x, top + y,
                           qRgb(std::clamp(base.red() + n, 0, 255),
                                std::clamp(base.green() + n, 0, 255),
                                std::clamp(base.blue() + 2 * n, 0, 255)));
        }
    // Crests: a light arc of three to six pixels over a darker one.
    const int crests = nordic ? 90 : 150;
    for (int i = 0; i < crests; ++i) {
        const int x = rnd.Next(w), y = 1 + rnd.Next(h - 2);
        const int len = 3 + rnd.Next(4);
        for (int k = 0; k < len; ++k) {
            const int cx = left + x + k;
            if (cx >= w) break;
            const int lift = (k == 0 || k == len - 1) ? 0 : -1; // a gentle hump
            sheet.setPixel(cx, top + y + lift, crest.rgb());
            if (top + y + 1 < SHEET_HEIGHT) sheet.setPixel(cx, top + y + 1, trough.rgb());
        }
    }
    // Glints.
    for (int i = 0; i < (nordic ? 30 : 40); ++i) {
        const int x = rnd.Next(w), y = rnd.Next(h);
        sheet.setPixel(left + x, top + y, glint.rgb());
        if (nordic && x + 1 < w) sheet.setPixel(left + x + 1, top + y, glint.rgb()); // ice floes
    }
}

} // namespace

QImage DrawSpriteSheet(SheetStyle style) {
    const Look look = MakeLook(style);
    QImage sheet(SHEET_WIDTH, SHEET_HEIGHT, QImage::Format_RGB32);
    sheet.fill(qRgb(0, 0, 0));
    // Every mask starts clear (white); unused cells stay so.
    for (int y = MASK_OFFSET_Y; y < SEA_TOP - 1; ++y)
        for (int x = 0; x < SHEET_WIDTH; ++x)
            sheet.setPixel(x, y, qRgb(255, 255, 255));

    auto put = [&sheet](const PixelSprite& s, int column, int row) {
        const int x = CELL_STEP_X * column + 1, y = CELL_STEP_Y * row + 1;
        s.CutInto(sheet, x, y, x, y + MASK_OFFSET_Y);
    };
    for (int strength = 1; strength <= 4; ++strength)
        for (int frame = 0; frame < FRAMES; ++frame)
            put(SoldierFrame(strength, frame, style, look), strength - 1, frame);
    for (int frame = 0; frame < FRAMES; ++frame)
        put(Capital(frame, style, look), 4, frame);
    put(Capital(-1, style, look), 5, 0);
    const bool medieval = style == SheetStyle::Medieval;
    put(medieval ? Piece(OAK, 6, look) : Piece(SNOW_FIR, 3, look), 5, 1);
    put(medieval ? Piece(PALM, 4, look) : Piece(BIRCH, 5, look), 5, 2);
    put(medieval ? Piece(KEEP, 7, look) : Piece(WATCHTOWER, 6, look), 6, 0);
    put(medieval ? Piece(HEADSTONE, 13, look) : Piece(RUNE_STONE, 9, look), 6, 1);
    DrawSea(sheet, style);
    return sheet;
}

} // namespace vell::assets
