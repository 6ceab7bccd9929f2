// The fourth stage's kabos at set ranks: the capped kabo's bursts and its
// fall, the red kabo's death shot and the spawner that sweeps them along the
// top edge, and the green kabo's twin fans with the spawner on an edge.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Sets a rank, makes a kabo or a spawner, runs the game frame by frame and compares what appears
// with figures tabled by rank or position. The rank comes before the object, so that creation
// already sees it. ByFrame and MadeOver both advance the game while they collect, so a call
// carries on where the last one stopped and counts its frames from 1 again. The cases of a table
// share one running game: ClearField ends a case so that its leftovers are not taken for the next
// one's, and clearing GameCalls first restarts the sound count.
class StageFourKabos : public StageEnemies {
protected:
    // A kabo as the frame that made it left it; it may be gone since.
    struct Made {
        // Counted from 1 within the call to MadeOver, so a kabo made in the very first frame run
        // has 1 here.
        int frame;
        double x, y, direction, speed;
    };
    // The kabos of an object made in each of the next `frames` frames.
    static std::vector<Made> MadeOver(int32_t object, int frames, CInstance* spawner = nullptr, int last = 0)
    {
        std::vector<Made> out;
        // Starting from the ids already present leaves out older kabos, and adding each find keeps
        // it from being counted again in later frames.
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* k : NewOf(object, seen)) {
                // The start position is stored rather than the current one, as the kabo may
                // already have moved. Everything is copied by value, so the record outlasts the
                // kabo.
                out.push_back({f, k->xstart, k->ystart, k->direction, k->speed});
                seen.insert(k->id);
            }
            // With a spawner given, it must be alive after frame last - 1 and gone after frame
            // last, which pins its end to one exact frame. Without one, `last` is ignored.
            if (spawner && f == last - 1) EXPECT_TRUE(Alive(spawner)) << f;
            if (spawner && f == last) EXPECT_FALSE(Alive(spawner)) << f;
        }
        return out;
    }
    static void ClearField()
    {
        // Instances are listed afresh for each kind, and a kind includes its descendants. Items
        // stand last, so one left behind by an enemy removed earlier in the list would be swept up
        // as well.
        for (int32_t kind : {obj::enemy_base, obj::tama_base, obj::enemy_de_base, obj::tamade_base, obj::item_de})
            for (CInstance* i : Instances())
                if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                    Instance_Destroy(i);
    }
    static std::pair<double, double> Directions(const std::vector<Shot>& v)
    {
        // Plain minimum and maximum, with no wrap at 360: a fan from 355 to 5 would read as 350
        // wide instead of 10. The fans measured here point well away from 0. An empty list gives
        // {1e9, -1e9}, so callers check the bullet count first.
        double lo = 1e9, hi = -1e9;
        for (const auto& b : v) {
            lo = std::min(lo, b.direction);
            hi = std::max(hi, b.direction);
        }
        return {lo, hi};
    }
};

// ---- the capped kabo ----

