// The stage-6 boss's look, as every object that is the boss shows it: its
// sprites and paces, the dark red aura, the shadow and the depth below the
// stage's sky; and the second draw base's wing under the body.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct LookValue {
    const char* name;
    double value;
};

TEST(BossSt6Look, TheBodysValues)
{
    const std::vector<LookValue> values = {
        {"sprite_wait", 451},     {"wait_speed", 0.125},   {"sprite_move_r", 452},   {"sprite_move_l", -1},
        {"sprite_moving_r", -1},  {"sprite_moving_l", -1}, {"sprite_moved_r", -1},   {"sprite_moved_l", -1},
        {"move_speed", 0.125},    {"moving_speed", 0.125}, {"moved_speed", 0.125},   {"sprite_attack", 453},
        {"sprite_attacking", -1}, {"sprite_attacked", -1}, {"attack_speed", 0.125},  {"attacking_speed", 0.125},
        {"attacked_speed", 0.125}, {"aura_color", 192},    {"wait_flip_flag", 0},    {"attack_reset_flag", 1},
        {"no_attacking_flag", 0}, {"sprite_index", 451},   {"shadow_type", 0},       {"shadow_size", 32},
        {"depth_gap_y", 96},      {"anim_mode", 0},        {"base_draw_flag", 1},    {"mask_index", 469},
    };
    for (const char* object : {"boss_st6_draw_base", "boss_st6_2_draw_base", "boss_st6_wait"}) {
        std::vector<std::string> tokens;
        for (const LookValue& v : values) tokens.insert(tokens.end(), {"-watch-each", std::string(object) + "." + v.name});
        const HarnessTrace t = PlayMade(object, 240, 150, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(object).at(0).id;
        for (const LookValue& v : values)
            EXPECT_EQ(t.EachNumber(kAt, std::string(object) + "." + v.name, id), v.value) << object << " " << v.name;
    }
}

// The depth below the stage's sky is read once, as the boss is made; with
// no stage there is none.
TEST(BossSt6Look, TheSkyHeightIsReadAtCreation)
{
    const std::string at = std::to_string(kAt);
    const HarnessTrace t = PlaySt6(int(kAt + 30), {"make=" + at + ":boss_st6_wait:240:150",
                                                   "set=" + std::to_string(kAt + 5) + ":stage_base:sky_height=40",
                                                   "make=" + std::to_string(kAt + 10) + ":boss_st6_wait:100:150",
                                                   "drop=" + std::to_string(kAt + 15) + ":stage_base",
                                                   "make=" + std::to_string(kAt + 20) + ":boss_st6_wait:300:150",
                                                   "-watch-each", "boss_st6_wait.depth_gap_y", "-watch-each",
                                                   "boss_st6_wait.depth"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> made = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(made.size(), 3u);
    const long last = kAt + 30;
    EXPECT_EQ(t.EachNumber(last, "boss_st6_wait.depth_gap_y", made[0].id), 96);
    EXPECT_EQ(t.EachNumber(last, "boss_st6_wait.depth_gap_y", made[1].id), 40);
    EXPECT_EQ(t.EachNumber(last, "boss_st6_wait.depth_gap_y", made[2].id), 0);
    // Deeper the lower it stands, by its place below the sky.
    EXPECT_NEAR(t.EachNumber(last, "boss_st6_wait.depth", made[0].id), 2000 - (150 + 96) / 10000.0, 1e-4);
    EXPECT_NEAR(t.EachNumber(last, "boss_st6_wait.depth", made[2].id), 2000 - 150 / 10000.0, 1e-4);
}

// Moving left shows the move sprite mirrored.
TEST(BossSt6Look, MovingLeftShowsTheMoveSpriteMirrored)
{
    const HarnessTrace t = PlayMade("boss_st6_wait", 240, 150, 20,
                                    {"make=" + std::to_string(kAt) + ":boss_st6_wait:240:300:speed=1:direction=180",
                                     "-watch-each", "boss_st6_wait.sprite_index", "-watch-each",
                                     "boss_st6_wait.image_xscale"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> made = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(t.EachNumber(kAt + 20, "boss_st6_wait.sprite_index", made[0].id), 451);
    EXPECT_EQ(t.EachNumber(kAt + 20, "boss_st6_wait.image_xscale", made[0].id), 1);
    EXPECT_EQ(t.EachNumber(kAt + 20, "boss_st6_wait.sprite_index", made[1].id), 452);
    EXPECT_EQ(t.EachNumber(kAt + 20, "boss_st6_wait.image_xscale", made[1].id), -1);
}

// The wing at the instance's own place with the body's frame, under the
// body, which stands at its rounded, bobbing place.
TEST(BossSt6Look, TheSecondDrawBaseDrawsItsWingUnderTheBody)
{
    const HarnessTrace t = PlayMade("boss_st6_2_draw_base", 200.4, 150.6, 10, {"-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long f = kAt + 1; f <= kAt + 10; ++f) {
        const std::vector<std::string> calls = t.CallsNamed(f, "draw_sprite_ext");
        int wings = 0;
        for (size_t k = 0; k < calls.size(); ++k) {
            const std::vector<double> a = CallArgs(calls[k]);
            if (a[0] != 454) continue;
            ++wings;
            EXPECT_NEAR(a[2], 200.4, 1e-4);
            EXPECT_NEAR(a[3], 150.6, 1e-4);
            EXPECT_EQ(a[7], 16777215);
            ASSERT_LT(k + 1, calls.size());
            const std::vector<double> body = CallArgs(calls[k + 1]);
            EXPECT_EQ(body[0], 451) << "the body right over the wing";
            EXPECT_EQ(body[1], a[1]) << "the wing shows the body's frame";
            EXPECT_EQ(body[2], 200);
            EXPECT_NEAR(body[3], 151, 2.01);
        }
        EXPECT_GT(wings, 0) << f;
    }
    // The first draw base draws no wing.
    const HarnessTrace plain = PlayMade("boss_st6_draw_base", 200, 150, 3, {"-calls", "draw_sprite_ext"});
    for (long f = kAt + 1; f <= kAt + 3; ++f)
        for (const std::string& c : plain.CallsNamed(f, "draw_sprite_ext")) EXPECT_NE(CallArgs(c)[0], 454);
}

}  // namespace
