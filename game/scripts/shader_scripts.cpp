// The game's own pixel shaders around the drawing of text and sprites: a
// gradient strip recolours by brightness, a blur for the pause screen, and
// hard-edged alpha. With shaders off every script does nothing.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int32_t kNoFilterStage = -1;

bool ShadersOn(const Script& s) { return bool(Val(s.global(gvar::shader_enabled))); }

// Binds the strip (a frame of a sprite) to the shader's tex_grad sampler
// and its coordinates to uni_uvs; then, for the variants that ask, point
// filtering on one sampler stage.
void GradientMap(const Script& s, int32_t shader, int32_t pointStage)
{
    if (!ShadersOn(s)) return;
    const Val sprite = s.argument(0);
    const Val frame = s.argument(1);
    s.call(fn_shader_set, shader);
    const Val sampler = s.call(fn_shader_get_sampler_index, shader, "tex_grad");
    s.call(fn_texture_set_stage, sampler, s.call(fn_sprite_get_texture, sprite, frame));
    const Val uvs = s.call(fn_shader_get_uniform, shader, "uni_uvs");
    s.call(fn_shader_set_uniform_f_array, uvs, s.call(fn_sprite_get_uvs, sprite, frame));
    if (pointStage != kNoFilterStage) s.call(fn_texture_set_interpolation_ext, pointStage, false);
}
}  // namespace

#define GMAP_SCRIPT(name, shader, stage)                                                                  \
    void tsl_Script_##name(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_) \
    {                                                                                                     \
        Script s(self_, other_, __func__, result_, argc_, args_);                                         \
        s.ret(0);                                                                                         \
        GradientMap(s, shader, stage);                                                                    \
    }

GMAP_SCRIPT(draw_set_gmap, sh::sh_gmap, kNoFilterStage)
GMAP_SCRIPT(draw_set_gmap_pos, sh::sh_gmap_pos, 1)
GMAP_SCRIPT(draw_set_gmap_pos_pre, sh::sh_gmap_pos_pre, 2)
GMAP_SCRIPT(draw_set_gmap_pos_poly, sh::sh_gmap_pos_poly, 3)
GMAP_SCRIPT(draw_set_gmap_pos_pre_dither, sh::sh_gmap_pos_pre_dither, 2)

void tsl_Script_draw_set_blur_512(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (!ShadersOn(s)) return;
    Val size = s.argument(0);
    if (size < 0) size = 0;
    s.call(fn_shader_set, sh::sh_blur_512);
    s.call(fn_shader_set_uniform_f, s.call(fn_shader_get_uniform, sh::sh_blur_512, "blur_size"), size);
    s.call(fn_texture_set_interpolation_ext, 5, true);
    // Samples beyond the edge take the edge texels.
    s.call(fn_texture_set_repeat_ext, s.call(fn_shader_get_sampler_index, sh::sh_blur_512, "zk_BaseTexture"), false);
}

void tsl_Script_draw_set_binary_alpha(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (ShadersOn(s)) s.call(fn_shader_set, sh::sh_binary_alpha);
}

void tsl_Script_draw_reset_shader(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (ShadersOn(s)) s.call(fn_shader_reset);
}

void tsl_Script_STRING_FUNCTION(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
}
