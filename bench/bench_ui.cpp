// What the HUD costs a frame: the real street scene "Garbage" on the null renderer, past its
// first frames, and one frame's UI work (the layout of every canvas and the 2D draw list they
// build) with the HUD shown, then the same frame with the HUD's canvas switched off. The
// difference is the HUD's share of the frame; the goal is under 0.2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/content.h"
#include "engine/draw2d.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace {
struct Street {
  Street() : engine(Config()) {
    RegisterContent(engine);
    engine.AddService(CreateNullRenderer({.width = 1080, .height = 1920}));
    engine.input().SetScreenSize(1080, 1920);
    engine.LoadSceneNow("Garbage");
    for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);
    hud = engine.scene().Find("HUDCanvas");
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.dataDir = (std::filesystem::temp_directory_path() / "kerbside-bench-ui").string();
    c.seed = 11;
    std::filesystem::remove_all(c.dataDir);
    return c;
  }
  Engine engine;
  GameObject* hud = nullptr;
};

void UIFrame(benchmark::State& state, bool hudShown) {
  Street street;
  if (!street.hud) {
    state.SkipWithError("the street has no HUDCanvas");
    return;
  }
  street.hud->SetActive(hudShown);
  UIService& ui = EnsureUIService(street.engine);
  DrawList2D list;
  for (auto _ : state) {
    list.Clear();
    ui.UpdateLayout();
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list);
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}

void BM_UIFrameHudShown(benchmark::State& state) {
  UIFrame(state, true);
}
void BM_UIFrameHudHidden(benchmark::State& state) {
  UIFrame(state, false);
}
BENCHMARK(BM_UIFrameHudShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIFrameHudHidden)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
