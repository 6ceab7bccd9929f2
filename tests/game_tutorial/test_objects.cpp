// The captions' balloon and the hand-trial objects, made by the probe in the
// tutorial stage or in the save-debug room: the caption opening and going
// by itself, the charge and rare ring at a left press, the drifting laser,
// the laser-clearing area, the cost probe, the debug fairy and the save-key
// list.
#include <cmath>

#include "runner/library/math_functions.h"
#include "tests/game_tutorial/tutorial_play.h"

namespace {
using namespace tutorial_test;

// A caption the probe makes at the end of a step lives from the step after
// next; with accept held all along it still goes exactly when its count
// reaches its wait, with its sound.
TEST(Caption, OpensBy48AStepToItsTextsWidthAndGoesByItselfWithASound)
{
    const HarnessTrace t =
        PlayTutorial(110, {"room=rm_debug", "make=70:tutorial_text:480:460:wait=30:text=A short caption",
                           "hold=Z:60-110", "-watch", "tutorial_text.talk_width", "-watch", "tutorial_text.count"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> made = t.MadeOf("tutorial_text");
    ASSERT_EQ(made.size(), 1u);
    const long first = made[0].frame + 1;
    EXPECT_EQ(Number(t, first, "tutorial_text.count"), 1);
    EXPECT_EQ(Number(t, first, "tutorial_text.talk_width"), 48);
    EXPECT_EQ(Number(t, first + 1, "tutorial_text.talk_width"), 96);
    const double full = Number(t, first + 9, "tutorial_text.talk_width");
    EXPECT_GT(full, 96);
    EXPECT_LT(full, 200);
    EXPECT_EQ(Number(t, first + 19, "tutorial_text.talk_width"), full) << "it stops at the text's width";
    EXPECT_EQ(t.DestroyedAt(made[0].id), first + 29) << "its 30th step";
    EXPECT_EQ(t.FramesSounding("se_player_shot"), std::vector<long>{first + 29});
}

TEST(Caption, ATextWiderThan720IsSqueezedTo720)
{
    const std::string wide(160, 'W');
    const HarnessTrace t = PlayTutorial(
        100, {"room=rm_stage_tutorial", "make=70:tutorial_text:480:460:wait=100:text=" + wide, "-watch",
              "tutorial_text.talk_width"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.MadeOf("tutorial_text").size(), 1u);
    const long first = t.MadeOf("tutorial_text")[0].frame + 1;
    EXPECT_EQ(Number(t, first + 13, "tutorial_text.talk_width"), 672);
    EXPECT_EQ(Number(t, first + 14, "tutorial_text.talk_width"), 720);
    EXPECT_EQ(Number(t, first + 24, "tutorial_text.talk_width"), 720);
}


// Left presses as the mouse event: the charge each time; the ring only on a
// lucky dice, its direction drawn before its speed.
TEST(RingPolyTest, MakesAChargePerLeftPressAndARingOnlyWhenItsDiceSucceeds)
{
    const HarnessTrace t = PlayTutorial(
        40, {"room=rm_debug", "make=20:ring_poly_test:160:224", DiceToken(25, 45468, false),
             "perform=25:ring_poly_test:6:53", DiceToken(30, 45468, true), "perform=30:ring_poly_test:6:53",
             "-watch-each", "object138.speed", "-watch-each", "object138.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.MadeOf("ef_pow_charge").size(), 2u);
    EXPECT_EQ(t.MadeOf("ef_pow_charge")[0].frame, 25);
    EXPECT_EQ(t.MadeOf("ef_pow_charge")[1].frame, 30);
    const std::vector<Made> rings = t.MadeOf("object138");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].frame, 30);
    SeedAsToken(45468, true, 1);
    const double direction = std::floor(Random_Real(4)) * 90;
    const double speed = 0.2 + Random_Real(0.6);
    EXPECT_EQ(t.EachNumber(30, "object138.direction", rings[0].id), direction);
    EXPECT_NEAR(t.EachNumber(30, "object138.speed", rings[0].id), speed, 1e-6);
}

TEST(LaserTest, GainsFiveHundredthsOfAPixelAStepAlongItsDirection)
{
    const HarnessTrace t = PlayTutorial(
        40, {"room=rm_stage_tutorial", "make=20:laser_test:240:200:dir=90", "-watch", "laser_test.hspeed", "-watch",
             "laser_test.vspeed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long k = 1; k <= 10; ++k) {
        EXPECT_NEAR(Number(t, 20 + k, "laser_test.vspeed"), -0.05 * double(k), 1e-5) << "step " << k;
        EXPECT_NEAR(Number(t, 20 + k, "laser_test.hspeed"), 0, 1e-5);
    }
}

// Three pieces under the area: only the live one that may be cleared is
// cancelled, with its burst. With no player the area keeps its place.
TEST(Tamakeshibaria, CancelsOnlyLivePiecesThatMayBeClearedAndWaitsWithoutAPlayer)
{
    const HarnessTrace t = PlayTutorial(
        30, {"room=rm_debug", "make=20:tamakeshibaria:200:200", "make=21:laser_hit:210:200",
             "make=21:laser_hit:190:200:enable_flag=0", "make=21:laser_hit:200:210:no_delete_flag=1", "-watch",
             "tamakeshibaria.x", "-watch", "tamakeshibaria.image_xscale", "-watch", "tamakeshibaria.image_alpha"});
    ASSERT_EQ(t.status, 0) << t.errors;
    // A piece of no laser stays live and is cancelled again each step.
    ASSERT_FALSE(t.MadeOf("ef_bullet_break2").empty());
    for (const Made& burst : t.MadeOf("ef_bullet_break2")) {
        EXPECT_EQ(burst.x, 210);
        EXPECT_EQ(burst.y, 200);
    }
    EXPECT_EQ(t.Watched(30, "tamakeshibaria.x"), "200");
    EXPECT_EQ(t.Watched(30, "tamakeshibaria.image_xscale"), "3");
    EXPECT_EQ(t.Watched(30, "tamakeshibaria.image_alpha"), "0.25");
}

TEST(TslCostCheck, CountsToTenMillionEachStepAndTimesTheStepsInTurn)
{
    const HarnessTrace t =
        PlayTutorial(23, {"room=rm_debug", "make=20:tsl_cost_check:0:0", "-watch", "tsl_cost_check.ci", "-watch",
                          "tsl_cost_check.ta", "-watch", "tsl_cost_check.tb", "-watch", "tsl_cost_check.now",
                          "-watch", "tsl_cost_check.c"});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long f = 21; f <= 23; ++f) EXPECT_EQ(t.Watched(f, "tsl_cost_check.ci"), "10000000");
    // First step: the whole clock, since the last start was 0.
    EXPECT_EQ(t.Watched(21, "tsl_cost_check.ta"), t.Watched(21, "tsl_cost_check.now"));
    EXPECT_EQ(t.Watched(21, "tsl_cost_check.tb"), "0");
    EXPECT_EQ(t.Watched(21, "tsl_cost_check.c"), "1");
    EXPECT_EQ(t.Watched(22, "tsl_cost_check.c"), "0");
    EXPECT_NEAR(Number(t, 22, "tsl_cost_check.tb"),
                Number(t, 22, "tsl_cost_check.now") - Number(t, 21, "tsl_cost_check.now"), 0.011);
    EXPECT_EQ(t.Watched(22, "tsl_cost_check.ta"), t.Watched(21, "tsl_cost_check.ta"));
}

TEST(FairyDebug, FiresABigAndAMiddleBulletEvery8StepsAndStaysBeyondTheView)
{
    const HarnessTrace t = PlayTutorial(
        100, {"room=rm_stage_tutorial", "make=70:fairy_debug:240:150", "make=70:fairy_debug:-300:150", "-watch",
              "fairy_debug.hp", "-watch-each", "tama_l_ao.mf_orig_speed", "-watch-each", "tama_m_ao.mf_orig_speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> fairies = t.MadeOf("fairy_debug");
    ASSERT_EQ(fairies.size(), 2u);
    EXPECT_EQ(t.Watched(fairies[0].frame, "fairy_debug.hp"), "100");
    // Its alarms of 1 ring in its first step.
    const std::vector<long> big = t.FramesMaking("tama_l_ao");
    ASSERT_GE(big.size(), 3u);
    EXPECT_EQ(big[0], fairies[0].frame + 1);
    EXPECT_EQ(big[1], big[0] + 8);
    EXPECT_EQ(big[2], big[0] + 16);
    EXPECT_EQ(t.FramesMaking("tama_m_ao"), big);
    for (long f : big) EXPECT_GE(t.SoundsIn(f, "se_shot_m"), 1);
    // The volley of the fairy in view (the other's bullets leave with the
    // view at once), beside it: the big one to its right.
    const std::vector<Made> l = t.MadeIn("tama_l_ao", big[0]), m = t.MadeIn("tama_m_ao", big[0]);
    ASSERT_FALSE(l.empty());
    ASSERT_FALSE(m.empty());
    const Made& right = l.back();
    const Made& left = m.back();
    double fx = 0, fy = 0;
    ASSERT_TRUE(t.StoodAt(big[0] - 1, fairies[0].id, &fx, &fy));
    EXPECT_NEAR(right.x, fx + 40, 3);
    EXPECT_NEAR(left.x, fx - 40, 3);
    // The speeds they will have once their appearance is over.
    EXPECT_NEAR(t.EachNumber(big[0], "tama_l_ao.mf_orig_speed", right.id), 1, 1e-6);
    EXPECT_NEAR(t.EachNumber(big[0], "tama_m_ao.mf_orig_speed", left.id), 3, 1e-6);
    EXPECT_EQ(t.Count(100, "fairy_debug"), 2) << "nothing removes the one beyond the view";
}

// The save map as the fixture fills it, listed in key order; a refresh
// after another key replaces the list; leaving the room frees it.
TEST(SaveDebug, ListsTheSaveMapsKeysSortedAndFreesTheListWithItsRoom)
{
    const HarnessTrace t = PlayTutorial(
        40, {"room=rm_debug", "clearmap=0", "setkey=0:zeta:1", "setkey=0:alpha:2", "setkey=0:mid:3", "notelist=10",
             "setkey=15:beta:4", "perform=15:save_debug:7:10", "notelist=16", "goto=20:rm_error", "notelist=25",
             "-watch", "save_debug.num"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const auto note = [&](long frame) {
        const auto f = t.notes.find(frame);
        if (f == t.notes.end()) return std::string();
        for (const std::string& n : f->second)
            if (n.rfind("list ", 0) == 0) return n.substr(n.find(' ', 5) + 1, n.rfind(" tutorial_probe") - n.find(' ', 5) - 1);
        return std::string();
    };
    EXPECT_EQ(note(10), "alpha,mid,zeta");
    EXPECT_EQ(t.Watched(10, "save_debug.num"), "3");
    EXPECT_EQ(note(16), "alpha,beta,mid,zeta");
    EXPECT_EQ(t.Watched(16, "save_debug.num"), "4");
    EXPECT_EQ(note(25), "gone");
}

TEST(SaveDebug, AnEmptySaveMapGivesAnEmptyList)
{
    const HarnessTrace t = PlayTutorial(12, {"room=rm_debug", "clearmap=0", "notelist=10", "-watch", "save_debug.num"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.Watched(10, "save_debug.num"), "0");
    const auto f = t.notes.find(10);
    ASSERT_NE(f, t.notes.end());
    ASSERT_FALSE(f->second.empty());
    EXPECT_EQ(f->second[0].rfind("list ", 0), 0u);
    EXPECT_EQ(f->second[0].find("gone"), std::string::npos);
}

}  // namespace
