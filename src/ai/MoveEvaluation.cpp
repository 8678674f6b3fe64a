// The computer player's move evaluation; see MoveEvaluation.h. The weights
// below are the evaluation's own: changing any of them changes every
// computer game, saved replays of start positions included.
#include "ai/MoveEvaluation.h"

#include "model/Board.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vell {

namespace {

// ---- Forming a man: the six combining rules --------------------------------

// A rule raises the wanted strength to `result` when the pool holds the men
// it needs, the province can afford the wages (profit at least
// `profitAtLeast`, or treasury + profit above `fundsAbove`) and the
// province has not formed many such men yet (balanceFactor x count
// `balanceStrength` < count 1 - balanceSlack, or count `zeroStrength` is 0).
struct CombineRule {
    int needOnes, needTwos, needThrees;
    double profitAtLeast; // compared with the integer profit
    int fundsAbove;       // strict: treasury + profit must exceed it
    int balanceFactor, balanceStrength, balanceSlack, zeroStrength;
    int result;
};

constexpr CombineRule COMBINE_RULES[] = {
    {2, 0, 0, 3.4, 6, 2, 2, 2, 2, 2},    {3, 0, 0, 24.0, 60, 4, 3, 4, 3, 3},
    {1, 1, 0, 17.0, 50, 4, 3, 4, 3, 3},  {4, 0, 0, 92.0, 322, 8, 4, 4, 3, 4},
    {0, 2, 0, 84.0, 294, 8, 4, 4, 3, 4}, {1, 0, 1, 68.0, 238, 8, 4, 4, 3, 4},
};

// Ways of forming a man of strength S, tried in order: {ones, twos, threes, fours}.
struct Combination {
    int ones, twos, threes, fours;
};
constexpr Combination FORM_1[] = {{1, 0, 0, 0}};
constexpr Combination FORM_2[] = {{0, 1, 0, 0}, {2, 0, 0, 0}};
constexpr Combination FORM_3[] = {{0, 0, 1, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}};
constexpr Combination FORM_4[] = {{0, 0, 0, 1}, {1, 0, 1, 0}, {0, 2, 0, 0}, {4, 0, 0, 0}};
// The single men, weakest first; index k is the man of strength k + 1.
constexpr Combination SINGLE[MAX_STRENGTH] = {
    {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// The best target scoring 5 or less is not worth a bought man: he is handed back.
constexpr int REFUND_SCORE_LIMIT = 5;

// ---- Scores of own hexes of the province -----------------------------------

constexpr int OWN_LAND_START = 0;
constexpr int OWN_GRAVE_START = 5;
constexpr int OWN_COASTAL_TREE_NEAR = 5; // level 2: per coastal tree next to own coast
constexpr int OWN_BORDER_SUPPORT = 1;    // level 1: per own border neighbour
constexpr int OWN_UNDEFENDED_BORDER = 2; // level 2: ... that has no defence at all
constexpr int ZERO_SCORE_SPREAD = 8;     // a zero score becomes -(rand mod 8)
constexpr int OWN_TREE_WITH_ONES = 100;  // a tree to clear, with men of strength 1 at hand
constexpr int OWN_TREE_WITHOUT_ONES = 50;
constexpr int TREE_PAIR_NEXT_TO_LAND = 220; // the land next door sees exactly two trees
constexpr int TREES_NEXT_TO_LAND = 100;     // ... more than two
constexpr int TREES_TO_SPREAD = 2;          // trees next to land that make it a tree
constexpr int COASTAL_TREE_NEXT_TO_COAST = 150;
constexpr int OWN_THREATENED = -300; // level 1: the man could not hold the hex

// ---- Scores of hexes the province can attack -------------------------------

constexpr int ATTACK_START = 50;
constexpr int JOINS_LONE_HEX = 20;      // level 1
constexpr int JOINS_PROVINCE = 100;     // level 1
constexpr int NEXT_TO_OWN_CASTLE = 35;  // level 2
constexpr int NEXT_TO_OWN_CAPITAL = 25; // level 2
constexpr int TWO_APART_NEIGHBOURS = 2; // level 2: the pattern of two separate own neighbours
constexpr int TWO_APART_BONUS = 50;
constexpr int NEED_1_BONUS = 125; // needed strength 1
constexpr int NEED_2_BONUS = 100; // needed 2 and the pool holds it
constexpr int NEED_3_BONUS = 75;
constexpr int NEED_4_BONUS = 50;
constexpr int NEED_UNMET_BONUS = 10; // needed 2..4 and the pool lacks it
constexpr int ENEMY_TREE_EVERYWHERE = 20;
constexpr int ENEMY_TREE_COASTAL = 50;  // level 1: per own coastal land neighbour
constexpr int ENEMY_CAPITAL_RICH = 120; // with money, and a man of 2+ at hand
constexpr int ENEMY_CAPITAL_RICH_WEAK = -15;
constexpr int ENEMY_CAPITAL_POOR = -25;
constexpr int ENEMY_CASTLE = 150; // with a man of 3+ at hand
constexpr int ENEMY_CASTLE_WEAK = -10;
constexpr int ENEMY_GRAVE = 5;
constexpr int ENEMY_MAN[4] = {130, 150, 170, 0};      // man of strength 1..4, beatable
constexpr int ENEMY_MAN_WEAK[4] = {-20, -30, -40, 0}; // ... not beatable from this pool
constexpr int SMALLER_BY_4 = 20; // the enemy province is under a quarter of ours
constexpr int SMALLER_BY_2 = 10;
constexpr int SMALLER = 5;
constexpr int WEAK_NEIGHBOUR_SUPPORT = 8; // level 1: per own border neighbour outgunned
constexpr int OWN_NEIGHBOUR = 20;         // level 2: per own neighbour
constexpr int ATTACK_THREATENED = -200;

inline bool OnBoard(int n) {
    return n >= 0 && n < BOARD_SIZE;
}

// True if the pool at `cap` holds a man of strength `minimum` or more.
bool PoolHolds(const Hex& cap, int minimum) {
    for (int k = minimum; k <= MAX_STRENGTH; ++k)
        if (cap.aiPool[k - 1] > 0) return true;
    return false;
}

int ProfitOf(const Hex& cap) {
    return cap.income - cap.wages;
}

// What one scoring scan asks of the board again and again: defences,
// border tests and threats, each worked out once per hex and kept while
// the board stands still (the scan writes only aiScore), and the hexes
// next to province p. No allocation: a few arrays of 840 bytes.
class Scan {
  public:
    Scan(const Board& board, const ProvinceTable& provinces, int colour, int p)
        : board_(board), provinces_(provinces), colour_(colour) {
        defence_.fill(UNKNOWN);
        border_.fill(UNKNOWN);
        threat_.fill(UNKNOWN);
        nextToP_.fill(0);
        for (int i = 0; i < BOARD_SIZE; ++i) {
            if (board[i].content == SEA || board[i].province != p) continue;
            for (int off : NEIGHBOUR_OFFSETS)
                if (OnBoard(i + off)) nextToP_[i + off] = 1;
        }
    }
    int Defence(int i) {
        if (defence_[i] == UNKNOWN) defence_[i] = static_cast<int8_t>(DefenceOf(board_, i));
        return defence_[i];
    }
    bool Border(int i) {
        if (border_[i] == UNKNOWN) border_[i] = static_cast<int8_t>(IsBorderHex(board_, i));
        return border_[i] != 0;
    }
    int Threat(int i) {
        if (threat_[i] == UNKNOWN)
            threat_[i] = static_cast<int8_t>(ThreatAt(board_, provinces_, i, colour_));
        return threat_[i];
    }
    // BordersProvince (colour, i, p) for this scan's colour and province.
    bool Borders(int i) const {
        return nextToP_[i] != 0 && board_[i].content != SEA && board_[i].colour != colour_;
    }

  private:
    static constexpr int8_t UNKNOWN = -1;
    const Board& board_;
    const ProvinceTable& provinces_;
    int colour_;
    std::array<int8_t, BOARD_SIZE> defence_, border_, threat_, nextToP_;
};

int ScoreOwnHex(const Board& board, Scan& scan, SharedRandom& random, int colour, int level, int i,
                int wanted, const Hex& cap) {
    const Hex& h = board[i];
    int score;
    switch (h.content) {
    case LAND:
    case GRAVE:
        score = h.content == LAND ? OWN_LAND_START : OWN_GRAVE_START;
        if (level >= 2 && IsCoastal(board, i))
            for (int off : NEIGHBOUR_OFFSETS)
                if (board[i + off].content == TREE_COASTAL) score += OWN_COASTAL_TREE_NEAR;
        if (level >= 1)
            for (int off : NEIGHBOUR_OFFSETS) {
                const int n = i + off;
                if (board[n].colour != colour || !scan.Border(n)) continue;
                score += OWN_BORDER_SUPPORT;
                if (level >= 2 && scan.Defence(n) == 0) score += OWN_UNDEFENDED_BORDER;
            }
        if (score == 0) score = -(random.Next() % ZERO_SCORE_SPREAD);
        break;
    case TREE_EVERYWHERE:
        score = cap.aiPool[0] > 0 ? OWN_TREE_WITH_ONES : OWN_TREE_WITHOUT_ONES;
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            if (board[n].content != LAND || board[n].colour != h.colour) continue;
            int trees = 0;
            for (int off2 : NEIGHBOUR_OFFSETS) {
                const int m = n + off2;
                if (OnBoard(m) && board[m].content == TREE_EVERYWHERE) ++trees;
            }
            if (trees == TREES_TO_SPREAD)
                score += TREE_PAIR_NEXT_TO_LAND;
            else if (trees > TREES_TO_SPREAD)
                score += TREES_NEXT_TO_LAND;
        }
        break;
    case TREE_COASTAL:
        score = cap.aiPool[0] > 0 ? OWN_TREE_WITH_ONES : OWN_TREE_WITHOUT_ONES;
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            if (board[n].content == LAND && board[n].colour == h.colour && IsCoastal(board, n))
                score += COASTAL_TREE_NEXT_TO_COAST;
        }
        break;
    default: // capital, castle, men and codes that never occur: no target
        score = NO_TARGET;
        break;
    }
    // Every own hex of the province, a no-target hex too (which then scores
    // below NO_TARGET and still can never be chosen).
    if (level >= 1 && wanted < scan.Threat(i)) score += OWN_THREATENED;
    return score;
}

int ScoreAttackHex(const Board& board, const ProvinceTable& provinces, Scan& scan, int colour,
                   int level, int i, int p, int wanted, const Hex& cap) {
    const Hex& h = board[i];
    int score = ATTACK_START;
    bool own[6];
    for (int k = 0; k < 6; ++k)
        own[k] = board[i + NEIGHBOUR_OFFSETS[k]].colour == colour;

    if (level >= 1) {
        bool joinsLone = false, joinsProvince = false;
        for (int k = 0; k < 6; ++k) {
            const Hex& n = board[i + NEIGHBOUR_OFFSETS[k]];
            if (!own[k] || n.province == p) continue;
            if (provinces[n.province].count <= 1)
                joinsLone = true;
            else
                joinsProvince = true;
        }
        if (joinsLone) score += JOINS_LONE_HEX;
        if (joinsProvince) score += JOINS_PROVINCE;
    }
    if (level >= 2) {
        bool castle = false, capital = false;
        for (int k = 0; k < 6; ++k) {
            if (!own[k]) continue;
            const int c = board[i + NEIGHBOUR_OFFSETS[k]].content;
            castle = castle || c == CASTLE;
            capital = capital || c == CAPITAL;
        }
        if (castle)
            score += NEXT_TO_OWN_CASTLE;
        else if (capital)
            score += NEXT_TO_OWN_CAPITAL;
        int q = -1, inQ = 0;
        bool touching = false;
        for (int k = 0; k < 6; ++k) {
            if (!own[k]) continue;
            const int prov = board[i + NEIGHBOUR_OFFSETS[k]].province;
            if (q < 0) q = prov;
            if (prov == q) ++inQ;
            if (own[(k + 1) % 6]) touching = true;
        }
        if (inQ == TWO_APART_NEIGHBOURS && !touching) score += TWO_APART_BONUS;
    }

    const int threat = scan.Threat(i);
    const int needed = std::max(scan.Defence(i) + 1, threat);
    if (needed <= 1)
        score += NEED_1_BONUS;
    else if (needed == 2)
        score += PoolHolds(cap, 2) ? NEED_2_BONUS : NEED_UNMET_BONUS;
    else if (needed == 3)
        score += PoolHolds(cap, 3) ? NEED_3_BONUS : NEED_UNMET_BONUS;
    else if (needed == 4)
        score += PoolHolds(cap, 4) ? NEED_4_BONUS : NEED_UNMET_BONUS;

    switch (h.content) {
    case TREE_EVERYWHERE:
        score += ENEMY_TREE_EVERYWHERE;
        break;
    case TREE_COASTAL:
        if (level >= 1)
            for (int k = 0; k < 6; ++k) {
                const int n = i + NEIGHBOUR_OFFSETS[k];
                if (own[k] && board[n].content == LAND && IsCoastal(board, n))
                    score += ENEMY_TREE_COASTAL;
            }
        break;
    case CAPITAL:
        if (h.treasury > 0)
            score += PoolHolds(cap, 2) ? ENEMY_CAPITAL_RICH : ENEMY_CAPITAL_RICH_WEAK;
        else
            score += ENEMY_CAPITAL_POOR;
        break;
    case CASTLE:
        score += PoolHolds(cap, 3) ? ENEMY_CASTLE : ENEMY_CASTLE_WEAK;
        break;
    case GRAVE:
        score += ENEMY_GRAVE;
        break;
    case MAN1:
    case MAN2:
    case MAN3: {
        const int s = StrengthOf(h.content);
        score += PoolHolds(cap, s + 1) ? ENEMY_MAN[s - 1] : ENEMY_MAN_WEAK[s - 1];
        break;
    }
    default:
        break; // land and MAN4: nothing
    }

    const int theirs = provinces[h.province].count;
    const int ours = provinces[p].count;
    if (4 * theirs < ours)
        score += SMALLER_BY_4;
    else if (2 * theirs < ours)
        score += SMALLER_BY_2;
    else if (theirs < ours)
        score += SMALLER;

    if (level >= 1)
        for (int k = 0; k < 6; ++k) {
            const int n = i + NEIGHBOUR_OFFSETS[k];
            if (own[k] && scan.Defence(n) < threat && scan.Border(n))
                score += WEAK_NEIGHBOUR_SUPPORT;
        }
    if (level >= 2)
        for (int k = 0; k < 6; ++k)
            if (own[k]) score += OWN_NEIGHBOUR;

    if (threat > wanted && threat >= provinces[p].strongest) score += ATTACK_THREATENED;
    return score;
}

template <size_t N>
bool TryForms(Board& board, int p, int capital, int colour, int target,
              const Combination (&forms)[N]) {
    for (const Combination& f : forms)
        if (PlaceFromPool(board, p, capital, colour, target, f.ones, f.twos, f.threes, f.fours))
            return true;
    return false;
}

void EmptyPool(Hex& cap) {
    for (int k = 0; k < MAX_STRENGTH; ++k)
        cap.aiPool[k] = 0;
}

} // namespace

