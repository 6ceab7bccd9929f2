// The extra stage played in the game's play harness as an extra run from
// the stage tests' start room, with a player nothing can hit standing
// still: every wave of its timeline made where and when it comes, its
// spawners letting their enemies in, each wave firing, the waves after the
// midboss's dialogue coming only while no boss is on the field; and saved
// frames of the star maids' ring and of the last big kabo's curtain.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_stage/stage_runs.h"

namespace {

using namespace stage_runs;

constexpr long kEnd = 11000;

// The waves of the timeline that come whatever is on the field.
const Moment kWaves[] = {
    {0, "de_st7_maid_a", 370, -16},     {75, "de_st7_maid_a", 110, -16},    {130, "maid_st7_b", 240, -16},
    {800, "de_st7_kabo_a", 64, 60},     {1100, "de_st7_kabo_a", 416, 60},   {1600, "kabobig_st7_a", 240, -32},
    {2000, "de_st7_maid_a", 110, -16},  {2000, "kabobig_st7_a", 370, -32},  {2400, "de_st7_maid_a", 370, -16},
    {2400, "kabobig_st7_a", 110, -32},  {2800, "de_st7_maid_a", 110, -16},  {2800, "kabobig_st7_a", 320, -32},
    {3200, "de_st7_maid_a", 370, -16},  {3200, "de_st7_maid_a", 110, -16},  {6300, "de_st7_kabo_b", 0, 0},
    {8600, "maid_st7_d", 440, -16},     {8700, "maid_st7_d", 40, -16},      {8900, "maid_st7_d", 360, -16},
    {9000, "maid_st7_d", 120, -16},     {9600, "kabobig_st7_b", 240, -32},  {10400, "maid_st7_c", 160, -16},
    {10400, "maid_st7_c", 320, -16},    {10800, "maid_st7_c", 80, -16},     {10800, "maid_st7_c", 400, -16},
};
// Those that come only while no boss or midboss is on the field.
const Moment kGuarded[] = {
    {7500, "maid_st7_c", 120, -16},
    {7560, "de_st7_maid_a", 360, -16},
    {7900, "maid_st7_c", 360, -16},
    {7960, "de_st7_maid_a", 120, -16},
};

// The star maids' x from their spawner, by release: 80 cos(270 + 144 k).
constexpr double kStarX[] = {0, 47.023, -76.085, 76.085, -47.023};
// The red kabos' drop points along the zigzag, by drop.
const std::pair<int, double> kZigzag[] = {{0, 16.0},   {1, 64.4},   {2, 112.8},  {9, 451.6},
                                          {10, 428.0}, {18, 40.8},  {19, 39.6},  {27, 426.8},
                                          {28, 452.8}, {37, 17.2},  {38, 63.2},  {39, 111.6}};

// Each wave's first volley: the bullets it fires, so many frames after it
// is made. The timeline runs before the frame's alarms, so what it makes
// (and what that makes in its Create) counts its first frame as one.
struct Volley {
    const char* enemy;
    const char* bullet;
    long after;
    bool by_timeline;
};
const Volley kStageVolleys[] = {
    {"maid_st7_a", "tama_tusk_s_ki", 40, false}, {"maid_st7_b", "tama_km_ki", 120, true},
    {"kabo_st7_a", "tama_km_dmid", 50, false},   {"kabo_st7_a", "tama_pyun_ao", 80, false},
    {"kabobig_st7_a", "tama_seed_dai", 50, true},
};
const Volley kLateVolleys[] = {
    {"maid_st7_a", "tama_tusk_s_ki", 40, false}, {"kabo_st7_b", "tama_drop_red", 60, false},
    {"maid_st7_c", "tama_seed_mura", 60, true},  {"maid_st7_d", "tama_l_dai", 25, true},
    {"sv_st7_st_a", "tama_km_mura", 50, true},   {"kabobig_st7_b", "tama_d_ao", 50, true},
    {"sv_st7_st_b", "tama_puni_ki", 40, true},
};

// The run is entered 60 frames in and its timeline started 30 after that.
constexpr long FrameOfStep(long step, long from = 0) { return 91 + step - from; }

// A boss or midboss (an instance of boss_base or of a child of it) stood on
// the field at the end of the frame.
bool BossIn(const StageRun& run, long frame)
{
    const auto f = run.t.each.find(frame);
    if (f == run.t.each.end()) return false;
    const auto w = f->second.find("boss_base.hp");
    return w != f->second.end() && !w->second.empty();
}

int MadeAt(const StageRun& run, const std::string& object, long frame, double x, double tolerance = 0)
{
    int n = 0;
    for (const Made& m : run.t.MadeOf(object)) n += m.frame == frame && std::abs(m.x - x) <= tolerance;
    return n;
}

const Made* FirstFrom(const StageRun& run, const std::string& object, long frame)
{
    for (const Made& m : run.t.made)
        if (m.object == object && m.frame >= frame) return &m;
    return nullptr;
}

// Of the bullets of these kinds well inside the field in a frame, how many
// there are and how many of them are drawn lit.
std::pair<int, int> BulletsDrawn(const StageRun& run, const SavedFrame& shot, long frame,
                                 std::initializer_list<const char*> kinds)
{
    int inside = 0, lit = 0;
    const auto& where = run.t.at.at(frame);
    for (const char* kind : kinds)
        for (const Made& b : run.t.MadeOf(kind)) {
            const auto it = where.find(b.id);
            if (it == where.end()) continue;
            const auto [bx, by] = it->second;
            if (bx < 8 || bx > 472 || by < 8 || by > 472) continue;
            ++inside;
            lit += CountAround(shot, bx, by, 3, Lit) >= 4;
        }
    return {inside, lit};
}

StageRun PlayStage(long from, long last, long shot_step, SavedFrame* shot)
{
    const long at = FrameOfStep(shot_step, from);
    return Play(7, from, last, {"-watch-each", "boss_base.hp", "--shot", std::to_string(at)},
                [&](const std::string& folder) { *shot = SavedFrame::Read(folder, at, SavedFrame::kStageScreen); });
}

// Every wave of the steps played at its step and place; the guarded four
// as the field at their step lets them come.
void ExpectWaves(const StageRun& run, long last)
{
    ExpectPlayedThrough(run, last);
    ASSERT_EQ(run.FrameOf(run.from), FrameOfStep(run.from, run.from));
    std::vector<Moment> moments(std::begin(kWaves), std::end(kWaves));
    for (const Moment& m : kGuarded)
        if (m.step >= run.from && !BossIn(run, run.FrameOf(m.step) - 1)) moments.push_back(m);
    std::stable_sort(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) { return a.step < b.step; });
    ExpectMoments(run, moments, last);
}

