// The second and third characters' shots placed by hand: the burst of a
// bolt and its random draws, the fan shot's flash, the homing steering, the
// acceleration and the allowance outside the view.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game_shots/look.h"

namespace {
// Looks are parsed back from text notes, so positions, speeds and angles are compared within this
// tolerance; checks that must separate close values use a tighter one of their own.
constexpr double kPos = 1e-3;
// Shots placed 25 or 30 pixels below this point and flying up meet the target in their first step,
// which is why the hit checks look at frame 1.
const char* kTarget = "target=240:300";

// Keeps the calls of one function in the order they were logged and strips the name. The space
// after the name is part of the match, so "random" doesn't also pick up a longer name that begins
// with it.
std::vector<std::string> Arguments(const std::vector<std::string>& calls, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(name + " ", 0) == 0) out.push_back(c.substr(name.size() + 1));
    return out;
}

TEST(DianaBolt, BurstsIntoTwoFragmentsThrownBackAndAFlashDrawingSixNumbers)
{
    const PlayerTrace t = PlayPlayer(15, {kTarget, "make=shot_di:240:330:12:90", "-calls", "random",
                                          "-watch", "sandbag.now_frame_damage"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "sandbag.now_frame_damage"), "1.50");
    // Direction, speed, then the fragment's own frame; twice.
    const std::vector<std::string> draws = Arguments(t.calls.count(1) ? t.calls.at(1) : std::vector<std::string>{}, "random");
    // Compares the whole list, so an additional draw, a missing one or a changed order fails, even
    // where the fragments still land in their ranges.
    EXPECT_EQ(draws, (std::vector<std::string>{"60", "6", "4", "60", "6", "4"}));
    const std::vector<Look> fragments = LooksAt(t, "shot_di_kie2", 1);
    ASSERT_EQ(fragments.size(), 2u);
    for (const Look& f : fragments) {
        // Straight back from a bolt flying at 90 is 270. The draw below 60 is added to 240, giving
        // 30 degrees either side of that; the speed is likewise 4 plus a draw below 6.
        EXPECT_GE(f.direction, 240);
        EXPECT_LT(f.direction, 300);
        EXPECT_GE(f.speed, 4);
        EXPECT_LT(f.speed, 10);
        // The bolt moves before it bursts: 330 less one step of 12 is 318.
        EXPECT_NEAR(f.x, 240, kPos);
        EXPECT_NEAR(f.y, 318, kPos);
        // Twelve steps later: three fifteenths of the speed left, a twenty-fifth of the size.
        const std::vector<Look> later = LooksAt(t, "shot_di_kie2", 13);
        // Without this flag the test would pass when no look at frame 13 carries the fragment's
        // id, since the checks inside the loop would not run.
        bool found = false;
        for (const Look& l : later)
            if (l.id == f.id) {
                found = true;
                // Each step takes a fifteenth of the starting speed, not of the current one. A
                // fragment thrown at 7.5 loses 0.5 a step and has 1.5 left after twelve.
                EXPECT_NEAR(l.speed, f.speed * 3 / 15, 1e-4);
                EXPECT_NEAR(l.xscale, 1 - 12 * 0.08, 1e-5);
                EXPECT_NEAR(l.yscale, l.xscale, 1e-6);
            }
        EXPECT_TRUE(found);
    }
    // One more step of 0.08 would take the scale from 0.04 to -0.04, and the fragment is gone by
    // then.
    EXPECT_EQ(t.Count(14, "shot_di_kie2"), 0);
    const std::vector<Look> flash = LooksAt(t, "shot_di_kie", 1);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_NEAR(flash[0].speed, 3, kPos);
    EXPECT_NEAR(flash[0].direction, 90, kPos);
    EXPECT_EQ(t.Count(12, "shot_di_kie"), 1);
    EXPECT_EQ(t.Count(13, "shot_di_kie"), 0);
}

