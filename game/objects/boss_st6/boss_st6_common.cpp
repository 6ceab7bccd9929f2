// The parts the stage-6 boss's objects are built from: its body, its
// servants, the darkness blots of its entrances, and what its first spell
// cards share: servants, charge, hop, the laser fans and their remnants.
#include "game/objects/boss_st6/boss_st6.h"
#include "game/objects/stage/sky_height.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
// Standing, moving and attacking sprites with dark red afterimages.
constexpr BossBody kBody = {spr::s_boss6_wait, spr::s_boss6_move, spr::s_boss6_attack, 192, 0, 0, 0};
constexpr double kShadowKind = 0;
}  // namespace

void BossSt6_BodyCreate(Script& s)
{
    BossBody_Create(s, kBody);
    s.my(var::shadow_type) = kShadowKind;
}

// The caller's struct supplies only what differs between servants. The damage rate is not among
// them, so a servant cannot be made vulnerable from its first step through `v`.
void BossSt6_ServantCreate(Script& s, const St6Servant& v)
{
    Servant_Create(s, {.hp = v.hp, .item_num = v.item_num, .parent_rate = v.parent_rate});
    // Harmless at first: their damage rate grows from nothing.
    s.my(var::item_rate) = v.item_rate;
    s.my(var::time_rate) = 0;
    s.my(var::parent_move_flag) = v.parent_move;
}

// ---- the darkness blots ----

namespace {
constexpr int kBlendNormal = 0, kBlendSubtract = 3;
constexpr double kFullLight = 255;
}  // namespace

// Keeps alpha within 0 to 1, which the draw needs because it scales a colour by it: an alpha of
// 1.2 would ask for a channel value of 306, and a negative one for a channel below zero.
void DarkBlot_Clamp(Script& s)
{
    if (Val(s.image_alpha()) < Val(0)) s.set_image_alpha(0);
    if (Val(s.image_alpha()) > Val(1)) s.set_image_alpha(1);
}

