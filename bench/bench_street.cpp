// A headless street run as a player plays it: the real scene "Garbage" with its route
// generator, the truck driven along the street and its arm and claw worked through the levers
// by injected touches, for five minutes of game time. Beside it the same run in a frenzy that
// never ends (sparkles, boosted drive, double pay), and five minutes of the basketball bonus
// level (balls caught in the raised scoop and flicked at the hoop, level after level), and ten
// minutes of the autoplay bot. Each reports game seconds per wall second (and the runs the
// longest frame); and what one save costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "autoplay/autoplay.h"
#include "content/content.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "economy/currency_manager.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "persistence/save_handler.h"
#include "rewards/chest_control.h"
#include "story/cutscene_control.h"
#include "street/frenzy_manager.h"
#include "truck/lever.h"
#include "truck/lever_control.h"
#include "truck/truck_run.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

struct StreetRun {
  // `bonusLevel`: played as that bonus level, as --debug bonusLevel=... does.
  explicit StreetRun(const char* bonusLevel = nullptr) : engine(Config()) {
    DebugControl::ClearOverrides();
    std::string error;
    if (bonusLevel) DebugControl::AddOverride("bonusLevel", bonusLevel, error);
    RegisterContent(engine);
    engine.AddService(CreateNullRenderer());
    // A returning player past the tutorial who has seen this route's opening: the runs measure
    // play, not a new player's cutscene, which leaves the levers shut.
    DebugControl::AddOverride("neverShowTutorial", "true", error);
    Prefs::SetInt(prefkeys::kSeenDialog, 1);
    // The chest was just collected, so the opening brings up no chest popup over the levers.
    Prefs::SetString(prefkeys::kLastChestOpen, std::to_string(Time::NowTicks()));
    engine.LoadSceneNow("Garbage");
    for (int i = 0; i < 2 || (!M::canInteract && i < 1200); ++i) engine.Frame(kFrame);
    if (!M::canInteract)
      LogError("bench_street: the levers never opened; the run measures nothing");
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "kerbside-bench-street").string();
    c.seed = 11;
    std::filesystem::remove_all(c.dataDir);
    return c;
  }
  Vector2 LeverOnScreen(int index) {
    LeverControl* levers = truck_run::Levers();
    if (!levers || !levers->levers[index] || !Camera::main()) return {0, 0};
    const Vector3 p =
        Camera::main()->WorldToScreenPoint(levers->levers[index]->transform().position());
    return {p.x, p.y};
  }
  // One scripted gesture on a lever: press, drag by `by` pixels over 5 frames, hold, lift.
  // Returns the longest frame in seconds.
  double Gesture(int lever, Vector2 by, int holdFrames) {
    InputService& in = engine.input();
    const Vector2 from = LeverOnScreen(lever);
    double longest = 0;
    auto frame = [&] {
      const auto t0 = Clock::now();
      engine.Frame(kFrame);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
    };
    in.FingerDown(0, from);
    frame();
    for (int i = 1; i <= 5; ++i) {
      in.FingerMove(0, from + by * (static_cast<float>(i) / 5));
      frame();
    }
    for (int i = 0; i < holdFrames; ++i) frame();
    in.FingerUp(0, from + by);
    frame();
    return longest;
  }
  Engine engine;
};

// The frenzy manager of the current run, or null.
FrenzyManager* Frenzy() {
  return CurrencyManager::instance ? CurrencyManager::instance->frenzyManager.get() : nullptr;
}

// Drive for 12 s, lower the arm, close the claw, lift, tip, open: a cycle of about 20 s,
// repeated for five minutes of game time. With `frenzy`, a frenzy runs throughout; without, the
// street is the same one (the same random draws), driven at the unboosted speed.
void StreetCycles(benchmark::State& state, bool frenzy) {
  for (auto _ : state) {
    state.PauseTiming();
    StreetRun run;
    state.ResumeTiming();
    const auto start = Clock::now();
    double longest = 0;
    while (Time::time() < 300) {
      if (FrenzyManager* f = Frenzy()) {
        if (frenzy && !f->frenzyMode) f->ActivateFrenzy(true);
        // The frenzy's first start draws its reward from the game's generator; the plain run
        // makes the same draw at the same moment, so both drive the same blocks and bins.
        if (!frenzy && f->currentReward == 0) f->SetReward();
      }
      longest = std::max(longest, run.Gesture(LeverControl::kDrive, {0, 400}, 720));
      longest = std::max(longest, run.Gesture(LeverControl::kArm, {0, -400}, 60));
      longest = std::max(longest, run.Gesture(LeverControl::kClaw, {-400, 0}, 30));
      longest = std::max(longest, run.Gesture(LeverControl::kArm, {0, 400}, 90));
      longest = std::max(longest, run.Gesture(LeverControl::kClaw, {400, 0}, 60));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["game_s_per_wall_s"] = Time::time() / wall;
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["objects"] = static_cast<double>(run.engine.scene().objectCount());
    int bodies = 0, awake = 0;
    for (Rigidbody* rb : run.engine.scene().FindObjectsOfType<Rigidbody>()) {
      ++bodies;
      awake += !rb->isKinematic() && !rb->IsSleeping();
    }
    state.counters["bodies"] = bodies;
    state.counters["awake_dynamic_bodies"] = awake;
  }
}

void BM_StreetRun(benchmark::State& state) {
  StreetCycles(state, false);
}

void BM_FrenzyRun(benchmark::State& state) {
  StreetCycles(state, true);
}

// The basketball court: raise the scoop under the chute, wait for the ball, flick the arm lever
// down, for five minutes of game time; each finished level reloads the court.
void BM_BasketBallRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    StreetRun run("BasketBall");
    state.ResumeTiming();
    const auto start = Clock::now();
    double longest = 0;
    const int firstLoads = run.engine.sceneLoadCount();
    while (Time::time() < 300) {
      longest = std::max(longest, run.Gesture(LeverControl::kArm, {0, 400}, 300));
      longest = std::max(longest, run.Gesture(LeverControl::kArm, {0, -300}, 60));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["game_s_per_wall_s"] = Time::time() / wall;
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["levels_finished"] = run.engine.sceneLoadCount() - firstLoads;
  }
  DebugControl::ClearOverrides();
}

// Ten game minutes of the autoplay bot, relaunches and mid-save quits included, with every
// invariant checked every frame: what a soak costs per game second.
void BM_AutoplayRun(benchmark::State& state) {
  for (auto _ : state) {
    AutoplayOptions options;
    options.seed = 7;
    options.frames = 10 * 60 * 60;
    options.dataDir = (std::filesystem::temp_directory_path() / "kerbside-bench-autoplay").string();
    std::filesystem::remove_all(options.dataDir);
    const AutoplayResult r = RunAutoplay(options, RegisterContent);
    state.counters["game_s_per_wall_s"] = r.frames / 60.0 / r.wallSeconds;
    state.counters["launches"] = r.launches;
    state.counters["pieces_paid"] = r.piecesPaid;
    state.counters["invariants_broken"] = static_cast<double>(r.broken.size());
  }
}

void BM_SaveOnce(benchmark::State& state) {
  StreetRun run;
  SaveHandler* save = SaveHandler::instance.get();
  if (!save) {
    state.SkipWithError("the street scene has no SaveHandler");
    return;
  }
  for (auto _ : state) save->Save(true);
}
}  // namespace

BENCHMARK(BM_StreetRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrenzyRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasketBallRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
