// The servant orb, the hit-less servant with its remnant, the bit base, the
// spawner base and the sandbag.
#include <cmath>

#include "tests/game_enemies/enemy_fixture.h"

namespace {

// All three colour bytes at 255, which is the blend that leaves a sprite untinted.
constexpr int kWhite = 16777215;

class Servants : public EnemyRoom {
protected:
    // The draw_sprite_ext calls of one Draw, with the blend mode each ran in.
    struct SpriteDraw {
        int blend;
        std::vector<double> args;
    };
    // Clears the call log, runs one Draw and replays the log in order, so each sprite call is
    // stored with the blend mode last set before it.
    static std::vector<SpriteDraw> SpriteDraws(CInstance* i)
    {
        GameCalls().clear();
        Draw(i);
        std::vector<SpriteDraw> out;
        // A sprite drawn before any mode is set is recorded under mode 0.
        int blend = 0;
        for (const CallLine& c : GameCalls()) {
            if (c.name == "draw_set_blend_mode") blend = int(c.args[0]);
            if (c.name == "draw_sprite_ext") out.push_back({blend, c.args});
        }
        return out;
    }
};

// The white orb has a gray fire, as there is no white one in the table. An orb with any other
// sprite takes the same pair, while the base object itself counts as yellow.
TEST_F(Servants, TheOrbTakesItsColoursFromItsSprite)
{
    const struct {
        int32_t object, glow, fire;
    } cases[] = {
        {obj::sv_test_blue, spr::s_serv_f_b, spr::s_fire_blue},
        {obj::sv_test_red, spr::s_serv_f_r, spr::s_fire_red},
        {obj::sv_test_green, spr::s_serv_f_g, spr::s_fire_green},
        {obj::sv_test_yellow, spr::s_serv_f_y, spr::s_fire_yellow},
        {obj::sv_test_purple, spr::s_serv_f_p, spr::s_fire_purple},
        {obj::sv_test_white, spr::s_serv_f_w, spr::s_fire_gray},
        {obj::sv_test_other, spr::s_serv_f_w, spr::s_fire_gray},
        {obj::sv_base, spr::s_serv_f_y, spr::s_fire_yellow},
    };
    for (const auto& c : cases) {
        Frames(4);  // past the sound's guard against repeats
        // Without this the sound of the previous orb would be counted again and the check for
        // exactly 1 would fail.
        GameCalls().clear();
        CInstance* s = Make(c.object, 100, 100);
        EXPECT_EQ(Number(s, var::efs_index), c.glow) << c.object;
        EXPECT_EQ(Number(s, var::fires_index), c.fire) << c.object;
        EXPECT_EQ(Sounds(snd::se_throw), 1) << c.object;
        EXPECT_EQ(Number(s, var::damage), 1);
        EXPECT_EQ(Number(s, var::break_ef_obj), obj::enemy_break_fairy_s);
        Instance_Destroy(s);
    }
    // Higher depths are drawn first, so an orb at 2001 lies behind whatever is drawn at 2000.
    EXPECT_EQ(Inst(Make(obj::sv_base, 0, 0)).depth(), 2001);
    ExpectNoError();
}

TEST_F(Servants, AServantAskedToGoShrinksAwayQuietly)
{
    CInstance* s = Make(obj::sv_base, 100, 100);
    Frames(2);
    Set(s, var::del_flag, 1);
    // The orb loses a tenth of its height a frame: 0.9 after this one, about 0.1 after the ninth,
    // and it is gone on the tenth.
    Frames(1);
    EXPECT_EQ(Number(s, var::hit_flag), 0) << "harmless from the first end step";
    EXPECT_NEAR(s->image_yscale, 0.9, 1e-6);
    Frames(8);
    EXPECT_TRUE(Alive(s));
    Frames(1);
    EXPECT_FALSE(Alive(s));
    // Leaving on request is not a kill, so there is no break sequence, no item, no score and no
    // rank.
    EXPECT_TRUE(All(obj::enemy_break_fairy_s).empty());
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Global(gvar::now_score).real(), 0);
    EXPECT_EQ(Global(gvar::rank_count).real(), 0);
    ExpectNoError();
}