int IsBorderHex(const Board& board, int i) {
    if (!OnBoard(i) || board[i].content == SEA) return 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = i + off;
        if (OnBoard(n) && board[n].content != SEA && board[n].colour != board[i].colour) return 1;
    }
    return 0;
}

int BordersProvince(const Board& board, int colour, int i, int p) {
    if (!OnBoard(i) || board[i].content == SEA || board[i].colour == colour) return 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = i + off;
        if (OnBoard(n) && board[n].content != SEA && board[n].province == p) return 1;
    }
    return 0;
}

int ThreatAt(const Board& board, const ProvinceTable& provinces, int i, int colour) {
    int protection = 0, enemy = 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = i + off;
        if (!OnBoard(n) || board[n].content == SEA) continue;
        const Hex& h = board[n];
        if (h.colour == colour)
            protection = std::max(protection, PieceDefence(h.content));
        else
            enemy = std::max<int>(enemy, provinces[h.province].strongest);
    }
    return protection < enemy ? enemy : 0;
}

namespace {

void ScoreHexes(Board& board, const ProvinceTable& provinces, Scan& scan, SharedRandom& random,
                int colour, int level, int p, int wanted) {
    for (Hex& h : board)
        h.aiScore = NO_TARGET;
    const Hex& cap = board[provinces[p].capital];
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i) {
        const Hex& h = board[i];
        int score;
        if (h.content != SEA && h.province == p)
            score = ScoreOwnHex(board, scan, random, colour, level, i, wanted, cap);
        else if (scan.Borders(i))
            score = ScoreAttackHex(board, provinces, scan, colour, level, i, p, wanted, cap);
        else
            continue;
        board[i].aiScore = static_cast<int16_t>(score);
    }
}

} // namespace

