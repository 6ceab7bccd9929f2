// The shader builtins: selection, uniform and sampler look-ups, the uniform
// setters, and the texture stages and texel sizes shaders sample with.
#include <algorithm>
#include <climits>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/code/builtin_result.h"

namespace {

// Scripts choose shaders, look up uniforms and samplers, set uniform values and bind textures
// through these handlers. A look-up returns a number that the script later passes to a setter as
// argument 0. The setters convert their values first, then call PrepareSetter to flush the batch
// and bring the requested shader into force, and only then write the uniform. Shader_GetPending
// and Shader_GetActive expose the state they share: the shader asked for and the one in use.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

// A shader argument in the table, else the report and null.
CShader* ShaderArg(const Value* args)
{
    CShader* s = Shader_Get(Arg_GetInt32(args, 0));
    // Callers carry on after the report, so each has to pick its own result for null: 0 for the
    // compiled test, -1 for the look-ups.
    if (!s) Error_Report("Illegal shader handle", false);
    return s;
}

// What the uniform setters do first: everything drawn so far uses the old
// values and the shader asked for is the one being set.
void PrepareSetter()
{
    // The flush has to come first: applying the pending shader before it would draw the waiting
    // batch with the wrong shader.
    Batch_Flush();
    if (Shader_GetPending() != Shader_GetActive()) Shader_Apply();
}

// The numbers of an array's first row; false, reported, for no array or an
// empty first row.
bool FirstRow(const Value* v, std::vector<double>* out)
{
    if (Value_Kind(v) != KIND_ARRAY || !v->arr) {
        Error_Report("Illegal argument type", false);
        return false;
    }
    // Only row 0 is read; further rows are ignored.
    const SharedArray* a = v->arr;
    if (a->rowCount < 1 || a->rows[0].length < 1) {
        Error_Report("Illegal array count", false);
        return false;
    }
    const ArrayRow& row = a->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
        // The conversion works on a copy, released on each turn if its kind needs it, so the
        // script's array is left as it was. Numbers are appended to `out`, so callers pass an
        // empty vector.
        Value item;
        Value_Copy(&item, &row.items[i]);
        out->push_back(Value_ToReal(&item));
        if (Value_NeedsFree(&item)) Value_Free(&item);
    }
    return true;
}

// A texture argument: a page entry gives its page's texture id, a texture id
// itself; anything else (-1 among it) is none.
struct TextureArg {
    bool entry;  // named a page entry
    int id;      // -1 for none
};

TextureArg ResolveTexture(const Value* args, int n)
{
    TextureArg t{};
    t.id = TPage_TextureIdOfHandle(Arg_GetPtrOrInt(args, n), &t.entry);
    return t;
}

// Gives one over the texture's width or height: a width of 1024 gives 0.0009765625. For a page
// entry this is the size of the whole page. A missing texture or a size of zero gives 1.0, which
// also avoids dividing by zero.
double TexelSize(const Value* args, bool width)
{
    const TextureArg t = ResolveTexture(args, 0);
    const PlatformTexture* p = Texture_Exists(t.id) ? Texture_GetPlatformTexture(t.id) : nullptr;
    const int size = p ? (width ? p->width : p->height) : 0;
    return size > 0 ? 1.0 / double(size) : 1.0;
}

BUILTIN(F_ShaderSet) { Shader_Set(Arg_GetInt32(args, 0)); }
BUILTIN(F_ShaderReset) { Shader_Reset(); }

BUILTIN(F_ShaderCurrent)
{
    // The pending shader is searched for, so a script sees the one it asked for even before it is
    // applied. With none pending the loop does not run and the result is -1.
    const CShader* pending = Shader_GetPending();
    int found = -1;
    for (int i = 0; pending && i < Shader_Count(); ++i)
        if (Shader_Get(i) == pending) found = i;
    Result_SetReal(result, found);
}

BUILTIN(F_ShaderGetName)
{
    const int index = Arg_GetInt32(args, 0);
    const CShader* s = Shader_Get(index);
    // A bad index raises a VM error that names the number, and no result is set.
    if (!s) {
        VM_Error("Illegal shader index %d", index);
        return;
    }
    Result_SetText(result, s->name);
}

BUILTIN(F_ShaderIsCompiled)
{
    const CShader* s = ShaderArg(args);
    // A shader counts as compiled when it holds no error text. A bad handle gives 0 as well, after
    // the report.
    Result_SetReal(result, s && !s->errorText ? 1 : 0);
}

BUILTIN(F_ShaderGetUniform)
{
    const CShader* s = ShaderArg(args);
    Result_SetReal(result, s ? ShaderM_FindUniform(s, Arg_GetString(args, 1)) : -1);
}

BUILTIN(F_ShaderGetSamplerIndex)
{
    const CShader* s = ShaderArg(args);
    Result_SetReal(result, s ? ShaderM_FindSampler(s, Arg_GetString(args, 1)) : -1);
}

