// The province pass; see Provinces.h.
//
// At most 499 provinces fit the table (number 0 is never used). Should a
// board hold more (only a hand-made file could), numbering stops at 499:
// the land of every further province keeps province 0, belongs to no
// province record, gets no capital and is treated by the turn economy as a
// lone hex. No number beyond the table is ever written or read.
#include "model/Provinces.h"

#include "model/Board.h"
#include "model/Game.h"
#include "model/NetworkLink.h"

#include <cstdint>

namespace vell {

namespace {

void Send(NetworkLink* net, int hex) {
    if (net) net->SendChangeHex(hex);
}

// a + b held to lo..hi, so that a sum never wraps round a 16-bit word.
int16_t SaturatedSum(int a, int b, int lo, int hi) {
    const int sum = a + b;
    return static_cast<int16_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

// Moves the money and pool of capital `from` into capital `to`; `from` becomes land.
// Sums are held to the 16-bit range: two rich provinces joined would
// otherwise wrap round to a negative treasury and starve every man of the
// province at its next turn start (which brings the treasury back under the
// ceiling in any case). Pools are held to what one turn's pool can hold
// (COMPUTER_POOL_MAX), so that a game saved mid-turn reads back.
void MergeCapital(Board& board, int to, int from) {
    Hex& t = board[to];
    Hex& f = board[from];
    t.treasury = SaturatedSum(t.treasury, f.treasury, INT16_MIN, INT16_MAX);
    t.income = SaturatedSum(t.income, f.income, INT16_MIN, INT16_MAX);
    t.wages = SaturatedSum(t.wages, f.wages, INT16_MIN, INT16_MAX);
    for (int k = 0; k < 4; ++k)
        t.aiPool[k] = SaturatedSum(t.aiPool[k], f.aiPool[k], INT16_MIN, COMPUTER_POOL_MAX);
    f.content = LAND;
    f.treasury = 0;
}

bool MatchesKind(int content, CapitalKind kind) {
    switch (kind) {
    case CapitalKind::EmptyLand:
        return content == LAND;
    case CapitalKind::Grave:
        return content == GRAVE;
    case CapitalKind::Tree:
        return IsTree(content);
    case CapitalKind::Castle:
        return content == CASTLE;
    case CapitalKind::Any:
        return true;
    }
    return false;
}

} // namespace

void FillProvince(Board& board, ProvinceTable& provinces, int h, int p, NetworkLink* net,
                  int notify) {
    Hex& hex = board[h];
    Province& prov = provinces[p];
    hex.province = static_cast<int16_t>(p);
    ++prov.count;
    const int s = StrengthOf(hex.content);
    if (s > prov.strongest) prov.strongest = static_cast<int16_t>(s);
    if (hex.content == CAPITAL) {
        if (prov.capital == 0) {
            prov.capital = static_cast<int16_t>(h);
        } else {
            const int e = prov.capital;
            if (board[e].provinceSize > hex.provinceSize) {
                MergeCapital(board, e, h);
            } else {
                MergeCapital(board, h, e);
                prov.capital = static_cast<int16_t>(h);
            }
            if (notify) {
                Send(net, e);
                Send(net, h);
            }
        }
    }
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = h + off;
        if (n > 0 && n < BOARD_SIZE && board[n].colour == hex.colour && board[n].content != SEA &&
            board[n].province == 0)
            FillProvince(board, provinces, n, p, net, notify);
    }
}

int ChooseCapitalHex(const Board& board, int p, CapitalKind kind) {
    int best = -1, bestCount = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].province != p || board[i].content == SEA ||
            !MatchesKind(board[i].content, kind))
            continue;
        int count = 0;
        for (int off : NEIGHBOUR_OFFSETS) {
            const int n = i + off;
            if (n >= 0 && n < BOARD_SIZE && board[n].province == p && board[n].content != SEA)
                ++count;
        }
        if (count > bestCount) {
            bestCount = count;
            best = i;
        }
    }
    return best;
}

void FixCapitals(Board& board, ProvinceTable& provinces, NetworkLink* net, int notify) {
    static constexpr CapitalKind ORDER[] = {CapitalKind::EmptyLand, CapitalKind::Grave,
                                            CapitalKind::Tree, CapitalKind::Castle,
                                            CapitalKind::Any};
    for (int p = 0; p < PROVINCE_TABLE_SIZE; ++p) {
        Province& prov = provinces[p];
        if (prov.count >= 2 && prov.capital == 0) {
            int c = -1;
            for (CapitalKind kind : ORDER)
                if ((c = ChooseCapitalHex(board, p, kind)) >= 0) break;
            if (c < 0) continue; // cannot happen on a connected province
            Hex& cap = board[c];
            cap.content = CAPITAL;
            cap.treasury = cap.income = cap.wages = cap.aiBought = 0;
            for (int k = 0; k < 4; ++k)
                cap.aiPool[k] = cap.aiCount[k] = 0;
            cap.provinceSize = prov.count;
            prov.capital = static_cast<int16_t>(c);
            if (notify) Send(net, c);
        } else if (prov.count == 1) {
            int only = -1;
            for (int i = 0; i < BOARD_SIZE && only < 0; ++i)
                if (board[i].province == p && board[i].content != SEA) only = i;
            if (only < 0) continue;
            Hex& h = board[only];
            h.treasury = 0;
            prov.capital = static_cast<int16_t>(only);
            if (h.content == CAPITAL) {
                h.content = IsCoastal(board, only) ? TREE_COASTAL : TREE_EVERYWHERE;
                Send(net, only);
            }
        }
    }
}

void FindProvinces(Board& board, ProvinceTable& provinces, NetworkLink* net, int notify) {
    for (Hex& h : board)
        h.province = 0;
    for (Province& p : provinces)
        p.count = p.capital = p.strongest = 0;
    int next = 1;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].content == SEA || board[i].province != 0) continue;
        if (next > MAX_PROVINCE) break; // the table is full; see the file comment
        FillProvince(board, provinces, i, next++, net, notify);
    }
    FixCapitals(board, provinces, net, notify);
    for (const Province& p : provinces)
        if (p.capital != 0) board[p.capital].provinceSize = p.count;
}

void FindProvinces(Game& game, int notify) {
    FindProvinces(game.board, game.provinces, game.Networked() ? game.net : nullptr, notify);
}

} // namespace vell
