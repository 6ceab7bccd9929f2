// A native library for the external-call tests. Every function writes what
// arrived into a text ("d1.5 sabc s-" for a real, a text and a null text) that
// probe_arrived returns; real results are fixed per shape so a call through
// the wrong site shows, text results are that text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "runner/extension/runner_callbacks.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_Arrived;
int g_Calls = 0;
char g_Result[4096];

RunnerPostMapFn g_Post = nullptr;
RunnerCreateMapFn g_Create = nullptr;
RunnerAddRealFn g_AddReal = nullptr;
RunnerAddStringFn g_AddString = nullptr;
int g_RegisterCalls = 0;

void Begin()
{
    ++g_Calls;
    g_Arrived.clear();
}

void Put(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%sd%g", g_Arrived.empty() ? "" : " ", d);
    g_Arrived += text;
}

void Put(const char* s)
{
    g_Arrived += g_Arrived.empty() ? "" : " ";
    g_Arrived += s ? "s" + std::string(s) : "s-";
}

double RealResult() { return 1000.0 + double(g_Arrived.size()); }

const char* TextResult()
{
    std::snprintf(g_Result, sizeof g_Result, "%s", g_Arrived.c_str());
    return g_Result;
}

// Appends a line to the file named by PROBE_LOG, when set.
void Log(const char* line)
{
    const char* path = std::getenv("PROBE_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

}  // namespace

#define P_d(n) double a##n
#define P_s(n) const char* a##n
#define T_r double
#define T_t const char*
#define END_r return RealResult();
#define END_t return TextResult();

#define F0(R) \
    EXPORT T_##R mix_##R() { Begin(); END_##R }
#define F1(R, A) \
    EXPORT T_##R mix_##R##_##A(P_##A(0)) { Begin(); Put(a0); END_##R }
#define F2(R, A, B) \
    EXPORT T_##R mix_##R##_##A##B(P_##A(0), P_##B(1)) { Begin(); Put(a0); Put(a1); END_##R }
#define F3(R, A, B, C) \
    EXPORT T_##R mix_##R##_##A##B##C(P_##A(0), P_##B(1), P_##C(2)) { Begin(); Put(a0); Put(a1); Put(a2); END_##R }
#define F4(R, A, B, C, D)                                                            \
    EXPORT T_##R mix_##R##_##A##B##C##D(P_##A(0), P_##B(1), P_##C(2), P_##D(3))     \
    {                                                                                \
        Begin();                                                                     \
        Put(a0);                                                                     \
        Put(a1);                                                                     \
        Put(a2);                                                                     \
        Put(a3);                                                                     \
        END_##R                                                                      \
    }

#define ALL2(R) F2(R, d, d) F2(R, d, s) F2(R, s, d) F2(R, s, s)
#define ALL3_(R, A) F3(R, A, d, d) F3(R, A, d, s) F3(R, A, s, d) F3(R, A, s, s)
#define ALL4_(R, A, B) F4(R, A, B, d, d) F4(R, A, B, d, s) F4(R, A, B, s, d) F4(R, A, B, s, s)
#define ALL(R)                                                                                      \
    F0(R) F1(R, d) F1(R, s) ALL2(R) ALL3_(R, d) ALL3_(R, s) ALL4_(R, d, d) ALL4_(R, d, s) ALL4_(R, s, d) \
        ALL4_(R, s, s)

// 31 shapes with a real result and 31 with a text result.
ALL(r)
ALL(t)

// Five to sixteen reals.
#define R5 double a0, double a1, double a2, double a3, double a4
#define R6 R5, double a5
#define R7 R6, double a6
#define R8 R7, double a7
#define R9 R8, double a8
#define R10 R9, double a9
#define R11 R10, double a10
#define R12 R11, double a11
#define R13 R12, double a12
#define R14 R13, double a13
#define R15 R14, double a14
#define R16 R15, double a15
#define V5 a0, a1, a2, a3, a4
#define V6 V5, a5
#define V7 V6, a6
#define V8 V7, a7
#define V9 V8, a8
#define V10 V9, a9
#define V11 V10, a10
#define V12 V11, a11
#define V13 V12, a12
#define V14 V13, a13
#define V15 V14, a14
#define V16 V15, a15
#define REALS(n)                                                        \
    EXPORT double reals_r##n(R##n)                                      \
    {                                                                   \
        Begin();                                                        \
        for (double v : {V##n}) Put(v);                                 \
        END_r                                                           \
    }                                                                   \
    EXPORT const char* reals_t##n(R##n)                                 \
    {                                                                   \
        Begin();                                                        \
        for (double v : {V##n}) Put(v);                                 \
        END_t                                                           \
    }
REALS(5) REALS(6) REALS(7) REALS(8) REALS(9) REALS(10) REALS(11) REALS(12) REALS(13) REALS(14) REALS(15) REALS(16)

EXPORT const char* probe_arrived() { return g_Arrived.c_str(); }
EXPORT double probe_calls() { return g_Calls; }

// A text result whose buffer the library changes afterwards.
EXPORT const char* probe_buffer()
{
    ++g_Calls;
    std::snprintf(g_Result, sizeof g_Result, "%s", "first");
    return g_Result;
}
EXPORT double probe_scribble()
{
    std::snprintf(g_Result, sizeof g_Result, "%s", "scribbled");
    return 0;
}
EXPORT const char* probe_null()
{
    ++g_Calls;
    return nullptr;
}

// Exported only under its decorated name, "_" name "@" argument bytes. The
// linker reads "@" as a symbol version, so the build links it as
// "_probe_twice_16" and renames it in the library afterwards.
extern "C" __attribute__((visibility("default"))) double probe_twice(double a, double b) __asm__("_probe_twice_16");
double probe_twice(double a, double b)
{
    Begin();
    Put(a);
    Put(b);
    return 2 * (a + b);
}

EXPORT void probe_RegisterCallbacks(RunnerPostMapFn post, RunnerCreateMapFn create, RunnerAddRealFn addReal,
                                    RunnerAddStringFn addString)
{
    ++g_RegisterCalls;
    g_Post = post;
    g_Create = create;
    g_AddReal = addReal;
    g_AddString = addString;
}
EXPORT double probe_register_calls() { return g_RegisterCalls; }

// Builds a map on a thread of its own and posts it for the given event.
EXPORT double probe_post_from_thread(double event)
{
    if (!g_Post || !g_Create || !g_AddReal || !g_AddString) return -1;
    int made = -1;
    std::thread worker([&] {
        made = g_Create(2, "source", 0.0, "probe", "count", 3.0, static_cast<const char*>(nullptr));
        g_AddReal(made, "extra", 7.5);
        g_AddString(made, "note", "from a thread");
        g_Post(made, int(event));
    });
    worker.join();
    return made;
}

// Initialisation and finalisation for the package fixtures.
EXPORT double probe_init()
{
    Log("init");
    return 1;
}
EXPORT double probe_final()
{
    Log("final");
    return 1;
}
EXPORT double probe_add(double a, double b)
{
    Begin();
    Put(a);
    Put(b);
    return a + b;
}
EXPORT const char* probe_join(const char* a, double b)
{
    Begin();
    Put(a);
    Put(b);
    return TextResult();
}
