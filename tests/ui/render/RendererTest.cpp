// The board renderer: hexes and their rims, the sea and the shared
// generator, shadows, the selected province's outline, sprite placement and
// frames, the refusal marker, which boxes a window height shows, and the
// pointer-only update.
#include "RenderFixture.h"

#include "formats/LanguageFile.h"
#include "islands/IslandGenerator.h"
#include "islands/ShareOut.h"
#include "model/Board.h"
#include "model/Provinces.h"
#include "ui/render/BoardRenderer.h"
#include "ui/render/BuiltinPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace vell {
namespace {

using test::CellRgb;
using test::RenderFixture;
using test::SeaRgb;

constexpr QRgb BLACK = 0xff000000;
constexpr QRgb WHITE = 0xffffffff;
constexpr QRgb GREY = 0xffc0c0c0;

bool IsSea(QRgb p) {
    return qRed(p) == 0 && qBlue(p) >= 100 && qBlue(p) < 160;
}

// True when a pixel of the 3 x 3 block around (x, y) is white.
bool WhiteNear(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(x + dx, y + dy) == WHITE) return true;
    return false;
}

TEST(PaintHex, ColourInsideBlackRimAndNothingOutside) {
    const QRgb ground = qRgb(0x12, 0x34, 0x56);
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(ground);
    PaintHex(image, 30, 30, 10, 200, 30);
    const QRgb colour = qRgb(10, 200, 30);
    EXPECT_EQ(image.pixel(30, 30), colour);
    EXPECT_EQ(image.pixel(30, 19), colour);
    EXPECT_EQ(image.pixel(42, 30), colour);
    // The rim: top and bottom rows, the left and right corners.
    EXPECT_EQ(image.pixel(30, 18), BLACK);
    EXPECT_EQ(image.pixel(30, 42), BLACK);
    EXPECT_EQ(image.pixel(16, 30), BLACK);
    EXPECT_EQ(image.pixel(44, 30), BLACK);
    // Outside the hex the surface is untouched, also beside the corners.
    EXPECT_EQ(image.pixel(15, 30), ground);
    EXPECT_EQ(image.pixel(45, 30), ground);
    EXPECT_EQ(image.pixel(30, 17), ground);
    EXPECT_EQ(image.pixel(30, 43), ground);
    EXPECT_EQ(image.pixel(17, 19), ground);
}

TEST(PaintHex, ShadowBlackensTheFullShapeOnly) {
    const QRgb ground = qRgb(90, 90, 90);
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(ground);
    PaintHexShadow(image, 30, 30);
    EXPECT_EQ(image.pixel(30, 30), BLACK);
    EXPECT_EQ(image.pixel(16, 30), BLACK);
    EXPECT_EQ(image.pixel(30, 18), BLACK);
    EXPECT_EQ(image.pixel(15, 30), ground);
    EXPECT_EQ(image.pixel(17, 19), ground);
}

TEST(PaintHex, ClipsAtTheSurfaceEdges) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(WHITE);
    PaintHex(image, 0, 0, 1, 2, 3);
    PaintHex(image, 39, 39, 1, 2, 3);
    PaintHex(image, -500, 9000, 1, 2, 3);
    PaintHexShadow(image, 80, -40);
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(39, 39), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(20, 20), WHITE);
    EXPECT_EQ(image.pixel(39, 0), WHITE);
}

