// The first stage's fairies at set ranks: the formations their spawners
// let in, the red fairy's volleys of rings, the green fairy's wide fans,
// the turning side taken where the turn starts and the ways out that the
// stopping and swarming fairies take by the side they came in on.
#include <cmath>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Rings are compared by angle and not by the order of their bullets, so a test can ask whether a
// direction is hit or lies in a gap.
class StageOneFairies : public StageEnemies {
protected:
    // The ring's bullet nearest a direction, in degrees off it.
    static double NearestTo(const std::vector<Shot>& ring, double direction)
    {
        // No turn is as large as 360, so an empty ring gives a value that fails the comparisons
        // below.
        double nearest = 360;
        for (const Shot& b : ring) nearest = std::min(nearest, std::fabs(Turn(direction, b.direction)));
        return nearest;
    }
};

// Each row gives the spawner's place, the steps between two fairies and, for each fairy in order,
// its offset and entry speed. The heading depends on the spawner's side, and one at exactly 240
// sends its slanting fairies toward 300, as one on the left does.
TEST_F(StageOneFairies, SpawnersLetTheirFormationsInAtTheirOwnPacesAndHeadings)
{
    // Both shapes have radius 80 and start at 90 degrees, stepping 144 for the pentagon and 720 /
    // 7 for the heptagon. The speed is 8 - 2 sin(angle), so the pentagon's second fairy, at 234
    // degrees, gets -47.02 and 9.618.
    const std::vector<double> pentagon_dx = {0, -47.02, 76.08, -76.08, 47.02};
    const std::vector<double> pentagon_speed = {6, 9.618, 7.382, 7.382, 9.618};
    const std::vector<double> heptagon_dx = {0, -77.99, 34.71, 62.55, -62.55, -34.71, 77.99};
    const std::vector<double> heptagon_speed = {6, 8.45, 9.80, 6.75, 6.75, 9.80, 8.45};
    const struct {
        int32_t spawner, fairy;
        double x;
        int gap;
        std::vector<double> dx, speed;
        double heading;
    } cases[] = {
        {obj::de_st1_fairy_a, obj::fairy_st1_b, 440, 20, pentagon_dx, pentagon_speed, 240},
        {obj::de_st1_fairy_a, obj::fairy_st1_b, 40, 20, pentagon_dx, pentagon_speed, 300},
        // Radius 180 from 90 degrees: the stage's spawner at 240.
        {obj::de_st1_fairy_b, obj::fairy_st1_c, 240, 60, {0, -175.487, 78.099, 140.73, -140.73, -78.099, 175.487},
         {5, 6.834, 7.851, 5.565, 5.565, 7.851, 6.834}, 270},
        // Radius 220 and speed 7.5 from 300 degrees.
        {obj::de_st1_fairy_c, obj::fairy_st1_c, 240, 60, {110, 161.271, -181.773, -80.375, 217.543, -16.441, -210.226},
         {8.799, 6.4797, 6.655, 8.8963, 7.7236, 6.0042, 7.9421}, 270},
        {obj::de_fairy_st1_e, obj::fairy_st1_e, 360, 12, heptagon_dx, heptagon_speed, 240},
        {obj::de_fairy_st1_e, obj::fairy_st1_e, 120, 12, heptagon_dx, heptagon_speed, 300},
        {obj::de_fairy_st1_e, obj::fairy_st1_e, 240, 12, heptagon_dx, heptagon_speed, 300},
    };
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawner);
        SCOPED_TRACE(c.x);
        const size_t n = c.dx.size();
        // The first comes in step 1 and the rest a gap apart, so seven fairies 60 apart end at
        // step 361.
        const int last = 1 + c.gap * int(n - 1);
        CInstance* spawner = Launch(c.spawner, c.x, -16, 0, 0);
        // Values are copied at the moment of arrival, because the longer formations outlast their
        // first fairies' time on screen.
        struct Seen {
            int frame;
            double dx, y, entry, direction;
        };
        std::vector<Seen> seen;
        std::set<int32_t> known = Ids();
        for (int f = 1; f <= last; ++f) {
            Frames(1);
            // Each as it comes, before it can fly out of the view.
            for (CInstance* fairy : NewOf(c.fairy, known)) {
                known.insert(fairy->id);
                seen.push_back({f, fairy->xstart - c.x, fairy->ystart, Number(fairy, var::minus_speed),
                                fairy->direction});
            }
            if (f == last - 1) EXPECT_TRUE(Alive(spawner));
        }
        EXPECT_FALSE(Alive(spawner)) << "gone in the alarm of its last";
        ASSERT_EQ(seen.size(), n);
        for (size_t k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(seen[k].frame, 1 + c.gap * int(k));
            EXPECT_NEAR(seen[k].dx, c.dx[k], 0.01);
            EXPECT_EQ(seen[k].y, -16);
            EXPECT_NEAR(seen[k].entry, c.speed[k], 0.01);
            EXPECT_NEAR(seen[k].direction, c.heading, 1e-4);
        }
        // The early fairies have begun firing while the later ones were still coming in, so their
        // emitters and bullets are cleared with them.
        for (int32_t o : {c.fairy, obj::fairy_st1_c_shot, obj::tama_m_ao, obj::tama_needle_ao}) KillAll(o);
    }
    ExpectNoError();
}

