// The host plays by the rules: every change the mover's program sends is
// let through only when a legal move explains it. Honest games of every
// kind of joined program (a person's moves with undo, the computer client
// at every level, Auto move, a late joiner, a take-over) meet no refusal
// and end with equal boards everywhere; each cheat of the table is refused,
// changes nothing at the host and reaches nobody else.
#include "NetFixture.h"

#include "flow/Moves.h"
#include "model/Provinces.h"

#include <functional>

using namespace vell;
using namespace vell::net;
using namespace vell::protocol;
using namespace vell::test;

namespace {

// A tick budget far above what these games need.
constexpr int MAX_TICKS = 60000;

int RefusalsOf(const Program& p) {
    return p.log.Count(EventKind::Refused);
}

std::string RefusalLines(const Program& p) {
    std::string all;
    for (const std::string& l : p.log.lines)
        if (l.find("refused") != std::string::npos) all += l + "\n";
    return all;
}

class CheckerTest : public NetTest {
  public:
    // Plays one game; every joined program is checked against the host.
    void PlayAndCompare(int colours, int island) {
        Start(colours, island);
        PlayToEnd(MAX_TICKS);
        ASSERT_EQ(host->game.rec.iGameOver, 1) << "day " << host->game.rec.iDay;
        EXPECT_EQ(RefusalsOf(*host), 0) << RefusalLines(*host);
        for (const auto& p : joined) {
            if (p->game.Networked()) {
                EXPECT_EQ(BoardDigest(p->game.board), BoardDigest(host->game.board));
            }
        }
    }
};

} // namespace

TEST_F(CheckerTest, HonestGamesMeetNoRefusal) {
    struct Case {
        const char* what;
        int colours;
        std::vector<Driver> drivers;
        int level;
    };
    const Case cases[] = {
        {"two persons", 2, {Driver::Person, Driver::Person}, 0},
        {"a person and clients of level 0", 3, {Driver::Person, Driver::Client, Driver::Client}, 0},
        {"clients of level 1, a person and Auto move",
         4,
         {Driver::Client, Driver::Person, Driver::AutoMove},
         1},
        {"clients of level 2", 5, {Driver::Client, Driver::Client, Driver::Person}, 2},
        {"six colours, level 3",
         6,
         {Driver::Client, Driver::Person, Driver::AutoMove, Driver::Client, Driver::Person,
          Driver::Client},
         3},
    };
    int island = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        joined.clear();
        MakeHost(NET_PERMANENT);
        for (size_t k = 0; k < c.drivers.size(); ++k) {
            Program& p = Join("P" + std::to_string(k), 100 + static_cast<int>(k));
            p.driver = c.drivers[k];
            p.level = c.level;
            p.rng.seed(static_cast<unsigned>(7 + k));
        }
        PlayAndCompare(c.colours, island++);
    }
}

TEST_F(CheckerTest, HonestGamesOnManyIslandsMeetNoRefusal) {
    // Every driver at every level on 2..6 colours, a new mix each island.
    constexpr int ISLANDS = 24;
    constexpr int DRIVERS = 3;
    for (int island = 30; island < 30 + ISLANDS; ++island) {
        SCOPED_TRACE(island);
        joined.clear();
        MakeHost(NET_PERMANENT);
        const int colours = MIN_COLOURS + island % (MAX_COLOURS - MIN_COLOURS + 1);
        for (int k = 0; k < colours; ++k) {
            Program& p = Join("P" + std::to_string(k), 100 + k);
            p.driver = static_cast<Driver>((island + k) % DRIVERS);
            p.level = (island + k) % (LEVEL_MAX + 1);
            p.rng.seed(static_cast<unsigned>(island * 7 + k));
        }
        PlayAndCompare(colours, island);
    }
}

