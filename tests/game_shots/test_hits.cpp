// Shots placed by hand against a target that cannot die: the hit's damage,
// score, item rate, sound and vanish effect; targets that refuse hits; the
// beam's growth and its remains; the leaving of the view.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game_shots/look.h"

namespace {
constexpr double kPos = 1e-3;
// The target's box (a 24-pixel box about its origin) lies across x 228..251,
// y 288..311; a bolt's square box reaches 16 left, 15 right, 8 above and 23
// below its position.
const char* kTarget = "target=240:300";
const std::vector<std::string> kWatches = {"-watch", "sandbag.now_frame_damage", "-watch", "global.now_score",
                                           "-watch", "sandbag.rate_add", "-watch", "sandbag.item_rate"};

std::vector<std::string> With(std::vector<std::string> tokens)
{
    tokens.insert(tokens.end(), kWatches.begin(), kWatches.end());
    return tokens;
}

TEST(ShotHit, ABoltBanksItsDamageScoresAndLeavesAVanishEffect)
{
    const PlayerTrace t = PlayPlayer(
        3, With({kTarget, "make=shot_el:240:330:15:90", "-calls", "audio_play_sound", "-watch", "shot_el_kie.speed"}));
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "sandbag.now_frame_damage"), "2");
    EXPECT_EQ(t.Watched(1, "global.now_score"), "50");
    EXPECT_EQ(t.Watched(1, "sandbag.rate_add"), "0.10");
    EXPECT_EQ(t.Count(1, "shot_el"), 0);
    // The begin step settles the frame's damage.
    EXPECT_EQ(t.Watched(2, "sandbag.now_frame_damage"), "0");
    const std::vector<std::string> sounds = t.CallsNamed(1, "audio_play_sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("audio_play_sound 45 ", 0), 0u) << sounds[0];  // se_shot_hit
    const std::vector<Made> effects = t.MadeOf("shot_el_kie");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].frame, 1);
    EXPECT_NEAR(effects[0].x, 240, kPos);
    EXPECT_NEAR(effects[0].y, 315, kPos);
    const std::vector<Look> looks = LooksAt(t, "shot_el_kie", 1);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_NEAR(looks[0].speed, 4, kPos);
    EXPECT_GE(looks[0].direction, 70);
    EXPECT_LT(looks[0].direction, 110);
    // Mirrored exactly when the whole part of its angle is even.
    EXPECT_EQ(looks[0].xscale, int(std::floor(looks[0].angle)) % 2 == 0 ? -1 : 1);
}

TEST(ShotHit, EveryShotOfAFrameAddsItsDamageAndItsScore)
{
    // Three bolts meet the target in frame 1.
    const PlayerTrace t = PlayPlayer(1, With({kTarget, "make=shot_el:230:330:15:90", "make=shot_el:250:330:15:90",
                                              "make=shot_el:240:330:15:90"}));
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "sandbag.now_frame_damage"), "6");
    EXPECT_EQ(t.Watched(1, "global.now_score"), "150");
    EXPECT_EQ(t.MadeOf("shot_el_kie").size(), 3u);
}

TEST(ShotHit, ATargetRefusingHitsLetsShotsPassUntilItsFlagRises)
{
    // A slow bolt stays over the target; the target refuses hits in frames 1-3.
    const PlayerTrace t = PlayPlayer(
        5, With({kTarget, "make=shot_el:240:305:1:90", "shield=1-3", "-calls", "audio_play_sound"}));
    ASSERT_EQ(t.status, 0);
    for (long f : {1, 2, 3}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(t.Watched(f, "sandbag.now_frame_damage"), "0");
        EXPECT_EQ(t.Watched(f, "global.now_score"), "0");
        EXPECT_EQ(t.Count(f, "shot_el"), 1);
        EXPECT_TRUE(t.CallsNamed(f, "audio_play_sound").empty());
    }
    EXPECT_EQ(t.Watched(4, "sandbag.now_frame_damage"), "2");
    EXPECT_EQ(t.Watched(4, "global.now_score"), "50");
    EXPECT_EQ(t.Count(4, "shot_el"), 0);
    const std::vector<Made> effects = t.MadeOf("shot_el_kie");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].frame, 4);
}

