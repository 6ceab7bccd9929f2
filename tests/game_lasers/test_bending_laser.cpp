// The bending laser's body: its kinds, its point table and templates, the
// segments it lays while it grows and once full, the runs of shown
// positions, and the ways it removes itself.
#include <map>

#include "tests/game_lasers/laser_fixture.h"

namespace {

using BendingLaser = LaserRoom;

// Bend runs tsl_Script_bullet_set_laser before it creates the laser, so length 60 and scale 2 are
// already in place here. Direction 270 is down the screen, where y grows.
TEST_F(BendingLaser, AquaKindAfterSetLaser)
{
    CInstance* l = Bend(obj::laser_henyo_aq, 240, 100, 270, 3, 60, 2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Number(l, var::length), 60);
    EXPECT_FLOAT_EQ(l->image_yscale, 2);
    EXPECT_EQ(Number(l, var::color_id), 7);
    EXPECT_EQ(Number(l, var::width), 3);
    EXPECT_FLOAT_EQ(l->image_speed, 0.333f);
    EXPECT_FLOAT_EQ(l->depth, -100);
    EXPECT_EQ(Inst(l).my(var::list).at(0, 0).operator Val().real(), 0);
    Frames(2);
    // One piece is laid per end step, and after two frames neither has expired, so both are there
    // to be checked.
    const std::vector<CInstance*> segments = Live(obj::laser_hit);
    ASSERT_EQ(segments.size(), 2u);
    for (CInstance* s : segments) {
        EXPECT_FLOAT_EQ(s->image_yscale, 6) << "12 pixels thick";
        EXPECT_FLOAT_EQ(s->image_xscale, 3) << "as long as one step";
        // The angle is taken modulo 360 because a reversed heading may be stored unwrapped: 270 +
        // 180 = 450 also counts as 90.
        EXPECT_NEAR(std::fmod(s->image_angle, 360.0), 90, 1e-3) << "pointing back along the path";
        EXPECT_NEAR(s->direction, 90, 1e-3);
        EXPECT_EQ(Number(s, var::parent), l->id);
        EXPECT_EQ(Number(s, var::color_id), 7);
        EXPECT_FLOAT_EQ(s->depth, -200);
        EXPECT_FALSE(s->visible);
    }
    // The band is 32 pixels wide: its corners lie 16 apart across the path.
    EXPECT_NEAR(std::fabs(Cell(l, 1, 4).real() - Cell(l, 1, 6).real()), 32, 1e-3);
    // Other events 21 and 22 are user events 11 and 12, the numbers a cutter puts in cut_event.
    // They are called directly here, without a collision; each leaves one burst, and the two
    // differ in the divisor of the burst's size.
    PerformInstanceEvent(segments[0], keeper_, kEventOther, 21);
    PerformInstanceEvent(segments[1], keeper_, kEventOther, 22);
    const std::vector<CInstance*> bursts = Live(obj::ef_bullet_break2);
    ASSERT_EQ(bursts.size(), 2u);
    for (CInstance* b : bursts) EXPECT_EQ(b->sprite_index, spr::s_fire_aqua);
    // Sized from the segment's own box: (2 x 6 + 1 x 3) / 2 over 10 and over 8.
    EXPECT_NEAR(bursts[0]->image_xscale, 7.5 / 10, 1e-5);
    EXPECT_NEAR(bursts[1]->image_xscale, 7.5 / 8, 1e-5);
    ExpectNoError();
}

// Spawn is used instead of Bend because Bend would fill in a length and scale of its own. What the
// laser shows here is what the reset alone left in the parameter set.
TEST_F(BendingLaser, ResetSetIsTenPointsAtScaleOne)
{
    for (int32_t kind : {obj::laser_henyo_ao, obj::laser_henyo_mura, obj::laser_henyo_blood}) {
        Run(tsl_Script_bullet_reset, keeper_);
        CInstance* l = Spawn(kind, 100, 100);
        EXPECT_EQ(Number(l, var::length), 10);
        EXPECT_FLOAT_EQ(l->image_yscale, 1);
    }
}

TEST_F(BendingLaser, ShortLengthsGiveTwoPoints)
{
    // A length below 2 is raised to 2, so 1, 0 and -3 all end the same way. No frame runs inside
    // the loop, so the three lasers grow together afterwards.
    for (int length : {1, 0, -3}) {
        CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, length);
        EXPECT_EQ(Number(l, var::length), 2) << length;
    }
    Frames(5);
    EXPECT_EQ(Count(obj::laser_henyo_ao), 3);
    for (CInstance* l : Live(obj::laser_henyo_ao)) {
        EXPECT_EQ(Runs(l), (std::vector<int>{2, -1}));
    }
    ExpectNoError();
}