TEST_F(CheckerTest, ALateJoinerAndATakeOverMeetNoRefusal) {
    MakeHost(NET_PERMANENT);
    Program& a = Join("Ann", 1);
    a.driver = Driver::Person;
    Program& b = Join("Bo", 2);
    b.driver = Driver::Client;
    b.level = 2;
    Start(4, 21);
    // A late joiner takes a computer colour on day 0 or 1.
    for (int t = 0; t < 40; ++t)
        Tick();
    Program& late = Join("Cy", 3);
    late.driver = Driver::Person;
    late.rng.seed(99);
    network.Pump();
    EXPECT_GE(late.session->OwnColour(), 0);
    // Ann leaves in the middle of her own turn, with a piece in hand if the
    // moves gave her one; the computer takes her colour over.
    for (int t = 0; t < 4000 && !a.session->MyTurn(); ++t)
        Tick();
    ASSERT_TRUE(a.session->MyTurn());
    for (int t = 0; t < 3; ++t) {
        PersonStep(a);
        network.Pump();
    }
    a.session->StopNetworking();
    network.Pump();
    PlayToEnd(MAX_TICKS);
    ASSERT_EQ(host->game.rec.iGameOver, 1);
    EXPECT_EQ(RefusalsOf(*host), 0) << RefusalLines(*host);
    EXPECT_EQ(BoardDigest(b.game.board), BoardDigest(host->game.board));
    EXPECT_EQ(BoardDigest(late.game.board), BoardDigest(host->game.board));
}

namespace {

// A man of the mover's colour on the host, with the hexes a cheat needs.
struct Scene {
    int colour = -1;
    int capital = -1;           // a capital of the mover
    int ownLand = -1;           // an empty land hex of that province
    int openEnemy = -1;         // an enemy hex next to it that a man1 may take
    int enemyCapital = -1;      // an enemy capital next to it
    int farEnemy = -1;          // an enemy hex two hexes or more away from all its land
    int enemyTreasury = -1;     // an enemy capital anywhere
    std::vector<int> emptyLand; // empty land hexes of the mover
};

bool TouchesColour(const Board& b, int i, int colour) {
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = i + off;
        if (n > 0 && n < BOARD_SIZE && b[n].content != SEA && b[n].colour == colour) return true;
    }
    return false;
}

Scene FindScene(const Game& g) {
    Scene s;
    s.colour = CurrentColour(g);
    const Board& b = g.board;
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (b[i].content == CAPITAL && b[i].colour == s.colour &&
            g.provinces[b[i].province].count >= 4) {
            s.capital = i;
            break;
        }
    if (s.capital < 0) return s;
    const int p = b[s.capital].province;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const Hex& h = b[i];
        if (h.content == SEA) continue;
        if (h.colour == s.colour) {
            if (h.content == LAND) s.emptyLand.push_back(i);
            if (h.content == LAND && h.province == p && s.ownLand < 0) s.ownLand = i;
            continue;
        }
        bool nextToP = false;
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            nextToP = nextToP || (n > 0 && n < BOARD_SIZE && b[n].province == p &&
                                  b[n].colour == s.colour && b[n].content != SEA);
        }
        if (h.content == CAPITAL && s.enemyTreasury < 0) s.enemyTreasury = i;
        if (nextToP && h.content == CAPITAL && s.enemyCapital < 0) s.enemyCapital = i;
        if (nextToP && DefenceOf(b, i, nullptr) == 0 && s.openEnemy < 0) s.openEnemy = i;
        if (!TouchesColour(b, i, s.colour) && s.farEnemy < 0) {
            bool far = true;
            for (int off : NEIGHBOUR_OFFSETS) {
                const int n = i + off;
                if (n > 0 && n < BOARD_SIZE && b[n].content != SEA && TouchesColour(b, n, s.colour))
                    far = false;
            }
            if (far) s.farEnemy = i;
        }
    }
    return s;
}

bool Complete(const Scene& s) {
    return s.capital >= 0 && s.ownLand >= 0 && s.openEnemy >= 0 && s.enemyCapital >= 0 &&
           s.farEnemy >= 0 && s.enemyTreasury >= 0 && s.emptyLand.size() >= 5;
}

