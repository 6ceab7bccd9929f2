// The conversations of the stages: before a boss the field is cleared and,
// when the talk ends, the boss's gauge is built and its entrance becomes
// its first phase; after a boss the stage-clear tally begins.
#include <vector>

#include "game_names.h"

using namespace coderefs;

namespace {

// Both aliases hold the same "nothing" value. kNoone tells BossStarts to stop after the gauge, and
// kNoMusic is simply what goes into change_bgm when a talk names no music.
constexpr int kNoone = kTargetNoone;
constexpr int kNoMusic = kTargetNoone;
constexpr int kEndHook = 3;

using GaugeRows = std::vector<std::vector<double>>;  // per bar: type, length, type, length ...

// A plain bundle that Setup copies field by field into the conversation's variables. entrance is
// an object, not an instance. start_x and start_y are where it is created, at_x and at_y where it
// comes to rest.
struct Scene {
    const char* script;
    int32_t music;
    int32_t entrance;
    double start_x, start_y, at_x, at_y;
    int32_t body, face;
};

// The usual path: the entrance is created at (380, -16), above the top edge, and comes to rest at
// (240, 160). A stage that needs another path writes its Scene out in full, as stage six does.
constexpr Scene Before(const char* script, int32_t music, int32_t entrance, int32_t body, int32_t face)
{
    return {script, music, entrance, 380, -16, 240, 160, body, face};
}
// The positions are filler here: with kNoone as the entrance, nothing is created at them.
constexpr Scene After(const char* script, int32_t body, int32_t face)
{
    return {script, kNoMusic, kNoone, 380, -16, 240, 160, body, face};
}

// What every member sets: the script, the music, the entrance, both
// portraits, the pace; then the script is read and its first line begins.
void Setup(Script& s, const Scene& scene, bool clears_field, int button = 1, int auto_steps = 400)
{
    // The inherited Create must run first, because it writes defaults into the same variables;
    // called later, it would wipe out the scene set below.
    s.event_inherited();
    if (clears_field) s.call(fn_instance_create, 0, 0, obj::bullet_breaker);
    s.my(var::script_filename) = scene.script;
    s.my(var::change_bgm) = scene.music;
    s.my(var::appear_instance) = scene.entrance;
    s.my(var::appear_start_x) = scene.start_x;
    s.my(var::appear_start_y) = scene.start_y;
    s.my(var::appear_x) = scene.at_x;
    s.my(var::appear_y) = scene.at_y;
    s.my(var::sprite_p) = s.script(tsl_Script_choice_chara, spr::s_base_p0, spr::s_base_p1, spr::s_base_p2);
    s.my(var::face_p) = s.script(tsl_Script_choice_chara, spr::s_face_p0, spr::s_face_p1, spr::s_face_p2);
    s.my(var::sprite_e) = scene.body;
    s.my(var::face_e) = scene.face;
    // With button at 0 the player's presses are ignored, and a line then ends only once auto_steps
    // steps have passed.
    s.my(var::button_flag) = button;
    s.my(var::auto_frame) = auto_steps;
    // User event 1 must come last: it reads the file named in script_filename and starts the first
    // line at once, and that line's tags may already use the music, portraits and entrance set
    // above.
    s.event_user(1);
}

// Passes one bar to the gauge script as a flat argument list, the row number first and then the
// pairs. Row 0 of kSt1, {2, 1, 1, 4}, becomes the five arguments 0, 2, 1, 1, 4.
void GaugeRow(Script& s, int row, const std::vector<double>& pairs)
{
    std::vector<Val> values{Val(row)};
    for (double v : pairs) values.emplace_back(v);
    // The pointers are taken only after values is complete, since a growing vector may move its
    // elements and leave earlier pointers dangling. values must also outlive the call below.
    std::vector<Value*> args;
    for (Val& v : values) args.push_back(v.get());
    Val result;
    tsl_Script_gauge_setting(s.self, s.other, result.get(), int(args.size()), args.data());
}

// The boss arrives: its gauge under its name, and its entrance (made where
// it should be when the script never called it) turned into its first phase.
void BossStarts(Script& s, const Val& name_entry, const GaugeRows& rows, const Val& first_phase)
{
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, s.script(tsl_Script_chara_fullname_list, name_entry));
    // The position of a row in the table is its bar number, so inserting a row renumbers the ones
    // after it.
    for (size_t r = 0; r < rows.size(); ++r) GaugeRow(s, int(r), rows[r]);
    s.script(tsl_Script_gauge_setting_end);

    const Val entrance = s.my(var::appear_instance);
    if (entrance == Val(kNoone)) return;
    // The position is read before the loop, because inside s.with the variables belong to the
    // entrance and no longer to the conversation.
    const Val x = s.my(var::appear_x), y = s.my(var::appear_y);
    // This is an existence test on the object, so an entrance already made by an "<appear>" tag is
    // reused and no second boss is created.
    if (!s.call(fn_instance_exists, entrance)) s.call(fn_instance_create, x, y, entrance);
    for ([[maybe_unused]] CInstance* it : s.with(entrance.i32())) {
        // Places the boss at its resting point even if the talk ended while its entrance was still
        // on the way there.
        s.set_position(x, y);
        // The final 1 asks GameMaker to run the destroy and create events during the change, so
        // the first phase gets its own Create.
        s.call(fn_instance_change, first_phase, 1);
    }
}

