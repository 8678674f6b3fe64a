// A plain second writing of the computer player for differential tests:
// every term worked out where it is used, straight from the board, with no
// per-scan caches and no shortcuts in the target choice. The production
// code (ai/Computer.cpp, ai/MoveEvaluation.cpp) must give the same board,
// province table and random state after every call. Slow and simple on
// purpose; nothing outside the tests uses it.
//
// Why it is kept although a rule change must be made here too: it finds
// what the fixed regression games cannot. Those compare six whole games
// with their recorded output, so they see only the positions those games
// reach, and update.sh rewrites the records after a deliberate change, a
// shortcut that parts from the rule in the same change included. The
// comparison checks every step on made-up positions the games rarely or
// never reach (full pools with men of every strength, saving marks, men
// that have acted, rich and poor provinces), at every colour and level,
// and names the first word that differs. For instance, a pool check that
// overlooked men of strength 4 passed all six regression games and failed
// both comparisons (tests/ai/PlainComparisonTest.cpp and
// tests/flow/PlainComparisonGameTest.cpp).
#pragma once

#include "model/Board.h"
#include "model/Constants.h"
#include "model/Provinces.h"
#include "model/Random.h"
#include "model/Records.h"

#include <algorithm>

namespace vell::test::plain {

// Score of a hex that is no target. Real scores stay far above it, so PlaceOneMan can tell
// "nothing found" by comparing with it.
constexpr int NONE = -9999;

inline bool Own(const Board& b, int n, int colour) {
    return b[n].colour == colour;
}

// Reads all six neighbours without a bounds check, so a land hex passed in must not lie at the
// edge of the array.
inline int IsBorderHex(const Board& b, int i) {
    if (b[i].content == SEA) return 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = i + off;
        if (b[n].content != SEA && b[n].colour != b[i].colour) return 1;
    }
    return 0;
}

// Hexes of the player's own colour are refused even when they belong to another province, so this
// finds only foreign land that province p could take.
inline int BordersProvince(const Board& b, int colour, int i, int p) {
    if (b[i].content == SEA || b[i].colour == colour) return 0;
    for (int off : NEIGHBOUR_OFFSETS)
        if (b[i + off].content != SEA && b[i + off].province == p) return 1;
    return 0;
}

// Strength of the strongest foreign province next to hex i, or 0 when the player's pieces around i
// match it. What stands on i itself is not counted. A castle next door protects as 2: against a
// neighbour whose strongest is 2 the result is 0, against 3 it is 3.
inline int ThreatAt(const Board& b, const ProvinceTable& t, int i, int colour) {
    int protection = 0, enemy = 0;
    for (int off : NEIGHBOUR_OFFSETS) {
        const Hex& n = b[i + off];
        if (n.content == SEA) continue;
        if (n.colour == colour) {
            int v = 0;
            if (n.content >= MAN1 && n.content <= MAN4) v = n.content - 9;
            if (n.content == CAPITAL) v = 1;
            if (n.content == CASTLE) v = 2;
            protection = std::max(protection, v);
        } else {
            enemy = std::max<int>(enemy, t[n.province].strongest);
        }
    }
    return protection < enemy ? enemy : 0;
}

// True if the pool has a man of strength `from` or more ready. Strength k is kept at index k - 1,
// so Holds(cap, 2) looks at indexes 1 to 3.
inline bool Holds(const Hex& cap, int from) {
    for (int k = from; k <= 4; ++k)
        if (cap.aiPool[k - 1] > 0) return true;
    return false;
}

