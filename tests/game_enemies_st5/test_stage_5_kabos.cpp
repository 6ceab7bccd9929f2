// The fifth stage's kabos at set ranks: the star spawners and the options
// their kabos drop, and the kabobei stream with its spawners and death shot.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies_st5/stage_5_fixture.h"

namespace {

// Runs the stage's small enemies and their spawners frame by frame and compares what they create
// with tables of frames, places, headings and speeds. Each test sets the rank first, creates an
// instance with Launch or Make, then advances time with Frames or with helpers that also collect
// arrivals. Hand-written loops keep the known ids in `seen`; an object is new if its id was absent
// before the frame, so the set is refreshed only after that frame's last query. ClearField
// separates the cases inside a test.
class StageFiveKabos : public StageFive {};

// Each per-rank table has seven rows in this order and is read with the same index r, so a rank
// added here needs a row in each. The values sit on both sides of steps in behaviour: an option
// fires 10 fans at rank 5 but 12 at rank 6.
const double kRanks[] = {1, 5, 6, 9, 10, 15, 16};
// The stream's heights, turn by turn, 80 + 75 above or below.
const double kSwing[12] = {5, 15.0481, 42.5, 80, 117.5, 144.9519, 155, 144.9519, 117.5, 80, 42.5, 15.0481};

// ---- the option-dropping kabos ----

TEST_F(StageFiveKabos, TheStarSpawnersLetTheirKabosInAtTheStarsPoints)
{
    // The xs walk a five-pointed star of radius 50, going on 144 degrees a turn: for 160 the
    // offsets are -50 * sin(144k), so 0, -29.39, +47.55, -47.55 and +29.39. The first spawner's
    // sixth kabo comes back to the starting point, while the second spawner stops after five. On
    // the right half the signs are reversed.
    const struct {
        int32_t spawner;
        double x, heading;
        std::vector<double> xs;
    } cases[] = {
        {obj::de_kabo_st5_a, 160, 240, {160, 130.61, 207.55, 112.45, 189.39, 160}},
        {obj::de_kabo_st5_a, 320, 300, {320, 349.39, 272.45, 367.55, 290.61, 320}},
        // On the centre line: the left's sense and slant.
        {obj::de_kabo_st5_a, 240, 240, {240, 210.61, 287.55, 192.45, 269.39, 240}},
        {obj::de_kabo_st5_a2, 280, 225, {280, 309.39, 232.45, 327.55, 250.61}},
        {obj::de_kabo_st5_a2, 200, 315, {200, 170.61, 247.55, 152.45, 229.39}},
    };
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* spawner = Launch(c.spawner, c.x, -16, 0, 270);
        EXPECT_EQ(Number(spawner, var::side), c.x > 240 ? -1 : 1);
        const auto kabos = Arrivals(obj::kabo_st5_a, 24 * int(c.xs.size()) + 60);
        EXPECT_FALSE(Alive(spawner));
        std::vector<int> frames;
        for (int k = 0; k < int(c.xs.size()); ++k) frames.push_back(1 + 24 * k);
        ASSERT_EQ(FramesOf(kabos), frames);
        // Advanced inside the position check below, so that check must run exactly once for each
        // arrival.
        size_t k = 0;
        for (const auto& [frame, made] : kabos) {
            SCOPED_TRACE(k);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_NEAR(made[0].xstart, c.xs[k++], 0.005);
            EXPECT_EQ(made[0].ystart, -16);
            EXPECT_EQ(made[0].direction, c.heading);
            EXPECT_NEAR(made[0].speed, 2.4, 1e-6);
        }
        ClearField();
    }
    ExpectNoError();
}