TEST(DianaFan, TheFlashFadesFromWhiteToBlueAndEndsAfterTwentySteps)
{
    const PlayerTrace t = PlayPlayer(22, {kTarget, "make=subshot_di:240:330:11:90", "-watch", "subshot_di_kie.blue",
                                          "-watch", "sandbag.now_frame_damage"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "sandbag.now_frame_damage"), "2");
    EXPECT_EQ(t.Watched(1, "subshot_di_kie.blue"), "255");
    // Blue falls by 15 a step from 255, so frame 17 shows 255 - 16 * 15 = 15 and frame 18 shows 0.
    // The value then stays at 0 rather than going negative while the flash lives on to frame 20.
    EXPECT_EQ(t.Watched(2, "subshot_di_kie.blue"), "240");
    EXPECT_EQ(t.Watched(17, "subshot_di_kie.blue"), "15");
    EXPECT_EQ(t.Watched(18, "subshot_di_kie.blue"), "0");
    EXPECT_EQ(t.Watched(20, "subshot_di_kie.blue"), "0");
    EXPECT_EQ(t.Count(20, "subshot_di_kie"), 1);
    EXPECT_EQ(t.Count(21, "subshot_di_kie"), 0);
    const std::vector<Look> flash = Looks(t, "subshot_di_kie");
    ASSERT_FALSE(flash.empty());
    EXPECT_EQ(flash[0].sprite, 57);  // s_subshot_di_kie, whatever the shot's sprite
    EXPECT_NEAR(flash[0].speed, 2, kPos);
    EXPECT_NEAR(flash[0].angle, 90, kPos);
    EXPECT_NEAR(flash[0].xscale, 1.5, 1e-6);
    EXPECT_NEAR(flash[1].xscale, 1.7, 1e-5);
    EXPECT_NEAR(flash[1].yscale, 0.95, 1e-5);
}