// Rates each hex as a target for a man of strength W from province p and leaves the result in
// aiScore, where PlaceOneMan reads it. Two kinds of hex get a real score: open land, graves and
// trees inside p, and foreign land touching p.
inline void ScoreHexes(Board& b, const ProvinceTable& t, SharedRandom& rnd, int colour, int level,
                       int p, int W) {
    for (Hex& h : b)
        h.aiScore = NONE;
    const Hex& cap = b[t[p].capital];
    // The ascending order matters: the random draws below happen in this order, and both writings
    // must leave the same random state.
    for (int i = 35; i <= 804; ++i) {
        const int c = b[i].content;
        int score = NONE;
        if (c != SEA && b[i].province == p) {
            if (c == LAND || c == GRAVE) {
                score = c == LAND ? 0 : 5;
                if (level >= 2 && IsCoastal(b, i))
                    for (int off : NEIGHBOUR_OFFSETS)
                        if (b[i + off].content == TREE_COASTAL) score += 5;
                // Land next to the player's own border is worth more: 1 for each such neighbour,
                // and from level 2 on 3 if that neighbour has no defence.
                if (level >= 1)
                    for (int off : NEIGHBOUR_OFFSETS) {
                        const int n = i + off;
                        if (Own(b, n, colour) && IsBorderHex(b, n)) {
                            score += 1;
                            if (level >= 2 && DefenceOf(b, n) == 0) score += 2;
                        }
                    }
                // Only land that earned nothing draws a number, which spreads the choice among
                // dull hexes. One draw more or less would shift every later random decision. A
                // grave starts at 5 and so never draws.
                if (score == 0) score = -(rnd.Next() % 8);
            } else if (c == TREE_EVERYWHERE) {
                score = cap.aiPool[0] > 0 ? 100 : 50;
                for (int off : NEIGHBOUR_OFFSETS) {
                    // Looks at the open land beside this tree and counts the trees around it, this
                    // one included. Exactly two means this tree and one other, so removing it
                    // breaks the pair: 220. With three or more a pair still remains, and the gain
                    // is 100.
                    const int n = i + off;
                    if (b[n].content != LAND || b[n].colour != b[i].colour) continue;
                    int trees = 0;
                    for (int off2 : NEIGHBOUR_OFFSETS)
                        if (b[n + off2].content == TREE_EVERYWHERE) ++trees;
                    if (trees == 2) score += 220;
                    if (trees > 2) score += 100;
                }
            } else if (c == TREE_COASTAL) {
                score = cap.aiPool[0] > 0 ? 100 : 50;
                for (int off : NEIGHBOUR_OFFSETS) {
                    const int n = i + off;
                    if (b[n].content == LAND && b[n].colour == b[i].colour && IsCoastal(b, n))
                        score += 150;
                }
            }
            // This also hits the player's own men, castles and capital, which are still at NONE.
            // They drop to -10299, below the NONE PlaceOneMan starts from, so they are still not
            // chosen.
            if (level >= 1 && W < ThreatAt(b, t, i, colour)) score -= 300;
        } else if (BordersProvince(b, colour, i, p)) {
            score = 50;
            if (level >= 1) {
                // Taking this hex would link p to other provinces of the same colour. Each kind
                // counts once however many there are, and both can apply: a lone hex and a larger
                // province together give 120.
                bool lone = false, joins = false;
                for (int off : NEIGHBOUR_OFFSETS) {
                    const int n = i + off;
                    if (!Own(b, n, colour) || b[n].province == p) continue;
                    if (t[b[n].province].count <= 1)
                        lone = true;
                    else
                        joins = true;
                }
                if (lone) score += 20;
                if (joins) score += 100;
            }
            if (level >= 2) {
                bool castle = false, capital = false;
                for (int off : NEIGHBOUR_OFFSETS) {
                    const int n = i + off;
                    if (!Own(b, n, colour)) continue;
                    if (b[n].content == CASTLE) castle = true;
                    if (b[n].content == CAPITAL) capital = true;
                }
                if (castle)
                    score += 35;
                else if (capital)
                    score += 25;
                // Rewards closing a gap between two hexes of one province. q is the province of
                // the first own neighbour in offset order, which need not be p. Neighbours at
                // offsets 0 and 2 earn the 50; 0 and 1, or 5 and 0 through the wrap, count as
                // adjacent and earn nothing.
                int q = -1;
                for (int off : NEIGHBOUR_OFFSETS)
                    if (q < 0 && Own(b, i + off, colour)) q = b[i + off].province;
                int inQ = 0;
                for (int off : NEIGHBOUR_OFFSETS)
                    if (Own(b, i + off, colour) && b[i + off].province == q) ++inQ;
                bool adjacent = false;
                for (int k = 0; k < 6; ++k)
                    if (Own(b, i + NEIGHBOUR_OFFSETS[k], colour) &&
                        Own(b, i + NEIGHBOUR_OFFSETS[(k + 1) % 6], colour))
                        adjacent = true;
                if (inQ == 2 && !adjacent) score += 50;
            }
            const int threat = ThreatAt(b, t, i, colour);
            // Strength needed to beat the defence and then stand up to the threat: defence 1 and
            // threat 3 give 3. The bonuses ask for a man already in the pool, so a W reached only
            // by merging gets the low 10.
            const int N = std::max(DefenceOf(b, i) + 1, threat);
            if (N <= 1)
                score += 125;
            else if (N == 2)
                score += Holds(cap, 2) ? 100 : 10;
            else if (N == 3)
                score += Holds(cap, 3) ? 75 : 10;
            else if (N == 4)
                score += Holds(cap, 4) ? 50 : 10;
            // Guarded pieces pay well if a strong enough man is ready in the pool and cost a
            // little if not. A man of strength 4 falls to the default and changes nothing.
            switch (c) {
            case TREE_EVERYWHERE:
                score += 20;
                break;
            case TREE_COASTAL:
                if (level >= 1)
                    for (int off : NEIGHBOUR_OFFSETS) {
                        const int n = i + off;
                        if (Own(b, n, colour) && b[n].content == LAND && IsCoastal(b, n))
                            score += 50;
                    }
                break;
            case CAPITAL:
                if (b[i].treasury > 0)
                    score += Holds(cap, 2) ? 120 : -15;
                else
                    score -= 25;
                break;
            case CASTLE:
                score += Holds(cap, 3) ? 150 : -10;
                break;
            case GRAVE:
                score += 5;
                break;
            case MAN1:
                score += Holds(cap, 2) ? 130 : -20;
                break;
            case MAN2:
                score += Holds(cap, 3) ? 150 : -30;
                break;
            case MAN3:
                score += Holds(cap, 4) ? 170 : -40;
                break;
            default:
                break;
            }
            // Prefers small victims. With 20 own hexes, a province of 4 gives 20, one of 5 to 9
            // gives 10, one of 10 to 19 gives 5, and one of 20 or more nothing.
            const int E = t[b[i].province].count, O = t[p].count;
            if (4 * E < O)
                score += 20;
            else if (2 * E < O)
                score += 10;
            else if (E < O)
                score += 5;
            if (level >= 1)
                for (int off : NEIGHBOUR_OFFSETS) {
                    const int n = i + off;
                    if (Own(b, n, colour) && IsBorderHex(b, n) && DefenceOf(b, n) < threat)
                        score += 8;
                }
            if (level >= 2)
                for (int off : NEIGHBOUR_OFFSETS)
                    if (Own(b, i + off, colour)) score += 20;
            // Discourages a capture where the man would be outmatched by a neighbour at least as
            // strong as anything p has.
            if (threat > W && threat >= t[p].strongest) score -= 200;
        }
        b[i].aiScore = static_cast<int16_t>(score);
    }
}

