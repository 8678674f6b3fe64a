// The host's move checker; see MoveChecker.h for what it accepts and why.
#include "net/MoveChecker.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "model/Board.h"
#include "model/Game.h"
#include "protocol/Protocol.h"

#include <algorithm>
#include <cstring>

namespace vell::net {

using namespace protocol;

namespace {

// A treasury as a change hex or a whole world carries it.
int WireTreasury(int treasury) {
    return std::clamp(treasury, 0, PAIR_MAX);
}

// True when the claim reads as hex h in everything the rules look at:
// content, colour, a capital's treasury, and whether a man has acted. A
// claim may mark a man as having acted where the host has not (he rests:
// never a gain).
bool Matches(const ChangeHex& m, const Hex& h) {
    if (m.content != h.content) return false;
    if (m.content == SEA) return true;
    if (m.colour != h.colour) return false;
    if (h.content == CAPITAL && m.treasury != WireTreasury(h.treasury)) return false;
    if (IsMan(h.content) && m.moved < (h.moved ? 1 : 0)) return false;
    return true;
}

// The same between two boards' hexes, exactly.
bool SameRules(const Hex& a, const Hex& b) {
    if (a.content != b.content) return false;
    if (a.content == SEA) return true;
    if (a.colour != b.colour) return false;
    if (a.content == CAPITAL && WireTreasury(a.treasury) != WireTreasury(b.treasury)) return false;
    if (IsMan(a.content) && (a.moved != 0) != (b.moved != 0)) return false;
    return true;
}

bool SameWorldHex(const WorldHex& w, const Hex& h) {
    if (w.content != h.content) return false;
    if (w.content == SEA) return true;
    if (w.colour != h.colour) return false;
    if (h.content == CAPITAL && w.treasury != WireTreasury(h.treasury)) return false;
    if (IsMan(h.content) && w.moved < (h.moved ? 1 : 0)) return false;
    return true;
}

// The first hex where the world and the board differ, or -1.
int WorldDifference(const WholeWorld& w, const Board& board) {
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (!SameWorldHex(w.hexes[static_cast<size_t>(i)], board[static_cast<size_t>(i)])) return i;
    return -1;
}

std::string PieceName(int piece) {
    if (piece == CASTLE) return "castle";
    if (IsMan(piece)) return "man of level " + std::to_string(StrengthOf(piece));
    return "nothing";
}

std::string HexText(int content, int colour) {
    if (content == SEA) return "sea";
    const char* what = content == LAND      ? "land"
                       : IsTree(content)    ? "a tree"
                       : content == CAPITAL ? "a capital"
                       : content == CASTLE  ? "a castle"
                       : content == GRAVE   ? "a grave"
                       : IsMan(content)     ? "a man"
                                            : "content";
    std::string s = std::string(what) + " of colour " + std::to_string(colour);
    if (IsMan(content)) s += " of level " + std::to_string(StrengthOf(content));
    return s;
}

std::string ClaimText(const ChangeHex& m) {
    std::string s = "hex " + std::to_string(m.hex) + " as " + HexText(m.content, m.colour);
    if (m.content == CAPITAL) s += " with " + std::to_string(m.treasury);
    return s;
}

// True when an amount of money is a sum of man and castle prices.
bool SumOfPrices(int amount) {
    for (int castles = 0; castles * CASTLE_PRICE <= amount; ++castles)
        if ((amount - castles * CASTLE_PRICE) % MAN_PRICE == 0) return true;
    return false;
}

} // namespace

MoveChecker::MoveChecker()
    : scratch_(std::make_unique<Game>()), rebuilt_(std::make_unique<UndoEntry>()),
      seen_(BOARD_SIZE + PROVINCE_TABLE_SIZE, 0) {
    // The snapshots' boards come from the journal.
    scratch_->undoKeepsBoards = false;
}

MoveChecker::~MoveChecker() = default;

void MoveChecker::BeginTurn(const Game& host) {
    const int c = CurrentColour(host);
    if (c >= 0 && host.rec.iKind[c] == KIND_NETWORK) {
        Prepare(host);
        return;
    }
    // A colour of this program or of its computer: nothing of the turn is
    // checked, so nothing is copied (should a message be judged anyway,
    // the copy is made then).
    colour_ = c;
    ready_ = false;
    queue_.clear();
    pieces_.clear();
}

void MoveChecker::Ready(const Game& host) {
    if (!ready_) Prepare(host);
}

void MoveChecker::Prepare(const Game& host) {
    ready_ = true;
    Game& s = *scratch_;
    s.rec = host.rec;
    s.board = host.board;
    s.provinces = host.provinces;
    colour_ = CurrentColour(host);
    queue_.clear();
    pieces_.clear();
    for (std::vector<Piece>& p : piecesAt_)
        p.clear();
    hexJournal_.clear();
    provinceJournal_.clear();
    marks_.fill({});
    compactAt_ = CHECKER_JOURNAL_COMPACT;
    // The mover's colour is played "here" in the scratch game, so that the
    // move code acts for it; nothing of it is shown or sent.
    s.iNetworkStatus = NET_NONE;
    s.iWaitingRoom = 0;
    s.options.showTips = 0;
    if (colour_ >= 0) {
        s.rec.iKind[colour_] = KIND_PERSON;
        s.rec.iTakenOver[colour_] = 0;
    }
    s.rec.iPlaying = 1;
    s.rec.iGameOver = 0;
    s.rec.iInHand = s.rec.iSelected = s.rec.iLifted = 0;
    s.undoDepth = 0;
    TakeTurnStartSnapshot(s);
    ++generation_;
}

void MoveChecker::Adopt(const Game& host) {
    if (!ready_) return; // the copy is made when a message needs it
    // The scratch game held the true board as it was before this change.
    Follow(scratch_->board, scratch_->provinces, host.board, host.provinces);
    ++generation_;
}

// ---- Messages ----

void MoveChecker::OnChangeHex(Game& host, const ChangeHex& m, CheckerVerdict& v) {
    Ready(host);
    Queued q;
    q.message.type = NET_CHANGE_HEX;
    q.message.change = m;
    queue_.push_back(q);
    if (queue_.size() > CHECKER_QUEUE_LIMIT) {
        Explain(host, true);
        RefuseWaiting(host, v, true);
        return;
    }
    Explain(host, false);
    RefuseStaleHoldings(v);
    Release(v);
}

void MoveChecker::OnHolding(Game& host, const Holding& m, CheckerVerdict& v) {
    Ready(host);
    Queued q;
    q.message.type = NET_HOLDING;
    q.message.holding = m;
    queue_.push_back(q);
    if (queue_.size() > CHECKER_QUEUE_LIMIT) {
        Explain(host, true);
        RefuseWaiting(host, v, true);
        return;
    }
    MarkExplained(host);
    RefuseStaleHoldings(v);
    Release(v);
}

void MoveChecker::Settle(Game& host, CheckerVerdict& v) {
    Ready(host);
    Explain(host, true);
    RefuseWaiting(host, v, true);
}

bool MoveChecker::OnWholeWorld(Game& host, const WholeWorld& w, CheckerVerdict& v,
                               std::string& why) {
    Ready(host);
    // What waits must be complete now; a holding just before the world
    // shows the hand of the state the world goes back to, so holdings are
    // judged after it.
    Explain(host, true);
    RefuseWaiting(host, v, false);
    const bool accepted = JudgeWorld(host, w, v, why);
    MarkExplained(host);
    RefuseWaiting(host, v, true);
    return accepted;
}

bool MoveChecker::JudgeWorld(Game& host, const WholeWorld& w, CheckerVerdict& v, std::string& why) {
    Game& s = *scratch_;
    const int differs = WorldDifference(w, host.board);
    if (differs < 0) return true;
    // A state this turn has been in: the latest snapshot first (Undo, a
    // refused put-down), then older ones, then the turn start (Undo all).
    // Each snapshot's board is the true board with the journal put back
    // down to the snapshot's mark, newest entry first.
    UndoEntry& r = *rebuilt_;
    r.board = host.board;
    r.provinces = host.provinces;
    size_t hexes = hexJournal_.size(), provinces = provinceJournal_.size();
    for (int k = std::min(s.undoDepth, UNDO_LIMIT) - 1; k >= 0; --k) {
        const Mark& mark = marks_[static_cast<size_t>(k)];
        for (; hexes > mark.hexes; --hexes) {
            const auto& [at, was] = hexJournal_[hexes - 1];
            r.board[static_cast<size_t>(at)] = was;
        }
        for (; provinces > mark.provinces; --provinces) {
            const auto& [at, was] = provinceJournal_[provinces - 1];
            r.provinces[static_cast<size_t>(at)] = was;
        }
        if (WorldDifference(w, r.board) >= 0) continue;
        s.board = r.board;
        s.provinces = r.provinces;
        s.rec.iSelected = s.undoStack[static_cast<size_t>(k)].iSelected;
        s.rec.iInHand = 0;
        s.undoDepth = k;
        pieces_ = piecesAt_[static_cast<size_t>(k)];
        // Back to the snapshot: what the journal held since is undone.
        hexJournal_.resize(mark.hexes);
        provinceJournal_.resize(mark.provinces);
        host.board = s.board;
        host.provinces = s.provinces;
        v.boardChanged = true;
        return true;
    }
    if (WorldDifference(w, s.turnStartSnapshot.board) < 0) {
        UndoAllMoves(s);
        s.rec.iInHand = 0;
        pieces_.clear();
        hexJournal_.clear();
        provinceJournal_.clear();
        host.board = s.board;
        host.provinces = s.provinces;
        v.boardChanged = true;
        return true;
    }
    const WorldHex& wh = w.hexes[static_cast<size_t>(differs)];
    const Hex& h = host.board[static_cast<size_t>(differs)];
    why = "the whole world shows hex " + std::to_string(differs) + " as " +
          HexText(wh.content, wh.colour) + " where the host has " + HexText(h.content, h.colour) +
          ", and it is no state of this turn";
    return false;
}

// ---- Explaining ----

void MoveChecker::Explain(Game& host, bool complete) {
    // Each round either explains a waiting change or stops; a change is
    // tried again only when the board has moved on since its last try.
    for (size_t round = 0; round <= queue_.size(); ++round) {
        MarkExplained(host);
        bool progress = false;
        for (size_t k = 0; k < queue_.size(); ++k) {
            Queued& q = queue_[k];
            if (q.explained || q.message.type != NET_CHANGE_HEX) continue;
            if (q.triedAt == generation_ && !complete) continue;
            // The claims on one hex follow each other: the earliest that
            // waits is the next thing that happened to it.
            bool earlier = false;
            for (size_t j = 0; j < k && !earlier; ++j)
                earlier = !queue_[j].explained && queue_[j].message.type == NET_CHANGE_HEX &&
                          queue_[j].message.change.hex == q.message.change.hex;
            if (earlier) continue;
            q.triedAt = generation_;
            std::string why;
            const bool newest = k + 1 == queue_.size() && !complete;
            trying_ = k;
            if (TryHex(host, q.message.change.hex, q.message.change, newest, why)) {
                ++generation_;
                progress = true;
                MarkExplained(host);
            } else {
                q.why = why;
                // A rise waits for the message after it: tried again then.
                const ChangeHex& m = q.message.change;
                const Hex& h = scratch_->board[static_cast<size_t>(m.hex)];
                if (h.content == CAPITAL && h.colour == colour_ && m.content == CAPITAL &&
                    m.treasury > WireTreasury(h.treasury))
                    q.triedAt = -1;
            }
        }
        if (!progress) break;
    }
    MarkExplained(host);
}

bool MoveChecker::TryHex(Game& host, int hex, const ChangeHex& claim, bool newest,
                         std::string& why) {
    const Game& s = *scratch_;
    const Hex& h = s.board[static_cast<size_t>(hex)];
    const int c = colour_;
    if (c < 0) {
        why = "no turn of a network colour has begun";
        return false;
    }
    if (claim.content == SEA || claim.colour != c) {
        why = ClaimText(claim) + ": no move of colour " + std::to_string(c) + " explains it";
        return false;
    }
    const bool ownMan = IsMan(h.content) && h.colour == c;
    if (ownMan && claim.content == LAND) return TryLift(host, hex, why);
    if (h.content == CAPITAL && h.colour == c && claim.content == CAPITAL) {
        const int before = WireTreasury(h.treasury);
        if (claim.treasury < before) return TrySpend(host, hex, before - claim.treasury, why);
        if (claim.treasury > before) {
            // Two capitals merging send both, the one that gains first or
            // second: a rise is money handed back only once the message
            // after it has come and no capital of the mover's with just
            // that money is leaving. The reason is put into words only
            // when the rise is not explained (it often waits a message).
            if (!newest && !CapitalLeaving(claim.treasury - before) &&
                TryRefund(host, hex, claim.treasury - before, why))
                return true;
            why = "the treasury at hex " + std::to_string(hex) + " rises from " +
                  std::to_string(before) + " to " + std::to_string(claim.treasury) + why;
            return false;
        }
    }
    if (claim.content == CASTLE || IsMan(claim.content)) {
        int piece = CASTLE;
        if (IsMan(claim.content)) {
            const int s = StrengthOf(claim.content) - (ownMan ? StrengthOf(h.content) : 0);
            if (s < 1) {
                why = ClaimText(claim) + ": a man does not grow weaker";
                return false;
            }
            piece = MAN1 + s - 1;
        }
        return TryPutDown(host, hex, piece, why);
    }
    why = ClaimText(claim) + ": no move of colour " + std::to_string(c) + " explains it";
    return false;
}

bool MoveChecker::TryLift(Game& host, int hex, std::string& why) {
    Game& s = *scratch_;
    before_ = pieces_;
    const int depth = SnapshotDepth();
    s.rec.iInHand = 0;
    if (!LiftMan(s, hex, 0, 0)) {
        s.undoDepth = std::max(s.undoDepth, depth);
        why = "the man on hex " + std::to_string(hex) + " has acted this turn";
        return false;
    }
    pieces_.push_back({StrengthOf(s.rec.iInHand), 0, hex});
    s.rec.iInHand = 0;
    Push(depth);
    CommitHex(host, hex);
    return true;
}

bool MoveChecker::TrySpend(Game& host, int hex, int amount, std::string& why) {
    Game& s = *scratch_;
    Hex& cap = s.board[static_cast<size_t>(hex)];
    const int treasury = cap.treasury;
    if (!SumOfPrices(amount) || amount < MAN_PRICE) {
        why = "the treasury at hex " + std::to_string(hex) + " drops by " + std::to_string(amount) +
              ", which buys nothing";
        return false;
    }
    if (treasury - amount < 0) {
        why = "buying for " + std::to_string(amount) + " with " + std::to_string(treasury);
        return false;
    }
    before_ = pieces_;
    const int depth = SnapshotDepth();
    s.rec.iInHand = 0;
    s.rec.iSelected = cap.province;
    // The first purchase by the move code (it pushes the snapshot Undo
    // goes back to); further ones of a computer player's batch cost the
    // same prices, and the money held has covered each of them.
    const bool man = amount >= MAN_PRICE && SumOfPrices(amount - MAN_PRICE);
    const int bought = man ? BuyMan(s, 0, 0, 0) : BuyCastle(s, 0, 0);
    s.rec.iInHand = 0;
    if (!bought) {
        s.undoDepth = std::max(s.undoDepth, depth);
        why = "the capital at hex " + std::to_string(hex) + " cannot buy with " +
              std::to_string(treasury);
        return false;
    }
    cap.treasury = static_cast<int16_t>(treasury - amount);
    pieces_.push_back({0, amount, hex, amount});
    Push(depth);
    CommitHex(host, hex);
    return true;
}

bool MoveChecker::TryRefund(Game& host, int hex, int amount, std::string& why) {
    // The computer player hands back a man of level 1 of its pool for
    // MAN_PRICE while it has bought men this turn; the man may be a lifted
    // one (its pool holds bought and lifted men alike). Levels of lifted
    // men go back first (the money left over may still buy a castle), then
    // money, never more than was spent in the province this turn. A
    // refusal adds to why what is wrong beyond the rise itself.
    Game& s = *scratch_;
    const int p = s.board[static_cast<size_t>(hex)].province;
    if (amount % MAN_PRICE != 0) return false;
    const auto inP = [&](const Piece& x) {
        return s.board[static_cast<size_t>(x.home)].province == p &&
               s.board[static_cast<size_t>(x.home)].colour == colour_;
    };
    int coins = 0, spent = 0, levels = 0;
    for (const Piece& x : pieces_)
        if (inP(x)) {
            coins += x.coins;
            spent += x.spent;
            levels += x.strength;
        }
    if (spent < amount || coins + levels * MAN_PRICE < amount) {
        why += ", more than the money spent this turn";
        return false;
    }
    int left = amount, unspent = amount;
    for (Piece& x : pieces_)
        while (left > 0 && inP(x) && x.strength > 0) {
            --x.strength;
            left -= MAN_PRICE;
        }
    for (Piece& x : pieces_) {
        if (!inP(x)) continue;
        const int take = std::min(left, x.coins);
        x.coins -= take;
        left -= take;
        const int back = std::min(unspent, x.spent);
        x.spent -= back;
        unspent -= back;
    }
    std::erase_if(pieces_,
                  [](const Piece& x) { return x.strength == 0 && x.coins == 0 && x.spent == 0; });
    Hex& cap = s.board[static_cast<size_t>(hex)];
    cap.treasury = static_cast<int16_t>(cap.treasury + amount);
    CommitHex(host, hex);
    return true;
}

bool MoveChecker::TryPutDown(Game& host, int hex, int piece, std::string& why) {
    Game& s = *scratch_;
    ProvincesWithPieces(provinces_);
    // The reason of the last province that could not take the piece, made
    // into words only when no province can (a refused trial is common: a
    // computer player's batch holds pieces in several provinces).
    enum class Failed { Nothing, NotPaid, NotHere, Mismatch };
    Failed failed = Failed::Nothing;
    int failedProvince = 0;
    for (int p : provinces_) {
        if (!CanPay(p, piece, &rest_)) {
            failed = Failed::NotPaid;
            failedProvince = p;
            continue;
        }
        s.rec.iInHand = piece;
        s.rec.iSelected = p;
        if (!CheckDrop(s, hex)) {
            s.rec.iInHand = 0;
            failed = Failed::NotHere;
            failedProvince = p;
            continue;
        }
        const int captured = PlacePiece(s, hex);
        s.rec.iInHand = 0;
        // Every hex this put-down changed on which changes wait must read,
        // in one of them, as the put-down left it.
        bool ok = true;
        for (size_t k = 0; k < queue_.size() && ok; ++k) {
            const Queued& q = queue_[k];
            if (q.explained || q.message.type != NET_CHANGE_HEX) continue;
            const ChangeHex& m = q.message.change;
            const size_t y = static_cast<size_t>(m.hex);
            if (SameRules(s.board[y], host.board[y])) continue;
            bool matched = false;
            for (const Queued& o : queue_)
                matched = matched ||
                          (!o.explained && o.message.type == NET_CHANGE_HEX &&
                           o.message.change.hex == m.hex && Matches(o.message.change, s.board[y]));
            if (!matched) {
                ok = false;
                failed = Failed::Mismatch;
                why = ClaimText(m) + ", but a " + PieceName(piece) + " put on hex " +
                      std::to_string(hex) + " leaves it " +
                      HexText(s.board[y].content, s.board[y].colour) +
                      (s.board[y].content == CAPITAL
                           ? " with " + std::to_string(WireTreasury(s.board[y].treasury))
                           : "");
            }
        }
        if (!ok) {
            RollBack(host);
            continue;
        }
        pieces_.swap(rest_); // the buffers stay for the next put-down
        if (captured)
            CommitAll(host);
        else
            CommitHex(host, hex);
        return true;
    }
    const std::string p = std::to_string(failedProvince);
    if (provinces_.empty())
        why = "a " + PieceName(piece) + " put on hex " + std::to_string(hex) +
              " that was never lifted or bought";
    else if (failed == Failed::NotPaid)
        why = "a " + PieceName(piece) + " put on hex " + std::to_string(hex) + " that province " +
              p + " has not paid for";
    else if (failed == Failed::NotHere)
        why = "a " + PieceName(piece) + " of province " + p + " may not be put on hex " +
              std::to_string(hex);
    return false;
}

bool MoveChecker::CapitalLeaving(int money) const {
    const Board& board = scratch_->board;
    for (size_t k = 0; k < queue_.size(); ++k) {
        const Queued& q = queue_[k];
        if (q.explained || q.message.type != NET_CHANGE_HEX) continue;
        const ChangeHex& m = q.message.change;
        const Hex& h = board[static_cast<size_t>(m.hex)];
        if (h.content != CAPITAL || h.colour != colour_ || m.content == CAPITAL) continue;
        // What it held when it went: the last claim on it as a capital (it
        // may have gained from an earlier merge of the same pass).
        int held = WireTreasury(h.treasury);
        for (size_t j = 0; j < k; ++j) {
            const ChangeHex& e = queue_[j].message.change;
            if (queue_[j].message.type == NET_CHANGE_HEX && !queue_[j].explained &&
                e.hex == m.hex && e.content == CAPITAL)
                held = e.treasury;
        }
        if (held == money) return true;
    }
    return false;
}

void MoveChecker::MarkExplained(Game& host) {
    Game& s = *scratch_;
    for (Queued& q : queue_) {
        if (q.explained) continue;
        if (q.message.type == NET_HOLDING) {
            q.explained = Justified(q.message.holding.piece);
            continue;
        }
        const ChangeHex& m = q.message.change;
        Hex& h = s.board[static_cast<size_t>(m.hex)];
        if (!Matches(m, h)) continue;
        q.explained = true;
        // Earlier claims on the same hex were steps on the way (a capital
        // gaining from two merges of one pass).
        for (Queued& e : queue_) {
            if (&e == &q) break;
            if (e.message.type == NET_CHANGE_HEX && e.message.change.hex == m.hex)
                e.explained = true;
        }
        if (IsMan(h.content) && m.moved && !h.moved) { // he rests
            h.moved = 1;
            Hex& truth = host.board[static_cast<size_t>(m.hex)];
            Record(truth, m.hex);
            truth.moved = 1;
        }
    }
}

// A holding whose piece no lift or purchase has given by the message after
// it is refused.
void MoveChecker::RefuseStaleHoldings(CheckerVerdict& v) {
    for (size_t k = 0; k + 1 < queue_.size();) {
        const Queued& q = queue_[k];
        if (q.explained || q.message.type != NET_HOLDING) {
            ++k;
            continue;
        }
        v.refused.emplace_back(NET_HOLDING, "a " + PieceName(q.message.holding.piece) +
                                                " in hand that no lift or purchase gave");
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void MoveChecker::Release(CheckerVerdict& v) {
    size_t n = 0;
    while (n < queue_.size() && queue_[n].explained) {
        if (queue_[n].message.type == NET_CHANGE_HEX) v.boardChanged = true;
        v.accepted.push_back(queue_[n].message);
        ++n;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
}

void MoveChecker::RefuseWaiting(Game& host, CheckerVerdict& v, bool holdingsToo) {
    MarkExplained(host);
    // The kept messages move up in place, in their order.
    size_t kept = 0;
    for (size_t k = 0; k < queue_.size(); ++k) {
        Queued& q = queue_[k];
        if (q.explained || (!holdingsToo && q.message.type == NET_HOLDING)) {
            if (kept != k) queue_[kept] = std::move(q);
            ++kept;
            continue;
        }
        if (q.message.type == NET_HOLDING)
            v.refused.emplace_back(NET_HOLDING, "a " + PieceName(q.message.holding.piece) +
                                                    " in hand that no lift or purchase gave");
        else
            v.refused.emplace_back(NET_CHANGE_HEX, q.why.empty() ? ClaimText(q.message.change) +
                                                                       ": no legal move explains it"
                                                                 : q.why);
    }
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(kept), queue_.end());
    Release(v);
}

// ---- Pieces off the board ----

int MoveChecker::SnapshotDepth() {
    Game& s = *scratch_;
    // A person's program tells the piece it takes up by a holding just
    // before the change; a computer-driven sender tells none and never
    // undoes. Once the stack is full, its snapshot takes the newest place
    // instead of the move code dropping the oldest (which moves the whole
    // stack: sixteen board copies for every lift of a long computer turn).
    const bool told = trying_ > 0 && trying_ <= queue_.size() &&
                      queue_[trying_ - 1].message.type == NET_HOLDING &&
                      !queue_[trying_ - 1].explained &&
                      queue_[trying_ - 1].message.holding.piece != 0;
    if (!told && s.undoDepth >= UNDO_LIMIT) s.undoDepth = UNDO_LIMIT - 1;
    return s.undoDepth;
}

void MoveChecker::Push(int depthBefore) {
    int at = depthBefore;
    if (depthBefore >= UNDO_LIMIT) { // the move code dropped the oldest snapshot
        // Swapped down, so that the oldest one's buffer is reused at the top.
        for (int k = 1; k < UNDO_LIMIT; ++k)
            piecesAt_[static_cast<size_t>(k - 1)].swap(piecesAt_[static_cast<size_t>(k)]);
        std::copy(marks_.begin() + 1, marks_.end(), marks_.begin());
        at = UNDO_LIMIT - 1;
    }
    const size_t k = static_cast<size_t>(std::max(at, 0));
    piecesAt_[k] = before_;
    // The snapshot is the true board as it stands: its lift or purchase
    // is committed after this.
    marks_[k] = {hexJournal_.size(), provinceJournal_.size()};
}

void MoveChecker::ProvincesWithPieces(std::vector<int>& out) const {
    out.clear();
    for (const Piece& piece : pieces_) {
        const Hex& home = scratch_->board[static_cast<size_t>(piece.home)];
        const int p = home.province;
        if (p <= 0 || home.colour != colour_) continue;
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
}

bool MoveChecker::CanPay(int p, int piece, std::vector<Piece>* rest) const {
    const Board& board = scratch_->board;
    const auto inP = [&](const Piece& x) {
        return board[static_cast<size_t>(x.home)].province == p &&
               board[static_cast<size_t>(x.home)].colour == colour_;
    };
    int coins = 0, levels = 0;
    for (const Piece& x : pieces_)
        if (inP(x)) {
            coins += x.coins;
            levels += x.strength;
        }
    // A man takes the levels of lifted men first (the men off the board of
    // one province count in levels: the computer player's pool does not
    // show which of its men form which), then MAN_PRICE a level; a castle
    // takes CASTLE_PRICE.
    const int s = piece == CASTLE ? 0 : StrengthOf(piece);
    int fromLevels = std::min(levels, s);
    const int price = piece == CASTLE ? CASTLE_PRICE : (s - fromLevels) * MAN_PRICE;
    if (coins < price) return false;
    if (!rest) return true;
    *rest = pieces_;
    int owed = price;
    for (Piece& x : *rest) {
        if (!inP(x)) continue;
        const int levelsTaken = std::min(fromLevels, x.strength);
        x.strength -= levelsTaken;
        fromLevels -= levelsTaken;
        const int paid = std::min(owed, x.coins);
        x.coins -= paid;
        owed -= paid;
    }
    std::erase_if(*rest,
                  [](const Piece& x) { return x.strength == 0 && x.coins == 0 && x.spent == 0; });
    return true;
}

bool MoveChecker::Justified(int piece) const {
    if (piece == 0) return true;
    // Every province holding pieces, as ProvincesWithPieces lists them (a
    // province met twice is asked twice, which changes no answer).
    for (const Piece& x : pieces_) {
        const Hex& home = scratch_->board[static_cast<size_t>(x.home)];
        if (home.province <= 0 || home.colour != colour_) continue;
        if (CanPay(home.province, piece, nullptr)) return true;
    }
    return false;
}

// ---- The true board ----

void MoveChecker::CommitHex(Game& host, int hex) {
    Hex& truth = host.board[static_cast<size_t>(hex)];
    const Hex& next = scratch_->board[static_cast<size_t>(hex)];
    if (truth == next) return;
    Record(truth, hex);
    truth = next;
}

void MoveChecker::CommitAll(Game& host) {
    Follow(host.board, host.provinces, scratch_->board, scratch_->provinces);
}

void MoveChecker::Record(const Hex& before, int hex) {
    hexJournal_.emplace_back(hex, before);
    if (hexJournal_.size() + provinceJournal_.size() >= compactAt_) Compact();
}

void MoveChecker::Follow(Board& board, ProvinceTable& provinces, const Board& next,
                         const ProvinceTable& nextProvinces) {
    // Byte for byte: the records are plain arrays of 16-bit fields.
    for (size_t i = 0; i < board.size(); ++i) {
        if (std::memcmp(&board[i], &next[i], sizeof(Hex)) == 0) continue;
        hexJournal_.emplace_back(static_cast<int>(i), board[i]);
        board[i] = next[i];
    }
    for (size_t i = 0; i < provinces.size(); ++i) {
        if (std::memcmp(&provinces[i], &nextProvinces[i], sizeof(Province)) == 0) continue;
        provinceJournal_.emplace_back(static_cast<int>(i), provinces[i]);
        provinces[i] = nextProvinces[i];
    }
    if (hexJournal_.size() + provinceJournal_.size() >= compactAt_) Compact();
}

void MoveChecker::Compact() {
    // A snapshot's board needs, of the entries between its mark and the
    // next one, only the first for each hex or province entry (the oldest
    // value is the one left when they are put back newest first); nothing
    // before the oldest snapshot is needed (the turn start is kept whole).
    // Bounded so: at most a board and a province table a snapshot.
    const int depth = std::min(scratch_->undoDepth, UNDO_LIMIT);
    const auto squeeze = [&](auto& journal, size_t Mark::*field, size_t offset) {
        size_t kept = 0;
        for (int k = 0; k < depth; ++k) {
            size_t& mark = marks_[static_cast<size_t>(k)].*field;
            const size_t from = mark;
            const size_t to =
                k + 1 < depth ? marks_[static_cast<size_t>(k + 1)].*field : journal.size();
            mark = kept;
            for (size_t e = from; e < to; ++e) {
                uint8_t& seen = seen_[offset + static_cast<size_t>(journal[e].first)];
                if (seen) continue;
                seen = 1;
                journal[kept++] = journal[e];
            }
            for (size_t e = mark; e < kept; ++e)
                seen_[offset + static_cast<size_t>(journal[e].first)] = 0;
        }
        journal.resize(kept);
    };
    squeeze(hexJournal_, &Mark::hexes, 0);
    squeeze(provinceJournal_, &Mark::provinces, BOARD_SIZE);
    compactAt_ =
        std::max(CHECKER_JOURNAL_COMPACT, 2 * (hexJournal_.size() + provinceJournal_.size()));
}

void MoveChecker::RollBack(const Game& host) {
    scratch_->board = host.board;
    scratch_->provinces = host.provinces;
    scratch_->rec.iInHand = 0;
}

} // namespace vell::net
