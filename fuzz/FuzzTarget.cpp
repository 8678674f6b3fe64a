// The libFuzzer entry of every fuzz target: the target is chosen when this
// file is compiled (VELL_FUZZ_CHECK names one check of FuzzChecks.h or
// ThemeCheck.h or LobbyCheck.h). A check that reports a broken promise stops the run with
// its message, so libFuzzer keeps the input as a crash.
//
// The game-file targets also have a mutator that knows the layout
// (VELL_FUZZ_GAME_WORDS: on VELL_FUZZ_GAME_WORDS - 1 of every
// VELL_FUZZ_GAME_WORDS mutations): it sets one whole field of the record, or
// one word of a hex, province or day record, to a value at the edge of its
// range, leaving the length alone. Byte-level mutations alone mostly cut or
// shift a 42 KB file, and the corpus then fills with files that never get
// past the length checks, so the rules seldom meet a hostile but
// well-formed game.
#include "FuzzChecks.h"
#include "LobbyCheck.h"
#include "ThemeCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#ifndef VELL_FUZZ_CHECK
#error "VELL_FUZZ_CHECK must name the check of this target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = vell::fuzz::VELL_FUZZ_CHECK(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "vell fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

#ifdef VELL_FUZZ_GAME_WORDS
#include "formats/GameFile.h"
#include "model/ByteIO.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Values at the edges of the ranges the rules and the file use.
constexpr int32_t EDGE_VALUES[] = {
    -32768, -1000, -2,  -1,  0,   1,    2,     4,     5,     6,     7,       8,
    9,      10,    13,  14,  35,  98,   99,    100,   299,   300,   467,     468,
    499,    500,   839, 840, 999, 9999, 10000, 30000, 32767, 65535, 1000000, 2147483647};
// Mutations in LAYOUT_SHARE that work on whole fields: all but one.
constexpr unsigned LAYOUT_SHARE = VELL_FUZZ_GAME_WORDS;
// One value in RANDOM_VALUE_SHARE is any 32-bit value instead of an edge.
constexpr unsigned RANDOM_VALUE_SHARE = 4;
// The regions a field is drawn from: the record, the board (twice: it is
// most of the file), and the province table with the day records.
constexpr unsigned REGION_CHOICES = 4;
// Bytes of a record field and of a hex, province or day word.
constexpr size_t FIELD_BYTES = 4;
constexpr size_t WORD_BYTES = 2;
constexpr size_t RECORD_START = vell::GAME_FILE_VERSION_BYTES;
constexpr size_t BOARD_START = RECORD_START + vell::GAME_RECORD_BYTES;
constexpr size_t PROVINCES_START = BOARD_START + vell::BOARD_SIZE * vell::HEX_BYTES;
constexpr size_t DAYS_START = PROVINCES_START + vell::PROVINCE_TABLE_SIZE * vell::PROVINCE_BYTES;

void Put(uint8_t* data, size_t offset, int32_t value, size_t bytes) {
    const auto u = static_cast<uint32_t>(value);
    for (size_t k = 0; k < bytes; ++k)
        data[offset + k] = static_cast<uint8_t>((u >> (8 * k)) & 0xff);
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    std::minstd_rand rng(seed);
    if (size < DAYS_START || rng() % LAYOUT_SHARE == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    int32_t value = EDGE_VALUES[rng() % std::size(EDGE_VALUES)];
    if (rng() % RANDOM_VALUE_SHARE == 0) value = static_cast<int32_t>(rng());
    switch (rng() % REGION_CHOICES) {
    case 0: { // a 32-bit field of the game record (text fields take any word)
        const size_t fields = vell::GAME_RECORD_BYTES / FIELD_BYTES;
        Put(data, RECORD_START + FIELD_BYTES * (rng() % fields), value, FIELD_BYTES);
        break;
    }
    case 1: // a word of a hex record
    case 2: {
        const size_t words = vell::BOARD_SIZE * vell::HEX_BYTES / WORD_BYTES;
        Put(data, BOARD_START + WORD_BYTES * (rng() % words), value, WORD_BYTES);
        break;
    }
    default: { // a word of a province record, or of a stored day record
        const size_t words = (size - PROVINCES_START) / WORD_BYTES;
        Put(data, PROVINCES_START + WORD_BYTES * (rng() % words), value, WORD_BYTES);
        break;
    }
    }
    return size;
}
#endif
