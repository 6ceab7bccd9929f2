// The texture handle and coordinates of a font's glyphs.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/texture_page.h"
#include "runner/code/builtin_result.h"
#include "runner/text/font.h"

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

CFontZK* FontArg(const Value* args)
{
    CFontZK* f = Font_Data(Arg_GetInt32(args, 0));
    if (!f) VM_Error("trying to get texture from non-existing font");
    return f;
}

BUILTIN(F_FontGetTexture)
{
    const CFontZK* f = FontArg(args);
    Result_SetPointer(result, f ? CFontZK_GetTexture(f) : intptr_t(-1));
}

// Only the font is read; a second argument is accepted and ignored.
BUILTIN(F_FontGetUVs)
{
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    if (const CFontZK* f = FontArg(args)) TPage_GetUVs(CFontZK_GetTexture(f), uvs);
    Graphics_NewResultArray(result, 4, uvs);
}

}  // namespace

void Font_RegisterTextureFunctions()
{
    Builtin_Register("font_get_texture", F_FontGetTexture, 1, 0);
    Builtin_Register("font_get_uvs", F_FontGetUVs, 2, 0);
}
