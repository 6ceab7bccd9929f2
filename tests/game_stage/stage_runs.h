// The stages played in the game's play harness from the fixture's start
// room with a player nothing can hit: a run entered from a start room, the
// frame a timeline step runs in, and checks of what its moments and
// spawners make, read from the trace; the colours of a saved frame.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/env_override.h"
#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace stage_runs {

// A creation of the stage's timeline; `brings` the enemy a maker brings.
struct Moment {
    long step;
    const char* object;
    double x, y;
    const char* brings = nullptr;
};

struct StageRun {
    HarnessTrace t;
    long entered = -1;
    long start = -1;  // the frame of the controller's Alarm 10
    long from = 0;    // the step the timeline was moved on to
    long frames = 0;
    // The frame whose timeline pass runs the moment at a step.
    long FrameOf(long step) const { return start + 1 + step - from; }
    std::vector<Made> MadeFrom(const std::string& object, long frame, long gap, size_t n) const
    {
        std::vector<Made> out;
        for (const Made& m : t.MadeOf(object))
            if (m.frame >= frame && m.frame < frame + gap * long(n)) out.push_back(m);
        return out;
    }
    bool Destroyed(long frame, int id) const
    {
        const auto f = t.destroyed.find(frame);
        if (f == t.destroyed.end()) return false;
        for (const auto& [gone, object] : f->second)
            if (gone == id) return true;
        return false;
    }
    long DestroyedAt(int id) const
    {
        for (const auto& [frame, list] : t.destroyed)
            for (const auto& [gone, object] : list)
                if (gone == id) return frame;
        return -1;
    }
};

// The stage entered 60 frames in and started 30 after that, with room for
// the steps up to `last`.
inline StageRun Play(int stage, long from, long last, const std::vector<std::string>& extra,
              const Test_FolderHook& inspect = {})
{
    StageRun run;
    run.from = from;
    run.frames = 100 + last - from;
    // The extra stage is reached only by an extra run, always of its own
    // difficulty.
    const bool extra_run = stage == 7;
    std::vector<std::string> tokens = {extra_run ? "mode=1" : "mode=0", extra_run ? "def=4" : "def=1", "chara=0",
                                       "stage=" + std::to_string(stage - 1), "muteki=1", "-watch", "global.now_bgm"};
    if (from > 0) tokens.push_back("from=" + std::to_string(from));
    tokens.insert(tokens.end(), extra.begin(), extra.end());
    // One drawing thread: the same pictures, without the software
    // rasteriser's threads fighting the other tests for the machine.
    const EnvOverride one_thread("LP_NUM_THREADS", "0");
    run.t = Test_PlayHarness(PLAY_STAGE, int(run.frames), 5, tokens, {}, inspect);
    run.entered = run.t.FirstFrameIn("rm_stage_" + std::to_string(stage));
    if (run.entered > 0)
        for (long f = run.entered; f <= run.frames && run.start < 0; ++f)
            if (run.t.Watched(f, "global.now_bgm") != "-1") run.start = f;
    return run;
}

// The run went through: no script errors, the stage started, and the
// player stood on the field all along.
inline void ExpectPlayedThrough(const StageRun& run, long last)
{
    ASSERT_EQ(run.t.status, 0) << run.t.errors;
    EXPECT_EQ(run.t.errors.find("ERROR"), std::string::npos) << run.t.errors;
    ASSERT_GT(run.entered, 0);
    ASSERT_GT(run.start, run.entered);
    ASSERT_LE(run.FrameOf(last), run.frames);
    for (long f = run.entered; f <= run.frames; ++f)
        ASSERT_EQ(run.t.Count(f, "player_eldy"), 1) << "frame " << f;
}

