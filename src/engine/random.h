// Random numbers from one seedable generator (xoshiro128** seeded by splitmix64), so a seed
// replays the same street on every platform: the mappings to ranges are our own, not the
// standard library's implementation-defined distributions.
#pragma once

#include <cstdint>

#include "engine/math.h"

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Whole number in [a, b). When b <= a: a when equal, otherwise a number in (b, a].
  int Range(int a, int b);
  // Float in [a, b], both ends included.
  float Range(float a, float b);
  // Float in [0, 1].
  float value();

 private:
  uint32_t s_[4];
};

// The engine's generator, reached while an engine runs.
struct Random {
  static void InitState(uint64_t seed);
  static int Range(int a, int b);
  static float Range(float a, float b);
  static float value();
  static Vector3 insideUnitSphere();
  static RandomGenerator& generator();
};