// Options of a kabo at rest: when each comes, how many fans it fires and how
// fast, and that the next never comes while one is alive.
TEST_F(StageFiveKabos, AKabosOptionsFireTheirFansByRank)
{
    const struct {
        int interval;
        size_t fans;
        double first;
    } cases[] = {{90, 10, 4.8}, {70, 10, 5.2}, {70, 12, 5.2}, {50, 12, 5.4},
                 {50, 14, 5.6}, {35, 14, 6.0}, {35, 15, 6.0}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st5_a, 240, 150, 0, 270);
        std::vector<int> made;
        std::map<int, std::vector<Shot>> fans;
        std::set<int32_t> seen = Ids();
        // The 30 extra frames just hold the second option's whole volley: with 15 fans the last
        // comes 29 frames after the option. They also stop short of a third option, which at the
        // shortest interval of 35 would be due at frame 80, while the loop ends at 75.
        for (int f = 1; f <= 10 + cases[r].interval + 30; ++f) {
            Frames(1);
            for (CInstance* o : NewOf(obj::op_kabo_st5_a, seen)) {
                made.push_back(f);
                EXPECT_EQ(Number(o, var::parent), kabo->id);
            }
            for (CInstance* b : NewOf(obj::tama_tika_ao, seen))
                fans[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            EXPECT_LE(All(obj::op_kabo_st5_a).size(), 1u) << "frame " << f;
            seen = Ids();
        }
        ASSERT_EQ(made, (std::vector<int>{10, 10 + cases[r].interval}));
        // Each option fans every other step from the step after it came.
        std::vector<int> want;
        // At rank 1 the options come at 10 and 100, so the fans are due at 11, 13, ... 29 and 101,
        // 103, ... 119. The list comes out ascending, as the map's keys do, because an option has
        // finished before the next one comes.
        for (int o : made)
            for (size_t k = 0; k < cases[r].fans; ++k) want.push_back(o + 1 + 2 * int(k));
        ASSERT_EQ(Keys(fans), want);
        // Counts fans across both options; the remainder by the fan count starts the speeds again
        // for the second. At rank 1 fan 9 flies at 4.8 + 1.8 = 6.6 and fan 10 is back at 4.8.
        size_t k = 0;
        for (const auto& [frame, fan] : fans) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(fan.size(), 3u);
            std::vector<double> turns;
            for (const Shot& b : fan) {
                // One jittered point for the three, within 16 of the kabo.
                EXPECT_EQ(b.xstart, fan[0].xstart);
                EXPECT_EQ(b.ystart, fan[0].ystart);
                EXPECT_LE(std::abs(b.xstart - 240), 16 + 1e-3);
                EXPECT_LE(std::abs(b.ystart - 150), 16 + 1e-3);
                EXPECT_NEAR(b.speed, cases[r].first + 0.2 * double(k % cases[r].fans), 1e-5);
                turns.push_back(Turn(270, b.direction));
            }
            std::sort(turns.begin(), turns.end());
            EXPECT_NEAR(turns[0], -35, 1e-3);
            EXPECT_NEAR(turns[1], 0, 1e-3) << "no player: straight down";
            EXPECT_NEAR(turns[2], 35, 1e-3);
            ++k;
        }
        EXPECT_NE(fans.begin()->second[0].xstart, std::next(fans.begin())->second[0].xstart) << "a new jitter each fan";
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveKabos, AnOrphanedOptionFiresTheFanDueAndIsGoneAtTheEndOfThatStep)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabo_st5_a, 240, 150, 0, 270);
    Frames(12);  // the option came at 10 and fanned at 11; its next is due at 13
    const std::vector<CInstance*> options = All(obj::op_kabo_st5_a);
    ASSERT_EQ(options.size(), 1u);
    const int32_t option = options[0]->id;
    // Destroyed between frames, so frame 13 is both the option's first without its kabo and the
    // one its second fan is due in. A third fan would be due at 15, inside the ten frames checked
    // at the end.
    Instance_Destroy(kabo);
    const auto fans = ByFrame(obj::tama_tika_ao, 1);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans.begin()->second.size(), 3u);
    EXPECT_FALSE(Alive(option));
    EXPECT_TRUE(ByFrame(obj::tama_tika_ao, 10).empty());
    ExpectNoError();
}

// ---- the kabobei stream ----

