// The items the player takes: each gives its reward, counts its statistic
// outside replays, leaves its vanish effect and is gone.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kItemScoreCap = 999990;
constexpr double kGrazeCap = 50000;
constexpr int kGoldPopUpLimit = 99;
constexpr double kPopUpTargetX = 240, kPopUpTargetY = 256;

// Tests the player's own flag, which Die clears and the respawn alarm sets again, so nothing is
// picked up between the two.
bool InPlay(Script& s) { return s.my(var::enable_flag) == Val(1); }
// Reads the item's count, not the player's. The white and red handlers use it; the others take
// their item at first touch.
bool Ripe(Script& s) { return s.of(kTargetOther, var::count) > Val(4); }

void Count(Script& s, const char* key)
{
    if (s.global(gvar::replay) == Val(0)) s.script(tsl_Script_add_save, key, 1);
}

// The vanish effect at the item's rounded position.
void Vanish(Script& s, int32_t effect)
{
    // The position is read from the item itself, so handlers call this before TakeItem.
    const Inst item = s.on(s.other);
    s.call(fn_instance_create, s.call(fn_round, item.x()), s.call(fn_round, item.y()), effect);
}

// A score pop-up at the item, drifting away from the player toward the
// middle of the field.
void PopUp(Script& s, int32_t object, const Val& score)
{
    const Inst item = s.on(s.other);
    const Val made = s.call(fn_instance_create, item.x(), item.y(), object);
    // Measured from the player's position, and before the loop below, where s stands for the new
    // pop-up instead of the player.
    const Val direction = s.call(fn_point_direction, s.x(), s.y(), kPopUpTargetX, kPopUpTargetY);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        s.set_direction(direction);
        s.set_speed(1);
        s.my(var::dscore) = score;
    }
}

void RaiseGauge(Script& s)
{
    // This raises the gauge alone. The level follows in the player's step, where Player_PowerLevel
    // compares the gauge with entries 1 to 3 of need_item; entry 0 is its ceiling.
    s.global(gvar::pow_gauge) += 1;
    const Val cap = s.global(gvar::need_item)[0];
    if (s.global(gvar::pow_gauge) > cap) s.global(gvar::pow_gauge) = cap;
}

void TakeItem(Script& s)
{
    // Inside the loop the destroy call acts on the item. Outside it, the same call would destroy
    // the player.
    for (CInstance* it : s.with(kTargetOther)) {
        (void)it;
        s.call(fn_instance_destroy);
    }
}
}  // namespace

// item_white
void tsl_Object_player_Collision_316(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Returning here leaves the item in place. The collision event runs again on the next step if
    // the two still overlap, so an early touch is delayed, not lost.
    if (!InPlay(s) || !Ripe(s)) return;
    s.script(tsl_Script_play_se, snd::se_item_s);
    // This running value is what a green item pays out, so white items make later green ones worth
    // more.
    s.global(gvar::item_score) += 10;
    if (s.global(gvar::item_score) > Val(kItemScoreCap)) s.global(gvar::item_score) = kItemScoreCap;
    s.script(tsl_Script_rank_adding, 1);
    Count(s, "total_gems_white");
    Vanish(s, obj::item_s_kie);
    TakeItem(s);
}

// item_red
void tsl_Object_player_Collision_317(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!InPlay(s) || !Ripe(s)) return;
    s.script(tsl_Script_play_se, snd::se_item_s);
    RaiseGauge(s);
    s.script(tsl_Script_rank_adding, 1);
    Count(s, "total_gems_red");
    Vanish(s, obj::item_sr_kie);
    TakeItem(s);
}

// item_gold: worth a tenth of the graze count (up to its cap) times the
// rank, in tens, never below ten times the rank.
void tsl_Object_player_Collision_318(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!InPlay(s)) return;
    s.script(tsl_Script_play_se, snd::se_item_m);
    Vanish(s, obj::item_m_kie_k);
    const Val rank = s.global(gvar::rank);
    // With graze 1234 and rank 7: floor(123.4) is 123, times 7 is 861, cut to 860 by the next
    // line. With graze 5 the product is 0, so the minimum of 70 applies. Graze beyond 50000 adds
    // nothing.
    Val v = s.call(fn_floor, s.call(fn_min, s.global(gvar::graze), kGrazeCap) / Val(10)) * rank;
    v = s.call(fn_max, s.call(fn_floor, v / Val(10)) * Val(10), rank * Val(10));
    s.global(gvar::now_score) += v;
    // The limit concerns the pop-ups on screen; the score above is added either way.
    if (s.call(fn_instance_number, obj::item_score_b) <= Val(kGoldPopUpLimit)) PopUp(s, obj::item_score_b, v);
    Count(s, "total_gems_gold");
    TakeItem(s);
}

// item_green, and item_green_s through it
void tsl_Object_player_Collision_319(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!InPlay(s)) return;
    s.script(tsl_Script_play_se, snd::se_item_l);
    RaiseGauge(s);
    s.global(gvar::item_num_ext) += 1;
    // The first test keeps extend_num inside the range set by extend_num_max before it indexes the
    // table, so the order of the two matters. item_num_ext is not reset after an extend, so the
    // table entries are running totals, and one pickup grants at most one life.
    if (s.global(gvar::extend_num) < s.global(gvar::extend_num_max) &&
        s.global(gvar::item_num_ext) >= Val(s.global(gvar::extend_table)[s.global(gvar::extend_num).i32()])) {
        s.global(gvar::rest) += 1;
        s.global(gvar::extend_num) += 1;
        s.script(tsl_Script_play_se, snd::se_extend);
        s.call(fn_instance_create, s.x(), s.y(), obj::ef_extend_emit);
    }
    s.script(tsl_Script_rank_adding, 1);
    Vanish(s, obj::item_m_kie_g);
    // Score and pop-up both use item_score as it stands now; it is not spent by the pickup.
    s.global(gvar::now_score) += s.global(gvar::item_score);
    PopUp(s, obj::item_score_a, s.global(gvar::item_score));
    Count(s, "total_gems_green");
    TakeItem(s);
}

// item_extend
void tsl_Object_player_Collision_321(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!InPlay(s)) return;
    s.script(tsl_Script_play_se, snd::se_extend);
    Count(s, "total_marimo");
    // The life is given without touching extend_num, so the next threshold for green items stays
    // where it was.
    s.global(gvar::rest) += 1;
    Vanish(s, obj::item_m_kie_g);
    s.call(fn_instance_create, s.x(), s.y(), obj::ef_extend_emit);
    TakeItem(s);
}

// item_korokke
void tsl_Object_player_Collision_322(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!InPlay(s)) return;
    s.script(tsl_Script_play_se, snd::se_item_l);
    // Besides its statistic, this pickup raises just the potato counter; score, rank and gauge
    // stay as they are.
    s.global(gvar::potato) += 1;
    Count(s, "total_koro");
    s.call(fn_instance_create, s.x(), s.y(), obj::ef_logo_korokke);
    Vanish(s, obj::item_m_kie_k);
    TakeItem(s);
}
