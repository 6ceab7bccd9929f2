// The stage-4 boss's cat: it drops in from above to the upper middle and
// cannot be shot down, passing most of its harm to the phase that owns it.
// It throws volleys of hands from alternate sides at the player, then
// charges its paws and fires a laser from each. A hand fades in, flies at
// where the player was and speeds up; at the field's edge it slams: the
// screen shakes, a short-lived ring of large bullets bursts out, and it
// slows and fades away.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

// The 90-step move in ends 30 steps before the first throw, which Create_0 sets for step 120.
constexpr double kRestX = 240, kRestY = 180, kComeInSteps = 90;
// Hands within a volley are 10 steps apart. Counted from a volley's last hand, the paws charge at
// 60, the lasers fire at 60 + 30 = 90 and the next volley opens at 240. Keep that order when
// changing any of these, or the attacks overlap.
constexpr int kFirstThrow = 120, kThrowEvery = 10, kVolleyEvery = 240, kChargeAfterVolley = 60;
constexpr int kLasersAfterCharge = 30;
// A hand starts 132 pixels to one side, give or take 40, so 92 to 172 out, and 32 up, give or take
// 24, so 8 to 56 above the cat's origin.
constexpr double kThrowSide = 132, kThrowJitterX = 40, kThrowUp = 32, kThrowJitterY = 24;
constexpr double kPawGap = 45, kPawChargeSteps = 30, kPawChargeScale = 0.66;
constexpr double kLaserBase = 6.2, kLaserRankOver = 10, kLaserPieces = 50;

constexpr double kAuraEvery = 3, kAuraScale = 1.2, kAuraBehind = 0.1;
constexpr int kWhite = 16777215;
constexpr double kShotChangeSteps = 1, kShotChangeRate = 1;

}  // namespace

// Shared by the big cat and the small ones of the survival spell. The inherited Create runs first,
// so the values set here override whatever it gave the same variables.
void BossSt4_CatCreate(Script& s, const CatValues& v)
{
    s.event_inherited();
    s.my(var::hp) = 999999;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = v.item_num;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = 30;
    s.my(var::time_rate) = 0;
    s.my(var::time_rate_start) = 0;
    s.my(var::time_rate_add) = 0.01;
    s.my(var::parent_rate) = v.parent_rate;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 0;
    s.my(var::hit_flag) = v.hit_flag;
    s.my(var::shot_hit_flag) = v.shot_hit_flag;
    // Counts steps for both the aura and the bob: BossSt4_CatEndStep adds 1 a step, and
    // BossSt4_CatDraw reads it as an angle in degrees.
    s.my(var::y_count) = 0;
}

// The white blend is set after the inherited step, so a tint given there does not reach the
// drawing. The count goes up before it is tested, so auras come at counts 3, 6, 9 and so on.
void BossSt4_CatEndStep(Script& s, int red, int green, int blue)
{
    s.event_inherited();
    s.set_image_blend(kWhite);
    s.my(var::y_count) += 1;
    if (!(Val(s.my(var::y_count)) % Val(kAuraEvery) == Val(0))) return;
    const Val aura = s.call(fn_instance_create, s.x(), s.y(), obj::boss_aura);
    // Read before the loop because inside it `s` stands for the aura, whose own sprite, scale and
    // depth would be read instead.
    const int32_t sprite = s.sprite_index();
    const double frame = s.image_index(), xscale = s.image_xscale(), yscale = s.image_yscale(), depth = s.depth();
    for ([[maybe_unused]] CInstance* it : s.with(aura.i32())) {
        s.set_sprite_index(sprite);
        s.set_image_index(frame);
        s.set_image_xscale(xscale * kAuraScale);
        s.set_image_yscale(yscale * kAuraScale);
        // Holds the aura on the frame copied from the cat.
        s.set_image_speed(0);
        // A greater depth is drawn earlier, so the aura lies just behind the cat.
        s.set_depth(depth + kAuraBehind);
        s.set_image_blend(s.call(fn_make_colour_rgb, red, green, blue));
    }
}

// The bob is `bob` times the cosine of the count: lowest at 0, level at 90, highest at 180, a full
// swing in 360 steps. Only the picture moves; x and y, from which the paws and throws are
// measured, stay as they are.
void BossSt4_CatDraw(Script& s, double bob)
{
    const Val y = Val(s.my(var::draw_y)) + s.call(fn_lengthdir_x, bob, s.my(var::y_count));
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.my(var::draw_x)),
           s.call(fn_round, y), s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(),
           s.image_alpha());
}