TEST_F(BendingLaser, FullLaserKeepsOneSegmentPerPosition)
{
    // The probe counts pieces in the collision pass, which comes before the end step of the same
    // frame. That is why it sees 10 where the count after the frame is 11.
    CInstance* probe = Spawn(obj::laser_probe, 0, 0);
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 50, 270, 2, 10);
    // The pieces laid while it grew are gone by frame 21 (the last of them,
    // laid in end step 10, lives 11 steps); from frame 20 on every collision
    // pass sees one piece per position.
    for (int f = 1; f <= 40; ++f) {
        Frames(1);
        if (f >= 20) EXPECT_EQ(Number(probe, var::seen_segments), 10) << "collision pass of frame " << f;
        // The eleventh is the piece whose slot was just reused. It is gone before the next
        // collision pass, so no position is ever hit twice.
        if (f >= 20) EXPECT_EQ(Count(obj::laser_hit), 11) << "right after end step " << f;
        if (f == 15) EXPECT_EQ(Number(probe, var::seen_segments), 7) << "growth pieces 8 to 10 and full ones 11 to 14";
        EXPECT_EQ(Number(l, var::add_count), std::min(f, 10));
    }
    std::set<double> ys;
    for (CInstance* s : Live(obj::laser_hit)) ys.insert(s->y);
    EXPECT_EQ(ys.size(), 11u) << "each on a point of its own";
    EXPECT_EQ(Number(l, var::now_active_num), 10);
    EXPECT_EQ(Runs(l), (std::vector<int>{10, -1}));
    ExpectNoError();
}

// A piece laid in end step k of the growth is still live at age k + 1 and gone at age k + 2. The
// band would otherwise keep pieces behind its tail while it is short.
TEST_F(BendingLaser, YoungSegmentsExpireEarly)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 50, 270, 2, 10);
    (void)l;
    std::map<int32_t, int> madeAt;  // segment id -> end step (from 0) that laid it
    for (int k = 0; k < 10; ++k) {
        Frames(1);
        std::set<int> live;
        for (CInstance* s : Live(obj::laser_hit)) {
            // Looking after every single frame makes the first sighting of an id the step that
            // laid it. Running several frames at once would give wrong ages.
            if (!madeAt.count(s->id)) madeAt[s->id] = k;
            live.insert(k - madeAt[s->id]);
        }
        std::set<int> expected;
        // Whole-number division: after end step 2 the oldest live age is 3 / 2 = 1, so the piece
        // of step 0, now of age 2, is gone.
        for (int p = 0; p <= (k + 1) / 2; ++p) expected.insert(p);
        EXPECT_EQ(live, expected) << "after end step " << k;
    }
}

TEST_F(BendingLaser, TableIsBuiltFromTemplateOrOwn)
{
    struct Case {
        int length;
        int rows;
        double unwritten;  // the segment column of a slot not yet written
    };
    // The template is number length / 30, with 30 (k + 1) + 1 rows: 29 takes template 0 with 31
    // rows, 30 takes template 1 with 61, 179 takes template 5 with 181. From 180 on there is no
    // template, and the laser builds length + 1 rows itself. Both 179 and 180 give 181 rows, so
    // only the segment column, -4 or 0, tells them apart.
    const Case cases[] = {{179, 181, -4}, {180, 181, 0}, {29, 31, -4}, {30, 61, -4}, {200, 201, 0}};
    for (const Case& c : cases) {
        CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, c.length);
        const Value* list = Inst(l).my(var::list).cell();
        ASSERT_EQ(Value_Kind(list), KIND_ARRAY);
        EXPECT_EQ(list->arr->rowCount, c.rows) << c.length;
        EXPECT_EQ(Cell(l, 5, 8).real(), c.unwritten) << c.length;
        EXPECT_EQ(list->arr->owner, list) << "the laser owns its table";
    }
}