TEST(ShotView, ABoltDiesInItsFirstStepWhollyOutsideTheView)
{
    // y 5, -10, -25: only at -25 does the box (-33..-2) leave the view.
    const PlayerTrace t = PlayPlayer(4, {"make=shot_el:240:20:15:90"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(1, "shot_el"), 1);
    EXPECT_EQ(t.Count(2, "shot_el"), 1);
    EXPECT_EQ(t.Count(3, "shot_el"), 0);
}

TEST(Beam, StandsEightStepsGrowingThenFliesAtSixteen)
{
    const PlayerTrace t = PlayPlayer(10, {"make=subshot_el:240:400:0:90"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Look> looks = Looks(t, "subshot_el");
    ASSERT_EQ(looks.size(), 10u);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(looks[k].yscale, 0.25 * (k + 1), 1e-6);
        EXPECT_EQ(looks[k].speed, 0);
        EXPECT_NEAR(looks[k].y, 400, kPos);
        EXPECT_NEAR(looks[k].angle, 0, kPos);
    }
    EXPECT_NEAR(looks[8].speed, 16, kPos);
    EXPECT_NEAR(looks[8].yscale, 2, 1e-6);
    EXPECT_NEAR(looks[8].y, 384, kPos);
    EXPECT_NEAR(looks[9].y, 368, kPos);
}

TEST(Beam, RemainsOfAGrowingBeamStretchToThreeLengthsAndKeepHitting)
{
    // The beam's first step reaches 16 pixels up from 320: into the target.
    const PlayerTrace t = PlayPlayer(12, With({kTarget, "make=subshot_el:240:320:0:90", "-watch",
                                               "subshot_el_kie.plus", "-watch", "sandbag.debug_total_damage"}));
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(1, "subshot_el"), 0);
    EXPECT_EQ(t.Watched(1, "subshot_el_kie.plus"), "0.28");
    const std::vector<Look> remains = Looks(t, "subshot_el_kie");
    ASSERT_EQ(remains.size(), 10u);  // frames 1 to 10; its 10th step (frame 11) ends it
    EXPECT_EQ(remains.front().frame, 1);
    EXPECT_EQ(remains.back().frame, 10);
    EXPECT_EQ(t.Count(11, "subshot_el_kie"), 0);
    EXPECT_NEAR(remains.front().yscale, 0.25, 1e-6);
    EXPECT_NEAR(remains.back().yscale, 0.25 + 9 * 0.275, 1e-4);
    EXPECT_NEAR(remains.back().xscale, 0.1, 1e-4);
    for (const Look& r : remains) EXPECT_EQ(r.speed, 0);
    // Each step of contact is a hit worth 0.1 with one spark no farther from
    // the target's origin than half its box width.
    for (long f = 2; f <= 10; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(t.Watched(f, "sandbag.now_frame_damage"), "0.10");
        int sparks = 0;
        for (const Made& m : t.MadeOf("ef_overfire"))
            if (m.frame == f) {
                ++sparks;
                EXPECT_LE(std::hypot(m.x - 240, m.y - 300), 11.5 + kPos);
            }
        EXPECT_EQ(sparks, 1);
    }
    for (const Look& spark : Looks(t, "ef_overfire")) {
        EXPECT_LT(spark.speed, 4);
        EXPECT_EQ(spark.sprite, 52);  // s_fire_red
    }
}

TEST(Beam, RemainsOfAFlyingBeamDriftAtAnEighthOfItsSpeed)
{
    // Grows at 500 for 8 steps, then flies; its tip reaches the target at y 436.
    const PlayerTrace t =
        PlayPlayer(14, With({kTarget, "make=subshot_el:240:500:0:90", "-watch", "subshot_el_kie.plus"}));
    ASSERT_EQ(t.status, 0);
    const std::vector<Made> made = t.MadeOf("subshot_el_kie");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].frame, 12);
    EXPECT_EQ(t.Watched(12, "subshot_el_kie.plus"), "0.10");
    const std::vector<Look> remains = Looks(t, "subshot_el_kie");
    ASSERT_GE(remains.size(), 2u);
    EXPECT_NEAR(remains[0].speed, 2, kPos);
    EXPECT_NEAR(remains[0].direction, 90, kPos);
    EXPECT_NEAR(remains[1].y, remains[0].y - 2, kPos);
    EXPECT_NEAR(remains[1].yscale, 2.1, 1e-5);
}

TEST(Beam, RemainsHitEveryTargetTheyLieAcrossAndSpareOneRefusingHits)
{
    struct Case {
        const char* shield;
        int sparks_per_step;
    };
    for (const Case c : {Case{"shield=99", 2}, Case{"shield=1-99", 0}}) {
        SCOPED_TRACE(c.shield);
        // Two targets stacked along a beam rising from 340.
        const PlayerTrace t = PlayPlayer(
            6, {kTarget, "target=240:270", "make=subshot_el:240:320:0:90", c.shield, "-watch", "global.now_score"});
        ASSERT_EQ(t.status, 0);
        for (long f = 3; f <= 6; ++f) {
            int sparks = 0;
            for (const Made& m : t.MadeOf("ef_overfire")) sparks += m.frame == f;
            EXPECT_EQ(sparks, c.sparks_per_step) << f;
        }
        if (c.sparks_per_step == 0) EXPECT_EQ(t.Watched(6, "global.now_score"), "0");
    }
}
}  // namespace
