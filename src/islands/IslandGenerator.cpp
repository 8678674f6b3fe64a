// The island generator: growth from the centre, later growths up to the
// target size, single-hex lakes filled, then the land centred on the board.
// Only content words are written; nothing allocates but GenerateIslands,
// which makes the vector of many islands and starts the threads for them.
//
// GenerateIsland works on a compact board of its own (a byte a hex, with the
// hexes outside the growth box marked, and for each hex the directions in
// which growth may still go) and keeps the random state in a register; it
// writes the centred land into the board at the end. The growth is one
// template shared with the public GrowLand, which works on a board of hex
// records, so both follow the same steps and make the same draws.
#include "islands/IslandGenerator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace vell {

void SeedIslandRandom(IslandRandom& random, int islandNumber) {
    random.Seed(static_cast<uint32_t>(islandNumber) + 1u);
}

namespace {

// The six directions of NEIGHBOUR_OFFSETS; a direction is drawn as 0..5.
constexpr int DIRECTIONS = 6;

// The growth from one hex over any cells. Cells provide GrowableFrom(i, d)
// (the neighbour of i in direction d lies in the growth box and is sea) and
// SetLand(i); Random provides Next(bound).
//
// Each grown hex, in turn: stop at once when the counter has reached the hard
// limit (no draw); make it land and count it; draw its branch count (six
// while the counter is below the full-branching limit, else 1 or 2; drawn
// even when the depth is spent); then, if depth is left, for each branch
// draw a direction and grow the neighbour there, one level deeper, if it is
// growable (a lost branch is not redrawn).
//
// This depth-first recursion runs on an explicit stack of pending branches:
// a grown hex puts its branches on the stack at once, and taking the top
// branch reproduces the recursion's order (a grown neighbour's branches come
// before the remaining branches of its parent). The random state and the
// counter stay in registers. At most six branches of each of the first 23
// hexes and two of each later one can be pending.
constexpr int MAX_PENDING_BRANCHES = FULL_BRANCHES * FULL_BRANCHING_LIMIT +
                                     LATER_BRANCHES_MAX * (HARD_LAND_LIMIT - FULL_BRANCHING_LIMIT);

template <class Cells, class Random>
void Grow(Cells& cells, Random& randomOut, int& counterOut, int start, int depth) {
    struct Branch {
        int hex, depth; // the hex it grows from, and the depth left for the neighbour
    };
    // Six slots are written for every grown hex; the count says how many hold.
    Branch pending[MAX_PENDING_BRANCHES + FULL_BRANCHES];
    int top = 0;
    Random random = randomOut;
    int counter = counterOut;
    auto growHex = [&](int i, int d) {
        if (counter >= HARD_LAND_LIMIT) return;
        cells.SetLand(i);
        ++counter;
        const int branches =
            counter < FULL_BRANCHING_LIMIT ? FULL_BRANCHES : random.Next(LATER_BRANCHES_MAX) + 1;
        for (int b = 0; b < FULL_BRANCHES; ++b)
            pending[top + b] = {i, d - 1};
        top += d > 0 ? branches : 0;
    };
    growHex(start, depth);
    while (top > 0) {
        const Branch branch = pending[--top];
        const int d = random.Next(DIRECTIONS);
        if (cells.GrowableFrom(branch.hex, d))
            growHex(branch.hex + NEIGHBOUR_OFFSETS[d], branch.depth);
    }
    randomOut = random;
    counterOut = counter;
}

struct BoardCells {
    Board& board;
    bool GrowableFrom(int i, int d) const {
        const int j = i + NEIGHBOUR_OFFSETS[d];
        return InGrowthBox(j) && board[j].content == SEA;
    }
    void SetLand(int i) { board[i].content = LAND; }
};

// Codes of the compact cells. Outside hexes are sea on which nothing grows.
constexpr uint8_t CELL_SEA = 0;
constexpr uint8_t CELL_LAND = 1;
constexpr uint8_t CELL_OUTSIDE = 2;

constexpr std::array<uint8_t, BOARD_SIZE> EMPTY_CELLS = [] {
    std::array<uint8_t, BOARD_SIZE> cells{};
    for (int i = 0; i < BOARD_SIZE; ++i)
        cells[i] = InGrowthBox(i) ? CELL_SEA : CELL_OUTSIDE;
    return cells;
}();

constexpr std::array<uint8_t, BOARD_SIZE> COLUMN_OF = [] {
    std::array<uint8_t, BOARD_SIZE> columns{};
    for (int i = 0; i < BOARD_SIZE; ++i)
        columns[i] = static_cast<uint8_t>(HexColumn(i));
    return columns;
}();

// Direction d + 3 (mod 6) leads back: the offsets come in opposite pairs.
constexpr int OppositeOf(int d) {
    return (d + DIRECTIONS / 2) % DIRECTIONS;
}
static_assert([] {
    for (int d = 0; d < DIRECTIONS; ++d)
        if (NEIGHBOUR_OFFSETS[OppositeOf(d)] != -NEIGHBOUR_OFFSETS[d]) return false;
    return true;
}());
// One bit for each of the six directions.
constexpr unsigned ALL_DIRECTIONS = (1u << DIRECTIONS) - 1;

// For the neighbour in direction d: every direction but the one back.
constexpr std::array<uint8_t, DIRECTIONS> ALL_BUT_BACK = [] {
    std::array<uint8_t, DIRECTIONS> masks{};
    for (int d = 0; d < DIRECTIONS; ++d)
        masks[d] = static_cast<uint8_t>(ALL_DIRECTIONS & ~(1u << OppositeOf(d)));
    return masks;
}();
static_assert(DIRECTIONS == 6, "SetLand below names the six directions one by one");

// Before any growth: bit d of hex i is set when its neighbour in direction d
// lies in the growth box (all of which is sea then).
constexpr std::array<uint8_t, BOARD_SIZE> EMPTY_SEA_MASKS = [] {
    std::array<uint8_t, BOARD_SIZE> masks{};
    for (int i = 0; i < BOARD_SIZE; ++i)
        for (int d = 0; d < DIRECTIONS; ++d)
            if (InGrowthBox(i + NEIGHBOUR_OFFSETS[d]))
                masks[i] = static_cast<uint8_t>(masks[i] | (1u << d));
    return masks;
}();

// The board of one generation, compact: a code a hex, and for each hex the
// set of directions in which growth may go (the neighbour is in the growth
// box and still sea), kept up to date as hexes turn to land. Every
// neighbour of a hex inside the growth box lies on the board, and growth
// only looks around land, which lies only inside the box.
struct CompactCells {
    std::array<uint8_t, BOARD_SIZE> cell = EMPTY_CELLS;
    std::array<uint8_t, BOARD_SIZE> seaMask = EMPTY_SEA_MASKS;
    bool GrowableFrom(int i, int d) const { return (seaMask[i] >> d) & 1u; }
    unsigned GrowableDirections(int i) const { return seaMask[i]; }
    void SetLand(int i) {
        cell[i] = CELL_LAND;
        // The neighbour in direction d can no longer grow back towards i.
        seaMask[i + NEIGHBOUR_OFFSETS[0]] &= ALL_BUT_BACK[0];
        seaMask[i + NEIGHBOUR_OFFSETS[1]] &= ALL_BUT_BACK[1];
        seaMask[i + NEIGHBOUR_OFFSETS[2]] &= ALL_BUT_BACK[2];
        seaMask[i + NEIGHBOUR_OFFSETS[3]] &= ALL_BUT_BACK[3];
        seaMask[i + NEIGHBOUR_OFFSETS[4]] &= ALL_BUT_BACK[4];
        seaMask[i + NEIGHBOUR_OFFSETS[5]] &= ALL_BUT_BACK[5];
    }
    bool IsLand(int i) const { return cell[i] == CELL_LAND; }
};

// The island random source with its state in a register. The reduction
// modulo 2^31 - 1 of a 32-bit word x uses x = 2^31 × (x >> 31) + (x & (2^31 - 1)),
// where 2^31 ≡ 1, and gives exactly the state IslandRandom gives.
struct FastIslandRandom {
    static constexpr int MODULUS_BITS = 31; // the modulus is 2^31 - 1
    uint32_t state;
    int Next(int bound) {
        const uint32_t product = state * IslandRandom::MULTIPLIER;
        uint32_t reduced = (product & IslandRandom::MODULUS) + (product >> MODULUS_BITS);
        if (reduced >= IslandRandom::MODULUS) reduced -= IslandRandom::MODULUS;
        state = reduced;
        return static_cast<int>(state % static_cast<uint32_t>(bound));
    }
};
static_assert(IslandRandom::MODULUS == (1u << FastIslandRandom::MODULUS_BITS) - 1,
              "the fast reduction needs the modulus 2^31 - 1");

// The lake scan tests eight cells of 0 or 1 at once, one byte each.
constexpr int CELLS_PER_WORD = 8;
constexpr uint64_t BYTE_ONES = 0x0101010101010101u;
constexpr int LAKE_SPAN = LAKE_LAST - LAKE_FIRST + 1;
constexpr int LAKE_WORDS = LAKE_SPAN / CELLS_PER_WORD;
constexpr int LAKE_TAIL = LAKE_SPAN - LAKE_WORDS * CELLS_PER_WORD;
// Hex records written in one turn of the copy into a board.
constexpr int WRITES_PER_TURN = 4;
// Whole words in a row of 35 cells.
constexpr int ROW_WORDS = BOARD_COLUMNS / CELLS_PER_WORD;

uint64_t LoadCells(const uint8_t* cells, int at) {
    uint64_t word;
    std::memcpy(&word, cells + at, sizeof word);
    return word;
}
void StoreCells(uint8_t* cells, int at, uint64_t word) {
    std::memcpy(cells + at, &word, sizeof word);
}
// The number of cells set in a word of eight 0-or-1 bytes: their sum lands
// in the top byte.
constexpr int TOP_BYTE_SHIFT = (CELLS_PER_WORD - 1) * CHAR_BIT;
int CountCells(uint64_t word) {
    return static_cast<int>((word * BYTE_ONES) >> TOP_BYTE_SHIFT);
}

} // namespace

