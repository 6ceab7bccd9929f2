// The two title characters sliding in from opposite sides while everything
// fades up from black, with three chains running endlessly out of their
// bases across and between them.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kLinks = 22;
constexpr int kLinkFrame = 0;
constexpr int kShadowFrame = 1;

struct Chain {
    double base_x, base_y;
    double direction;
    double xscale, yscale;
    double angle;
};
constexpr Chain kChainA{1020, 580, 170, -1, -1, 170};
constexpr Chain kChainB{945, -60, 255, 1, -1, 255};
constexpr Chain kChainC{-60, 500, 15, 1, 1, 15};

// Every link moves out of the base as `anim` grows; the pattern repeats
// each time the links have travelled one link's width.
void DrawChain(Script& s, const Chain& chain, int frame, double dx, double dy, const Val& colour)
{
    const Val width = s.call(fn_sprite_get_width, spr::s_title_chain);
    const Val run = (Val(s.my(var::anim)) * 0.5) % Val(60);
    for (int i = 0; i < kLinks; ++i) {
        const Val along = Val(i) * width + run;
        const Val x = Val(chain.base_x) + s.call(fn_lengthdir_x, along, chain.direction);
        const Val y = Val(chain.base_y) + s.call(fn_lengthdir_y, along, chain.direction);
        s.call(fn_draw_sprite_ext, spr::s_title_chain, frame, x + dx, y + dy, chain.xscale, chain.yscale, chain.angle,
               colour, 1);
    }
}

void DrawCharacter(Script& s, int frame, const Val& x, const Val& colour)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, s.call(fn_round, x), s.call(fn_round, s.y()), s.image_xscale(),
           s.image_yscale(), s.image_angle(), colour, 1);
}
}  // namespace

void tsl_Object_title_chara_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(0.7);
    s.my(var::gap) = 200;
    s.my(var::cgap) = 32;
    s.my(var::col) = 0;
    s.my(var::anim) = 0;
}

void tsl_Object_title_chara_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::gap) *= 0.97;
    s.my(var::col) += 4;
    s.my(var::cgap) -= 0.25;
    if (s.my(var::cgap) < 0) s.my(var::cgap) = 0;
    s.my(var::anim) += Val(1) + Val(s.my(var::cgap));
    s.my(var::anim) = s.call(fn_floor, s.my(var::anim));
    if (s.my(var::col) > 255) s.my(var::col) = 255;
}

// Back to front: every shadow, the second character, chain C, the first
// character, chains A and B.
void tsl_Object_title_chara_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val col = s.my(var::col);
    const Val c = s.call(fn_make_colour_rgb, col, col, col);
    for (const Chain* chain : {&kChainA, &kChainB, &kChainC}) DrawChain(s, *chain, kShadowFrame, 3, 10, c);
    DrawCharacter(s, 1, Val(s.x()) + Val(s.my(var::gap)) * 0.5, c);
    DrawChain(s, kChainC, kLinkFrame, 0, 0, c);
    DrawCharacter(s, 0, Val(s.x()) - Val(s.my(var::gap)), c);
    DrawChain(s, kChainA, kLinkFrame, 0, 0, c);
    DrawChain(s, kChainB, kLinkFrame, 0, 0, c);
}
