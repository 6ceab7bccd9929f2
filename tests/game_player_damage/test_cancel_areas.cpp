// The growing discs that clear bullets, and the collector that sends gold
// items to the player.
#include <cmath>

#include "runner/object/spatial_index.h"
#include "tests/game_player_damage/damage_fixture.h"

namespace {

// Places bullets, lasers, enemies and items by hand around a growing disc, steps the room, and
// judges the result by who is alive and by the creation and sound calls of that step. SetUp stands
// a player in the room, whom the collector needs, and runs one frame so that the calls of the
// player's own arrival are over. An instance's id is copied before any step that may remove it,
// and survival is asked by id. Tests that loop over cases share one room, so they destroy what
// they made and step again before the next case.
class CancelArea : public PlayerRoom {
protected:
    void SetUp() override
    {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(MakePlayer(obj::player_eldy, false), nullptr);
        // This counts down by one a frame, so a value this large outlasts every test here and no
        // bullet can take the player out of play.
        Inst(player_).my(var::muteki) = 100000;
        Step();
    }
    // Steps until the instance is gone; the number of steps it lived.
    int Lifetime(CInstance* area, int limit = 200)
    {
        const int32_t id = area->id;
        for (int k = 1; k <= limit; ++k) {
            Step();
            if (!Alive(id)) return k;
        }
        // Steps are counted from 1, so 0 cannot be taken for a lifetime and means that the limit
        // was reached.
        return 0;
    }
    // A bullet that no view border removes.
    CInstance* Kept(double x, double y)
    {
        // The wide margins keep the bullet from being removed for lying outside the view, so when
        // it disappears the area must be the cause.
        CInstance* b = Bullet(x, y);
        if (b) {
            Inst(b).my(var::outside_width) = 100000;
            Inst(b).my(var::outside_height) = 100000;
        }
        return b;
    }
    // A gold item in mode 1, which changes to 0 when the item is sent to the player. It heads
    // downwards at the given speed, which may be negative. Returns null if it could not be made.
    CInstance* Gold(double x, double y, double speed)
    {
        CInstance* g = Instance_Create(obj::item_gold, float(x), float(y));
        if (!g) return nullptr;
        Inst(g).my(var::mode) = 1;
        Inst(g).my(var::count) = 0;
        Inst(g).set_direction(270);
        Inst(g).set_speed(speed);
        return g;
    }
};

// Each area grows by repeated single-precision addition until it passes its end, so rounding can
// move the end by a step. The counts are therefore exact, and the same sums in double precision
// need not give them.
TEST_F(CancelArea, EachAreaLivesItsStepsAndTheSinglePrecisionSumsDecide)
{
    const struct {
        int32_t object;
        int steps;
    } cases[] = {{obj::tamakeshi, 18}, {obj::tamakeshi_nodamage, 76}, {obj::tamakeshi_break, 15},
                 {obj::gold_getter, 76}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* area = Instance_Create(c.object, 100, 100);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(Lifetime(area), c.steps);
    }
}

TEST_F(CancelArea, TheHarmlessAreaCoversNothingBeforeItGrows)
{
    CInstance* area = Instance_Create(obj::tamakeshi_nodamage, 100, 100);
    CInstance* b = Kept(100, 100);
    ASSERT_TRUE(area && b);
    EXPECT_EQ(area->image_xscale, 0);
    const int32_t id = b->id;
    // Running only the collision pass leaves the disc at scale 0. Even a bullet at its very centre
    // is untouched until a whole frame has let it grow.
    Collision_EventPass();
    EXPECT_TRUE(Alive(id));
    Step();
    EXPECT_FALSE(Alive(id));
}

// The flag and mode 4 each protect a bullet from the first two areas. The break area respects
// neither, but a bullet in mode 4 goes without a burst. No gold appears, since the item flag is
// not set.
TEST_F(CancelArea, WhichBulletsEachAreaSpares)
{
    const struct {
        const char* name;
        int32_t area;
        double no_delete, mode;
        bool survives;
        int bursts;
    } cases[] = {
        {"tamakeshi plain", obj::tamakeshi, 0, 0, false, 1},
        {"tamakeshi kept", obj::tamakeshi, 1, 0, true, 0},
        {"tamakeshi hidden", obj::tamakeshi, 0, 4, true, 0},
        {"nodamage plain", obj::tamakeshi_nodamage, 0, 0, false, 1},
        {"nodamage kept", obj::tamakeshi_nodamage, 1, 0, true, 0},
        {"nodamage hidden", obj::tamakeshi_nodamage, 0, 4, true, 0},
        {"break plain", obj::tamakeshi_break, 0, 0, false, 1},
        {"break kept", obj::tamakeshi_break, 1, 0, false, 1},
        {"break hidden", obj::tamakeshi_break, 0, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* area = Instance_Create(c.area, 100, 100);
        CInstance* b = Kept(110, 100);
        ASSERT_TRUE(area && b);
        Inst(b).my(var::no_delete_flag) = c.no_delete;
        Inst(b).my(var::mf_mode) = c.mode;
        const int32_t id = b->id;
        const std::vector<Called> f = Step();
        EXPECT_EQ(Alive(id), c.survives);
        EXPECT_EQ(Made(f, obj::ef_bullet_break2), c.bursts);
        EXPECT_EQ(Made(f, obj::item_gold), 0);
        // A surviving bullet or a still growing area would otherwise act in the next case and
        // spoil its count of bursts.
        Call("instance_destroy", obj::tama_base);
        Call("instance_destroy", c.area);
        Step();
    }
}

// Follows the break area over its whole life of 15 steps. The three near bullets are reached in
// the first step, and the far one must last until the final step.
TEST_F(CancelArea, TheBreakTurnsVisibleBulletsIntoGoldAndPurgesTheRestAtItsEnd)
{
    CInstance* area = Instance_Create(obj::tamakeshi_break, 0, 0);
    ASSERT_NE(area, nullptr);
    Inst(area).my(var::item_make_flag) = 1;
    CInstance* plain = Kept(20, 0);
    CInstance* kept = Kept(0, 20);
    CInstance* hidden = Kept(10, 10);
    CInstance* far = Kept(900, 900);  // beyond the disc's reach even at its end
    ASSERT_TRUE(plain && kept && hidden && far);
    Inst(kept).my(var::no_delete_flag) = 1;
    Inst(hidden).my(var::mf_mode) = 4;
    const int32_t far_id = far->id, area_id = area->id;
    std::vector<Called> f = Step();
    // The plain and the kept bullet each give one gold item and one burst. The hidden one is
    // removed too but gives neither, so only the far bullet is left.
    EXPECT_EQ(Made(f, obj::item_gold), 2);
    EXPECT_EQ(Made(f, obj::ef_bullet_break2), 2);
    EXPECT_EQ(Count(obj::tama_m_ao), 1);
    Call("instance_destroy", obj::item_gold);
    for (int k = 2; k <= 14; ++k) Step();
    ASSERT_TRUE(Alive(far_id));
    f = Step();  // the 15th: the purge
    EXPECT_FALSE(Alive(far_id));
    EXPECT_FALSE(Alive(area_id));
    // The purge removes what the disc never touched without paying for it: no gold and no burst,
    // although the item flag is still set.
    EXPECT_EQ(Made(f, obj::item_gold), 0);
    EXPECT_EQ(Made(f, obj::ef_bullet_break2), 0);
}

TEST_F(CancelArea, TheBreakMarksLasersAndLeavesGoldAtEveryThirdPresentRow)
{
    // The same laser is broken with and without the item flag, so the gold can be put down to the
    // flag.
    for (bool items : {false, true}) {
        SCOPED_TRACE(items);
        CInstance* laser = Instance_Create(obj::item_base, 0, 0);  // holds the body table
        ASSERT_NE(laser, nullptr);
        Inst(laser).my(var::length) = 10;
        const Ref list = Inst(laser).my(var::list);
        for (int k = 0; k < 10; ++k) list.at(k, 9) = k == 4 ? 0 : 1;
        // Piece k belongs to row 9 - k, so table and pieces run in opposite directions. The alarm,
        // 11 - k, equals the row plus 2: row 0 has 2 and row 9 has 11.
        for (int k = 0; k < 10; ++k) {
            CInstance* p = Instance_Create(obj::laser_hit, 100 + k, 100);
            ASSERT_NE(p, nullptr);
            Inst(p).set_mask_index(spr::s_hantei_laser);
            Inst(p).my(var::parent) = laser->id;
            Inst(p).my(var::enable_flag) = 1;
            Inst(p).my(var::no_delete_flag) = 1;
            Inst(p).set_alarm(0, 10 - k + 1);
            list.at(9 - k, 8) = p->id;  // the row's piece, in the slot the laser keeps it in
        }
        Inst(laser).my(var::list_start) = 0;
        // A piece whose laser is gone is left alone.
        CInstance* orphan = Instance_Create(obj::laser_hit, 100, 100);
        Inst(orphan).set_mask_index(spr::s_hantei_laser);
        // The id is far beyond those in use, so it names no living laser and there is no table to
        // look the piece up in.
        Inst(orphan).my(var::parent) = laser->id + 500000;
        Inst(orphan).my(var::enable_flag) = 1;
        Inst(orphan).set_alarm(0, 3);
        CInstance* area = Instance_Create(obj::tamakeshi_break, 100, 100);
        ASSERT_NE(area, nullptr);
        Inst(area).my(var::item_make_flag) = items ? 1 : 0;
        // Gold falls to rows three apart: 1, 4 and 7. Row 4 is absent and no neighbour takes its
        // place, which leaves two.
        const std::vector<Called> f = Step();
        // Rows 1 and 7; row 4 is absent.
        EXPECT_EQ(Made(f, obj::item_gold), items ? 2 : 0);
        Call("instance_destroy", obj::laser_hit);
        Call("instance_destroy", laser->id);
        Call("instance_destroy", obj::tamakeshi_break);
        Call("instance_destroy", obj::item_gold);
        Step();
    }
}

// The hit sound stands for the damage: it is heard once for the respawn area, and not at all if
// the enemy's hit flag is off or the area is another one.
TEST_F(CancelArea, OnlyTheRespawnAreaHurtsEnemies)
{
    const struct {
        int32_t area;
        double shot_hit;
        int sounds;
    } cases[] = {{obj::tamakeshi, 1, 1}, {obj::tamakeshi, 0, 0}, {obj::tamakeshi_nodamage, 1, 0},
                 {obj::tamakeshi_break, 1, 0}, {obj::gold_getter, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        CInstance* e = Instance_Create(obj::test_enemy, 100, 100);
        ASSERT_NE(e, nullptr);
        Inst(e).my(var::shot_hit_flag) = c.shot_hit;
        CInstance* area = Instance_Create(c.area, 100, 100);
        ASSERT_NE(area, nullptr);
        const std::vector<Called> f = Step();
        const std::vector<int> sounds = Sounds(f);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), snd::se_shot_hit), c.sounds);
        Call("instance_destroy", c.area);
        Call("instance_destroy", obj::test_enemy);
        for (int k = 0; k < 3; ++k) Step();
    }
}

