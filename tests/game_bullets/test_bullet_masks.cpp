// Bullets are hit on their masks' pixels, not their boxes; the long
// laser-like kind's bar turns with its motion.
#include <cmath>

#include "tests/game_bullets/bullet_fixture.h"

namespace {

class BulletMasks : public BulletRoom {
protected:
    // The first bullet a 2 x 2 box with its top-left corner at (x, y) touches.
    static int32_t BoxHit(double x, double y, bool precise)
    {
        return int32_t(Call("collision_rectangle", x, y, x + 1, y + 1, obj::tama_base, precise, false).real());
    }
    static int32_t PointHit(double x, double y)
    {
        return int32_t(Call("collision_point", x, y, obj::tama_base, true, false).real());
    }
};

TEST_F(BulletMasks, EmptyCornerOfTheDiscIsNotHit)
{
    // s_hantei_8 about (100, 100): its box runs 96..103; row 0 sets columns 2..5, row 1 columns 1..6.
    CInstance* b = Fire(obj::tama_m_ao, 100, 100, 0, 0, 0);
    EXPECT_EQ(BoxHit(95, 95, true), -4) << "only the empty corner pixel is covered";
    EXPECT_EQ(BoxHit(95, 95, false), b->id) << "the box alone would be hit";
    EXPECT_EQ(BoxHit(96, 96, true), b->id) << "one pixel further in";
}

TEST_F(BulletMasks, LongBarTurnsWithItsMotion)
{
    CInstance* b = Fire(obj::tama_msll_ao, 240, 256, 135, 0.0001, 0);
    Frames(1);
    EXPECT_NEAR(b->image_angle, 135, 1e-3);
    const double ahead = 20 / std::sqrt(2.0);
    EXPECT_EQ(PointHit(240 - ahead, 256 - ahead), b->id) << "along 135 degrees";
    EXPECT_EQ(PointHit(266, 256), -4) << "where the unturned bar would lie";
}

}  // namespace