// Lengths 12 and 15 both start from template 0, so a write that reached the shared table would
// show up in the other laser and in every later one.
TEST_F(BendingLaser, TemplatesStayZeroAfterLasersWrite)
{
    CInstance* a = Bend(obj::laser_henyo_ao, 200, 100, 270, 2, 12);
    CInstance* b = Bend(obj::laser_henyo_mura, 280, 100, 270, 3, 15);
    Frames(20);
    EXPECT_NE(Inst(a).my(var::list).cell()->arr, Inst(b).my(var::list).cell()->arr);
    // Slot 0 last written in end step 13 of the one and 16 of the other.
    EXPECT_NEAR(Cell(a, 0, 1).real(), 100 + 2 * 13, 1e-3);
    EXPECT_NEAR(Cell(b, 0, 1).real(), 100 + 3 * 16, 1e-3);
    const Val tables = Global(gvar::laserlist);
    const Val first(Val(Ref(const_cast<Value*>(tables.get()))[0]));
    int nonZero = 0;
    for (int row = 0; row <= 30; ++row)
        for (int column = 0; column < kTableColumns; ++column) {
            const double v = Val(Ref(const_cast<Value*>(first.get())).at(row, column)).real();
            // Despite its name the counter takes in any cell that differs from its start value,
            // and in column 8 that value is -4.
            if (v != (column == 8 ? -4 : 0)) ++nonZero;
        }
    EXPECT_EQ(nonZero, 0);
}

// Column 11 lists run lengths from the head back, shown and hidden in turn, always beginning with
// a shown run. A hidden head therefore needs a leading 0: {0, 1, 9} is none shown, one hidden,
// nine shown.
TEST_F(BendingLaser, RunColumnWithAndWithoutHiddenHead)
{
    CInstance* cutter = Cutter();
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 40, 270, 2, 10);
    Frames(6);
    EXPECT_EQ(Runs(l), (std::vector<int>{6, -1})) << "still growing, nothing hidden";
    Frames(10);
    EXPECT_EQ(Runs(l), (std::vector<int>{10, -1}));
    // Cancel the head segment in the next collision pass: it was laid in end
    // step 16 at y = 40 + 2 x 16.
    Inst(cutter).my(var::cut_pos) = 72;
    Inst(cutter).my(var::cut_event) = 11;
    Frames(1);
    // Column 9 is indexed by distance behind the head, not by ring slot, so the cut stays at index
    // 0 although the head has moved on.
    EXPECT_EQ(Shown(l, 10), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Runs(l), (std::vector<int>{0, 1, 9, -1}));
    EXPECT_EQ(Number(l, var::now_active_num), 9);
    ExpectNoError();
}

// The count of end steps spent outside has to reach the length, 10, so that the tail has followed
// the head out before the laser goes.
TEST_F(BendingLaser, LeavesAfterItsLengthOutsideTheCreationView)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 460, 270, 4, 10);
    // The id is kept because the laser is asked about after it has removed itself.
    const int32_t id = l->id;
    // Outside from frame 14 (y 516); the tenth such end step removes it.
    Frames(22);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(Number(l, var::outside_count), 9);
    Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Count(obj::laser_hit), 1) << "the piece whose slot the last end step took over";
    Frames(1);
    EXPECT_EQ(Count(obj::laser_hit), 0);
    ExpectNoError();
}

TEST_F(BendingLaser, ViewIsTheOneAtCreationAndComingBackResets)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 500, 270, 4, 10);
    const int32_t id = l->id;
    // The view moving down later does not take the laser's rectangle along.
    Run_CurrentRoom->views[0].y = 400;
    Frames(8);
    // y is 500 + 4f, so frame 3 ends on 512, which is still inside, and frames 4 to 8 are the five
    // outside.
    EXPECT_EQ(Number(l, var::outside_count), 5);
    Inst(l).set_y(508);  // the next frame ends on the edge, which is inside
    Frames(1);
    EXPECT_EQ(Number(l, var::outside_count), 0);
    // From 512 the count starts over at 0, so nine more frames give 9 and the tenth removes the
    // laser.
    Frames(9);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(Number(l, var::outside_count), 9);
    Frames(1);
    EXPECT_FALSE(Alive(id));
}

