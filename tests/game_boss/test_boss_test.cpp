// The test boss fights on its own: it starts at the middle, wanders, fires
// its bursts of rings, and ends the chain when its life is gone.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Steps one boss_test by hand and compares its state, its bullets and its recorded drawing calls
// after exact numbers of steps. The step counts run on from one Frames call to the next, so a
// changed count shifts the step numbers checked after it.
class TestBoss : public BossRoom {};

TEST_F(TestBoss, ItWandersFiresItsBurstsAndEndsTheChainWhenDefeated)
{
    Gauge("Test boss", {{1, 1}});
    // Made away from the middle, so the two position checks show that the boss places itself.
    CInstance* boss = Make(obj::boss_test, 30, 40);
    EXPECT_EQ(boss->x, 240);
    EXPECT_EQ(boss->y, 240);
    EXPECT_EQ(boss->sprite_index, spr::s_boss1_wait);
    EXPECT_EQ(Number(boss, var::hp), 65536);
    EXPECT_EQ(Number(boss, var::next_instance), -4);

    Frames(179);
    EXPECT_EQ(boss->x, 240);
    EXPECT_EQ(boss->y, 240);
    EXPECT_EQ(boss->path_index, -1);
    Frames(1);
    EXPECT_EQ(boss->path_index, path::path_const_slow) << "the wander starts in step 180";
    Frames(20);
    EXPECT_TRUE(boss->x != 240 || boss->y != 240);
    EXPECT_FALSE(All(obj::boss_aura).empty()) << "afterimages";

    std::vector<int> rings;
    std::vector<size_t> bullets;
    // Drops the bullets made up to step 200, so the loop sees only those of its own steps.
    NewOf(obj::tama_kome_ao);
    // Nine rings three steps apart end at 242 + 8 * 3 = 266. Running on to 280 makes a tenth ring
    // at 269 fail the test.
    for (int step = 201; step <= 280; ++step) {
        // Read before the step, because a ring of eleven bullets must raise the count by one, not
        // by eleven.
        const int shots = Sounds(snd::se_shot_m);
        Frames(1);
        const auto made = NewOf(obj::tama_kome_ao);
        if (!made.empty()) {
            rings.push_back(step);
            bullets.push_back(made.size());
            // Speed 2 at the lowest difficulty, shown at half speed at first.
            for (CInstance* b : made) EXPECT_FLOAT_EQ(b->speed, 1) << step;
            EXPECT_EQ(Sounds(snd::se_shot_m), shots + 1) << step;
        }
    }
    // Alarm 2 in step 240 sets alarm 3, which counts down in the same step.
    EXPECT_EQ(rings, (std::vector<int>{242, 245, 248, 251, 254, 257, 260, 263, 266}));
    EXPECT_EQ(bullets, std::vector<size_t>(9, 11)) << "eleven at the lowest rank";
    EXPECT_EQ(Number(boss, var::attack_flag), 1) << "the rings ask for the pose";

    // Equals the full life of 65536 read at the start, so one step is enough.
    Set(boss, var::straight_damage, 65536);
    Frames(1);
    EXPECT_FALSE(Alive(boss));
    EXPECT_EQ(All(obj::enemy_break_boss).size(), 1u);
    // instance_exists also counts children of the given object, so 0 rules out a successor of any
    // boss kind.
    EXPECT_EQ(Call("instance_exists", obj::boss_base).real(), 0) << "the chain ends";
    EXPECT_EQ(All(obj::tamade_deleater).size(), 1u);
    ExpectNoError();
}

TEST_F(TestBoss, ItWritesItsSpriteFrameAndModeOverItself)
{
    CInstance* boss = Make(obj::boss_test, 0, 0);
    Frames(3);
    GameCalls().clear();
    Draw(boss);
    std::vector<std::vector<double>> at;
    std::vector<std::string> texts;
    for (const CallLine& c : CallsNamed("draw_text")) {
        at.push_back({c.args[0], c.args[1]});
        // An empty text stands in for a call without one, which keeps texts and at the same
        // length.
        texts.push_back(c.texts.empty() ? "" : c.texts[0]);
    }
    EXPECT_EQ(at, (std::vector<std::vector<double>>{{240, 240}, {240, 252}, {240, 264}}));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], std::to_string(spr::s_boss1_wait) + ":s_boss1_wait");
    // Three steps at 0.125 make 0.375, which is written with two decimals.
    EXPECT_EQ(texts[1], "image_index = 0.38");
    EXPECT_EQ(texts[2], "anim_mode = 0");
    EXPECT_EQ(CallsNamed("draw_sprite_ext").size(), 1u) << "the figure first";
    ExpectNoError();
}

}  // namespace