// Each star spawner lets in five maids 20 frames apart from the points of
// its star, the first in the frame that made it, and goes with the fifth.
void ExpectStarMaids(const StageRun& run)
{
    const std::vector<Made> stars = run.t.MadeOf("de_st7_maid_a");
    ASSERT_FALSE(stars.empty());
    EXPECT_EQ(run.t.MadeOf("maid_st7_a").size(), 5 * stars.size());
    for (const Made& s : stars) {
        SCOPED_TRACE("star spawner of frame " + std::to_string(s.frame));
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(MadeAt(run, "maid_st7_a", s.frame + 20 * k, s.x + kStarX[k], 1e-3), 1) << k;
        EXPECT_TRUE(run.Destroyed(s.frame + 80, s.id));
    }
}

// The first of each wave fires its first volley on time, and its bullets
// fly on in the frame after.
template <size_t N>
void ExpectVolleys(const StageRun& run, const Volley (&volleys)[N])
{
    for (const Volley& v : volleys) {
        SCOPED_TRACE(std::string(v.enemy) + " " + v.bullet);
        const std::vector<Made> enemies = run.t.MadeOf(v.enemy);
        ASSERT_FALSE(enemies.empty());
        const Made* bullet = FirstFrom(run, v.bullet, enemies[0].frame);
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->frame, enemies[0].frame + v.after - (v.by_timeline ? 1 : 0));
        EXPECT_GT(run.t.Count(bullet->frame + 1, v.bullet), 0);
    }
}

// From its start through its midboss's dialogue to the waves after it:
// those that test for a boss come as the midboss, while it stays, lets
// them. The picture: the first star of maids with their columns.
TEST(StageSevenRun, TheExtraStagePlaysItsWavesThroughTheMidbossDialogue)
{
    constexpr long kLast = 8100, kShotStep = 130;
    SavedFrame shot;
    const StageRun run = PlayStage(0, kLast, kShotStep, &shot);
    ExpectWaves(run, kLast);
    ExpectStarMaids(run);
    ExpectVolleys(run, kStageVolleys);

    // Each kabo row: five alarms 50 frames apart stepping 60 pixels from its
    // own side, the first in the frame that made it.
    const std::vector<Made> rows = run.t.MadeOf("de_st7_kabo_a");
    ASSERT_EQ(rows.size(), 2u);
    for (const Made& s : rows) {
        SCOPED_TRACE("kabo row of frame " + std::to_string(s.frame));
        const double step = s.x > 240 ? -60 : 60;
        for (int k = 0; k < 5; ++k) {
            const long slot = s.frame + 50 * k;
            EXPECT_EQ(MadeAt(run, "kabo_st7_a", slot, s.x + step * k), BossIn(run, slot - 1) ? 0 : 1) << k;
        }
        EXPECT_TRUE(run.Destroyed(s.frame + 200, s.id));
    }
    EXPECT_LE(run.t.MadeOf("kabo_st7_a").size(), 10u);
    // The zigzag drops only while no boss is on the field, and ends all the
    // same 919 frames after its first slot.
    const Made zigzag = run.t.MadeOf("de_st7_kabo_b").at(0);
    size_t free_slots = 0;
    for (int k = 0; k < 40; ++k) free_slots += !BossIn(run, zigzag.frame + 22 * k - 1);
    EXPECT_EQ(run.t.MadeOf("kabo_st7_b").size(), free_slots);
    EXPECT_EQ(run.DestroyedAt(zigzag.id), zigzag.frame + 919);

    // The picture: the first star's five maids and the second's first three,
    // each drawn, and the columns of those that have fired below them.
    const long at = run.FrameOf(kShotStep);
    ASSERT_EQ(shot.width, 960);
    int maids = 0, drawn = 0;
    for (const Made& m : run.t.MadeOf("maid_st7_a")) {
        if (m.frame > at) continue;
        ++maids;
        const auto [mx, my] = run.t.at.at(at).at(m.id);
        drawn += CountAround(shot, mx, my, 12, Lit) >= 20;
    }
    EXPECT_EQ(maids, 8);
    EXPECT_EQ(drawn, maids);
    const auto [tusks, shown] = BulletsDrawn(run, shot, at, {"tama_tusk_s_ki"});
    EXPECT_GE(tusks, 20);
    EXPECT_GE(shown, 10) << "the shown part of the columns; the rest still hidden";
}