class CheatTest : public NetTest {
  public:
    // A permanent server, two joined persons and a computer colour; the
    // first island whose network turn has every hex a cheat needs. The
    // mover's capital gets money enough for the legal moves around a cheat
    // (on every program, so that their boards agree).
    void SetUpScene() {
        for (int island = 0; island < 200; ++island) {
            joined.clear();
            MakeHost(NET_PERMANENT);
            Join("Ann", 1);
            Join("Bo", 2);
            Start(3, island);
            UntilNetworkTurn();
            scene = FindScene(host->game);
            if (!Complete(scene)) continue;
            mover = PlayerOf(scene.colour);
            for (const auto& p : joined)
                if (p.get() != mover) other = p.get();
            for (Game* g : {&host->game, &mover->game, &other->game})
                g->board[scene.capital].treasury = 100;
            host->session->Checker().BeginTurn(host->game);
            TakeTurnStartSnapshot(mover->game);
            return;
        }
        FAIL() << "no island has the scene";
    }

    // The mover's own program buys for its capital through the move rules.
    void Buy(int men, bool castle = false) {
        Game& g = mover->game;
        SelectProvince(g, scene.capital);
        if (castle) BuyCastle(g, HexPixelX(scene.capital), HexPixelY(scene.capital));
        for (int k = 0; k < men; ++k)
            BuyMan(g, 1, HexPixelX(scene.capital), HexPixelY(scene.capital));
        network.Pump();
    }
    // ... and puts the piece in hand down.
    void Drop(int t) {
        MovePointer(mover->game, HexPixelX(t) + 4, HexPixelY(t) + 3);
        ASSERT_EQ(PutDown(mover->game, t), DROP_PLACED);
        network.Pump();
    }

    // The mover takes back every move the undo stack holds, then the whole
    // turn: each state must be one the host knows, and the others follow.
    void UndoEveryMove() {
        Game& g = mover->game;
        for (int k = 0; k < UNDO_LIMIT; ++k) {
            UndoCommand(g);
            network.Pump();
            EXPECT_EQ(BoardDigest(host->game.board), BoardDigest(g.board)) << k;
        }
        UndoAllMovesCommand(g);
        network.Pump();
        EXPECT_EQ(RefusalsOf(*host), 0) << RefusalLines(*host);
        EXPECT_EQ(BoardDigest(host->game.board), BoardDigest(g.board));
        EXPECT_EQ(BoardDigest(other->game.board), BoardDigest(g.board));
    }

    Scene scene;
    Program* mover = nullptr;
    Program* other = nullptr;
};

Bytes Change(int hex, int colour, int content, int moved, int treasury) {
    return Encoded(ChangeHex{hex, colour, content, moved, treasury, 0});
}

Bytes WorldWith(const Board& board, const std::function<void(Board&)>& edit) {
    Board b = board;
    edit(b);
    Bytes out;
    EncodeWorld(b, 0, out);
    return out;
}

} // namespace

