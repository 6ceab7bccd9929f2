// The waves of stages 6 and 7, one function a moment, run by the stage
// controller at the moment's step. Stage 6 is short: its title, the midboss
// stages 4 and 5 also saw, two spawners, one ring maid and the
// dialogue. Stage 7 has a dialogue in its middle that brings its midboss.
#include "game/timelines/moments.h"

using namespace coderefs;
using moments::Launch;
using moments::Place;

namespace {
// A guarded wave: it comes only while no instance of `object` (or of a
// child) is on the field when its moment runs.
bool NoneOf(Script& s, int32_t object) { return bool(s.call(fn_action_if_number, object, 0, 0)); }
}  // namespace

// ---- stage 6 ----

void Timeline_tl_stage_6_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

// The midboss first, over a cleared field, with its first spell card.
void Timeline_tl_stage_6_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    moments::MidbossEntry(s, {true, 5, obj::boss_st4m_appear, obj::boss_st6m_sp1a, 140, 140}, 0, 1, 1);
}

// The zombie maids with their twin servants, right and left by turns.
void Timeline_tl_stage_6_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_maid_st6_a, 0, 0);
}

void Timeline_tl_stage_6_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st6_b, 240, -16, 7, 270);
}

// The lunging fruit from both side edges.
void Timeline_tl_stage_6_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_fruit_st6_a, 0, 0);
}

void Timeline_tl_stage_6_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::talk_st6_a, 0, 0);
}

// ---- stage 7 ----

void Timeline_tl_stage_7_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 370, -16, 0, 0);
}

void Timeline_tl_stage_7_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 110, -16, 0, 0);
}

void Timeline_tl_stage_7_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st7_b, 240, -16, 5, 270);
}

void Timeline_tl_stage_7_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

void Timeline_tl_stage_7_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st7_kabo_a, 64, 60);
}

void Timeline_tl_stage_7_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st7_kabo_a, 416, 60);
}

void Timeline_tl_stage_7_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabobig_st7_a, 240, -32, 7, 270);
}

void Timeline_tl_stage_7_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 110, -16, 0, 0);
    Launch(s, obj::kabobig_st7_a, 370, -32, 7, 270);
}

void Timeline_tl_stage_7_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 370, -16, 0, 0);
    Launch(s, obj::kabobig_st7_a, 110, -32, 7, 270);
}

void Timeline_tl_stage_7_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 110, -16, 0, 0);
    Launch(s, obj::kabobig_st7_a, 320, -32, 7, 270);
}

void Timeline_tl_stage_7_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st7_maid_a, 370, -16, 0, 0);
    Launch(s, obj::de_st7_maid_a, 110, -16, 0, 0);
}

// The midboss comes in with this dialogue.
void Timeline_tl_stage_7_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::talk_st7_a, 0, 0);
}

void Timeline_tl_stage_7_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st7_kabo_b, 0, 0);
}

// Four waves that come only while no boss or midboss is on the field,
// each looking for itself.
void Timeline_tl_stage_7_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!NoneOf(s, obj::boss_base)) return;
    Launch(s, obj::maid_st7_c, 120, -16, 5, 270);
}

void Timeline_tl_stage_7_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!NoneOf(s, obj::boss_base)) return;
    Launch(s, obj::de_st7_maid_a, 360, -16, 0, 0);
}

void Timeline_tl_stage_7_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!NoneOf(s, obj::boss_base)) return;
    Launch(s, obj::maid_st7_c, 360, -16, 5, 270);
}

void Timeline_tl_stage_7_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!NoneOf(s, obj::boss_base)) return;
    Launch(s, obj::de_st7_maid_a, 120, -16, 0, 0);
}

// The maids with a row of servants either side, as many as the global
// flag says when each is launched.
void Timeline_tl_stage_7_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::flag) = 4;
    Launch(s, obj::maid_st7_d, 440, -16, 6, 270);
}

void Timeline_tl_stage_7_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::flag) = 4;
    Launch(s, obj::maid_st7_d, 40, -16, 6, 270);
}

void Timeline_tl_stage_7_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::flag) = 5;
    Launch(s, obj::maid_st7_d, 360, -16, 5, 270);
}

void Timeline_tl_stage_7_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::flag) = 5;
    Launch(s, obj::maid_st7_d, 120, -16, 5, 270);
}

// The field cleared just before the last big kabo.
void Timeline_tl_stage_7_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::bullet_breaker, 0, 0);
}

void Timeline_tl_stage_7_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabobig_st7_b, 240, -32, 7, 270);
}

void Timeline_tl_stage_7_23(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st7_c, 160, -16, 6, 270);
    Launch(s, obj::maid_st7_c, 320, -16, 6, 270);
}

void Timeline_tl_stage_7_24(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st7_c, 80, -16, 6, 270);
    Launch(s, obj::maid_st7_c, 400, -16, 6, 270);
}

// The dialogue that brings the boss in.
void Timeline_tl_stage_7_25(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::talk_st7_b, 0, 0);
}