// The waves after the dialogue with the timeline moved on past it, so that
// no midboss holds them back: the zigzag's forty red kabos, the guarded
// waves, the crossing maids with their rows and the curtain kabo, in a
// picture with its servants and their bullets.
TEST(StageSevenRun, WithNoBossOnTheFieldTheLateWavesComeInFull)
{
    constexpr long kFrom = 6200, kShotStep = 9760;
    SavedFrame shot;
    const StageRun run = PlayStage(kFrom, kEnd, kShotStep, &shot);
    ExpectWaves(run, kEnd);
    for (long f = run.entered; f <= run.frames; ++f) ASSERT_FALSE(BossIn(run, f)) << f;
    ExpectStarMaids(run);
    ExpectVolleys(run, kLateVolleys);

    // The zigzag: forty drops 22 frames apart, the first in the frame that
    // made the spawner, each sinking a pixel a frame from the top edge; the
    // spawner gone 919 frames after its first.
    const Made zigzag = run.t.MadeOf("de_st7_kabo_b").at(0);
    const std::vector<Made> drops = run.t.MadeOf("kabo_st7_b");
    ASSERT_EQ(drops.size(), 40u);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(drops[k].frame, zigzag.frame + 22 * k);
        EXPECT_EQ(drops[k].y, -16);
        const double y0 = run.t.at.at(drops[k].frame + 1).at(drops[k].id).second;
        EXPECT_NEAR(run.t.at.at(drops[k].frame + 11).at(drops[k].id).second - y0, 10, 1e-3);
    }
    for (const auto& [k, x] : kZigzag) EXPECT_NEAR(drops[k].x, x, 0.05) << k;
    EXPECT_EQ(run.DestroyedAt(zigzag.id), zigzag.frame + 919);

    // The crossing maids bring their rows of servants, as many as the flag
    // said when each was launched; the last big kabo its curtain of eight.
    const std::vector<Made> crossing = run.t.MadeOf("maid_st7_d");
    ASSERT_EQ(crossing.size(), 4u);
    const size_t row[] = {8, 8, 10, 10};
    for (size_t k = 0; k < crossing.size(); ++k)
        EXPECT_EQ(run.t.MadeIn("sv_st7_st_a", crossing[k].frame).size(), row[k]) << k;
    EXPECT_EQ(run.t.MadeOf("sv_st7_st_a").size(), 36u);
    const Made curtain = run.t.MadeOf("kabobig_st7_b").at(0);
    EXPECT_EQ(run.t.MadeIn("sv_st7_st_b", curtain.frame).size(), 8u);
    EXPECT_EQ(run.t.MadeOf("sv_st7_st_b").size(), 8u);

    // The picture: the big kabo hanging over the field with its eight
    // purple servants, and their bullets below them.
    const long at = run.FrameOf(kShotStep);
    ASSERT_EQ(shot.width, 960);
    const auto [kx, ky] = run.t.at.at(at).at(curtain.id);
    EXPECT_GT(ky, 100);
    EXPECT_GE(CountAround(shot, kx, ky, 24, Lit), 150) << "the big kabo";
    int servants = 0;
    for (const Made& sv : run.t.MadeOf("sv_st7_st_b")) {
        const auto [sx, sy] = run.t.at.at(at).at(sv.id);
        servants += CountAround(shot, sx, sy, 10, Purple) >= 20;
    }
    EXPECT_EQ(servants, 8);
    const auto [bullets, shown] = BulletsDrawn(run, shot, at, {"tama_d_ao", "tama_puni_ki"});
    EXPECT_GE(bullets, 8);
    EXPECT_GE(shown, bullets * 3 / 4);
}

}  // namespace
