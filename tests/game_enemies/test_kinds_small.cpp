// The small kinds: the turtle's and sizer's spinning layers, the fruit's
// eye and frame speed, the bei's fading silhouette and the koro's frames.
#include "tests/game_enemies/kind_fixture.h"

namespace {

// Checks five small kinds that share one arrangement: a picture kept in orig_sprite, a plain
// square in sprite_index, and a draw that stacks layers from the picture. Layer angles, frames and
// bobs come from anim_count, so those tests set it and draw without running a frame. Frames are
// run only for what the step changes, namely the fruit's animation speed, the silhouette's fade
// and the tint after a hit. Layers are checked by their place in the drawing order, so a reordered
// draw fails even if it uses the same sprites.
class SmallKinds : public KindRoom {};

TEST_F(SmallKinds, EachKeepsItsPictureAndCollidesThroughAFixedSquare)
{
    const struct {
        int32_t object;
        int picture, collision, death;
        float image_speed;
    } cases[] = {
        {obj::turtle_base, spr::s_turtle_red, spr::s_fairy_dummy, obj::enemy_break_obj, 0},
        {obj::turtle_st1_a, spr::s_turtle_red, spr::s_fairy_dummy, obj::enemy_break_obj, 0},
        {obj::sizer_base, spr::s_sizer_green, spr::s_32_dummy, obj::enemy_break_obj, 0},
        {obj::sizer_st1_b, spr::s_sizer_red, spr::s_32_dummy, obj::enemy_break_obj, 0},
        {obj::fruit_base, spr::s_fruit_norm, spr::s_40_dummy, obj::enemy_break_fairy, 0.1f},
        {obj::bei_base, spr::s_bei_green, spr::s_fairy_dummy, obj::enemy_break_obj, 0.3333f},
        {obj::bei_st2_c, spr::s_bei_blue, spr::s_fairy_dummy, obj::enemy_break_obj, 0.3333f},
        {obj::koro_base, spr::s_koro_normal, spr::s_fairy_dummy, obj::enemy_break_obj, 0.25f},
    };
    for (const auto& c : cases) {
        CInstance* e = Make(c.object, 200, 200);
        EXPECT_EQ(Number(e, var::orig_sprite), c.picture) << c.object;
        EXPECT_EQ(e->sprite_index, c.collision) << c.object;
        EXPECT_EQ(Number(e, var::break_ef_obj), c.death) << c.object;
        // The field is single precision, so the table holds floats too; a double 0.3333 would not
        // compare equal.
        EXPECT_EQ(e->image_speed, c.image_speed) << c.object;
        // Apart from the fruit's eye, each layer must use the kept picture, so the collision
        // square never shows.
        for (const Part& p : Drawn(e)) EXPECT_EQ(p.sprite == c.picture || p.sprite == spr::s_fruit_eye_norm, true);
    }
    ExpectNoError();
}

TEST_F(SmallKinds, TheTurtlesLayersSpinAlternately)
{
    CInstance* t = Make(obj::turtle_base, 200, 200);
    Set(t, var::anim_count, 15);
    const int frames[] = {4, 4, 3, 3, 2, 2, 1, 1, 0};
    // Angles are compared as computed, not reduced to one turn: 450 looks like 90 on the screen
    // but would fail here. In each pair the second copy is a quarter turn past the first, and the
    // last layer on top does not turn.
    const double angles[] = {90, 180, 90, 180, 450, 540, 450, 540, 0};
    const auto parts = Drawn(t);
    ASSERT_EQ(parts.size(), 9u);
    for (size_t k = 0; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k].frame, frames[k]) << k;
        EXPECT_NEAR(parts[k].rotation, angles[k], 1e-9) << k;
        EXPECT_EQ(parts[k].x, 200);
        EXPECT_EQ(parts[k].y, 200);
    }
    ExpectNoError();
}

TEST_F(SmallKinds, TheSizersBladesAndBlobsEachStartAtNought)
{
    // The blades and the blobs are each spaced 120 degrees apart and turn opposite ways at 6
    // degrees a count, so count 10 gives -60 and +60.
    const struct {
        double count;
        double blades[3], blobs[3];
    } cases[] = {
        {0, {0, 120, 240}, {0, 120, 240}},
        {10, {-60, 60, 180}, {60, 180, 300}},
    };
    CInstance* t = Make(obj::sizer_base, 200, 200);
    for (const auto& c : cases) {
        Set(t, var::anim_count, c.count);
        const auto parts = Drawn(t);
        ASSERT_EQ(parts.size(), 7u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(parts[k].frame, 2);
            EXPECT_NEAR(parts[k].rotation, c.blades[k], 1e-9) << c.count;
            EXPECT_EQ(parts[3 + k].frame, 1);
            EXPECT_NEAR(parts[3 + k].rotation, c.blobs[k], 1e-9) << c.count;
        }
        // The centre is drawn last, over the blades and blobs, and does not turn.
        EXPECT_EQ(parts[6].frame, 0);
        EXPECT_EQ(parts[6].rotation, 0);
    }
    ExpectNoError();
}

