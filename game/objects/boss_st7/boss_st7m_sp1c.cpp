// The extra stage's midboss in the stage-4 boss's look, first card: after
// one charge it dashes again and again at where the player stood when the
// dash began, throwing single yellow bullets back against its way that stop
// within a second; four in five vanish as they stop, every fifth hangs for
// ten seconds or more. Each dash ends in a ring of purple bullets that start
// at rest and speed up, larger each time up to a cap, and a column of orange
// bullets at the player.
#include "game/objects/boss_st4/boss_st4.h"
#include "game/objects/boss_st7/boss_st7m.h"

using namespace coderefs;

namespace {
constexpr int kCharge = 60, kDash = 100;
constexpr double kTrailOut = 32, kTrailSpread = 80, kTrailTop = 5, kTrailStop = 60, kTrailAppear = 14;
constexpr double kTrailBack = 180, kTrailSway = 20, kHangEvery = 5, kHang = 700, kHangJitter = 100;
constexpr double kRingOut = 20, kRingGain = 1, kRingGainOverRank = 32, kRingGainSteps = 120;
constexpr double kColumnSpeed = 2, kColumnStep = 0.3;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st7m_sp1c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp1c);
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 8, 12, 14, 20);
    s.my(var::count) = 0;
    s.set_alarm(2, kCharge);
}

void tsl_Object_boss_st7m_sp1c_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
    s.set_alarm(0, kCharge);
}

// A dash at where the player is now; with no player, on the spot.
void tsl_Object_boss_st7m_sp1c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (const CInstance* player = BossSt4_Player(s))
        s.script(tsl_Script_move_set_pos_frame, player->x, player->y, kDash);
    s.script(tsl_Script_play_se, snd::se_throw);
    s.set_alarm(3, 1);
    s.set_alarm(1, kDash);
}

// The trail, thrown only while a dash is under way.
void tsl_Object_boss_st7m_sp1c_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.alarm(1)) > Val(0)) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        const Val speed = s.call(fn_random, kTrailTop);
        s.script(tsl_Script_bullet_set_add_speed, Val(0) - speed, kTrailStop);
        if (Val(s.my(var::count)) % Val(kHangEvery) == Val(0))
            s.script(tsl_Script_bullet_set_delete, kHang, kHangJitter);
        else
            s.script(tsl_Script_bullet_set_delete, kTrailStop, 0);
        const Val sway = s.script(tsl_Script_rand_pm, Val(kTrailSway) + s.global(gvar::rank));
        s.script(tsl_Script_shot_n_way, obj::tama_nkq_ki, s.x(), s.y(), 1, kTrailSpread, kTrailOut,
                 Val(s.direction()) + Val(kTrailBack) + sway, speed, kTrailAppear, kChangeRate);
        s.script(tsl_Script_bullet_reset);
        s.my(var::count) += 1;
    }
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, 4, 3, 3, 2));
}

// The dash's end: the ring, the column, a larger ring next time.
void tsl_Object_boss_st7m_sp1c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, Val(kRingGain) + Val(s.global(gvar::rank)) / Val(kRingGainOverRank),
             kRingGainSteps);
    s.script(tsl_Script_shot_zen, obj::tama_nkq_mura, s.x(), s.y(), s.my(var::num), kRingOut,
             s.script(tsl_Script_target_player), 0, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.script(tsl_Script_bullet_set_shine, 1);
    for (int i = 0; Val(i) < s.script(tsl_Script_get_d_rank, 4, 5, 6, 8); ++i)
        s.script(tsl_Script_shot_zen, obj::tama_nkq_dai, s.x(), s.y(), 1, kRingOut, s.script(tsl_Script_target_player),
                 Val(kColumnSpeed) + Val(kColumnStep) * Val(i), 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::num) += s.script(tsl_Script_get_d_rank, 2, 3, 3, 4);
    const Val most = s.script(tsl_Script_get_d_rank, 30, 32, 36, 40);
    if (Val(s.my(var::num)) > most) s.my(var::num) = most;
    s.set_alarm(0, 1);
}

void tsl_Object_boss_st7m_sp1c_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
