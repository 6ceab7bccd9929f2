// The death sequences and the break ring: where their pieces start, what
// they leave, how long they last and what they sound and shake.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies/enemy_fixture.h"

namespace {

// Every sequence here is made on this one point, so a piece's offset from the centre is its start
// position minus these two numbers.
constexpr double kCx = 200;
constexpr double kCy = 220;

// Measured from where the piece was created, not from where it is now, so pieces that have already
// flown for some frames still give the radius they were emitted at.
double RadiusOf(const CInstance* i) { return std::hypot(i->xstart - kCx, i->ystart - kCy); }

class Sequences : public EnemyRoom {
protected:
    // Pieces of an object in the order they were made.
    static std::vector<CInstance*> Pieces(int32_t object)
    {
        // The tests below pick pieces by index, which needs creation order. Sorting by id gives it
        // because later instances get higher ids.
        std::vector<CInstance*> out = All(object);
        std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return out;
    }
};

// Each step's gain in radius is a fixed fraction of the one before. For the fairy the gains are 9,
// 7.2 and 5.76, a factor of 0.8, giving 9, 16.2 and 21.96. The two bosses use 0.85: 9 + 7.65 +
// 6.5025 = 23.1525. The leading 0 is the Create's own piece, on the centre.
TEST_F(Sequences, TheSpiralWidensByItsEasing)
{
    // The object of the Create's pieces and of the steps', and how many
    // pieces each step adds (the big boss adds its large flame).
    const struct {
        int32_t sequence;
        int32_t first_piece, step_piece;
        int create_count, step_count;
        double radii[4];
    } cases[] = {
        {obj::enemy_break_fairy, obj::ef_enemy_break_b, obj::ef_enemy_break_b, 2, 2, {0, 9, 16.2, 21.96}},
        {obj::enemy_break_midboss, obj::ef_enemy_break_a, obj::ef_enemy_break_a, 2, 2, {0, 12, 21.6, 29.28}},
        {obj::enemy_break_boss, obj::ef_enemy_break_b, obj::ef_enemy_break_b, 2, 2, {0, 9, 16.65, 23.1525}},
        {obj::enemy_break_boss_big, obj::ef_enemy_break_b, obj::ef_enemy_break_b, 2, 3, {0, 9, 16.65, 23.1525}},
        {obj::enemy_break_fairy_s, obj::ef_enemy_break_b, obj::ef_enemy_break_b, 1, 1, {0, 6, 10.8, 14.64}},
        {obj::enemy_break_obj, obj::ef_death_sand, obj::ef_death_sand, 1, 1, {0, 6, 10.8, 14.64}},
        {obj::enemy_break_bug, obj::ef_enemy_break_bug, obj::ef_enemy_break_bug, 1, 1, {0, 6, 10.8, 14.64}},
        {obj::enemy_break_blood, obj::ef_enemy_break_blood, obj::ef_enemy_break_bug, 1, 1, {0, 6, 10.8, 14.64}},
    };
    for (const auto& c : cases) {
        // Clears the last case's sequence and pieces, since most cases share a piece object and
        // the counts below would otherwise add up. The keeper stays.
        for (CInstance* i : Instances())
            if (i != keeper_) Instance_Destroy(i);
        Make(c.sequence, kCx, kCy);
        Frames(3);
        const auto created = Pieces(c.first_piece);
        ASSERT_FALSE(created.empty()) << c.sequence;
        std::vector<double> radii{RadiusOf(created[0])};
        const auto stepped = Pieces(c.step_piece);
        // When the Create and the steps use the same object, the Create's pieces come first in the
        // list and must be passed over. The fairy has 2 + 3 * 2 = 8 pieces and skips 2; the blood
        // break uses two objects, so it skips none and expects 3.
        const size_t skip = c.first_piece == c.step_piece ? size_t(c.create_count) : 0;
        ASSERT_EQ(stepped.size(), skip + 3 * size_t(c.step_count)) << c.sequence;
        // Takes the first piece of each step. For the big boss these are indices 2, 5 and 8, which
        // leaves out the large flame that closes each group of three.
        for (size_t e = 0; e < 3; ++e) radii.push_back(RadiusOf(stepped[skip + e * size_t(c.step_count)]));
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(radii[k], c.radii[k], 2e-3) << c.sequence << " emission " << k;
    }
    ExpectNoError();
}

TEST_F(Sequences, PairsLeaveFromOppositePointsAndTheMidbossFromFour)
{
    Make(obj::enemy_break_fairy, kCx, kCy);
    Frames(2);
    const auto flames = Pieces(obj::ef_enemy_break_b);
    ASSERT_EQ(flames.size(), 6u);
    // Index 0 and 1 are the Create's pair, which has no opposite points yet. From 2 on, each
    // neighbouring pair belongs to one step, and its offsets must cancel.
    for (size_t k = 2; k < 6; k += 2) {
        EXPECT_NEAR(flames[k]->xstart - kCx, -(flames[k + 1]->xstart - kCx), 2e-3);
        EXPECT_NEAR(flames[k]->ystart - kCy, -(flames[k + 1]->ystart - kCy), 2e-3);
    }
    EXPECT_EQ(flames[0]->xstart, flames[1]->xstart) << "the first pair starts on one point";

    Make(obj::enemy_break_midboss, kCx, kCy);
    // The fairy's sequence is still running, but it adds neither of the two objects counted next.
    Frames(1);
    const auto fire = Pieces(obj::ef_enemy_break_a);
    const auto sand = Pieces(obj::ef_death_sand);
    ASSERT_EQ(fire.size(), 4u);
    ASSERT_EQ(sand.size(), 2u);
    // Screen y grows downwards, so it is negated to get angles that turn counter-clockwise like
    // the engine's directions.
    auto angle = [](const CInstance* i) { return std::atan2(-(i->ystart - kCy), i->xstart - kCx) * 180 / M_PI; };
    // The first two flames lie on the centre and have no angle, so the step's first flame is the
    // reference for the other three pieces.
    const double base = angle(fire[2]);
    const double quarter[] = {angle(sand[0]) - base, angle(fire[3]) - base, angle(sand[1]) - base};
    const double want[] = {90, 180, 270};
    // Adding 720 keeps the difference positive before fmod, which would otherwise keep a minus
    // sign: -90 becomes 630 and then 270.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fmod(quarter[k] + 720, 360), want[k], 0.01) << k;
    ExpectNoError();
}

TEST_F(Sequences, EachSpiralLeavesOneRingButTheBugs)
{
    const struct {
        int32_t sequence;
        size_t rings;
    } cases[] = {{obj::enemy_break_fairy, 1},   {obj::enemy_break_midboss, 1}, {obj::enemy_break_boss, 1},
                 {obj::enemy_break_boss_big, 1}, {obj::enemy_break_fairy_s, 1}, {obj::enemy_break_obj, 1},
                 {obj::enemy_break_bug, 0},     {obj::enemy_break_blood, 1},   {obj::enemy_break_chain, 0}};
    for (const auto& c : cases) {
        // Only the rings need clearing. No frame runs in this test, so the older sequences cannot
        // add any, and a ring must come from the Create itself.
        for (CInstance* r : All(obj::break_ring)) Instance_Destroy(r);
        Make(c.sequence, kCx, kCy);
        const auto rings = All(obj::break_ring);
        EXPECT_EQ(rings.size(), c.rings) << c.sequence;
        for (CInstance* r : rings) EXPECT_EQ(r->x, kCx);
    }
}

TEST_F(Sequences, EachPlaysItsSoundOnce)
{
    const struct {
        int32_t sequence;
        int32_t sound;
    } cases[] = {{obj::enemy_break_fairy, snd::se_break_fairy},   {obj::enemy_break_midboss, snd::se_break_burn},
                 {obj::enemy_break_boss, snd::se_break_boss},     {obj::enemy_break_boss_big, snd::se_break_boss_big},
                 {obj::enemy_break_fairy_s, snd::se_break_fairy}, {obj::enemy_break_obj, snd::se_break_obj},
                 {obj::enemy_break_bug, snd::se_break_bug},       {obj::enemy_break_blood, snd::se_break_bug}};
    for (const auto& c : cases) {
        GameCalls().clear();
        Make(c.sequence, kCx, kCy);
        // Three steps are run so that a sound repeated by the step would be counted too.
        Frames(3);
        // The total catches an extra sound of another kind; the next line checks that the one call
        // is the right one.
        EXPECT_EQ(CallsNamed("audio_play_sound").size(), 1u) << c.sequence;
        EXPECT_EQ(Sounds(c.sound), 1) << c.sequence;
    }
}

TEST_F(Sequences, TheBurningSequencesShakeTheStage)
{
    CInstance* stage = Make(obj::stage_draw_manager, 0, 0);
    // No frame runs after this, so each value read below is just what the Creates wrote. The order
    // matters: the midboss must come once before the big boss, to show its 8, and once after, to
    // show that 32 stays.
    Set(stage, var::gap, 0);
    Make(obj::enemy_break_fairy, kCx, kCy);
    EXPECT_EQ(Number(stage, var::gap), 0);
    Make(obj::enemy_break_midboss, kCx, kCy);
    EXPECT_EQ(Number(stage, var::gap), 8);
    Make(obj::enemy_break_boss_big, kCx, kCy);
    EXPECT_EQ(Number(stage, var::gap), 32);
    Make(obj::enemy_break_midboss, kCx, kCy);
    EXPECT_EQ(Number(stage, var::gap), 32) << "a smaller shake does not lower a larger one";
}

TEST_F(Sequences, TheObjectBreakThrowsFifteenDebrisFromItsCentre)
{
    Make(obj::enemy_break_obj, kCx, kCy);
    // Read before any frame runs, so position and speed are those given at creation. The speed may
    // equal 2.5 but must stay below 6.5.
    const auto debris = All(obj::ef_zyari);
    ASSERT_EQ(debris.size(), 15u);
    for (CInstance* d : debris) {
        EXPECT_EQ(d->x, kCx);
        EXPECT_EQ(d->y, kCy);
        EXPECT_GE(d->speed, 2.5);
        EXPECT_LT(d->speed, 6.5);
    }
}

TEST_F(Sequences, TheChainBreakLeavesAPinkFlameBehindAndIsGone)
{
    CInstance* chain = Make(obj::enemy_break_chain, kCx, kCy);
    // The chain break does all its work in its Create and destroys itself there, so it is gone
    // before a single frame has run.
    EXPECT_FALSE(Alive(chain));
    const auto flames = All(obj::ef_overfire);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->sprite_index, spr::s_fire_pink);
    EXPECT_EQ(Inst(flames[0]).depth(), 2001);
    EXPECT_LT(flames[0]->speed, 1);
    EXPECT_EQ(Number(flames[0], var::shadow_flag), 0);
    const auto debris = All(obj::ef_zyari);
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_GE(debris[0]->speed, 0.5);
    EXPECT_LT(debris[0]->speed, 1.5);
}

