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

#include "tests/game_stage/stage_runs.h"

namespace {

using namespace stage_runs;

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

// The petals of an open lotus; the bullets around it are brighter.
bool Petal(Rgb c)
{
    return c.r >= 190 && c.r <= 230 && c.g >= 110 && c.g <= 155 && c.b >= 155 && c.b <= 195 && c.r - c.g >= 60;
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
