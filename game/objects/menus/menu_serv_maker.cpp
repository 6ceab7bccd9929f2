// The backdrop of the menu rooms: a dimming veil over a steady stream of
// rising sparkles.
#include "game_names.h"

using namespace coderefs;

void tsl_Object_menu_serv_maker_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Just below the window, a little past either side of it.
    s.call(fn_action_create_object, obj::title_ef, s.call(fn_random, 1024) - 32, 572);
}

void tsl_Object_menu_serv_maker_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_background_tiled, bg::bg_half_black, 0, 0);
}
