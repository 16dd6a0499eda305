// Cost of one rendered frame of 2,000 mesh renderers: the null backend's CPU work (culling,
// sorting, effects and overlay collection) and the GL backend on SDL's offscreen driver.
//
// BM_StreetFrame/<quality> draws the real street scene as a returning player sees it once the
// opening has handed over the levers (the truck at the start of a run, the HUD and levers over
// it) in a 540 x 960 window at Low (0), Medium (1) and High (2) quality; BM_BareFrame clears and
// presents a window of the same size, the floor any frame costs. The ratio of the two is how
// much the street costs above an empty frame on this machine's GL. Both report wall time per
// frame; their CPU column is the whole process's (the software rasteriser's threads included),
// steadier than wall time on a busy machine.
// The renderers spread over a street 400 m long and share 8 materials and 4 meshes, in creation
// order unrelated to the sort order. Argument 0 is the game's close street view (most renderers
// culled); 1 is a camera far back that sees them all (every one sorted and drawn).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/registry.h"
#include "debug/debug_control.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/window.h"
#include "rewards/chest_control.h"
#include "story/cutscene_control.h"

namespace {
constexpr int kRenderers = 2000;

void BuildStreet(Engine& engine, bool seeAll) {
  engine.RegisterScene("Bench", [seeAll](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = seeAll ? 90 : 60;
    cam->transform().SetPosition(seeAll ? Vector3(0, 60, -330) : Vector3(8, 9, -14));
    cam->transform().LookAt({0, 0, 0});
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, -35, 0));
    sun->AddComponent<Light>();
    const std::shared_ptr<Mesh> meshes[] = {Meshes::Box(), Meshes::Sphere(0.5f, 12, 8),
                                            Meshes::Cylinder(0.5f, 2, 12),
                                            Meshes::RoundedBox({1, 1, 1}, 0.1f, 2)};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i)
      materials.push_back(
          std::make_shared<Material>("M", Color{0.1f * static_cast<float>(i), 0.5f, 0.5f, 1}));
    for (int i = 0; i < kRenderers; ++i) {
      GameObject* g = s.CreateObject("Thing");
      g->transform().SetPosition(
          {-200.0f + static_cast<float>(i % 400), 0.5f, -6.0f + static_cast<float>(i / 400) * 3});
      auto* r = g->AddComponent<MeshRenderer>();
      r->mesh = meshes[(i * 7) % 4];
      r->SetSharedMaterial(materials[static_cast<size_t>((i * 5) % 8)]);
    }
  });
  engine.LoadSceneNow("Bench");
}

void RunFrames(benchmark::State& state, RenderService& renderer) {
  for (auto _ : state) renderer.Render();
  const FrameStats& s = renderer.stats();
  state.counters["drawn"] = s.drawn;
  state.counters["culled"] = s.culled;
  state.counters["materialChanges"] = s.materialChanges;
}

void BM_NullRenderer2000(benchmark::State& state) {
  Engine engine;
  RenderService* renderer = engine.AddService(CreateNullRenderer({.width = 1080, .height = 1920}));
  BuildStreet(engine, state.range(0) == 1);
  RunFrames(state, *renderer);
}
BENCHMARK(BM_NullRenderer2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The GL backend: frame building, GL calls and the buffer swap, so the GPU's work (llvmpipe,
// in software, on this machine) is counted.
void BM_GlRenderer2000(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  std::unique_ptr<RenderService> window = CreateWindowRenderer({.vsync = false, .msaaSamples = 0});
  if (!window) {
    state.SkipWithError("no GL window on this machine");
    return;
  }
  RenderService* renderer = engine.AddService(std::move(window));
  BuildStreet(engine, state.range(0) == 1);
  for (auto _ : state) {
    renderer->Render();
    renderer->EndFrame();
  }
  state.counters["drawn"] = renderer->stats().drawn;
}
BENCHMARK(BM_GlRenderer2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kStreetWidth = 540, kStreetHeight = 960;

std::unique_ptr<RenderService> StreetWindow(GraphicsQuality quality) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return CreateWindowRenderer(
      {.width = kStreetWidth, .height = kStreetHeight, .vsync = false, .quality = quality});
}

void BM_StreetFrame(benchmark::State& state) {
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / "kerbside-bench-render").string();
  std::filesystem::remove_all(dataDir);
  Engine engine({.dataDir = dataDir});
  RegisterContent(engine);
  std::unique_ptr<RenderService> window = StreetWindow(static_cast<GraphicsQuality>(state.range(0)));
  if (!window) {
    state.SkipWithError("no GL window on this machine");
    return;
  }
  RenderService* renderer = engine.AddService(std::move(window));
  // A returning player past the tutorial: the opening is short and ends with the camera behind
  // the truck; a second later the camera's zoom has settled.
  DebugControl::ClearOverrides();
  std::string error;
  DebugControl::AddOverride("neverShowTutorial", "true", error);
  Prefs::SetInt(prefkeys::kSeenDialog, 1);
  // The chest was just collected, so the opening brings up no chest popup over the levers.
  Prefs::SetString(prefkeys::kLastChestOpen, std::to_string(Time::NowTicks()));
  engine.LoadSceneNow("Garbage");
  int settle = 60;
  for (int i = 0; i < 1200 && settle > 0; ++i) {
    engine.Frame(1.0 / 60);
    renderer->EndFrame();
    if (M::canInteract) --settle;
  }
  if (!M::canInteract) {
    state.SkipWithError("the street's opening never handed over the levers");
    return;
  }
  for (auto _ : state) {
    renderer->Render();
    renderer->EndFrame();
  }
  state.counters["drawn"] = renderer->stats().drawn;
  state.SetLabel(ToName(renderer->quality()));
  engine.Shutdown();
}
BENCHMARK(BM_StreetFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  Engine engine;
  std::unique_ptr<RenderService> window = StreetWindow(GraphicsQuality::Low);
  if (!window) {
    state.SkipWithError("no GL window on this machine");
    return;
  }
  RenderService* renderer = engine.AddService(std::move(window));
  engine.RegisterScene("Empty", [](Scene&) {});
  engine.LoadSceneNow("Empty");
  for (auto _ : state) {
    renderer->Render();  // no camera: a clear of the whole window
    renderer->EndFrame();
  }
}
BENCHMARK(BM_BareFrame)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
