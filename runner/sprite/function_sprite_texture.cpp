// The texture handle and page coordinates of a sprite frame, for scripts
// that bind a frame to a shader stage or build their own primitives.
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/saturate.h"
#include "runner/graphics/texture_page.h"
#include "runner/code/builtin_result.h"
#include "runner/object/instance.h"
#include "runner/sprite/sprite.h"

namespace {

// The sprite and frame of the arguments; a negative frame takes the
// instance's image_index. Null (after the script error) for no sprite.
CSprite* SpriteFrame(CInstance* self, const Value* args, int32_t* frame)
{
    *frame = Arg_GetInt32(args, 1);
    if (*frame < 0 && self) *frame = Saturate_ToInt32(std::floor(self->image_index));
    CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
    if (!s) VM_Error("Trying to get texture from non-existing sprite.");
    return s;
}

void F_SpriteGetTexture(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    int32_t frame = 0;
    intptr_t handle = -1;
    if (CSprite* s = SpriteFrame(self, args, &frame)) {
        if (s->kind == kSpriteVector) Error_Report("sprite_get_texture: not supported for vector sprites", false);
        else if (s->kind == kSpriteSkeleton)
            Error_Report("sprite_get_texture: not supported for skeleton based sprites", false);
        else handle = CSprite_GetTexture(s, frame);
    }
    Result_SetPointer(result, handle);
}

void F_SpriteGetUVs(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    int32_t frame = 0;
    if (CSprite* s = SpriteFrame(self, args, &frame)) {
        if (s->kind != kSpriteBitmap) VM_Error("sprite_get_uvs: not supported for vector sprites");
        else if (!s->ownsPageEntries && CSprite_GetPage(s, CSprite_WrapFrame(s, frame)))
            TPage_GetUVs(CSprite_GetTexture(s, frame), uvs);
    }
    Graphics_NewResultArray(result, 8, uvs);
}

}  // namespace

void Sprite_RegisterTextureFunctions()
{
    Builtin_Register("sprite_get_texture", F_SpriteGetTexture, 2, 0);
    Builtin_Register("sprite_get_uvs", F_SpriteGetUVs, 2, 0);
}