TEST_F(Servants, TheOrbIsDrawnInEightLayersWithItsTrailAndBirthFlames)
{
    // The fractions tell rounded drawing from unrounded: the layers and the trail must land on 100
    // and 120, the birth flames around 100.4 and 120.4.
    CInstance* s = Make(obj::sv_base, 100.4, 120.4);
    Frames(3);
    const auto draws = SpriteDraws(s);
    // Eight layers, twelve trail marks and eight birth flames, in that order. The offsets 8 and 20
    // used below rely on it.
    ASSERT_EQ(draws.size(), 8u + 12u + 8u);
    const double a = Number(s, var::anim_count);
    ASSERT_EQ(a, 3);
    const int orb = spr::s_servant_yellow;
    const int glow = spr::s_serv_f_y;
    // Sprite, frame, x scale, angle, blend mode of the eight layers.
    const double layers[8][5] = {{double(orb), 3, 1.5, 0, 3}, {double(glow), 1, 1, a * 40, 1},
                                 {double(orb), 1, 1.3 - 0.3 * std::sin(a * 5 * M_PI / 180), a * -5, 1},
                                 {double(orb), 1, 2.5, a * -0.5, 1},  {double(orb), 2, 1, a * 2, 1},
                                 {double(orb), 2, 1, a * -2, 1},      {double(orb), 0, 1, a * 4, 0},
                                 {double(orb), 0, 0.75, a * -4, 0}};
    for (int k = 0; k < 8; ++k) {
        // The arguments follow draw_sprite_ext: sprite, frame, x, y, x scale, y scale, angle,
        // colour, alpha.
        const auto& d = draws[size_t(k)];
        EXPECT_EQ(d.args[0], layers[k][0]) << "layer " << k + 1;
        EXPECT_EQ(d.args[1], layers[k][1]) << "layer " << k + 1;
        EXPECT_EQ(d.args[2], 100);
        EXPECT_EQ(d.args[3], 120);
        EXPECT_NEAR(d.args[4], layers[k][2], 1e-6) << "layer " << k + 1;
        EXPECT_NEAR(d.args[6], layers[k][3], 1e-9) << "layer " << k + 1;
        EXPECT_EQ(d.blend, int(layers[k][4])) << "layer " << k + 1;
    }
    EXPECT_EQ(draws[0].args[7], 0x808080);
    // The trail: this step's position first, then older ones; slots not yet
    // written still hold (-100, -100).
    const int trail_frames[] = {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7};
    for (int i = 0; i < 12; ++i) {
        const auto& d = draws[size_t(8 + i)];
        EXPECT_EQ(d.args[0], glow);
        EXPECT_EQ(d.args[1], trail_frames[i]) << i;
        EXPECT_EQ(d.blend, 1);
        EXPECT_EQ(d.args[7], kWhite);
        EXPECT_NEAR(d.args[8], 0.5, 1e-9);
        // Each older mark is turned 60 degrees further. At count 3 the newest stands at -180 and
        // mark 3 at 0.
        EXPECT_NEAR(d.args[6], (i - a) * 60, 1e-9);
        // Three frames have run, so three slots have been filled; the other nine are drawn too,
        // off the screen.
        const bool written = i < 3;
        EXPECT_EQ(d.args[2], written ? 100 : -100) << i;
        EXPECT_EQ(d.args[3], written ? 120 : -100) << i;
    }
    // The birth flames fly out from the unrounded position, 4 pixels a step.
    for (int i = 0; i < 8; ++i) {
        const auto& d = draws[size_t(20 + i)];
        EXPECT_EQ(d.args[0], spr::s_fire_yellow);
        EXPECT_EQ(d.args[1], a);
        const double angle = i * 45 * M_PI / 180;
        // The radius is 3 steps * 4 pixels = 12. Sine is subtracted in the next check because y
        // grows downwards.
        EXPECT_NEAR(d.args[2], 100.4 + 12 * std::cos(angle), 1e-3) << i;
        EXPECT_NEAR(d.args[3], 120.4 - 12 * std::sin(angle), 1e-3) << i;
        EXPECT_EQ(d.args[6], i * 45);
        EXPECT_EQ(d.blend, 1);
    }
    ExpectNoError();
}

TEST_F(Servants, TheBirthFlamesEndWithTheirSixteenFrames)
{
    CInstance* s = Make(obj::sv_base, 100, 100);
    // The flames use the count as their frame, so 15 is the last of the sixteen. The first flame
    // flies along angle 0 and is at 100 + 15 * 4 = 160.
    Frames(15);
    auto draws = SpriteDraws(s);
    ASSERT_EQ(draws.size(), 28u);
    EXPECT_EQ(draws[20].args[1], 15);
    EXPECT_NEAR(draws[20].args[2], 160, 1e-3);
    Frames(1);
    // On the sixteenth step only the 8 layers and 12 trail marks are left.
    EXPECT_EQ(SpriteDraws(s).size(), 20u);
}