void ScoreHexes(Board& board, const ProvinceTable& provinces, SharedRandom& random, int colour,
                int level, int p, int wanted) {
    if (p <= 0 || p >= PROVINCE_TABLE_SIZE) return;
    Scan scan(board, provinces, colour, p);
    ScoreHexes(board, provinces, scan, random, colour, level, p, wanted);
}

int PlaceFromPool(Board& board, int p, int capital, int colour, int target, int ones, int twos,
                  int threes, int fours) {
    if (!OnBoard(capital)) return 0;
    const int take[MAX_STRENGTH] = {ones, twos, threes, fours};
    const int s = ones + 2 * twos + 3 * threes + 4 * fours;
    if (s < 1 || s > MAX_STRENGTH) return 0;
    Hex& cap = board[capital];
    for (int k = 0; k < MAX_STRENGTH; ++k)
        if (take[k] < 0 || cap.aiPool[k] < take[k]) return 0;

    int wages = cap.wages;
    for (int k = 0; k < MAX_STRENGTH; ++k) {
        cap.aiPool[k] = static_cast<int16_t>(cap.aiPool[k] - take[k]);
        cap.aiCount[k] = static_cast<int16_t>(cap.aiCount[k] - take[k]);
        wages -= take[k] * WAGE[k + 1];
    }
    cap.aiCount[s - 1] = static_cast<int16_t>(cap.aiCount[s - 1] + 1);
    cap.wages = static_cast<int16_t>(wages + WAGE[s]);

    if (OnBoard(target) && board[target].content != SEA &&
        (BordersProvince(board, colour, target, p) || board[target].province == p)) {
        Hex& t = board[target];
        t.content = static_cast<int16_t>(MAN1 + s - 1);
        t.colour = static_cast<int16_t>(colour);
        t.moved = 1;
    }
    return 1;
}

