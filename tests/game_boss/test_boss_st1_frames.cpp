// The stage-1 boss's last spell as the player sees it, in the play harness:
// the boss under its spell background with columns of green snakes, the
// same run twice giving the same trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/saved_frame.h"
#include "tests/support/play_trace.h"

namespace {

// Runs the play harness on the stage-1 boss for a number of frames and hands back its trace of
// created objects, sounds and watched values. When p is given, the run also saves a picture of its
// last frame, which is read into p. One test compares a run that ends before the first volley with
// a longer one, and the other compares two equal runs entry by entry.
HarnessTrace Play(int frames, const std::vector<std::string>& tokens, SavedFrame* p)
{
    std::vector<std::string> args = tokens;
    if (p) {
        args.push_back("--shot");
        args.push_back(std::to_string(frames));
    }
    return Test_PlayHarness(PLAY_BOSS_ST1, frames, 5, args, {}, [&](const std::string& folder) {
        // The picture is read inside the callback, where the harness gives the folder it was
        // written to.
        if (p) *p = SavedFrame::Read(folder, frames);
    });
}

// The two watch pairs are what make the boss's x and y available to Watched further down.
const std::vector<std::string> kSpellA = {"phase=697", "rank=8", "def=1", "-watch", "boss_st1_sp2a.x", "-watch",
                                          "boss_st1_sp2a.y"};

TEST(BossSt1Frames, TheLastSpellShowsColumnsOfSnakesUnderItsBackground)
{
    SavedFrame before, after;
    // 170 frames end before the emitters of step 180, and 300 frames run well past the last snake,
    // 229 frames after the phase came.
    const HarnessTrace quiet = Play(170, kSpellA, &before);
    ASSERT_EQ(quiet.status, 0) << quiet.errors;
    const HarnessTrace t = Play(300, kSpellA, &after);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);

    const auto phase = t.MadeOf("boss_st1_sp2a");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_EQ(t.MadeOf("bossback_shal").size(), 1u);
    EXPECT_EQ(t.MadeOf("cutin").size(), 1u);
    // Ten emitters at rank 8 in its step 180, each with 17 snakes, the
    // first in the step after.
    const auto emitters = t.MadeOf("boss_st1_sp2_shot_a");
    ASSERT_EQ(emitters.size(), 10u);
    // Frames are measured from the one on which the phase was made, not from the start of the run.
    for (const Made& e : emitters) EXPECT_EQ(e.frame, phase[0].frame + 180);
    const auto snakes = t.MadeOf("tama_tiger_s_snake_mid");
    ASSERT_EQ(snakes.size(), 170u);
    EXPECT_EQ(snakes.front().frame, phase[0].frame + 181);
    // The 17 snakes of a column come 3 frames apart, so the last is 16 gaps, or 48 frames, after
    // the first.
    EXPECT_EQ(snakes.back().frame, phase[0].frame + 181 + 3 * 16);
    int shots = 0;
    for (const auto& [frame, sounds] : t.sounds)
        for (const std::string& s : sounds) shots += s == "se_shot_m";
    EXPECT_GT(shots, 0);

    const double x = std::stod(t.Watched(300, "boss_st1_sp2a.x"));
    const double y = std::stod(t.Watched(300, "boss_st1_sp2a.y"));
    EXPECT_NEAR(x, 240, 1) << "it glided to (240, 180)";
    EXPECT_NEAR(y, 180, 3) << "bobbing";
    // Compares the pixel at the boss's centre with one 200 lower.
    EXPECT_NE(after.At(x, y), after.At(x, y + 200)) << "the boss is drawn";
    EXPECT_EQ(before.Pixels(SavedFrame::IsGreen), 0) << "no snakes before the first volley";
    EXPECT_GT(after.Pixels(SavedFrame::IsGreen), 2000) << "the columns of green snakes";
}

TEST(BossSt1Frames, OneSeedGivesOneTrace)
{
    const std::vector<std::string> tokens = {"phase=697", "rank=1", "def=1"};
    const HarnessTrace a = Play(425, tokens, nullptr), b = Play(425, tokens, nullptr);
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    ASSERT_FALSE(a.made.empty());
    EXPECT_EQ(a.random, b.random);
    // Equal lengths are required first, because the loop indexes both lists with one counter.
    ASSERT_EQ(a.made.size(), b.made.size());
    for (size_t k = 0; k < a.made.size(); ++k) {
        EXPECT_EQ(a.made[k].object, b.made[k].object) << k;
        EXPECT_EQ(a.made[k].x, b.made[k].x) << k;
        EXPECT_EQ(a.made[k].y, b.made[k].y) << k;
    }
    EXPECT_EQ(a.MadeOf("sv_st1_d").size(), 2u) << "its first servant pair at step 420";
}

}  // namespace
