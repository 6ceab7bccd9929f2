// The waves of stages 4 and 5, one function a moment, run by the stage
// controller at the moment's step. Both stages bring the same midboss in,
// each handing over to a first attack of its own.
#include "game/timelines/moments.h"

using namespace coderefs;
using moments::Launch;
using moments::Place;

// ---- stage 4 ----

// The pentagons of red maids, one from either top corner.
void Timeline_tl_stage_4_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Both are made in the same step, 200 either side of the centre line at 240, and get no speed
    // from here.
    Place(s, obj::de_st4_maid_a, 40, -16);
    Place(s, obj::de_st4_maid_a, 440, -16);
}

// The title comes at moment 1 here and at moment 2 in stage 5, so the number cannot be taken over
// from one stage to the other.
void Timeline_tl_stage_4_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

void Timeline_tl_stage_4_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // 160 either side of the centre and level, since both start in the same step at 4 a step.
    // Moment 27 repeats the pair.
    Launch(s, obj::maid_st4_b, 400, -16, 4, 270);
    Launch(s, obj::maid_st4_b, 80, -16, 4, 270);
}

// Moments 3 to 5 send the same maid from left to right, at 80, 240 and 400, all at one speed.
void Timeline_tl_stage_4_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_c, 80, -16, 4, 270);
}

void Timeline_tl_stage_4_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_c, 240, -16, 4, 270);
}

void Timeline_tl_stage_4_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_c, 400, -16, 4, 270);
}

// The left half of a pair split over two moments; the right half, at 320, follows in moment 7 with
// the same speed.
void Timeline_tl_stage_4_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st4_a, 160, -16, 6, 270);
}

void Timeline_tl_stage_4_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st4_a, 320, -16, 6, 270);
}

void Timeline_tl_stage_4_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // 225 points down and to the left. A speed of 9 is about 6.4 a step each way, so ten steps
    // bring it from 420, -16 to about 356, 48.
    Launch(s, obj::maid_st4_d, 420, -16, 9, 225);
}

void Timeline_tl_stage_4_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The mirror of moment 8: 60 for 420, and 315, down and to the right, for 225. Place and
    // direction must change together, or the two paths no longer match.
    Launch(s, obj::maid_st4_d, 60, -16, 9, 315);
}

// The red kabos' stream along the top edge.
void Timeline_tl_stage_4_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_kabo_b, 0, 0);
}

// The maids of moments 3 to 5, now two at a time: 180 either side of the centre here and 60 in
// moment 12.
void Timeline_tl_stage_4_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_c, 60, -16, 4, 270);
    Launch(s, obj::maid_st4_c, 420, -16, 4, 270);
}

void Timeline_tl_stage_4_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_c, 180, -16, 4, 270);
    Launch(s, obj::maid_st4_c, 300, -16, 4, 270);
}

// Split like moments 6 and 7, but wider: 120 here and 360 in moment 14.
void Timeline_tl_stage_4_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st4_a, 120, -16, 6, 270);
}

void Timeline_tl_stage_4_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st4_a, 360, -16, 6, 270);
}

// The midboss, after the field has been cleared.
void Timeline_tl_stage_4_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The leading true places the bullet breaker before the gauge and the boss are made. The
    // entrance glides to 240, 160 in 140 steps and hands over to boss_st4m_m_n1. The gauge script
    // gets three numbers, where stage 1 passes it five.
    moments::MidbossEntry(s, {true, 5, obj::boss_st4m_appear, obj::boss_st4m_m_n1, 160, 140}, 0, 1, 1);
}

// The stream again, with green maids among it, while no boss is on stage.
void Timeline_tl_stage_4_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // This moment itself tests for no boss; it places the stream unconditionally, and it uses
    // another object than moment 10.
    Place(s, obj::de_st4_kabo_b2, 0, 0);
}

// Moments 17 to 22 place one kind of spawner around the field, by turns above the top edge and
// beyond the sides.
void Timeline_tl_stage_4_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_kabo_c, 140, -16);
}