// The one-pass masked blit gives what the mask's AND and then the
// picture's OR give, wherever the blit is clipped.
TEST(BlitMasked, SameAsAndThenOrAtEveryClip) {
    const QImage sheet = test::MakeTestSheet();
    QImage ground(60, 50, QImage::Format_RGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ground.setPixel(x, y, qRgb(x * 4, y * 5, 77));
    struct Case {
        int x, y;
        QRect picture, mask;
    };
    const QRect pic = SpriteRect(6, 3), mask = SpriteMaskRect(6, 3);
    const Case cases[] = {
        {20, 10, pic, mask},
        {-5, -7, pic, mask},                                       // off the top left
        {50, 40, pic, mask},                                       // off the bottom right
        {-30, 10, pic, mask},                                      // wholly off
        {10, 10, pic.translated(125, 0), mask.translated(125, 0)}, // off the sheet's right edge
        {10, 10, QRect(0, 250, 18, 28),
         QRect(0, 265, 18, 28)},                          // the mask runs off the sheet's bottom
        {10, 10, QRect(3, 3, 5, 9), QRect(3, 120, 5, 9)}, // an odd width
    };
    for (const Case& c : cases) {
        QImage fused = ground.copy(), twoPass = ground.copy();
        BlitMasked(fused, c.x, c.y, sheet, c.picture, sheet, c.mask);
        BlitAnd(twoPass, c.x, c.y, sheet, c.mask);
        BlitOr(twoPass, c.x, c.y, sheet, c.picture);
        EXPECT_EQ(fused, twoPass) << c.x << "," << c.y;
    }
}

SharedRandom SeaRandom() {
    SharedRandom r;
    r.Seed(0);
    return r;
}

TEST(DrawBoardImage, SeaIsTheSameEveryTimeAndReseedsTheSharedGenerator) {
    RenderFixture f;
    SharedRandom after = SeaRandom();
    for (int k = 0; k < 1000; ++k)
        after.Next();

    f.game.random.Seed(12345);
    f.renderer->DrawBoardImage(1);
    EXPECT_EQ(f.game.random.State(), after.State());
    const QImage first = f.renderer->Images().islandImage.copy();

    f.game.random.Seed(999);
    f.renderer->DrawBoardImage(1);
    EXPECT_EQ(f.game.random.State(), after.State());
    EXPECT_EQ(f.renderer->Images().islandImage, first);

    // Tiles go down the columns: (0, 0), then (0, 24); each takes r1 for y, r2 for x.
    SharedRandom r = SeaRandom();
    for (int tile = 0; tile < 2; ++tile) {
        const int r1 = r.Next(), r2 = r.Next();
        const int sx = r2 % SEA_TEXTURE_X_CHOICES + SEA_TEXTURE_X;
        const int sy = r1 % SEA_TEXTURE_Y_CHOICES + SEA_TEXTURE_Y;
        EXPECT_EQ(f.Island(0, SEA_TILE_HEIGHT * tile), SeaRgb(sx, sy)) << "tile " << tile;
        EXPECT_EQ(f.Island(41, SEA_TILE_HEIGHT * tile + 23), SeaRgb(sx + 41, sy + 23));
    }

    // Without the sea flag the generator is left alone.
    f.game.random.Seed(77);
    f.renderer->DrawBoardImage(0);
    EXPECT_EQ(f.game.random.State(), 77u);
}

TEST(DrawBoardImage, SheetWithoutSeaTextureGivesPlainSeaAndSameGeneratorState) {
    RenderFixture f;
    QImage small(40, 40, QImage::Format_RGB32);
    small.fill(WHITE);
    ASSERT_TRUE(f.renderer->SetSpriteSheet(small));
    EXPECT_FALSE(f.renderer->SetSpriteSheet(QImage())); // a null sheet is refused
    f.renderer->DrawBoardImage(1);
    SharedRandom after = SeaRandom();
    for (int k = 0; k < 1000; ++k)
        after.Next();
    EXPECT_EQ(f.game.random.State(), after.State());
    EXPECT_EQ(f.Island(400, 300), SEA_RGB);
    EXPECT_EQ(f.Island(799, 579), SEA_RGB);
}

TEST(DrawBoardImage, HexesInTheirColoursAndShadowsOverTheSeaOnly) {
    RenderFixture f;
    f.Put(10, 10, LAND, 0); // centre (210, 240)
    f.Put(10, 11, LAND, 1); // right below it: (210, 264)
    f.renderer->DrawBoardImage(1);
    EXPECT_EQ(f.Island(210, 240), f.Side(0));
    EXPECT_EQ(f.Island(210, 264), f.Side(1));
    EXPECT_EQ(f.Island(210, 252), BLACK); // the shared rim
    // The upper hex's shadow, 4 pixels to the south-east, shows over the sea
    // to its right but not over the lower hex, painted after all shadows.
    EXPECT_EQ(f.Island(226, 244), BLACK);
    EXPECT_EQ(f.Island(210, 255), f.Side(1));
    // The lower hex's shadow falls on the sea below it, none to the north-west.
    EXPECT_EQ(f.Island(210, 278), BLACK);
    EXPECT_TRUE(IsSea(f.Island(194, 236)));
    EXPECT_TRUE(IsSea(f.Island(250, 240)));
}

TEST(DrawBoardImage, OneHexRepaintedInANewColour) {
    RenderFixture f;
    f.Put(10, 10, LAND, 0);
    f.renderer->DrawBoardImage(1);
    f.renderer->DrawHexImage(HexIndex(10, 10), 2);
    EXPECT_EQ(f.Island(210, 240), f.Side(2));
    f.renderer->DrawHexImage(-1, 2); // ignored
    f.renderer->DrawHexImage(BOARD_SIZE, 2);
}

// Province 1 of colour 0: (10, 10) and (10, 11) below it; colour 1 owns (11, 10),
// the lower-right neighbour of the first.
struct OutlineFixture : RenderFixture {
    OutlineFixture() {
        Put(10, 10, LAND, 0).province = 1;
        Put(10, 11, LAND, 0).province = 1;
        Put(11, 10, LAND, 1).province = 2;
        game.rec.iSelected = 1;
    }
};

TEST(RenderView, OutlineOnlyAlongProvinceEdges) {
    OutlineFixture f;
    f.Draw();
    const QImage& s = f.renderer->Screen();
    EXPECT_TRUE(WhiteNear(s, 210, 228));  // top edge, to the sea
    EXPECT_TRUE(WhiteNear(s, 220, 246));  // lower right, to the other colour
    EXPECT_TRUE(WhiteNear(s, 210, 276));  // bottom of the lower hex
    EXPECT_FALSE(WhiteNear(s, 210, 252)); // between the two hexes of the province
    EXPECT_FALSE(WhiteNear(s, 231, 264)); // around the other colour's hex, away from the province
}

// A province too light for the white outline gets the dark one, in the
// same place; darker provinces keep the white one.
TEST(RenderView, OutlineTurnsDarkOnLightProvinces) {
    struct Case {
        uint8_t r, g, b;
        bool dark;
    };
    const Case cases[] = {
        {255, 255, 255, true},  // black and white, colour 1
        {210, 210, 210, true},  // black and white, colour 2
        {226, 232, 240, true},  // Nordic, colour 1
        {255, 255, 0, true},    // yellow
        {175, 175, 175, false}, // black and white, colour 3
        {60, 60, 60, false},    // black and white, colour 6
        {200, 40, 40, false},
    };
    auto near = [](const QImage& image, int x, int y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixel(x + dx, y + dy) == colour) return true;
        return false;
    };
    for (const Case& c : cases) {
        OutlineFixture f;
        f.game.rec.bRed[0] = c.r;
        f.game.rec.bGreen[0] = c.g;
        f.game.rec.bBlue[0] = c.b;
        f.renderer->CreateDrawingTools();
        f.Draw();
        const QImage& s = f.renderer->Screen();
        const std::string what =
            std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        const QRgb shown = c.dark ? OUTLINE_DARK_RGB : WHITE;
        const QRgb other = c.dark ? WHITE : OUTLINE_DARK_RGB;
        for (const QPoint edge : {QPoint(210, 228), QPoint(220, 246), QPoint(210, 276)}) {
            EXPECT_TRUE(near(s, edge.x(), edge.y(), shown)) << what;
            if (qRgb(c.r, c.g, c.b) != other) { // white land is white beside any line
                EXPECT_FALSE(near(s, edge.x(), edge.y(), other)) << what;
            }
        }
        EXPECT_FALSE(near(s, 210, 252, shown)) << what; // inside the province
    }
}

