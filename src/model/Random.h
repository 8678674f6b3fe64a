// The two random generators of the game. The shared generator serves the
// friendly-island proposal, the computer player, network colours and the sea
// of the renderer; the island generator serves only island generation and
// the first share-out, so islands are the same on every machine.
#pragma once

#include <cstdint>

namespace vell {

class SharedRandom {
  public:
    static constexpr uint32_t MULTIPLIER = 214013;
    static constexpr uint32_t INCREMENT = 2531011;

    void Seed(uint32_t seed) { state_ = seed; }
    // Advances the state and gives bits 16..30 of it: 0..32767.
    int Next() {
        state_ = state_ * MULTIPLIER + INCREMENT;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }
    uint32_t State() const { return state_; }

  private:
    uint32_t state_ = 1;
};

class IslandRandom {
  public:
    static constexpr uint32_t MULTIPLIER = 16807;
    static constexpr uint32_t MODULUS = 2147483647;

    void Seed(uint32_t seed) { state_ = seed; }
    // state = ((state * 16807) mod 2^32) mod 2147483647; result = state mod bound.
    int Next(int bound) {
        state_ = static_cast<uint32_t>(state_ * MULTIPLIER) % MODULUS;
        return bound > 0 ? static_cast<int>(state_ % static_cast<uint32_t>(bound)) : 0;
    }
    uint32_t State() const { return state_; }

  private:
    uint32_t state_ = 1;
};

} // namespace vell
