// The opening, hop and servants of the extra stage's boss's first three
// spell cards.
#include "game/objects/boss_st7/boss_st7_sp123.h"

using namespace coderefs;

namespace {
constexpr double kTime = 60, kItems = 24, kItemMargin = 30, kRampStart = 240, kRampAdd = 0.01;
constexpr StartMove kGlide = {240, 100, 90};

constexpr double kChargeSteps = 60, kChargeScale = 1.5;
constexpr double kHopEvery = 180, kHopSteps = 120;
constexpr double kItemRate = 3, kPassedOn = 0.5;
}  // namespace

void BossSt7Spell_Open(Script& s, double special_id, double hp, int32_t next_boss)
{
    SpellCard_Open(s, obj::bossback_beat);
    // A time-out is no defeat.
    const PhaseValues values = {.special_id = special_id, .timer_flag = 0, .hp = hp, .time = kTime,
                                .next_instance = obj::boss_st7_wait, .next_boss = next_boss, .item_num = kItems,
                                .item_rate = 0, .item_margin_count = kItemMargin, .time_rate = 0,
                                .time_rate_start = kRampStart, .time_rate_add = kRampAdd, .default_rate = 1,
                                .straight_rate = 1};
    BossPhase_Start(s, values, &kGlide);
    s.my(var::shot_hit_flag) = 1;
}

void BossSt7Spell_Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}

void BossSt7Spell_Hop(Script& s, double home_y, double max_dy)
{
    s.script(tsl_Script_move_set_rand, 240, home_y, 160, 48, 90, max_dy, 60, 16, 1, kHopSteps);
    s.set_alarm(0, kHopEvery);
}

void BossSt7Spell_Servant(Script& s, double hp, double item_num)
{
    Servant_Create(s, {.hp = hp, .item_num = item_num, .parent_rate = kPassedOn, .time_rate = 0});
    s.my(var::item_rate) = kItemRate;
}