TEST_F(Sequences, TheBigBossFlameIsLargeAndCrossesTheSpiral)
{
    CInstance* big = Make(obj::enemy_break_boss_big, kCx, kCy);
    // Must be read before the frame, because the step advances the angle after using it for the
    // large flame.
    const double dir = Number(big, var::dir);
    Frames(1);
    const auto flames = Pieces(obj::ef_enemy_break_b);
    ASSERT_EQ(flames.size(), 5u);
    // Two flames from the Create, two from the step's pair, then the large one, which starts on
    // the centre and not on the spiral.
    CInstance* large = flames[4];
    EXPECT_EQ(large->xstart, kCx);
    EXPECT_EQ(large->image_xscale, 3);
    EXPECT_EQ(large->image_yscale, 3);
    // The remainder gives the shortest signed difference, so 359.9995 against 0 counts as -0.0005
    // and not as almost a full turn.
    EXPECT_NEAR(std::remainder(large->direction - (dir + 90), 360), 0, 1e-3)
        << "the angle of the step, before it advances";
    EXPECT_GE(large->speed, 1);
    EXPECT_LT(large->speed, 4);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(flames[size_t(k)]->image_xscale, 1.75) << "the flame's own size";
}

TEST_F(Sequences, ASequenceEndsWhenItsAlarmRings)
{
    CInstance* q = Make(obj::enemy_break_fairy_s, kCx, kCy);
    // The eighth frame ends the sequence. Its alarm runs before the step event, so that frame
    // emits nothing and the total stays 1 + 7 = 8.
    Frames(7);
    EXPECT_TRUE(Alive(q));
    Frames(1);
    EXPECT_FALSE(Alive(q));
    EXPECT_EQ(All(obj::ef_enemy_break_b).size(), 8u) << "one from the Create and one from each of seven steps";
}