void GrowLand(Board& board, IslandRandom& random, int& counter, int i, int depth) {
    // Nothing grows outside the box (nor off the board); a negative counter
    // would let more hexes branch six ways than the growth makes room for.
    if (!InGrowthBox(i) || counter < 0) return;
    BoardCells cells{board};
    Grow(cells, random, counter, i, depth);
}

void GenerateIslandCells(IslandCells& out, int islandNumber, IslandGrowth& growth) {
    growth = IslandGrowth{};
    if (!IsIslandNumber(islandNumber)) {
        out.fill(SEA);
        return;
    }

    IslandRandom seeded;
    SeedIslandRandom(seeded, islandNumber);
    FastIslandRandom random{seeded.State()};
    CompactCells cells;
    int counter = 0;
    Grow(cells, random, counter, ISLAND_SEED_HEX, FIRST_GROWTH_DEPTH);

    int target = islandNumber / TARGET_DIVISOR + TARGET_BASE;
    if (target > TARGET_MAX) target = TARGET_MAX;
    while (counter < target) {
        const int i = random.Next(BOARD_SIZE);
        if (!cells.IsLand(i)) continue;
        const int b = random.Next(DIRECTIONS);
        // The last admissible direction of the rotation b, b + 1, ... (mod 6)
        // wins: rotate the set of admissible directions right by b and take
        // the highest one.
        const unsigned admissible = cells.GrowableDirections(i);
        const unsigned rotated =
            ((admissible >> b) | (admissible << (DIRECTIONS - b))) & ALL_DIRECTIONS;
        if (rotated != 0) {
            const int chosen = (std::bit_width(rotated) - 1 + b) % DIRECTIONS;
            Grow(cells, random, counter, i + NEIGHBOUR_OFFSETS[chosen], LATER_GROWTH_DEPTH);
        }
    }
    growth.grown = counter;

    // From here on only land and sea matter: outside hexes are sea.
    static_assert(CELL_LAND == 1 && CELL_SEA == 0 && CELL_OUTSIDE == 2, "land is the low bit");
    uint8_t land[BOARD_SIZE];
    for (int k = 0; k < BOARD_SIZE; ++k)
        land[k] = cells.cell[k] & CELL_LAND;

    // A lake hex is a sea hex whose six neighbours are all land; every
    // neighbour of a hex in rows 1..22 lies on the board. Filling a lake
    // cannot make another hex a lake (its neighbours are all land already),
    // so the hexes are tested all at once: eight neighbouring cells a word,
    // each byte 0 or 1, then the few left over one by one.
    uint64_t lakeWords[LAKE_WORDS];
    for (int w = 0; w < LAKE_WORDS; ++w) {
        const int at = LAKE_FIRST + w * CELLS_PER_WORD;
        lakeWords[w] =
            (LoadCells(land, at) ^ BYTE_ONES) & LoadCells(land, at + NEIGHBOUR_OFFSETS[0]) &
            LoadCells(land, at + NEIGHBOUR_OFFSETS[1]) &
            LoadCells(land, at + NEIGHBOUR_OFFSETS[2]) &
            LoadCells(land, at + NEIGHBOUR_OFFSETS[3]) &
            LoadCells(land, at + NEIGHBOUR_OFFSETS[4]) & LoadCells(land, at + NEIGHBOUR_OFFSETS[5]);
    }
    for (int w = 0; w < LAKE_WORDS; ++w) {
        const int at = LAKE_FIRST + w * CELLS_PER_WORD;
        growth.lakes += CountCells(lakeWords[w]);
        StoreCells(land, at, LoadCells(land, at) | lakeWords[w]);
    }
    uint8_t lakeTail[LAKE_TAIL] = {};
    for (int t = 0; t < LAKE_TAIL; ++t) {
        const int i = LAKE_FIRST + LAKE_WORDS * CELLS_PER_WORD + t;
        uint8_t enclosed = static_cast<uint8_t>(land[i] ^ CELL_LAND);
        for (int off : NEIGHBOUR_OFFSETS)
            enclosed &= land[i + off];
        lakeTail[t] = enclosed;
    }
    for (int t = 0; t < LAKE_TAIL; ++t) {
        growth.lakes += lakeTail[t];
        land[LAKE_FIRST + LAKE_WORDS * CELLS_PER_WORD + t] |= lakeTail[t];
    }

    // Bounds of the land: the rows and the slots (columns) holding any, the
    // first 32 slots of a row as four words, the last three one by one.
    uint8_t rowHasLand[BOARD_ROWS];
    uint64_t slotWords[ROW_WORDS] = {};
    uint8_t slotHasLand[BOARD_COLUMNS] = {};
    for (int row = 0; row < BOARD_ROWS; ++row) {
        const int base = row * BOARD_COLUMNS;
        uint64_t any = 0;
        for (int w = 0; w < ROW_WORDS; ++w) {
            const uint64_t v = LoadCells(land, base + w * CELLS_PER_WORD);
            slotWords[w] |= v;
            any |= v;
        }
        for (int s = ROW_WORDS * CELLS_PER_WORD; s < BOARD_COLUMNS; ++s) {
            slotHasLand[s] |= land[base + s];
            any |= land[base + s];
        }
        rowHasLand[row] = any != 0;
    }
    std::memcpy(slotHasLand, slotWords, sizeof slotWords);
    int firstColumn = GROWTH_COLUMN_BOUND, lastColumn = 0;
    int firstRow = GROWTH_ROW_BOUND, lastRow = 0;
    for (int row = 0; row < BOARD_ROWS; ++row) {
        if (!rowHasLand[row]) continue;
        if (row < firstRow) firstRow = row;
        if (row > lastRow) lastRow = row;
    }
    for (int s = 0; s < BOARD_COLUMNS; ++s) {
        if (!slotHasLand[s]) continue;
        const int column = COLUMN_OF[s];
        if (column < firstColumn) firstColumn = column;
        if (column > lastColumn) lastColumn = column;
    }
    growth.firstColumn = firstColumn;
    growth.lastColumn = lastColumn;
    growth.firstRow = firstRow;
    growth.lastRow = lastRow;

    // Both shifts use the bounds taken before either of them. Shifting by f
    // index steps and then by g rows moves hex k - f - 35g to k, with sea
    // wherever either step would have read off the board: k is land only for
    // k - 35g and k - 35g - f both in 0..839.
    const int f = (GROWTH_COLUMN_BOUND - lastColumn - firstColumn) / COLUMN_SHIFT_DIVISOR;
    const int g = (GROWTH_ROW_BOUND - lastRow - firstRow) / ROW_SHIFT_DIVISOR;
    growth.columnShift = f;
    growth.rowShift = g;
    const int rowSteps = g * BOARD_COLUMNS;
    const int move = rowSteps + f;
    const int from = std::max({0, rowSteps, move});
    const int to = std::min({BOARD_SIZE, BOARD_SIZE + rowSteps, BOARD_SIZE + move});
    static_assert(LAND == 1 && SEA == 0, "land cells are content codes");
    uint8_t* const cellsOut = out.data();
    const int landFrom = std::min(from, BOARD_SIZE);
    std::memset(cellsOut, SEA, static_cast<size_t>(landFrom));
    if (to > landFrom)
        std::memcpy(cellsOut + landFrom, land + landFrom - move,
                    static_cast<size_t>(to - landFrom));
    const int seaFrom = std::max(landFrom, to);
    std::memset(cellsOut + seaFrom, SEA, static_cast<size_t>(BOARD_SIZE - seaFrom));
}

