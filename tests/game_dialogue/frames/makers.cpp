// The room of the saved frames and the harness runs: the first boss's
// conversation over an empty field, its lines quickened, and a spell
// background opening beside it. From the command line:
//   talk=NAME   a plain conversation of the language folder's script NAME
//               in place of the first boss's; talk=none, no conversation
//   ring=X:Y    a boss ring standing at (X, Y), without a boss to follow
//   shaders=1   the colour strips go through the shader
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture_names.h"
#include "game/objects/system/sprite_fonts.h"
#include "tests/support/fixture_tokens.h"

using namespace coderefs;

void tsl_Object_frames_talk_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    MakeSpriteFonts(s);
    FixtureTokens asked;
    asked.ReadParameters(s, fn_parameter_count, fn_parameter_string);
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
    s.global(gvar::shader_enabled) = asked.Number("shaders", 0) > 0 ? 1 : 0;
    s.global(gvar::lang_folder) = "language/jpn/";
    s.global(gvar::chara) = 0;
    s.global(gvar::back_surface) = -4;
    s.script(tsl_Script_bullet_reset);
    s.call(fn_instance_create, 240, 160, obj::bossback_shal);
    const std::vector<std::string> ring = FixtureTokens::Fields(asked.Text("ring"));
    if (ring.size() == 2)
        s.call(fn_instance_create, std::atof(ring[0].c_str()), std::atof(ring[1].c_str()), obj::boss_ring);

    const std::string name = asked.Text("talk");
    if (name == "none") return;
    if (name.empty()) {
        const Val talk = s.call(fn_instance_create, 0, 0, obj::takl_st1_a);
        s.of(talk.i32(), var::auto_frame) = 60;
        return;
    }
    // Loaded as a member's Create loads its script.
    const Val talk = s.call(fn_instance_create, 0, 0, obj::talk_base);
    for ([[maybe_unused]] CInstance* it : s.with(talk.i32())) {
        s.my(var::script_filename) = name.c_str();
        s.event_user(1);
    }
}
