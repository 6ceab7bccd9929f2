// The room of the saved frames: the test boss under a gauge with its name.
#include "fixture_names.h"
#include "game/objects/system/sprite_fonts.h"

using namespace coderefs;

void tsl_Object_frames_boss_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    MakeSpriteFonts(s);
    // These globals are set before the scripts and the boss run, so both find them ready; -4 is
    // the engine's value for no instance.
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
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, "Test boss");
    // The arguments are a pattern number and then a kind and weight pair: pattern 0, kind 1,
    // weight 1.
    s.script(tsl_Script_gauge_setting, 0, 1, 1);
    s.script(tsl_Script_gauge_setting_end);
    s.call(fn_instance_create, 0, 0, obj::boss_test);
}
