// The opening, hop and servants of the extra stage's boss's first three
// spell cards.
#include "game/objects/boss_st7/boss_st7_sp123.h"

using namespace coderefs;

namespace {
// The cards' Create calls the opening, their alarm 0 the hop, and their servants' Create the
// servant values.
constexpr double kTime = 60;
constexpr StartMove kGlide = {240, 100, 90};

constexpr double kHopEvery = 180, kHopSteps = 120;
constexpr double kItemRate = 3, kPassedOn = 0.5;
}  // namespace

void BossSt7Spell_Open(Script& s, double special_id, double hp, int32_t next_boss)
{
    BossSt7Card_Open(s, BossSt7Card_Values(special_id, hp, kTime, next_boss), kGlide);
    s.my(var::shot_hit_flag) = 1;
}

void BossSt7Spell_Hop(Script& s, double home_y, double max_dy)
{
    s.script(tsl_Script_move_set_rand, 240, home_y, 160, 48, 90, max_dy, 60, 16, 1, kHopSteps);
    // Counted from the hop's start: 120 steps of movement leave about 60 of rest. It arms alarm 0,
    // so the hop belongs in that handler to repeat.
    s.set_alarm(0, kHopEvery);
}

void BossSt7Spell_Servant(Script& s, double hp, double item_num)
{
    Servant_Create(s, {.hp = hp, .item_num = item_num, .parent_rate = kPassedOn, .time_rate = 0});
    s.my(var::item_rate) = kItemRate;
}
