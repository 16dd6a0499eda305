// Text layout cost: a HUD-sized label laid out again every frame (runs cached in the atlas),
// a first layout of new text (shaping and atlas upload), and audio clip synthesis.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio.h"
#include "engine/text.h"

namespace {

void BM_LayoutCachedLatin(benchmark::State& state) {
  TextEngine& text = TextEngine::Get();
  const TextStyle style{.fontSize = 36};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        text.Layout("Lift the bins and tip the rubbish for cash", style, {600, 200}));
}
BENCHMARK(BM_LayoutCachedLatin);

void BM_LayoutCachedArabicBestFit(benchmark::State& state) {
  TextEngine& text = TextEngine::Get();
  const TextStyle style{.fontSize = 36, .bestFit = true};
  for (auto _ : state)
    benchmark::DoNotOptimize(text.Layout("مرحبا بالعالم، اجمع القمامة", style, {300, 100}));
}
BENCHMARK(BM_LayoutCachedArabicBestFit);

void BM_LayoutNewNumbers(benchmark::State& state) {
  // A cash counter: every value is a new run to shape and upload.
  TextEngine& text = TextEngine::Get();
  const TextStyle style{.fontSize = 48};
  int cash = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(text.Layout("$" + std::to_string(cash++), style, {400, 100}));
}
BENCHMARK(BM_LayoutNewNumbers);

void BM_SynthesiseEngineHum(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(AudioSynth::EngineHum("hum", {.duration = 1}));
}
BENCHMARK(BM_SynthesiseEngineHum);

}  // namespace

BENCHMARK_MAIN();