// Takes the given men from the pool and merges them into one man on the target, whose strength is
// the sum of theirs. That sum must be 1 to 4, as it indexes the wage table. Returns 0 with nothing
// changed if the pool lacks any of them.
inline int PlaceFromPool(Board& b, int p, int capital, int colour, int target, int ones, int twos,
                         int threes, int fours) {
    Hex& cap = b[capital];
    const int take[4] = {ones, twos, threes, fours};
    // All four strengths are checked before anything is taken, so a failed try leaves the pool
    // whole for the next combination.
    for (int k = 0; k < 4; ++k)
        if (cap.aiPool[k] < take[k]) return 0;
    for (int k = 0; k < 4; ++k) {
        cap.aiPool[k] = static_cast<int16_t>(cap.aiPool[k] - take[k]);
        cap.aiCount[k] = static_cast<int16_t>(cap.aiCount[k] - take[k]);
    }
    // Removes the old wages; the merged man's wage is added below. Two men of strength 1 cost 4,
    // the strength 2 man they become costs 6, so wages rise by 2.
    cap.wages = static_cast<int16_t>(cap.wages - (2 * ones + 6 * twos + 18 * threes + 54 * fours));
    const int s = ones + 2 * twos + 3 * threes + 4 * fours;
    const int wage[5] = {0, 2, 6, 18, 54};
    cap.aiCount[s - 1] = static_cast<int16_t>(cap.aiCount[s - 1] + 1);
    cap.wages = static_cast<int16_t>(cap.wages + wage[s]);
    if (target >= 0 && target < BOARD_SIZE && b[target].content != SEA &&
        (BordersProvince(b, colour, target, p) || b[target].province == p)) {
        b[target].content = static_cast<int16_t>(MAN1 + s - 1);
        b[target].colour = static_cast<int16_t>(colour);
        b[target].moved = 1;
    }
    return 1;
}

