// Hex-level helpers of the board; see Board.h.
#include "model/Board.h"

namespace vell {

bool IsCoastal(const Board& board, int index) {
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = index + off;
        if (n > 0 && n < BOARD_SIZE && board[n].content == SEA) return true;
    }
    return false;
}

int PieceDefence(int content) {
    if (content == CAPITAL) return 1;
    if (content == CASTLE) return 2;
    return StrengthOf(content);
}

int DefenceOf(const Board& board, int index, int* defender) {
    int best = PieceDefence(board[index].content);
    int who = index;
    const int colour = board[index].colour;
    for (int off : NEIGHBOUR_OFFSETS) {
        const int n = index + off;
        if (n < 0 || n >= BOARD_SIZE || board[n].colour != colour) continue;
        const int v = PieceDefence(board[n].content);
        if (v > best) {
            best = v;
            who = n;
        }
    }
    if (defender) *defender = who;
    return best;
}

} // namespace vell
