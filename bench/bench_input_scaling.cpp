// Outside input of growing size: reading it must stay linear, so a large
// options file or a long builtin table costs in proportion, never squared.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/code/builtins.h"
#include "runner/io/ini.h"

namespace {

void BM_IniParse(benchmark::State& state)
{
    std::string text = "[Windows]\n";
    for (int64_t i = 0; i < state.range(0); ++i) text += "Key" + std::to_string(i) + "=value\n";
    for (auto _ : state) {
        IniFile* ini = IniFile_OpenText(text.c_str());
        benchmark::DoNotOptimize(ini->sections.size());
        IniFile_Free(ini);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniParse)->RangeMultiplier(4)->Range(5000, 80000)->Complexity(benchmark::oN);

void Noop(Value*, CInstance*, CInstance*, int32_t, Value*) {}

void BM_BuiltinRegistration(benchmark::State& state)
{
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) Builtin_Register("f", Noop, 0, 0);
        Builtin_FreeAll();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuiltinRegistration)->RangeMultiplier(4)->Range(5000, 320000)->Complexity(benchmark::oN);

}  // namespace
