// The second and third stages played in the game's play harness from the
// fixture's start room with a player nothing can hit and no input, each in
// two halves (the second with the timeline moved on to where the first
// stopped, so that the two run side by side): every moment's waves at their
// steps in the stage's own room, what the spawners let in, the enemies that
// leave or hold the waves back, the dialogue that ends them, and saved
// frames of the bei's rings over the blooming lotus and of the big kabo
// with its gloves.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/env_override.h"
#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace {

// A creation of the stage's timeline; `brings` the enemy a maker brings.
struct Moment {
    long step;
    const char* object;
    double x, y;
    const char* brings = nullptr;
};

const char* const kRedBei = "bei_st2_a";
const char* const kGreenBei = "bei_st2_b";

const Moment kStage2[] = {
    {140, "enemy_maker_voon", 160, 100, kRedBei},   {140, "enemy_maker_voon", 320, 100, kRedBei},
    {340, "enemy_maker_voon", 80, 100, kRedBei},    {340, "enemy_maker_voon", 400, 100, kRedBei},
    {540, "enemy_maker_voon", 110, 70, kRedBei},    {540, "enemy_maker_voon", 370, 70, kRedBei},
    {540, "enemy_maker_voon", 240, 160, kRedBei},   {700, "stage_title", 0, 0},
    {2040, "enemy_maker_voon", 140, 100, kRedBei},  {2040, "enemy_maker_voon", 340, 100, kRedBei},
    {2440, "enemy_maker_voon", 120, 100, kGreenBei}, {2540, "enemy_maker_voon", 360, 100, kGreenBei},
    {2640, "enemy_maker_voon", 240, 100, kGreenBei}, {2740, "enemy_maker_voon", 160, 50, kGreenBei},
    {2740, "enemy_maker_voon", 320, 50, kGreenBei},  {2940, "enemy_maker_voon", 120, 100, kGreenBei},
    {2940, "enemy_maker_voon", 360, 100, kGreenBei}, {3140, "enemy_maker_voon", 140, 100, kRedBei},
    {3140, "enemy_maker_voon", 340, 100, kRedBei},  {3640, "de_sizer_st2_a", 360, -16},
    {3800, "de_sizer_st2_a", 120, -16},             {4140, "de_sizer_st2_a", 320, -16},
    {4240, "de_sizer_st2_a", 160, -16},             {4440, "enemy_maker_voon", 140, 100, kRedBei},
    {4440, "enemy_maker_voon", 340, 100, kRedBei},  {5900, "sanigo_st2_a", 240, -16},
    {6300, "sanigo_st2_a", 340, -16},               {6400, "sanigo_st2_a", 140, -16},
    {6800, "sanigo_st2_a", 320, -16},               {6800, "sanigo_st2_a", 160, -16},
    {7500, "talk_st2_a", 0, 0},
};

// Moments 18 and 19 (8000 and 8200) send their kabo pairs only once the
// big kabo is gone; with no shots it stays until the breaker at 8400.
const Moment kStage3[] = {
    {100, "fairy_st3_a", 400, -16},  {100, "fairy_st3_a", 80, -16},    {800, "stage_title", 0, 0},
    {1000, "de_guru_st3_a", 30, -16}, {1800, "de_guru_st3_a", 450, -16}, {2040, "de_guru_st3_a", 30, -16},
    {2800, "kabo_st3_a", 140, -16},  {2800, "kabo_st3_a", 340, -16},   {3000, "kabo_st3_a", 60, -16},
    {3000, "kabo_st3_a", 420, -16},  {3200, "kabo_st3_a", 180, -16},   {3200, "kabo_st3_a", 300, -16},
    {3600, "kabo_st3_b", 360, -16},  {3630, "de_kabo_st3_a", 120, -16}, {4200, "fairy_de_st3_a", 0, 0},
    {4700, "kabo_st3_b", 120, -16},  {4730, "de_kabo_st3_a", 360, -16}, {5300, "kabo_st3_a", 160, -16},
    {5300, "kabo_st3_a", 320, -16},  {5500, "kabo_st3_a", 60, -16},    {5500, "kabo_st3_a", 420, -16},
    {6000, "fairy_st3_a", 400, -16}, {6000, "fairy_st3_a", 80, -16},   {6900, "fairy_de_st3_b", 0, 0},
    {7700, "kabobig_st3_a", 240, -16}, {8520, "talk_st3_a", 0, 0},
};

