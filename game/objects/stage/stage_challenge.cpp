// Challenge mode's stage: one spell card fought alone. The try is counted,
// the gauge carries the name of the card's caster, a red charge and five
// rings spiral into the entry point, the card's music starts half a second
// in (a retry finds it playing and leaves it) and the card itself a second
// in; the lower field reddens behind the fight from the first frame.
#include "game/objects/stage/field_overlay.h"
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;

namespace {
constexpr double kEntryX = 240, kEntryY = 180;
constexpr int kMusicAt = 30, kAttackAt = 60;
constexpr int kChargeSteps = 60;
constexpr double kRed = 255;
constexpr int kLifeGauge = 2, kTimerGauge = 3;
constexpr double kSkyHeight = 96;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kRings = 5;
constexpr double kRingSpacing = 72;

bool Playing(const Script& s, const Val& sound) { return Val(s.call(fn_audio_is_playing, sound)) > 0.5; }

Val Id(const Script& s) { return s.call(fn_string, s.global(gvar::challenge_id)); }

// The caster's number among the full names; 0 when the list has none.
Val Caster(Script& s)
{
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "sp_list");
    const Val user = s.call(fn_floor, s.call(fn_ini_read_real, Val("No.") + Id(s), "user_id", 0));
    s.call(fn_ini_close);
    return user;
}
}  // namespace

void tsl_Object_stage_challenge_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Before the parent's start, so that the stage's replay keys end in 0.
    s.global(gvar::stage) = 0;
    s.event_inherited();
    s.my(var::now_bgm) = s.script(tsl_Script_get_boss_bgm, s.global(gvar::challenge_id));
    s.my(var::val) = 255;
    s.my(var::phase) = 0;
    if (!Playing(s, s.my(var::now_bgm))) s.script(tsl_Script_stop_bgm);
    if (Val(s.global(gvar::replay)) == Val(0)) {
        s.call(fn_instance_create, 0, 0, obj::bullet_capturer);
        s.script(tsl_Script_add_save, Val("challenge_try") + Id(s), 1);
    }
    s.script(tsl_Script_charge_make, kEntryX, kEntryY, kChargeSteps, kRed, 1);
    s.global(gvar::challenge_clear) = 0;
    const Val user = Caster(s);
    const int gauge = s.script(tsl_Script_get_boss_is_timer, s.global(gvar::challenge_id)) > 0.5 ? kTimerGauge
                                                                                                  : kLifeGauge;
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, s.script(tsl_Script_chara_fullname_list, user));
    s.script(tsl_Script_gauge_setting, 0, gauge, 1);
    s.script(tsl_Script_gauge_setting_end);
    s.set_alarm(10, kMusicAt);
    s.set_alarm(11, kAttackAt);
    s.my(var::sky_height) = kSkyHeight;
}

void tsl_Object_stage_challenge_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage_FadeFieldOverlay(s);
    s.event_inherited();
}

void tsl_Object_stage_challenge_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_motion, 90, 0);
}

void tsl_Object_stage_challenge_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::phase) = 1;
}

void tsl_Object_stage_challenge_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::now_bgm) = Val(s.my(var::now_bgm));
    if (!Playing(s, s.my(var::now_bgm))) s.script(tsl_Script_play_bgm, s.my(var::now_bgm));
}

// The card; a number from a replay that names none leaves the field empty,
// and the player leaves through the pause menu.
void tsl_Object_stage_challenge_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val attack = s.call(fn_floor, s.script(tsl_Script_get_challenge_boss, s.global(gvar::challenge_id)));
    if (attack == Val(0) || attack == Val(kTargetNoone)) {
        if (g_MainConsole)
            g_MainConsole->Output("challenge %s has no spell card; nothing to fight\n", Id(s).text());
        return;
    }
    s.call(fn_instance_create, kEntryX, kEntryY, attack);
}

void tsl_Object_stage_challenge_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage_DrawFieldOverlay(s);
    if (!(Val(s.alarm(11)) > Val(0))) return;
    // The rings close in by 8 pixels and turn 5 degrees a step, each
    // shrinking and spinning as it comes.
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    const Val t = s.alarm(11);
    Val i = 0;
    for (int ring = 0; ring < kRings; ++ring) {
        const Val along = i + t * 5;
        const Val scale = t / 10 + 0.25;
        s.call(fn_draw_sprite_ext, spr::s_magicring, 0, Val(kEntryX) + s.call(fn_lengthdir_x, t * 8, along),
               Val(kEntryY) + s.call(fn_lengthdir_y, t * 8, along), scale, scale, t * 10, kRed, Val(1) - t / 60);
        i += kRingSpacing;
    }
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
