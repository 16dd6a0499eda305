/*
 * Gives static access to the running engine's TimeState and converts the system clock to local
 * ticks. The accessors look the state up through State() on each call, so nothing is cached here.
 * NowTicks instead asks Engine::Current() and falls back to the system clock when that is null.
 */
#include "engine/time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/engine.h"
#include "engine/log.h"

namespace {
TimeState& State() { return Engine::Require().time(); }
// 0001-01-01 to 1970-01-01 in 100-ns ticks.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;
}  // namespace

float Time::deltaTime() {
  const TimeState& t = State();
  return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float seconds) {
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(seconds > 0.0001f)) {
    LogError(Str("Time.fixedDeltaTime: ", seconds, " is not a usable step; it stays ", State().fixedDeltaTime));
    return;
  }
  State().fixedDeltaTime = seconds;
}
double Time::time() { return State().time; }
double Time::unscaledTime() { return State().unscaledTime; }
double Time::fixedTime() { return State().fixedTime; }
float Time::timeScale() { return static_cast<float>(State().timeScale); }
void Time::SetTimeScale(float scale) {
  if (!(scale >= 0.0f)) {
    LogError(Str("Time.timeScale: ", scale, " is refused; it must be 0 or more"));
    return;
  }
  State().timeScale = scale;
}
int Time::frameCount() { return State().frameCount; }
int Time::targetFrameRate() { return State().targetFrameRate; }
// Zero and all negative rates are stored as -1, the single value for "no target".
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : fps; }
float Time::maximumDeltaTime() { return static_cast<float>(State().maximumDeltaTime); }
bool Time::inFixedTimeStep() { return State().inFixedStep; }
float Time::fixedStepProgress() {
  const TimeState& t = State();
  // With a step of 0.02 and 0.005 in the accumulator this gives 0.25. The clamp holds it at 1 if
  // more than a whole step is waiting.
  return t.fixedDeltaTime > 0
             ? static_cast<float>(std::clamp(t.accumulator / t.fixedDeltaTime, 0.0, 1.0))
             : 0.0f;
}

int64_t Time::NowTicks() {
  if (Engine* e = Engine::Current(); e && e->time().clockOverride) return e->time().clockOverride();
  return SystemLocalTicks();
}

int64_t SystemLocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // tm_gmtoff is seconds east of UTC, daylight saving included: one hour east adds 3600 *
  // 10,000,000 = 36,000,000,000 ticks.
  return kUnixEpochTicks + unixTicks + static_cast<int64_t>(local.tm_gmtoff) * Time::TicksPerSecond;
}