TEST_F(CheatTest, EveryCheatIsRefusedChangesNothingAndReachesNobody) {
    using Messages = std::vector<Bytes>;
    struct Case {
        const char* what;
        std::function<void(CheatTest&)> prepare; // legal moves first, through the rules
        std::function<Messages(CheatTest&)> cheat;
        const char* reason;
    };
    const Case cases[] = {
        {"its own capital's treasury raised to 9999", nullptr,
         [](CheatTest& t) {
             return Messages{Change(t.scene.capital, t.scene.colour, CAPITAL, 0, 9999)};
         },
         "treasury at hex"},
        {"an enemy hex two hexes from its land made its own man of level 4",
         [](CheatTest& t) { t.Buy(4); },
         [](CheatTest& t) {
             return Messages{Change(t.scene.farEnemy, t.scene.colour, MAN4, 1, 0)};
         },
         "may not be put on hex"},
        {"five empty hexes made men of level 4 without paying", nullptr,
         [](CheatTest& t) {
             Messages m;
             for (int k = 0; k < 5; ++k)
                 m.push_back(Change(t.scene.emptyLand[k], t.scene.colour, MAN4, 0, 0));
             return m;
         },
         "never lifted or bought"},
        {"a defended enemy capital taken by a man of level 1", [](CheatTest& t) { t.Buy(1); },
         [](CheatTest& t) {
             return Messages{Change(t.scene.enemyCapital, t.scene.colour, MAN1, 1, 0)};
         },
         "may not be put on hex"},
        {"an end-of-turn world of its colour everywhere, and a victory claim", nullptr,
         [](CheatTest& t) {
             return Messages{WorldWith(t.host->game.board, [&](Board& b) {
                 for (Hex& h : b)
                     if (h.content != SEA) h.colour = static_cast<int16_t>(t.scene.colour);
             })};
         },
         "no state of this turn"},
        {"a man moved out of his province", [](CheatTest& t) { t.Buy(1); },
         [](CheatTest& t) {
             return Messages{Change(t.scene.farEnemy, t.scene.colour, MAN1, 1, 0)};
         },
         "may not be put on hex"},
        {"a rested man moving again",
         [](CheatTest& t) {
             t.Buy(1);
             t.Drop(t.scene.openEnemy);
         },
         [](CheatTest& t) {
             return Messages{Change(t.scene.openEnemy, t.scene.colour, LAND, 1, 0),
                             Change(t.scene.ownLand, t.scene.colour, MAN1, 0, 0)};
         },
         "has acted this turn"},
        {"two captures by one man",
         [](CheatTest& t) {
             t.Buy(1);
             t.Drop(t.scene.openEnemy);
         },
         [](CheatTest& t) {
             // The same man on the next enemy hex, his first one left empty.
             int next = -1;
             for (int off : NEIGHBOUR_OFFSETS) {
                 const int n = t.scene.openEnemy + off;
                 const Hex& h = t.host->game.board[n];
                 if (h.content != SEA && h.colour != t.scene.colour &&
                     DefenceOf(t.host->game.board, n, nullptr) == 0)
                     next = n;
             }
             if (next < 0) next = t.scene.farEnemy;
             return Messages{Change(t.scene.openEnemy, t.scene.colour, LAND, 1, 0),
                             Change(next, t.scene.colour, MAN1, 1, 0)};
         },
         "has acted this turn"},
        {"buying with too little money",
         [](CheatTest& t) {
             for (const auto& p : {t.host.get(), t.mover, t.other})
                 p->game.board[t.scene.capital].treasury = 5;
             t.host->session->Checker().Adopt(t.host->game);
         },
         [](CheatTest& t) {
             return Messages{Change(t.scene.capital, t.scene.colour, CAPITAL, 0, 0),
                             Change(t.scene.ownLand, t.scene.colour, MAN1, 0, 0)};
         },
         "which buys nothing"},
        {"a castle on another colour's land", [](CheatTest& t) { t.Buy(0, true); },
         [](CheatTest& t) {
             return Messages{Change(t.scene.openEnemy, t.scene.colour, CASTLE, 0, 0)};
         },
         "castle of province"},
        {"another colour's treasury changed", nullptr,
         [](CheatTest& t) {
             const Hex& h = t.host->game.board[t.scene.enemyTreasury];
             return Messages{Change(t.scene.enemyTreasury, h.colour, CAPITAL, 0, 900)};
         },
         "no move of colour"},
        {"a capture hidden in the end-of-turn world", nullptr,
         [](CheatTest& t) {
             return Messages{WorldWith(t.host->game.board, [&](Board& b) {
                 b[t.scene.openEnemy].content = MAN1;
                 b[t.scene.openEnemy].colour = static_cast<int16_t>(t.scene.colour);
                 b[t.scene.openEnemy].moved = 1;
             })};
         },
         "no state of this turn"},
        {"a man of level 4 in hand by a holding without a buy", nullptr,
         [](CheatTest& t) {
             return Messages{
                 Encoded(Holding{HexPixelX(t.scene.ownLand), HexPixelY(t.scene.ownLand), MAN4, 1})};
         },
         "in hand that no lift or purchase gave"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpScene();
        if (HasFatalFailure()) return;
        if (c.prepare) c.prepare(*this);
        ASSERT_EQ(RefusalsOf(*host), 0) << RefusalLines(*host);
        Messages messages = c.cheat(*this);
        // A victory claim closes the move: what waits is judged now (and
        // the host sees no winner).
        messages.push_back(Encoded(Victory{scene.colour}));

        const std::vector<uint8_t> record = RecordBytes(host->game.rec);
        const Board board = host->game.board;
        const size_t delivered = network.DeliveredBytes(other->id);
        for (const Bytes& m : messages)
            SendRaw(*mover, m);

        EXPECT_GE(RefusalsOf(*host), 1);
        EXPECT_TRUE(host->log.HasLine(c.reason)) << RefusalLines(*host);
        EXPECT_TRUE(host->game.board == board);
        EXPECT_EQ(RecordBytes(host->game.rec), record);
        EXPECT_EQ(network.DeliveredBytes(other->id), delivered);
        EXPECT_EQ(host->game.rec.iGameOver, 0);
        // The sender got the host's board back.
        EXPECT_EQ(BoardDigest(mover->game.board), BoardDigest(host->game.board));
    }
}

TEST_F(CheatTest, SeventeenLiftsAndEveryUndoMeetNoRefusal) {
    // The move code's undo stack holds sixteen snapshots: the seventeenth
    // lift drops the oldest on both sides, and every undo, then Undo all
    // moves, must still show a state the host knows.
    SetUpScene();
    if (HasFatalFailure()) return;
    Buy(1);
    Drop(scene.ownLand);
    Game& g = mover->game;
    const int man = scene.ownLand;
    constexpr int LIFTS = UNDO_LIMIT + 1;
    for (int k = 0; k < LIFTS; ++k) {
        ASSERT_EQ(LiftMan(g, man, HexPixelX(man), HexPixelY(man)), 1);
        network.Pump();
        Drop(man);
    }
    UndoEveryMove();
}

TEST_F(CheatTest, ATurnOfThousandsOfMovesAndEveryUndoMeetNoRefusal) {
    // A turn far longer than the undo stack: one man walks between two hexes
    // of his province, now and then put back where he stood, thousands of
    // times; a capture comes among the last moves. Every undo must show a
    // state the host knows, the states before the capture among them. The
    // host makes older states from what its moves changed, and keeps that
    // record in bounds as the turn goes on: the walk is as long as makes it
    // do so during the moves that the undos then take back.
    SetUpScene();
    if (HasFatalFailure()) return;
    Game& g = mover->game;
    const int a = scene.ownLand;
    int b = -1;
    for (int i = 0; i < BOARD_SIZE && b < 0; ++i)
        if (i != a && g.board[i].content == LAND && g.board[i].colour == scene.colour &&
            g.board[i].province == g.board[a].province)
            b = i;
    ASSERT_GE(b, 0);
    Buy(1);
    Drop(a);
    int at = a;
    int step = 0;
    const auto walk = [&](int moves) {
        for (int k = 0; k < moves; ++k, ++step) {
            // Time goes on, as it would for a person making so many moves.
            if (step % 100 == 0) host->session->Tick(now += net::FLOOD_WINDOW_MS);
            const int to = step % 3 == 2 ? at : at == a ? b : a;
            ASSERT_EQ(LiftMan(g, at, HexPixelX(at), HexPixelY(at)), 1);
            network.Pump();
            Drop(to);
            at = to;
        }
    };
    // Each move changes two hexes.
    walk(static_cast<int>(net::CHECKER_JOURNAL_COMPACT / 2) - 6);
    Buy(1);
    Drop(scene.openEnemy);
    walk(7);
    ASSERT_EQ(RefusalsOf(*host), 0) << RefusalLines(*host);
    UndoEveryMove();
}