// With mf_mode at 1 the motion program's counter stands still, but the built-in speed goes on
// moving the head and each end step still records a point.
TEST_F(BendingLaser, StillLaserRecordsWhileItsProgramWaits)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, 10);
    Inst(l).my(var::mf_mode) = 1;
    Frames(4);
    EXPECT_EQ(Number(l, var::bullet_count), 0);
    EXPECT_FLOAT_EQ(l->speed, 2);
    EXPECT_EQ(Number(l, var::add_count), 4);
    EXPECT_EQ(Count(obj::laser_hit), 3) << "the first piece, laid to live 2 steps, is gone";
}

TEST_F(BendingLaser, ProgramTurnsAndSpeedsTheHead)
{
    // The motion settings go in before Bend, since the laser takes them when it is created; the
    // set_laser call inside Bend leaves them as they are.
    Run(tsl_Script_bullet_set_add_speed, keeper_, 3, 3, 2);
    Run(tsl_Script_bullet_set_add_dir, keeper_, 10, 2, 1, 0);
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, 10);
    Frames(6);
    EXPECT_EQ(Number(l, var::bullet_count), 6);
    EXPECT_NEAR(l->speed, 5, 1e-4) << "three more over three frames";
    EXPECT_NEAR(l->direction, 300, 1e-3) << "ten three times, the last easing the turn to nothing";
}

TEST_F(BendingLaser, SpeedChangeSoundPlaysOnceUnlessNone)
{
    for (const int sound : {int(snd::se_laser), -4}) {
        Run(tsl_Script_bullet_set_add_speed, keeper_, 2, 4, 1, sound);
        Bend(obj::laser_henyo_ao, 240, 100, 270, 1, 10);
        // Resetting now shows that the laser holds its own copy of the settings. The sound list is
        // cleared after creation so that only the speed change can add to it.
        Run(tsl_Script_bullet_reset, keeper_);
        PlayedSounds().clear();
        Frames(6);
        if (sound < 0) EXPECT_TRUE(PlayedSounds().empty());
        else EXPECT_EQ(PlayedSounds(), std::vector<std::string>{std::to_string(sound)});
    }
}

struct HiddenGrowth {
    const char* name;
    int setAfter;  // end steps before zentonaki_flag is set; -1 never
};

// With zentonaki_flag set, the laser still grows to its length, but new positions join the tail
// hidden. Speed 1 keeps the head far inside the view, so a removal here can only come from having
// nothing left to show.
TEST_F(BendingLaser, StoppedGrowthHidesWhatItAdds)
{
    const HiddenGrowth cases[] = {{"before the first end step", 0}, {"while growing", 4}, {"once full", 12}};
    for (const HiddenGrowth& c : cases) {
        CInstance* l = Bend(obj::laser_henyo_ao, 240, 60, 270, 1, 10);
        const int32_t id = l->id;
        Frames(c.setAfter);
        Inst(l).my(var::zentonaki_flag) = 1;
        // Having nothing shown does not remove a laser that is still growing; the check takes
        // effect only once it is full, in the tenth end step.
        if (c.setAfter == 0) {
            Frames(9);
            EXPECT_TRUE(Alive(id)) << c.name;
            for (CInstance* s : Live(obj::laser_hit)) EXPECT_EQ(Number(s, var::enable_flag), 0) << c.name;
            EXPECT_EQ(Runs(l), (std::vector<int>{0, 9, -1}));
            Frames(1);
            EXPECT_FALSE(Alive(id)) << "gone in the end step that fills it";
        } else {
            // Set after 4 end steps, positions 0 to 3 stay shown and 4 to 9 are hidden. Set after
            // 12, the laser is already full, so all 10 stay shown.
            const int shown = std::min(c.setAfter, 10);
            Frames(20);
            ASSERT_TRUE(Alive(id)) << c.name;
            EXPECT_EQ(Number(l, var::now_active_num), shown) << c.name;
            std::vector<int> flags(10, 0);
            for (int i = 0; i < shown; ++i) flags[i] = 1;
            EXPECT_EQ(Shown(l, 10), flags) << c.name;
            // Cut every shown position: the laser goes in the next end step.
            for (int i = 0; i < shown; ++i) Inst(l).my(var::list).at(i, 9) = 0;
            Frames(1);
            EXPECT_FALSE(Alive(id)) << c.name;
        }
        Frames(2);
    }
    ExpectNoError();
}

}  // namespace
