// The room of the saved frames: the first boss's conversation over an empty
// field, its lines quickened, and a spell background opening beside it.
#include "fixture_names.h"

using namespace coderefs;

void tsl_Object_frames_talk_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = -4;
    s.global(gvar::now_score) = 0;
    s.global(gvar::rank) = 1;
    s.global(gvar::rank_min) = 1;
    s.global(gvar::rank_max) = 16;
    s.global(gvar::rank_count) = 0;
    s.global(gvar::rank_next) = 100;
    s.global(gvar::mode) = 0;
    s.global(gvar::replay) = 0;
    s.global(gvar::font) = 0;
    s.global(gvar::font_size) = 16;
    s.global(gvar::shader_enabled) = 0;
    s.global(gvar::lang_folder) = "language/jpn/";
    s.global(gvar::chara) = 0;
    s.global(gvar::back_surface) = -4;
    s.script(tsl_Script_bullet_reset);
    s.call(fn_instance_create, 240, 160, obj::bossback_shal);
    const Val talk = s.call(fn_instance_create, 0, 0, obj::takl_st1_a);
    s.of(talk.i32(), var::auto_frame) = 60;
}
