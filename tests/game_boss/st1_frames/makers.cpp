// The room of the stage-1 boss's saved frames: a gauge, an unseen player
// that takes no harm at (240, 420), and the phase the tokens name
// ("phase=INDEX", "rank=", "def=", "player=0" for none,
// "shaders=1"), at (240, 160).
#include "fixture_names.h"
#include "game/objects/system/sprite_fonts.h"
#include "tests/support/fixture_tokens.h"

using namespace coderefs;

void tsl_Object_frames_st1_maker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    MakeSpriteFonts(s);
    FixtureTokens tokens;
    tokens.ReadParameters(s, fn_parameter_count, fn_parameter_string);
    // No surfaces yet, as the game's first room leaves them.
    for (Var surface : {gvar::laser_surface, gvar::back_surface, gvar::game_surface, gvar::shadow_surface})
        s.global(surface) = -4;
    s.global(gvar::shader_enabled) = tokens.Number("shaders", 0);
    s.global(gvar::parent) = -4;
    s.global(gvar::now_score) = 0;
    s.global(gvar::rank) = tokens.Number("rank", 1);
    s.global(gvar::rank_min) = 1;
    s.global(gvar::rank_max) = 16;
    s.global(gvar::rank_count) = 0;
    s.global(gvar::rank_next) = 100;
    s.global(gvar::mode) = 0;
    s.global(gvar::replay) = 0;
    s.global(gvar::def) = tokens.Number("def", 1);
    s.global(gvar::lang_folder) = "language/jpn/";
    s.global(gvar::font) = 0;
    s.global(gvar::font_size) = 16;
    s.global(gvar::chara) = 0;
    s.global(gvar::flag) = 0;
    s.global(gvar::col) = 0;
    s.script(tsl_Script_bullet_reset);
    s.script(tsl_Script_gauge_create);
    s.script(tsl_Script_gauge_set_name, "Shepherd");
    s.script(tsl_Script_gauge_setting, 0, 1, 1);
    s.script(tsl_Script_gauge_setting_end);
    if (tokens.Number("player", 1) > 0) {
        const Val player = s.call(fn_instance_create, 240, 420, obj::boss_fx_player);
        s.of(player.i32(), var::muteki) = 1e9;
        s.of(player.i32(), var::enable_flag) = 0;
        for ([[maybe_unused]] CInstance* it : s.with(player.i32())) s.set_visible(false);  // a stand-in, not drawn
    }
    s.call(fn_instance_create, 240, 160, int32_t(tokens.Number("phase", obj::boss_st1_sp2a)));
}
