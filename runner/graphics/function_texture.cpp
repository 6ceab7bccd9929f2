// The texture builtins: existence, UV size and rectangles of texture ids and
// texture-page entries, sampler settings and the global texture scale.
#include <climits>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/code/builtin_result.h"

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

// Only a handle that is a texture id names one; entries and garbage do not.
int IdOf(const Value* args, int n)
{
    // The bounds keep a wide handle from being cut down to some other id: 4294967301 would become
    // 5 in a plain cast to a 32-bit int. Whatever is refused becomes -1, and the callers pass that
    // on as the id without a test of their own.
    const intptr_t h = Arg_GetPtrOrInt(args, n);
    return (TPage_HandleIsId(h) && h >= INT_MIN && h <= INT_MAX) ? int(h) : -1;
}

BUILTIN(F_TextureExists) { Result_SetReal(result, Texture_Exists(IdOf(args, 0)) ? 1.0 : 0.0); }
// The size is in UV units, not in pixels; the same holds for the height.
BUILTIN(F_TextureGetWidth) { Result_SetReal(result, Texture_GetUVWidth(IdOf(args, 0))); }
BUILTIN(F_TextureGetHeight) { Result_SetReal(result, Texture_GetUVHeight(IdOf(args, 0))); }
BUILTIN(F_TextureSetInterpolation) { Graphics_SetInterpolation(Arg_GetBool(args, 0)); }
// The ext forms of interpolation and repeat take a number first and the flag second, while the
// plain forms take the flag alone.
BUILTIN(F_TextureSetInterpolationExt) { Graphics_SetInterpolationExt(Arg_GetInt32(args, 0), Arg_GetBool(args, 1)); }
BUILTIN(F_TextureSetRepeat) { Graphics_SetTextureRepeat(Arg_GetBool(args, 0)); }
BUILTIN(F_TextureSetRepeatExt) { Graphics_SetTextureRepeatExt(Arg_GetInt32(args, 0), Arg_GetBool(args, 1)); }
BUILTIN(F_TextureSetBlending) { Graphics_SetTextureBlending(Arg_GetBool(args, 0)); }
BUILTIN(F_TexturePreload) { Texture_Preload(IdOf(args, 0)); }
BUILTIN(F_TextureSetPriority) { Texture_SetPriority(IdOf(args, 0), Arg_GetInt32(args, 1)); }

BUILTIN(F_TextureGlobalScale)
{
    // The scale is judged inside Texture_SetGlobalScale; this builtin only turns a false answer
    // into the script error.
    if (!Texture_SetGlobalScale(Arg_GetInt32(args, 0)))
        VM_Error("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
}

BUILTIN(F_TextureGetUVs)
{
    double uvs[8];
    // The raw handle goes in here, not the result of IdOf, because a texture-page entry is a valid
    // argument too and IdOf would turn it into -1. The eight doubles are then handed to the script
    // as a new array.
    TPage_GetUVs(Arg_GetPtrOrInt(args, 0), uvs);
    Graphics_NewResultArray(result, 8, uvs);
}

}  // namespace

void Texture_RegisterFunctions()
{
    // Each count covers the highest argument index the function reads, so texture_set_priority,
    // which reads indexes 0 and 1, has 2.
    Builtin_Register("texture_exists", F_TextureExists, 1, 0);
    Builtin_Register("texture_get_width", F_TextureGetWidth, 1, 0);
    Builtin_Register("texture_get_height", F_TextureGetHeight, 1, 0);
    Builtin_Register("texture_get_uvs", F_TextureGetUVs, 1, 0);
    Builtin_Register("texture_set_interpolation", F_TextureSetInterpolation, 1, 0);
    Builtin_Register("texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, 0);
    Builtin_Register("texture_set_repeat", F_TextureSetRepeat, 1, 0);
    Builtin_Register("texture_set_repeat_ext", F_TextureSetRepeatExt, 2, 0);
    Builtin_Register("texture_set_blending", F_TextureSetBlending, 1, 0);
    Builtin_Register("texture_preload", F_TexturePreload, 1, 0);
    Builtin_Register("texture_set_priority", F_TextureSetPriority, 2, 0);
    Builtin_Register("texture_global_scale", F_TextureGlobalScale, 1, 0);
}