void StageClears(Script& s)
{
    // The tally is created before the inherited event, because the inherited end hook is what
    // removes the conversation.
    s.call(fn_instance_create, 0, 0, obj::stage_clear);
    s.event_inherited();
}

const GaugeRows kSt1 = {{2, 1, 1, 4}, {2, 1, 1, 4}};
const GaugeRows kSt2 = {{2, 1, 2, 1, 1, 2}, {2, 1, 1, 2}};
const GaugeRows kSt3 = {{2, 1, 1, 1}, {2, 1, 1, 2}, {2, 1, 1, 2}};
// The same three bars as kSt4 with one extra bar in front, so the shared bars sit at rows 1 to 3
// here and at rows 0 to 2 in kSt4.
const GaugeRows kSt4Hardest = {{3, 10}, {2, 10, 1, 10}, {2, 10, 1, 20}, {2, 10, 1, 20}};
const GaugeRows kSt4 = {{2, 10, 1, 10}, {2, 10, 1, 20}, {2, 10, 1, 20}};
const GaugeRows kSt5 = {{2, 1}, {2, 1, 1, 1}, {2, 1, 1, 2}, {2, 1, 1, 2}};
const GaugeRows kSt6 = {{2, 100}, {3, 100}, {2, 100, 1, 100}, {2, 100, 1, 200}, {2, 100, 1, 200}, {2, 100, 1, 200}};
const GaugeRows kSt7Rush = {{2, 1}, {2, 1}};
const GaugeRows kSt7 = {{2, 100}, {3, 100}, {2, 100, 1, 200}, {2, 100, 1, 200}, {2, 100},
                        {2, 100, 1, 200}, {2, 100, 1, 200}, {2, 100}, {2, 100, 1, 200}, {2, 100, 1, 200}};
constexpr int kLunatic = 2;  // above this

// The extra stage's new scenery: two hidden layers of the room fade in.
constexpr int kFarLayer = 1, kNearLayer = 3;
// At 0.005 a step the far layer needs 200 steps to become opaque; at 0.01 the near one needs 100.
// kOpaque lies just under 1 so that rounding in the repeated sum can't delay the end.
constexpr double kFarFade = 0.005, kNearFade = 0.01, kOpaque = 0.9999;

}  // namespace

// Writes the Create and end-hook functions for a talk that leads into a boss. The arguments are
// pasted in as text, so name_entry, rows and first_phase are evaluated when the talk ends, and
// they may use the local s. An argument with commas outside round brackets would be split in two.
#define SHMUP_TALK_BEFORE(member, scene, name_entry, rows, first_phase)          \
    void tsl_Object_##member##_Create_0(CInstance* self_, CInstance* other_)     \
    {                                                                            \
        Script s(self_, other_, __func__);                                       \
        Setup(s, scene, true);                                                   \
    }                                                                            \
    void tsl_Object_##member##_Other_13(CInstance* self_, CInstance* other_)     \
    {                                                                            \
        Script s(self_, other_, __func__);                                       \
        BossStarts(s, name_entry, rows, first_phase);                            \
        s.event_inherited();                                                     \
    }

// The counterpart for talks after a boss: the field is left alone, and the end hook starts the
// tally and builds no gauge.
#define SHMUP_TALK_AFTER(member, scene)                                          \
    void tsl_Object_##member##_Create_0(CInstance* self_, CInstance* other_)     \
    {                                                                            \
        Script s(self_, other_, __func__);                                       \
        Setup(s, scene, false);                                                  \
    }                                                                            \
    void tsl_Object_##member##_Other_13(CInstance* self_, CInstance* other_)     \
    {                                                                            \
        Script s(self_, other_, __func__);                                       \
        StageClears(s);                                                          \
    }

SHMUP_TALK_BEFORE(takl_st1_a, Before("talk_01a", snd::bgm_st_01b, obj::boss_st1_appear, spr::s_base_e0, spr::s_face_e0),
                  0, kSt1, obj::boss_st1_n1)
SHMUP_TALK_AFTER(takl_st1_b, After("talk_01b", spr::s_base_e0, spr::s_face_e0))
SHMUP_TALK_BEFORE(talk_st2_a, Before("talk_02a", snd::bgm_st_02b, obj::boss_st2_appear, spr::s_base_e1, spr::s_face_e1),
                  1, kSt2, obj::boss_st2_n1)
SHMUP_TALK_AFTER(talk_st2_b, After("talk_02b", spr::s_base_e1, spr::s_face_e1))
SHMUP_TALK_BEFORE(talk_st3_a, Before("talk_03a", snd::bgm_st_03b, obj::boss_st3_appear, spr::s_base_e2, spr::s_face_e2),
                  2, kSt3, obj::boss_st3_n1)