// Only the arguments given are read.
void SetRegister(int32_t argc, const Value* args, bool integers)
{
    if (argc < 1) return;
    double v[4] = {};
    // argc includes the handle, so a call with a handle and two numbers gives a count of 2 and v =
    // {x, y, 0, 0}. The cap of 4 keeps the loop inside v.
    const int count = std::min(argc - 1, 4);
    for (int i = 0; i < count; ++i) v[i] = Arg_GetReal(args, i + 1);
    const int handle = Arg_GetInt32(args, 0);
    PrepareSetter();
    if (integers) ShaderM_SetUniformI(handle, argc - 1, v[0], v[1], v[2], v[3]);
    else ShaderM_SetUniformF(handle, argc - 1, v[0], v[1], v[2], v[3]);
}

BUILTIN(F_ShaderSetUniformI) { SetRegister(argc, args, true); }
BUILTIN(F_ShaderSetUniformF) { SetRegister(argc, args, false); }

BUILTIN(F_ShaderSetUniformIArray)
{
    std::vector<double> row;
    // The array is checked before PrepareSetter, so a bad one returns without flushing the batch
    // or switching shaders.
    if (!FirstRow(&args[1], &row)) return;
    std::vector<int32_t> values(row.size());
    // The cast drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    for (size_t i = 0; i < row.size(); ++i) values[i] = int32_t(row[i]);
    const int handle = Arg_GetInt32(args, 0);
    PrepareSetter();
    ShaderM_SetUniformIArray(handle, int(values.size()), values.data());
}

BUILTIN(F_ShaderSetUniformFArray)
{
    std::vector<double> row;
    if (!FirstRow(&args[1], &row)) return;
    std::vector<float> values(row.begin(), row.end());
    const int handle = Arg_GetInt32(args, 0);
    PrepareSetter();
    ShaderM_SetUniformFArray(handle, int(values.size()), values.data());
}

BUILTIN(F_ShaderSetUniformMatrix)
{
    float world[16];
    // The script passes only the handle; the matrix sent is the current world matrix.
    Graphics_GetMatrix(kMatrixWorld, world);
    const int handle = Arg_GetInt32(args, 0);
    PrepareSetter();
    ShaderM_SetUniformMatrix(handle, 1, world);
}

BUILTIN(F_ShaderSetUniformMatrixArray)
{
    std::vector<double> row;
    if (!FirstRow(&args[1], &row)) return;
    if (row.size() < 16) {
        Error_Report("Illegal array count", false);
        return;
    }
    // Only whole matrices are sent: 35 numbers make 2 matrices, and the last 3 numbers are
    // dropped.
    const size_t matrices = row.size() / 16;
    std::vector<float> values(row.begin(), row.begin() + std::ptrdiff_t(matrices * 16));
    const int handle = Arg_GetInt32(args, 0);
    PrepareSetter();
    ShaderM_SetUniformMatrix(handle, int(matrices), values.data());
}

BUILTIN(F_ShadersAreSupported) { Result_SetReal(result, Display_ShadersSupported() ? 1 : 0); }

BUILTIN(F_TextureSetStage)
{
    const int stage = Arg_GetInt32(args, 0);
    const TextureArg t = ResolveTexture(args, 1);
    Batch_Flush();
    // A page entry whose texture does not exist leaves the stage as it was. Any other argument
    // without a texture, such as -1, falls through and sets the stage to null.
    if (t.entry && !Texture_Exists(t.id)) return;
    Texture_SetStage(stage, Texture_Exists(t.id) ? Texture_GetPlatformTexture(t.id) : nullptr);
}

BUILTIN(F_TextureGetTexelWidth) { Result_SetReal(result, TexelSize(args, true)); }
BUILTIN(F_TextureGetTexelHeight) { Result_SetReal(result, TexelSize(args, false)); }

BUILTIN(F_ShaderEnableCornerId) { Shader_EnableCornerId(Arg_GetBool(args, 0)); }

}  // namespace

void Shader_RegisterFunctions()
{
    Builtin_Register("shader_set", F_ShaderSet, 1, 0);
    Builtin_Register("shader_reset", F_ShaderReset, 1, 0);
    Builtin_Register("shader_current", F_ShaderCurrent, 0, 0);
    Builtin_Register("shader_get_name", F_ShaderGetName, 1, 0);
    Builtin_Register("shader_is_compiled", F_ShaderIsCompiled, 1, 0);
    Builtin_Register("shader_get_uniform", F_ShaderGetUniform, 2, 0);
    Builtin_Register("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, 0);
    // The count of -1 goes with the two setters that take a varying number of values and work from
    // argc.
    Builtin_Register("shader_set_uniform_i", F_ShaderSetUniformI, -1, 0);
    Builtin_Register("shader_set_uniform_f", F_ShaderSetUniformF, -1, 0);
    Builtin_Register("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, 0);
    Builtin_Register("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, 0);
    Builtin_Register("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, 0);
    Builtin_Register("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, 0);
    Builtin_Register("shaders_are_supported", F_ShadersAreSupported, 0, 0);
    Builtin_Register("texture_set_stage", F_TextureSetStage, 2, 0);
    Builtin_Register("texture_get_texel_width", F_TextureGetTexelWidth, 1, 0);
    Builtin_Register("texture_get_texel_height", F_TextureGetTexelHeight, 1, 0);
}

// Kept apart from the other shader builtins because Graphics_RegisterFunctions calls it at its own
// place, between the background and surface families.
void Shader_RegisterCornerIdFunction() { Builtin_Register("shader_enable_corner_id", F_ShaderEnableCornerId, 1, 0); }