// The steps at which the halves meet: after the first spawner of sizers
// (stage 2) and the first crossing fairies (stage 3) have ended.
constexpr long kStage2Half = 3720, kStage2End = 7500;
constexpr long kStage3Half = 4540, kStage3End = 8520;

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
StageRun Play(int stage, long from, long last, const std::vector<std::string>& extra,
              const Test_FolderHook& inspect = {})
{
    StageRun run;
    run.from = from;
    run.frames = 100 + last - from;
    std::vector<std::string> tokens = {"mode=0", "def=1", "chara=0", "stage=" + std::to_string(stage - 1),
                                       "muteki=1", "-watch", "global.now_bgm"};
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
void ExpectPlayedThrough(const StageRun& run, long last)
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
template <size_t N>
void ExpectMoments(const StageRun& run, const Moment (&moments)[N], long last)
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

// Each maker flashes for 60 steps, counting the one it was made in, then
// leaves its enemy where it stood.
template <size_t N>
void ExpectMakersBringTheirBei(const StageRun& run, const Moment (&moments)[N], long last)
{
    size_t makers = 0;
    for (const Moment& m : moments) {
        if (!m.brings || m.step < run.from || m.step > last) continue;
        SCOPED_TRACE(m.step);
        ++makers;
        const long at = run.FrameOf(m.step) + 59;
        int found = 0;
        for (const Made& bei : run.t.MadeOf(m.brings)) found += bei.frame == at && bei.x == m.x && bei.y == m.y;
        EXPECT_EQ(found, 1) << m.brings << " at " << m.x << "," << m.y;
    }
    EXPECT_EQ(run.t.MadeOf(kRedBei).size() + run.t.MadeOf(kGreenBei).size(), makers);
    for (const Made& maker : run.t.MadeOf("enemy_maker_voon")) EXPECT_TRUE(run.Destroyed(maker.frame + 59, maker.id));
}

// A spawner's creatures, the first in the frame that made the spawner.
void ExpectLetIn(const StageRun& run, const std::string& spawner, const std::string& creature, long gap, size_t n)
{
    SCOPED_TRACE(spawner);
    for (const Made& s : run.t.MadeOf(spawner)) {
        SCOPED_TRACE(s.frame);
        const std::vector<Made> made = run.MadeFrom(creature, s.frame, gap, n);
        ASSERT_EQ(made.size(), n);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(made[k].frame, s.frame + gap * long(k)) << k;
        EXPECT_TRUE(run.Destroyed(s.frame + gap * long(n - 1), s.id)) << "gone with its last";
    }
}

struct Rgb {
    int r, g, b;
    explicit Rgb(uint32_t c) : r(SavedFrame::Red(c)), g(SavedFrame::Green(c)), b(SavedFrame::Blue(c)) {}
};
// The petals of an open lotus; the bullets around it are brighter.
bool Petal(Rgb c)
{
    return c.r >= 190 && c.r <= 230 && c.g >= 110 && c.g <= 155 && c.b >= 155 && c.b <= 195 && c.r - c.g >= 60;
}
bool Lit(Rgb c) { return std::min({c.r, c.g, c.b}) >= 100; }
bool White(Rgb c) { return std::min({c.r, c.g, c.b}) >= 225; }
bool HatPurple(Rgb c) { return c.b > c.g + 15 && c.r > c.g + 5 && std::max({c.r, c.g, c.b}) < 120; }

// The colour at the field pixel nearest a position.
Rgb Near(const SavedFrame& f, double x, double y) { return Rgb(f.At(int(x + 0.5), int(y + 0.5))); }
// How many field pixels of the box around (x, y), `half` either side, are of a kind.
template <typename Kind>
int CountAround(const SavedFrame& f, double x, double y, int half, Kind kind)
{
    const int cx = int(x + 0.5), cy = int(y + 0.5);
    return f.Count(cx - half, cy - half, cx + half, cy + half, [&](uint32_t c, double, double) { return kind(Rgb(c)); });
}

TEST(StageRuns, TheSecondStagesMakersBringTheirBeiOverTheBloomingLotus)
{
    // Frame 2200: the bei of moment 2040 have rung, and the first three
    // flowers have opened on the floor.
    constexpr long kShot = 2200;
    SavedFrame shot;
    const StageRun run = Play(2, 0, kStage2Half,
                              {"-watch-each", "lotus_st2_a.image_index", "--shot", std::to_string(kShot)},
                              [&](const std::string& folder) {
                                  shot = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
                              });
    ExpectPlayedThrough(run, kStage2Half);
    ExpectMoments(run, kStage2, kStage2Half);
    ExpectMakersBringTheirBei(run, kStage2, kStage2Half);
    ExpectLetIn(run, "de_sizer_st2_a", "sizer_st2_a", 12, 7);
    int blooms = 0;
    for (const auto& [frame, sounds] : run.t.sounds) blooms += int(std::count(sounds.begin(), sounds.end(), "se_flowering"));
    EXPECT_EQ(blooms, 3) << "the first three flowers; the others are still above";

    ASSERT_GT(kShot, run.FrameOf(2040) + 59 + 5);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 540);
    EXPECT_EQ(run.t.Count(kShot, kRedBei), 2);
    // Every ring bullet the trace places is drawn there, brighter than the
    // dark ground.
    std::vector<int> rings;
    for (const Made& m : run.t.MadeOf("tama_km_dmura")) rings.push_back(m.id);
    int drawn = 0, placed = 0;
    for (const auto& [id, at] : run.t.at.at(kShot))
        if (std::find(rings.begin(), rings.end(), id) != rings.end()) {
            ++placed;
            drawn += Lit(Near(shot, at.first, at.second));
        }
    ASSERT_GE(placed, 20);
    EXPECT_GE(drawn, placed * 9 / 10);
    // The open flowers in the field show their petals, and no petals show
    // anywhere else.
    int open = 0, petals_at_flowers = 0;
    for (const auto& [id, index] : run.t.EachOf(kShot, "lotus_st2_a.image_index")) {
        const auto [x, y] = run.t.at.at(kShot).at(id);
        if (y < 0 || y > 512) continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(index, "3") << "open";
        ++open;
        const int petals = CountAround(shot, x, y, 24, Petal);
        EXPECT_GE(petals, 40);
        petals_at_flowers += petals;
    }
    EXPECT_EQ(open, 3);
    EXPECT_EQ(CountAround(shot, 240, 256, 256, Petal), petals_at_flowers);
}