// The four near items lie 10 from the centre and are reached in the first step. Speeds below 2,
// negative ones included, are raised to 2, while 3 is kept. The green item is within reach but not
// gold, and the gold 300 away is out of reach.
TEST_F(CancelArea, TheCollectorSendsGoldHomeWhileThePlayerIsInPlay)
{
    CInstance* collector = Instance_Create(obj::gold_getter, 100, 100);
    ASSERT_NE(collector, nullptr);
    CInstance* slow = Gold(110, 100, 0.5);
    CInstance* fast = Gold(90, 100, 3);
    CInstance* backwards = Gold(100, 110, -1);
    CInstance* green = Instance_Create(obj::item_green, 100, 90);
    CInstance* outside = Gold(400, 100, 0.5);
    ASSERT_TRUE(slow && fast && backwards && green && outside);
    Inst(green).my(var::mode) = 1;
    Step();
    EXPECT_EQ(Number(slow, var::mode), 0);
    EXPECT_NEAR(slow->speed, 2, 1e-6);
    EXPECT_EQ(Number(fast, var::mode), 0);
    EXPECT_NEAR(fast->speed, 3, 1e-6);
    EXPECT_EQ(Number(backwards, var::mode), 0);
    EXPECT_NEAR(backwards->speed, 2, 1e-6);
    EXPECT_EQ(Number(green, var::mode), 1);
    EXPECT_EQ(Number(outside, var::mode), 1);
}

