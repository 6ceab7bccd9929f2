// The stage-4 boss's first spell card on Easy and Normal: it dashes to a
// side edge, fans bullets toward the middle and dives to the bottom under
// the player, sweeps the bottom with bullets flying left and right and
// dashes to the other edge, fans again and goes back to the top; all the
// way it leaves small rings of fire bullets that hang, then fly off.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr double kDiveY = 496;
constexpr int kToEdgeSteps = 67, kDiveSteps = 67, kAfterDive = 68, kToTopSteps = 68;
constexpr double kRingTurn = 4, kRingOut = 12;
constexpr double kRingGain = 1.4, kRingGainSteps = 60, kRingRest = 120;
constexpr double kShotChangeSteps = 12, kShotChangeRate = 0.5;
constexpr double kSweepLayersSlowest = 2.5, kSweepLayersFastest = 7, kSweepChangeSteps = 20, kSweepChangeRate = 0.2;

void EdgeFan(Script& s)
{
    BossSt4Sp1_EdgeFan(s, obj::tama_dd_dai, s.script(tsl_Script_get_g_rank, 14, 14, 16, 18, 20, 20, 20, 24),
                       s.script(tsl_Script_get_d_rank, 1, 3, 3, 4), 4.2);
}

// Down to the bottom in the player's column; with no player, in its own.
void Dive(Script& s)
{
    const CInstance* player = BossSt4_Player(s);
    const double x = player ? double(player->x) : s.x();
    s.script(tsl_Script_move_set_pos_frame, x, kDiveY, kDiveSteps);
}

// Pairs flying straight left and right, in layers.
void Sweep(Script& s)
{
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_three_dai, s.x(), s.y(), 2,
             s.script(tsl_Script_get_d_rank, 10, 12, 14, 16), 180, 0, 90, kSweepLayersSlowest, kSweepLayersFastest,
             kSweepChangeSteps, kSweepChangeRate);
    s.script(tsl_Script_bullet_reset);
}

constexpr Sp1Strokes kStrokes = {.edge_fan = EdgeFan, .dive = Dive, .after_dive = kAfterDive,
                                 .before_crossing = Sweep, .crossing_steps = kToEdgeSteps,
                                 .to_top_steps = kToTopSteps};

}  // namespace

void tsl_Object_boss_st4_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_OpenSpell(s, BossSt4_Row(14, 790, 46, obj::boss_st4_wait, obj::boss_st4_n2, 20, 0, 240), kSt4High);
    BossSt4Sp1_Begin(s);
    s.my(var::dir) = 0;
}

void tsl_Object_boss_st4_sp1a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) += kRingTurn;
}

void tsl_Object_boss_st4_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4Sp1_Gather(s);
}

void tsl_Object_boss_st4_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4Sp1_Stroke(s, kStrokes);
}

// Small rings about the turning angle, resting two seconds.
void tsl_Object_boss_st4_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (BossSt4Sp1_Laying(s)) {
        s.script(tsl_Script_play_se, snd::se_shot_fire);
        s.script(tsl_Script_bullet_set_add_speed, kRingGain, kRingGainSteps, kRingRest);
        s.script(tsl_Script_bullet_set_shine, 1);
        s.script(tsl_Script_shot_zen, obj::tama_fire_dai, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 2, 2, 2, 3),
                 kRingOut, s.my(var::dir), 0, 1, kShotChangeSteps, kShotChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(3, s.script(tsl_Script_get_g_rank, 4, 3, 3, 3));
}
