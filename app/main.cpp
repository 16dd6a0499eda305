// kerbside: starts the engine, registers the content and runs scene "Garbage".
#include <chrono>
#include <cstdio>
#include <random>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/window.h"
#include "options.h"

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

  if (!opts.headless) {
    auto window = CreateWindowService(WindowConfig{});
    if (!window) {
      std::fprintf(stderr, "kerbside: no window could be opened (try --headless)\n");
      return 1;
    }
    engine.AddService(std::move(window));
    Time::SetTargetFrameRate(60);
  }
  if (!engine.LoadSceneNow("Garbage")) return 1;

  const auto wallStart = std::chrono::steady_clock::now();
  int frames = 0;
  while (!engine.quitRequested() && (opts.frames < 0 || frames < opts.frames)) {
    engine.Frame();
    ++frames;
  }
  engine.Shutdown();

  if (opts.headless) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double game = Time::time();
    std::printf("headless run: %d frames, %.2f game seconds, %.3f wall seconds, %.1fx real time\n", frames, game,
                wall, wall > 0 ? game / wall : 0.0);
  }
  return 0;
}
