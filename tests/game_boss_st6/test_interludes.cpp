// The stage-6 boss's interludes: 120 steps after a spell card, 30 after a
// normal attack; they cannot be hurt, clear the spell name, hand the next
// phase the boss's picture, and without a next phase stay for good.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct Pause {
    const char* object;
    long steps;
};
const Pause kPauses[] = {{"boss_st6_wait", 120}, {"boss_st6_wait_s", 30}};

// Standing, the next phase goes on from the interlude's frame; moving, from
// its move sprite and state. Without the hand-over it would stand at frame
// 0 of the standing sprite with counts begun anew.
TEST(BossSt6Interludes, EachPausesThenHandsOverThePicture)
{
    for (const Pause& p : kPauses) {
        for (const bool moving : {false, true}) {
            const std::string make = std::string(p.object) + ":240:150:next_boss=boss_st6_n1" +
                                     (moving ? ":speed=1:direction=0" : "");
            const HarnessTrace t =
                PlaySt6(int(kAt + p.steps + 2),
                        {"make=" + std::to_string(kAt) + ":" + make, "gauge=1", Rank(1), "hurt=" + std::string(p.object) + ":5",
                         "-watch-each", "boss_base.sprite_index", "-watch-each", "boss_base.image_index", "-watch-each",
                         "boss_base.anim_mode", "-watch-each", "boss_base.y_count", "-watch-each", "boss_base.anim_count",
                         "-watch-each", "boss_base.hp", "-watch-each", "boss_base.image_xscale"});
            ASSERT_EQ(t.status, 0) << t.errors;
            const std::vector<Made> pause = t.MadeOf(p.object);
            ASSERT_EQ(pause.size(), 1u);
            const long handed = kAt + p.steps;
            EXPECT_EQ(t.DestroyedAt(pause[0].id), handed) << p.object;
            const std::vector<Made> next = t.MadeOf("boss_st6_n1");
            ASSERT_EQ(next.size(), 1u) << p.object;
            EXPECT_EQ(next[0].frame, handed) << p.object;
            double x, y;
            ASSERT_TRUE(StoodAt(t, handed - 1, pause[0].id, &x, &y));
            EXPECT_NEAR(next[0].x, x, 1e-3);  // made in the alarm pass, before it moves
            EXPECT_NEAR(next[0].y, y, 1e-3);
            for (long f = kAt; f < handed; ++f) ASSERT_EQ(t.EachNumber(f, "boss_base.hp", pause[0].id), 65536) << f;

            const int a = pause[0].id, b = next[0].id;
            const long before = handed - 1;
            EXPECT_EQ(t.EachNumber(handed, "boss_base.y_count", b), t.EachNumber(before, "boss_base.y_count", a) + 1);
            EXPECT_EQ(t.EachNumber(handed, "boss_base.anim_count", b), t.EachNumber(before, "boss_base.anim_count", a) + 1);
            if (moving) {
                EXPECT_EQ(t.EachNumber(before, "boss_base.sprite_index", a), 452);
                EXPECT_EQ(t.EachNumber(handed, "boss_base.sprite_index", b), 452) << p.object;
                // It no longer moves: the move sprite plays its stop.
                EXPECT_EQ(t.EachNumber(handed, "boss_base.anim_mode", b), 3) << p.object;
            } else {
                EXPECT_EQ(t.EachNumber(handed, "boss_base.sprite_index", b), 451);
                EXPECT_EQ(t.EachNumber(handed, "boss_base.anim_mode", b), 0);
                const double frame = std::fmod(t.EachNumber(before, "boss_base.image_index", a) + 0.125, 4);
                EXPECT_NEAR(t.EachNumber(handed, "boss_base.image_index", b), frame, 1e-6) << p.object;
                EXPECT_GT(frame, 0.2) << "a frame the new phase would not show by itself";
            }
        }
    }
}

TEST(BossSt6Interludes, WithoutANextPhaseItStays)
{
    for (const Pause& p : kPauses) {
        const HarnessTrace t = PlayMade(p.object, 240, 150, 300, {"gauge=1"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(p.object).at(0).id;
        EXPECT_EQ(t.DestroyedAt(id), -1) << p.object;
        EXPECT_EQ(t.Count(kAt + 300, p.object), 1) << p.object;
        // Nothing comes of it but its afterimages.
        for (const Made& m : t.made)
            EXPECT_TRUE(m.frame < kAt || m.object == "boss_aura" || m.object == p.object) << m.object;
    }
}

// A spell card beaten: its name on the gauge is cleared as the long
// interlude comes, which takes no part in the gauge; the short interlude is
// no kind of long one.
TEST(BossSt6Interludes, TheSpellNameIsClearedAndTheGaugeLeftAlone)
{
    const HarnessTrace t = PlayMade("boss_st6_sp1a", 240, 150, 160,
                                    {"gauge=1", Rank(1), "end=boss_st6_sp1a:100", "-watch", "boss_gauge.boss_subname",
                                     "-watch", "boss_gauge.boss_obj"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made spell = t.MadeOf("boss_st6_sp1a").at(0);
    const std::vector<Made> pause = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(pause[0].frame, kAt + 101);
    EXPECT_EQ(t.Watched(kAt + 100, "boss_gauge.boss_subname"), "Brine");
    EXPECT_EQ(t.Watched(pause[0].frame, "boss_gauge.boss_subname"), "");
    for (long f = pause[0].frame; f <= kAt + 160; ++f)
        EXPECT_EQ(t.Watched(f, "boss_gauge.boss_obj"), std::to_string(spell.id)) << f;
    EXPECT_TRUE(MadeIn(t, "boss_ring", pause[0].frame).empty());
}

TEST(BossSt6Interludes, TheShortInterludeIsNoLongOne)
{
    const HarnessTrace t = PlayMade("boss_st6_wait_s", 240, 150, 5,
                                    {"-watch-each", "boss_st6_wait.x", "-watch-each", "boss_st6_draw_base.x"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st6_wait_s").at(0).id;
    EXPECT_TRUE(t.EachOf(kAt + 5, "boss_st6_wait.x").empty());
    EXPECT_EQ(t.EachOf(kAt + 5, "boss_st6_draw_base.x").count(id), 1u);
}

}  // namespace
