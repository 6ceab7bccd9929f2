// The extra stage's boss on screen: it bobs 2 pixels with a period of 120
// steps, leaves a blue-grey aura copy 1.2 times its size every second step,
// casts its round shadow, takes and holds its attack pose after the charge
// and shows its move sprite mirrored when it moves left; a saved frame of
// the first attack shows all of it with the twin rings.
#include <fstream>
#include <set>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

constexpr double kWhite = 16777215;

// Where the body was drawn in a frame: the boss's sprites, untinted.
bool BodyAt(const HarnessTrace& t, long frame, double* x, double* y, double* xscale = nullptr)
{
    for (const std::string& c : t.CallsNamed(frame, "draw_sprite_ext")) {
        const std::vector<double> a = CallArgs(c);
        if (a.size() != 9 || a[0] < kWaitSprite || a[0] > kAttackingSprite || a[7] != kWhite) continue;
        *x = a[2];
        *y = a[3];
        if (xscale) *xscale = a[4];
        return true;
    }
    return false;
}

TEST(BossSt7Look, ItBobsLeavesAuraCopiesAndCastsItsShadow)
{
    // The short interlude with no next phase: the boss at rest for good.
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_wait_s", 240, 160, 250,
        std::vector<std::string>{"-calls", "draw_sprite_ext"} +
            WatchEach("boss_base", {"y_count", "depth", "shadow_type", "shadow_size", "depth_gap_y", "aura_color"}) +
            WatchEach("boss_aura", {"image_xscale", "image_yscale", "depth", "image_blend", "image_speed"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st7_wait_s").at(0).id;
    EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.aura_color", id), kAuraColour);
    EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.shadow_type", id), 1);
    EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.shadow_size", id), 32);
    EXPECT_GT(t.EachNumber(kAt + 1, "boss_base.depth_gap_y", id), 0) << "the shadow lies the sky's height below";

    std::set<double> offsets;
    for (long f = kAt + 10; f < kAt + 130; ++f) {
        double x, y, x2, y2;
        ASSERT_TRUE(BodyAt(t, f, &x, &y)) << f;
        EXPECT_EQ(x, 240);
        offsets.insert(y - 160);
        ASSERT_TRUE(BodyAt(t, f + 120, &x2, &y2)) << f;
        EXPECT_EQ(y2, y) << "a period of 120 steps, frame " << f;
    }
    EXPECT_EQ(offsets, (std::set<double>{-2, -1, 0, 1, 2}));
    // A quarter of the period from a count of 0 the bob is at its lowest.
    for (long f = kAt + 1; f < kAt + 250; ++f) {
        const double count = t.EachNumber(f, "boss_base.y_count", id);
        double x, y;
        ASSERT_TRUE(BodyAt(t, f, &x, &y));
        if (std::fmod(count, 120) == 30) EXPECT_EQ(y, 162) << f;
        if (std::fmod(count, 120) == 90) EXPECT_EQ(y, 158) << f;
    }

    // An aura copy in every step whose count is even, and only then.
    int copies = 0;
    for (long f = kAt + 1; f <= kAt + 250; ++f) {
        const std::vector<Made> made = MadeIn(t, "boss_aura", f);
        const bool even = std::fmod(t.EachNumber(f, "boss_base.y_count", id), 2) == 0;
        ASSERT_EQ(made.size(), even ? 1u : 0u) << f;
        for (const Made& m : made) {
            ++copies;
            EXPECT_NEAR(m.x, 240, 1e-9);
            EXPECT_NEAR(m.y, 160, 1e-9);
            EXPECT_NEAR(t.EachNumber(f, "boss_aura.image_blend", m.id), kAuraColour, 0);
            EXPECT_EQ(t.EachNumber(f, "boss_aura.image_speed", m.id), 0);
            EXPECT_NEAR(t.EachNumber(f, "boss_aura.image_xscale", m.id), 1.2, 1e-6);
            EXPECT_NEAR(t.EachNumber(f, "boss_aura.depth", m.id), t.EachNumber(f, "boss_base.depth", id) + 0.1,
                        1e-3);
            if (f + 16 <= kAt + 250) EXPECT_EQ(t.DestroyedAt(m.id), f + 16);
        }
    }
    EXPECT_EQ(copies, 125);
}

// After its charge the boss takes its six-frame attack pose for 48 steps
// and then holds it; moving sideways it shows its move sprite, mirrored
// when it goes left, towards the player.
TEST(BossSt7Look, ItsPosesAndItsMoveMirroredToTheLeft)
{
    for (const double player_x : {100.0, 380.0}) {
        const HarnessTrace t = PlaySt7Made(
            "boss_st7_n1", 240, 160, 160,
            std::vector<std::string>{Rank(1), "stand=" + std::to_string(player_x) + ":400", "-calls", "draw_sprite_ext"} +
                WatchEach("boss_base", {"sprite_index", "image_index", "anim_mode", "image_xscale"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("boss_st7_n1").at(0).id;
        // The pose runs 48 steps from the charge, then is held.
        EXPECT_EQ(t.EachNumber(kAt, "boss_base.sprite_index", id), kWaitSprite);
        EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.sprite_index", id), kAttackSprite);
        EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.image_index", id), 0);
        EXPECT_EQ(t.EachNumber(kAt + 1, "boss_base.anim_mode", id), 4);
        EXPECT_EQ(t.EachNumber(kAt + 48, "boss_base.sprite_index", id), kAttackSprite);
        EXPECT_NEAR(t.EachNumber(kAt + 48, "boss_base.image_index", id), 5.875, 1e-6);
        EXPECT_EQ(t.EachNumber(kAt + 49, "boss_base.sprite_index", id), kAttackingSprite);
        EXPECT_EQ(t.EachNumber(kAt + 49, "boss_base.anim_mode", id), 5);
        // The first hop, at step 150, towards the player's side.
        EXPECT_EQ(FirstMove(t, id, kAt + 1, kAt + 160), kAt + 150);
        const long moving = kAt + 152;
        EXPECT_EQ(t.EachNumber(moving, "boss_base.sprite_index", id), kMoveSprite);
        double x, y, xscale;
        ASSERT_TRUE(BodyAt(t, moving, &x, &y, &xscale));
        EXPECT_EQ(xscale, player_x < 240 ? -1 : 1) << player_x;
        double bx, by;
        ASSERT_TRUE(StoodAt(t, kAt + 160, id, &bx, &by));
        EXPECT_EQ(bx < 240, player_x < 240) << player_x;
    }
}

// The first attack as a player sees it: the boss, copies of it in its aura
// colour, its shadow and the tusks of the twin rings.
TEST(BossSt7Look, ASavedFrameOfTheFirstAttack)
{
    const long shot = kAt + 120;
    size_t png = 0;
    const HarnessTrace t = PlaySt7Made("boss_st7_n1", 240, 160, 121,
                                       {Rank(8), "-calls", std::to_string(shot) + "-" + std::to_string(shot),
                                        "draw_sprite_ext,draw_ellipse_colour",
                                        "--shot", std::to_string(shot)},
                                       [&png](const std::string& folder) {
                                           std::ifstream in(folder + "/frame" + std::to_string(kAt + 120) + ".png",
                                                            std::ios::binary | std::ios::ate);
                                           png = in ? size_t(in.tellg()) : 0;
                                       });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_GT(png, 1000u);
    int body = 0, aura = 0;
    for (const std::string& c : t.CallsNamed(shot, "draw_sprite_ext")) {
        const std::vector<double> a = CallArgs(c);
        if (a.size() != 9) continue;
        if (a[0] >= kWaitSprite && a[0] <= kAttackingSprite) (a[7] == kWhite ? body : aura) += 1;
    }
    // The harness draws the saved frame once more: each drawing shows one body.
    ASSERT_GE(body, 1);
    EXPECT_GE(aura, 7 * body);
    EXPECT_GT(t.Count(shot, "tama_tusk_mura"), 40);
    // A round shadow 32 by 16 under the boss, which has not moved yet.
    int shadows = 0;
    for (const std::string& c : t.CallsNamed(shot, "draw_ellipse_colour")) {
        const std::vector<double> a = CallArgs(c);
        if (a.size() < 4 || a[2] - a[0] != 32) continue;
        ++shadows;
        EXPECT_EQ(a[3] - a[1], 16);
        EXPECT_EQ((a[0] + a[2]) / 2, 240);
        EXPECT_GT((a[1] + a[3]) / 2, 160);
    }
    EXPECT_EQ(shadows, body);
}

}  // namespace
