// The room of the midboss's saved frames: the gauge named, then the
// midboss's entrance brought in as the stage brings it.
#include "fixture_names.h"
#include "game/objects/system/sprite_fonts.h"

using namespace coderefs;

void tsl_Object_frames_midboss_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    MakeSpriteFonts(s);
    s.global(gvar::parent) = -4;
    s.global(gvar::now_score) = 0;
    s.global(gvar::rank) = 1;
    s.global(gvar::rank_min) = 1;
    s.global(gvar::rank_max) = 16;
    s.global(gvar::rank_count) = 0;
    s.global(gvar::rank_next) = 100;
    s.global(gvar::mode) = 0;
    s.global(gvar::replay) = 0;
    s.script(tsl_Script_bullet_reset);
    // The gauge is built in sequence: created, named, given its two settings and then closed by
    // the setting_end call, all before the midboss's entrance exists.
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, "Lamplighter");
    s.script(tsl_Script_gauge_setting, 0, 1, 1);
    s.script(tsl_Script_gauge_setting, 1, 1, 1);
    s.script(tsl_Script_gauge_setting_end);
    const Val appear = s.call(fn_instance_create, 128, 0, obj::boss_st1_appear);
    s.of(appear.i32(), var::next_boss) = obj::boss_st1_m_n1;
    // The loop makes the entrance the instance the script runs for, so it is the entrance that
    // moves. The arguments send it to (240, 160) in 120 frames, where the frame test expects the
    // first attack to begin.
    for ([[maybe_unused]] CInstance* it : s.with(appear.i32())) s.script(tsl_Script_move_set_pos_frame, 240, 160, 120);
}