// Takes the same `gap` as BossSt4_PawLasers; a cat must pass one value to both, or its lasers
// leave from beside the charges.
void BossSt4_PawCharge(Script& s, double gap, double steps, double scale)
{
    const Val green = s.call(fn_make_colour_rgb, 0, 128, 0);
    for (const double side : {-gap, gap})
        s.script(tsl_Script_powa_charge_make, Val(s.x()) + Val(side), s.y(), steps, green, scale);
}

// The laser's kind, speed and pieces are set once, ahead of both shots, and the shots themselves
// are given speed 0. Each paw takes its own aim from its own x, so the two lines meet at the
// player instead of running parallel.
void BossSt4_PawLasers(Script& s, double gap, int32_t kind, const Val& speed, double pieces)
{
    s.script(tsl_Script_laser_setting, kind, speed, pieces);
    for (const double side : {-gap, gap}) {
        const Val px = Val(s.x()) + Val(side);
        s.script(tsl_Script_shot_n_way, obj::laser_de, px, s.y(), 1, 180, 0,
                 s.script(tsl_Script_target_player, px, s.y()), 0, kShotChangeSteps, kShotChangeRate);
    }
}

void tsl_Object_boss_st4_neko_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatCreate(s, {.item_num = 20, .shot_hit_flag = 1});
    s.my(var::count) = 0;
    // Alarm_3 flips the sign before using it, so 1 here puts the first hand at x - 132.
    s.my(var::flag) = 1;
    s.script(tsl_Script_move_set_pos_frame, kRestX, kRestY, kComeInSteps);
    s.set_alarm(3, kFirstThrow);
}

// One hand from beside it, the sides taken in turn, the first to its left;
// at a volley's end the paws charge.
void tsl_Object_boss_st4_neko_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Not reset between volleys; the volley sizes 4, 6, 10 and 12 are all even, so each volley
    // starts on the left again. An odd size would make the starting side alternate.
    s.my(var::flag) = -Val(s.my(var::flag));
    s.my(var::count) += 1;
    s.script(tsl_Script_parent_set);
    const Val a = Val(s.x()) + Val(kThrowSide) * s.my(var::flag) + s.script(tsl_Script_rand_pm, kThrowJitterX);
    const Val b = Val(s.y()) - Val(kThrowUp) + s.script(tsl_Script_rand_pm, kThrowJitterY);
    s.script(tsl_Script_play_se, snd::se_throw);
    const Val hand = s.call(fn_instance_create, a, b, obj::boss_st4_hand);
    // Aimed from the hand's own starting point, not from the cat's middle.
    const Val aim = s.script(tsl_Script_target_player, a, b);
    for ([[maybe_unused]] CInstance* it : s.with(hand.i32())) {
        s.set_direction(aim);
        s.set_speed(1);
    }
    // The hand just thrown is already counted, so a size of 4 ends the volley on the fourth hand,
    // 30 steps after the first.
    if (Val(s.my(var::count)) < s.script(tsl_Script_get_d_rank, 4, 6, 10, 12)) {
        s.set_alarm(3, kThrowEvery);
        return;
    }
    s.my(var::count) = 0;
    s.set_alarm(3, kVolleyEvery);
    s.set_alarm(2, kChargeAfterVolley);
}

void tsl_Object_boss_st4_neko_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_PawCharge(s, kPawGap, kPawChargeSteps, kPawChargeScale);
    s.set_alarm(1, kLasersAfterCharge);
}

// Faster at a higher rank.
void tsl_Object_boss_st4_neko_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_PawLasers(s, kPawGap, obj::laser_mid_st4_break,
                      Val(kLaserBase) + Val(s.global(gvar::rank)) / Val(kLaserRankOver), kLaserPieces);
}

void tsl_Object_boss_st4_neko_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatEndStep(s);
}

void tsl_Object_boss_st4_neko_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatDraw(s);
}

// ---- the hand ----

namespace {
// From alpha 0, steps of 0.08 reach 1 on the 13th; from 1, steps of 0.03 run out on the 34th.
constexpr double kFadeIn = 0.08, kFadeOut = 0.03, kTopSpeed = 12, kGain = 0.15;
constexpr double kSlamShake = 10, kSlamBrakeSteps = 30, kSlamLife = 35, kSlamOut = 24;
constexpr double kSlamChangeSteps = 10, kSlamChangeRate = 0.25;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kFarTrail = 8, kNearTrail = 4;
}  // namespace