SHMUP_TALK_AFTER(talk_st3_b, After("talk_03b", spr::s_base_e2, spr::s_face_e2))
SHMUP_TALK_BEFORE(talk_st4_a, Before("talk_04a", snd::bgm_st_04b, obj::boss_st4_appear, spr::s_base_e3, spr::s_face_e3),
                  3, Val(s.global(gvar::def)) > Val(kLunatic) ? kSt4Hardest : kSt4, obj::boss_st4_n1)
SHMUP_TALK_AFTER(talk_st4_b, After("talk_04b", spr::s_base_e3, spr::s_face_e3))
SHMUP_TALK_BEFORE(talk_st5_a, Before("talk_05a", snd::bgm_st_05b, obj::boss_st5_appear, spr::s_base_e4, spr::s_face_e4),
                  4, kSt5, obj::boss_st5_n1)
SHMUP_TALK_AFTER(talk_st5_b, After("talk_05b", spr::s_base_e4, spr::s_face_e4))
SHMUP_TALK_BEFORE(talk_st6_a,
                  (Scene{"talk_06a", snd::bgm_st_06b, obj::boss_st6_appear, 240, 120, 240, 120, spr::s_base_e5,
                         spr::s_face_e5}),
                  6, kSt6, obj::boss_st6_n1)
SHMUP_TALK_AFTER(talk_st7_c, After("talk_07c", spr::s_base_e6, spr::s_face_e6))

// Before the extra stage's midboss rush: each character meets a different
// earlier boss, and the lines run by time alone.
void tsl_Object_talk_st7_a_Create_0(CInstance* self_, CInstance* other_)
{
    // The character's choice is made three times with the same order of stages: three, five, four.
    // The second character therefore gets boss_st5_appear with the e4 portraits, and the end hook
    // must keep that order.
    Script s(self_, other_, __func__);
    auto by_chara = [&s](int32_t a, int32_t b, int32_t c) { return s.script(tsl_Script_choice_chara, a, b, c).i32(); };
    const Scene scene = Before("talk_07a", kNoMusic,
                               by_chara(obj::boss_st3_appear, obj::boss_st5_appear, obj::boss_st4_appear),
                               by_chara(spr::s_base_e2, spr::s_base_e4, spr::s_base_e3),
                               by_chara(spr::s_face_e2, spr::s_face_e4, spr::s_face_e3));
    // Presses are off and each line lasts 200 steps, half of the usual 400.
    Setup(s, scene, true, 0, 200);
}

void tsl_Object_talk_st7_a_Other_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The name entries 2, 4, 3 follow the order of the entrances chosen in Create. For the second
    // character that is entry 4 with phase sp1b; changing one list alone would put a wrong name or
    // phase on the boss.
    BossStarts(s, s.script(tsl_Script_choice_chara, 2, 4, 3), kSt7Rush,
               s.script(tsl_Script_choice_chara, obj::boss_st7m_sp1a, obj::boss_st7m_sp1b, obj::boss_st7m_sp1c));
    s.event_inherited();
}

void tsl_Object_talk_st7_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Setup(s, Before("talk_07b", snd::bgm_st_07b, obj::boss_st7_wait, spr::s_base_e6, spr::s_face_e6), true);
}

// Before the extra stage's boss: the scenery starts to change and the
// stage drifts upward.
void tsl_Object_talk_st7_b_Other_13(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossStarts(s, 7, kSt7, obj::boss_st7_n1);
    // The changer is an instance of its own, so the fade carries on after the conversation has
    // been destroyed.
    s.call(fn_instance_create, 0, 0, obj::st7_bg_changer);
    for ([[maybe_unused]] CInstance* stage : s.with(obj::stage_base)) s.set_vspeed(-0.2);
    s.event_inherited();
}

void tsl_Object_st7_bg_changer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Alpha starts at 0 as the layers become visible, so they don't pop in at full strength before
    // the first Step.
    for (int layer : {kFarLayer, kNearLayer}) {
        s.builtin(var_background_visible, layer) = 1;
        s.builtin(var_background_alpha, layer) = 0;
    }
    s.builtin(var_background_yscale, kFarLayer) = 2;
    s.builtin(var_background_xscale, kFarLayer) = 2;
    s.builtin(var_background_yscale, kNearLayer) = 1;
    // Both layers scroll to the left, the near one at twice the speed of the far one, which gives
    // the impression of depth.
    s.builtin(var_background_hspeed, kFarLayer) = -0.5;
    s.builtin(var_background_hspeed, kNearLayer) = -1;
}

void tsl_Object_st7_bg_changer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.builtin(var_background_alpha, kFarLayer) += kFarFade;
    s.builtin(var_background_alpha, kNearLayer) += kNearFade;
    // Only the far layer is tested, because it is the slower of the two: when it passes the limit
    // at step 200, the near one has long been opaque. The layers keep their state after the
    // changer goes.
    if (Val(s.builtin(var_background_alpha, kFarLayer)) > Val(kOpaque)) s.call(fn_instance_destroy);
}
