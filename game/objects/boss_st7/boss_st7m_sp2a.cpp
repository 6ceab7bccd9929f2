// The extra stage's midboss in the stage-3 look, second spell card: after a
// charge it keeps up a wheel of rice rings every 3 steps whose spokes bend
// together, turned anew and bent the other way every 75 steps; seed rings
// that brake hard and step round, changing colour and sense every 150
// steps; and, for a player who comes within 60 pixels, a ring of big
// bullets every 75 steps.
#include "game/objects/boss_st7/boss_st7m.h"
#include "game/objects/bosses_st1_3/boss_st3.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharge = 90;
constexpr int kWheelEvery = 3, kTurnEvery = 75, kSenseEvery = 150;
constexpr int kFirstTurn = 150, kFirstSeeds = 150, kFirstSense = 150;

constexpr double kWheelBend = 0.6, kWheelBendHold = 30, kWheelBendFade = 60;
constexpr double kRingOut = 40, kWheelSpeed = 5, kWheelAppear = 8, kChangeRate = 0.5;

constexpr double kNearPlayer = 60, kBigRing = 12, kBigSpeed = 3, kBigAppear = 8;

constexpr double kSeedBrake = -4, kSeedBrakeSteps = 60, kSeedSpeed = 5.7, kSeedAppear = 10;

// Closer than 60 pixels; with no player in play, never.
bool PlayerNear(Script& s)
{
    const CInstance* player = Instance_FindNth(s.self, s.other, obj::player, 0);
    if (!player) return false;
    return s.call(fn_point_distance, s.x(), s.y(), double(player->x), double(player->y)) < Val(kNearPlayer);
}
}  // namespace

void tsl_Object_boss_st7m_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp2a);
    s.my(var::flag) = 1;
    s.my(var::flag2) = 1;
    s.my(var::dira) = 270;
    s.my(var::dirb) = 90;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st7m_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
    s.set_alarm(0, kFirstTurn);
    s.set_alarm(3, kFirstSeeds);
    s.set_alarm(4, kFirstSense);
}

void tsl_Object_boss_st7m_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_dir, Val(kWheelBend) * s.my(var::flag2), kWheelBendHold, kWheelBendFade, 0);
    s.script(tsl_Script_shot_zen, obj::tama_kome_dmid, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 12, 14, 16, 22),
             kRingOut, s.my(var::dira), kWheelSpeed, 1, kWheelAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, kWheelEvery);
}

void tsl_Object_boss_st7m_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dira) = s.call(fn_random, 360);
    s.my(var::flag2) = -Val(s.my(var::flag2));
    if (PlayerNear(s)) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_shine, 1);
        s.script(tsl_Script_shot_zen, obj::tama_big_ki, s.x(), s.y(), kBigRing, 0, s.call(fn_random, 360), kBigSpeed,
                 1, kBigAppear, kChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(0, kTurnEvery);
}

// Each ring steps on by five twelfths of its spacing in the sense of flag.
void tsl_Object_boss_st7m_sp2a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSeedBrake, kSeedBrakeSteps);
    s.my(var::inst) = obj::tama_seed_mid;
    if (Val(s.my(var::flag)) < Val(0)) s.my(var::inst) = obj::tama_seed_ki;
    const Val n = s.script(tsl_Script_get_d_rank, 5, 5, 5, 6);
    s.script(tsl_Script_shot_zen, s.my(var::inst), s.x(), s.y(), n, kRingOut, s.my(var::dirb),
             Val(kSeedSpeed) + Val(s.global(gvar::rank)) / Val(32), 1, kSeedAppear, kChangeRate);
    const Val spacing = Val(360) / n;
    s.my(var::dirb) = Val(s.my(var::dirb)) + Val(s.my(var::flag)) * (spacing / Val(3) + spacing / Val(12));
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(3, s.call(fn_floor, s.script(tsl_Script_get_d_rank, 7, 5, 4, 3)));
}

void tsl_Object_boss_st7m_sp2a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.my(var::dirb) = s.call(fn_random, 360);
    s.set_alarm(4, kSenseEvery);
}

void tsl_Object_boss_st7m_sp2a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_SecondDefeat(s);
}

void tsl_Object_boss_st7m_sp2a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