TEST_F(Servants, TheHitlessServantHurtsNobodyAndDropsNothing)
{
    CInstance* s = Make(obj::servant_nohit_base, 100, 100);
    // It cannot hurt the player, yet shots still hit it: the two flags are separate, and the rest
    // of the test kills it.
    EXPECT_EQ(Number(s, var::damage), 0);
    EXPECT_EQ(Number(s, var::hit_flag), 0);
    EXPECT_EQ(Number(s, var::shot_hit_flag), 1);
    Shot(s, 60);
    Frames(1);
    // Damage is paid from the bank up to a cap per frame. Raising the cap to the size of the bank
    // lets the whole 60 be paid in a single begin step.
    Set(s, var::stock_damage, 60);
    Set(s, var::frame_max_damage, 60);
    Frames(1);
    EXPECT_FALSE(Alive(s));
    // The kill still shows its break sequence, unlike a servant that was asked to go; only the
    // item and the rank are withheld.
    EXPECT_EQ(All(obj::enemy_break_fairy_s).size(), 1u);
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Global(gvar::rank_count).real(), 0);
    ExpectNoError();
}

TEST_F(Servants, AHitlessServantAskedToGoLeavesADriftingRemnant)
{
    CInstance* s = Make(obj::servant_nohit_base, 100, 300);
    Inst(s).set_speed(4);
    Inst(s).set_direction(90);
    Frames(5);
    Set(s, var::del_flag, 1);
    // One frame is enough for the servant to be replaced. The remnant keeps the direction, takes
    // half the speed, and carries on the count, which is 5 + 1 = 6 by then.
    Frames(1);
    EXPECT_FALSE(Alive(s));
    const auto remnants = All(obj::servant_nohit_del);
    ASSERT_EQ(remnants.size(), 1u);
    CInstance* r = remnants[0];
    EXPECT_EQ(r->speed, 2);
    EXPECT_EQ(r->direction, 90);
    EXPECT_EQ(Number(r, var::anim_count), 6);
    EXPECT_EQ(int(Inst(r).image_blend()), kWhite);
    EXPECT_TRUE(All(obj::enemy_break_fairy_s).empty());
    // Kept because the remnant is destroyed below, and the check after that should ask by id and
    // not through the old pointer.
    const int32_t id = r->id;
    Frames(13);
    ASSERT_TRUE(Alive(id));
    // The scale left is 1 - 13 * 0.075 = 0.025, so one more equal step would fall below zero. The
    // count meanwhile runs 8 a frame, from 6 to 110.
    EXPECT_NEAR(r->image_xscale, 0.025, 1e-6);
    EXPECT_EQ(Number(r, var::anim_count), 6 + 13 * 8);
    Frames(1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(Servants, TheHitlessGlowBreathesOutOfPhase)
{
    CInstance* s = Make(obj::servant_nohit_base, 100.6, 100.2);
    // Drawn before any frame. The position is rounded to nearest, so 100.6 gives 101 and 100.2
    // gives 100.
    const auto draws = SpriteDraws(s);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].blend, 3);
    EXPECT_EQ(draws[0].args[1], 1);
    EXPECT_NEAR(draws[0].args[4], 1.25, 1e-9);
    EXPECT_EQ(draws[0].args[2], 101);
    EXPECT_EQ(draws[0].args[3], 100);
    EXPECT_EQ(draws[1].blend, 1);
    EXPECT_NEAR(draws[1].args[4], 0.9, 1e-6);
    // The second glow layer runs 140 degrees ahead of the first, whose sine is still 0 here: 0.9 *
    // (1 - 0.1 * 0.643) = 0.842. The next line repeats the result as a plain number, so that the
    // formula is not the only witness.
    EXPECT_NEAR(draws[2].args[4], 0.9 * (1 - 0.1 * std::sin(140 * M_PI / 180)), 1e-6);
    EXPECT_NEAR(draws[2].args[4], 0.842, 1e-3);
    EXPECT_EQ(draws[2].args[7], kWhite);
}

TEST_F(Servants, ABitStartsWithoutTheEnemyFields)
{
    CInstance* b = Make(obj::bit_base, 100, 100);
    // Looks at the kind of the raw slot, because a field that had been set to 0 must fail this
    // test as well.
    for (Var v : {var::hp, var::now_frame_damage, var::counter, var::parent})
        EXPECT_EQ(Value_Kind(QXObjectBase_GetVarSlot(b, v.slot)), uint32_t(KIND_UNSET)) << v.slot;
}

