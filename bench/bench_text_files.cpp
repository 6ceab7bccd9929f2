// Text files as the game's saves use them: a whole text written line by line
// through file_text_write_string and file_text_writeln, closed (which writes
// it to the save area), then opened again and read back line by line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runner/code/value.h"
#include "runner/io/file_handles.h"
#include "runner/code/builtin_result.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"

namespace {

Value Number(double d)
{
    Value v;
    Value_SetUndefined(&v);
    Result_SetReal(&v, d);
    return v;
}

Value Text(const char* text)
{
    Value v;
    Value_SetUndefined(&v);
    Result_SetText(&v, text);
    return v;
}

std::string g_Root;

// A game folder and save area of its own for the whole program, removed at
// exit.
void UseTemporaryGame()
{
    if (!g_Root.empty()) return;
    char d[] = "/tmp/benchfilesXXXXXX";
    g_Root = mkdtemp(d);
    const std::string& root = g_Root;
    std::atexit([] { std::filesystem::remove_all(g_Root); });
    std::filesystem::create_directories(root + "/game");
    std::filesystem::current_path(root + "/game");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    Game_Name = "bench";
    Run_GameFile = root + "/game/game.dat";
    Game_WorkingDirectory = root + "/game/";
}

void BM_TextWriteThenRead(benchmark::State& state)
{
    UseTemporaryGame();
    const int64_t bytes = state.range(0);
    const std::string line(62, 'x');  // with CR LF, 64 bytes a line
    const int64_t lines = bytes / 64;
    Value name = Text("bench.txt");
    Value lineValue = Text(line.c_str());
    Value result;
    Value_SetUndefined(&result);
    for (auto _ : state) {
        F_FileTextOpenWrite(&result, nullptr, nullptr, 1, &name);
        Value args[2] = {Number(result.real), lineValue};
        for (int64_t i = 0; i < lines; ++i) {
            F_FileTextWriteString(&result, nullptr, nullptr, 2, args);
            F_FileTextWriteln(&result, nullptr, nullptr, 1, args);
        }
        F_FileTextClose(&result, nullptr, nullptr, 1, args);

        F_FileTextOpenRead(&result, nullptr, nullptr, 1, &name);
        Value id = Number(result.real);
        int64_t read = 0;
        for (;;) {
            F_FileTextEof(&result, nullptr, nullptr, 1, &id);
            if (result.real != 0) break;
            F_FileTextReadString(&result, nullptr, nullptr, 1, &id);
            Value_Free(&result);
            F_FileTextReadln(&result, nullptr, nullptr, 1, &id);
            Value_Free(&result);
            ++read;
        }
        F_FileTextClose(&result, nullptr, nullptr, 1, &id);
        if (read != lines) state.SkipWithError("the text did not read back whole");
    }
    state.SetBytesProcessed(state.iterations() * bytes * 2);
    Value_Free(&name);
    Value_Free(&lineValue);
}
BENCHMARK(BM_TextWriteThenRead)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