TEST_F(CancelArea, TheCollectorEndsAtOnceWhenThePlayerLeavesPlay)
{
    CInstance* collector = Instance_Create(obj::gold_getter, 100, 100);
    CInstance* gold = Gold(110, 100, 0.5);
    CInstance* kept = Kept(400, 400);
    ASSERT_TRUE(collector && gold && kept);
    const int32_t collector_id = collector->id, kept_id = kept->id;
    // Out of play the player still exists. The collector then ends in its next step before marking
    // the gold beside it, and unlike the break area it leaves distant bullets alone.
    Inst(player_).my(var::enable_flag) = 0;
    Step();
    EXPECT_FALSE(Alive(collector_id));
    EXPECT_EQ(Number(gold, var::mode), 1);
    EXPECT_TRUE(Alive(kept_id)) << "no purge";
}

TEST_F(CancelArea, WithoutAPlayerTheCollectorGrowsOnMarkingNothing)
{
    Call("instance_destroy", player_->id);
    Step();
    // The step lets the removal take effect; the pointer is cleared because the instance it named
    // is gone.
    player_ = nullptr;
    CInstance* collector = Instance_Create(obj::gold_getter, 100, 100);
    CInstance* gold = Gold(110, 100, 0.5);
    ASSERT_TRUE(collector && gold);
    Step();
    // A missing player does not end the collector as one out of play does: it lives on, but the
    // gold in its reach keeps its mode.
    EXPECT_TRUE(Alive(collector->id));
    EXPECT_EQ(Number(gold, var::mode), 1);
}

}  // namespace