// Harmless and out of the shots' reach until it has faded in.
void tsl_Object_boss_st4_hand_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hp) = 500;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = 2;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = 30;
    s.my(var::time_rate) = 1;
    s.my(var::time_rate_start) = 0;
    s.my(var::time_rate_add) = 0.01;
    s.my(var::parent_rate) = 0;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 0;
    s.my(var::hit_flag) = 0;
    s.my(var::shot_hit_flag) = 0;
    s.set_image_speed(0);
    s.set_image_alpha(0);
    s.my(var::damage) = 30;
    // 0 while flying, 1 once slammed. Step_0 chooses between fading in and fading out by it, and
    // the slam uses it to happen only once.
    s.my(var::out_flag) = 0;
}

void tsl_Object_boss_st4_hand_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.direction());
    if (Val(s.my(var::out_flag)) == Val(0)) {
        s.set_image_alpha(Val(s.image_alpha()) + Val(kFadeIn));
        if (Val(s.image_alpha()) > Val(1)) s.set_image_alpha(1);
        // Repeated each step of the flight, but not after the slam, so the 0 that Other_50 gives
        // hit_flag stays.
        if (Val(s.image_alpha()) >= Val(1)) s.my(var::hit_flag) = 1;
        // The test comes before the gain, so the speed ends slightly over the limit: from 1, 73
        // gains give 11.95 and the 74th gives 12.1.
        if (Val(s.speed()) < Val(kTopSpeed)) s.set_speed(Val(s.speed()) + Val(kGain));
    }
    if (Val(s.my(var::out_flag)) > Val(0)) {
        s.set_image_alpha(Val(s.image_alpha()) - Val(kFadeOut));
        if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
    }
}

// The slam, once: a ring of large bullets that stop within 30 steps and go
// at 35.
void tsl_Object_boss_st4_hand_Other_50(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // GameMaker sends this event on each step the hand touches the view's edge; without this test
    // every such step would burst another ring.
    if (!(Val(s.my(var::out_flag)) == Val(0))) return;
    s.script(tsl_Script_shake_set, kSlamShake);
    s.script(tsl_Script_play_se, snd::se_shot_d);
    // `n` is both the starting speed and the amount braked away, which is why the bullets come to
    // rest: at 7.5 they lose 7.5 over 30 steps. Change the two together.
    const Val n = Val(6) + s.script(tsl_Script_get_d_rank, 0, 1, 1.5, 2);
    s.script(tsl_Script_bullet_set_add_speed, Val(0) - n, kSlamBrakeSteps);
    s.script(tsl_Script_bullet_set_delete, kSlamLife);
    const Val count = s.script(tsl_Script_get_g_rank, 10, 10, 10, 12, 12, 14, 14, 16);
    s.script(tsl_Script_shot_zen, obj::tama_nkq_dai, s.x(), s.y(), count, kSlamOut, s.call(fn_random, 360), n, 1,
             kSlamChangeSteps, kSlamChangeRate);
    // Clears the brake and the short life so that they do not carry over to later shots.
    s.script(tsl_Script_bullet_reset);
    s.my(var::out_flag) = 1;
    s.set_speed(1);
    // Starts the fade from full even if the hand reached the edge while still fading in, so it
    // always takes the same 34 steps.
    s.set_image_alpha(1);
    s.my(var::hit_flag) = 0;
}

// Its own: no depth by height, no hit shake or tint, no owner test.
void tsl_Object_boss_st4_hand_Step_2(CInstance*, CInstance*) {}

// Two blue trails behind it, farther the faster it flies, then the hand.
void tsl_Object_boss_st4_hand_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val back = Val(s.direction()) + Val(180);
    const Val blue = s.call(fn_make_colour_rgb, 32, 32, 255);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    for (const auto& [behind, alpha] : {std::pair{kFarTrail, 0.5}, std::pair{kNearTrail, 1.0}}) {
        // The distance covered in 8 or 4 steps at the present speed: 96 and 48 pixels at speed 12,
        // but 8 and 4 at speed 1.
        const Val gap = Val(s.speed()) * Val(behind);
        const Val tx = Val(s.x()) + s.call(fn_lengthdir_x, gap, back);
        const Val ty = Val(s.y()) + s.call(fn_lengthdir_y, gap, back);
        // Scaled by the hand's own alpha, so the trails fade in and out with it: at 0.5 they are
        // drawn at 0.25 and 0.5.
        s.call(fn_draw_sprite_ext, s.sprite_index(), 1, s.call(fn_round, tx), s.call(fn_round, ty),
               s.image_xscale(), s.image_yscale(), s.image_angle(), blue, Val(s.image_alpha()) * Val(alpha));
    }
    // The blend mode outlasts this event, so it must go back to normal before the hand is drawn,
    // or the hand and whatever is drawn next would be added to the picture too.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(), s.image_alpha());
}