// Deals with one man of province p: picks a planned strength W, scores the hexes, then sells a man
// back, posts one on quiet own land, or forms one for the best target. Every way out takes a man
// from the pool or empties it, which is why repeated calls from Step come to an end.
inline void PlaceOneMan(Board& b, const ProvinceTable& t, SharedRandom& rnd, int colour, int level,
                        int p, int capital) {
    Hex& cap = b[capital];
    int W = 0;
    for (int k = 1; k <= 4; ++k)
        if (cap.aiPool[k - 1] > 0) W = k;
    const int P = cap.income - cap.wages, T = cap.treasury;
    const auto pool = [&](int k) { return static_cast<int>(cap.aiPool[k - 1]); };
    const auto count = [&](int k) { return static_cast<int>(cap.aiCount[k - 1]); };
    // From here on W may rise above the strongest man in the pool if a merge is affordable and
    // that strength is still scarce. P is whole, so 3.4 means at least 4. With 8 men of strength
    // 1, the first scarcity test allows at most 2 of strength 2. Nothing is merged yet.
    if (W < 2 && pool(1) >= 2 && (P >= 3.4 || T + P > 6) &&
        (2 * count(2) < count(1) - 2 || count(2) == 0))
        W = 2;
    if (W < 3 && pool(1) >= 3 && (P >= 24.0 || T + P > 60) &&
        (4 * count(3) < count(1) - 4 || count(3) == 0))
        W = 3;
    if (W < 3 && pool(1) >= 1 && pool(2) >= 1 && (P >= 17.0 || T + P > 50) &&
        (4 * count(3) < count(1) - 4 || count(3) == 0))
        W = 3;
    if (W < 4 && pool(1) >= 4 && (P >= 92.0 || T + P > 322) &&
        (8 * count(4) < count(1) - 4 || count(3) == 0))
        W = 4;
    if (W < 4 && pool(2) >= 2 && (P >= 84.0 || T + P > 294) &&
        (8 * count(4) < count(1) - 4 || count(3) == 0))
        W = 4;
    if (W < 4 && pool(1) >= 1 && pool(3) >= 1 && (P >= 68.0 || T + P > 238) &&
        (8 * count(4) < count(1) - 4 || count(3) == 0))
        W = 4;

    ScoreHexes(b, t, rnd, colour, level, p, W);
    b[0].aiScore = NONE;
    // Own hexes count as undefended, since a man placed there has nothing to beat.
    const auto defence = [&](int i) { return Own(b, i, colour) ? 0 : DefenceOf(b, i); };
    int best = 0;
    // With >= the highest index wins a tie. Hex 0 serves as the "no target" start at NONE.
    for (int i = 35; i <= 804; ++i)
        if (b[i].aiScore >= b[best].aiScore && W > defence(i)) best = i;
    const int D = defence(best);
    const int bestScore = b[best].aiScore;
    // Emptying the pool makes Step pass over this province from now on.
    if (bestScore == NONE || W == 0) {
        for (int k = 0; k < 4; ++k)
            cap.aiPool[k] = 0;
        return;
    }
    // No target is worth more than 5, so a man bought this turn is sold back for his price of 10
    // and his wage of 2 is dropped. aiBought limits this to the number bought.
    if (bestScore <= 5 && cap.aiBought > 0 && cap.aiPool[0] > 0) {
        cap.treasury = static_cast<int16_t>(cap.treasury + 10);
        cap.aiPool[0] = static_cast<int16_t>(cap.aiPool[0] - 1);
        cap.aiBought = static_cast<int16_t>(cap.aiBought - 1);
        cap.wages = static_cast<int16_t>(cap.wages - 2);
        return;
    }
    const int threat = ThreatAt(b, t, best, colour);
    // Quiet own land needs no particular strength, so the strongest man goes there as he is,
    // without a merge.
    if (Own(b, best, colour) && b[best].content == LAND && threat == 0) {
        if (PlaceFromPool(b, p, capital, colour, best, 0, 0, 0, 1)) return;
        if (PlaceFromPool(b, p, capital, colour, best, 0, 0, 1, 0)) return;
        if (PlaceFromPool(b, p, capital, colour, best, 0, 1, 0, 0)) return;
        if (PlaceFromPool(b, p, capital, colour, best, 1, 0, 0, 0)) return;
        for (int k = 0; k < 4; ++k)
            cap.aiPool[k] = 0;
        return;
    }
    // The cap at W cannot bring S down to the defence, because the scan only took hexes with W
    // above it. Defence 1, threat 3 and W 2 give S = 2: enough to capture, though not to hold.
    const int S = std::min(W, std::max(threat, D + 1));
    bool done = false;
    // The first combination that works ends the search; later calls do nothing. A ready man is
    // tried before any merge.
    const auto tryForm = [&](int a, int bb, int c, int d) {
        if (!done) done = PlaceFromPool(b, p, capital, colour, best, a, bb, c, d) == 1;
    };
    if (S <= 1) {
        tryForm(1, 0, 0, 0);
    } else if (S == 2) {
        tryForm(0, 1, 0, 0);
        tryForm(2, 0, 0, 0);
    } else if (S == 3) {
        tryForm(0, 0, 1, 0);
        tryForm(1, 1, 0, 0);
        tryForm(3, 0, 0, 0);
    } else {
        tryForm(0, 0, 0, 1);
        tryForm(1, 0, 1, 0);
        tryForm(0, 2, 0, 0);
        tryForm(4, 0, 0, 0);
    }
    // If strength S cannot be formed, any single man that beats the defence will do, weakest
    // first. With D = 1 the order is 2, 3, 4.
    if (!done && D <= 0) tryForm(1, 0, 0, 0);
    if (!done && D <= 1) tryForm(0, 1, 0, 0);
    if (!done && D <= 2) tryForm(0, 0, 1, 0);
    if (!done && D <= 3) tryForm(0, 0, 0, 1);
    if (!done)
        for (int k = 0; k < 4; ++k)
            cap.aiPool[k] = 0;
}

