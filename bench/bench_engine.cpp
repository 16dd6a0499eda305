// Cost of the engine's Update dispatch against the same work called straight through a plain
// vector of virtual objects. Both sides allocate their objects one by one, as a game does.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/engine.h"

namespace {
constexpr int kWorkIterations = 8;

// A small, realistic body of per-frame work: integrate a value a few times.
inline float Work(float v, float dt) {
  for (int i = 0; i < kWorkIterations; ++i) v = v * 0.999f + dt;
  return v;
}

class Mover final : public Component {
 public:
  void Update() override { value = Work(value, 0.016f); }
  float value = 0;
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainMover final : PlainBase {
  void Update() override { value = Work(value, 0.016f); }
  float value = 0;
};

void BM_UpdateDispatch(benchmark::State& state) {
  EngineConfig config;
  config.dataDir = "/tmp/kerbside-bench-engine";
  Engine engine(config);
  Scene& scene = engine.scene();
  for (int64_t i = 0; i < state.range(0); ++i) scene.CreateObject("mover")->AddComponent<Mover>();
  scene.RunStarts();
  for (auto _ : state) scene.RunUpdate();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UpdateBaseline(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int64_t i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<PlainMover>());
  for (auto _ : state)
    for (auto& o : objects) o->Update();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole frame (starts, fixed steps, update, sequences, destroys) for the same scene.
void BM_EngineFrame(benchmark::State& state) {
  EngineConfig config;
  config.dataDir = "/tmp/kerbside-bench-engine";
  Engine engine(config);
  for (int64_t i = 0; i < state.range(0); ++i) engine.scene().CreateObject("mover")->AddComponent<Mover>();
  for (auto _ : state) engine.Frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(BM_UpdateDispatch)->Arg(10000);
BENCHMARK(BM_UpdateBaseline)->Arg(10000);
BENCHMARK(BM_EngineFrame)->Arg(10000);
BENCHMARK_MAIN();
