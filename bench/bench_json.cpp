// Parsing a record with many keys: our bounded parser against ordered_json's own, whose key
// lookups are linear and so quadratic over an object's keys. The record is the save with
// padding keys a hostile file adds (2.2 MB at 100,000 keys).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/json.h"

namespace {
std::string RecordWithKeys(int64_t keys) {
  std::string text = R"({"dataVersion":1,"currency":5)";
  for (int64_t i = 0; i < keys; ++i) text += ",\"padding_key_" + std::to_string(i) + "\":1";
  return text + "}";
}

// Without bounds, so both parsers build the whole record.
const JsonLimits kUnbounded{.maxDepth = 64, .maxValues = 100'000'000};

void BM_ParseJson(benchmark::State& state) {
  const std::string text = RecordWithKeys(state.range(0));
  for (auto _ : state) {
    std::optional<Json> j = ParseJson(text, nullptr, kUnbounded);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseJson)->RangeMultiplier(4)->Range(1 << 10, 100'000)->Complexity();

void BM_OrderedJsonParse(benchmark::State& state) {
  const std::string text = RecordWithKeys(state.range(0));
  for (auto _ : state) {
    Json j = Json::parse(text, nullptr, false);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
// The largest size takes tens of seconds per parse; the complexity fit needs only the slope.
BENCHMARK(BM_OrderedJsonParse)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();
}  // namespace

BENCHMARK_MAIN();
