// The surface builtins: making, sizing and freeing surfaces, their targets
// and drawing them.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_copy.h"
#include "runner/code/builtin_result.h"
#include "runner/run/rooms.h"
#include "runner/debug/debugger.h"

namespace {

// Bodies made with this see only result and args. The two instances and the argument count stay
// unnamed, so a builtin here cannot check how many arguments it was given.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

// Brings the draw alpha from a scale of 255 down to 0..1, so 128 gives about 0.502. It feeds the
// stretched, part and tiled draws that take no alpha argument of their own.
float DrawAlpha() { return float(Draw_Alpha) / 255.0f; }
float F(const Value* args, int n) { return Arg_GetFloat(args, n); }
void SetBool(Value* result, bool b) { Result_SetReal(result, b ? 1.0 : 0.0); }

// Draws check first, so a missing surface is a script error.
bool Exists(const Value* args)
{
    // The id is argument 0 in every draw that calls this. False comes back after the error is
    // raised, so the caller skips its draw even when VM_Error returns.
    if (Surface_Exists(Arg_GetInt32(args, 0))) return true;
    VM_Error("Trying to use non-existing surface.");
    return false;
}

void Create(Value* result, int width, int height, bool special, int kind)
{
    if (width == 0 || height == 0) VM_Error("Can't create a surface with either a width or height of 0");
    // kind reaches only the special creator; the plain path drops it, which is why F_SurfaceCreate
    // can pass 0.
    const int id = special ? Surface_CreateSpecial(width, height, -1, kind) : Surface_Create(width, height, -1);
    Debug_AddTag(4, "Create %ix%i surface (id %i)", width, height, id);
    Result_SetReal(result, id);
}

BUILTIN(F_SurfaceCreate) { Create(result, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), false, 0); }
BUILTIN(F_SurfaceCreateSpecial) { Create(result, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), true, Arg_GetInt32(args, 2)); }

// The name stays known to scripts, but a call reports an error and yields -1 in place of a surface
// id.
void F_SurfaceCreateExt(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    VM_Error("surface_create_ext() not supported");
    Result_SetReal(result, -1);
}

BUILTIN(F_SurfaceResize)
{
    const int id = Arg_GetInt32(args, 0), w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
    // Set before the checks, so each early return below leaves a plain 0 in the result.
    Result_SetReal(result, 0);
    // Both limits are inclusive: 1 and 8192 pass, 0 and 8193 fail. The test comes before the
    // application surface branch, so a stored request is in range too.
    if (w < 1 || w > 8192 || h < 1 || h > 8192) {
        VM_Error("Invalid surface dimensions");
        return;
    }
    // The application surface is not resized here. The size is left in Surface_AppResize with its
    // flag raised, and the result 1 means the request was taken, not that the surface has changed
    // yet. This branch comes before the existence test, so a request is stored even while that
    // surface does not exist.
    if (id == Surface_AppSurfaceId) {
        Surface_AppResize = {w, h, true};
        Result_SetReal(result, 1);
        return;
    }
    if (!Surface_Exists(id)) {
        VM_Error("Surface does not exist");
        return;
    }
    Debug_AddTag(4, "Resize surface to %ix%i (id %i)", w, h, id);
    // Here the result does tell whether the resize itself worked.
    SetBool(result, Surface_Resize(id, w, h));
}

BUILTIN(F_SurfaceFree)
{
    const int id = Arg_GetInt32(args, 0);
    Debug_AddTag(4, "Free surface (id %i)", id);
    Surface_Free(id, false);
}
BUILTIN(F_SurfaceExists) { SetBool(result, Surface_Exists(Arg_GetInt32(args, 0))); }
BUILTIN(F_SurfaceGetWidth) { Result_SetReal(result, Surface_GetWidth(Arg_GetInt32(args, 0))); }
BUILTIN(F_SurfaceGetHeight) { Result_SetReal(result, Surface_GetHeight(Arg_GetInt32(args, 0))); }

BUILTIN(F_SurfaceGetTexture)
{
    // The result is first made an ordinary real and then turned into a pointer value by hand. The
    // pointer holds the texture id itself, widened to pointer size; it is not an address and must
    // not be dereferenced.
    Result_SetReal(result, 0);
    result->ptr = reinterpret_cast<void*>(intptr_t(Surface_GetTexture(Arg_GetInt32(args, 0))));
    result->flags = 0;
    result->kind = KIND_PTR;
}

// The short form fixes the first argument of Surface_SetTarget at 0; the ext form takes it from
// the script, which moves the surface id to argument 1.
BUILTIN(F_SurfaceSetTarget) { SetBool(result, Surface_SetTarget(0, Arg_GetInt32(args, 0))); }
BUILTIN(F_SurfaceSetTargetExt) { SetBool(result, Surface_SetTarget(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))); }
void F_SurfaceResetTarget(Value* result, CInstance*, CInstance*, int32_t, Value*) { SetBool(result, Surface_ResetTarget()); }
// Scripts speak of depth being disabled while the state holds depth being wanted, so the flag is
// inverted here and again in F_SurfaceGetDepthDisable. Disabling with true stores false, and the
// getter then answers 1.
BUILTIN(F_SurfaceDepthDisable) { Surface_DepthWanted = !Arg_GetBool(args, 0); }
void F_SurfaceGetDepthDisable(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetBool(result, !Surface_DepthWanted);
}

