// The texture handle and page coordinates of a background, for scripts that
// bind it to a shader stage or build their own primitives.
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/texture_page.h"
#include "runner/code/builtin_result.h"

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

// Null (after the script error) for no background.
const CBackground* BackgroundArg(const Value* args)
{
    const CBackground* b = Background_Data(Arg_GetInt32(args, 0));
    if (!b) VM_Error("Trying to get texture from non-existing background.");
    return b;
}

BUILTIN(F_BackgroundGetTexture)
{
    const CBackground* b = BackgroundArg(args);
    Result_SetPointer(result, b ? CBackground_GetTexture(b) : intptr_t(-1));
}

// Only the background is read; a second argument is accepted and ignored.
BUILTIN(F_BackgroundGetUVs)
{
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    if (const CBackground* b = BackgroundArg(args)) TPage_GetUVs(CBackground_GetTexture(b), uvs);
    Graphics_NewResultArray(result, 8, uvs);
}

}  // namespace

void Background_RegisterTextureFunctions()
{
    Builtin_Register("background_get_texture", F_BackgroundGetTexture, 1, 0);
    Builtin_Register("background_get_uvs", F_BackgroundGetUVs, 2, 0);
}
