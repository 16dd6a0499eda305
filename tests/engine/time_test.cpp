// Time facade: the local wall clock in 100-ns ticks, its override, and the time scale guard.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "support/harness.h"

// Checks the static Time calls against a test game: wall-clock ticks and their override, refused
// settings, and the delta time seen by each kind of update. The calls act on the game that the
// test has just built.
TEST(Time, WallClockIsLocalTicksSinceYearOne) {
  TestGame game;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Days from 0001-01-01 to 1970-01-01 are 719162; add the local offset.
  const int64_t expected =
      (int64_t(now) + 719162LL * 86400 + local.tm_gmtoff) * Time::TicksPerSecond;
  // The two clocks are read at slightly different moments, hence the tolerance of two seconds.
  EXPECT_NEAR(static_cast<double>(Time::NowTicks()), static_cast<double>(expected),
              2.0 * Time::TicksPerSecond);

  game.engine().time().clockOverride = [] { return int64_t{42}; };
  EXPECT_EQ(Time::NowTicks(), 42);
}

TEST(Time, RefusesANegativeScaleAndAZeroStep) {
  TestGame game;
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Time::SetFixedDeltaTime(0);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(game.log().Count(LogLevel::Error, "Time."), 2);
}

TEST(Time, DeltaTimeReadsTheFixedStepInsideFixedUpdate) {
  struct Probe : Component {
    float inFixed = -1, inUpdate = -1;
    void FixedUpdate() override { inFixed = Time::deltaTime(); }
    void Update() override { inUpdate = Time::deltaTime(); }
  };
  TestGame game;
  Probe* p = game.scene().CreateObject("P")->AddComponent<Probe>();
  Time::SetTimeScale(0.5f);
  // Ten steps at half scale make 0.083 s of game time, enough for several fixed steps of 0.02 s,
  // so both fields lose their initial -1.
  game.Step(10);
  EXPECT_FLOAT_EQ(p->inFixed, 0.02f);
  EXPECT_FLOAT_EQ(p->inUpdate, 0.5f / 60);
  EXPECT_NEAR(Time::time(), 10 * 0.5 / 60, 1e-9);
  EXPECT_NEAR(Time::unscaledTime(), 10.0 / 60, 1e-9);
}
