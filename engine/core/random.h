// Random: the one seedable generator of a running game.
//
// A small xoshiro128** generator, so a seed gives the same numbers on every
// platform and standard library (std::uniform_*_distribution does not).
// Both range functions include both of their ends. Not for cryptography.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  // Restarts the sequence from this seed.
  void Seed(uint64_t seed);
  // A whole number in [lo, hi], both ends included; lo > hi are swapped.
  int Range(int lo, int hi);
  // A decimal in [lo, hi], both ends included; lo > hi are swapped.
  float Range(float lo, float hi);
  // The next raw 32 bits.
  uint32_t Next();

 private:
  uint32_t state_[4] = {};
};

}  // namespace engine
