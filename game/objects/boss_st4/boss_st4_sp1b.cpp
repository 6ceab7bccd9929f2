// The stage-4 boss's first spell card on Hard and Lunatic: it runs to a
// side wall, fans bullets across the field and dives onto the player,
// throws a random ring from where the dive ended and dashes to the other
// wall, fans again and goes back to the top; while it runs it lays stacked
// pairs of fire bullets across its track that rest, then spread sideways.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

constexpr double kOutY = 448;
constexpr int kDiveSteps = 20, kOutSteps = 67, kAfterDive = 20, kAcross = 20, kToTopSteps = 67;
constexpr double kRingJitter = 16, kRingSpeedBase = 1.5, kRingRankOver = 32;
constexpr double kRingChangeSteps = 20, kRingChangeRate = 0.5;
constexpr double kPairGainSteps = 60, kPairRest = 120;
constexpr double kShotChangeSteps = 12, kShotChangeRate = 0.5;

void EdgeFan(Script& s)
{
    BossSt4Sp1_EdgeFan(s, obj::tama_three_dai, s.script(tsl_Script_get_g_rank, 14, 14, 16, 18, 18, 18, 18, 20),
                       s.script(tsl_Script_get_d_rank, 1, 3, 3, 5), 3.5);
}

// Onto the player while it is in play; while it is out, toward the bottom
// in its column. With no player at all, as if out, in the boss's column.
void Dive(Script& s)
{
    const CInstance* player = BossSt4_Player(s);
    if (player && Val(s.of(player->id, var::enable_flag)) > Val(0.5)) {
        s.script(tsl_Script_move_set_pos_frame, double(player->x), double(player->y), kDiveSteps);
        return;
    }
    const double x = player ? double(player->x) : s.x();
    s.script(tsl_Script_move_set_pos_frame, x, kOutY, kOutSteps);
}

// From a random angle, each bullet turned by up to 8 degrees, from half the
// speed to the full speed, which grows with the rank.
void Ring(Script& s)
{
    const Val count = s.script(tsl_Script_get_g_rank, 16, 16, 20, 28, 30, 36, 40, 48);
    const Val speed = Val(kRingSpeedBase) + Val(s.global(gvar::rank)) / Val(kRingRankOver);
    const Val from = s.call(fn_random, 360);
    s.script(tsl_Script_shot_rand_zen, obj::tama_nkq_ki, s.x(), s.y(), count, 0, from, kRingJitter, speed / Val(2),
             speed, 1, kRingChangeSteps, kRingChangeRate);
    s.script(tsl_Script_bullet_reset);
}

constexpr Sp1Strokes kStrokes = {.edge_fan = EdgeFan, .dive = Dive, .after_dive = kAfterDive,
                                 .before_crossing = Ring, .crossing_steps = kAcross, .to_top_steps = kToTopSteps};

}  // namespace

void tsl_Object_boss_st4_sp1b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_OpenSpell(s, BossSt4_Row(15, 720, 46, obj::boss_st4_wait, obj::boss_st4_n2, 20, 0, 240), kSt4High);
    BossSt4Sp1_Begin(s);
}

void tsl_Object_boss_st4_sp1b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4Sp1_Gather(s);
}

void tsl_Object_boss_st4_sp1b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4Sp1_Stroke(s, kStrokes);
}

// Two, above rank 15 three, stacked pairs across its track, gaining 1, 2
// and 3 after their rest.
void tsl_Object_boss_st4_sp1b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (BossSt4Sp1_Laying(s)) {
        s.script(tsl_Script_play_se, snd::se_shot_fire);
        const bool third = Val(s.script(tsl_Script_get_d_rank, 0, 0, 0, 1)) > Val(0.5);
        for (int gain = 1; gain <= (third ? 3 : 2); ++gain) {
            s.script(tsl_Script_bullet_set_add_speed, gain, kPairGainSteps, kPairRest);
            s.script(tsl_Script_bullet_set_shine, 1);
            s.script(tsl_Script_shot_zen, obj::tama_fire_dai, s.x(), s.y(), 2, 0, s.direction(), 0, 0,
                     kShotChangeSteps, kShotChangeRate);
        }
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, 5, 4, 4, 4));
}
