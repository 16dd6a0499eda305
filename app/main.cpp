// kerbside: starts the engine, registers the content and runs scene "Garbage".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "content/content.h"
#include "core/control_garbage.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/window.h"
#include "options.h"

namespace {
// [development flags: --debug and --restart-every]

// Installs the --debug overrides; false (with the message printed) for an unknown switch or value.
bool ApplyDebugSwitches(const Options& opts) {
  for (const auto& [name, value] : opts.debugSwitches) {
    std::string error;
    if (!DebugControl::AddOverride(name, value, error)) {
      std::fprintf(stderr, "kerbside: --debug %s=%s: %s\n", name.c_str(), value.c_str(),
                   error.c_str());
      return false;
    }
  }
  return true;
}

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Restarts the run every `every` frames and measures each reload, from RestartLevel to the end
// of the frame that set the new run up. The counts after the first restart are the baseline a
// leak-free reload returns to.
class RestartCheck {
 public:
  explicit RestartCheck(int every) : every_(every) {}

  void BeforeFrame(Engine& engine, int frame) {
    if (every_ <= 0 || pending_ || frame == 0 || frame % every_ != 0 || !M::conG) return;
    M::conG->RestartLevel();
    pending_ = true;
    loadsBefore_ = engine.sceneLoadCount();
    setupFrames_ = 0;
    start_ = std::chrono::steady_clock::now();
  }

  void AfterFrame(Engine& engine) {
    if (!pending_) return;
    // The reload happens at the end of one frame; the new run sets itself up in the next.
    if (engine.sceneLoadCount() == loadsBefore_ || setupFrames_++ == 0) return;
    pending_ = false;
    ++restarts_;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    longestMs_ = std::max(longestMs_, ms);
    const Counts now{engine.scene().objectCount(), engine.handles().liveCount(),
                     ResidentKilobytes()};
    if (restarts_ == 1) first_ = now;
    last_ = now;
  }

  void PrintSummary() const {
    if (every_ <= 0) return;
    std::printf(
        "restarts: %d, longest reload %.2f ms; objects %zu -> %zu, handles %zu -> %zu, resident "
        "%ld KB -> %ld KB\n",
        restarts_, longestMs_, first_.objects, last_.objects, first_.handles, last_.handles,
        first_.residentKb, last_.residentKb);
  }

 private:
  struct Counts {
    size_t objects = 0;
    size_t handles = 0;
    long residentKb = 0;
  };
  int every_;
  bool pending_ = false;
  int loadsBefore_ = 0;
  int setupFrames_ = 0;
  std::chrono::steady_clock::time_point start_;
  int restarts_ = 0;
  double longestMs_ = 0;
  Counts first_, last_;
};
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<Options> parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "kerbside: %s\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  const Options& opts = *parsed;
  if (opts.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }

  EngineConfig config;
  config.headless = opts.headless;
  config.seed = opts.seedGiven ? opts.seed : std::random_device{}();
  config.dataDir = opts.dataDir;
  Engine engine(config);
  RegisterContent(engine);
  if (!ApplyDebugSwitches(opts)) return 2;

  RenderService* renderer = nullptr;
  if (opts.headless) {
    renderer = engine.AddService(CreateNullRenderer());
  } else {
    std::unique_ptr<RenderService> window = CreateWindowRenderer(WindowConfig{});
    if (!window) {
      std::fprintf(stderr, "kerbside: no window could be opened (try --headless)\n");
      return 1;
    }
    renderer = engine.AddService(std::move(window));
    Time::SetTargetFrameRate(60);
  }
  // A stale file must not pass for this run's screenshot.
  if (!opts.screenshot.empty()) std::filesystem::remove(opts.screenshot);
  if (!engine.LoadSceneNow("Garbage")) return 1;

  const auto wallStart = std::chrono::steady_clock::now();
  int frames = 0;
  RestartCheck restarts(opts.restartEvery);
  while (!engine.quitRequested() && (opts.frames < 0 || frames < opts.frames)) {
    restarts.BeforeFrame(engine, frames);
    if (!opts.screenshot.empty() && frames == opts.frames - 1) renderer->RequestScreenshot(opts.screenshot);
    engine.Frame();
    restarts.AfterFrame(engine);
    ++frames;
  }
  engine.Shutdown();

  if (opts.headless) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double game = Time::time();
    std::printf("headless run: %d frames, %.2f game seconds, %.3f wall seconds, %.1fx real time\n", frames, game,
                wall, wall > 0 ? game / wall : 0.0);
    restarts.PrintSummary();
  }
  if (!opts.screenshot.empty() && !std::filesystem::exists(opts.screenshot)) {
    std::fprintf(stderr, "kerbside: the screenshot %s was not written\n", opts.screenshot.c_str());
    return 1;
  }
  return 0;
}
