// The 3-D primitive, shape and model builtins: argument conversion over the
// builder, the shapes and the model table.
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/model3d.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"

namespace {

// These handlers turn script arguments into calls on the 3-D builder, the shape drawers and the
// model table. The d3d_vertex and d3d_draw forms act at once, while the d3d_model forms store the
// same data as a command, a kind and ten doubles, through Model_AddCommand. Model_Draw later takes
// the model with a position and a texture. Two macros stamp out the handlers that differ only in
// kind. Apart from the two loops that copy arguments into a command, handlers index args without
// looking at argc, so the count given at registration has to cover the highest index read.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

float F(const Value* args, int n) { return Arg_GetFloat(args, n); }
// Going through 64 bits keeps the low 32 bits of a colour above the signed 32-bit range:
// 4278190335 arrives as 0xFF0000FF.
uint32_t Colour(const Value* args, int n) { return uint32_t(Arg_GetInt64(args, n)); }

BUILTIN(F_PrimitiveBegin)
{
    (void)result, (void)argc;
    // The -1 fills the place where the textured form passes its texture.
    D3D_PrimitiveBegin(Arg_GetInt32(args, 0), -1);
}
BUILTIN(F_PrimitiveBeginTexture)
{
    (void)result, (void)argc;
    // The texture may be a page entry handle as well as an integer id, so it is read with
    // Arg_GetPtrOrInt and not cut to 32 bits.
    D3D_PrimitiveBegin(Arg_GetInt32(args, 0), Arg_GetPtrOrInt(args, 1));
}
BUILTIN(F_PrimitiveEnd)
{
    (void)result, (void)argc, (void)args;
    D3D_PrimitiveEnd();
}

// The vertex builtins read their values from argument `first` on.
void Vertex(int kind, const Value* a, int first)
{
    // Indexes given to f count from the start of the vertex. Colours bypass f and therefore have
    // to add `first` themselves.
    auto f = [&](int i) { return F(a, first + i); };
    // The field order is position, normal, texture coordinates, colour, alpha, with absent groups
    // closed up. The fullest kind reads position at 0 to 2, normal at 3 to 5, texture at 6 and 7,
    // colour at 8 and alpha at 9. The colour is not read through f because a float holds whole
    // numbers exactly only up to 24 bits, which would round a colour that uses its top byte.
    switch (kind) {
    case kModelVertex: D3D_AddVertex(f(0), f(1), f(2)); break;
    case kModelVertexColour: D3D_AddVertexColour(f(0), f(1), f(2), Colour(a, first + 3), f(4)); break;
    case kModelVertexTexture: D3D_AddVertexTexture(f(0), f(1), f(2), f(3), f(4)); break;
    case kModelVertexTextureColour:
        D3D_AddVertexTextureColour(f(0), f(1), f(2), f(3), f(4), Colour(a, first + 5), f(6));
        break;
    case kModelVertexNormal: D3D_AddVertexNormal(f(0), f(1), f(2), f(3), f(4), f(5)); break;
    case kModelVertexNormalColour:
        D3D_AddVertexNormalColour(f(0), f(1), f(2), f(3), f(4), f(5), Colour(a, first + 6), f(7));
        break;
    case kModelVertexNormalTexture: D3D_AddVertexNormalTexture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)); break;
    case kModelVertexNormalTextureColour:
        D3D_AddVertexNormalTextureColour(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), Colour(a, first + 8), f(9));
        break;
    // A kind that is not one of the eight vertex kinds adds nothing and reports nothing.
    default: break;
    }
}