TEST_F(Sequences, TheRingWidensThinsAndTurnsForSixtyFourSteps)
{
    // The extra 0.7 shows that the ring is drawn from the floored position: the vertices below are
    // measured from 200 and 220 and would be off by 0.7 otherwise.
    CInstance* ring = Make(obj::break_ring, kCx + 0.7, kCy + 0.7);
    // Drawn before any step, and after each of the first five.
    const double sizes[] = {0, 10, 19, 27.1, 34.39, 40.951};
    const double drawn[] = {0, 10, 19, 27, 34, 40};
    for (int k = 0; k <= 5; ++k) {
        if (k > 0) Frames(1);
        EXPECT_NEAR(Number(ring, var::size), sizes[k], 1e-9) << k;
        EXPECT_EQ(Number(ring, var::thick), 16 - 0.25 * k);
        // Leaves only this Draw's calls in the log, so exactly two bands can be counted.
        GameCalls().clear();
        Draw(ring);
        // Two bands, each a strip that starts with an inner and an outer
        // vertex thick either side of the drawn radius, on the band's turn.
        std::vector<std::vector<std::pair<double, double>>> bands;
        for (const CallLine& c : GameCalls()) {
            if (c.name == "draw_primitive_begin_texture") bands.emplace_back();
            if (c.name == "draw_vertex_texture_colour" && !bands.empty())
                bands.back().emplace_back(c.args[0] - kCx, c.args[1] - kCy);
        }
        ASSERT_EQ(bands.size(), 2u);
        for (int band = 0; band < 2; ++band) {
            ASSERT_GE(bands[size_t(band)].size(), 2u);
            // The bands turn 3 degrees a step in opposite directions, so after five steps they
            // stand at 15 and -15.
            const double turn = (band == 0 ? 3 : -3) * k * M_PI / 180;
            double along[2], across[2];
            for (int v = 0; v < 2; ++v) {
                const auto [dx, dy] = bands[size_t(band)][size_t(v)];
                // Turns the vertex back by the band's angle. What is left along the axis is a
                // signed radius, and across it must be zero. The sign is needed because the inner
                // edge may lie beyond the centre: after one step the edges are 10 - 15.75 = -5.75
                // and 25.75.
                along[v] = dx * std::cos(turn) - dy * std::sin(turn);
                across[v] = dx * std::sin(turn) + dy * std::cos(turn);
            }
            EXPECT_NEAR((along[0] + along[1]) / 2, drawn[k], 1e-3) << k;
            EXPECT_NEAR((along[1] - along[0]) / 2, 16 - 0.25 * k, 1e-3) << k;
            EXPECT_NEAR(across[0], 0, 1e-3);
            EXPECT_NEAR(across[1], 0, 1e-3);
        }
    }
    // With the five steps above this makes 63, so the thickness is 16 - 63 * 0.25 = 0.25. The 64th
    // step takes it to zero and the ring goes.
    Frames(58);
    EXPECT_TRUE(Alive(ring));
    EXPECT_EQ(Number(ring, var::thick), 0.25);
    Frames(1);
    EXPECT_FALSE(Alive(ring));
    ExpectNoError();
}

}  // namespace