// Prepares the pools that Step then spends: men that have not acted are lifted off the board into
// their capital's pool, and new ones are bought with the treasury.
inline void BeginTurn(Board& b, ProvinceTable& t, SharedRandom& rnd, int colour, int level) {
    FindProvinces(b, t, nullptr, 1);
    for (Hex& h : b) {
        for (int k = 0; k < 4; ++k)
            h.aiPool[k] = h.aiCount[k] = 0;
        // aiSaving is deliberately not reset here: the mark set by Finish is read by the buying
        // loop below.
        h.aiBought = 0;
    }
    for (int i = 0; i < BOARD_SIZE; ++i) {
        Hex& h = b[i];
        if (h.colour != colour || h.content < MAN1 || h.content > MAN4 || h.moved != 0) continue;
        bool lift = false;
        // Levels 0 to 2 draw once for each man who may still act, in board order; level 3 lifts
        // them all without a draw. Men left standing are marked as moved.
        if (level == 0)
            lift = rnd.Next() % 100 < 40;
        else if (level == 1)
            lift = rnd.Next() % 100 < 60;
        else if (level == 2)
            lift = rnd.Next() % 100 < 80;
        else if (level == 3)
            lift = true;
        if (lift) {
            // Land beyond the province table (province 0) is a lone hex.
            Hex& cap = b[h.province != 0 ? t[h.province].capital : i];
            const int k = h.content - MAN1;
            ++cap.aiPool[k];
            ++cap.aiCount[k];
            h.content = LAND;
        } else {
            h.moved = 1;
        }
    }
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        if (t[p].count < 2) continue;
        Hex& cap = b[t[p].capital];
        if (cap.colour != colour) continue;
        // A saving province stops buying below 25, so it keeps at least the 15 a castle costs.
        // From 47, an unmarked province buys four men and keeps 7; a marked one buys three and
        // keeps 17.
        while (cap.treasury >= 25 || (cap.treasury >= 10 && cap.aiSaving == 0)) {
            ++cap.aiPool[0];
            ++cap.aiCount[0];
            cap.treasury = static_cast<int16_t>(cap.treasury - 10);
            cap.wages = static_cast<int16_t>(cap.wages + 2);
            ++cap.aiBought;
        }
    }
}

