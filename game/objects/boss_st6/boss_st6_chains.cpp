// The stage-6 boss's own chains. A searching head speeds up from rest and,
// twice, is stopped on the edge of the view where it bursts into a ring of
// blood-red bullets: the first time it sets off again at the player, the
// second it creeps on out. A homing head steers at the player, turning ever
// faster, for 440 steps; its rings fire a small fan back along the chain as
// they break, every second ring, or all of them at the top rank.
#include "game/objects/boss_st6/boss_st6.h"
#include "game/objects/enemies/special_objects.h"

using namespace coderefs;

namespace {
constexpr special_objects::ChainNumbers kHead = {9999, 4, 0, 45};
constexpr special_objects::ChainNumbers kRing = {99, 0, 0, 5};

constexpr double kSearchRingLife = 75, kSearchTopSpeed = 4, kSearchGain = 0.02;
constexpr double kBounces = 2, kCreepSpeed = 0.5;
constexpr double kBounceShake = 4, kBounceFlashSteps = 30, kBounceFlashColour = 255, kBounceFlashScale = 0.5;
constexpr double kBurstOut = 24, kBurstAccelSteps = 100, kBurstLessEachBounce = 6;

constexpr double kHomingRingLife = 150, kHomingGain = 0.04;
constexpr double kTurnLimit = 1.5, kTurnGrowth = 0.0075;
constexpr double kHomingSteps = 440;

constexpr double kRingFanOut = 16, kRingAccelSteps = 100;
constexpr double kTopRank = 16;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_chainhead_search_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    special_objects::SetChainKind(s, kHead);
    s.my(var::ring_frame) = kSearchRingLife;
    s.my(var::ring_obj) = obj::chainring_normal;
    s.my(var::bound) = kBounces;
    s.my(var::keigen) = s.script(tsl_Script_get_g_rank, 8, 8, 8, 10, 10, 10, 12, 12);
}

void tsl_Object_chainhead_search_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.speed()) < Val(kSearchTopSpeed)) s.set_speed(Val(s.speed()) + Val(kSearchGain));
}

// Only once its centre is past the edge: it is put back on the edge, which
// counts as inside, so it bounces once per crossing.
void tsl_Object_chainhead_search_Other_50(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::bound)) <= Val(0)) return;
    const Val left = s.builtin(var_view_xview, 0), top = s.builtin(var_view_yview, 0);
    const Val right = left + Val(s.builtin(var_view_wview, 0)), bottom = top + Val(s.builtin(var_view_hview, 0));
    if (s.call(fn_point_in_rectangle, s.x(), s.y(), left, top, right, bottom)) return;
    if (Val(s.x()) < left) s.set_x(left);
    if (Val(s.y()) < top) s.set_y(top);
    if (Val(s.x()) > right) s.set_x(right);
    if (Val(s.y()) > bottom) s.set_y(bottom);

    s.script(tsl_Script_shake_set, kBounceShake);
    s.script(tsl_Script_play_se, snd::se_shot_d);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kBounceFlashSteps, kBounceFlashColour, kBounceFlashScale);
    const Val gain = s.script(tsl_Script_get_d_rank, 1.2, 1.35, 1.5, 1.6);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, gain, kBurstAccelSteps);
    const Val count = s.script(tsl_Script_get_g_rank, 18, 20, 26, 28, 32, 36, 36, 36) - Val(s.my(var::keigen));
    s.script(tsl_Script_shot_zen, obj::tama_sizimi_blood, s.x(), s.y(), count, kBurstOut, s.call(fn_random, 360), 0,
             1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::keigen) += kBurstLessEachBounce;

    if (Val(s.my(var::bound)) == Val(2)) {
        s.set_speed(0);
        s.set_direction(s.script(tsl_Script_target_player, s.x(), s.y()));
    } else if (Val(s.my(var::bound)) == Val(1)) {
        s.set_speed(kCreepSpeed);
    }
    s.my(var::bound) -= 1;
}

void tsl_Object_chainhead_homing_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    special_objects::SetChainKind(s, kHead);
    s.my(var::ring_frame) = kHomingRingLife;
    s.my(var::ring_obj) = obj::chainring_st6_sp3b;
    s.my(var::dir) = 0;
    s.my(var::count) = 0;
    s.my(var::homing_flag) = 1;
}

// The turn is capped by `dir`, raised before the turn; with no player it
// flies on as it heads, its count still running.
void tsl_Object_chainhead_homing_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.my(var::homing_flag)).i32() > 0 && s.call(fn_instance_exists, obj::player)) {
        const Val nearest = s.call(fn_instance_nearest, s.x(), s.y(), obj::player);
        Inst player = s.on(nullptr);
        for (CInstance* it : s.with(nearest.i32())) {
            player = s.on(it);
            break;
        }
        const Val ad = s.call(fn_angle_difference, s.direction(),
                              s.call(fn_point_direction, s.x(), s.y(), player.x(), player.y()));
        if (Val(s.my(var::dir)) < Val(kTurnLimit)) s.my(var::dir) += kTurnGrowth;
        const Val dir = s.my(var::dir);
        if (s.call(fn_abs, ad) > dir) {
            if (ad < Val(0)) s.set_direction(Val(s.direction()) + dir);
            else s.set_direction(Val(s.direction()) - dir);
        } else {
            s.set_direction(Val(s.direction()) - ad);
        }
    }
    if (Val(s.speed()) < s.script(tsl_Script_get_d_rank, 1.8, 1.8, 1.9, 2.0))
        s.set_speed(Val(s.speed()) + Val(kHomingGain));
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) > Val(kHomingSteps)) {
        s.my(var::homing_flag) = 0;
        s.my(var::ring_obj) = obj::chainring_normal;
    }
}

// While homing it may leave the view and come back.
void tsl_Object_chainhead_homing_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_action_if_variable, s.my(var::homing_flag), 0, 0)) s.event_inherited();
}

void tsl_Object_chainring_st6_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    special_objects::SetChainKind(s, kRing);
}

// Broken, it still fires its fan back along the chain from where it lay.
void tsl_Object_chainring_st6_sp3b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!(Val(s.my(var::image_index_t)) > Val(0.5)) && !(Val(s.global(gvar::rank)) == Val(kTopRank))) return;
    s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_d_rank, 1.2, 1.3, 1.4, 1.6), kRingAccelSteps);
    s.script(tsl_Script_shot_n_way, obj::tama_sizimi_blood, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 3, 4, 4, 4),
             s.script(tsl_Script_get_d_rank, 70, 70, 70, 100), kRingFanOut, Val(s.direction()) - Val(180), 0,
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
}