TEST(RenderView, NoOutlineWithoutSelectionOrForTheComputer) {
    for (int variant = 0; variant < 3; ++variant) {
        OutlineFixture f;
        if (variant == 0) f.game.rec.iSelected = 0;
        if (variant == 1) f.game.rec.iKind[0] = KIND_COMPUTER;
        if (variant == 2) f.game.rec.iTakenOver[0] = 1;
        f.Draw();
        EXPECT_FALSE(WhiteNear(f.renderer->Screen(), 210, 228)) << "variant " << variant;
    }
}

TEST(RenderView, SpriteTopLeftAtCentreMinus9And21InAnyView) {
    struct View {
        int w, h, viewX, viewY;
    };
    for (const View v : {View{800, 580, 0, 0}, View{600, 500, -100, 40}}) {
        RenderFixture f;
        f.game.iClientWidth = v.w;
        f.game.iClientHeight = v.h;
        f.game.rec.iViewX = v.viewX;
        f.game.rec.iViewY = v.viewY;
        f.Put(10, 10, CASTLE, 0);
        f.Draw();
        const QPoint c = BoardToWindow(f.game, 210, 240);
        EXPECT_EQ(c, QPoint(210 - 400 + v.w / 2 - v.viewX, 240 - 290 + v.h / 2 - v.viewY));
        const int x = c.x() - 9, y = c.y() - 21;
        const QRgb castle = CellRgb(SHEET_COLUMN_BUILDINGS, 0);
        EXPECT_EQ(f.Screen(x + 1, y), castle);
        EXPECT_EQ(f.Screen(x, y + 1), castle);
        EXPECT_EQ(f.Screen(x + 17, y + 27), castle);
        EXPECT_NE(f.Screen(x, y), castle); // the sprite's transparent pixel
        EXPECT_NE(f.Screen(x - 1, y + 5), castle);
        EXPECT_NE(f.Screen(x + 18, y + 5), castle);
        EXPECT_NE(f.Screen(x + 5, y + 28), castle);
    }
}

