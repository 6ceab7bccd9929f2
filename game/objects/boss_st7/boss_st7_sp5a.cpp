// The extra stage's boss's spell 49, in a cycle of 299 steps: it dives at
// where the player stands, carrying three hidden rings of yellow stars that
// burst out 30, 60 and 90 steps later wherever it has got to, each dive's
// rings three stars fuller than the last; then, standing, it lets out eight
// white servants that curl away sowing small rings of slowing fire bullets,
// and adds three rings of stars that slow to a crawl and fade.
#include "game/objects/boss_st7/boss_st7_sp_48_49.h"

using namespace coderefs;

namespace {
constexpr St7Spell kCard = {.special_id = 49, .next_boss = obj::boss_st7_sp6a, .x = 240, .y = 200};
constexpr int kFirstCharge = 60, kFirstDive = 120, kDiveToRelease = 120, kReleaseToDive = 180;
constexpr int kReleaseToCharge = 120;

constexpr double kDiveSteps = 120, kDiveRings = 3, kDiveShowFirst = 30, kDiveShowEach = 30;
constexpr double kDiveSlowing = -3, kDiveSlowingSteps = 60, kDiveAppear = 14;
constexpr double kServants = 8, kServantOut = 20, kRingOut = 20, kRingSlowingSteps = 60;
constexpr double kFadeAge = 200, kFadeSpread = 10;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// The standing rings: each loses all but a tenth of its speed.
struct SlowRing {
    int32_t kind;
    double slowing, speed;
};
constexpr SlowRing kSlowRings[] = {
    {obj::tama_star_s_ao, -2, 2.2},
    {obj::tama_star_s_dai, -3, 3.3},
    {obj::tama_star_s_mura, -4, 4.4},
};

// How long the standing rings and the servants' bullets live before they
// fade, by rank.
Val FadeAge(Script& s) { return Val(kFadeAge) + s.script(tsl_Script_get_d_rank, 0, 0, 30, 100); }
}  // namespace

void tsl_Object_boss_st7_sp5a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Open(s, kCard);
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(0, kFirstDive);
}

void tsl_Object_boss_st7_sp5a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Charge(s);
}

// The dive speeds up towards where the player is now; a boss already there
// stays, and its rings still come out.
void tsl_Object_boss_st7_sp5a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val tx = s.script(tsl_Script_player_x);
    const Val ty = s.script(tsl_Script_player_y);
    s.script(tsl_Script_move_set_pos_frame_type, path::path_linear_inv, tx, ty, kDiveSteps);
    const Val sp = s.script(tsl_Script_get_d_rank, 4, 4, 4.2, 4.4);
    for (int k = 0; k < int(kDiveRings); ++k) {
        const Val i = k;
        s.script(tsl_Script_bullet_set_hiding, Val(kDiveShowFirst) + Val(kDiveShowEach) * i, snd::se_shot_m, 1);
        s.script(tsl_Script_bullet_set_add_speed, kDiveSlowing, kDiveSlowingSteps);
        const Val n = s.script(tsl_Script_get_d_rank, 6, 5, 10, 13) + s.my(var::count);
        s.script(tsl_Script_shot_zen, obj::tama_star_s_ki, s.x(), s.y(), n, 0, s.call(fn_random, 360), sp, 1,
                 kDiveAppear, kChangeRate);
        s.my(var::count) += 1;
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, kDiveToRelease);
}

void tsl_Object_boss_st7_sp5a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val first = s.call(fn_random, 360);
    s.script(tsl_Script_shot_zen, obj::sv_st7_sp5a, s.x(), s.y(), kServants, kServantOut, first,
             s.script(tsl_Script_get_d_rank, 2, 2, 2.5, 3.2), 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_set_delete, FadeAge(s), kFadeSpread);
    const Val n = s.script(tsl_Script_get_d_rank, 16, 20, 20, 24);
    for (const SlowRing& ring : kSlowRings) {
        s.script(tsl_Script_bullet_set_add_speed, ring.slowing, kRingSlowingSteps);
        s.script(tsl_Script_shot_zen, ring.kind, s.x(), s.y(), n, kRingOut, s.call(fn_random, 360), ring.speed, 1,
                 kChangeSteps, kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kReleaseToDive);
    s.set_alarm(2, kReleaseToCharge);
}

void tsl_Object_boss_st7_sp5a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 120, .item_num = 4, .parent_rate = 0.1, .time_rate = 0};
constexpr double kItemRate = 3, kTurn = 2;
constexpr int kFirstVolley = 4, kLife = 120;
constexpr double kFireSpeed = 2, kFireSlowingSteps = 30, kFireOut = 16, kFireLead = 0.15, kFireAppear = 16;
}  // namespace

void tsl_Object_sv_st7_sp5a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::item_rate) = kItemRate;
    s.my(var::count) = 0;
    s.set_alarm(0, kFirstVolley);
    s.set_alarm(1, kLife);
}

void tsl_Object_sv_st7_sp5a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_direction(Val(s.direction()) - Val(kTurn));
}

// Purple first, then white, alternating; every servant of a release keeps
// the same turn.
void tsl_Object_sv_st7_sp5a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val spd = kFireSpeed;
    s.script(tsl_Script_play_se, snd::se_shot_kira);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, -spd, kFireSlowingSteps);
    s.script(tsl_Script_bullet_set_delete, FadeAge(s), kFadeSpread);
    const int32_t kind = Val(s.my(var::count)) % Val(2) == Val(1) ? obj::tama_fire_holy : obj::tama_fire_mura;
    s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 6, 10, 10, 10), kFireOut,
             s.call(fn_random, 360), spd + Val(kFireLead), 1, kFireAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) += 1;
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 15, 15, 12, 10));
}

// It shrinks away without breaking.
void tsl_Object_sv_st7_sp5a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_servant_delete);
}
