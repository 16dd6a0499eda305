// Time: read through the static facade while an engine runs. Game time is scaled by timeScale;
// a time scale of 0 stops fixed steps (so physics) and scaled waits, while unscaled time and
// realtime waits go on.
//
// Inside FixedUpdate, deltaTime() reads as fixedDeltaTime(), so per-step code can use either.
#pragma once

#include <cstdint>

struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Scaled seconds since the engine started, read at the start of the frame.
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are refused with an error line
  static int frameCount();
  static int targetFrameRate();            // -1: as fast as vsync allows
  static void SetTargetFrameRate(int fps);
  static float maximumDeltaTime();         // the cap on game time per frame (0.333 s)
  static bool inFixedTimeStep();
  // How far game time has run into the next fixed step, 0 to 1: a frame draws moving bodies that
  // far from their poses before the latest step toward their poses after it.
  static float fixedStepProgress();

  // The device's local wall clock: signed 100-ns ticks since 0001-01-01 00:00 local time.
  static int64_t NowTicks();
  static constexpr int64_t TicksPerSecond = 10'000'000;
};

// The numbers behind the facade; owned by the engine.
struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double timeScale = 1;
  double maximumDeltaTime = 0.333;
  double accumulator = 0;
  int frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
  // Tests and tools may replace the wall clock; null means the system clock.
  int64_t (*clockOverride)() = nullptr;
};

// System local time in ticks (see Time::NowTicks).
int64_t SystemLocalTicks();
