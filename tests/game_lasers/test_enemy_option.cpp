// Options ride on their owners: the owner's movement each frame, jumps
// included, on top of their own; without an owner they go.
#include "tests/game_lasers/laser_fixture.h"

namespace {

class EnemyOption : public LaserRoom {
protected:
    CInstance* Owner(double x, double y)
    {
        CInstance* owner = Spawn(obj::option_owner, x, y);
        Inst(owner).my(var::order) = 0;
        return owner;
    }
    CInstance* OptionOf(int32_t owner, double x, double y)
    {
        SetGlobal(gvar::parent, owner);
        return Spawn(obj::enemy_option_base, x, y);
    }
};

TEST_F(EnemyOption, FollowsItsOwnerJumpsIncluded)
{
    CInstance* owner = Owner(100, 100);
    CInstance* a = OptionOf(owner->id, 130, 90);
    CInstance* b = OptionOf(owner->id, 70, 120);
    EXPECT_EQ(Number(a, var::parent), owner->id);
    SetGlobal(gvar::parent, -4);  // the option keeps what it took
    Inst(owner).set_hspeed(3);
    Frames(5);
    EXPECT_FLOAT_EQ(a->x, 145);
    EXPECT_FLOAT_EQ(a->y, 90);
    EXPECT_FLOAT_EQ(b->x, 85);
    Inst(owner).my(var::order) = 1;  // it jumps to (300, 40) in its step, then moves on by 3
    Frames(1);
    EXPECT_FLOAT_EQ(owner->x, 303);
    EXPECT_FLOAT_EQ(a->x, 145 + (303 - 115));
    EXPECT_FLOAT_EQ(a->y, 90 - 60);
    EXPECT_FLOAT_EQ(a->x - b->x, 60) << "two options keep their places";
    EXPECT_FLOAT_EQ(b->y - a->y, 30);
}

TEST_F(EnemyOption, OwnMotionAddsToTheOwners)
{
    CInstance* owner = Owner(100, 100);
    CInstance* option = OptionOf(owner->id, 100, 130);
    Inst(owner).set_vspeed(2);
    Inst(option).set_hspeed(-1);
    Frames(10);
    EXPECT_FLOAT_EQ(option->x, 90);
    EXPECT_FLOAT_EQ(option->y, 150);
}

TEST_F(EnemyOption, GoesInTheFirstEndStepWithoutItsOwner)
{
    struct Case {
        const char* name;
        bool ownerGoneBefore;  // the global names an instance already gone
        int ownerGoesAfter;    // frames before the owner goes, -1 never
    };
    const Case cases[] = {{"owner gone at creation", true, -1}, {"owner goes later", false, 3},
                          {"no owner named", false, -1}};
    for (const Case& c : cases) {
        CInstance* owner = Owner(100, 100);
        const int32_t ownerId = owner->id;
        if (c.ownerGoneBefore) {
            Call("instance_destroy", ownerId);
            Frames(1);
        }
        CInstance* option = OptionOf(c.ownerGoneBefore || c.ownerGoesAfter >= 0 ? ownerId : -4, 10, 10);
        const int32_t id = option->id;
        if (c.ownerGoesAfter > 0) {
            Frames(c.ownerGoesAfter);
            EXPECT_TRUE(Alive(id)) << c.name;
            Call("instance_destroy", ownerId);
        }
        EXPECT_TRUE(Alive(id)) << c.name;
        Frames(1);
        EXPECT_FALSE(Alive(id)) << c.name;
        if (Alive(ownerId)) Call("instance_destroy", ownerId);
    }
    ExpectNoError();
}

}  // namespace
