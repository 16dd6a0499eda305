// Cost of one rendered frame of 2,000 mesh renderers: the null backend's CPU work (culling,
// sorting, effects and overlay collection) and the GL backend on SDL's offscreen driver.
// The renderers spread over a street 400 m long and share 8 materials and 4 meshes, in creation
// order unrelated to the sort order. Argument 0 is the game's close street view (most renderers
// culled); 1 is a camera far back that sees them all (every one sorted and drawn).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/render.h"
#include "engine/window.h"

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
}  // namespace

BENCHMARK_MAIN();
