// What the stage-4 boss's phases and familiars share: a row of its chain,
// where its phases glide to, the charge before an attack, the player it
// aims at, and the cats' step and drawing.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// A phase's values from its row of the chain; what every row shares (no
// bonus items, the damage factors) is filled in.
constexpr PhaseValues BossSt4_Row(double special_id, double hp, double time, int32_t next_instance,
                                  int32_t next_boss, double item_num, double time_rate, double time_rate_start,
                                  double timer_flag = 0)
{
    return {.special_id = special_id, .timer_flag = timer_flag, .hp = hp, .time = time,
            .next_instance = next_instance, .next_boss = next_boss,
            .item_num = item_num, .item_rate = 0, .item_margin_count = 30,
            .time_rate = time_rate, .time_rate_start = time_rate_start, .time_rate_add = 0.01,
            .default_rate = 1, .straight_rate = 1};
}

// The places the phases glide to in their first 90 steps.
inline constexpr StartMove kSt4High = {240, 140, 90};
inline constexpr StartMove kSt4Low = {240, 200, 90};
// The cut-in picture of this boss.
inline constexpr double kSt4Portrait = 3;

// A spell card's Create up to its own fields: its background at the boss,
// its values, its glide, its start.
void BossSt4_OpenSpell(Script& s, const PhaseValues& v, const StartMove& at);

// A 60-step charge at the boss in its afterimage colour.
void BossSt4_Charge(Script& s);

// The first player there is, or none.
CInstance* BossSt4_Player(Script& s);

// A dash to the side edge `flag` names, at a random height about 200.
void BossSt4_ToEdge(Script& s, double steps);

// A cat's Create after its inherited one: a life that play never wears
// down, a damage rate rising from nothing over 100 steps, a share of its
// harm passed to its owner, with which it dies. The stage-4 cats pass 70%
// and never hurt by touch; the big one can be shot, the small ones not.
struct CatValues {
    double item_num, shot_hit_flag;
    double parent_rate = 0.7, hit_flag = 0;
};
void BossSt4_CatCreate(Script& s, const CatValues& v);
// The cats' End Step and Draw: no hit tint, a dark blue afterimage (or one
// of the tint given) every third step, and a picture that bobs by up to
// `bob` pixels over 360 steps while the body stays put.
void BossSt4_CatEndStep(Script& s, int red = 16, int green = 16, int blue = 128);
void BossSt4_CatDraw(Script& s, double bob = 32);
// Their paws' charge, `gap` pixels to either side, in green.
void BossSt4_PawCharge(Script& s, double gap, double steps, double scale);
// One laser from each paw at the player, of `kind` laid at `speed`.
void BossSt4_PawLasers(Script& s, double gap, int32_t kind, const Val& speed, double pieces);

// The first spell cards' Create after their values: the first dash to the
// left, the first charge and the stream's clock at step 120.
void BossSt4Sp1_Begin(Script& s);
// The charge, then the first stroke of the dash cycle.
void BossSt4Sp1_Gather(Script& s);
// The cycle's next stroke, 0 to 3.
void BossSt4_NextStroke(Script& s);
// What the two variants do on the strokes of their cycle: the fan at each
// edge, the dive after the first, what they fire before crossing to the
// other edge, and the steps each move takes.
struct Sp1Strokes {
    void (*edge_fan)(Script&);
    void (*dive)(Script&);
    int after_dive;
    void (*before_crossing)(Script&);
    int crossing_steps, to_top_steps;
};
// One stroke of the cycle, by `count`: to an edge; fan and dive; fire and
// cross; fan and back to the top, then the rest before the next gather.
void BossSt4Sp1_Stroke(Script& s, const Sp1Strokes& v);
// Whether the boss is on the strokes that lay its trail: moving, from the
// dash to an edge until the way back to the top.
bool BossSt4Sp1_Laying(Script& s);
// A fan of `count` by `layers` toward the middle from the edge `flag` names,
// each bullet slowing by 2 over its first 30 steps.
void BossSt4Sp1_EdgeFan(Script& s, int32_t kind, const Val& count, const Val& layers, double slowest);
// Back to near the top centre.
void BossSt4Sp1_ToTop(Script& s, double steps);
