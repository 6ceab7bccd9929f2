// The waves of stages 1 to 3, one function a moment, run by the stage
// controller at the moment's step; and the debug timeline's one moment.
#include "game/timelines/moments.h"

using namespace coderefs;
using moments::Launch;
using moments::Place;

namespace {

// Stage 2's makers: each made, then told what to bring, before the next.
struct Point {
    // A maker's place in the room.
    double x, y;
};
// The length N is taken from the braced list at the call, so a wave gains or loses a maker by
// editing the list alone.
template <size_t N>
void Makers(Script& s, int32_t enemy, const Point (&points)[N])
{
    for (const Point& p : points) {
        // The id is kept so that the settings below reach this maker only; makers already on the
        // field keep theirs.
        const int32_t maker = s.call(fn_instance_create, p.x, p.y, obj::enemy_maker_voon).i32();
        // These are set after instance_create has returned, so the maker's Create event has
        // already run and cannot have read them.
        s.of(maker, var::make_enemy) = enemy;
        // 270 is straight down, and with a speed of 1 this holds for every maker, whichever enemy
        // it is given.
        s.of(maker, var::make_direction) = 270;
        s.of(maker, var::make_speed) = 1;
    }
}

// The last two arguments ask whether the number of instances equals 0. The answer is compared with
// 0.5, the engine's own line between false and true.
bool NoneOf(Script& s, int32_t object) { return s.call(fn_action_if_number, object, 0, 0) > Val(0.5); }

}  // namespace

void Timeline_tl_debug_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The same conversation object that the last moment of stage 2 places, here with none of that
    // stage's waves.
    Place(s, obj::talk_st2_a, 0, 0);
}

// ---- stage 1 ----

void Timeline_tl_stage_1_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // At speed 0 the direction has no effect, so the spawner waits 16 above the top edge unless
    // its own code moves it.
    Launch(s, obj::de_st1_sizer_a, 370, -16, 0, 0);
}

// The mirror of moment 0: 110 and 370 both lie 130 from the centre line at 240. Left and right
// places in these waves mostly add up to 480 in this way.
void Timeline_tl_stage_1_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_sizer_a, 110, -16, 0, 0);
}

void Timeline_tl_stage_1_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Straight down at 5 a step, it passes the top edge on its fourth step, at y = 4, if its own
    // code leaves the speed alone.
    Launch(s, obj::fairy_st1_a, 240, -16, 5, 270);
}

// The title has a moment of its own in each stage, but not at the same number: 3 in stages 1 and
// 2, 1 in stage 3.
void Timeline_tl_stage_1_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

// Paired with moment 5, which puts the same spawner at 40, as far from the centre on the other
// side.
void Timeline_tl_stage_1_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_fairy_a, 440, -16, 0, 0);
}

void Timeline_tl_stage_1_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_fairy_a, 40, -16, 0, 0);
}

// The second kind of fairy spawner, alone on the centre line.
void Timeline_tl_stage_1_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_fairy_b, 240, -16, 0, 0);
}

// The midboss: its gauge of two segments, then its entrance, gliding from
// the top edge to the centre line.
void Timeline_tl_stage_1_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The field is not cleared here, so bullets in flight stay. The entrance starts at 128, 0 and
    // glides to 240, 160 in 120 steps, then hands over to boss_st1_m_n1. The five numbers after
    // the braces go to the gauge script unchanged.
    moments::MidbossEntry(s, {false, 0, obj::boss_st1_appear, obj::boss_st1_m_n1, 160, 120}, 0, 1, 1, 1, 1);
}

// Moments 8 to 10 use one spawner on alternate sides: 120, 360 and 120 again.
void Timeline_tl_stage_1_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_sizer_b, 120, -16, 0, 0);
}

void Timeline_tl_stage_1_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_sizer_b, 360, -16, 0, 0);
}

void Timeline_tl_stage_1_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_st1_sizer_b, 120, -16, 0, 0);
}