TEST(SpriteCellOf, PiecesFramesAndWhoMayMove) {
    struct Case {
        const char* what;
        int content, colour, moved, treasury, currentKind;
        int column, row;
    };
    // Hex (10, 10) is index 360; the blink phase is 2.
    const int hex = HexIndex(10, 10);
    const int flagRow = (2 + hex) % 4;
    const Case cases[] = {
        {"inland tree", TREE_EVERYWHERE, 0, 0, 0, KIND_PERSON, 5, 1},
        {"coastal tree", TREE_COASTAL, 0, 0, 0, KIND_PERSON, 5, 2},
        {"castle", CASTLE, 0, 0, 0, KIND_PERSON, 6, 0},
        {"grave", GRAVE, 0, 0, 0, KIND_PERSON, 6, 1},
        {"soldier that may move", MAN3, 0, 0, 0, KIND_PERSON, 2, 2},
        {"soldier that has moved", MAN3, 0, 1, 0, KIND_PERSON, 2, 0},
        {"soldier of another colour", MAN2, 1, 0, 0, KIND_PERSON, 1, 0},
        {"soldier while the computer moves", MAN4, 0, 0, 0, KIND_COMPUTER, 3, 0},
        {"capital with 9 coins", CAPITAL, 0, 0, 9, KIND_PERSON, 5, 0},
        {"capital with 10 coins", CAPITAL, 0, 0, 10, KIND_PERSON, 4, flagRow},
        {"capital with 10 coins, computer", CAPITAL, 0, 0, 10, KIND_COMPUTER, 5, 0},
        {"capital of another colour", CAPITAL, 1, 0, 50, KIND_PERSON, 5, 0},
        {"plain land", LAND, 0, 0, 0, KIND_PERSON, -1, 0},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        f.game.rec.iBlink = 2;
        f.game.rec.iKind[0] = c.currentKind;
        Hex& h = f.Put(10, 10, c.content, c.colour);
        h.moved = static_cast<int16_t>(c.moved);
        h.treasury = static_cast<int16_t>(c.treasury);
        const SpriteCell cell = SpriteCellOf(f.game, hex);
        EXPECT_EQ(cell.column, c.column) << c.what;
        if (c.column >= 0) {
            EXPECT_EQ(cell.row, c.row) << c.what;
        }
    }
}

TEST(RenderView, SoldierFrameFollowsTheBlinkOnlyWhileHeMayMove) {
    for (int moved = 0; moved <= 1; ++moved)
        for (int blink = 0; blink < 4; ++blink) {
            RenderFixture f;
            f.game.rec.iBlink = blink;
            f.Put(10, 10, MAN2, 0).moved = static_cast<int16_t>(moved);
            f.Draw();
            EXPECT_EQ(f.Screen(210 - 9 + 5, 240 - 21 + 5), CellRgb(1, moved ? 0 : blink))
                << "moved " << moved << " blink " << blink;
        }
}