// The fairy is launched at rest, so its distance to the bullets and the step of its turn can be
// checked without its own movement getting in the way.
TEST_F(StageOneFairies, TheRedFairyAlternatesItsRingsAndTurnsUpAt400)
{
    // 25 and 50 steps apart by turns; alarm 1, armed by alarm 0, counts
    // down in the same pass, so it comes a step sooner.
    const int schedule[] = {90, 114, 164, 188, 238, 262, 312, 336};
    const struct {
        double rank;
        size_t ring;
        double speed;
        int volleys;
    } cases[] = {{1, 11, 2, 2}, {6, 16, 2.5, 4}, {10, 18, 3, 6}, {11, 20, 3, 6}, {16, 30, 4.2, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        // At rest: it does not brake, and still turns at its time.
        CInstance* fairy = Launch(obj::fairy_st1_a, 240, 250, 0, 270);
        const auto volleys = ByFrame(obj::tama_l_ao, 400);
        // A lower rank fires the same timetable and stops sooner, so the expected frames are the
        // first few of the schedule. Even at rank 16 a ninth volley, due at step 386, would fall
        // within the 400 frames and be noticed.
        EXPECT_EQ(Keys(volleys), std::vector<int>(schedule, schedule + c.volleys));
        const bool pairs = c.rank > 10;
        size_t k = 0;
        for (const auto& [frame, bullets] : volleys) {
            SCOPED_TRACE(frame);
            // Alarm 0 leaves a gap straight down in its first ring, alarm 1
            // puts a bullet there; a second ring takes the other.
            const bool alarm_one = k++ % 2 == 1;
            ASSERT_EQ(bullets.size(), c.ring * (pairs ? 2 : 1));
            std::vector<Shot> first, second;
            // The rings of a pair are told apart by speed, the second being 0.5 faster. A bullet
            // with a wrong speed lands in the second group and leaves the first one short.
            for (const Shot& b : bullets) (std::fabs(b.speed - c.speed) < 1e-5 ? first : second).push_back(b);
            ASSERT_EQ(first.size(), c.ring);
            // Half a spacing off means that straight down lies in a gap: 9 degrees for a ring of
            // 20. Zero means that a bullet goes straight down.
            EXPECT_NEAR(NearestTo(first, 270), alarm_one ? 0 : 180 / double(c.ring), 1e-3);
            if (pairs) {
                ASSERT_EQ(second.size(), c.ring);
                for (const Shot& b : second) EXPECT_NEAR(b.speed, c.speed + 0.5, 1e-5);
                EXPECT_NEAR(NearestTo(second, 270), alarm_one ? 180 / double(c.ring) : 0, 1e-3);
            }
            // Twenty pixels out from the fairy.
            EXPECT_NEAR(std::hypot(first[0].xstart - 240, first[0].ystart - 250), 20, 1e-3);
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), c.volleys);
        // After 400 steps it still rests and faces down. Step 401 turns it round, and the speeding
        // up begins in step 402.
        EXPECT_EQ(fairy->direction, 270.0f);
        EXPECT_EQ(fairy->speed, 0.0f);
        Frames(1);
        EXPECT_EQ(fairy->direction, 90.0f);
        Frames(1);
        EXPECT_NEAR(fairy->speed, 0.03, 1e-6);
        ExpectCleanBulletSet();
        Instance_Destroy(fairy);
        KillAll(obj::tama_l_ao);
    }
    ExpectNoError();
}