TEST_F(Servants, ASpawnerStartsOffTheGround)
{
    CInstance* d = Make(obj::enemy_de_base, 100, 100);
    EXPECT_EQ(Number(d, var::floor_flag), 0);
}

using Sandbag = Servants;

// The first frame lands the shot and the second settles it. The plain readout shows the 10 as
// dealt, the fixed one only the 2 that the frame cap lets through. The life is back at its full
// value afterwards, although max_hp says 50.
TEST_F(Sandbag, NeverDiesAndCountsWhatItTakes)
{
    CInstance* bag = Make(obj::sandbag, 200, 200);
    EXPECT_EQ(bag->mask_index, spr::s_fairy_dummy);
    EXPECT_EQ(Number(bag, var::max_hp), 50);
    Shot(bag, 10);
    Frames(2);
    EXPECT_TRUE(Alive(bag));
    EXPECT_EQ(Number(bag, var::hp), 99999999);
    EXPECT_EQ(Number(bag, var::debug_frame_damage), 10);
    EXPECT_EQ(Number(bag, var::debug_fixed_frame_damage), 2);
    EXPECT_EQ(Number(bag, var::debug_second_damage), 0) << "the window has not closed";
    ExpectNoError();
}

TEST_F(Sandbag, ThePerSecondReadoutsChangeWhenTheWindowCloses)
{
    CInstance* bag = Make(obj::sandbag, 200, 200);
    // The readouts must exist and be zero from the Create on.
    for (Var v : {var::debug_frame_damage, var::debug_total_damage, var::debug_second_damage,
                  var::debug_fixed_frame_damage, var::debug_fixed_total_damage, var::debug_fixed_second_damage})
        EXPECT_EQ(Number(bag, v), 0);
    CInstance* shot = Shot(bag, 10);
    Frames(1);
    // Removed after one collision pass, so the window holds a single hit of 10.
    Instance_Destroy(shot);
    Frames(59);
    EXPECT_EQ(Number(bag, var::debug_total_damage), 10);
    // The cap pays 2 in each of three frames and the last 4 are dropped, so the fixed total stops
    // at 6.
    EXPECT_EQ(Number(bag, var::debug_fixed_total_damage), 6);
    EXPECT_EQ(Number(bag, var::debug_second_damage), 0);
    EXPECT_EQ(Number(bag, var::debug_fixed_second_damage), 0);
    // The 61st frame closes the window and copies the totals into the per-second readouts. One
    // frame earlier they still show 0.
    Frames(1);
    EXPECT_EQ(Number(bag, var::debug_second_damage), 10);
    EXPECT_EQ(Number(bag, var::debug_fixed_second_damage), 6);
    ExpectNoError();
}

TEST_F(Sandbag, ShowsItsReadoutsBesideItselfWhileItsSpriteShakes)
{
    CInstance* bag = Make(obj::sandbag, 200, 200);
    // Set directly, which skips the collision frame. The 3 is over the cap of 2, so the plain and
    // the fixed lines differ.
    Set(bag, var::now_frame_damage, 3);
    Frames(1);
    ASSERT_NE(Number(bag, var::gap), 0);
    GameCalls().clear();
    Draw(bag);
    std::vector<std::string> texts;
    std::vector<std::pair<double, double>> at;
    for (const CallLine& c : GameCalls()) {
        // Looks only at sprites drawn before the first text. They must follow the shaken draw
        // position.
        if (c.name == "draw_sprite_ext" && at.empty()) {
            EXPECT_EQ(c.args[2], Number(bag, var::draw_x));
            EXPECT_EQ(c.args[3], Number(bag, var::draw_y));
        }
        if (c.name == "draw_set_font") EXPECT_EQ(c.args[0], fnt::font_s);
        if (c.name == "draw_text") {
            at.emplace_back(c.args[0], c.args[1]);
            texts.push_back(c.texts.empty() ? "" : c.texts[0]);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"PLAIN DAMAGE", "FRAME 3", "TOTAL 3", "DPS   0", "FIXED DAMAGE",
                                               "FRAME 2", "TOTAL 2", "DPS   0"}));
    // The lines are 8 apart, with 12 between the two blocks. They start 32 above the bag and 56 to
    // its right, counted from its real position, so the text stays still while the sprite shakes.
    const double ys[] = {168, 176, 184, 192, 204, 212, 220, 228};
    ASSERT_EQ(at.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(at[k].first, 256);
        EXPECT_EQ(at[k].second, ys[k]);
    }
}

}  // namespace
