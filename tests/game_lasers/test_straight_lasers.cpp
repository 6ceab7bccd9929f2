// The straight lasers: their flash, the bare laser's standstill, the turned
// needle's collisions and drawing; the laser emitter's pace and needles;
// removing every emitter at once.
#include "tests/game_lasers/laser_fixture.h"

namespace {

// Spawns lasers and laser emitters in a test room, steps the game a known number of frames and
// checks the instances' variables, positions and counts. The first fixture covers single needles:
// flash, standstill, mask and drawing. The second covers emitters, which release needles at a pace
// and remove themselves. Both work on the room and the keeper_ instance they inherit, so rounds
// inside one test clear away what they spawned wherever a leftover would spoil the next count or
// probe. Frame numbers count from the spawn, and many expectations hold for exactly one frame.
class StraightLasers : public LaserRoom {
protected:
    // Where a probe at (x, y) meets a bullet in the next frame's collision pass.
    int32_t ProbeAt(double x, double y)
    {
        // The hit is preset to -4 before the frame, so -4 coming back means that nothing was met.
        // Reading it costs one whole frame, in which the other instances move too.
        CInstance* probe = Spawn(obj::laser_probe, x, y);
        Inst(probe).my(var::probe_hit) = -4;
        Frames(1);
        const int32_t hit = Inst(probe).my(var::probe_hit).i32();
        Call("instance_destroy", probe->id);
        return hit;
    }
};

TEST_F(StraightLasers, KindsTakeTheirColoursAndTurnedMask)
{
    struct Kind {
        int32_t object;
        int colour;
        int fire;
    };
    const Kind kinds[] = {
        {obj::laser_ao, 0, spr::s_fire_blue},     {obj::laser_red, 8, spr::s_fire_red},
        {obj::laser_mura, 3, spr::s_fire_purple}, {obj::laser_bp, 10, spr::s_fire_violet},
        {obj::laser_ki, 4, spr::s_fire_yellow},   {obj::laser_mid, 2, spr::s_fire_green},
    };
    for (const Kind& k : kinds) {
        CInstance* l = Fire(k.object, 100, 100, 270, 2);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(Number(l, var::color_id), k.colour) << k.object;
        EXPECT_EQ(Number(l, var::draw_type), 3);
        EXPECT_EQ(Number(l, var::laser_flag), 1);
        EXPECT_EQ(l->mask_index, spr::s_hantei_laser);
        EXPECT_FLOAT_EQ(l->image_speed, 0.25f);
        Run(tsl_Script_bullet_delete, l);
        // No frame runs between rounds, so bursts of earlier kinds may still be live; the last one
        // is taken as this kind's.
        CInstance* burst = Live(obj::ef_bullet_break2).back();
        EXPECT_EQ(burst->sprite_index, k.fire);
    }
    ExpectNoError();
}

TEST_F(StraightLasers, ShotScriptFlashRunsAtItsLengthAndRate)
{
    // With speed 4 and a flash of 12, eleven frames at 2 pixels reach y = 122, and the twelfth
    // moves the full 4 to 126.
    CInstance* l = Fire(obj::laser_ao, 240, 100, 270, 4, 12);
    for (int f = 1; f <= 11; ++f) {
        Frames(1);
        EXPECT_EQ(Number(l, var::mf_mode), 1) << f;
        EXPECT_NEAR(l->y, 100 + 2 * f, 1e-4) << "half speed in the flash, frame " << f;
    }
    Frames(1);
    EXPECT_EQ(Number(l, var::mf_mode), 0);
    EXPECT_NEAR(l->y, 126, 1e-4) << "full speed once the flash ends";
}

TEST_F(StraightLasers, BareLaserStandsStillThroughEightFrames)
{
    CInstance* l = Spawn(obj::laser_mid, 240, 100);
    const double depthAtCreate = l->depth;
    Inst(l).set_direction(270);
    Inst(l).set_speed(3);
    Frames(1);
    EXPECT_NEAR(l->y, 103, 1e-4) << "the first frame still moves before the end step catches it";
    // The speed of 3 is set after the spawn, so this shows that it was stored when the laser was
    // stopped; the ninth frame moves by it again, from 103 to 106.
    EXPECT_EQ(Number(l, var::mf_orig_speed), 3);
    const double flashDepth = l->depth;
    // The sum is -100 + 68 * 0.001 = -99.932. The tolerance is a tenth of one 0.001 step, so a
    // depth that is off by a single step fails.
    EXPECT_NEAR(flashDepth, -100 + (8 + 20 + 2 * 20) * 0.001, 1e-4);
    EXPECT_NEAR(depthAtCreate, flashDepth, 1e-4);
    for (int f = 2; f <= 8; ++f) {
        Frames(1);
        EXPECT_NEAR(l->y, 103, 1e-4) << f;
        EXPECT_EQ(Number(l, var::mf_mode), 1) << f;
    }
    Frames(1);
    EXPECT_EQ(Number(l, var::mf_mode), 0);
    EXPECT_NEAR(l->y, 106, 1e-4);
    EXPECT_NEAR(l->depth, flashDepth + 0.001, 1e-5);
    Frames(1);
    EXPECT_NEAR(l->y, 109, 1e-4);
}

TEST_F(StraightLasers, NeedleAt135CollidesTurnedAndDrawsUnrounded)
{
    // A probe six pixels ahead along 135 degrees lies outside the needle's
    // unturned box (which is only 4 pixels high) and inside its turned one.
    const double ahead = 6 / std::sqrt(2.0);
    // Direction 0 is the control: the same probe point must miss there, which proves that the hit
    // at 135 comes from the turned mask.
    for (const double direction : {135.0, 0.0}) {
        CInstance* l = Fire(obj::laser_mid, 240.3, 256.6, direction, 0.0001, 0);
        const int32_t id = l->id;
        Frames(1);  // the end step turns the needle
        EXPECT_NEAR(l->image_angle, direction, 1e-3);
        EXPECT_EQ(ProbeAt(240.3 - ahead, 256.6 - ahead), direction == 0 ? -4 : id) << direction;
        EXPECT_NEAR(Number(l, var::draw_x), l->x, 1e-9);
        EXPECT_NEAR(Number(l, var::draw_y), l->y, 1e-9);
        EXPECT_NE(Number(l, var::draw_x), std::round(l->x)) << "drawn where it is, not rounded";
        EXPECT_NEAR(Number(l, var::draw_angle), direction, 1e-3);
        Call("instance_destroy", id);
        Frames(1);
    }
}

TEST_F(StraightLasers, ShineSettingLeavesItUnlit)
{
    Run(tsl_Script_bullet_set_shine, keeper_, 1);
    CInstance* l = Fire(obj::laser_red, 100, 100, 0, 0, 0);
    CInstance* b = Fire(obj::tama_m_ao, 200, 100, 0, 0, 0);
    EXPECT_EQ(Number(l, var::shine_flag), 0);
    EXPECT_EQ(Number(b, var::shine_flag), 1) << "an ordinary bullet takes the setting";
    std::vector<std::string> calls;
    // The hook's lambda captures nothing, so it reaches the local list through this static
    // pointer. The hook has to be cleared before the test returns, because the list dies with it.
    static std::vector<std::string>* seen;
    seen = &calls;
    Frames(1);
    Game_CallHook = [](const char* name, int32_t, Value**) { seen->push_back(name); };
    Draw(l);
    const std::vector<std::string> laserCalls = calls;
    calls.clear();
    Draw(b);
    Game_CallHook = nullptr;
    EXPECT_EQ(laserCalls, std::vector<std::string>{"draw_sprite_ext"});
    EXPECT_EQ(calls.front(), "draw_set_blend_mode") << "the lit bullet is drawn additively";
}

class LaserEmitter : public LaserRoom {
protected:
    // The settings are run before the spawn, and the pace can be read from the new emitter without
    // a frame in between. This script takes speed and then count.
    CInstance* Emitter(double x, double y, double direction, int count, double speed)
    {
        Run(tsl_Script_laser_setting, keeper_, obj::laser_mid, speed, count);
        CInstance* e = Spawn(obj::laser_de, x, y);
        Inst(e).set_direction(direction);
        return e;
    }
};

TEST_F(LaserEmitter, PaceKeepsNeedlesEndToEnd)
{
    // The table fits 20 / speed held between 2 and 5: speed 6 gives 3.33 and so 3, speed 1 gives
    // 20 and is cut to 5, speed 15 gives 1.33 and is raised to 2.
    const std::pair<double, int> cases[] = {{4, 5}, {8, 2}, {1, 5}, {15, 2}, {6, 3}};
    for (const auto& [speed, pace] : cases) {
        CInstance* e = Emitter(100, 100, 270, 10, speed);
        EXPECT_EQ(Number(e, var::pace), pace) << "speed " << speed;
        Call("instance_destroy", e->id);
    }
}

TEST_F(LaserEmitter, ReleasesUntilItsCountAndThenGoes)
{
    struct Case {
        int count;
        int needles;
        int lastFrame;  // the frame whose step releases the last needle
    };
    // Speed 4 means a pace of 5, so needles leave on frames 1, 6, 11 and 16. A count of 10 is used
    // up at frame 11, a count of 11 needs one more release, and a count of 0 still gives one
    // needle.
    const Case cases[] = {{10, 3, 11}, {11, 4, 16}, {0, 1, 1}};
    for (const Case& c : cases) {
        CInstance* e = Emitter(100, 100, 270, c.count, 4);
        const int32_t id = e->id;
        const int before = Count(obj::laser_mid);
        Frames(c.lastFrame - 1);
        EXPECT_TRUE(Alive(id)) << c.count;
        Frames(1);
        EXPECT_FALSE(Alive(id)) << c.count;
        EXPECT_EQ(Count(obj::laser_mid) - before, c.needles) << c.count;
        for (CInstance* n : Live(obj::laser_mid)) Call("instance_destroy", n->id);
        Frames(1);
    }
}

TEST_F(LaserEmitter, GameLaserIsSeventeenNeedlesOverEightyOneFrames)
{
    PlayedSounds().clear();
    // Here the count of 80 comes before the speed of 4, the reverse of the order in Emitter. At a
    // pace of 5 the releases fall on frames 1, 6 and so on to 76, which makes 16, and the
    // seventeenth falls on frame 81.
    Run(tsl_Script_bullet_laser_setting, keeper_, obj::laser_mid, 80, 4);
    CInstance* e = Spawn(obj::laser_de, 240, 100);
    Inst(e).set_direction(270);
    const int32_t id = e->id;
    Frames(80);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(Count(obj::laser_mid), 16);
    Frames(1);
    EXPECT_FALSE(Alive(id));
    const std::vector<CInstance*> needles = Live(obj::laser_mid);
    EXPECT_EQ(needles.size(), 17u);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{std::to_string(snd::se_laser)});
    for (CInstance* n : needles) {
        EXPECT_NEAR(n->direction, 270, 1e-4);
        EXPECT_EQ(Number(n, var::mf_orig_speed), 4);
    }
    // Laid end to end: the first needle left 80 frames ago, standing 8 of them.
    Frames(20);
    // After 20 more frames even the last needle is past its standstill, so neighbours are 5 frames
    // of 4 pixels apart, which is 20.
    std::vector<double> ys;
    for (CInstance* n : Live(obj::laser_mid)) ys.push_back(n->y);
    std::sort(ys.begin(), ys.end());
    for (size_t k = 1; k < ys.size(); ++k) EXPECT_NEAR(ys[k] - ys[k - 1], 20, 1e-3) << k;
}

