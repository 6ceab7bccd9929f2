// The tutorial's pacing: twenty captions one after another, the
// demonstration sizers sent down in waves, their patterns set off and
// stopped through their alarms, turned toward the player, and the field
// cleared twice. Each moment runs as the tutorial stage's own event, so a
// caption's place and text are the stage's as they stand at that moment.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr double kTop = -16;
constexpr double kAimedSpeed = 1.5;

// Caption k of the stage's texts, shown for `steps` steps at the stage's point.
void Caption(Script& s, int k, int steps)
{
    s.script(tsl_Script_time_text_create, s.my(var::dx), s.my(var::dy), steps, Val(s.my(var::text)[k]));
}

struct Sizer {
    double x, speed;
};
// Each made at the top edge and sent straight down before the next is made.
template <size_t N>
void Sizers(Script& s, const Sizer (&wave)[N])
{
    for (const Sizer& w : wave) {
        const Val made = s.call(fn_instance_create, w.x, kTop, obj::sizer_t_a);
        for ([[maybe_unused]] CInstance* it : s.with(made.i32())) {
            s.set_direction(270);
            s.set_speed(w.speed);
        }
    }
}

// Sets an alarm of every sizer on the field; 0 stops a pattern that re-arms.
void Arm(Script& s, int alarm, int steps)
{
    for ([[maybe_unused]] CInstance* it : s.with(obj::sizer_t_a)) s.set_alarm(alarm, steps);
}

// Every sizer turned toward the player from where it stands, and slowed.
void Aim(Script& s)
{
    for ([[maybe_unused]] CInstance* it : s.with(obj::sizer_t_a)) {
        s.set_direction(s.script(tsl_Script_target_player));
        s.set_speed(kAimedSpeed);
    }
}

// Every enemy bullet and laser cancelled, without a sound.
void Clear(Script& s) { s.script(tsl_Script_tama_delete, 0); }

}  // namespace

// Step 110.
void Timeline_tl_stage_tutorial_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 0, 200);
}

// Step 330.
void Timeline_tl_stage_tutorial_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 1, 200);
    const Sizer wave[] = {{240, 4}, {240, 7}, {140, 6}, {60, 5}, {340, 6}, {420, 5}};
    Sizers(s, wave);
}

// Step 550.
void Timeline_tl_stage_tutorial_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 2, 200);
}

// Step 770.
void Timeline_tl_stage_tutorial_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 3, 200);
    Arm(s, 0, 1);
}

// Step 990.
void Timeline_tl_stage_tutorial_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 4, 200);
}

// Step 1210.
void Timeline_tl_stage_tutorial_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 5, 420);
}

// Step 1300.
void Timeline_tl_stage_tutorial_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 0, 0);
}

// Step 1320.
void Timeline_tl_stage_tutorial_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Aim(s);
}

// Step 1650.
void Timeline_tl_stage_tutorial_8(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 6, 200);
    const Sizer wave[] = {{140, 6}, {60, 5}, {340, 6}, {420, 5}};
    Sizers(s, wave);
}

// Step 1870.
void Timeline_tl_stage_tutorial_9(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 7, 200);
}

// Step 2100.
void Timeline_tl_stage_tutorial_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 8, 200);
}

// Step 2320.
void Timeline_tl_stage_tutorial_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 9, 300);
    const Sizer wave[] = {{240, 7}, {176, 7}, {304, 7}};
    Sizers(s, wave);
}

// Step 2640.
void Timeline_tl_stage_tutorial_12(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 10, 300);
    const Sizer wave[] = {{240, 5.5}, {176, 5.5}, {304, 5.5}};
    Sizers(s, wave);
}

// Step 2660.
void Timeline_tl_stage_tutorial_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 1, 10);
}

// Step 2960.
void Timeline_tl_stage_tutorial_14(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 11, 300);
}

// Step 2980.
void Timeline_tl_stage_tutorial_15(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 2, 10);
}

// Step 3280.
void Timeline_tl_stage_tutorial_16(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 12, 200);
}

// Step 3300.
void Timeline_tl_stage_tutorial_17(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Clear(s);
}

// Step 3500.
void Timeline_tl_stage_tutorial_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 13, 200);
}

// Step 3720.
void Timeline_tl_stage_tutorial_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 14, 300);
    const Sizer wave[] = {{240, 5.5}, {176, 5.5}, {304, 5.5}};
    Sizers(s, wave);
}

// Step 3740.
void Timeline_tl_stage_tutorial_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 4, 1);
}

// Step 4040.
void Timeline_tl_stage_tutorial_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 15, 300);
}

// Step 4060.
void Timeline_tl_stage_tutorial_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 4, 0);
    Arm(s, 5, 15);
}

// Step 4360.
void Timeline_tl_stage_tutorial_23(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 16, 200);
    Clear(s);
}

// Step 4580.
void Timeline_tl_stage_tutorial_24(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 17, 300);
}

// Step 4600.
void Timeline_tl_stage_tutorial_25(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{240, 7}};
    Sizers(s, wave);
}

// Step 4620.
void Timeline_tl_stage_tutorial_26(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{256, 6}};
    Sizers(s, wave);
}

// Step 4640.
void Timeline_tl_stage_tutorial_27(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{224, 6}};
    Sizers(s, wave);
}

// Step 4660.
void Timeline_tl_stage_tutorial_28(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{240, 5}};
    Sizers(s, wave);
}

// Step 4680.
void Timeline_tl_stage_tutorial_29(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{256, 6}};
    Sizers(s, wave);
}

// Step 4700.
void Timeline_tl_stage_tutorial_30(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Sizer wave[] = {{224, 6}};
    Sizers(s, wave);
}

// Step 4900.
void Timeline_tl_stage_tutorial_31(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 18, 300);
    const Sizer wave[] = {{320, 7}, {160, 7}};
    Sizers(s, wave);
}

// Step 4920.
void Timeline_tl_stage_tutorial_32(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Arm(s, 3, 10);
}

// Step 5220.
void Timeline_tl_stage_tutorial_33(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Caption(s, 19, 240);
}
