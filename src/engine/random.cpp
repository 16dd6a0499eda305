/*
 * Turns a 64-bit seed into a repeatable stream of 32-bit numbers and maps them to integers, floats
 * and points in a ball. Every draw comes from NextU32, which advances the four state words, so a
 * result depends on the seed and on the earlier draws. The static Random calls share the engine's
 * single generator and therefore one sequence.
 */
#include "engine/random.h"

#include "engine/engine.h"

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1..31: at 0 the right shift would be by 32, which is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

uint32_t RandomGenerator::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomGenerator::Range(int a, int b) {
  // Returns without drawing, so the sequence does not advance.
  if (a == b) return a;
  const bool reversed = b < a;
  const int64_t lo = reversed ? int64_t(b) + 1 : a;
  // 64-bit arithmetic keeps the widest int range from overflowing. Range(5, 2) gives lo 3 and span
  // 3, hence 3, 4 or 5.
  const uint64_t span = reversed ? uint64_t(int64_t(a) - b) : uint64_t(int64_t(b) - a);
  // Lemire's multiply-and-reject: unbiased and one multiplication in the common case.
  uint64_t m = uint64_t(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span, computed only when a rejection is possible. For span 3 it is 1, so
    // only low == 0 draws again.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = uint64_t(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(lo + int64_t(m >> 32));
}

float RandomGenerator::value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable, each step exact in a float.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float a, float b) { return a + (b - a) * value(); }

RandomGenerator& Random::generator() { return Engine::Require().random(); }
void Random::InitState(uint64_t seed) { generator().Seed(seed); }
int Random::Range(int a, int b) { return generator().Range(a, b); }
float Random::Range(float a, float b) { return generator().Range(a, b); }
float Random::value() { return generator().value(); }
Vector3 Random::insideUnitSphere() {
  auto& g = generator();
  for (;;) {
    Vector3 p(g.Range(-1.0f, 1.0f), g.Range(-1.0f, 1.0f), g.Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