void PlaceOneMan(Board& board, const ProvinceTable& provinces, SharedRandom& random, int colour,
                 int level, int p, int capital) {
    if (!OnBoard(capital) || p <= 0 || p >= PROVINCE_TABLE_SIZE) return;
    Hex& cap = board[capital];

    // 1-2. The wanted strength, raised by combining where the province can afford it.
    int wanted = 0;
    for (int k = 1; k <= MAX_STRENGTH; ++k)
        if (cap.aiPool[k - 1] > 0) wanted = k;
    const int profit = ProfitOf(cap);
    const int funds = cap.treasury + profit;
    const auto pool = [&cap](int k) { return static_cast<int>(cap.aiPool[k - 1]); };
    const auto count = [&cap](int k) { return static_cast<int>(cap.aiCount[k - 1]); };
    for (const CombineRule& r : COMBINE_RULES) {
        if (wanted >= r.result) continue;
        if (pool(1) < r.needOnes || pool(2) < r.needTwos || pool(3) < r.needThrees) continue;
        if (!(static_cast<double>(profit) >= r.profitAtLeast || funds > r.fundsAbove)) continue;
        if (!(r.balanceFactor * count(r.balanceStrength) < count(1) - r.balanceSlack ||
              count(r.zeroStrength) == 0))
            continue;
        wanted = r.result;
    }

    // 3-4. Score, then take the best hex the man can beat (the last of equal scores).
    Scan scan(board, provinces, colour, p);
    ScoreHexes(board, provinces, scan, random, colour, level, p, wanted);
    board[0].aiScore = NO_TARGET;
    const auto defenceAt = [&](int i) { return board[i].colour == colour ? 0 : scan.Defence(i); };
    // Hexes scoring NO_TARGET or less are passed over without working out
    // their defence: one of them could only end up the best when nothing
    // else is, and the pool would be disbanded all the same.
    int best = 0;
    for (int i = INNER_FIRST; i <= INNER_LAST; ++i)
        if (board[i].aiScore > NO_TARGET && board[i].aiScore >= board[best].aiScore &&
            wanted > defenceAt(i))
            best = i;
    const int bestScore = board[best].aiScore;
    const int defence = defenceAt(best);

    // 5. Nothing suits the pool: its men are disbanded.
    if (bestScore == NO_TARGET || wanted == 0) {
        EmptyPool(cap);
        return;
    }
    // 6. Not worth a bought man: hand one back.
    if (bestScore <= REFUND_SCORE_LIMIT && cap.aiBought > 0 && cap.aiPool[0] > 0) {
        cap.treasury = static_cast<int16_t>(cap.treasury + MAN_PRICE);
        cap.aiPool[0] = static_cast<int16_t>(cap.aiPool[0] - 1);
        cap.aiBought = static_cast<int16_t>(cap.aiBought - 1);
        cap.wages = static_cast<int16_t>(cap.wages - WAGE[1]);
        return;
    }
    const int threat = scan.Threat(best);
    // 7. A safe own hex gets the strongest single man, uncombined.
    if (board[best].colour == colour && board[best].content == LAND && threat == 0) {
        for (int k = MAX_STRENGTH; k >= 1; --k) {
            const Combination& f = SINGLE[k - 1];
            if (PlaceFromPool(board, p, capital, colour, best, f.ones, f.twos, f.threes, f.fours))
                return;
        }
        EmptyPool(cap);
        return;
    }
    // 8. Strong enough to beat the defence and hold against the threat, never above W.
    const int strength = std::min(wanted, std::max(threat, defence + 1));
    bool placed;
    switch (strength) {
    case 4:
        placed = TryForms(board, p, capital, colour, best, FORM_4);
        break;
    case 3:
        placed = TryForms(board, p, capital, colour, best, FORM_3);
        break;
    case 2:
        placed = TryForms(board, p, capital, colour, best, FORM_2);
        break;
    default:
        placed = TryForms(board, p, capital, colour, best, FORM_1);
        break;
    }
    // 9. Any single man that beats the defence, weakest first.
    for (int k = 1; !placed && k <= MAX_STRENGTH; ++k) {
        if (defence > k - 1) continue;
        const Combination& f = SINGLE[k - 1];
        placed = PlaceFromPool(board, p, capital, colour, best, f.ones, f.twos, f.threes, f.fours);
    }
    // 10. Nothing could be placed.
    if (!placed) EmptyPool(cap);
}

} // namespace vell
