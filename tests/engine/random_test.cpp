// Random: the documented ranges, coverage of every value, and replay by seed.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, IntRangesAreHalfOpenAndCoverEveryValue) {
  struct Case {
    int a, b, lo, hi;  // expected results lie in [lo, hi]
  };
  // Equal bounds give that bound, although a half-open range would be empty there. For {5, 2} the
  // first bound is still the one included, so 2 never comes up.
  const Case cases[] = {
      {0, 3, 0, 2}, {-5, 5, -5, 4}, {7, 8, 7, 7}, {4, 4, 4, 4}, {5, 2, 3, 5},  // reversed: (b, a]
  };
  RandomGenerator g(123);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = g.Range(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
      seen.insert(v);
    }
    // The widest case has 10 values, so 2000 draws miss one with negligible probability.
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.a << ".." << c.b;
  }
}

TEST(Random, IntRangeIsUnbiasedEnough) {
  RandomGenerator g(9);
  int counts[3] = {};
  for (int i = 0; i < 30000; ++i) ++counts[g.Range(0, 3)];
  // The standard deviation of each count is about 82, so 400 leaves nearly five of them.
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(Random, FloatRangeIsClosedAndStaysInside) {
  RandomGenerator g(5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = g.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    const float u = g.value();
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  // About 20 of the 200000 draws should fall within 1e-4 of each end.
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
  EXPECT_EQ(g.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequenceDifferentSeedDiffers) {
  RandomGenerator a(42), b(42), c(43);
  int same = 0, differ = 0;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    same += x == b.Range(0, 1000);
    differ += x != c.Range(0, 1000);
  }
  EXPECT_EQ(same, 100);
  EXPECT_GT(differ, 90);
  RandomGenerator zero(0);
  // The OR is zero only if both draws are, which is how a generator stuck at 0 would show.
  EXPECT_NE(zero.NextU32() | zero.NextU32(), 0u) << "seed 0 still produces numbers";
}
