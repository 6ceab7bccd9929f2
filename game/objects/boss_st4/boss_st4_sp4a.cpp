// The stage-4 boss's survival spell, on Lunatic: the boss cannot be hurt and
// flies off the top; eight small cats appear on a wide ring about the field,
// close in, then charge their paws, fire a pair of lasers at the player and
// creep toward it, all in step. When its 25 seconds are out the spell counts
// as beaten and the boss is back at (240, 150) for its break.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {
constexpr int kFirstRise = 180, kRiseEvery = 120, kCatsAt = 100;
constexpr double kMiddle = 240, kRise = 300, kRiseSteps = 90;
constexpr double kBreakX = 240, kBreakY = 150;
constexpr double kCats = 8, kCatRingX = 240, kCatRingY = 256, kCatRing = 336, kUp = 90;
}  // namespace

// Its damage rate would start to rise only at step 2400, long after its
// end; shots still meet it.
void tsl_Object_boss_st4_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_OpenSpell(s, BossSt4_Row(18, 114514810, 25, obj::boss_break, obj::talk_st4_b, 24, 0, 2400, 1), kSt4Low);
    s.my(var::shot_hit_flag) = 1;
    SpellCard_Cutin(s, kSt4Portrait);
    s.set_alarm(0, kFirstRise);
    s.set_alarm(3, kCatsAt);
}

// Eight cats, straight up halfway between two of them, all standing.
void tsl_Object_boss_st4_sp4a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_appear);
    s.script(tsl_Script_shot_zen, obj::boss_st4_neko_s, kCatRingX, kCatRingY, kCats, kCatRing, kUp, 0, 0, 10, 0.5);
}

void tsl_Object_boss_st4_sp4a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_pos_frame, kMiddle, Val(s.y()) - Val(kRise), kRiseSteps);
    s.set_alarm(0, kRiseEvery);
}

void tsl_Object_boss_st4_sp4a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_position(kBreakX, kBreakY);
    s.event_inherited();
}

// ---- the small cats of the survival spell ----

namespace {
constexpr double kRingX = 240, kRingY = 256, kCloseIn = 0.3, kCloseInSteps = 120;
constexpr int kFirstCharge = 160, kSmallLasersAfterCharge = 25, kCreepAfterLasers = 60, kChargeAfterCreep = 150;
constexpr double kSmallPawGap = 22, kSmallChargeSteps = 24, kSmallChargeScale = 0.4;
constexpr double kSmallLaserSpeed = 6.5, kSmallLaserPieces = 30;
constexpr double kCreep = 0.2, kCreepSteps = 150;

// `share` of the way from the cat toward (tx, ty), eased, over `steps`.
void Toward(Script& s, const Val& d, const Val& a, double share, double steps)
{
    const Val len = d * Val(share);
    s.script(tsl_Script_move_set_pos_frame, Val(s.x()) + s.call(fn_lengthdir_x, len, a),
             Val(s.y()) + s.call(fn_lengthdir_y, len, a), steps);
}
}  // namespace

// 30% of the way in toward the middle of their ring.
void tsl_Object_boss_st4_neko_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatCreate(s, {.item_num = 8, .shot_hit_flag = 0});
    const Val d = s.call(fn_point_distance, s.x(), s.y(), kRingX, kRingY);
    const Val a = s.call(fn_point_direction, s.x(), s.y(), kRingX, kRingY);
    Toward(s, d, a, kCloseIn, kCloseInSteps);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st4_neko_s_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_PawCharge(s, kSmallPawGap, kSmallChargeSteps, kSmallChargeScale);
    s.set_alarm(1, kSmallLasersAfterCharge);
}

// At one speed whatever the rank.
void tsl_Object_boss_st4_neko_s_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_PawLasers(s, kSmallPawGap, obj::laser_mid_st4_break_2, kSmallLaserSpeed, kSmallLaserPieces);
    s.set_alarm(0, kCreepAfterLasers);
}

// A fifth of the way toward the player; with no player it stays, and its
// cycle keeps time.
void tsl_Object_boss_st4_neko_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (const CInstance* player = BossSt4_Player(s)) {
        const Val d = s.call(fn_point_distance, s.x(), s.y(), double(player->x), double(player->y));
        Toward(s, d, s.script(tsl_Script_target_player, s.x(), s.y()), kCreep, kCreepSteps);
    }
    s.set_alarm(2, kChargeAfterCreep);
}

void tsl_Object_boss_st4_neko_s_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatEndStep(s);
}

void tsl_Object_boss_st4_neko_s_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatDraw(s);
}