BUILTIN(F_DrawSurface)
{
    if (Exists(args)) Surface_Draw(Arg_GetInt32(args, 0), F(args, 1), F(args, 2));
}

BUILTIN(F_DrawSurfaceExt)
{
    if (Exists(args))
        Surface_DrawExt(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                        Arg_GetUInt32(args, 6), F(args, 7));
}

BUILTIN(F_DrawSurfaceStretched)
{
    // White and the current draw alpha stand in for the colour and alpha that the ext form reads
    // from arguments 5 and 6.
    if (Exists(args))
        Surface_DrawStretched(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), 0xFFFFFF,
                              DrawAlpha());
}

BUILTIN(F_DrawSurfaceStretchedExt)
{
    if (Exists(args))
        Surface_DrawStretched(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                              Arg_GetUInt32(args, 5), F(args, 6));
}

BUILTIN(F_DrawSurfacePart)
{
    // Scale 1 by 1, white and the draw alpha fill the places that the ext form reads from
    // arguments 7 to 10.
    Surface_DrawPart(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                     1, 1, 0xFFFFFF, DrawAlpha());
}

BUILTIN(F_DrawSurfacePartExt)
{
    Surface_DrawPart(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                     F(args, 7), F(args, 8), Arg_GetUInt32(args, 9), F(args, 10));
}

BUILTIN(F_DrawSurfaceGeneral)
{
    // Four separate colours come from arguments 10 to 13 and one alpha from 14, which makes up the
    // 15 arguments it is registered with.
    if (Exists(args))
        Surface_DrawGeneral(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                            F(args, 6), F(args, 7), F(args, 8), F(args, 9), Arg_GetUInt32(args, 10),
                            Arg_GetUInt32(args, 11), Arg_GetUInt32(args, 12), Arg_GetUInt32(args, 13), F(args, 14));
}

void DrawTiled(const Value* args, float xs, float ys, uint32_t colour, float alpha)
{
    // The current room's size is handed on as the extent to tile. Without a current room both
    // sizes are 0, which also avoids reading through a null pointer.
    const float w = Run_CurrentRoom ? float(Run_CurrentRoom->width) : 0;
    const float h = Run_CurrentRoom ? float(Run_CurrentRoom->height) : 0;
    Surface_DrawTiled(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), xs, ys, true, true, 0, 0, w, h, colour, alpha);
}

BUILTIN(F_DrawSurfaceTiled)
{
    if (Exists(args)) DrawTiled(args, 1, 1, 0xFFFFFF, DrawAlpha());
}

BUILTIN(F_DrawSurfaceTiledExt)
{
    if (Exists(args)) DrawTiled(args, F(args, 3), F(args, 4), Arg_GetUInt32(args, 5), F(args, 6));
}

}  // namespace

void Surface_RegisterFunctions()
{
    // The number after the function is its argument count, and it has to cover the highest index
    // the function reads: draw_surface_part_ext reads up to index 10, so it is registered with 11.
    Builtin_Register("surface_create", F_SurfaceCreate, 2, 0);
    Builtin_Register("surface_create_special", F_SurfaceCreateSpecial, 3, 0);
    Builtin_Register("surface_create_ext", F_SurfaceCreateExt, 3, 0);
    Builtin_Register("surface_resize", F_SurfaceResize, 3, 0);
    Builtin_Register("surface_free", F_SurfaceFree, 1, 0);
    Builtin_Register("surface_exists", F_SurfaceExists, 1, 0);
    Builtin_Register("surface_get_width", F_SurfaceGetWidth, 1, 0);
    Builtin_Register("surface_get_height", F_SurfaceGetHeight, 1, 0);
    Builtin_Register("surface_get_texture", F_SurfaceGetTexture, 1, 0);
    Builtin_Register("surface_set_target", F_SurfaceSetTarget, 1, 0);
    Builtin_Register("surface_set_target_ext", F_SurfaceSetTargetExt, 2, 0);
    Builtin_Register("surface_reset_target", F_SurfaceResetTarget, 0, 0);
    Builtin_Register("surface_depth_disable", F_SurfaceDepthDisable, 1, 0);
    Builtin_Register("surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, 0);
    Builtin_Register("draw_surface", F_DrawSurface, 3, 0);
    Builtin_Register("draw_surface_ext", F_DrawSurfaceExt, 8, 0);
    Builtin_Register("draw_surface_stretched", F_DrawSurfaceStretched, 5, 0);
    Builtin_Register("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, 0);
    Builtin_Register("draw_surface_part", F_DrawSurfacePart, 7, 0);
    Builtin_Register("draw_surface_part_ext", F_DrawSurfacePartExt, 11, 0);
    Builtin_Register("draw_surface_general", F_DrawSurfaceGeneral, 15, 0);
    Builtin_Register("draw_surface_tiled", F_DrawSurfaceTiled, 3, 0);
    Builtin_Register("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, 0);
    // The copy builtins are registered from here, so one call to this function brings in both
    // sets.
    Surface_RegisterCopyFunctions();
}