TEST_F(StageFourKabos, CappedKabosFireGlowingBurstsThatSpeedAway)
{
    // The ranks 5 and 6, 9 and 10, 15 and 16 sit on either side of a change in the number of shots
    // and the pause. The spread is the angle between the outermost bullets, and is 0 for a single
    // one.
    const struct {
        double rank;
        int shots, pause;
        size_t bullets;
        double spread, gain;
    } cases[] = {{1, 3, 60, 1, 0, 2.0},   {5, 3, 60, 3, 5, 2.4},   {6, 5, 45, 3, 5, 2.4},  {9, 5, 45, 5, 11, 2.6},
                 {10, 6, 40, 5, 11, 2.6}, {15, 6, 40, 7, 16, 3.8}, {16, 7, 35, 7, 16, 3.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st4_a, 240, 100, 0, 270);
        EXPECT_EQ(Number(kabo, var::cap_index), 106);
        EXPECT_EQ(Number(kabo, var::hand_flag), 1);
        std::vector<int> expected;
        // The inner loop ends 12 frames beyond the last shot, so pause - 12 is added to put a full
        // pause between bursts. At rank 1 that gives 60, 72, 84 and then, 60 frames on, 144, 156,
        // 168.
        for (int burst = 0, f = 60; burst < 2; ++burst, f += c.pause - 12)
            for (int k = 0; k < c.shots; ++k, f += 12) expected.push_back(f);
        const auto shots = ByFrame(obj::tama_d_ao, expected.back());
        EXPECT_EQ(Keys(shots), expected);
        for (const auto& [frame, v] : shots) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), c.bullets);
            const auto [lo, hi] = Directions(v);
            EXPECT_NEAR(hi - lo, c.spread, 1e-3);
            EXPECT_NEAR((lo + hi) / 2, 270, 1e-3) << "no player: straight down";
            for (const Shot& b : v) {
                EXPECT_EQ(b.speed, 0);
                EXPECT_NEAR(b.xstart, 240, 1e-9) << "from its centre";
                EXPECT_NEAR(b.ystart, 100, 1e-9);
            }
        }
        const std::vector<CInstance*> bullets = All(obj::tama_d_ao);
        ASSERT_FALSE(bullets.empty());
        EXPECT_NEAR(Number(bullets[0], var::bullet_add_speed), c.gain, 1e-9);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 60);
        EXPECT_EQ(Number(bullets[0], var::shine_flag), 1);
        EXPECT_EQ(Number(bullets[0], var::mf_change_frame), 15);
        // One sound for each shot of a burst, however many bullets it fans out.
        EXPECT_EQ(Sounds(snd::se_shot_m), int(expected.size()));
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourKabos, CappedKabosCreepUpWhileTheyHoverThenFallAtUpTo1Point5)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabo_st4_a, 240, -16, 6, 270);
    Frames(51);
    // A negative speed along 270 is a slow climb. The figure matches 51 steps of 0.12 taken from
    // the launch speed: 6 - 6.12 = -0.12.
    EXPECT_NEAR(kabo->speed, -0.12, 1e-5);
    const double creep = kabo->speed;
    // 51 and 430 make 481 frames, which are steps 0 to 480, since the steps named in these
    // comments count from 0. The creep must not have changed by then.
    Frames(430);
    EXPECT_EQ(kabo->speed, creep);
    // Steps 481 and 482 cancel the creep; from 483 it falls.
    Frames(1);
    // Each step now pulls down by 0.05: 0.12 upward becomes 0.07, then 0.02, then 0.03 downward.
    // The same upward motion now reads as a positive speed along 90 instead of a negative one
    // along 270, and the direction flips once the pull wins.
    EXPECT_NEAR(kabo->speed, 0.07, 1e-5);
    EXPECT_EQ(kabo->direction, 90);
    Frames(1);
    EXPECT_NEAR(kabo->speed, 0.02, 1e-5);
    EXPECT_EQ(kabo->direction, 90);
    Frames(1);
    EXPECT_NEAR(kabo->speed, 0.03, 1e-5);
    EXPECT_EQ(kabo->direction, 270);
    // 29 more pulls bring 0.03 to 1.48, just under the limit. The next would give 1.53 and is held
    // at 1.5.
    Frames(29);
    EXPECT_LT(kabo->speed, 1.5);
    Frames(1);
    EXPECT_EQ(kabo->speed, 1.5f) << "the cap from step 513";
    Frames(200);
    EXPECT_EQ(kabo->speed, 1.5f);
    EXPECT_EQ(kabo->direction, 270);
    ExpectNoError();
}

// ---- the red kabo, its death shot and its spawner ----

