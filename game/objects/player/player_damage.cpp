// What the player's step makes of recorded contacts and hits: hit points
// with their shake and recovery, the last-chance window and the death that
// ends it, and the power level that the gauge raises.
#include "game/objects/player/player_phases.h"
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kShake = 8;
constexpr double kRecovery = 0.5;
constexpr double kLastChance = 8;
constexpr int kSparks = 2;
constexpr double kDeathRankWeight = 0.5;
constexpr int kDeathDelay = 30;
constexpr double kDeadInvulnerability = 999;

bool Set(const Val& v) { return v > Val(0.5); }

void Spark(Script& s)
{
    const Val made = s.call(fn_instance_create, s.x(), s.y(), obj::ef_sikaku);
    // Gives each spark a speed from 1 to 4; the values are drawn as the player, before the loop
    // switches to the spark.
    const Val speed = Val(1) + s.call(fn_random, 3);
    const Val direction = s.call(fn_random, 360);
    const Val angle = s.call(fn_random, 360);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        s.set_speed(speed);
        s.set_direction(direction);
        s.set_image_angle(angle);
    }
}

void Die(Script& s)
{
    // Stops steering, shooting, bombs and pickups until the respawn alarm sets it again.
    s.my(var::enable_flag) = 0;
    s.script(tsl_Script_rank_adding, -s.script(tsl_Script_get_rank_next_count, s.global(gvar::rank)),
             kDeathRankWeight);
    s.call(fn_instance_create, s.x(), s.y(), obj::ef_player_dead);
    // With no life in reserve the count stays at 0 and the flag tells alarm 10 to open the menu.
    if (s.global(gvar::rest) == Val(0)) s.my(var::gameover_flag) = 1;
    else s.global(gvar::rest) -= 1;
    s.call(fn_instance_destroy, obj::option_base);
    s.set_alarm(10, kDeathDelay);
    // Outlasts the 120 steps until the respawn, which sets its own value.
    s.my(var::muteki) = kDeadInvulnerability;
    s.my(var::hp) = s.my(var::max_hp);
    // Without this, Player_LethalHit would call Die again on the next step.
    s.my(var::hit_flag) = 0;
}

void LevelUp(Script& s, int32_t effect, int level)
{
    s.call(fn_instance_create, s.x(), s.y(), effect);
    // Set before user event 10, which reads the level to rebuild the options.
    s.global(gvar::pow_level) = level;
    s.event_user(10);
}
}  // namespace

void Player_StartLethalHit(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_dead);
    s.my(var::hit_flag) = 1;
    // Player_LethalHit lowers this first and kills below 0, so 8 lasts through eight of its runs
    // and the ninth is the death.
    s.my(var::hit_interval) = kLastChance;
}

void Player_BodyContact(Script& s)
{
    if (Set(s.my(var::physical_hit))) {
        s.script(tsl_Script_play_se, snd::se_physical);
        s.my(var::hp) -= s.my(var::physical_hit);
        if (s.my(var::hp) < Val(0)) s.my(var::hp) = 0;
        s.my(var::gap) = kShake;
        // The recorded contact is used up, so it costs hit points once.
        s.my(var::physical_hit) = 0;
        // A window already open is not restarted, so further contacts cannot prolong it.
        if (s.my(var::hp) == Val(0) && !Set(s.my(var::hit_flag))) Player_StartLethalHit(s);
        return;
    }
    s.my(var::gap) -= 1;
    if (s.my(var::gap) < Val(0)) s.my(var::gap) = 0;
    // Reached just on steps without contact. At 0.5 a step, 10 lost points take 20 steps to
    // return.
    if (s.my(var::hp) < s.my(var::max_hp) && !Set(s.my(var::hit_flag))) {
        s.my(var::hp) += kRecovery;
        if (s.my(var::hp) > s.my(var::max_hp)) s.my(var::hp) = s.my(var::max_hp);
    }
}

void Player_LethalHit(Script& s)
{
    if (!Set(s.my(var::hit_flag))) return;
    for (int k = 0; k < kSparks; ++k) Spark(s);
    s.my(var::hit_interval) -= 1;
    if (s.my(var::hit_interval) < Val(0)) Die(s);
}

// One level a step at most: the level is read once, before the tests.
void Player_PowerLevel(Script& s)
{
    const Val level = s.global(gvar::pow_level);
    const Ref need = s.global(gvar::need_item);
    const Val n1 = need[1], n2 = need[2], n3 = need[3];
    const Val gauge = s.global(gvar::pow_gauge);
    // The thresholds add up: needs of 10, 20 and 30 raise the level at a gauge of 10, 30 and 60.
    // Because level keeps its old value, a full gauge at level 1 takes three steps to reach level
    // 4.
    if (level <= Val(1) && gauge >= n1) LevelUp(s, obj::ef_player_powerup, 2);
    if (level == Val(2) && gauge >= n1 + n2) LevelUp(s, obj::ef_player_powerup_s, 3);
    if (level == Val(3) && gauge >= n1 + n2 + n3) LevelUp(s, obj::ef_player_powerup_s, 4);
}