// Moments 11 to 15 share this spawner: 360 and 120, then the wider 440 and 40, and last 320, which
// has no partner.
void Timeline_tl_stage_1_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_fairy_st1_e, 360, -16, 0, 0);
}

void Timeline_tl_stage_1_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_fairy_st1_e, 120, -16, 0, 0);
}

void Timeline_tl_stage_1_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_fairy_st1_e, 440, -16, 0, 0);
}

void Timeline_tl_stage_1_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_fairy_st1_e, 40, -16, 0, 0);
}

void Timeline_tl_stage_1_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_fairy_st1_e, 320, -16, 0, 0);
}

void Timeline_tl_stage_1_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The stage's list closes with a conversation, as those of stages 2 and 3 do.
    Place(s, obj::takl_st1_a, 0, 0);
}

// ---- stage 2 ----

void Timeline_tl_stage_2_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Makers stand inside the field, not above its edge: these two 80 either side of the centre.
    Makers(s, obj::bei_st2_a, {{160, 100}, {320, 100}});
}

// The same pair set twice as far out, 160 from the centre.
void Timeline_tl_stage_2_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_a, {{80, 100}, {400, 100}});
}

void Timeline_tl_stage_2_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A triangle pointing down: two makers 130 either side of the centre and a third on it, 90
    // lower.
    Makers(s, obj::bei_st2_a, {{110, 70}, {370, 70}, {240, 160}});
}

void Timeline_tl_stage_2_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

// 100 either side of the centre; moments 10 and 15 repeat this wave exactly.
void Timeline_tl_stage_2_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_a, {{140, 100}, {340, 100}});
}

// Moments 5 to 7 bring the second enemy from one maker at a time: left, right, then centre.
void Timeline_tl_stage_2_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_b, {{120, 100}});
}

void Timeline_tl_stage_2_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_b, {{360, 100}});
}

void Timeline_tl_stage_2_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_b, {{240, 100}});
}

// Both makers stand at y = 50, higher than the others of this stage.
void Timeline_tl_stage_2_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_b, {{160, 50}, {320, 50}});
}

// The places of moments 5 and 6, this time both in the same step.
void Timeline_tl_stage_2_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_b, {{120, 100}, {360, 100}});
}

void Timeline_tl_stage_2_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_a, {{140, 100}, {340, 100}});
}

// Moments 11 to 14 place one spawner each, right before left: 360 and 120, then closer in at 320
// and 160.
void Timeline_tl_stage_2_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_sizer_st2_a, 360, -16, 0, 0);
}

void Timeline_tl_stage_2_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_sizer_st2_a, 120, -16, 0, 0);
}

void Timeline_tl_stage_2_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_sizer_st2_a, 320, -16, 0, 0);
}

void Timeline_tl_stage_2_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::de_sizer_st2_a, 160, -16, 0, 0);
}

void Timeline_tl_stage_2_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Makers(s, obj::bei_st2_a, {{140, 100}, {340, 100}});
}

// Moments 16 to 18 send one each straight down: centre at 5, then right and left at 5.5.
void Timeline_tl_stage_2_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::sanigo_st2_a, 240, -16, 5, 270);
}

void Timeline_tl_stage_2_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::sanigo_st2_a, 340, -16, 5.5, 270);
}

void Timeline_tl_stage_2_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::sanigo_st2_a, 140, -16, 5.5, 270);
}

void Timeline_tl_stage_2_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Made in the same step with the same speed, the two come down level with each other; 4.5 is
    // the slowest of this enemy's launches here.
    Launch(s, obj::sanigo_st2_a, 320, -16, 4.5, 270);
    Launch(s, obj::sanigo_st2_a, 160, -16, 4.5, 270);
}

void Timeline_tl_stage_2_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Changing this object does not change the debug timeline, which names it separately.
    Place(s, obj::talk_st2_a, 0, 0);
}

// ---- stage 3 ----

void Timeline_tl_stage_3_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The pair 160 either side of the centre comes again, unchanged, in moment 15.
    Launch(s, obj::fairy_st3_a, 400, -16, 4, 270);
    Launch(s, obj::fairy_st3_a, 80, -16, 4, 270);
}