TEST_F(StageFourKabos, RedKabosLeaveABurstOfAimedDropsWhereTheyDie)
{
    const struct {
        double rank;
        int volleys;
        size_t bullets;
    } cases[] = {{1, 5, 1}, {5, 7, 1}, {6, 7, 1}, {9, 8, 1}, {10, 8, 3}, {15, 13, 3}, {16, 13, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Make(obj::kabo_st4_b, 240, 200);
        EXPECT_EQ(Number(kabo, var::hp), 12);
        EXPECT_EQ(Number(kabo, var::cap_index), 107);
        EXPECT_EQ(Number(kabo, var::hand_flag), 0);
        // Noted before the kill, so the item and the emitter it leaves can be told from older
        // objects.
        const std::set<int32_t> before = Ids();
        Kill(kabo);
        EXPECT_FALSE(Alive(kabo));
        EXPECT_EQ(NewOf(obj::item_de, before).size(), 1u);
        const std::vector<CInstance*> emitter = NewOf(obj::shot_kabo_st4_a_dead, before);
        ASSERT_EQ(emitter.size(), 1u);
        EXPECT_EQ(emitter[0]->x, 240);
        EXPECT_EQ(emitter[0]->y, 200);
        const int32_t id = emitter[0]->id;
        // Volleys come every 4 frames from frame 1, so the last falls on 4 * volleys - 3. Stopping
        // one frame short shows the emitter still alive, and a separate single frame then catches
        // the last volley and its end. With 5 volleys, 16 frames give 1, 5, 9 and 13, and the
        // extra frame is 17.
        const auto volleys = ByFrame(obj::tama_drop_gray, 4 * c.volleys - 4);
        EXPECT_TRUE(Alive(id)) << "until its last volley";
        const auto last = ByFrame(obj::tama_drop_gray, 1);
        EXPECT_FALSE(Alive(id));
        EXPECT_EQ(last.size(), 1u);
        std::vector<int> expected;
        for (int k = 0; k < c.volleys - 1; ++k) expected.push_back(1 + 4 * k);
        EXPECT_EQ(Keys(volleys), expected);
        std::set<std::pair<double, double>> points;
        auto all = volleys;
        // Puts the last volley back under its true frame, so the checks below cover all of them
        // alike.
        all[4 * c.volleys - 3] = last.begin()->second;
        for (const auto& [frame, v] : all) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), c.bullets);
            // One jittered point and one drawn speed a volley.
            points.insert({v[0].xstart, v[0].ystart});
            EXPECT_LE(std::fabs(v[0].xstart - 240), 16);
            EXPECT_LE(std::fabs(v[0].ystart - 200), 16);
            for (const Shot& b : v) {
                EXPECT_EQ(b.xstart, v[0].xstart);
                EXPECT_EQ(b.speed, v[0].speed);
            }
            // The speed is drawn from a range half a unit wide that rises with rank: 5.625 to
            // 6.125 at rank 1, 7.5 to 8 at rank 16. The small slack allows for single-precision
            // rounding at the lower end.
            EXPECT_GE(v[0].speed, 5.5 + c.rank / 8 - 1e-6);
            EXPECT_LT(v[0].speed, 5.5 + c.rank / 8 + 0.5);
            const auto [lo, hi] = Directions(v);
            EXPECT_NEAR(hi - lo, c.bullets == 3 ? 60 : 0, 1e-3);
            EXPECT_NEAR((lo + hi) / 2, 270, 1e-3) << "no player: straight down";
        }
        // A set merges equal points, so this count holds only if every volley drew its own
        // position.
        EXPECT_EQ(points.size(), size_t(c.volleys));
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourKabos, TheRedKabosSpawnerSweepsFortyAlongTheTopEdge)
{
    Rank(1);
    CInstance* spawner = Make(obj::de_st4_kabo_b, 0, 0);
    // The fortieth kabo comes at frame 1 + 15 * 39 = 586 and the spawner goes at 600. The run
    // continues to 620, so a kabo made too late would spoil the count.
    const std::vector<Made> kabos = MadeOver(obj::kabo_st4_b, 620, spawner, 600);
    ASSERT_EQ(kabos.size(), 40u);
    // The sweep moves 33 a time and turns back within 16 to 464: after 445 comes 478, which is 14
    // too far and is reflected to 450. Kabos beyond these 17 are held only to the bounds.
    const double first[] = {16, 49, 82, 115, 148, 181, 214, 247, 280, 313, 346, 379, 412, 445, 450, 417, 384};
    for (size_t k = 0; k < kabos.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kabos[k].frame, 1 + 15 * int(k));
        if (k < std::size(first)) EXPECT_NEAR(kabos[k].x, first[k], 1e-6);
        EXPECT_GE(kabos[k].x, 16);
        EXPECT_LE(kabos[k].x, 464);
        EXPECT_EQ(kabos[k].y, -16);
        EXPECT_EQ(kabos[k].direction, 270);
        EXPECT_EQ(kabos[k].speed, 1.5);
    }
    ExpectNoError();
}

