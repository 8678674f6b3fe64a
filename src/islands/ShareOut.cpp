// The first share-out and the playable-island check; see ShareOut.h.
//
// The share-out's draws are rejection loops on the island random source
// seeded with 1. From that seed the source runs into a cycle whose states
// give every remainder modulo 840, 770 and 6, so each loop ends as soon as
// a suitable hex or colour exists; ShareOutIsland checks that one does
// before it changes anything.
#include "islands/ShareOut.h"

#include "islands/IslandGenerator.h"
#include "model/Board.h"
#include "model/Random.h"

#include <utility>

namespace vell {

// Colours in play must fill the first slots without a gap. With slots 0, 1 and 3 in use, n stops
// at 2, the second loop meets slot 3 and the result is 0, which makes ShareOutIsland refuse the
// board.
int CountColoursInPlay(const int32_t kinds[MAX_COLOURS]) {
    int n = 0;
    while (n < MAX_COLOURS && kinds[n] != KIND_NONE)
        ++n;
    for (int c = n; c < MAX_COLOURS; ++c)
        if (kinds[c] != KIND_NONE) return 0; // a colour in play after a gap
    return n >= MIN_COLOURS ? n : 0;
}

void ComputeQuotas(int colours, int land, int quotas[MAX_COLOURS]) {
    for (int c = 0; c < MAX_COLOURS; ++c)
        quotas[c] = 0;
    // The weight table has its first row for MIN_COLOURS, so a count outside the range would index
    // past it; the quotas then stay 0.
    if (colours < MIN_COLOURS || colours > MAX_COLOURS) return;
    const int* weights = QUOTA_WEIGHTS[colours - MIN_COLOURS];
    int sum = 0;
    for (int c = 0; c < colours; ++c)
        sum += weights[c];
    int given = 0;
    for (int c = 0; c < colours; ++c) {
        quotas[c] = weights[c] * land / sum;
        given += quotas[c];
    }
    // The divisions round down, so the last colour takes what is left. With three equal weights
    // and 100 land hexes the quotas are 33, 33 and 34. The sum must be exactly the land:
    // ShareByQuota draws a free hex for each unit and would never finish with one too many.
    quotas[colours - 1] += land - given;
}

namespace {

// Only the colour is compared, not the content. ShareOutIsland resets sea hexes to NO_COLOUR, so
// they cannot match there.
bool TouchesColour(const Board& board, int i, int colour) {
    for (int off : NEIGHBOUR_OFFSETS) {
        const int j = i + off;
        if (IsValidIndex(j) && board[j].colour == colour) return true;
    }
    return false;
}

void ShareByQuota(Board& board, IslandRandom& random, int colours, int land) {
    int quotas[MAX_COLOURS];
    ComputeQuotas(colours, land, quotas);
    for (int c = 0; c < colours; ++c) {
        for (int q = 0; q < quotas[c]; ++q) {
            int i;
            do {
                i = random.Next(BOARD_SIZE);
            } while (board[i].content == SEA || board[i].colour != NO_COLOUR);
            board[i].colour = static_cast<int16_t>(c);
        }
    }
}

void ShareBalanced(Board& board, IslandRandom& random, int colours, int land) {
    const int slack = land / SLACK_DIVISOR;
    int group[MAX_COLOURS] = {};
    bool marked[BOARD_SIZE] = {};
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].content == SEA) continue;
        int c;
        bool allowed;
        // A colour is accepted only while its group is at most slack above every other group. With
        // slack 2 and groups 5, 3 and 4 the first colour still passes, but at 6 it is refused. The
        // colour with the smallest group passes whatever the slack, so the loop can end.
        do {
            c = random.Next(MAX_COLOURS);
            allowed = c < colours;
            for (int k = 0; allowed && k < colours; ++k)
                allowed = group[c] <= group[k] + slack;
        } while (!allowed);
        board[i].colour = static_cast<int16_t>(c);
        if (!TouchesColour(board, i, c)) continue;
        // Group c counts the hexes of colour c that touch another of colour c.
        marked[i] = true;
        ++group[c];
        // A neighbour that stood alone until now starts to touch its colour through this hex, so
        // it is counted here; marked keeps it from being counted twice. Two adjacent hexes give 2,
        // and a third beside either adds 1.
        for (int off : NEIGHBOUR_OFFSETS) {
            const int j = i + off;
            if (IsValidIndex(j) && board[j].colour == c && !marked[j]) {
                marked[j] = true;
                ++group[c];
            }
        }
    }
}

void PlantFirstTrees(Board& board, IslandRandom& random, int land) {
    const int trees = land / TREE_DIVISOR;
    for (int n = 0; n < trees; ++n) {
        int t;
        do {
            t = random.Next(TREE_DRAW_RANGE) + TREE_DRAW_FIRST;
        } while (board[t].content != LAND);
        // A planted hex is no longer LAND, so a later draw cannot pick it again.
        board[t].content = TREE_EVERYWHERE;
        // The second draw is made only for a coastal hex, so the coast affects all later draws.
        if (IsCoastal(board, t) && random.Next(COASTAL_TREE_CHANCE) == 0)
            board[t].content = TREE_COASTAL;
    }
}