void Timeline_tl_stage_4_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The field is 480 wide about its centre line, so 496 lies 16 beyond the right edge, as -16
    // lies beyond the left or above the top.
    Place(s, obj::de_st4_kabo_c, 496, 150);
}

void Timeline_tl_stage_4_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_kabo_c, 340, -16);
}

void Timeline_tl_stage_4_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_kabo_c, -16, 200);
}

// From the right again, but 30 higher than in moment 18.
void Timeline_tl_stage_4_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_kabo_c, 496, 120);
}

void Timeline_tl_stage_4_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The only moment of this run with two spawners, 60 either side of the centre.
    Place(s, obj::de_st4_kabo_c, 300, -16);
    Place(s, obj::de_st4_kabo_c, 180, -16);
}

// Moments 23 to 26 part the two kinds of maid between the sides: this one at 400 with the spawner
// at 80, then this one at 80 with the spawner at 400.
void Timeline_tl_stage_4_23(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_b, 400, -16, 4, 270);
}

void Timeline_tl_stage_4_24(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_maid_a, 80, -16);
}

void Timeline_tl_stage_4_25(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_b, 80, -16, 4, 270);
}

void Timeline_tl_stage_4_26(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_st4_maid_a, 400, -16);
}

void Timeline_tl_stage_4_27(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st4_b, 400, -16, 4, 270);
    Launch(s, obj::maid_st4_b, 80, -16, 4, 270);
}

// The conversation that brings the stage's boss in.
void Timeline_tl_stage_4_28(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A conversation closes the timeline of this stage, as it does in stage 5.
    Place(s, obj::talk_st4_a, 0, 0);
}

// ---- stage 5 ----

void Timeline_tl_stage_5_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The right half of a pair; moment 1 brings the left, at 80. Moments 10, 22 and 24 launch both
    // at once.
    Launch(s, obj::maid_st5_b, 400, -16, 5, 270);
}

void Timeline_tl_stage_5_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_b, 80, -16, 5, 270);
}

void Timeline_tl_stage_5_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

// One maid of another kind on the centre line, as fast as the two before it.
void Timeline_tl_stage_5_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_a, 240, -16, 5, 270);
}

void Timeline_tl_stage_5_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // At speed 0 the spawner stays where it is made; the direction of 270 counts only once its own
    // code gives it a speed, which then carries it down.
    Launch(s, obj::de_kabo_st5_a, 160, -16, 0, 270);
}

// The mirror of moment 4 at 320, equally still and equally turned downwards.
void Timeline_tl_stage_5_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_kabo_st5_a, 320, -16, 0, 270);
}

void Timeline_tl_stage_5_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // 100 either side of the centre at 6 a step. Moment 8 brings one more of this kind down the
    // middle at 5.
    Launch(s, obj::maid_st5_c, 140, -16, 6, 270);
    Launch(s, obj::maid_st5_c, 340, -16, 6, 270);
}

// Close to the centre, 40 to the right; moment 9 places the same spawner 40 to the left.
void Timeline_tl_stage_5_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_kabo_st5_a2, 280, -16, 0, 270);
}

void Timeline_tl_stage_5_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_c, 240, -16, 5, 270);
}

void Timeline_tl_stage_5_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_kabo_st5_a2, 200, -16, 0, 270);
}

void Timeline_tl_stage_5_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_b, 80, -16, 5, 270);
    Launch(s, obj::maid_st5_b, 400, -16, 5, 270);
}

// The midboss, after the field has been cleared.
void Timeline_tl_stage_5_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The same entrance, name, glide and gauge as in stage 4; only the boss it hands over to
    // differs. A change meant for both stages has to be made in both calls.
    moments::MidbossEntry(s, {true, 5, obj::boss_st4m_appear, obj::boss_st5m_n1, 160, 140}, 0, 1, 1);
}

// A spawner placed at the corner 0, 0 with no motion given.
void Timeline_tl_stage_5_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_kabobei_st5_a, 0, 0);
}