// Each object the moments name comes exactly from the moments of the run's
// steps, at their frames and places, in order.
inline void ExpectMoments(const StageRun& run, const std::vector<Moment>& moments, long last)
{
    std::vector<std::string> names;
    for (const Moment& m : moments)
        if (std::find(names.begin(), names.end(), m.object) == names.end()) names.push_back(m.object);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<const Moment*> due;
        for (const Moment& m : moments)
            if (m.object == name && m.step >= run.from && m.step <= last) due.push_back(&m);
        const std::vector<Made> made = run.t.MadeOf(name);
        ASSERT_EQ(made.size(), due.size());
        for (size_t k = 0; k < due.size(); ++k) {
            SCOPED_TRACE(due[k]->step);
            EXPECT_EQ(made[k].frame, run.FrameOf(due[k]->step));
            EXPECT_EQ(made[k].x, due[k]->x);
            EXPECT_EQ(made[k].y, due[k]->y);
        }
    }
}

template <size_t N>
void ExpectMoments(const StageRun& run, const Moment (&moments)[N], long last)
{
    ExpectMoments(run, std::vector<Moment>(moments, moments + N), last);
}

// A spawner's creatures, the first in the frame that made the spawner;
// spawners made in one frame let theirs in side by side.
inline void ExpectLetIn(const StageRun& run, const std::string& spawner, const std::string& creature, long gap, size_t n)
{
    SCOPED_TRACE(spawner);
    const std::vector<Made> spawners = run.t.MadeOf(spawner);
    for (const Made& s : spawners) {
        SCOPED_TRACE(s.frame);
        const size_t together = size_t(
            std::count_if(spawners.begin(), spawners.end(), [&](const Made& o) { return o.frame == s.frame; }));
        const std::vector<Made> made = run.MadeFrom(creature, s.frame, gap, n);
        ASSERT_EQ(made.size(), n * together);
        for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k].frame, s.frame + gap * long(k / together)) << k;
        EXPECT_TRUE(run.Destroyed(s.frame + gap * long(n - 1), s.id)) << "gone with its last";
    }
}

// Whether a sound started in a frame.
inline bool Sounded(const HarnessTrace& t, long frame, const std::string& sound)
{
    const auto f = t.sounds.find(frame);
    return f != t.sounds.end() && std::count(f->second.begin(), f->second.end(), sound) > 0;
}

// Two plays of one replay: the same draws, the same instances made at the
// same places, the same positions and the same sounds.
inline void ExpectSamePlay(const HarnessTrace& t, const HarnessTrace& again)
{
    EXPECT_EQ(again.random, t.random);
    ASSERT_EQ(again.made.size(), t.made.size());
    for (size_t k = 0; k < t.made.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(again.made[k].frame, t.made[k].frame);
        EXPECT_EQ(again.made[k].object, t.made[k].object);
        EXPECT_EQ(again.made[k].x, t.made[k].x);
        EXPECT_EQ(again.made[k].y, t.made[k].y);
    }
    EXPECT_EQ(again.at, t.at);
    EXPECT_EQ(again.sounds, t.sounds);
}

struct Rgb {
    int r, g, b;
    explicit Rgb(uint32_t c) : r(SavedFrame::Red(c)), g(SavedFrame::Green(c)), b(SavedFrame::Blue(c)) {}
};
inline bool Lit(Rgb c) { return std::min({c.r, c.g, c.b}) >= 100; }
inline bool White(Rgb c) { return std::min({c.r, c.g, c.b}) >= 225; }
// The kabos' hats.
inline bool HatPurple(Rgb c) { return c.b > c.g + 15 && c.r > c.g + 5 && std::max({c.r, c.g, c.b}) < 120; }
inline bool Purple(Rgb c) { return c.r > c.g + 40 && c.b > c.g + 40; }
inline bool Green(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }

// The colour at the field pixel nearest a position.
inline Rgb Near(const SavedFrame& f, double x, double y) { return Rgb(f.At(int(x + 0.5), int(y + 0.5))); }
// How many field pixels of the box around (x, y), `half` either side, are of a kind.
template <typename Kind>
int CountAround(const SavedFrame& f, double x, double y, int half, Kind kind)
{
    const int cx = int(x + 0.5), cy = int(y + 0.5);
    return f.Count(cx - half, cy - half, cx + half, cy + half, [&](uint32_t c, double, double) { return kind(Rgb(c)); });
}

}  // namespace stage_runs
