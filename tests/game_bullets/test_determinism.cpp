// One fixture and seed played twice give the same trace, and the bullets'
// draws are the generator's raw sequence taken in order.
#include <cmath>
#include <sstream>

#include "tests/game_bullets/bullet_fixture.h"

namespace {

class Determinism : public BulletRoom {
protected:
    std::string Play(uint32_t seed)
    {
        for (CInstance* i : Instances())
            if (i != keeper_) Call("instance_destroy", i->id);
        // One frame clears the destroyed instances away before the seed is set, so that nothing it
        // draws from the generator can affect the trace.
        Frames(1);
        Math_SetSeed(seed);
        Run(tsl_Script_bullet_set_delete, keeper_, 20, 6);
        Run(tsl_Script_shot_rand_zen, keeper_, obj::tama_star_s_ao, 240, 200, 12, 8, 0, 40, 1, 3);
        Run(tsl_Script_bullet_reset, keeper_);
        std::ostringstream trace;
        for (int f = 0; f < 40; ++f) {
            Frames(1);
            for (CInstance* i : Instances())
                if (!i->marked)
                    trace << f << ' ' << i->object_index << ' ' << i->x << ' ' << i->y << ' ' << i->direction << ' '
                          << i->speed << '\n';
        }
        return trace.str();
    }
};

TEST_F(Determinism, SameSeedSameTrace)
{
    const std::string first = Play(4242);
    const std::string second = Play(4242);
    // Two empty traces would also be equal, so the length shows that bullets were really recorded.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Play(4243));
}

TEST_F(Determinism, DeletionSpreadIsOneRawDraw)
{
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        Math_SetSeed(seed);
        Run(tsl_Script_bullet_set_delete, keeper_, 10, 4);
        CInstance* b = Instance_Create(obj::tama_m_ao, 100, 100);
        Math_SetSeed(seed);
        // A raw draw of 5.3 gives 10 + floor(1.3) = 11. Seeding again first makes this the same
        // draw the bullet used, so an extra draw ahead of it would show up as a different frame.
        const double expected = 10 + std::floor(Call("random", 8).real() - 4);
        EXPECT_EQ(Number(b, var::bullet_delete_frame), expected) << seed;
        Call("instance_destroy", b->id);
    }
}

}  // namespace