// One use makes two handlers from one kind: F_Vertex draws at once and F_VertexModel records into
// a model. The body names ModelVertex before it is declared, which works only because the macro is
// expanded below that function, so the uses must stay there.
#define VERTEX_BUILTIN(fn, kind)        \
    BUILTIN(fn)                         \
    {                                   \
        (void)result, (void)argc;       \
        Vertex(kind, args, 0);          \
    }                                   \
    BUILTIN(fn##Model)                  \
    {                                   \
        (void)result;                   \
        ModelVertex(kind, argc, args);  \
    }

// The model forms keep the command; integer fields go in as numbers.
void ModelVertex(int kind, int32_t argc, const Value* args)
{
    // Fields the script did not give stay zero, so a command has ten defined values whatever its
    // kind.
    double v[10] = {};
    // Argument 0 is the model, so argument i lands in v[i - 1], the index Vertex uses for the same
    // field. With six arguments for a coloured vertex, v[0] to v[2] hold the position, v[3] the
    // colour, v[4] the alpha and the rest zero. The limit of 10 keeps surplus arguments from
    // writing past v[9]. A double holds every 32-bit integer exactly, so the colour loses nothing.
    for (int i = 1; i < argc && i <= 10; ++i) v[i - 1] = Arg_GetReal(args, i);
    Model_AddCommand(Arg_GetInt32(args, 0), kind, v);
}

VERTEX_BUILTIN(F_Vertex, kModelVertex)
VERTEX_BUILTIN(F_VertexColour, kModelVertexColour)
VERTEX_BUILTIN(F_VertexTexture, kModelVertexTexture)
VERTEX_BUILTIN(F_VertexTextureColour, kModelVertexTextureColour)
VERTEX_BUILTIN(F_VertexNormal, kModelVertexNormal)
VERTEX_BUILTIN(F_VertexNormalColour, kModelVertexNormalColour)
VERTEX_BUILTIN(F_VertexNormalTexture, kModelVertexNormalTexture)
VERTEX_BUILTIN(F_VertexNormalTextureColour, kModelVertexNormalTextureColour)

// Shapes: x1, y1, z1, x2, y2, z2, texture, hrepeat, vrepeat, then closed and steps.
BUILTIN(F_DrawBlock)
{
    (void)result, (void)argc;
    // The texture sits at index 6, between the corners and the repeats. The model shapes have no
    // such argument, but their leading model id shifts the corners by one, so the repeats are at 7
    // and 8 in both forms.
    D3D_DrawBlock(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                  F(args, 7), F(args, 8));
}
BUILTIN(F_DrawWall)
{
    (void)result, (void)argc;
    D3D_DrawWall(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                 F(args, 7), F(args, 8));
}
BUILTIN(F_DrawFloor)
{
    (void)result, (void)argc;
    D3D_DrawFloor(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                  F(args, 7), F(args, 8));
}
BUILTIN(F_DrawCylinder)
{
    (void)result, (void)argc;
    // Closed is at 9 and steps at 10, the same places as in the recorded cylinder that ModelShape
    // stores.
    D3D_DrawCylinder(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                     F(args, 7), F(args, 8), Arg_GetBool(args, 9), Arg_GetInt32(args, 10));
}
BUILTIN(F_DrawCone)
{
    (void)result, (void)argc;
    D3D_DrawCone(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                 F(args, 7), F(args, 8), Arg_GetBool(args, 9), Arg_GetInt32(args, 10));
}
BUILTIN(F_DrawEllipsoid)
{
    (void)result, (void)argc;
    // An ellipsoid has no closed flag, so its steps are at 9 where a cylinder has closed.
    D3D_DrawEllipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetPtrOrInt(args, 6),
                      F(args, 7), F(args, 8), Arg_GetInt32(args, 9));
}

BUILTIN(F_ModelCreate)
{
    (void)argc, (void)args;
    // The id goes out as a real. The other model handlers read it back as an integer from argument
    // 0.
    Result_SetReal(result, Model_Create());
}
BUILTIN(F_ModelDestroy)
{
    (void)result, (void)argc;
    Model_Destroy(Arg_GetInt32(args, 0));
}
BUILTIN(F_ModelClear)
{
    (void)result, (void)argc;
    Model_Clear(Arg_GetInt32(args, 0));
}

BUILTIN(F_ModelLoad)
{
    (void)argc;
    const std::string name = Arg_GetString(args, 1);
    // The file counts as found if either lookup sees it. When both fail, the script gets 0 and
    // Model_Load is not called.
    if (!LoadSave_FileExistsForWrite(name.c_str()) && !LoadSave_FileExistsForRead(name.c_str())) {
        g_DebugConsole->Output("d3d_model_load - unable to find file %s\n", name.c_str());
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Model_Load(Arg_GetInt32(args, 0), name.c_str()) ? 1 : 0);
}