void Timeline_tl_stage_3_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::stage_title, 0, 0);
}

// Place gives no speed or direction, so any movement is left to the spawner itself. Moments 2 to 4
// alternate between 30 and 450.
void Timeline_tl_stage_3_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_guru_st3_a, 30, -16);
}

void Timeline_tl_stage_3_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_guru_st3_a, 450, -16);
}

void Timeline_tl_stage_3_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_guru_st3_a, 30, -16);
}

void Timeline_tl_stage_3_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // 100 either side of the centre at 6 a step. The next two moments use 5 a step and stand 180
    // and then 60 out.
    Launch(s, obj::kabo_st3_a, 140, -16, 6, 270);
    Launch(s, obj::kabo_st3_a, 340, -16, 6, 270);
}

void Timeline_tl_stage_3_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st3_a, 60, -16, 5, 270);
    Launch(s, obj::kabo_st3_a, 420, -16, 5, 270);
}

void Timeline_tl_stage_3_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st3_a, 180, -16, 5, 270);
    Launch(s, obj::kabo_st3_a, 300, -16, 5, 270);
}

void Timeline_tl_stage_3_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // At 1 a step it needs 16 steps just to reach the top edge, where the kabos launched at 6 need
    // 3.
    Launch(s, obj::kabo_st3_b, 360, -16, 1, 270);
}

// Set opposite the slow kabo of moment 8, at 120 against 360. Moments 11 and 12 repeat the two
// with the sides exchanged.
void Timeline_tl_stage_3_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_kabo_st3_a, 120, -16);
}

void Timeline_tl_stage_3_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::fairy_de_st3_a, 0, 0);
}

void Timeline_tl_stage_3_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st3_b, 120, -16, 1, 270);
}

void Timeline_tl_stage_3_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::de_kabo_st3_a, 360, -16);
}

// Like moment 5 but narrower, 80 from the centre instead of 100.
void Timeline_tl_stage_3_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st3_a, 160, -16, 6, 270);
    Launch(s, obj::kabo_st3_a, 320, -16, 6, 270);
}

void Timeline_tl_stage_3_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::kabo_st3_a, 60, -16, 5, 270);
    Launch(s, obj::kabo_st3_a, 420, -16, 5, 270);
}

void Timeline_tl_stage_3_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Launch(s, obj::fairy_st3_a, 400, -16, 4, 270);
    Launch(s, obj::fairy_st3_a, 80, -16, 4, 270);
}

void Timeline_tl_stage_3_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::fairy_de_st3_b, 0, 0);
}

void Timeline_tl_stage_3_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Moments 18 and 19 count this very object; if another is launched here, their tests must name
    // it too.
    Launch(s, obj::kabobig_st3_a, 240, -16, 7.5, 270);
}

// The big kabo holds back the two waves after it: each looks once.
void Timeline_tl_stage_3_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // While one is still there the wave is dropped for good, not put off: nothing stores it for
    // later.
    if (!NoneOf(s, obj::kabobig_st3_a)) return;
    Launch(s, obj::kabo_st3_a, 140, -16, 6, 270);
    Launch(s, obj::kabo_st3_a, 340, -16, 6, 270);
}

void Timeline_tl_stage_3_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Counted afresh, so this wave can come even when the one in moment 18 was dropped, if the big
    // kabo has gone in between.
    if (!NoneOf(s, obj::kabobig_st3_a)) return;
    Launch(s, obj::kabo_st3_a, 60, -16, 5, 270);
    Launch(s, obj::kabo_st3_a, 420, -16, 5, 270);
}

void Timeline_tl_stage_3_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The object a midboss entry places when asked to clear the field, used here by itself, as
    // this stage's timeline has no midboss.
    Place(s, obj::bullet_breaker, 0, 0);
}

void Timeline_tl_stage_3_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Place(s, obj::talk_st3_a, 0, 0);
}
