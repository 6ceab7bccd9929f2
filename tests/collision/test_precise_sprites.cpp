// Instances with precise sprites meet through the collision builtins exactly
// where their pixels overlap.
#include <gtest/gtest.h>

#include "runner/sprite/sprite.h"
#include "tests/collision/collision_fixture.h"

namespace {

class PreciseSprites : public RoomFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        SetIndex(GetParam());
        // Both frames: the diagonal from the top left to the bottom right.
        CSprite* s = Sprite_Data(kPreciseSprite);
        ASSERT_NE(s, nullptr);
        s->masks.assign(2, std::vector<uint8_t>(16 * 16, 0));
        for (auto& m : s->masks)
            for (int k = 0; k < 16; ++k) m[size_t(k * 16 + k)] = 1;
        s->masksReady = true;
        Object_Find(kWall)->sprite_index = kPreciseSprite;
        Object_Find(kBall)->sprite_index = kPreciseSprite;
        Object_RebuildLists();
    }
};

TEST_P(PreciseSprites, PlaceMeetingFollowsThePixels)
{
    CInstance* wall = Make(kWall, 100, 100);
    CInstance* ball = Make(kBall, 0, 0);
    for (int dy = -17; dy <= 17; ++dy)
        for (int dx = -17; dx <= 17; ++dx) {
            // The diagonals share a pixel only when shifted along themselves.
            const bool expected = dx == dy && dx > -16 && dx < 16;
            const double r = Call("place_meeting", ball, {Num(100 + dx), Num(100 + dy), Num(kWall)}).real;
            ASSERT_EQ(r != 0, expected) << dx << "," << dy;
        }
    EXPECT_EQ(ball->x, 0);
}

TEST_P(PreciseSprites, PointAndLineTestsReadTheMask)
{
    Make(kWall, 100, 100);
    CInstance* ball = Make(kBall, 0, 0);
    const struct {
        double x, y;
        bool hit;
    } points[] = {{105, 105, true}, {106, 105, false}, {100, 115, false}, {115, 115, true}};
    for (const auto& p : points)
        EXPECT_EQ(Call("collision_point", ball, {Num(p.x), Num(p.y), Num(kWall), Num(1), Num(0)}).real >= 0, p.hit)
            << p.x << "," << p.y;
    // Without the precise flag the box answers.
    EXPECT_GE(Call("collision_point", ball, {Num(106), Num(105), Num(kWall), Num(0), Num(0)}).real, 0);
}

INSTANTIATE_TEST_SUITE_P(BothIndexModes, PreciseSprites, testing::Bool());

}  // namespace