TEST(StageRuns, TheSecondStagesLaterWavesRunUpToItsDialogue)
{
    const StageRun run = Play(2, kStage2Half, kStage2End, {});
    ExpectPlayedThrough(run, kStage2End);
    ExpectMoments(run, kStage2, kStage2End);
    ExpectMakersBringTheirBei(run, kStage2, kStage2End);
    ExpectLetIn(run, "de_sizer_st2_a", "sizer_st2_a", 12, 7);
    // The sanigo stop, fire, and from their 480th step climb out above the
    // view.
    const std::vector<Made> sanigo = run.t.MadeOf("sanigo_st2_a");
    ASSERT_EQ(sanigo.size(), 5u);
    for (const Made& s : sanigo) {
        SCOPED_TRACE(s.id);
        const long gone = run.DestroyedAt(s.id);
        ASSERT_GT(gone, s.frame + 480);
        EXPECT_LT(gone, run.FrameOf(kStage2End));
        EXPECT_LT(run.t.at.at(gone - 1).at(s.id).second, 0) << "left at the top";
    }
    EXPECT_GT(run.t.MadeOf("tama_needle_bp").size(), 0u);
}

TEST(StageRuns, TheThirdStagesFirstWavesComeInTheirOwnRoom)
{
    const StageRun run = Play(3, 0, kStage3Half, {});
    ExpectPlayedThrough(run, kStage3Half);
    ExpectMoments(run, kStage3, kStage3Half);
    ExpectLetIn(run, "de_guru_st3_a", "guru__st3_a", 16, 8);
    ExpectLetIn(run, "de_kabo_st3_a", "kabo_st3_c", 60, 7);
    // Twelve pairs from both edges, every 30 steps.
    const Made crossing = run.t.MadeOf("fairy_de_st3_a").at(0);
    const std::vector<Made> right = run.MadeFrom("fairy_st3_b", crossing.frame, 30, 12);
    const std::vector<Made> left = run.MadeFrom("fairy_st3_c", crossing.frame, 30, 12);
    ASSERT_EQ(right.size(), 12u);
    ASSERT_EQ(left.size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(right[k].frame, crossing.frame + 30 * long(k));
        EXPECT_EQ(left[k].frame, right[k].frame);
        EXPECT_EQ(right[k].x, 496);
        EXPECT_EQ(left[k].x, -16);
    }
    EXPECT_GT(run.t.MadeOf("sv_st3_st_a").size(), 0u) << "the red fairies let their servants out";
}

