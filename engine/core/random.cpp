/*
 * Expands a 64-bit seed into four 32-bit state words, then steps that state to produce raw bits,
 * whole numbers and floats. Both Range functions draw through Next, so all callers share one
 * sequence and the order of their calls decides who gets which value.
 */
#include "engine/core/random.h"

#include <utility>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
  const uint64_t a = SplitMix64(seed);
  const uint64_t b = SplitMix64(seed);
  state_[0] = static_cast<uint32_t>(a);
  state_[1] = static_cast<uint32_t>(a >> 32);
  state_[2] = static_cast<uint32_t>(b);
  state_[3] = static_cast<uint32_t>(b >> 32);
  // Next only shifts, rotates, multiplies and xors, so an all-zero state would yield zeros
  // forever.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::Next() {
  const uint32_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

int Random::Range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  // Widened to 64 bits because the full int range has a span of 2^32.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // For a span of 6 the limit is 4294967292, so the top four raw values are drawn again.
  uint64_t r;
  do {
    r = Next();
  } while (span <= (uint64_t{1} << 32) && r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  // 24 bits over [0, 2^24] inclusive, so both ends are reachable.
  const uint32_t r = static_cast<uint32_t>(Range(0, 1 << 24));
  const float t = static_cast<float>(r) / static_cast<float>(1 << 24);
  const float v = lo + (hi - lo) * t;
  // Rounding in the line above may land just past hi.
  return v > hi ? hi : v;
}

}  // namespace engine