BUILTIN(F_ModelSave)
{
    (void)argc;
    const std::string name = Arg_GetString(args, 1);
    // No file lookup comes first, so the 1 or 0 rests on Model_Save alone.
    Result_SetReal(result, Model_Save(Arg_GetInt32(args, 0), name.c_str()) ? 1 : 0);
}

BUILTIN(F_ModelLoadBuffer)
{
    (void)argc;
    g_DebugConsole->Output("Calling d3d_model_load_buffer");
    // Argument 1 is read as an integer, not as a file name, and a failed load shows only as the
    // result 0.
    Result_SetReal(result, Model_LoadBuffer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

BUILTIN(F_ModelSaveBuffer)
{
    (void)argc;
    Result_SetReal(result, Model_SaveBuffer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

BUILTIN(F_ModelDraw)
{
    (void)result, (void)argc;
    // The texture is given here because recorded shapes carry none, so one model can be drawn with
    // different textures.
    Model_Draw(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetPtrOrInt(args, 4));
}

BUILTIN(F_ModelPrimitiveBegin)
{
    (void)result, (void)argc;
    // The primitive kind goes in v[0] as a whole number, and the initializer sets the other nine
    // entries to zero.
    const double v[10] = {double(Arg_GetInt32(args, 1))};
    Model_AddCommand(Arg_GetInt32(args, 0), kModelBegin, v);
}

BUILTIN(F_ModelPrimitiveEnd)
{
    (void)result, (void)argc;
    // The end command has no data, but it still passes ten zeros so that the array has the same
    // length for each kind.
    const double v[10] = {};
    Model_AddCommand(Arg_GetInt32(args, 0), kModelEnd, v);
}

// Shapes of a model: model, x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, then
// closed (as 0 or 1) and steps.
void ModelShape(int kind, int32_t argc, const Value* args)
{
    double v[10] = {};
    for (int i = 1; i < argc && i <= 10; ++i) v[i - 1] = Arg_GetReal(args, i);
    // For these two kinds, argument 9 is the closed flag and is stored as exactly 0 or 1,
    // replacing the raw number the loop put in v[8]. The kind test matters because an ellipsoid
    // keeps its steps in that slot: 24 steps would otherwise become 1.
    if (kind == kModelCylinder || kind == kModelCone) v[8] = Arg_GetBool(args, 9) ? 1 : 0;
    Model_AddCommand(Arg_GetInt32(args, 0), kind, v);
}

// Unlike the vertex macro, this makes only the recording handler, since the immediate shapes take
// a texture and are written out above.
#define MODEL_SHAPE(fn, kind)            \
    BUILTIN(fn)                          \
    {                                    \
        (void)result;                    \
        ModelShape(kind, argc, args);    \
    }

MODEL_SHAPE(F_ModelBlock, kModelBlock)
MODEL_SHAPE(F_ModelWall, kModelWall)
MODEL_SHAPE(F_ModelFloor, kModelFloor)
MODEL_SHAPE(F_ModelCylinder, kModelCylinder)
MODEL_SHAPE(F_ModelCone, kModelCone)
MODEL_SHAPE(F_ModelEllipsoid, kModelEllipsoid)

}  // namespace

// The third argument is the number of script arguments and must match what the handler reads:
// F_DrawCylinder reads up to index 10 and is registered with 11.
void Model3D_RegisterFunctions()
{
    Builtin_Register("d3d_primitive_begin", F_PrimitiveBegin, 1, 1);
    Builtin_Register("d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2, 1);
    Builtin_Register("d3d_primitive_end", F_PrimitiveEnd, 0, 1);
    Builtin_Register("d3d_vertex", F_Vertex, 3, 1);
    // Both spellings lead to the same handler, so a change of count has to be made on both lines.
    Builtin_Register("d3d_vertex_colour", F_VertexColour, 5, 1);
    Builtin_Register("d3d_vertex_color", F_VertexColour, 5, 1);
    Builtin_Register("d3d_vertex_texture", F_VertexTexture, 5, 1);
    Builtin_Register("d3d_vertex_texture_colour", F_VertexTextureColour, 7, 1);
    Builtin_Register("d3d_vertex_texture_color", F_VertexTextureColour, 7, 1);
    Builtin_Register("d3d_vertex_normal", F_VertexNormal, 6, 1);
    Builtin_Register("d3d_vertex_normal_colour", F_VertexNormalColour, 8, 1);
    Builtin_Register("d3d_vertex_normal_color", F_VertexNormalColour, 8, 1);
    Builtin_Register("d3d_vertex_normal_texture", F_VertexNormalTexture, 8, 1);
    Builtin_Register("d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10, 1);
    Builtin_Register("d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10, 1);
    Builtin_Register("d3d_draw_block", F_DrawBlock, 9, 1);
    Builtin_Register("d3d_draw_cylinder", F_DrawCylinder, 11, 1);
    Builtin_Register("d3d_draw_cone", F_DrawCone, 11, 1);
    Builtin_Register("d3d_draw_ellipsoid", F_DrawEllipsoid, 10, 1);
    Builtin_Register("d3d_draw_wall", F_DrawWall, 9, 1);
    Builtin_Register("d3d_draw_floor", F_DrawFloor, 9, 1);
    Builtin_Register("d3d_model_create", F_ModelCreate, 0, 1);
    Builtin_Register("d3d_model_destroy", F_ModelDestroy, 1, 1);
    Builtin_Register("d3d_model_clear", F_ModelClear, 1, 1);
    Builtin_Register("d3d_model_load", F_ModelLoad, 2, 1);
    Builtin_Register("d3d_model_save", F_ModelSave, 2, 1);
    Builtin_Register("d3d_model_load_buffer", F_ModelLoadBuffer, 2, 1);
    Builtin_Register("d3d_model_save_buffer", F_ModelSaveBuffer, 2, 1);
    Builtin_Register("d3d_model_draw", F_ModelDraw, 5, 1);
    Builtin_Register("d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2, 1);
    Builtin_Register("d3d_model_primitive_end", F_ModelPrimitiveEnd, 1, 1);
    // The model vertex forms take one argument more than their immediate partners, for the model
    // id: 4 here against 3 for d3d_vertex.
    Builtin_Register("d3d_model_vertex", F_VertexModel, 4, 1);
    Builtin_Register("d3d_model_vertex_colour", F_VertexColourModel, 6, 1);
    Builtin_Register("d3d_model_vertex_color", F_VertexColourModel, 6, 1);
    Builtin_Register("d3d_model_vertex_texture", F_VertexTextureModel, 6, 1);
    Builtin_Register("d3d_model_vertex_texture_colour", F_VertexTextureColourModel, 8, 1);
    Builtin_Register("d3d_model_vertex_texture_color", F_VertexTextureColourModel, 8, 1);
    Builtin_Register("d3d_model_vertex_normal", F_VertexNormalModel, 7, 1);
    Builtin_Register("d3d_model_vertex_normal_colour", F_VertexNormalColourModel, 9, 1);
    Builtin_Register("d3d_model_vertex_normal_color", F_VertexNormalColourModel, 9, 1);
    Builtin_Register("d3d_model_vertex_normal_texture", F_VertexNormalTextureModel, 9, 1);
    Builtin_Register("d3d_model_vertex_normal_texture_colour", F_VertexNormalTextureColourModel, 11, 1);
    Builtin_Register("d3d_model_vertex_normal_texture_color", F_VertexNormalTextureColourModel, 11, 1);
    // The count equals that of d3d_draw_block because the added model id makes up for the dropped
    // texture.
    Builtin_Register("d3d_model_block", F_ModelBlock, 9, 1);
    Builtin_Register("d3d_model_wall", F_ModelWall, 9, 1);
    Builtin_Register("d3d_model_floor", F_ModelFloor, 9, 1);
    Builtin_Register("d3d_model_cylinder", F_ModelCylinder, 11, 1);
    Builtin_Register("d3d_model_cone", F_ModelCone, 11, 1);
    Builtin_Register("d3d_model_ellipsoid", F_ModelEllipsoid, 10, 1);
}
