// What the bosses and the midbosses share: the body's values, the opening of
// every attack phase, and the immune bodies that bring a boss in, hold it
// between phases and fly it out.
#pragma once
#include "game/objects/boss_framework/boss_framework.h"

// What one boss's body shows: one idle, one move and one attack sprite, the
// tint of its afterimages and whether the attack pose ends at once; a body
// that keeps a running picture shows its idle sprite only while idle. A body
// may hold its pose with a sprite of its own, have its own sprites for the
// middle and the end of a move, and its own paces for the three parts of a move.
struct BossBody {
    int32_t wait, move_r, attack;
    int red, green, blue;
    double no_attacking;
    bool keeps_running_picture = false;
    int32_t attacking = -1;
    int32_t moving_r = -1, moved_r = -1;
    double move_pace = 0.125, moving_pace = 0.125, moved_pace = 0.125;
};

// A body's Create after its inherited one.
void BossBody_Create(Script& s, const BossBody& body);

// The values every attack phase sets, in the order its Create sets them.
struct PhaseValues {
    double special_id, timer_flag, hp, time;
    int32_t next_instance, next_boss;
    double item_num, item_rate, item_margin_count;
    double time_rate, time_rate_start, time_rate_add, default_rate, straight_rate;
};

// Where a spell card glides to at its start, and in how many steps.
struct StartMove {
    double x, y, frames;
};

// A phase's Create after its inherited one, up to its own fields: the
// values, the start move when there is one, then the start of a normal
// attack or a spell card.
void BossPhase_Start(Script& s, const PhaseValues& v, const StartMove* move = nullptr);

// A spell card's Create up to its values: the inherited Create, the spell
// background at the boss, and for a boss's last spell the cut-in showing
// that boss's portrait.
constexpr double kNoCutin = -1;
void SpellCard_Open(Script& s, int32_t back, double portrait = kNoCutin);
// The cut-in showing a boss's portrait, for a last spell that shows it later
// in its Create.
void SpellCard_Cutin(Script& s, double portrait);

// What a servant sets after its inherited Create; the rest is alike for all
// but the damage it takes at first and how soon its bonus starts to fall.
struct ServantValues {
    double hp, item_num, parent_rate;
    double time_rate = 1, item_margin_count = 30;
};
void Servant_Create(Script& s, const ServantValues& v);

// Entrances wait 120 steps before turning into the first phase.
void BossEntrance_Create(Script& s);
// The escape flies out beyond the top left corner and is gone.
void BossEscape_Create(Script& s);
void BossEscape_End(Script& s);

constexpr int kLongInterlude = 120;
constexpr int kShortInterlude = 30;