TEST(RenderView, RefusalMarkerPointSitsOnTheHex) {
    RenderFixture f;
    f.Put(10, 10, LAND, 1);
    f.Draw();
    const QImage plain = f.renderer->Screen().copy();
    f.game.iHighlightHex = HexIndex(10, 10);
    f.renderer->RenderView(RENDER_ALL);
    const QImage& image = f.renderer->Images().markerImage;
    const QImage& mask = f.renderer->Images().markerMask;
    for (int y = 0; y < MARKER_HEIGHT; ++y)
        for (int x = 0; x < MARKER_WIDTH; ++x) {
            const int sx = 210 - 7 + x, sy = 240 - 28 + y;
            const QRgb expected = (plain.pixel(sx, sy) & mask.pixel(x, y)) | image.pixel(x, y);
            ASSERT_EQ(f.Screen(sx, sy), expected) << x << "," << y;
        }
}

TEST(RenderView, WindowHeightDecidesThePlayersBoxAndTheLegend) {
    struct Case {
        int height;
        bool players, legend;
    };
    for (const Case c : {Case{580, true, true}, Case{515, true, true}, Case{514, true, false},
                         Case{500, true, false}, Case{431, true, false}, Case{430, false, false}}) {
        RenderFixture f;
        f.game.iClientHeight = c.height;
        f.Draw();
        // Just inside each box's frame: the box face.
        EXPECT_EQ(f.Screen(800 - 131, PLAYERS_BOX_Y + 1) == GREY, c.players) << c.height;
        if (c.height > LEGEND_BOX_Y + 1) {
            EXPECT_EQ(f.Screen(800 - 131, LEGEND_BOX_Y + 1) == GREY, c.legend) << c.height;
        }
        EXPECT_EQ(f.Screen(800 - 131, PROVINCE_BOX_Y + 1), GREY);
    }
}

TEST(RenderView, GameOverBannerAcrossTheBoardLeftOfThePanel) {
    const auto whiteAndBlack = [](RenderFixture& f, QRect area) {
        int white = 0, black = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (f.Screen(x, y) == WHITE) ++white;
                if (f.Screen(x, y) == BLACK) ++black;
            }
        return std::pair{white, black};
    };
    for (const int over : {0, 1}) {
        RenderFixture f;
        f.game.rec.iGameOver = over;
        f.Draw();
        // The text is centred on ((800 - 128) / 2, 290 - 22): look left and right of
        // that centre, and far from it.
        const auto [white, black] = whiteAndBlack(f, QRect(336 - 40, 268, 80, 44));
        EXPECT_EQ(white > 20, over == 1);
        EXPECT_EQ(black > 20, over == 1);
        EXPECT_EQ(whiteAndBlack(f, QRect(20, 40, 100, 60)).first, 0);
    }
}

TEST(RenderView, NothingWhileNoGameIsInProgress) {
    RenderFixture f;
    f.Draw();
    const QImage before = f.renderer->Screen().copy();
    f.repaints.clear();
    f.game.rec.iPlaying = 0;
    f.Put(10, 10, CASTLE, 0);
    f.renderer->DrawBoardImage(1);
    f.renderer->RenderView(RENDER_ALL);
    EXPECT_TRUE(f.repaints.empty());
    EXPECT_EQ(f.renderer->Screen(), before);
}

TEST(RenderView, FullFrameRepaintsTheWholeClientArea) {
    RenderFixture f;
    f.game.iClientWidth = 600;
    f.game.iClientHeight = 456;
    f.Draw();
    ASSERT_EQ(f.repaints.size(), 1u);
    EXPECT_EQ(f.repaints.back(), QRect(0, 0, 600, 456));
}

