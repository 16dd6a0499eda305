// kerbside: starts the engine, registers the content and runs scene "Garbage" (or --scene).
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "autoplay/autoplay.h"
#include "content/content.h"
#include "debug/debug_control.h"
#include "device/graphics_settings.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/window.h"
#include "options.h"
#include "restart_check.h"
#include "truck/upgrade_manager.h"

namespace {
// [development flags: --debug]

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

// [quit signals]

// The signal that asked a headless run to quit, or 0. A desktop's logout sends SIGTERM and a
// terminal's Ctrl+C SIGINT; either ends the frame loop so the run quits as it would from its
// window: OnApplicationQuit (which saves), the preferences written, exit code 0. A windowed run
// gets the same from SDL, which turns both signals into its quit event.
volatile std::sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int signal) {
  g_quitSignal = signal;
}

void QuitOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

// [development flags: --upgrade]

// Installs the --upgrade purchases; false (with the message printed) for an unknown type or a bad
// level.
bool ApplyStartingUpgrades(const Options& opts) {
  for (const auto& [type, level] : opts.upgrades) {
    std::string error;
    if (!UpgradeManager::AddStartingLevel(type, level, error)) {
      std::fprintf(stderr, "kerbside: --upgrade %s=%s: %s\n", type.c_str(), level.c_str(),
                   error.c_str());
      return false;
    }
  }
  return true;
}

// [--autoplay]

int RunBot(const Options& opts, uint64_t seed) {
  if (!ApplyDebugSwitches(opts) || !ApplyStartingUpgrades(opts)) return 2;
  AutoplayOptions bot;
  bot.seed = seed;
  bot.frames = opts.frames >= 0 ? opts.frames : bot.frames;
  bot.dataDir = opts.dataDir;
  if (bot.dataDir.empty()) {
    // Never the player's own save: the bot relaunches, and quits in the middle of saves.
    std::string folder = (std::filesystem::temp_directory_path() / "kerbside-autoplay-XXXXXX");
    if (!mkdtemp(folder.data())) {
      std::fprintf(stderr, "kerbside: --autoplay: no scratch folder could be made\n");
      return 1;
    }
    bot.dataDir = folder;
    std::printf("autoplay: playing in %s\n", folder.c_str());
  }
  const AutoplayResult result = RunAutoplay(bot, RegisterContent);
  std::printf("%s\n", result.Summary(seed).c_str());
  return result.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<Options> parsed =
      ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "kerbside: %s\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  const Options& opts = *parsed;
  if (opts.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  if (opts.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }

  const uint64_t seed = opts.seedGiven ? opts.seed : std::random_device{}();
  if (opts.autoplay) return RunBot(opts, seed);

  EngineConfig config;
  config.headless = opts.headless;
  config.seed = seed;
  config.dataDir = opts.dataDir;
  Engine engine(config);
  RegisterContent(engine);
  if (!ApplyDebugSwitches(opts) || !ApplyStartingUpgrades(opts)) return 2;

  RenderService* renderer = nullptr;
  if (opts.headless) {
    QuitOnSignals();
    renderer = engine.AddService(CreateNullRenderer());
  } else {
    std::unique_ptr<RenderService> window = CreateWindowRenderer(WindowConfig{});
    if (!window) {
      std::fprintf(stderr, "kerbside: no window could be opened (try --headless)\n");
      return 1;
    }
    renderer = engine.AddService(std::move(window));
    std::unique_ptr<GamepadService> gamepads = CreateGamepadService();
    RumbleDeviceFinder rumble = gamepads ? gamepads->RumbleFinder() : RumbleDeviceFinder{};
    if (gamepads) engine.AddService(std::move(gamepads));
    engine.AddService(std::make_unique<HapticsService>(std::move(rumble)));
    Time::SetTargetFrameRate(60);
  }
  // A stale file must not pass for this run's screenshot.
  if (!opts.screenshot.empty()) std::filesystem::remove(opts.screenshot);
  EnsureAudioService(engine);
  if (!opts.headless) {
    if (opts.quality == "auto")
      GraphicsSettings::Apply(GraphicsSettings::Automatic());
    else
      GraphicsSettings::Apply(ParseQuality(opts.quality));
  }
  if (!engine.LoadSceneNow(opts.scene)) {
    std::fprintf(stderr, "kerbside: --scene %s: no such scene\n", opts.scene.c_str());
    return 2;
  }

  const auto wallStart = std::chrono::steady_clock::now();
  int frames = 0;
  RestartCheck restarts(opts.restartEvery, config.seed);
  while (!engine.quitRequested() && g_quitSignal == 0 &&
         (opts.frames < 0 || frames < opts.frames)) {
    restarts.BeforeFrame(engine, frames);
    if (!opts.screenshot.empty() && frames == opts.frames - 1)
      renderer->RequestScreenshot(opts.screenshot);
    engine.Frame();
    restarts.AfterFrame(engine);
    ++frames;
  }
  if (g_quitSignal != 0)
    Log(Str("kerbside: ", g_quitSignal == SIGTERM ? "SIGTERM" : "SIGINT", " received; quitting"));
  engine.Shutdown();

  if (opts.headless) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double game = Time::time();
    std::printf("headless run: %d frames, %.2f game seconds, %.3f wall seconds, %.1fx real time\n",
                frames, game, wall, wall > 0 ? game / wall : 0.0);
    restarts.PrintSummary();
  }
  if (!opts.screenshot.empty() && !std::filesystem::exists(opts.screenshot)) {
    std::fprintf(stderr, "kerbside: the screenshot %s was not written\n", opts.screenshot.c_str());
    return 1;
  }
  return 0;
}