TEST_F(LaserEmitter, MovingEmitterLeavesNeedlesAlongItsPath)
{
    CInstance* e = Emitter(100, 100, 270, 10, 4);
    const int32_t id = e->id;
    std::vector<double> xs;
    // The emitter is carried right while it aims straight down.
    for (int f = 0; f < 11; ++f) {
        // Releases fall on f = 0, 5 and 10, hence 100, 115 and 130. The loop ends with the frame
        // that removes the emitter, so e is not used after that.
        Inst(e).set_position(100 + 3 * f, 100);
        Frames(1);
    }
    EXPECT_FALSE(Alive(id));
    for (CInstance* n : Live(obj::laser_mid)) xs.push_back(n->xstart);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{100, 115, 130}));
}

TEST_F(LaserEmitter, UserEventTenRemovesEveryEmitter)
{
    CInstance* laser = Emitter(100, 100, 270, 80, 4);
    CInstance* plain = Spawn(obj::tamade_base, 10, 10);
    SetGlobal(gvar::parent, plain->id);
    CInstance* option = Spawn(obj::enemy_option_base, 20, 20);
    const int32_t ids[] = {laser->id, plain->id, option->id};
    Frames(12);
    const int released = Count(obj::laser_mid);
    EXPECT_EQ(released, 3);
    // As the boss framework removes them: every instance of the base, each
    // through the event its object inherits.
    for (int32_t id : ids) PerformInstanceEvent(Instance_Find(id), keeper_, kEventOther, 20);
    for (int32_t id : ids) EXPECT_FALSE(Alive(id));
    // Releases came on frames 1, 6 and 11. These ten frames span 16 and 21, when a surviving
    // emitter would have released again.
    Frames(10);
    EXPECT_EQ(Count(obj::laser_mid), released);
    ExpectNoError();
}

}  // namespace