TEST(StageRuns, TheThirdStagesLastWavesWaitForTheBigKaboUpToItsDialogue)
{
    // Frame 3600: the big kabo at rest below the top, 50 steps after the
    // moment that made it had passed 8000.
    constexpr long kShot = 3600;
    SavedFrame shot;
    const StageRun run = Play(3, kStage3Half, kStage3End,
                              {"-watch", "kabobig_st3_a.x", "-watch", "kabobig_st3_a.y", "-watch",
                               "kabobig_st3_a.hp", "--shot", std::to_string(kShot)},
                              [&](const std::string& folder) {
                                  shot = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
                              });
    ExpectPlayedThrough(run, kStage3End);
    // kabo_st3_a only from 5300 and 5500: moments 18 and 19 sent nothing.
    ExpectMoments(run, kStage3, kStage3End);
    ExpectLetIn(run, "de_kabo_st3_a", "kabo_st3_c", 60, 7);
    const Made crossing = run.t.MadeOf("fairy_de_st3_b").at(0);
    const std::vector<Made> pairs = run.MadeFrom("fairy_st3_d", crossing.frame, 30, 16);
    ASSERT_EQ(pairs.size(), 32u);
    for (size_t k = 0; k < 32; ++k) {
        EXPECT_EQ(pairs[k].frame, crossing.frame + 30 * long(k / 2));
        EXPECT_EQ(pairs[k].x, k % 2 == 0 ? 496 : -16);
    }
    // The big kabo holds until the breaker takes it, which leaves no extra
    // life.
    const Made big = run.t.MadeOf("kabobig_st3_a").at(0);
    for (long step : {8000L, 8200L}) EXPECT_EQ(run.t.Watched(run.FrameOf(step), "kabobig_st3_a.hp"), "500") << step;
    EXPECT_EQ(run.DestroyedAt(big.id), run.FrameOf(8400));
    EXPECT_TRUE(run.t.MadeOf("item_extend").empty());

    ASSERT_GT(kShot, run.FrameOf(8000));
    ASSERT_LT(kShot, run.FrameOf(8400));
    ASSERT_EQ(shot.width, 960);
    const double x = std::stod(run.t.Watched(kShot, "kabobig_st3_a.x"));
    const double y = std::stod(run.t.Watched(kShot, "kabobig_st3_a.y"));
    EXPECT_EQ(x, 240);
    EXPECT_NEAR(y, -16 + 24.5 * 7.5, 0.01) << "braked to rest from 7.5";
    // Its two white gloves below either side, its hat above, and neither
    // beside it.
    const int left = CountAround(shot, x - 35, y + 22, 16, White);
    const int right = CountAround(shot, x + 35, y + 22, 16, White);
    EXPECT_GE(left, 150);
    EXPECT_GE(right, 150);
    EXPECT_GE(CountAround(shot, x, y - 9, 7, HatPurple), 60);
    EXPECT_LT(CountAround(shot, x - 90, y + 22, 16, White), 20);
    EXPECT_LT(CountAround(shot, x + 90, y + 22, 16, White), 20);
}

}  // namespace
