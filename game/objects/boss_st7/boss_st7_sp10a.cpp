// The extra stage's boss's spell card 54, its last: a great swirl opens
// behind it, flattened to twice as wide as high, and the boss fires from an
// ellipse about the swirl's centre in four stages, entered by life or by
// time, whichever comes first: seed streams with aimed star rings, then
// turning drop streams from either side, then a whole ellipse of tusks, then
// the seed streams doubled by their mirror image. Each stage clears the
// screen. Its end leads through the break to the closing talk.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr StartMove kCardAt = {240, 180, 90};
constexpr int kChargeAt = 60, kFirstStars = 148, kFirstSeeds = 120, kStarsEvery = 88, kTusksEvery = 11;
constexpr int kRestart = 10;
constexpr double kChargeScale = 1.5;

// The ellipse about the swirl's centre.
constexpr double kCentreX = 240, kCentreY = 120, kRadiusX = 160, kRadiusY = 80, kUp = 90;
constexpr double kSeedTurn = 77.7894736842105, kDropTurn = 156.285714285714;
constexpr double kAppear = 16, kChangeRate = 0.3;
constexpr double kDropOut = 32, kDropLeftX = 140, kDropRightX = 340;
constexpr double kTuskOut = 32, kTuskSpeed = 0.5;
constexpr double kStarsOut = 16, kStarAppear = 8, kStarRate = 0.5;

const PhaseValues kCard = {
    .special_id = 54, .timer_flag = 0, .hp = 5000, .time = 132,
    .next_instance = obj::boss_break, .next_boss = obj::talk_st7_c,
    .item_num = 48, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

// Stage `flag` + 1 comes once life or the remaining seconds are down to its
// bound; the tusks come in with stage 2.
struct StageChange {
    double flag, life, time;
    bool tusks;
};
constexpr StageChange kStages[] = {
    {0, 4000, 80, false},
    {1, 2750, 60, true},
    {2, 1000, 35, true},
};
constexpr double kMirrored = 3;

Val EllipseX(Script& s, const Val& a) { return Val(kCentreX) + s.call(fn_lengthdir_x, kRadiusX, a); }
Val EllipseY(Script& s, const Val& a) { return Val(kCentreY) + s.call(fn_lengthdir_y, kRadiusY, a); }

void Seed(Script& s, const Val& a)
{
    s.script(tsl_Script_shot_zen, obj::tama_seed_mura, EllipseX(s, a), EllipseY(s, a), 1, 0, a,
             Val(3) + s.script(tsl_Script_get_d_rank, 1.7, 1.7, 1.9, 2.0), 1, kAppear, kChangeRate);
}
}  // namespace

void tsl_Object_boss_st7_sp10a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Open(s, kCard, kCardAt);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::buster_inv_flag) = 1;
    SpellCard_Cutin(s, kSt7Portrait);
    s.my(var::flag) = 0;
    s.my(var::dir) = 0;
    s.my(var::dir2) = 0;
    s.call(fn_instance_create, kCentreX, kCentreY, obj::boss_beat_ars);
    s.set_alarm(2, kChargeAt);
    s.set_alarm(1, kFirstStars);
    s.set_alarm(0, kFirstSeeds);
}

// Seeds spread evenly round the ellipse, each flying straight out from its
// point, the spread turning each volley.
void tsl_Object_boss_st7_sp10a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -3, 60);
    const Val n = s.script(tsl_Script_get_d_rank, 2, 2, 3, 3);
    const Val turn = s.my(var::dir);
    for (Val i = 0; i < n; i += Val(1)) {
        const Val d = i * Val(360) / n;
        Seed(s, Val(kUp) + turn + d);
        if (Val(s.my(var::flag)) == Val(kMirrored)) Seed(s, Val(kUp) - turn + d);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kSeedTurn;
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 3, 3, 2, 2));
}

void tsl_Object_boss_st7_sp10a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_add_speed, -2.5, 60);
    const Val stars = s.script(tsl_Script_get_d_rank, 24, 24, 32, 40);
    const Val aim = s.script(tsl_Script_target_player);
    const Val speed = Val(2.5) + s.script(tsl_Script_get_d_rank, 1.0, 1.1, 1.2, 1.5);
    s.script(tsl_Script_shot_zen, obj::tama_star_s_mura, s.x(), s.y(), stars, kStarsOut, aim, speed, 1, kStarAppear,
             kStarRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, kStarsEvery);
}