TEST_F(StageFiveKabos, TheStreamSpawnersTurnEveryTenStepsAtTheSwingsHeights)
{
    // A life is ten steps for each turn, so 36 turns make 360. The last kabobei comes at 351 and
    // the spawner outlives it by nine steps, which is why its end is checked apart from the
    // arrivals.
    const struct {
        int32_t spawner;
        int life;
        size_t turns;
    } cases[] = {{obj::de_kabobei_st5_b, 360, 36}, {obj::de_kabobei_st5_a, 1260, 126}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        CInstance* spawner = Make(c.spawner, 0, 0);
        std::vector<std::pair<int, Arrival>> made;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= c.life + 20; ++f) {
            Frames(1);
            for (CInstance* e : NewOf(obj::kabobei_st5_a, seen)) {
                made.push_back({f, {e->id, e->xstart, e->ystart, e->direction, e->speed}});
                // Sent in at 3, turned once by its first step.
                EXPECT_EQ(e->speed, 3);
                EXPECT_NEAR(e->direction, e->xstart > 240 ? 224.5 : 315.5, 1e-4);
            }
            if (f == c.life - 1) EXPECT_TRUE(Alive(spawner));
            if (f == c.life) EXPECT_FALSE(Alive(spawner));
            seen = Ids();
        }
        ASSERT_EQ(made.size(), c.turns);
        // Turn k stands at 80 - 75 * cos(30k) in degrees: k = 0 gives 5, k = 2 gives 42.5 and k =
        // 6 gives 155. Twelve turns close the circle, so the index is taken modulo 12, and the
        // longer spawner's 126 turns go round ten and a half times.
        for (size_t k = 0; k < made.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(made[k].first, 1 + 10 * int(k));
            EXPECT_EQ(made[k].second.xstart, k % 2 == 0 ? 496 : -16) << "the right edge first";
            // Single precision of the growing angle moves the later ones by
            // a few ten-thousandths.
            EXPECT_NEAR(made[k].second.ystart, kSwing[k % 12], 5e-4);
        }
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveKabos, WhileABossIsOnStageTheStreamLetsNothingInButKeepsItsBeat)
{
    Rank(1);
    CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
    Make(obj::de_kabobei_st5_b, 0, 0);
    const std::set<int32_t> before = Ids();
    Frames(50);  // five turns lost
    EXPECT_TRUE(NewOf(obj::kabobei_st5_a, before).empty());
    Instance_Destroy(boss);
    for (CInstance* i : Instances())
        if (Object_IsDescendantOf(i->object_index, obj::boss_base)) Instance_Destroy(i);
    // Frames 51 to 70 hold turns k = 5 and k = 6. Had the blocked turns not been counted, the
    // stream would begin at the right edge at height 5.
    const auto made = Flat(Arrivals(obj::kabobei_st5_a, 20));
    ASSERT_EQ(made.size(), 2u);
    // The sixth and seventh turns' edges and heights.
    EXPECT_EQ(made[0].xstart, -16);
    EXPECT_NEAR(made[0].ystart, kSwing[5], 1e-4);
    EXPECT_EQ(made[1].xstart, 496);
    EXPECT_NEAR(made[1].ystart, kSwing[6], 1e-4);
    ExpectNoError();
}

// With the fixture's seed, some kabobei draw a first alarm of 0: those and
// only those never fire.
TEST_F(StageFiveKabos, AKabobeiWhoseFirstDrawIsNoughtNeverFires)
{
    Rank(1);
    Make(obj::de_kabobei_st5_a, 0, 0);
    std::map<int32_t, int> first;  // the first alarm of each made in time to fire
    std::map<int32_t, std::pair<double, double>> at;
    std::set<int32_t> fired;
    std::set<int32_t> seen = Ids();
    // The spawner lives 1260 steps, so the stream outlasts the loop. Kabobei are noted up to frame
    // 680 only: the last of these comes at 671 and, with an alarm of at most 15, has time to fire
    // before 700, so a missing shot means that it never fires.
    for (int f = 1; f <= 700; ++f) {
        // Positions are noted before the frame because a shot starts where its kabobei stood when
        // the alarm ran, ahead of that frame's movement. The exact match of both coordinates is
        // what tells which kabobei fired.
        at.clear();
        for (CInstance* e : All(obj::kabobei_st5_a)) at[e->id] = {e->x, e->y};
        Frames(1);
        for (CInstance* b : NewOf(obj::tama_tusk_s_ao, seen))
            for (const auto& [id, p] : at)
                if (p.first == b->xstart && p.second == b->ystart) fired.insert(id);
        // Made during the alarms, it counts its own from the next frame.
        if (f <= 680)
            for (CInstance* e : NewOf(obj::kabobei_st5_a, seen)) first[e->id] = AlarmOf(e, 0);
        seen = Ids();
    }
    size_t silent = 0;
    for (const auto& [id, alarm] : first) {
        SCOPED_TRACE(id);
        EXPECT_GE(alarm, 0);
        EXPECT_LE(alarm, 15);
        if (alarm == 0) ++silent;
        EXPECT_EQ(fired.count(id), alarm == 0 ? 0u : 1u) << "first alarm " << alarm;
    }
    ASSERT_GT(silent, 0u) << "the seed gives at least one";
    EXPECT_LT(silent, first.size() / 4);
    ExpectNoError();
}

