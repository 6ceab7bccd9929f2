// The pause menu over the stopped stage: its entries, the help line of the
// entry under the cursor, the title and the pointing hand.
#include "game/objects/title/menu_list.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
constexpr int kNoTitle = -4;
constexpr int kSaveQuestion = 7;
}  // namespace

void tsl_Object_pause_menu_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!HasEntries(s)) return;
    Val lit = kWhite;
    // Order decides the colour: an open sub-menu replaces white with selected_color, and the blink
    // test after it overrides both.
    if (s.my(var::child_id) != Val(-1)) lit = s.my(var::selected_color);
    if (BlinkOff(s)) lit = s.my(var::disable_color);
    DrawLabels(s, lit);

    const Val state = s.my(var::state);
    // The menu can also exist without a pause drawer, and then has no help line. With one, state
    // is half the drawer's blur: a blur of 1 gives state 0.5 and a bar alpha of 0.25.
    if (s.call(fn_instance_exists, obj::pause_drawer)) {
        s.call(fn_draw_set_colour, 0);
        s.call(fn_draw_set_alpha, Val(0.5) * state);
        s.call(fn_draw_rectangle, 240, 500, 719, 520, false);
        s.call(fn_draw_set_colour, kWhite);
        s.call(fn_draw_set_alpha, 1);
        s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
        s.script(tsl_Script_draw_grad_string, 255, 502, Val(s.my(var::help)[s.my(var::now).i32()]), 0.66, -2, 1, 465,
                 0, state);
        s.script(tsl_Script_draw_reset_shader);
    }
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    if (s.my(var::title) != Val(kNoTitle))
        s.call(fn_draw_sprite_ext, spr::s_pause_title, Val(s.my(var::title)), 480, 160, 1, 1, 0, kWhite, state);
    // Type 7 is the layout in pause_menu_input.cpp that offers just save and quit, hence the
    // question above it.
    if (s.my(var::menu_type) == Val(kSaveQuestion)) {
        s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 255, 255, 96));
        s.call(fn_action_font, fnt::font_l, kAlignLeft);
        s.call(fn_draw_text, s.x() - 16, s.y() - 48, "Save Replay?");
        s.call(fn_draw_set_colour, kWhite);
    }
    // While a sub-menu is open it draws its own hand, so this one is left out.
    if (s.my(var::child_id) == Val(-1)) DrawCursor(s);
}