TEST_F(SmallKinds, TheFruitsPupilLooksAtThePlayer)
{
    CInstance* f = Make(obj::fruit_base, 200, 200);
    auto parts = Drawn(f);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].sprite, spr::s_fruit_norm);
    EXPECT_EQ(parts[1].sprite, spr::s_fruit_eye_norm);
    EXPECT_EQ(parts[1].frame, 0);
    EXPECT_EQ(parts[2].sprite, spr::s_fruit_eye_norm);
    EXPECT_EQ(parts[2].frame, 1);
    EXPECT_EQ(parts[1].x, 200);
    EXPECT_EQ(parts[1].y, 200);
    EXPECT_EQ(parts[2].x, 200) << "no player: straight down";
    EXPECT_EQ(parts[2].y, 202);

    // Level with the fruit, so the pupil moves only sideways: 3 pixels here, against the 2 it
    // moves downward.
    Player(400, 200);
    parts = Drawn(f);
    EXPECT_EQ(parts[2].x, 203);
    EXPECT_EQ(parts[2].y, 200);
    Inst(f).set_image_xscale(2);
    EXPECT_EQ(Drawn(f)[2].x, 206) << "sideways by the horizontal scale";
    // The bob moves the whole eye: a quarter cycle on, a pixel up.
    Inst(f).set_image_xscale(1);
    // The pupil is still looking level at the player, so the bob is the only thing that changes
    // its height.
    Set(f, var::anim_count, 22.5);
    parts = Drawn(f);
    EXPECT_EQ(parts[0].y, 199);
    EXPECT_EQ(parts[1].y, 199);
    EXPECT_EQ(parts[2].y, 199);
    ExpectNoError();
}

TEST_F(SmallKinds, TheFruitAnimatesFasterWhileRisingFast)
{
    // The speed stays between 0.1 and 0.2. Falling or rising slowly gives 0.1, rising at 4.5 gives
    // 0.15, and from 6 upward it no longer grows, so 9 gives 0.2 as well.
    const struct {
        double vspeed;
        float speed;
    } cases[] = {{-4.5, 0.15f}, {3, 0.1f}, {-2, 0.1f}, {-9, 0.2f}, {-6, 0.2f}, {0, 0.1f}};
    for (const auto& c : cases) {
        CInstance* f = Make(obj::fruit_base, 200, 300);
        Move(f, 0, c.vspeed);
        Frames(1);
        EXPECT_FLOAT_EQ(f->image_speed, c.speed) << c.vspeed;
        Instance_Destroy(f);
    }
    ExpectNoError();
}

TEST_F(SmallKinds, TheBeisSilhouetteFadesOutAfterThirtyThreeSteps)
{
    CInstance* b = Make(obj::bei_base, 200, 200);
    auto parts = Drawn(b);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].colour, 16777215);
    EXPECT_EQ(parts[1].colour, 0);
    EXPECT_EQ(parts[1].alpha, 1);
    // The silhouette follows the body's frame, so it covers it exactly.
    EXPECT_EQ(parts[1].frame, parts[0].frame);
    Frames(33);
    parts = Drawn(b);
    ASSERT_EQ(parts.size(), 2u);
    // Each step takes 0.03 off: 1 - 33 * 0.03 = 0.01. One more would go below zero, and the layer
    // is then no longer drawn at all.
    EXPECT_NEAR(parts[1].alpha, 0.01, 1e-9);
    Frames(1);
    EXPECT_EQ(Drawn(b).size(), 1u) << "gone after 34 begin steps";
    ExpectNoError();
}

TEST_F(SmallKinds, BeiAndKoroCountTheirFramesFromTheClock)
{
    // A frame lasts three counts, with three frames for the bei and four for the koro. So count 9
    // wraps the bei to 0 but is frame 3 for the koro, which wraps at 12.
    const struct {
        int32_t object;
        double count;
        int frame;
    } cases[] = {
        {obj::bei_base, 9, 0}, {obj::koro_base, 9, 3}, {obj::bei_base, 5, 1},
        {obj::koro_base, 12, 0}, {obj::koro_base, 2, 0}, {obj::bei_base, 8, 2},
    };
    for (const auto& c : cases) {
        CInstance* e = Make(c.object, 200, 200);
        Set(e, var::anim_count, c.count);
        const auto parts = Drawn(e);
        ASSERT_FALSE(parts.empty());
        for (const Part& p : parts) EXPECT_EQ(Shown(p), c.frame) << c.object << " at " << c.count;
        Instance_Destroy(e);
    }
    ExpectNoError();
}

TEST_F(SmallKinds, EveryLayerTakesTheHitTint)
{
    for (int32_t object : {obj::turtle_base, obj::sizer_base, obj::fruit_base, obj::bei_base, obj::koro_base}) {
        CInstance* e = Make(object, 200, 200);
        Shot(e, 1);
        Frames(2);
        const double tint = Inst(e).image_blend();
        // The hit must really have tinted the enemy, or the colours below would match without
        // proving anything.
        ASSERT_NE(tint, 16777215);
        const auto parts = Drawn(e);
        for (size_t k = 0; k < parts.size(); ++k) {
            // The bei's second layer is its silhouette, which stays black through a hit.
            const bool silhouette = object == obj::bei_base && k == 1;
            EXPECT_EQ(parts[k].colour, silhouette ? 0 : tint) << object << " layer " << k;
            // Compared with the enemy's own draw_x and not with 200, so all layers must sit
            // together wherever the hit leaves them.
            EXPECT_EQ(parts[k].x, Number(e, var::draw_x));
        }
    }
    ExpectNoError();
}

}  // namespace