void Timeline_tl_stage_5_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Started at -32, twice as far above the edge as most launches. At 1.5 a step it needs 22
    // steps to pass y = 0.
    Launch(s, obj::flower_st5_a, 360, -32, 1.5, 270);
}

// Moments 13 to 20 alternate a flower with this spawner on the opposite side: flower at 360 and
// spawner at 60, then 120 and 420.
void Timeline_tl_stage_5_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_maid_st5_e, 60, -16, 0, 0);
}

void Timeline_tl_stage_5_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::flower_st5_a, 120, -32, 1.5, 270);
}

void Timeline_tl_stage_5_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_maid_st5_e, 420, -16, 0, 0);
}

// The second half of the run brings the flowers nearer the centre, to 300 and 180, while the
// spawners keep to 60 and 420.
void Timeline_tl_stage_5_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::flower_st5_a, 300, -32, 1.5, 270);
}

void Timeline_tl_stage_5_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_maid_st5_e, 60, -16, 0, 0);
}

void Timeline_tl_stage_5_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::flower_st5_a, 180, -32, 1.5, 270);
}

void Timeline_tl_stage_5_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_maid_st5_e, 420, -16, 0, 0);
}

// Moments 21 and 22 form a set, spawner and then a pair of maids, which moments 23 and 24 repeat
// unchanged.
void Timeline_tl_stage_5_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_kabobei_st5_b, 0, 0);
}

void Timeline_tl_stage_5_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_b, 80, -16, 5, 270);
    Launch(s, obj::maid_st5_b, 400, -16, 5, 270);
}

void Timeline_tl_stage_5_23(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_kabobei_st5_b, 0, 0);
}

void Timeline_tl_stage_5_24(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_b, 80, -16, 5, 270);
    Launch(s, obj::maid_st5_b, 400, -16, 5, 270);
}

// Moments 25 to 34 each place one of these spawners, left and then right at mirrored places: 60
// and 420, 120 and 360, 80 and 400, 160 and 320, then 60 and 420 again.
void Timeline_tl_stage_5_25(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 60, -16, 0, 0);
}

void Timeline_tl_stage_5_26(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 420, -16, 0, 0);
}

void Timeline_tl_stage_5_27(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 120, -16, 0, 0);
}

void Timeline_tl_stage_5_28(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 360, -16, 0, 0);
}

void Timeline_tl_stage_5_29(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 80, -16, 0, 0);
}

void Timeline_tl_stage_5_30(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 400, -16, 0, 0);
}

void Timeline_tl_stage_5_31(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 160, -16, 0, 0);
    // This maid starts on the top edge itself, at y = 0, not above it, and on the other side from
    // the spawner.
    Launch(s, obj::maid_st5_d, 370, 0, 5.2, 270);
}

void Timeline_tl_stage_5_32(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 320, -16, 0, 0);
}

void Timeline_tl_stage_5_33(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 60, -16, 0, 0);
    // The mirror of the maid in moment 31, 110 for 370, this time on the same side as the spawner.
    Launch(s, obj::maid_st5_d, 110, 0, 5.2, 270);
}

void Timeline_tl_stage_5_34(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_guru_st5_a, 420, -16, 0, 0);
}

void Timeline_tl_stage_5_35(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The maids of moments 31 and 33 without a spawner, both in one step, 80 either side of the
    // centre.
    Launch(s, obj::maid_st5_d, 160, 0, 5.2, 270);
    Launch(s, obj::maid_st5_d, 320, 0, 5.2, 270);
}

// Wider and slower than moment 35: 120 from the centre, and after 40 steps at y = 180 where the
// others would be at 208.
void Timeline_tl_stage_5_36(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::maid_st5_d, 120, 0, 4.5, 270);
    Launch(s, obj::maid_st5_d, 360, 0, 4.5, 270);
}

// The conversation that brings the stage's boss in.
void Timeline_tl_stage_5_37(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Placed at rest at the corner 0, 0, as the conversation of stage 4 is.
    Place(s, obj::talk_st5_a, 0, 0);
}
