// The cost of one fixed step of a street block: 8 kerbside bins full of rubbish next to a
// hopper, with every body awake (a block being worked) against the same block asleep.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/content.h"
#include "content/prefabs/bins.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "street/bin.h"

namespace {
constexpr float kDt = 0.02f;
constexpr int kBins = 8;

void BuildBlock(Scene& s) {
  GameObject* ground = s.CreateObject("Ground");
  ground->set_layer(LayerMask::NameToLayer("Street"));
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->set_size({60, 1, 20});
  GameObject* truck = s.CreateObject("Truck");
  truck->transform().SetPosition({0, 1, 0});
  truck->AddComponent<Rigidbody>()->set_isKinematic(true);
  truck->AddComponent<BoxCollider>()->set_size({6, 2, 2.4f});
  for (int i = 0; i < kBins; ++i) {
    const Prefab p = Prefabs::Get(kBinPrefabs[i % 4]);
    GameObject* g =
        s.Instantiate(p, {-12.0f + 3.0f * static_cast<float>(i), 0, 3}, Quaternion(1, 0, 0, 0));
    Bin* bin = g->GetComponent<Bin>();
    bin->Setup(i % 4, false);
    bin->MakeLiftable();
  }
}

std::unique_ptr<Engine> SettledBlock() {
  EngineConfig config;
  config.dataDir = "/tmp/kerbside-bench-street";
  auto engine = std::make_unique<Engine>(config);
  RegisterContent(*engine);
  engine->RegisterScene("Block", BuildBlock);
  engine->LoadSceneNow("Block");
  engine->time().fixedDeltaTime = kDt;
  // Lid setup, rubbish settling and sleeping.
  for (int i = 0; i < 400; ++i) engine->Frame(kDt);
  return engine;
}

void StepBlock(benchmark::State& state, bool awake) {
  auto engine = SettledBlock();
  std::vector<Rigidbody*> bodies = engine->scene().FindObjectsOfType<Rigidbody>();
  int sleeping = 0;
  for (Rigidbody* b : bodies) sleeping += b->IsSleeping() ? 1 : 0;
  // Settled rubbish keeps a few bodies jittering above the sleep threshold; put the block to
  // sleep as it is when the truck is far away.
  if (!awake)
    for (Rigidbody* b : bodies) b->Sleep();
  for (auto _ : state) {
    if (awake)
      for (Rigidbody* b : bodies) b->WakeUp();
    engine->Frame(kDt);
  }
  state.counters["bodies"] = static_cast<double>(bodies.size());
  state.counters["asleep_at_start"] = sleeping;
}

void BM_StreetBlockAwake(benchmark::State& state) {
  StepBlock(state, true);
}
void BM_StreetBlockAsleep(benchmark::State& state) {
  StepBlock(state, false);
}
}  // namespace

BENCHMARK(BM_StreetBlockAwake)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_StreetBlockAsleep)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK_MAIN();