// The fan is measured from the aim, which is the player's direction or straight down when there is
// none. Its outer bullets must lie half the spread to either side, so at rank 1 they are 92
// degrees off.
TEST_F(StageOneFairies, TheGreenFairyFiresWideFansThatSlowDown)
{
    const struct {
        double rank;
        size_t fan;
        double spread;
        std::vector<int> frames;
        bool player;
    } cases[] = {
        {1, 4, 184, {40}, false},
        {6, 6, 204, {40}, false},
        {6, 6, 204, {40}, true},
        {10, 10, 220, {40, 100}, false},
        {16, 14, 244, {40, 100, 160, 220}, false},
    };
    const double px = 420, py = 460;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        SCOPED_TRACE(c.player);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* player = c.player ? Player(px, py) : nullptr;
        CInstance* fairy = Launch(obj::fairy_st1_b, 240, 250, 0, 270);
        std::vector<int> frames;
        std::vector<int32_t> first_fan;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= 240; ++f) {
            // Where it fired from: its alarm runs before it moves.
            const double fx = fairy->x, fy = fairy->y;
            Frames(1);
            // Down to their last speed 30 steps after their flash.
            if (f == 40 + 8 + 30 + 2)
                for (int32_t id : first_fan) {
                    CInstance* b = Instance_Find(id);
                    ASSERT_TRUE(b && !b->marked);
                    EXPECT_NEAR(b->speed, 0.5 + c.rank / 32, 1e-4);
                }
            const std::vector<CInstance*> fan = NewOf(obj::tama_m_ao, seen);
            if (fan.empty()) continue;
            SCOPED_TRACE(f);
            frames.push_back(f);
            ASSERT_EQ(fan.size(), c.fan);
            const double aim = player ? DirectionTo(fx, fy, px, py) : 270;
            // Starts from the opposite ends of the range of a turn, so the first bullet replaces
            // both.
            double low = 180, high = -180;
            for (CInstance* b : fan) {
                seen.insert(b->id);
                // The frame was recorded just above, so a size of one means that this is the first
                // fan.
                if (frames.size() == 1) first_fan.push_back(b->id);
                const double off = Turn(aim, b->direction);
                low = std::min(low, off);
                high = std::max(high, off);
                EXPECT_NEAR(std::hypot(b->xstart - fx, b->ystart - fy), 8, 1e-3);
                EXPECT_NEAR(BulletSpeed(b), 5.5 + c.rank / 32, 1e-5);
            }
            EXPECT_NEAR(low, -c.spread / 2, 1e-3);
            EXPECT_NEAR(high, c.spread / 2, 1e-3);
            ExpectCleanBulletSet();
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(Sounds(snd::se_shot_m), int(c.frames.size()));
        Instance_Destroy(fairy);
        if (player) Instance_Destroy(player);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

// The last two rows carry the fairies across the middle while they brake: from 230 at speed 1 they
// come to rest near 254.5, yet they still leave to the right, as their start on the left demands.
TEST_F(StageOneFairies, StoppingAndSwarmingFairiesLeaveAwayFromWhereTheyCameIn)
{
    // Decided by where each came in, not by where it stands at the turn.
    const struct {
        double x, direction, speed, low, high;
    } cases[] = {
        {100, 270, 0, 315, 345}, {240, 270, 0, 195, 225}, {380, 270, 0, 195, 225},
        {230, 0, 1, 315, 345},   {250, 180, 1, 195, 225},
    };
    Rank(1);
    for (int32_t object : {obj::fairy_st1_b, obj::fairy_st1_e}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(object);
            SCOPED_TRACE(c.x);
            std::vector<CInstance*> fairies;
            // Six at once, since the way out is partly random: all have to stay within the range,
            // and they must not all share one direction.
            for (int k = 0; k < 6; ++k) fairies.push_back(Launch(object, c.x, 100 + 20 * k, c.speed, c.direction));
            Frames(100);
            for (CInstance* f : fairies) {
                EXPECT_EQ(f->direction, float(c.direction));
                EXPECT_EQ(f->speed, 0.0f);
            }
            if (c.speed > 0) EXPECT_LT((fairies[0]->x - 240) * (c.x - 240), 0) << "across the middle";
            Frames(1);
            std::set<float> ways;
            for (CInstance* f : fairies) {
                EXPECT_GE(f->direction, c.low);
                EXPECT_LE(f->direction, c.high);
                ways.insert(f->direction);
                EXPECT_EQ(f->speed, 0.0f);
            }
            EXPECT_GT(ways.size(), 1u) << "each a little at random";
            // Speeding up starts the step after the turn at 0.03 a step. 66 steps give 1.98 and
            // the next gives 2.01, where it stays because 2 has been reached.
            Frames(66);
            EXPECT_LT(fairies[0]->speed, 2);
            Frames(1);
            EXPECT_NEAR(fairies[0]->speed, 2.01, 1e-4);
            Frames(3);
            EXPECT_NEAR(fairies[0]->speed, 2.01, 1e-4);
            KillAll(object);
            KillAll(obj::tama_m_ao);
        }
    }
    ExpectNoError();
}

// The opposite of the stopping fairies' rule: these start on one side, drift 24.5 pixels over the
// middle while braking, and turn as the side they have reached requires.
TEST_F(StageOneFairies, ATurningFairyTakesItsSideFromWhereItStandsAtTheTurn)
{
    const struct {
        double x, direction, add_dir;
    } cases[] = {{230, 0, -1.5}, {250, 180, 1.5}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* fairy = Launch(obj::fairy_st1_d, c.x, 100, 1, c.direction);
        Frames(100);
        EXPECT_NEAR(fairy->x, c.x + (c.direction == 0 ? 24.5 : -24.5), 0.1);
        Frames(1);
        EXPECT_EQ(Number(fairy, var::add_dir), c.add_dir);
        Frames(60);
        // Turn is signed, so this checks the way round as well as the amount: 60 steps of 1.5 are
        // 90 degrees.
        EXPECT_NEAR(Turn(c.direction, fairy->direction), 60 * c.add_dir, 1e-3);
        Frames(60);
        // Half a circle can come out as 180 or -180, so only its size is compared.
        EXPECT_NEAR(std::fabs(Turn(c.direction, fairy->direction)), 180, 1e-3);
        Instance_Destroy(fairy);
        KillAll(obj::tama_needle_ao);
    }
    ExpectNoError();
}

}  // namespace
