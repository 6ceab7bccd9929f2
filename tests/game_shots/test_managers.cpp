// The shot managers played with a character holding the shot input: the
// cadence of the main shots and of the options' sub-shots, the chain of
// managers, the bomb pause, focus and missing players or options.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game_shots/look.h"

namespace {
constexpr double kPos = 1e-3;

std::vector<long> FramesMaking(const PlayerTrace& t, const std::string& object)
{
    std::vector<long> frames;
    for (const Made& m : t.MadeOf(object)) frames.push_back(m.frame);
    return frames;
}

int MadeIn(const PlayerTrace& t, const std::string& object, long frame)
{
    const std::vector<long> f = FramesMaking(t, object);
    return int(std::count(f.begin(), f.end(), frame));
}

// The first frame in which the shot input is held is 1: the player makes the
// manager in its step of frame 1, and the manager's first step is frame 2.
TEST(ShotManagerEl, PairsOfBoltsOnEveryFifthCountAndTheNextManagerAfterTwentyFourSteps)
{
    const PlayerTrace t = PlayPlayer(30, {"chara=eldy", "hold=Z:1-30", "-calls", "audio_play_sound,action_create"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(MadeIn(t, "shot_mng_el", 1), 1);
    EXPECT_EQ(MadeIn(t, "shot_mng_el", 25), 1);
    EXPECT_EQ(t.MadeOf("shot_mng_el").size(), 2u);
    for (long f : {2, 7, 12, 17, 22, 26}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(MadeIn(t, "shot_el", f), 2);
        const std::vector<std::string> made = t.CallsNamed(f, "action_create_object_motion");
        ASSERT_EQ(made.size(), 2u);
        EXPECT_NE(made[0].find(" 15 88"), std::string::npos) << made[0];
        EXPECT_NE(made[1].find(" 15 92"), std::string::npos) << made[1];
        EXPECT_EQ(t.CallsNamed(f, "audio_play_sound").size(), 1u);
    }
    for (long f : {3, 4, 5, 6, 8, 23, 24, 25}) EXPECT_EQ(MadeIn(t, "shot_el", f), 0) << f;
    for (const Made& m : t.MadeOf("shot_el")) {
        if (m.frame != 2) continue;
        EXPECT_NEAR(m.x, 240, kPos);
        EXPECT_NEAR(m.y, 432 + 16, kPos);
    }
}
}  // namespace

namespace {
// The looks of the instances of an object made in a frame, at that frame's end, by x.
std::vector<Look> MadeLooks(const PlayerTrace& t, const std::string& object, long frame)
{
    std::vector<Look> out;
    for (const Made& m : t.MadeOf(object))
        if (m.frame == frame)
            for (const Look& l : LooksAt(t, object, frame))
                if (l.id == m.id) out.push_back(l);
    std::sort(out.begin(), out.end(), [](const Look& a, const Look& b) { return a.x < b.x; });
    return out;
}

TEST(ShotManagerEl, SideOptionsSweepTheirBeamsAcrossTheCentreOncePerLife)
{
    struct Case {
        const char* hold;
        double left[3], right[3];
    };
    const Case cases[] = {{"hold=Z:1-20", {95, 85, 90}, {85, 95, 90}}, {"hold=ZS:1-20", {90, 90, 90}, {90, 90, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        const PlayerTrace t = PlayPlayer(20, {"chara=eldy", "level=2", c.hold});
        ASSERT_EQ(t.status, 0);
        // An alarm set by an earlier alarm event already counts down in the
        // same alarm pass: alarm 1 (8) and alarm 2 (8) fire 7 steps apart.
        const long volleys[] = {2, 9, 16};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(volleys[k]);
            const std::vector<Look> beams = MadeLooks(t, "subshot_el", volleys[k]);
            ASSERT_EQ(beams.size(), 2u);
            EXPECT_NEAR(beams[0].direction, c.left[k], kPos);
            EXPECT_NEAR(beams[1].direction, c.right[k], kPos);
            EXPECT_EQ(beams[0].speed, 0);
        }
        EXPECT_EQ(t.MadeOf("subshot_el").size(), 6u);
    }
}

TEST(ShotManagerEl, ABombPausesTheVolleysButNotTheCountOrTheAlarms)
{
    // The bomb ends in frame 9: the beams of frame 2 are lost, those of 9
    // and 16 fire, and the bolts resume at count 10 (frame 12).
    const PlayerTrace t = PlayPlayer(24, {"chara=eldy", "hold=Z:1-24", "buster=1", "unbuster=9"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(FramesMaking(t, "subshot_el"), (std::vector<long>{9, 16}));
    EXPECT_EQ(FramesMaking(t, "shot_el"), (std::vector<long>{12, 12, 17, 17, 22, 22}));
}

TEST(ShotManagerEl, WithoutAPlayerTheSoundStillPlaysAndNoBoltIsMade)
{
    const PlayerTrace t = PlayPlayer(8, {"chara=eldy", "hold=Z:1-8", "kill=3", "-calls", "audio_play_sound"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(MadeIn(t, "shot_el", 2), 2);
    EXPECT_EQ(MadeIn(t, "shot_el", 7), 0);
    EXPECT_EQ(t.Count(7, "shot_mng_el"), 1);
    EXPECT_EQ(t.CallsNamed(7, "audio_play_sound").size(), 1u);
}

TEST(ShotManagerDi, FocusOfTheFiringStepChoosesTheSpreadAndTheFansChangeSprite)
{
    const PlayerTrace t = PlayPlayer(13, {"chara=diana", "hold=Z:1-13", "hold=S:7-7"});
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(MadeIn(t, "shot_di", 2), 3);
    std::vector<double> spread2, spread7;
    for (const Look& l : LooksAt(t, "shot_di", 2)) {
        EXPECT_NEAR(l.speed, 12, kPos);
        spread2.push_back(l.direction);
    }
    for (const Made& m : t.MadeOf("shot_di"))
        if (m.frame == 7)
            for (const Look& l : LooksAt(t, "shot_di", 7))
                if (l.id == m.id) spread7.push_back(l.direction);
    EXPECT_EQ(spread2, (std::vector<double>{90, 78, 102}));
    EXPECT_EQ(spread7, (std::vector<double>{90, 86, 94}));
    // One option of kind 0: a fan from 106 down to 74.
    struct Volley {
        long frame;
        double sprite;  // s_subshot_di_a, s_subshot_di_b
    };
    for (const Volley v : {Volley{2, 56}, Volley{13, 58}}) {
        SCOPED_TRACE(v.frame);
        std::vector<double> fan;
        for (const Made& m : t.MadeOf("subshot_di"))
            if (m.frame == v.frame)
                for (const Look& l : LooksAt(t, "subshot_di", v.frame))
                    if (l.id == m.id) {
                        fan.push_back(l.direction);
                        EXPECT_NEAR(l.speed, 11, kPos);
                        EXPECT_EQ(l.sprite, v.sprite);
                    }
        EXPECT_EQ(fan, (std::vector<double>{106, 98, 90, 82, 74}));
    }
    EXPECT_EQ(t.MadeOf("subshot_di").size(), 10u);
}

TEST(ShotManagerDi, KeepsFiringDuringABomb)
{
    const PlayerTrace t = PlayPlayer(2, {"chara=diana", "hold=Z:1-2", "buster=1"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(MadeIn(t, "shot_di", 2), 3);
    EXPECT_EQ(MadeIn(t, "subshot_di", 2), 5);
}

TEST(ShotManagerAn, MainShotsEverySixCountsAndTheOptionGroupsTakeTurns)
{
    const PlayerTrace t = PlayPlayer(30, {"chara=ange", "hold=Z:1-30"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(FramesMaking(t, "shot_an"), (std::vector<long>{2, 8, 14, 20, 26, 30}));
    EXPECT_EQ(FramesMaking(t, "shot_mng_an"), (std::vector<long>{1, 29}));
    EXPECT_EQ(FramesMaking(t, "subshot_an"), (std::vector<long>{2, 9, 16, 23, 30}));
    for (const Look& l : LooksAt(t, "shot_an", 2)) {
        EXPECT_NEAR(l.speed, 7, kPos);
        EXPECT_NEAR(l.direction, 90, kPos);
    }
    // The firing option of each volley is pushed back; the groups alternate.
    std::vector<int> fired;
    for (long f : {2, 9, 16, 23}) {
        SCOPED_TRACE(f);
        int pushed = 0, id = -1;
        for (const Look& o : LooksAt(t, "option_an", f))
            if (o.recoil == 6) {
                ++pushed;
                id = o.id;
            }
        EXPECT_EQ(pushed, 1);
        fired.push_back(id);
        for (const Made& m : t.MadeOf("subshot_an"))
            if (m.frame == f)
                for (const Look& l : LooksAt(t, "subshot_an", f)) {
                    if (l.id == m.id) EXPECT_NEAR(l.speed, 2, kPos);
                }
    }
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0], fired[2]);
    EXPECT_EQ(fired[1], fired[3]);
    EXPECT_NE(fired[0], fired[1]);
}
}  // namespace
