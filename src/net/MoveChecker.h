// The host's move checker: it follows the stream of the joined player whose
// colour is to move (holdings, change hexes, whole worlds) and lets through
// only what a legal move explains, judged by the move code the local game
// plays with (flow/Moves: LiftMan, BuyMan, BuyCastle, CheckDrop,
// PlacePiece, the undo stack; the province pass after a capture). The
// host's board is the true game: the checker changes it only by moves it
// has accepted, and a change that no move explains never reaches it.
//
// How a change is explained. The checker keeps a copy of the game (its
// scratch game) in which the mover's colour is played "here", so that the
// move code runs on it unchanged. A change hex names the move it belongs to:
//   - an own unmoved man turned into land: he is lifted (LiftMan);
//   - an own capital with less money: men or castles bought (BuyMan,
//     BuyCastle; a computer-driven sender buys several at once);
//   - an own man or castle appearing, or an own man grown stronger: a piece
//     put down there (CheckDrop, then PlacePiece, which runs the province
//     pass after a capture); every other hex the put-down changes must then
//     read as the sender says;
//   - an own man marked as having acted: he rests (never a gain);
//   - an own capital with more money: a man of level 1 of the pool handed
//     back for MAN_PRICE, as the computer player does, up to the money
//     spent there this turn; judged once the next message has come, and
//     not while a capital of the mover's with just that money is leaving
//     (a merge sends both capitals).
// Pieces taken off the board (lifted men and money spent) are kept per
// province, in levels, until they are put down: a man of strength s takes
// levels of the province's lifted men first and MAN_PRICE a level for the
// rest, a castle CASTLE_PRICE. A person's program holds one piece at a
// time; the computer player (vell-tool join, Auto move) lifts and buys for
// a whole turn first and places from that pool, whose men show no more
// than their levels, and is explained the same way. A change hex that
// restates the true board is let through at once; the changes of one hex
// are taken in the order they came. Snapshots for Undo are the move code's
// own; a computer-driven sender, which announces no piece by a holding and
// never undoes, does not make the full stack shift.
//
// Changes that no move explains yet are held back (never applied, never
// relayed), because a sender may name the hexes of one move in any order
// (a capture sends the province pass's capitals before the captured hex).
// They are refused when the move must be complete: at a whole world, at
// the end of the turn and at a victory claim, or when more than
// CHECKER_QUEUE_LIMIT messages wait. Holdings wait with them, in order; a
// holding shows a piece only if the pieces off the board can form it (or
// the very next message takes it up).
//
// A whole world of the mover is accepted only when it shows the true board
// or a state this turn has been in (the turn start, or a snapshot the move
// code pushed before a lift or purchase: Undo, Undo all moves, a refused
// put-down). The host then goes back to that state. The scratch game's
// snapshots keep no board: the checker records, as it changes the true
// board, what each hex and province entry held before (its journal), and
// makes a snapshot's board from the true board and the journal only when a
// whole world must be compared with it. A lift then costs no board copy.
//
// Bounds: each message costs a few scans of the board and at most a handful
// of trial moves (one per province holding pieces), each one board copy and
// one province pass; nothing searches over sequences of moves.
#pragma once

#include "model/Constants.h"
#include "model/Records.h"
#include "protocol/Messages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vell {
struct Game;
struct UndoEntry;
} // namespace vell

namespace vell::net {

// Messages of the mover held back while they wait for their move: one
// capture sends at most a few dozen change hexes (the captured hex, the
// capitals of up to six provinces it touches, merged or split), and a
// computer-driven sender's first step its lifts and purchases; far more
// than that is no move.
constexpr size_t CHECKER_QUEUE_LIMIT = 256;

// The checker's journal (what its moves changed, from which it makes the
// boards of older states) is first compacted at this many entries, about
// four boards of hexes; later at twice what the last compaction kept.
constexpr size_t CHECKER_JOURNAL_COMPACT = 4 * BOARD_SIZE;

// A message of the mover as the checker passes it on.
struct CheckedMessage {
    int32_t type = 0; // NET_CHANGE_HEX or NET_HOLDING
    protocol::ChangeHex change;
    protocol::Holding holding;
};

// What the host does after a message of the mover.
struct CheckerVerdict {
    // Accepted messages, in the order they came: relay them. The host's
    // board already holds what they change.
    std::vector<CheckedMessage> accepted;
    // Refused messages: the type and the reason; they were dropped.
    std::vector<std::pair<int32_t, std::string>> refused;
    // The host's board changed (redraw).
    bool boardChanged = false;
};

class MoveChecker {
  public:
    MoveChecker();
    ~MoveChecker();
    MoveChecker(const MoveChecker&) = delete;
    MoveChecker& operator=(const MoveChecker&) = delete;

    // The start of a turn at the host: its board is the truth, nothing is
    // off the board, nothing waits.
    void BeginTurn(const Game& host);
    // The host's board changed outside the checker (a received world was
    // applied, a take-over put a piece back): the checker follows it.
    void Adopt(const Game& host);