// ---- the green kabo and its spawner ----

TEST_F(StageFourKabos, EdgeSpawnersLetTenInAlongTheirEdgeInStarOrder)
{
    // Points on a circle of radius 50 taken 144 degrees apart, reduced to one axis: 50 * sin(144)
    // = 29.389 and 50 * sin(288) = -47.553. The left half uses the opposite signs.
    const double left[] = {0, -29.389, 47.553, -47.553, 29.389};
    const double right[] = {0, 29.389, -47.553, 47.553, -29.389};
    const struct {
        double x, y;
        bool top;
        const double* offsets;
        double at, heading;
    } cases[] = {
        {140, -16, true, left, -16, 240},   {340, -16, true, right, -16, 300},
        {-16, 200, false, left, -16, 0},    {496, 150, false, right, 496, 180},
        // On the centre line of the top edge: the left half.
        {240, -16, true, left, -16, 240},
    };
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* spawner = Make(obj::de_st4_kabo_c, c.x, c.y);
        EXPECT_EQ(Number(spawner, var::side), c.x > 240 ? -1 : 1);
        // Gone in the alarm that lets the tenth in.
        const std::vector<Made> kabos = MadeOver(obj::kabo_st4_c, 240, spawner, 217);
        ASSERT_EQ(kabos.size(), 10u);
        for (size_t k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(kabos[k].frame, 1 + 24 * int(k));
            // Ten kabos go twice round the five offsets. The offset runs along the spawner's edge,
            // so it shifts x on the top edge and y on the sides, while the other coordinate stays
            // fixed.
            const double along = c.offsets[k % 5];
            EXPECT_NEAR(kabos[k].x, c.top ? c.x + along : c.at, 1e-3);
            EXPECT_NEAR(kabos[k].y, c.top ? c.at : c.y + along, 1e-3);
            EXPECT_EQ(kabos[k].direction, c.heading);
            EXPECT_EQ(kabos[k].speed, 2.4f);
        }
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFourKabos, TheTwoSpawnersOfOneStepMirrorEachOther)
{
    Rank(1);
    Make(obj::de_st4_kabo_c, 300, -16);
    Make(obj::de_st4_kabo_c, 180, -16);
    std::vector<Made> right, left;
    // Both spawners feed one list, and the heading tells their kabos apart: 300 from the right
    // one, anything else counted as left and checked against 240 below.
    for (const Made& k : MadeOver(obj::kabo_st4_c, 217)) (k.direction == 300 ? right : left).push_back(k);
    ASSERT_EQ(right.size(), 10u);
    ASSERT_EQ(left.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(right[k].frame, left[k].frame);
        EXPECT_EQ(left[k].direction, 240);
        // Mirror images about the centre line x = 240 add up to 480, as in 329.389 + 150.611.
        EXPECT_NEAR(right[k].x + left[k].x, 480, 1e-3);
    }
    EXPECT_NEAR(right[1].x, 329.389, 1e-3);
    EXPECT_NEAR(left[1].x, 150.611, 1e-3);
    ExpectNoError();
}

