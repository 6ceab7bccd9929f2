// The flash of young items, drawn by two drawers over every item at once,
// and the short animations left where items are taken.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kFlashSteps = 16;
constexpr double kSmallGlow = 2, kLargeGlow = 1.5;

// An additive copy of every young item of a kind, larger and fading with
// its age counter.
void Glow(Script& s, int32_t kind, Var age, double factor)
{
    for (CInstance* it : s.with(kind)) {
        (void)it;
        const Val counted = s.my(age);
        if (!(counted < kFlashSteps)) continue;
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), s.image_xscale() * factor,
               s.image_yscale() * factor, s.image_angle(), s.image_blend(), (Val(kFlashSteps) - counted) / Val(kFlashSteps));
    }
}
}  // namespace

// One of each drawer: a newcomer goes when one of its kind is already there.
void tsl_Object_item_ef_drawer_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(s.depth() - 0.1);
    if (s.call(fn_instance_number, s.object_index()) >= Val(2)) s.call(fn_instance_destroy);
}

void tsl_Object_item_ef_drawer_s_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    Glow(s, obj::item_white, var::draw_count, kSmallGlow);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_item_ef_drawer_l_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    Glow(s, obj::item_gold, var::count, kLargeGlow);
    Glow(s, obj::item_green, var::count, kLargeGlow);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// Vanish effects: gone with the end of their animation; the large ones just
// in front of the large items.
void tsl_Object_item_m_kie_k_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(s.depth() - 0.1);
}

void tsl_Object_item_m_kie_g_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(s.depth() - 0.1);
}

#define ENDS_WITH_ANIMATION(name)                                            \
    void tsl_Object_##name##_Other_7(CInstance* self_, CInstance* other_)    \
    {                                                                        \
        Script s(self_, other_, __func__);                                   \
        s.call(fn_instance_destroy);                                         \
    }

ENDS_WITH_ANIMATION(item_s_kie)
ENDS_WITH_ANIMATION(item_sr_kie)
ENDS_WITH_ANIMATION(item_m_kie_k)
ENDS_WITH_ANIMATION(item_m_kie_g)
