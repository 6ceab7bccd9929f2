// The builder reading a manifest with many room instances: linear in its size.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/datafile/manifest.h"

namespace {

// Generates a manifest with one object and one room whose instance list grows with the range
// argument, then times parsing it into a fresh Game and fits the times to a straight line.
void BM_ParseManifestInstances(benchmark::State& state)
{
    std::string text = R"({"header": {"game_name": "g"}, "room_order": ["rm"], "objects": [{"index": 0, "name": "o"}],
 "rooms": [{"index": 0, "name": "rm", "instances": [)";
    // The first entry gets no leading comma, which keeps the list valid JSON.
    for (int64_t i = 0; i < state.range(0); ++i) text += std::string(i ? "," : "") + R"({"object": "o", "x": 1})";
    text += "]}]}";
    for (auto _ : state) {
        datafile::Game game;
        std::string error;
        if (!datafile::ParseManifest(text, "bench.json", &game, &error)) state.SkipWithError(error.c_str());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseManifestInstances)->RangeMultiplier(4)->Range(3125, 200000)->Complexity(benchmark::oN);

}  // namespace
