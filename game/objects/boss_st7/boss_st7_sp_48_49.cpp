#include "game/objects/boss_st7/boss_st7_sp_48_49.h"

using namespace coderefs;

namespace {
constexpr double kGlideSteps = 90, kChargeSteps = 60, kChargeScale = 1.5;
}  // namespace

void BossSt7Spell_Open(Script& s, const St7Spell& card)
{
    SpellCard_Open(s, obj::bossback_beat);
    const PhaseValues values = {
        .special_id = card.special_id, .timer_flag = 0, .hp = 1124, .time = 60,
        .next_instance = obj::boss_st7_wait, .next_boss = card.next_boss,
        .item_num = 24, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
    const StartMove glide = {card.x, card.y, kGlideSteps};
    BossPhase_Start(s, values, &glide);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::count) = 0;
}

void BossSt7Spell_Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}