    void OnChangeHex(Game& host, const protocol::ChangeHex& m, CheckerVerdict& v);
    void OnHolding(Game& host, const protocol::Holding& m, CheckerVerdict& v);
    // A whole world of the mover. What waits is settled first. True when
    // the world shows the host's board or a state of this turn; the host's
    // board has then been set to that state. False with the reason.
    bool OnWholeWorld(Game& host, const protocol::WholeWorld& w, CheckerVerdict& v,
                      std::string& why);
    // The mover's move must be complete now (end turn, victory claim):
    // what no move explains is refused.
    void Settle(Game& host, CheckerVerdict& v);

    // Messages waiting for their move (for tests).
    size_t Waiting() const { return queue_.size(); }

  private:
    void Prepare(const Game& host);
    void Ready(const Game& host);

    // A piece off the board: a lifted man (strength 1..4) or money spent
    // (coins), kept at a hex of its province (the man's hex, the capital).
    struct Piece {
        int strength = 0;
        int coins = 0;
        int home = 0;
        // Money spent (coins only): what may still be handed back this turn,
        // whether or not the men it bought have been put down.
        int spent = 0;
    };
    struct Queued {
        CheckedMessage message;
        bool explained = false;
        std::string why;  // the last reason it could not be explained
        int triedAt = -1; // the board generation it was last tried on
    };

    void Explain(Game& host, bool complete);
    bool TryHex(Game& host, int hex, const protocol::ChangeHex& claim, bool newest,
                std::string& why);
    bool TryLift(Game& host, int hex, std::string& why);
    bool TrySpend(Game& host, int hex, int amount, std::string& why);
    bool TryRefund(Game& host, int hex, int amount, std::string& why);
    bool TryPutDown(Game& host, int hex, int piece, std::string& why);
    bool JudgeWorld(Game& host, const protocol::WholeWorld& w, CheckerVerdict& v, std::string& why);
    // A waiting change turns an own capital holding `money` into land.
    bool CapitalLeaving(int money) const;
    void MarkExplained(Game& host);
    void RefuseStaleHoldings(CheckerVerdict& v);
    void Release(CheckerVerdict& v);
    void RefuseWaiting(Game& host, CheckerVerdict& v, bool holdingsToo);
    int SnapshotDepth();
    // Keeps before_ as the pieces off the board of the snapshot just pushed.
    void Push(int depthBefore);
    bool CanPay(int province, int piece, std::vector<Piece>* pay) const;
    bool Justified(int piece) const;
    // The provinces of the mover holding pieces, in the order of pieces_.
    void ProvincesWithPieces(std::vector<int>& out) const;
    // The true board takes the scratch game's hex, or all of its board and
    // provinces; the journal records what they replace.
    void CommitHex(Game& host, int hex);
    void CommitAll(Game& host);
    void RollBack(const Game& host);
    // Hex `hex` of the true board is about to change: the journal records
    // what it held.
    void Record(const Hex& before, int hex);
    // The board and provinces (the true ones, or the scratch game's) take
    // those given; the journal records what they replace.
    void Follow(Board& board, ProvinceTable& provinces, const Board& next,
                const ProvinceTable& nextProvinces);
    // Keeps of the journal only what a snapshot still needs.
    void Compact();

    std::unique_ptr<Game> scratch_;
    int colour_ = -1;
    // The scratch game holds the turn's start (made at the start of a
    // network colour's turn, else when a message first needs it).
    bool ready_ = false;
    std::vector<Piece> pieces_;
    // The pieces off the board when each snapshot of the scratch game's undo
    // stack was pushed (marks_ tell where their boards are in the journal).
    std::array<std::vector<Piece>, UNDO_LIMIT> piecesAt_{};
    std::vector<Queued> queue_;
    // The journal: what the true board's hexes and province entries held
    // before each change of this turn, in order. Snapshot k of the scratch
    // game's undo stack is the true board with the entries from marks_[k]
    // on put back, newest first.
    struct Mark {
        size_t hexes = 0;
        size_t provinces = 0;
    };
    std::vector<std::pair<int, Hex>> hexJournal_;
    std::vector<std::pair<int, Province>> provinceJournal_;
    std::array<Mark, UNDO_LIMIT> marks_{};
    // The journal is compacted when it grows to this many entries.
    size_t compactAt_ = 0;
    // A snapshot's board, made when a whole world is compared with it.
    std::unique_ptr<UndoEntry> rebuilt_;
    // While the journal is compacted: the hexes (then province entries,
    // after BOARD_SIZE) already met in the part of one snapshot.
    std::vector<uint8_t> seen_;
    // Counts the changes of the true board, so that a waiting change is
    // tried again only when the board has moved on.
    int generation_ = 0;
    // The waiting message being explained.
    size_t trying_ = 0;
    // Buffers kept from message to message, so that a checked message
    // allocates nothing in steady state: the pieces before a lift or a
    // purchase, the provinces a put-down may be paid by, and the pieces
    // left after it.
    std::vector<Piece> before_;
    std::vector<int> provinces_;
    std::vector<Piece> rest_;
};

} // namespace vell::net
