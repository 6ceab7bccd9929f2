// The scenery family: its shadow settings, whole-pixel start, sorting by the
// foot's y and leaving the view below.
#include <string>

#include "tests/game_stage/stage_fixture.h"

namespace {

class Scenery : public StageRun {
protected:
    void SetUp() override
    {
        StageRun::SetUp();
        if (HasFatalFailure()) return;
        StartRun(0, 1, 0);
        Enter(rm::rm_stage_1);
        Call("instance_destroy", obj::player);
    }
    CInstance* Make(int32_t object, double x, double y) const
    {
        const int32_t id = Call("instance_create", x, y, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    bool Alive(int32_t id) const
    {
        for (CInstance* i : Instances())
            if (i->id == id && !i->marked) return true;
        return false;
    }
};

TEST_F(Scenery, EachKindCarriesItsShadowSettings)
{
    const struct {
        int32_t object;
        int type, size, gap;
    } cases[] = {
        {obj::map_obj, 2, 64, 0},       {obj::map_wood_a, 1, 80, 0}, {obj::map_wood_b, 1, 80, 0},
        {obj::map_wblock_r, 1, 80, 0},  {obj::map_wood_c, 2, 48, 0}, {obj::map_lotus_leaf, 0, 32, 4},
        {obj::floor_obj, 0, 64, 0},     {obj::floor_blood_bug, 0, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* i = Make(c.object, 100.4, 200.6);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(Number(i, var::shadow_type), c.type);
        EXPECT_EQ(Number(i, var::shadow_size), c.size);
        EXPECT_EQ(Number(i, var::shadow_sprite), -1);
        EXPECT_EQ(Number(i, var::depth_gap_y), c.gap);
        EXPECT_EQ(i->x, 100);
        EXPECT_EQ(i->y, 201) << "whole pixels from the start";
    }
    ExpectNoError();
}

TEST_F(Scenery, ALotusLeafSortsFourPixelsLower)
{
    // Three pixels above a tree's foot, the leaf's foot is one below it. Near
    // depth 8000 a single-precision step is about five pixels of y: at these
    // feet (100 and 101) the two depths fall on different steps.
    CInstance* tree = Make(obj::map_wood_a, 100, 100);
    CInstance* leaf = Make(obj::map_lotus_leaf, 100, 97);
    Frame();
    EXPECT_FLOAT_EQ(tree->depth, 8000.0f - 0.01f);
    EXPECT_LT(leaf->depth, tree->depth) << "drawn over the tree";
    ExpectNoError();
}

TEST_F(Scenery, TheLowerFootIsDrawnOver)
{
    CInstance* back = Make(obj::map_wood_a, 100, 100);
    CInstance* front = Make(obj::map_wood_b, 110, 150);
    // Depths are single precision: near 8000 a step of depth is about ten
    // pixels of y, so the foot offset is widened to be seen.
    CInstance* leaf = Make(obj::map_lotus_leaf, 120, 120);
    Inst(leaf).my(var::depth_gap_y) = 100;
    CInstance* blood = Make(obj::floor_blood, 130, 300);
    Frame();
    EXPECT_LT(front->depth, back->depth);
    EXPECT_LT(leaf->depth, front->depth) << "sorted by its foot, below the other's";
    EXPECT_GT(back->depth, 7999);
    EXPECT_LT(back->depth, 8000);
    EXPECT_GT(blood->depth, 8999);
    EXPECT_LT(blood->depth, 9000);
    Inst(back).set_y(back->y + 100);
    Frame();
    EXPECT_LT(back->depth, front->depth) << "the order flips with the y order";
    EXPECT_NEAR(back->depth, 8000 - back->y / 10000, 1e-3);
    ExpectNoError();
}

TEST_F(Scenery, OnlyWhatLeftThroughTheBottomIsDestroyed)
{
    const struct {
        int32_t object;
        double y;
        bool survives;
    } cases[] = {
        {obj::map_wood_a, 650, false}, {obj::map_wood_c, 650, false}, {obj::map_wood_a, -100, true},
        {obj::map_wood_a, 620, true},  {obj::floor_blood, 620, false}, {obj::floor_blood_bug, 620, false},
        {obj::map_obj, 700, true},     {obj::floor_obj, 700, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at " + std::to_string(c.y));
        CInstance* i = Make(c.object, 200, c.y);
        ASSERT_NE(i, nullptr);
        const int32_t id = i->id;
        Frames(2);
        EXPECT_EQ(Alive(id), c.survives);
    }
    ExpectNoError();
}

}  // namespace