TEST_F(StageFourKabos, GreenKabosFireTwoAimedFansTheSecondWiderAndSlower)
{
    // The a columns describe the fast fan and the b columns the slow one, which has one bullet
    // more. Counts and speeds change between ranks 5 and 6, 9 and 10, 15 and 16, while the gap is
    // equal across those pairs and shrinks in between: 90 at rank 1, 70 at 5 and 6, 50 at 9 and
    // 10.
    const struct {
        double rank;
        size_t a;
        double a_speed;
        size_t b;
        double b_speed;
        int gap;
    } cases[] = {{1, 1, 4, 2, 3.75, 90},     {5, 1, 4, 2, 3.75, 70},     {6, 1, 4.3, 2, 3.975, 70},
                 {9, 1, 4.3, 2, 3.975, 50},  {10, 2, 4.5, 3, 4.125, 50}, {15, 2, 4.5, 3, 4.125, 35},
                 {16, 4, 5, 5, 4.5, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st4_c, 240, 100, 0, 0);
        EXPECT_EQ(Number(kabo, var::hp), 10);
        EXPECT_EQ(Number(kabo, var::time_rate), 0.75);
        // The wait before the first volley varies between 30 and 53, so it is read from the alarm
        // and the second volley is timed from it. A wait of 40 at rank 1 means volleys at 40 and
        // 130.
        const int first = kabo->alarm[0];
        EXPECT_GE(first, 30);
        EXPECT_LE(first, 53);
        const auto volleys = ByFrame(obj::tama_tusk_s_ao, first + c.gap);
        EXPECT_EQ(Keys(volleys), (std::vector<int>{first, first + c.gap}));
        for (const auto& [frame, v] : volleys) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), c.a + c.b);
            std::vector<Shot> fast, slow;
            // Both fans leave in the same frame with the same kind of bullet, so speed is what
            // separates them. The two speeds differ by at least 0.25, far more than the tolerance.
            for (const Shot& b : v) (std::fabs(b.speed - c.a_speed) < 1e-5 ? fast : slow).push_back(b);
            ASSERT_EQ(fast.size(), c.a);
            ASSERT_EQ(slow.size(), c.b);
            for (const Shot& b : slow) EXPECT_NEAR(b.speed, c.b_speed, 1e-5);
            const auto [alo, ahi] = Directions(fast);
            const auto [blo, bhi] = Directions(slow);
            EXPECT_NEAR(ahi - alo, c.a > 1 ? 8 : 0, 1e-3);
            EXPECT_NEAR(bhi - blo, 12, 1e-3);
            EXPECT_NEAR((alo + ahi) / 2, 270, 1e-3) << "no player: straight down";
            EXPECT_NEAR((blo + bhi) / 2, 270, 1e-3);
        }
        const std::vector<CInstance*> bullets = All(obj::tama_tusk_s_ao);
        ASSERT_FALSE(bullets.empty());
        EXPECT_EQ(Number(bullets[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(bullets[0], var::bullet_speed_frame), 50);
        // One sound a volley, although each volley is two fans.
        EXPECT_EQ(Sounds(snd::se_shot_m), 2);
        ExpectCleanBulletSet();
        ClearField();
    }
    // With a player, both fans aim at it.
    Rank(16);
    Player(100, 400);
    CInstance* kabo = Launch(obj::kabo_st4_c, 240, 100, 0, 0);
    const auto volleys = ByFrame(obj::tama_tusk_s_ao, kabo->alarm[0]);
    ASSERT_EQ(volleys.size(), 1u);
    const std::vector<Shot>& v = volleys.begin()->second;
    ASSERT_EQ(v.size(), 9u);
    const double aim = DirectionTo(240, 100, 100, 400);
    const auto [lo, hi] = Directions(v);
    EXPECT_NEAR((lo + hi) / 2, aim, 1e-3);
    // The nine bullets are the fans of four and five measured together. They share one centre, so
    // the overall width is that of the wider fan, 12, and not a sum with the 8 of the other.
    EXPECT_NEAR(hi - lo, 12, 1e-3);
    ExpectNoError();
}

}  // namespace