// The strength of the blot travels in its colour, not in the alpha argument, which stays 1. At
// alpha 0.5 each channel is 127.5, so about half the light behind is taken away; at 0 the sprite
// is black and subtracts nothing.
void DarkBlot_Draw(Script& s)
{
    const Val c = Val(kFullLight) * Val(s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.call(fn_make_colour_rgb, c, c, c), 1);
    // The blend mode is global draw state, so without this whatever is drawn next would be
    // subtracted too.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- the first spell cards ----

namespace {
constexpr PhaseValues kSp1 = {
    .special_id = 0, .timer_flag = 0, .hp = 1350, .time = 60,
    .next_instance = obj::boss_st6_wait, .next_boss = obj::boss_st6_n2,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kSp1Move = {240, 100, 90};
constexpr int kFirstHop = 360, kFirstCharge = 120, kServantsAt = 60;
constexpr double kServantDx = 60, kServantDy = -20;
constexpr int kChargeSteps = 60, kFanAfterCharge = 60;
constexpr double kChargeScale = 1;
constexpr int kHopEvery = 180;

constexpr double kLaserLength = 60, kLaserScale = 1, kPush = 40, kPushSteps = 500;
constexpr double kFanLasers = 5, kFanOut = 20, kLaserSpeed = 4.5;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void BossSt6Sp1_Create(Script& s, double special_id)
{
    SpellCard_Open(s, obj::bossback_tb);
    // The table is constant and shared by the cards that open this way, so the id goes into a
    // copy. The 0 in the table is only a placeholder.
    PhaseValues values = kSp1;
    values.special_id = special_id;
    BossPhase_Start(s, values, &kSp1Move);
    s.my(var::shot_hit_flag) = 1;
    s.set_alarm(0, kFirstHop);
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(3, kServantsAt);
}

// Keeps both handles, the right servant in `sva` and the left in `svb`, so that a later fan can be
// fired from either one. With the boss at x 240 they appear at 300 and 180, 20 above it.
void BossSt6Sp1_Servants(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.my(var::sva) = s.call(fn_instance_create, Val(s.x()) + kServantDx, Val(s.y()) + kServantDy, obj::sv_st6_sp1a_2);
    s.my(var::svb) = s.call(fn_instance_create, Val(s.x()) - kServantDx, Val(s.y()) + kServantDy, obj::sv_st6_sp1a_2);
}

void BossSt6Sp1_Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(4, kFanAfterCharge);
}

// Re-arms the same alarm that the card's creation sets to 360, so hops after the first long wait
// come 180 steps apart.
void BossSt6Sp1_Hop(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 100, 80, 48, 70, 32, 40, 16, 1, 120);
    s.set_alarm(0, kHopEvery);
}

// The settings apply to the shot that follows them, so they must come first, and the reset at the
// end keeps the push and the outside count off later bullets.
void BossSt6Sp1_Lasers(Script& s, int32_t kind, const Val& count, double spread, const Val& dir, double push_dir,
                       double outside)
{
    s.script(tsl_Script_bullet_set_laser, kLaserLength, kLaserScale);
    s.script(tsl_Script_bullet_set_add_dir_speed, kPush, push_dir, kPushSteps, 0);
    s.script(tsl_Script_bullet_set_outside_count, outside);
    s.script(tsl_Script_shot_n_way, kind, s.x(), s.y(), count, spread, kFanOut, dir, kLaserSpeed, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
}

void BossSt6Sp1_LaserFan(Script& s, const Val& servant, const LaserFan& fan)
{
    // Inside the loop `s` acts as the servant, so the fan leaves from its position and not the
    // boss's. If the servant is already gone the body does not run, and there is neither sound nor
    // fan.
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
        s.script(tsl_Script_play_se, snd::se_laser);
        Val dir = fan.dir;
        // One draw turns the whole fan, so its five lasers keep their spacing. With no jitter no
        // random number is taken.
        if (fan.jitter > 0) dir += s.script(tsl_Script_rand_pm, fan.jitter);
        BossSt6Sp1_Lasers(s, fan.kind, kFanLasers, fan.spread, dir, fan.push_dir, fan.outside);
    }
}

// ---- the laser remnants ----

namespace {
constexpr double kDown = 270, kUp = 90;
constexpr double kAccelSteps = 100, kAccelFrom = 100, kDeleteSpread = 30;
constexpr double kRemnantSpeed = 0.05, kRemnantChangeSteps = 14;

// The player stands above the reference height; with no player, or no boss
// to measure against, it does not.
bool PlayerAbove(const Script& s, const Remnant& r)
{
    const CInstance* player = Instance_FindNth(s.self, s.other, obj::player, 0);
    if (!player) return false;
    // y grows downwards, so a smaller y is higher. A player level with the reference does not
    // count as above.
    if (!r.boss_reference) return Val(player->y) < Val(r.reference_y);
    const CInstance* boss = Instance_FindNth(s.self, s.other, obj::boss_base, 0);
    return boss && Val(player->y) < Val(boss->y);
}

}  // namespace

// Turns the remnant into a single slow bullet that gathers speed away from the reference height:
// up if the player is above it, otherwise down. It fires once, since the remnant destroys itself
// at the end.
void LaserRemnant_Fire(Script& s, const Remnant& r)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.my(var::ddir) = kDown;
    if (PlayerAbove(s, r)) s.my(var::ddir) = kUp;
    s.script(tsl_Script_bullet_set_add_speed,
             s.script(tsl_Script_get_d_rank, r.accel_a, r.accel_b, r.accel_c, r.accel_d), kAccelSteps, kAccelFrom);
    s.script(tsl_Script_bullet_set_delete, r.delete_frame, kDeleteSpread);
    s.script(tsl_Script_shot_n_way, r.kind, s.x(), s.y(), 1, 180, 0,
             Val(s.my(var::ddir)) + s.script(tsl_Script_rand_pm, r.jitter), kRemnantSpeed, kRemnantChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.call(fn_instance_destroy);
}

// ---- the normal attacks ----

namespace {
constexpr int kNHopEvery = 240;
constexpr double kBigOut = 16, kBigAccelSteps = 180;
}  // namespace

void BossSt6N_Hop(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 40, 24, 20, 16, 1, 180);
    s.set_alarm(0, kNHopEvery);
}

// The owner must set `ddd` before the first call and turn it between calls, as this only reads it.
// It re-arms alarm 4 itself, but the owner has to start that alarm.
void BossSt6N_BigFans(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_d_rank, 0.35, 0.35, 0.4, 0.4), kBigAccelSteps);
    const Val ddd = s.my(var::ddd);
    // Rises evenly with rank: 1.5 at rank 8, 2 at rank 16.
    const Val speed = Val(1) + Val(s.global(gvar::rank)) / Val(16);
    // Negating `ddd` reverses the turn. When it has gone from 0 to -7, the fans point at 7 and 187
    // while options aimed along `ddd` point at -7 and 173.
    for (const Val& aim : {-ddd, Val(180) - ddd})
        s.script(tsl_Script_shot_n_way, obj::tama_big_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 2, 4),
                 s.script(tsl_Script_get_d_rank, 20, 30, 40, 60), kBigOut, aim, speed, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(4, s.script(tsl_Script_get_d_rank, 40, 35, 30, 30));
}
