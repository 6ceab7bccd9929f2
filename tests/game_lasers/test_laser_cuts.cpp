// Cutting a bending laser through its segments: the player's hit and the
// cancel hide positions that stay at their distance behind the head; the
// deletion scripts choose segments by their flags and place; a laser with
// nothing left to show goes; a segment that outlives its laser only bursts.
#include "tests/game_lasers/laser_fixture.h"

namespace {

constexpr double kStartY = 40;
constexpr double kSpeed = 2;
constexpr int kLength = 20;
// Late enough that every piece laid while the laser grew has expired.
constexpr int kSettled = 44;

class LaserCuts : public LaserRoom {
protected:
    // In the collision pass of frame f, position p lies on the point that
    // end step f - 1 - p recorded.
    static double PointY(int frame, int position) { return kStartY + kSpeed * (frame - 1 - position); }

    CInstance* Settled(double x = 240, int length = kLength)
    {
        CInstance* l = Bend(obj::laser_henyo_ao, x, kStartY, 270, kSpeed, length);
        Frames(kSettled);
        return l;
    }
    void CutAt(CInstance* cutter, int event, int position)
    {
        Inst(cutter).my(var::cut_pos) = PointY(kSettled + 1, position);
        Inst(cutter).my(var::cut_event) = event;
        Frames(1);
    }
    // Among the positions the laser has grown so far.
    static std::vector<int> HiddenPositions(CInstance* laser)
    {
        std::vector<int> out;
        const int grown = Number(laser, var::add_count);
        for (int i = 0; i < grown; ++i)
            if (Cell(laser, i, 9).real() == 0) out.push_back(i);
        return out;
    }
    // The enable flag of the segment now lying at position p (after an end
    // step in frame f, position p is the point of end step f - p).
    static double EnabledAt(int frame, int position)
    {
        const double y = kStartY + kSpeed * (frame - position);
        for (CInstance* s : Live(obj::laser_hit))
            if (std::fabs(s->y - y) < 0.01) return Number(s, var::enable_flag);
        return -1;
    }
};

TEST_F(LaserCuts, HitAtFiveHidesFourToSixAndTheGapKeepsItsDistance)
{
    CInstance* cutter = Cutter();
    CInstance* l = Settled();
    CutAt(cutter, 12, 5);
    EXPECT_EQ(HiddenPositions(l), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Runs(l), (std::vector<int>{4, 3, 13, -1}));
    EXPECT_EQ(Count(obj::ef_bullet_break2), 1);
    for (int frame : {kSettled + 1, kSettled + 8}) {
        if (frame > kSettled + 1) Frames(frame - kSettled - 1);
        EXPECT_EQ(HiddenPositions(l), (std::vector<int>{4, 5, 6})) << frame;
        for (int p = 0; p < kLength; ++p)
            EXPECT_EQ(EnabledAt(frame, p), p >= 4 && p <= 6 ? 0 : 1) << "frame " << frame << " position " << p;
    }
    EXPECT_EQ(Number(l, var::now_active_num), kLength - 3);
    ExpectNoError();
}

TEST_F(LaserCuts, WhichPositionsEachCutHides)
{
    struct Case {
        int event;
        int position;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {11, 1, {0, 1}}, {11, 0, {0}}, {11, 7, {7}}, {11, kLength - 1, {kLength - 1}},
        {12, 0, {0, 1}}, {12, kLength - 1, {kLength - 2, kLength - 1}},
    };
    for (const Case& c : cases) {
        CInstance* cutter = Cutter();
        CInstance* l = Settled();
        CutAt(cutter, c.event, c.position);
        EXPECT_EQ(HiddenPositions(l), c.hidden) << "event " << c.event << " at " << c.position;
        EXPECT_EQ(Inst(cutter).my(var::cut_event).real(), 0) << "the cutter found its segment";
        for (CInstance* i : Instances())
            if (i->object_index != obj::sound_manager) Call("instance_destroy", i->id);
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(LaserCuts, CutBeyondTheGrowingBandOnlyBursts)
{
    CInstance* cutter = Cutter();
    CInstance* l = Bend(obj::laser_henyo_ao, 240, kStartY, 270, kSpeed, kLength);
    Frames(4);
    // The newest piece of a young laser counts itself kLength - 4 further back.
    Inst(cutter).my(var::cut_pos) = PointY(5, 0);
    Inst(cutter).my(var::cut_event) = 11;
    Frames(1);
    EXPECT_EQ(Inst(cutter).my(var::cut_event).real(), 0);
    EXPECT_EQ(HiddenPositions(l), (std::vector<int>{})) << "nothing it has grown is hidden";
    EXPECT_EQ(Count(obj::ef_bullet_break2), 1);
    EXPECT_EQ(Number(l, var::now_active_num), 5);
    // Growth writes position 16 when it gets there.
    Frames(20);
    EXPECT_EQ(HiddenPositions(l), (std::vector<int>{}));
    EXPECT_EQ(Number(l, var::now_active_num), kLength);
}

TEST_F(LaserCuts, FullLaserWithEveryPositionCutGoes)
{
    CInstance* cutter = Cutter();
    CInstance* l = Settled();
    const int32_t id = l->id;
    Inst(cutter).my(var::order) = 1;  // tama_delete() in its step
    Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Count(obj::ef_bullet_break2), kLength);
    EXPECT_EQ(Count(obj::laser_hit), 1) << "only the piece whose slot the last end step reused";
    ExpectNoError();
}

class LaserDeletion : public LaserCuts {
protected:
    // Two lasers: one with positions 2 and 3 hidden, one spared by the
    // ordinary cancellers. The bursts the cutter's order makes.
    int Bursts(int order, double radius = 0)
    {
        CInstance* cutter = Cutter();
        CInstance* plain = Settled(100);
        CInstance* spared = Bend(obj::laser_henyo_mura, 300, kStartY, 270, kSpeed, kLength);
        Inst(spared).my(var::no_delete_flag) = 1;
        Frames(kSettled);
        for (int p : {2, 3}) Inst(plain).my(var::list).at(p, 9) = 0;
        Frames(1);
        Inst(cutter).set_position(100, PointY(2 * kSettled + 2, 0));
        Inst(cutter).my(var::cut_radius) = radius;
        Inst(cutter).my(var::order) = order;
        const int before = Count(obj::ef_bullet_break2);
        Frames(1);
        return Count(obj::ef_bullet_break2) - before;
    }
};

TEST_F(LaserDeletion, ModeZeroSkipsDisabledAndSpared) { EXPECT_EQ(Bursts(1), kLength - 2); }

TEST_F(LaserDeletion, ModeOneTakesSparedButNotDisabled) { EXPECT_EQ(Bursts(2), 2 * kLength - 2); }

TEST_F(LaserDeletion, CircleTakesEnabledPiecesWithinItsRadius)
{
    // Positions 0 to 3 lie within 7 of the head; 2 and 3 are hidden.
    EXPECT_EQ(Bursts(3, 7), 2);
}

TEST_F(LaserCuts, DeletionAfterTheLaserWentOnlyBursts)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 460, 270, 4, 10);
    CInstance* cutter = Cutter();
    const int32_t id = l->id;
    Frames(22);
    ASSERT_TRUE(Alive(id));
    Inst(cutter).my(var::order) = 4;  // tama_delete() in its end step, after the laser's
    Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Count(obj::ef_bullet_break2), 1) << "the piece the laser no longer listed";
    ExpectNoError();
}

}  // namespace