void GenerateIsland(Board& board, int islandNumber, IslandGrowth& growth) {
    IslandCells cells;
    GenerateIslandCells(cells, islandNumber, growth);
    // Four a turn: this strided copy is a good part of the time of a caller
    // that wants hex records.
    int k = 0;
    for (; k + WRITES_PER_TURN <= BOARD_SIZE; k += WRITES_PER_TURN)
        for (int u = 0; u < WRITES_PER_TURN; ++u)
            board[k + u].content = cells[static_cast<size_t>(k + u)];
    for (; k < BOARD_SIZE; ++k)
        board[k].content = cells[static_cast<size_t>(k)];
}

void GenerateIslandCells(IslandCells& cells, int islandNumber) {
    IslandGrowth growth;
    GenerateIslandCells(cells, islandNumber, growth);
}

void GenerateIsland(Board& board, int islandNumber) {
    IslandGrowth growth;
    GenerateIsland(board, islandNumber, growth);
}

int IslandThreadsFor(int count) {
    if (count <= 0) return 1;
    count = std::min(count, ISLAND_COUNT);
    const unsigned cores = std::thread::hardware_concurrency();
    const int byCores = cores == 0 ? 1 : static_cast<int>(std::min(cores, MAX_ISLAND_THREADS));
    const int byWork = (count + MIN_ISLANDS_PER_THREAD - 1) / MIN_ISLANDS_PER_THREAD;
    return std::max(1, std::min(byCores, byWork));
}

std::vector<IslandCells> GenerateIslands(int first, int count) {
    if (count <= 0) return {};
    count = std::min(count, ISLAND_COUNT);
    std::vector<IslandCells> islands(static_cast<size_t>(count));
    // Each island depends only on its number: the threads take chunks of
    // numbers in turn and write only their own entries.
    std::atomic<int> nextChunk{0};
    const int chunks = (count + ISLANDS_PER_CHUNK - 1) / ISLANDS_PER_CHUNK;
    auto work = [&] {
        for (int chunk = nextChunk.fetch_add(1); chunk < chunks; chunk = nextChunk.fetch_add(1)) {
            const int begin = chunk * ISLANDS_PER_CHUNK;
            const int end = std::min(count, begin + ISLANDS_PER_CHUNK);
            for (int k = begin; k < end; ++k) {
                const long long number = static_cast<long long>(first) + k;
                GenerateIslandCells(islands[static_cast<size_t>(k)],
                                    number < ISLAND_COUNT ? static_cast<int>(number) : -1);
            }
        }
    };
    std::vector<std::thread> helpers;
    const int threads = IslandThreadsFor(count);
    helpers.reserve(static_cast<size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones running and this one do it all
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return islands;
}

} // namespace vell