void tsl_Object_boss_st7_sp10a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Charge(s, kChargeScale);
    s.script(tsl_Script_attack_set);
}

// Two streams turning opposite ways from either side of the centre.
void tsl_Object_boss_st7_sp10a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_kira);
    s.script(tsl_Script_bullet_set_add_speed, -2.5, 60);
    const Val speed = s.script(tsl_Script_get_d_rank, 0.8, 0.8, 0.9, 1.0) + Val(2.5);
    const Val turn = s.my(var::dir2);
    s.script(tsl_Script_shot_zen, obj::tama_drop_mura, kDropLeftX, kCentreY, s.script(tsl_Script_get_d_rank, 1, 1, 2, 2),
             kDropOut, Val(kUp) + turn, speed, 1, kAppear, kChangeRate);
    s.script(tsl_Script_shot_zen, obj::tama_drop_mura, kDropRightX, kCentreY,
             s.script(tsl_Script_get_d_rank, 1, 1, 2, 2), kDropOut, Val(kUp) - turn, speed, 1, kAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir2) += kDropTurn;
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, 6, 5, 4, 3));
}

// The whole ellipse in tusks, never turned, speeding up outward.
void tsl_Object_boss_st7_sp10a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, 3, 90);
    const Val n = Val(2) * s.script(tsl_Script_get_d_rank, 7, 7, 9, 11);
    for (Val i = 0; i < n; i += Val(1)) {
        const Val d = i * Val(360) / n;
        s.script(tsl_Script_shot_zen, obj::tama_tusk_mura, EllipseX(s, d), EllipseY(s, d), 1, kTuskOut, d,
                 kTuskSpeed, 1, kAppear, kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(4, kTusksEvery);
}

// Each test sees the stage the one before left, so one heavy hit can pass
// more than one stage in a step.
void tsl_Object_boss_st7_sp10a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    for (const StageChange& c : kStages) {
        if (Val(s.my(var::flag)) != Val(c.flag)) continue;
        if (!(Val(s.my(var::hp)) <= Val(c.life) || Val(s.my(var::time)) <= Val(c.time))) continue;
        s.my(var::flag) = c.flag + 1;
        s.script(tsl_Script_tama_delete);
        s.set_alarm(0, kRestart);
        s.set_alarm(1, kRestart);
        s.set_alarm(3, kRestart);
        if (c.tusks) s.set_alarm(4, kRestart);
        s.my(var::dir) = 0;
        s.my(var::dir2) = 0;
    }
}

// Beaten, the swirl goes with the boss; after a time-out it stays.
void tsl_Object_boss_st7_sp10a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* swirl : s.with(obj::boss_beat_ars)) s.call(fn_instance_destroy);
    s.event_inherited();
}

void tsl_Object_boss_st7_sp10a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the swirl ----

namespace {
constexpr double kSwirlSize = 440, kSwirlSmallest = 8, kSwirlGrowth = 8;
constexpr double kSpinFirst = 20, kSpinLeast = 0.5, kSpinSlowing = 0.5;
constexpr double kWhite = 16777215;
}  // namespace

void tsl_Object_boss_beat_ars_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_appear);
    s.my(var::xsize) = kSwirlSmallest;
    s.my(var::ysize) = kSwirlSmallest / 2;
    s.my(var::angle) = 0;
    s.my(var::angle_add) = kSpinFirst;
}

// It opens to its full size while its spin slows, then turns slowly on.
void tsl_Object_boss_beat_ars_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::xsize) = s.call(fn_clamp, Val(s.my(var::xsize)) + Val(kSwirlGrowth), kSwirlSmallest, kSwirlSize);
    s.my(var::ysize) = Val(s.my(var::xsize)) / Val(2);
    s.my(var::angle_add) = s.call(fn_clamp, Val(s.my(var::angle_add)) - Val(kSpinSlowing), kSpinLeast, kSpinFirst);
    s.my(var::angle) += s.my(var::angle_add);
}

void tsl_Object_boss_beat_ars_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_bpurple, 0);
    s.script(tsl_Script_draw_scale_rotate, s.sprite_index(), s.image_index(), s.x(), s.y(),
             Val(s.my(var::xsize)) / Val(kSwirlSize), Val(s.my(var::ysize)) / Val(kSwirlSize), s.my(var::angle), 1);
    s.call(fn_draw_set_colour, kWhite);
    s.script(tsl_Script_draw_reset_shader);
}
