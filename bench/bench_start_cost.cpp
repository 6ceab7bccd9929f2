// What hostile start-up input costs the runner: a plain start of a small
// game beside the same game with thousands of repeated header chunks, and
// beside an options file of tens of thousands of keys. A reader that goes
// quadratic shows as a cost that grows faster than the count.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"
#include "tests/run/program_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Folder()
{
    static const std::string dir = [] {
        char d[] = "/tmp/startcostXXXXXX";
        return std::string(mkdtemp(d));
    }();
    return dir;
}

const Bytes& Fixture()
{
    static const Bytes bytes = ReadBytes(START_FIXTURE);
    return bytes;
}

// Processor seconds of one headless start, the program and its children.
void TimeStarts(benchmark::State& state, const std::string& args)
{
    for (auto _ : state) {
        const ProgramRun r = RunProgram("runner", args, Folder(), false);
        if (r.code != 0) {
            state.SkipWithError(("the runner ended with " + std::to_string(r.code) + ": " + r.output).c_str());
            return;
        }
        state.SetIterationTime(r.cpuSeconds);
    }
}

std::string Game(const std::string& name, const Bytes& bytes)
{
    const std::string path = Folder() + "/" + name;
    WriteBytes(path, bytes);
    return "-game '" + path + "'";
}

void BM_PlainStart(benchmark::State& state)
{
    std::remove((Folder() + "/options.ini").c_str());
    TimeStarts(state, Game("plain.dat", Fixture()));
}

// Copies of the header chunk go behind the others, so every offset into the
// file still finds what it names.
void BM_RepeatedHeaderChunks(benchmark::State& state)
{
    std::remove((Folder() + "/options.ini").c_str());
    Bytes b = Fixture();
    std::vector<datafile::Chunk> chunks;
    std::string error;
    datafile::ListChunks(datafile::Reader(b.data(), b.size()), &chunks, &error);
    const datafile::Chunk* gen8 = nullptr;
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::Tag("GEN8")) gen8 = &c;
    if (!gen8) {
        state.SkipWithError("the fixture has no header chunk");
        return;
    }
    const Bytes copy(b.begin() + long(gen8->body) - 8, b.begin() + long(gen8->body + gen8->length));
    for (int64_t i = 0; i < state.range(0); ++i) b.insert(b.end(), copy.begin(), copy.end());
    const uint32_t length = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &length, 4);
    TimeStarts(state, Game("headers.dat", b));
    state.counters["chunks"] = double(state.range(0));
}

void BM_HugeOptionsFile(benchmark::State& state)
{
    std::string ini = "[Windows]\n";
    for (int64_t i = 0; i < state.range(0); ++i) ini += "Key" + std::to_string(i) + "=value\n";
    std::ofstream(Folder() + "/options.ini") << ini;
    TimeStarts(state, Game("plain.dat", Fixture()));
    std::remove((Folder() + "/options.ini").c_str());
    state.counters["keys"] = double(state.range(0));
}

}  // namespace

BENCHMARK(BM_PlainStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepeatedHeaderChunks)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HugeOptionsFile)->Arg(8000)->Arg(80000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