TEST_F(StageFiveKabos, AKabobeiDropsPairsSquareToItsHeadingByRank)
{
    const struct {
        double speed;
        int interval;
    } cases[] = {{6.6, 32}, {7.2, 16}, {7.2, 16}, {7.5, 12}, {7.5, 12}, {7.8, 10}, {7.8, 10}};
    for (size_t r = 0; r < std::size(kRanks); ++r) {
        SCOPED_TRACE(kRanks[r]);
        Rank(kRanks[r]);
        CInstance* e = Launch(obj::kabobei_st5_a, 240, 150, 0, 200);
        SetAlarm(e, 0, 1);
        std::vector<int> frames;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= 1 + cases[r].interval; ++f) {
            // Read before the frame, since the kabobei also turns during it and the pair is square
            // to the heading it had when the alarm ran.
            const double heading = e->direction;
            Frames(1);
            const std::vector<CInstance*> pair = NewOf(obj::tama_tusk_s_ao, seen);
            seen = Ids();
            if (pair.empty()) continue;
            frames.push_back(f);
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_NEAR(std::abs(Turn(pair[0]->direction, pair[1]->direction)), 180, 1e-3);
            for (CInstance* b : pair) {
                EXPECT_NEAR(std::abs(Turn(heading, b->direction)), 90, 2 + 1e-3);
                EXPECT_NEAR(BulletSpeed(b), cases[r].speed, 1e-5);
                EXPECT_EQ(Number(b, var::bullet_add_speed), -4);
            }
        }
        EXPECT_EQ(frames, (std::vector<int>{1, 1 + cases[r].interval}));
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageFiveKabos, AKabobeiTurnsOneWayForLifeByWhereItCameIn)
{
    Rank(1);
    CInstance* right = Launch(obj::kabobei_st5_a, 496, 80, 3, 225);
    CInstance* left = Launch(obj::kabobei_st5_a, -16, 80, 3, 315);
    double r0 = right->direction, l0 = left->direction;
    bool crossed = false;
    for (int f = 1; f <= 150; ++f) {
        Frames(1);
        // Leaving the room ends the loop early without a failure; the crossing check after it then
        // proves that the run was long enough to matter.
        if (!Alive(right) || !Alive(left)) break;
        EXPECT_NEAR(Turn(r0, right->direction), -0.5, 1e-4);
        EXPECT_NEAR(Turn(l0, left->direction), 0.5, 1e-4);
        r0 = right->direction;
        l0 = left->direction;
        if (right->x < 240) crossed = true;
    }
    EXPECT_TRUE(crossed) << "the one from the right keeps its sense past the centre";
    ExpectNoError();
}

TEST_F(StageFiveKabos, TheDeathShotThrowsOneRingAtThePlayerAboveTheLowestBand)
{
    // A row with 0 bullets means that the shot object still appears but goes without throwing a
    // ring; its speed is not read.
    const struct {
        size_t bullets;
        double speed;
    } cases[] = {{0, 0}, {0, 0}, {8, 4.4}, {8, 4.4}, {8, 4.8}, {8, 4.8}, {10, 5.1}};
    for (bool with_player : {true, false}) {
        for (size_t r = 0; r < std::size(kRanks); ++r) {
            SCOPED_TRACE(kRanks[r]);
            SCOPED_TRACE(with_player);
            Rank(kRanks[r]);
            GameCalls().clear();
            CInstance* player = with_player ? Player(100, 420) : nullptr;
            CInstance* e = Launch(obj::kabobei_st5_a, 300, 150, 0, 200);
            SetAlarm(e, 0, 500);
            Kill(e);
            EXPECT_FALSE(Alive(e));
            KillAll(obj::item_de);  // no items for the stand-in player to take
            const std::vector<CInstance*> shots = All(obj::shot_kabobei_st5_a_dead);
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0]->x, 300);
            EXPECT_EQ(shots[0]->y, 150);
            const int32_t shot = shots[0]->id;
            const auto ring = ByFrame(obj::tama_drop_dai, 1);
            EXPECT_FALSE(Alive(shot)) << "gone at its first alarm";
            if (cases[r].bullets == 0) {
                EXPECT_TRUE(ring.empty());
            } else {
                ASSERT_EQ(ring.size(), 1u);
                const std::vector<Shot>& bullets = ring.begin()->second;
                ASSERT_EQ(bullets.size(), cases[r].bullets);
                const double aim = with_player ? DirectionTo(300, 150, 100, 420) : 270;
                // Exactly one bullet has to lie on the aim line, which fixes the ring's rotation;
                // with 8 bullets evenly spaced the neighbours would be 45 degrees away.
                size_t on = 0;
                for (const Shot& b : bullets) {
                    EXPECT_NEAR(b.speed, cases[r].speed, 1e-5);
                    if (std::abs(Turn(aim, b.direction)) < 1e-3) ++on;
                }
                EXPECT_EQ(on, 1u);
            }
            EXPECT_TRUE(ByFrame(obj::tama_drop_dai, 5).empty()) << "one ring at most";
            ClearField();
            // Removed by hand, so that no player from this case draws the aim of the next, above
            // all in the rounds that expect none.
            if (player) Instance_Destroy(player);
        }
    }
    ExpectNoError();
}

}  // namespace