// Renumbers the colours so that their scores ascend; colours with score 0 stay.
void OrderByScore(Board& board, int scores[MAX_COLOURS]) {
    // Selection sort that swaps the colours on the board along with the scores: 90, 60, 75 becomes
    // 60, 90, 75 and then 60, 75, 90. A zero score is never picked as the minimum, and nothing is
    // below it, so it keeps its slot.
    for (int j = 0; j < MAX_COLOURS - 1; ++j) {
        int m = j;
        for (int k = j; k < MAX_COLOURS; ++k)
            if (scores[k] < scores[m] && scores[k] > 0) m = k;
        if (m == j) continue;
        for (Hex& h : board) {
            if (h.content == SEA) continue;
            if (h.colour == j)
                h.colour = static_cast<int16_t>(m);
            else if (h.colour == m)
                h.colour = static_cast<int16_t>(j);
        }
        std::swap(scores[j], scores[m]);
    }
}

} // namespace

// Three hexes of a colour, two of them adjacent, score three times SCORE_HEX plus twice
// SCORE_TOUCHING.
void ComputeStartScores(const Board& board, int scores[MAX_COLOURS]) {
    for (int c = 0; c < MAX_COLOURS; ++c)
        scores[c] = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        const int c = board[i].colour;
        if (board[i].content == SEA || c < 0 || c >= MAX_COLOURS) continue;
        scores[c] += SCORE_HEX;
        if (TouchesColour(board, i, c)) scores[c] += SCORE_TOUCHING;
    }
}

int ShareOutIsland(int balanced, Board& board, const int32_t kinds[MAX_COLOURS]) {
    const int colours = CountColoursInPlay(kinds);
    if (colours == 0) return 0;

    int land = 0, treeRoom = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (board[i].content == SEA) continue;
        ++land;
        if (i >= TREE_DRAW_FIRST && i < TREE_DRAW_FIRST + TREE_DRAW_RANGE) ++treeRoom;
    }
    // Trees are drawn only from this index window, so land outside it cannot help; with too little
    // room PlantFirstTrees would loop forever.
    if (treeRoom < land / TREE_DIVISOR) return 0;

    IslandRandom random;
    SeedIslandRandom(random, SHARE_OUT_SEED);
    // Trees from an earlier state become plain land again, and cleared colours mark each hex as
    // free for the draws.
    for (Hex& h : board) {
        if (h.content != SEA) h.content = LAND;
        h.colour = NO_COLOUR;
    }
    if (balanced)
        ShareBalanced(board, random, colours, land);
    else
        ShareByQuota(board, random, colours, land);
    PlantFirstTrees(board, random, land);

    int scores[MAX_COLOURS];
    ComputeStartScores(board, scores);
    OrderByScore(board, scores);
    return 1;
}

void LandCellsOf(const Board& board, int cells[BOARD_SIZE]) {
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = board[i].content != SEA ? 1 : 0;
}

void IslandLandCells(int island, int cells[BOARD_SIZE]) {
    IslandCells land;
    GenerateIslandCells(land, island);
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = land[static_cast<size_t>(i)] != SEA ? 1 : 0;
}

// Cells other than 1, and those outside the land area, become sea, so the returned count can be
// below the number of ones passed in.
int LandBoardOf(const int cells[BOARD_SIZE], Board& board) {
    board = Board{};
    int land = 0;
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (cells[i] == 1 && IsLandArea(i)) {
            board[i].content = LAND;
            ++land;
        }
    return land;
}

// The caller must pass zeroed marks. Marking a hex before visiting its neighbours stops the
// recursion from going back, and its depth can reach the number of connected land hexes.
void MarkConnectedLand(const int cells[BOARD_SIZE], int marks[BOARD_SIZE], int start) {
    if (!IsValidIndex(start)) return;
    marks[start] = 1;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int j = start + off;
        if (IsValidIndex(j) && cells[j] == 1 && !marks[j]) MarkConnectedLand(cells, marks, j);
    }
}

int IsPlayableIsland(const int cells[BOARD_SIZE]) {
    int land = 0, first = -1;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        if (cells[i] == 1) ++land;
        if (first < 0 && cells[i] != 0) first = i;
    }
    if (land < MIN_PLAYABLE_LAND || first < 0) return 0;
    int marks[BOARD_SIZE] = {};
    MarkConnectedLand(cells, marks, first);
    // A land hex the walk did not reach belongs to a second island, so the board is refused.
    for (int i = 0; i < BOARD_SIZE; ++i)
        if (cells[i] == 1 && !marks[i]) return 0;
    return 1;
}

} // namespace vell