TEST(AngeShots, WithNoEnemyTheyFlyStraightAndReachTen)
{
    const PlayerTrace t = PlayPlayer(33, {"make=shot_an:240:500:7:90", "make=subshot_an:240:500:2:45"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Look> main = Looks(t, "shot_an"), sub = Looks(t, "subshot_an");
    ASSERT_GE(main.size(), 13u);
    ASSERT_GE(sub.size(), 33u);
    // Index 0 is the end of frame 1, after one gain of 0.25. From 7 the shot needs 12 steps to
    // reach 10 (index 11); from 2 the sub-shot needs 32 (index 31). The index after each shows
    // that the speed stops there.
    EXPECT_NEAR(main[0].speed, 7.25, kPos);
    EXPECT_NEAR(main[10].speed, 9.75, kPos);
    EXPECT_NEAR(main[11].speed, 10, kPos);
    EXPECT_NEAR(main[12].speed, 10, kPos);
    EXPECT_NEAR(sub[30].speed, 9.75, kPos);
    EXPECT_NEAR(sub[31].speed, 10, kPos);
    EXPECT_NEAR(sub[32].speed, 10, kPos);
    for (const Look& l : main) EXPECT_NEAR(l.direction, 90, kPos);
    for (const Look& l : sub) EXPECT_NEAR(l.direction, 45, kPos);
}

// Each case runs a single step from (700, 300) heading up. A homing step first raises the turning
// rate from 3 to 3.1 and then turns by it, so 93.1 is a turn to the left, 86.9 one to the right,
// and 90 means no homing took place.
TEST(AngeShots, HomingTurnsOnlyTowardAHittableNearestEnemyWithinRange)
{
    struct Case {
        std::vector<std::string> targets;
        double direction_after_one_step;
    };
    const Case cases[] = {
        // 599 pixels to the left: the line from the enemy points right (0), AD 90.
        {{"target=101:300"}, 93.1},
        {{"target=100:300"}, 90},
        // The nearest refuses hits; a hittable one farther off does not count.
        {{"target=700:250:0", "target=300:100"}, 90},
        {{"target=700:250", "target=300:100"}, 86.9},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens = c.targets;
        SCOPED_TRACE(tokens[0]);
        tokens.push_back("make=shot_an:700:300:7:90");
        tokens.insert(tokens.end(), {"-watch", "shot_an.dir"});
        const PlayerTrace t = PlayPlayer(1, tokens);
        ASSERT_EQ(t.status, 0);
        const std::vector<Look> l = Looks(t, "shot_an");
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NEAR(l[0].direction, c.direction_after_one_step, 1e-4);
        // The rate is checked along with the direction: a step without homing must leave it at 3.
        // A whole number is noted without decimals, hence "3" beside "3.10".
        EXPECT_EQ(t.Watched(1, "shot_an.dir"), c.direction_after_one_step == 90 ? "3" : "3.10");
    }
}

TEST(AngeShots, SwingsAcrossTheLineOfSightAndTurnsFurtherAwayWhenFlyingAway)
{
    // Straight at the enemy: clockwise by 3.1, then back across by 3.2.
    PlayerTrace t = PlayPlayer(2, {"target=240:100", "make=shot_an:240:400:7:90"});
    ASSERT_EQ(t.status, 0);
    std::vector<Look> l = Looks(t, "shot_an");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NEAR(l[0].direction, 86.9, 1e-4);
    // 86.9 plus 3.2 gives about 90.1, a little past the line.
    EXPECT_GT(l[1].direction, 89.5);
    EXPECT_LT(l[1].direction, 90.5);
    // Two degrees off straight away: turned 2 further away, then by the rate.
    t = PlayPlayer(5, {"target=240:100", "make=shot_an:240:400:7:272", "-watch", "shot_an.dir"});
    ASSERT_EQ(t.status, 0);
    // The rate grows by 0.1 in every homing step.
    EXPECT_EQ(t.Watched(2, "shot_an.dir"), "3.20");
    EXPECT_EQ(t.Watched(5, "shot_an.dir"), "3.50");
    l = Looks(t, "shot_an");
    ASSERT_EQ(l.size(), 5u);
    // The first turn is the 2 degrees of the offset, not the rate, yet the rate still grows in
    // that step. The second turn is therefore 3.2, from 274 to 277.2.
    EXPECT_NEAR(l[0].direction, 274, 1e-4);
    EXPECT_NEAR(l[1].direction, 277.2, 1e-4);
}

TEST(AngeShots, TheAllowanceOutsideTheViewAddsUpOverTheShotsLife)
{
    // Outside in frames 1-30, back inside in 31-32, outside again from 33:
    // its 50th step outside is frame 52.
    const PlayerTrace t =
        PlayPlayer(53, {"make=shot_an:240:-100:7:90", "place=31:240:300", "place=33:240:-200"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(30, "shot_an"), 1);
    // Thirty steps outside before the return and twenty after it make fifty. If coming back inside
    // cleared the count, the shot would still be there in frame 52.
    EXPECT_EQ(t.Count(51, "shot_an"), 1);
    EXPECT_EQ(t.Count(52, "shot_an"), 0);
}

TEST(AngeShots, AHitLeavesABurstDriftingAtASixthOfTheSpeed)
{
    const PlayerTrace t =
        PlayPlayer(1, {kTarget, "make=shot_an:240:325:7:90", "-watch", "sandbag.now_frame_damage"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "sandbag.now_frame_damage"), "5");
    const std::vector<Look> burst = LooksAt(t, "shot_an_kie", 1);
    ASSERT_EQ(burst.size(), 1u);
    // The burst takes the speed after the step's gain of 0.25, not the 7 the shot was made with;
    // the tolerance is tight enough to tell 7.25 / 6 from 7 / 6.
    EXPECT_NEAR(burst[0].speed, 7.25 / 6, 1e-4);
    EXPECT_EQ(t.Count(1, "shot_an"), 0);
}

TEST(ShotDrawing, AfterImageAtThePreviousPositionAndTheAuraOnlyWhileGrowing)
{
    const PlayerTrace t =
        PlayPlayer(9, {"make=shot_an:240:300:7:90", "make=subshot_el:100:300:0:90", "-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.status, 0);
    // The after-image: shot_an's sprite at the last step's position, blue, half alpha.
    bool after_image = false;
    // Asking for the count first gives a frame with no logged calls an empty list, so the test
    // fails on the flag below.
    for (const std::string& c : Arguments(t.calls.count(3) ? t.calls.at(3) : std::vector<std::string>{},
                                          "draw_sprite_ext"))
        if (c.find(" 16711680 0.5") != std::string::npos) {
            after_image = true;
            std::istringstream in(c);
            double sprite, frame, x, y;
            in >> sprite >> frame >> x >> y;
            EXPECT_EQ(x, 240);
            // This is 285.25 rounded to 285, as the log holds whole coordinates. The shot itself
            // has by then moved another 7.75 up, so drawing the image at the current position
            // would fail here.
            EXPECT_EQ(y, std::round(300 - 7.25 - 7.5));  // where the shot stood after frame 2
        }
    EXPECT_TRUE(after_image);
    // Counts one frame's draws of the aura by the leading sprite number; the space after 51 keeps
    // longer numbers out.
    auto auras = [&](long frame) {
        int n = 0;
        for (const std::string& c : Arguments(t.calls.count(frame) ? t.calls.at(frame) : std::vector<std::string>{},
                                              "draw_sprite_ext"))
            n += c.rfind("51 ", 0) == 0;  // s_op_aura_e
        return n;
    };
    for (long f = 1; f <= 7; ++f) EXPECT_EQ(auras(f), 1) << f;
    // The beam takes its eighth and last growing step in frame 8, and the aura is already absent
    // at the end of that frame.
    EXPECT_EQ(auras(8), 0);
    EXPECT_EQ(auras(9), 0);
}
}  // namespace