// Spends what is left on castles and sets the saving marks. Each round builds at most one castle
// per province, then rates the land again because a new castle changes the defence around it. It
// ends since each castle costs 15.
inline void Finish(Board& b, ProvinceTable& t, int colour, int level) {
    bool built = true;
    while (built) {
        built = false;
        for (Hex& h : b) {
            h.aiWork = 0;
            // Marks are cleared every round, so the last round decides them from the treasury that
            // remains.
            if (h.colour == colour) h.aiSaving = 0;
        }
        for (int i = 35; i <= 804; ++i) {
            if (b[i].colour != colour || b[i].content != LAND) continue;
            int value = 0;
            // Rates the hex and its six neighbours, with k = 6 as the hex itself. Own hexes with
            // defence 2 or more add nothing. The limit of 30 below needs at least three exposed
            // hexes: two of them and five quiet ones reach only 25.
            for (int k = 0; k <= 6; ++k) {
                const int n = k < 6 ? i + NEIGHBOUR_OFFSETS[k] : i;
                if (Own(b, n, colour)) {
                    if (DefenceOf(b, n) >= 2) continue;
                    bool exposed = false;
                    for (int off : NEIGHBOUR_OFFSETS) {
                        const Hex& m = b[n + off];
                        if (m.content != SEA && m.colour != colour && t[m.province].strongest > 1)
                            exposed = true;
                    }
                    value += exposed ? 10 : 1;
                } else if (b[n].content != SEA && t[b[n].province].count > 1) {
                    value += 1;
                }
            }
            b[i].aiWork = static_cast<int16_t>(value);
            // A castle protects only as 2, so above level 0 none is built right beside a province
            // with a man of strength 3 or more.
            if (IsBorderHex(b, i) && level > 0)
                for (int off : NEIGHBOUR_OFFSETS) {
                    const Hex& m = b[i + off];
                    if (m.content != SEA && m.colour != colour && t[m.province].strongest >= 3)
                        b[i].aiWork = 0;
                }
        }
        for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
            if (t[p].count <= 1 || b[t[p].capital].colour != colour) continue;
            Hex& cap = b[t[p].capital];
            // Hex 0 at 0 stands for "no site". The strict comparison lets the lowest index win a
            // tie, the reverse of the target choice.
            b[0].aiWork = 0;
            int best = 0;
            for (int i = 35; i <= 804; ++i)
                if (b[i].province == p && b[i].aiWork > b[best].aiWork) best = i;
            if (b[best].aiWork >= 30 && cap.treasury >= 15) {
                cap.treasury = static_cast<int16_t>(cap.treasury - 15);
                b[best].content = CASTLE;
                built = true;
            }
            if (level == 2 || level == 3) {
                const int profit = cap.income - cap.wages;
                // With profit 4 and treasury 3 the sum is 15 and the province saves. With treasury
                // 0 it is 12, and only a province of more than 20 hexes does.
                if (3 * profit + cap.treasury >= 15 ||
                    (cap.income > cap.wages + 3 && t[p].count > 20))
                    cap.aiSaving = 1;
            }
        }
    }
}

// Handles one man of the first province in table order whose pool is not empty and returns 0. Once
// all pools are empty it runs Finish and returns TURN_COMPLETE. In a full turn BeginTurn comes
// first, then Step until that result.
inline int Step(Board& b, ProvinceTable& t, SharedRandom& rnd, int colour, int level) {
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        if (t[p].count < 2) continue;
        const Hex& cap = b[t[p].capital];
        if (cap.colour != colour) continue;
        if (cap.aiPool[0] <= 0 && cap.aiPool[1] <= 0 && cap.aiPool[2] <= 0 && cap.aiPool[3] <= 0)
            continue;
        PlaceOneMan(b, t, rnd, colour, level, p, t[p].capital);
        // A capture can join or split provinces, so the table is rebuilt before the next call
        // picks a province from it.
        FindProvinces(b, t, nullptr, 1);
        return 0;
    }
    Finish(b, t, colour, level);
    return TURN_COMPLETE;
}

} // namespace vell::test::plain