// Pixels of two images that differ outside a rectangle.
int ChangesOutside(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!area.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

TEST(RenderView, PointerUpdateTouchesOnlyTheAreaAroundOldAndNewPointer) {
    RenderFixture f;
    f.Put(6, 4, MAN1, 0);
    f.renderer->SetPointerPos(100, 100);
    f.Draw();
    const QImage before = f.renderer->Screen().copy();
    // The board changes, but a pointer update does not redraw it.
    f.Put(20, 10, CASTLE, 0);
    f.renderer->DrawBoardImage(0);
    f.repaints.clear();

    f.game.rec.iInHand = MAN3;
    f.renderer->SetPointerPos(140, 120);
    f.renderer->RenderView(RENDER_POINTER);
    ASSERT_EQ(f.repaints.size(), 1u);
    const QRect dirty = f.repaints.back();
    EXPECT_EQ(dirty, QRect(QPoint(100 - 9, 100 - 14), QPoint(140 + 28 - 1, 120 + 28 - 1)));
    EXPECT_EQ(ChangesOutside(before, f.renderer->Screen(), dirty), 0);
    // The piece in hand: the soldier's first frame at the pointer moved by (-9, -14).
    EXPECT_EQ(f.Screen(140 - 9 + 1, 120 - 14), CellRgb(2, 0));
    EXPECT_EQ(f.Screen(140 - 9 + 17, 120 - 14 + 27), CellRgb(2, 0));
    EXPECT_EQ(f.renderer->LastPointerPos(), QPoint(140, 120));

    // Putting the piece down: the next pointer update restores the area
    // under the last position even with nothing in hand.
    f.game.rec.iInHand = 0;
    f.renderer->SetPointerPos(300, 300);
    f.renderer->RenderView(RENDER_POINTER);
    for (int y = 120 - 14; y < 120 + 28; ++y)
        for (int x = 140 - 9; x < 140 + 28; ++x)
            ASSERT_EQ(f.Screen(x, y), before.pixel(x, y));
}

TEST(RenderView, CastleInHandFollowsAFullFrameToo) {
    RenderFixture f;
    f.game.rec.iInHand = CASTLE;
    f.renderer->SetPointerPos(300, 200);
    f.Draw();
    EXPECT_EQ(f.Screen(300 - 9 + 1, 200 - 14), CellRgb(SHEET_COLUMN_BUILDINGS, 0));
    // The frame under it keeps no trace of the piece.
    EXPECT_NE(f.renderer->FrameUnderPointer().pixel(300 - 9 + 1, 200 - 14),
              CellRgb(SHEET_COLUMN_BUILDINGS, 0));
}

TEST(RenderView, RemoteHandOnlyForANetworkPlayerOutsideTheWaitingRoom) {
    for (int variant = 0; variant < 6; ++variant) {
        RenderFixture f;
        f.game.iNetworkStatus = NET_HOST;
        f.game.rec.iKind[0] = KIND_NETWORK;
        // The board position the holding message gave, one right and one up.
        f.game.iPointerX = 301;
        f.game.iPointerY = 199;
        if (variant == 1) f.game.iWaitingRoom = 1;
        if (variant == 2) f.game.rec.iKind[0] = KIND_PERSON;
        if (variant == 3) f.game.rec.iGameOver = 1; // the game ended in his turn
        if (variant == 4) f.game.iPointerX = -6;    // left of the board
        if (variant == 5) f.game.iPointerY = -8;    // above it
        f.renderer->SetPointerPos(300, 200);
        f.Draw();
        const QImage& hand = f.renderer->Images().handImage;
        const QImage frame = f.renderer->FrameUnderPointer();
        bool drawn = true;
        for (int y = 0; y < HAND_SIZE; ++y)
            for (int x = 0; x < HAND_SIZE; ++x) {
                const int sx = 296 + x, sy = 196 + y;
                const QRgb expected =
                    (frame.pixel(sx, sy) & hand.pixel(x, y + HAND_SIZE)) | hand.pixel(x, y);
                if (f.Screen(sx, sy) != expected) drawn = false;
            }
        EXPECT_EQ(drawn, variant == 0) << "variant " << variant;
    }
}

TEST(RenderView, NoPieceInHandOnceTheGameIsOverOrBehindAWaitingRoom) {
    for (int variant = 0; variant < 3; ++variant) {
        RenderFixture f;
        f.game.rec.iInHand = CASTLE; // a remote player was holding it
        if (variant == 1) f.game.rec.iGameOver = 1;
        if (variant == 2) f.game.iWaitingRoom = 1;
        f.renderer->SetPointerPos(300, 200);
        f.Draw();
        EXPECT_EQ(f.Screen(300 - 9 + 1, 200 - 14) == CellRgb(SHEET_COLUMN_BUILDINGS, 0),
                  variant == 0)
            << "variant " << variant;
    }
}

TEST(RenderView, BehindAWaitingRoomTheBannerStandsAtTheTopOfTheBoard) {
    RenderFixture f;
    f.game.rec.iGameOver = 1;
    f.game.iWaitingRoom = 1;
    f.Draw();
    int middle = 0, top = 0;
    for (int y = 0; y < 580; ++y)
        for (int x = 300; x < 372; ++x) {
            if (f.Screen(x, y) != WHITE) continue;
            if (y >= 200 && y < 380) ++middle;
            if (y < 80) ++top;
        }
    EXPECT_EQ(middle, 0);
    EXPECT_GT(top, 20);
}

TEST(DrawStartScreen, RepaintsTheWholeWindowAndReseedsTheGenerator) {
    RenderFixture f;
    f.game.rec.iPlaying = 0;
    f.game.random.Seed(5);
    f.renderer->DrawStartScreen(-1);
    SharedRandom after = SeaRandom();
    for (int k = 0; k < 1000; ++k)
        after.Next();
    EXPECT_EQ(f.game.random.State(), after.State());
    ASSERT_EQ(f.repaints.size(), 1u);
    EXPECT_EQ(f.repaints.back(), QRect(0, 0, 800, 580));
}

// A real position: island 57 shared out among four colours, the province
// pass run, men of every strength standing about, the Medieval theme of the
// build tree. Every land hex without a piece shows its side's colour at its
// centre. With VELL_RENDER_PNG set, the frame and the start screen are
// written there (and beside it with "-start") to be looked at.
TEST(RenderView, RealIslandWithTheBuiltTheme) {
    const QImage sheet(QStringLiteral(VELL_BINARY_DIR "/Themes/Medieval.bmp"));
    if (sheet.isNull()) GTEST_SKIP() << "the generated theme is not in the build tree";
    RenderFixture f;
    Game& g = f.game;
    LoadLanguageFile(g.texts, VELL_BINARY_DIR "/", "English");
    ASSERT_TRUE(f.renderer->SetSpriteSheet(sheet));
    for (int i = 0; i < 4; ++i)
        g.rec.iKind[i] = i == 0 ? KIND_PERSON : KIND_COMPUTER;
    g.rec.iColours = 4;
    g.rec.iTimeLimit = 4;
    g.iTurnClock = 70000;
    g.rec.iBlink = 1;
    GenerateIsland(g.board, 57);
    ASSERT_EQ(ShareOutIsland(1, g.board, g.rec.iKind), 1);
    FindProvinces(g, 0);
    int placed = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = g.board[i];
        if (h.content == CAPITAL) h.treasury = static_cast<int16_t>(5 + (i % 4) * 10);
        if (h.content == LAND && i % 7 == 0) {
            h.content = static_cast<int16_t>(MAN1 + placed % 4);
            h.moved = static_cast<int16_t>(placed % 3 == 0);
            ++placed;
        }
        if (h.content == LAND && i % 23 == 0) h.content = CASTLE;
        if (h.content == LAND && i % 29 == 0) h.content = GRAVE;
    }
    // Select colour 0's largest province.
    int best = 0;
    for (int p = 1; p < PROVINCE_TABLE_SIZE; ++p) {
        const int cap = g.provinces[p].capital;
        if (cap > 0 && g.board[cap].colour == 0 && g.provinces[p].count > g.provinces[best].count)
            best = p;
    }
    g.rec.iSelected = best;
    g.rec.iInHand = MAN2;
    f.renderer->SetPointerPos(300, 260);
    f.Draw();

    const QImage frame = f.renderer->FrameUnderPointer();
    int checked = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = g.board[i];
        if (h.content != LAND) continue;
        const int x = HexPixelX(i), y = HexPixelY(i);
        if (x > 800 - 140 || std::abs(x - 300) < 30) continue; // under the side panel or the hand
        // Pieces of the row below reach up into this hex: look at the upper half.
        const QRgb p = frame.pixel(x, y - 6);
        if (p == f.Side(h.colour) || p == WHITE)
            ++checked;
        else if (h.content == LAND && SpriteCellOf(g, i + 35).column < 0 &&
                 SpriteCellOf(g, i + 17).column < 0 && SpriteCellOf(g, i + 18).column < 0)
            ADD_FAILURE() << "hex " << i << " shows " << std::hex << p;
    }
    EXPECT_GT(checked, 50);

    if (const char* path = std::getenv("VELL_RENDER_PNG")) {
        f.renderer->Screen().save(QString::fromLocal8Bit(path));
        g.rec.iPlaying = 0;
        g.highScores[3] = {2, 12};
        g.highScores[4] = {-1, 999};
        g.highScores[130] = {4, 3};
        f.renderer->DrawStartScreen(3);
        QString start = QString::fromLocal8Bit(path);
        start.insert(start.lastIndexOf('.'), QStringLiteral("-start"));
        f.renderer->Screen().save(start);
    }
}

} // namespace
} // namespace vell
