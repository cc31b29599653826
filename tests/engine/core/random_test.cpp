/*
 * Checks that random ranges include both ends, for whole numbers and decimals, and that a seed
 * fixes the sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace {

TEST(RandomTest, WholeNumberRangesReachBothEnds) {
  struct Case {
    int lo, hi;
  };
  // The last two cases are a range of one value and one with its ends swapped, which must act like
  // 1 to 3.
  const Case cases[] = {{0, 1}, {1, 3}, {-2, 2}, {0, 20}, {5, 5}, {3, 1}};
  for (const Case& c : cases) {
    engine::Random rng(7);
    std::set<int> seen;
    const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
    for (int i = 0; i < 5000; ++i) {
      const int v = rng.Range(c.lo, c.hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << c.lo << ".." << c.hi;
  }
}

TEST(RandomTest, DecimalRangesIncludeBothEnds) {
  // A range of 2^24 + 1 steps: with enough draws both ends come up.
  engine::Random rng(3);
  bool sawLo = false, sawHi = false;
  // Each end comes up about once in 17 million draws, so the cap allows roughly twelve times that;
  // the loop stops once both are seen.
  for (int i = 0; i < 200000000 && !(sawLo && sawHi); ++i) {
    const float v = rng.Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    sawLo |= v == -1.0f;
    sawHi |= v == 1.0f;
  }
  EXPECT_TRUE(sawLo);
  EXPECT_TRUE(sawHi);
}

TEST(RandomTest, FullIntRangeAndSameSeedSameSequence) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    // This span holds 2^32 values, a count that does not fit in 32 bits.
    const int va = a.Range(INT32_MIN, INT32_MAX);
    EXPECT_EQ(va, b.Range(INT32_MIN, INT32_MAX));
    differs |= va != c.Range(INT32_MIN, INT32_MAX);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
