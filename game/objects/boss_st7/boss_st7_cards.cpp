// The extra stage's boss's spell cards open alike, and their emitters leave
// the playfield alike.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr StartMove kCardAt = {240, 200, 90};
constexpr double kChargeSteps = 60;
constexpr double kFieldW = 480, kFieldH = 512;
}  // namespace

PhaseValues BossSt7Card_Values(double special_id, double hp, double time, int32_t next_boss)
{
    return {
        .special_id = special_id, .timer_flag = 0, .hp = hp, .time = time,
        .next_instance = obj::boss_st7_wait, .next_boss = next_boss,
        .item_num = 24, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}

void BossSt7Card_Open(Script& s, double special_id, double hp, double time, int32_t next_boss)
{
    // The second argument's type picks the overload below, so standard cards and those with their
    // own values share one opening sequence.
    BossSt7Card_Open(s, BossSt7Card_Values(special_id, hp, time, next_boss), kCardAt);
}

void BossSt7Card_Open(Script& s, const PhaseValues& values, const StartMove& glide)
{
    SpellCard_Open(s, obj::bossback_beat);
    BossPhase_Start(s, values, &glide);
}

void BossSt7Card_Charge(Script& s, double scale)
{
    // Position and `aura_color` are read at the moment of the call, so the colour must be set
    // before a card charges.
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), scale);
}

void BossSt7Spell_Charge(Script& s) { BossSt7Card_Charge(s, 1.5); }

// Call this only once the emitter is outside: a point still inside, such as (200, 100), also
// passes the first test and gives TopOrBottom.
St7Exit BossSt7Card_Exit(Script& s)
{
    const Val x = Val(s.x()), y = Val(s.y());
    // An x still within the width means y did the leaving: (200, -5) gives TopOrBottom, (-3, 100)
    // falls through to Side, (-3, -5) to Corner. The bounds are strict, so x = 0 or 480 counts as
    // out.
    if (Val(0) < x && x < Val(kFieldW)) return St7Exit::TopOrBottom;
    if (Val(0) < y && y < Val(kFieldH)) return St7Exit::Side;
    return St7Exit::Corner;
}
