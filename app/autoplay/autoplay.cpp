#include "autoplay/autoplay.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/render.h"
#include "truck/truck.h"

namespace {
namespace fs = std::filesystem;

// A writer that died in the middle of its write, as the save's atomic write names its
// temporary: no process has this id.
constexpr const char* kDeadWriterSuffix = ".tmp-999999999-0";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The cash the save on disk holds, or -1 without a save (or one that does not parse: the game
// then falls back on its backup, which the next frames' checks judge).
float SavedCash(const fs::path& save) {
  if (!fs::exists(save)) return -1;
  const std::optional<Json> j = ParseJson(ReadText(save));
  if (!j || !j->is_object() || !j->contains("currency") || !(*j)["currency"].is_number()) return -1;
  return (*j)["currency"].get<float>();
}

// The save files as they are on disk now, to put back as a crash would have left them.
struct SaveSnapshot {
  std::vector<std::pair<fs::path, std::string>> files;
  void Take(const fs::path& folder) {
    files.clear();
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
      if (e.is_regular_file()) files.emplace_back(e.path(), ReadText(e.path()));
  }
  void Restore(const fs::path& folder) const {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
      fs::remove(e.path(), ec);
    for (const auto& [path, text] : files) WriteText(path, text);
  }
};

bool RunReady() {
  return M::conG && Truck::instance && CurrencyManager::instance;
}
}  // namespace

std::string AutoplayResult::Summary(uint64_t seed) const {
  const double game = frames / 60.0;
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "autoplay: seed " << seed << ", " << frames << " frames, " << game << " game s in "
    << wallSeconds << " wall s (" << (wallSeconds > 0 ? game / wallSeconds : 0.0)
    << " game s per wall s); " << launches << " launches (" << quitsMidSave << " quit mid-save), "
    << sceneLoads << " scene loads, " << bonusRuns << " bonus runs; "
    << "bins worked " << bot.binsWorked << ", TVs tipped " << bot.tvsTipped << ", frenzies "
    << bot.frenzies << ", pieces paid " << piecesPaid << ", upgrade steps bought "
    << bot.upgradesBought << ", skins bought " << bot.skinsBought << ", routes bought "
    << bot.routesBought << ", routes driven " << bot.routesDriven << ", auto toggles "
    << bot.autoToggles << ", pauses " << bot.pauses << ", menu visits " << bot.menuVisits
    << ", arm switches " << bot.armSwitches << ", clumsy touches " << bot.clumsyTouches << "; cash "
    << cash << "; invariants: ";
  if (broken.empty()) {
    s << "all kept";
  } else {
    s << broken.size() << " broken:";
    for (const BrokenInvariant& b : broken)
      s << " [" << b.kind << " at " << b.gameTime << " s: " << b.detail << "]";
  }
  return s.str();
}

AutoplayResult RunAutoplay(const AutoplayOptions& options,
                           const std::function<void(Engine&)>& registerContent) {
  AutoplayResult result;
  const auto wallStart = std::chrono::steady_clock::now();
  const fs::path saves = fs::path(options.dataDir) / "Saves";
  std::mt19937_64 rng(options.seed * 0x9E3779B97F4A7C15ull + 1);
  Bot bot(options.seed);
  InvariantChecker invariants;
  LogCapture log;
  auto clock = [&] { return result.frames / 60.0; };
  if (options.startCash > 0 && !fs::exists(saves / "save.txt")) {
    fs::create_directories(saves);
    WriteText(saves / "save.txt", Str(R"({"dataVersion":1,"currency":)", options.startCash,
                                      R"(,"tutorialComplete":true})"));
  }

  while (result.frames < options.frames) {
    const float savedCash = SavedCash(saves / "save.txt");
    EngineConfig config;
    config.headless = true;
    config.seed = options.seed + static_cast<uint64_t>(result.launches);
    config.dataDir = options.dataDir;
    auto engine = std::make_unique<Engine>(config);
    registerContent(*engine);
    engine->AddService(CreateNullRenderer());
    EnsureAudioService(*engine);
    ++result.launches;
    bot.NewLaunch();
    if (!engine->LoadSceneNow("Garbage")) {
      result.broken.push_back({"the game starts", "scene \"Garbage\" did not load", clock()});
      break;
    }
    const int length = std::uniform_int_distribution<int>(options.launchSecondsMin * 60,
                                                          options.launchSecondsMax * 60)(rng);
    const bool midSave = options.crashEvery > 0 && result.launches % options.crashEvery == 0;
    // A run is checked on its first frame: the launch's against the save it started from, a
    // reload's against the cash the last run ended with (it saved before reloading).
    int loads = -1;
    float runCash = savedCash;
    float lastRunCash = -1;  // the cash the current run last showed
    bool quitting = false;
    SaveSnapshot beforeFrame;
    for (int frame = 0; result.frames < options.frames; ++frame) {
      if (frame >= length) {
        if (!midSave) break;
        quitting = true;  // wait for the next save, and quit in the middle of it
        beforeFrame.Take(saves);
      }
      const size_t logFrom = log.entries().size();
      invariants.BeforeFrame();
      bot.BeforeFrame(*engine);
      engine->Frame();
      ++result.frames;
      if (engine->sceneLoadCount() != loads && RunReady()) {
        if (loads >= 0) {
          ++result.sceneLoads;
          runCash = lastRunCash;
        }
        loads = engine->sceneLoadCount();
        if (M::conG->IsBonusLevel()) ++result.bonusRuns;
        invariants.RunStarted(*engine, runCash, clock());
      }
      invariants.AfterFrame(*engine, log, logFrom, clock());
      if (engine->sceneLoadCount() == loads && CurrencyManager::instance)
        lastRunCash = CurrencyManager::instance->currency;
      bool saved = false;
      for (size_t i = logFrom; i < log.entries().size(); ++i)
        saved |= log.entries()[i].text == "Saved To JSON";
      if (log.entries().size() > 20000) log.Clear();
      if (quitting && saved) {
        // The process dies while writing: the files stay as they were before this frame's save,
        // beside the writer's half-written temporary.
        const std::string written = ReadText(saves / "save.txt");
        engine.reset();
        beforeFrame.Restore(saves);
        WriteText(saves / (std::string("save.txt") + kDeadWriterSuffix),
                  written.substr(0, written.size() / 2));
        ++result.quitsMidSave;
        break;
      }
      if (quitting && frame > length + 120 * 60) break;  // no save came: quit plainly
    }
    const size_t quitFrom = log.entries().size();
    if (engine) {
      if (CurrencyManager::instance) result.cash = CurrencyManager::instance->currency;
      engine.reset();  // quits as a player does: the game saves on the way out
    }
    invariants.CheckLog(log, quitFrom, clock());
    log.Clear();
  }
  result.piecesPaid = invariants.piecesPaid();
  result.bot = bot.counts();
  result.broken = invariants.broken();
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result;
}
