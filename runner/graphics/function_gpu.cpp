// The GPU state builtins: every render and sampler slot a script may touch,
// read and written singly, as arrays, through the state stack and as a map.
// They only change wanted values of the render-state cache; the cache sends
// them at the next flush.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/function_d3d.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/texture.h"
#include "runner/code/builtin_result.h"
#include "runner/debug/debugger.h"

namespace {

// Script builtins that turn loosely typed arguments into 32-bit slot values in the shared
// render-state cache, and turn those slots back into script numbers, arrays or a map. Setters
// check their argument count or array shape before the first write, so a malformed gpu_set call is
// reported and leaves the slots alone. Float settings travel as raw bit patterns, so a slot's
// reader and writer must agree on its type. Most setters and getters are stamped out by macros
// over a few shared helpers, and GpuState_RegisterFunctions binds them to script names, several of
// them under two spellings.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

// Single access point to the global cache. The setters, getters and map code below share it, so a
// getter sees the latest wanted value even before a flush.
CRenderStateCache& Cache() { return g_RenderStateCache; }

// Slots are uint32_t, so floats are stored by bit pattern and not converted: 1.0f becomes
// 0x3F800000, not 1. The memcpy avoids the undefined behaviour of reading a float through an
// integer pointer.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Exact inverse of FloatBits. Use it only on slots written through FloatBits; an integer slot
// holding 1 would come out as a tiny denormal number.
float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void Report(const char* message) { Error_Report(message, false); }

// Either argc separate numbers or one array whose first row holds exactly
// (or, with atLeast, at least) n numbers; out gets n numbers.
enum class ArgsForm { kBad, kSeparate, kArray };
// Fills out only when the form is accepted in full, as the shape is checked before the first
// number is read. The callers pass n of 2 or 4, so a single argument can only mean the array form.
// The result tells the caller whether to go on; on kBad the callers look at argc again to choose
// between the array message and the count message.
ArgsForm ReadNumbersOrArray(int32_t argc, Value* args, int n, bool atLeast, double* out)
{
    if (argc == n) {
        for (int i = 0; i < n; ++i) out[i] = Value_ToReal(&args[i]);
        return ArgsForm::kSeparate;
    }
    // Any count other than n or 1 ends here, including zero, so args[0] is not touched when there
    // are no arguments.
    if (argc != 1) return ArgsForm::kBad;
    // The order matters: the kind is tested before arr is used, arr before rowCount, and rowCount
    // before rows[0] is read below.
    if (Value_Kind(&args[0]) != KIND_ARRAY || !args[0].arr || args[0].arr->rowCount < 1) return ArgsForm::kBad;
    const ArrayRow& row = args[0].arr->rows[0];
    // With n = 2, a row of 3 passes when atLeast is set and is refused otherwise. Extra items are
    // ignored, as the loop below stops at n.
    if (atLeast ? row.length < n : row.length != n) return ArgsForm::kBad;
    for (int i = 0; i < n; ++i) {
        // The item is converted from a temporary copy, which is freed again if its kind needs it.
        // Dropping that free would leak once per element for such kinds.
        Value item;
        Value_Copy(&item, &row.items[i]);
        out[i] = Value_ToReal(&item);
        if (Value_NeedsFree(&item)) Value_Free(&item);
    }
    return ArgsForm::kArray;
}

// Numbers read the way the argument fetchers read them.
float ToFloat(double d) { return std::isfinite(d) ? float(d) : 0.0f; }
// The fraction is cut off towards zero, and going through int64_t lets numbers from 2^31 to 2^32 -
// 1 keep their low 32 bits. For example 4294967295 becomes -1, which the callers cast back to
// 0xFFFFFFFF. A direct cast to int32_t would be undefined for such a value. NaN and infinity give
// 0.
int32_t ToInt(double d) { return std::isfinite(d) ? int32_t(int64_t(d)) : 0; }

// ---- simple setters ----

struct SimpleSetter {
    // Index of the render-state slot that receives the value.
    int slot;
    // True stores exactly 0 or 1 after a boolean read; false stores the argument as a 32-bit
    // integer, unchanged.
    bool boolean;
    const char* message;
};

// Shared body of the SIMPLE_SETTER builtins. There is no range check, so an integer slot takes
// whatever the script passes, and a negative number is stored as its unsigned 32-bit pattern.
void SetSimple(const SimpleSetter& s, int32_t argc, Value* args)
{
    if (argc != 1) {
        Report(s.message);
        return;
    }
    const uint32_t v = s.boolean ? (Arg_GetBool(args, 0) ? 1 : 0) : uint32_t(Arg_GetInt32(args, 0));
    Cache().SetRenderState(s.slot, v);
}

// Expands to one builtin that passes a temporary SimpleSetter to SetSimple. The result is left
// untouched, so these builtins give the script no value of their own.
#define SIMPLE_SETTER(fn, slot, boolean, message)                      \
    BUILTIN(fn)                                                        \
    {                                                                  \
        (void)result;                                                  \
        SetSimple({slot, boolean, message}, argc, args);               \
    }

// Blend enable and z-test enable are stored as plain integers, so 5 stays 5 in the slot. Their
// getters use FLAG_GETTER and still answer 1, while gpu_get_state shows the stored 5.
SIMPLE_SETTER(F_GpuSetBlendEnable, kRsAlphaBlendEnable, false,
              "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)")
SIMPLE_SETTER(F_GpuSetZTestEnable, kRsZEnable, false,
              "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)")
SIMPLE_SETTER(F_GpuSetZWriteEnable, kRsZWriteEnable, true,
              "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)")
SIMPLE_SETTER(F_GpuSetAlphaTestEnable, kRsAlphaTestEnable, true,
              "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)")
SIMPLE_SETTER(F_GpuSetAlphaTestRef, kRsAlphaRef, false,
              "gpu_set_alphatestref() - wrong number of parameters (takes a single parameter)")
SIMPLE_SETTER(F_GpuSetZFunc, kRsZFunc, false, "gpu_set_zfunc() - should be passed a single parameter")
SIMPLE_SETTER(F_GpuSetCullMode, kRsCullMode, false, "gpu_set_cullmode() - should be passed a single parameter")
SIMPLE_SETTER(F_GpuSetAlphaTestFunc, kRsAlphaFunc, false,
              "gpu_set_alphatestfunc() - should be passed a single parameter")

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, bool separate)
{
    // The five blend slots are written as a group, so no alpha factor or separate flag is left
    // over from an earlier mode. Callers without separate alpha repeat the colour factors in the
    // alpha slots, and F_GpuGetBlendMode depends on that when it compares the two pairs.
    Cache().SetRenderState(kRsSrcBlend, src);
    Cache().SetRenderState(kRsDestBlend, dest);
    Cache().SetRenderState(kRsAlphaSrcBlend, srcAlpha);
    Cache().SetRenderState(kRsAlphaDestBlend, destAlpha);
    Cache().SetRenderState(kRsSeparateAlphaBlendEnable, separate ? 1 : 0);
}

BUILTIN(F_GpuSetFog)
{
    (void)result;
    double v[4];
    // The array must have exactly four values here, as atLeast is false.
    const ArgsForm form = ReadNumbersOrArray(argc, args, 4, false, v);
    if (form == ArgsForm::kBad) {
        Report(argc == 1 ? "gpu_set_fog() - invalid array (must be 4 values)"
                         : "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))");
        return;
    }
    const int32_t enable = ToInt(v[0]);
    Cache().SetRenderState(kRsFogEnable, uint32_t(enable));
    // Switching fog off leaves colour, start and end as they were, so those slots still hold the
    // last fog that was set. The other arguments must be present all the same, since the count was
    // checked above.
    if (enable == 0) return;
    const uint32_t c = uint32_t(ToInt(v[1]));
    // Swaps the lowest and third bytes and forces the top byte to 0xFF. For example 0x112233 gives
    // 0x330000 | 0x2200 | 0x11 with the top byte added, so 0xFF332211. Whatever the script had in
    // its own top byte is dropped.
    const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    Cache().SetRenderState(kRsFogColour, argb);
    // Start and end are float slots, so they are stored as bits; F_GpuGetFog and the isFloat
    // entries of kRenderKeys read them back the same way.
    Cache().SetRenderState(kRsFogStart, FloatBits(ToFloat(v[2])));
    Cache().SetRenderState(kRsFogEnd, FloatBits(ToFloat(v[3])));
}

BUILTIN(F_GpuSetBlendMode)
{
    (void)result;
    if (argc != 1) {
        Report("gpu_set_blendmode() - should be passed a single parameter");
        return;
    }
    // These factor pairs must stay in step with the table in F_GpuGetBlendMode, which recognises a
    // mode only by its pair. Mode 0 and every number other than 1, 2 and 3 take the default pair
    // 5/6, so setting mode 7 reads back as 0.
    switch (Arg_GetInt32(args, 0)) {
    case 1: SetBlend(5, 2, 5, 2, false); break;
    case 2: SetBlend(5, 4, 5, 4, false); break;
    case 3: SetBlend(1, 4, 1, 4, false); break;
    default: SetBlend(5, 6, 5, 6, false); break;
    }
}

BUILTIN(F_GpuSetBlendModeExt)
{
    (void)result;
    double v[2];
    // Passes atLeast, so an array longer than two is accepted and only its first two numbers
    // count. The other array-taking setters demand the exact length.
    if (ReadNumbersOrArray(argc, args, 2, true, v) == ArgsForm::kBad) {
        Report(argc == 1 ? "gpu_set_blendmode_ext() - invalid array (must be 2 values)"
                         : "gpu_set_blendmode_ext() - should be passed two parameters");
        return;
    }
    const uint32_t src = uint32_t(ToInt(v[0])), dest = uint32_t(ToInt(v[1]));
    // The same pair serves colour and alpha with the separate flag off. A call with 5 and 6
    // therefore leaves the same slots as gpu_set_blendmode(0), and gpu_get_blendmode then answers
    // 0.
    SetBlend(src, dest, src, dest, false);
}

BUILTIN(F_GpuSetBlendModeExtSepAlpha)
{
    (void)result;
    double v[4];
    if (ReadNumbersOrArray(argc, args, 4, false, v) == ArgsForm::kBad) {
        Report(argc == 1 ? "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"
                         : "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters");
        return;
    }
    // The only caller that turns the separate flag on. The order is source, destination, source
    // alpha, destination alpha, the same order in which F_GpuGetBlendModeExtSepAlpha returns them.
    SetBlend(uint32_t(ToInt(v[0])), uint32_t(ToInt(v[1])), uint32_t(ToInt(v[2])), uint32_t(ToInt(v[3])), true);
}

BUILTIN(F_GpuSetColourWriteEnable)
{
    (void)result;
    double v[4];
    if (ReadNumbersOrArray(argc, args, 4, false, v) == ArgsForm::kBad) {
        Report(argc == 1 ? "gpu_set_colourwriteenable() - invalid array (must be 4 values)"
                         : "gpu_set_colourwriteenable() - should be passed four parameters");
        return;
    }
    // Argument i becomes bit i: the arguments 1, 0, 1, 1 give 1 + 4 + 8 = 13. Each number is cut
    // to an integer first, so 0.5 counts as off. The mask starts at zero, so all four channels are
    // replaced and none keeps its old setting.
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (ToInt(v[i]) != 0) mask |= 1u << i;
    Cache().SetRenderState(kRsColourWriteEnable, mask);
}

// ---- sampler setters ----

enum class SamplerValue { kFilter, kRepeat, kFloat, kInt, kAniso };

// Describes one sampler setting for both its all-stages and its single-stage builtin. The kind
// decides how the argument is converted and whether WriteSampler also writes a partner slot.
struct SamplerSetter {
    int state;
    SamplerValue kind;
    const char* message;
    const char* extMessage;
};

// The value to store, false when it is refused.
bool SamplerValueOf(const SamplerSetter& s, const Value* args, int n, uint32_t* out)
{
    // Repeat is stored inverted: true gives 0 and false gives 1, and SamplerRead::kRepeat undoes
    // this. The integer kind stores the argument without a range check.
    switch (s.kind) {
    case SamplerValue::kFilter: *out = Arg_GetBool(args, n) ? 1 : 0; return true;
    case SamplerValue::kRepeat: *out = Arg_GetBool(args, n) ? 0 : 1; return true;
    case SamplerValue::kFloat: *out = FloatBits(Arg_GetFloat(args, n)); return true;
    case SamplerValue::kInt: *out = uint32_t(Arg_GetInt32(args, n)); return true;
    case SamplerValue::kAniso: {
        const int32_t v = Arg_GetInt32(args, n);
        // Only anisotropy can be refused, outside 1 to 16. It goes to the debug console and not
        // through Report, and out stays unset, so callers must not use it after false.
        if (v < 1 || v > 16) {
            g_DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16");
            return false;
        }
        *out = uint32_t(v);
        return true;
    }
    }
    return false;
}

// Does not check the stage; both callers guarantee it lies within 0 to kSamplerStages - 1.
void WriteSampler(const SamplerSetter& s, int stage, uint32_t v)
{
    Cache().SetSamplerState(stage, s.state, v);
    // Filter and addressing each hold two slots.
    if (s.kind == SamplerValue::kFilter) Cache().SetSamplerState(stage, kSsMinFilter, v);
    // The setter's own state is the magnification filter or the U address; the partner slot gets
    // the same value here. The getters read only the first slot of each pair, so a pair set
    // unevenly through gpu_set_state shows just one half there.
    if (s.kind == SamplerValue::kRepeat) Cache().SetSamplerState(stage, kSsAddressV, v);
}

void SetSamplerAll(const SamplerSetter& s, int32_t argc, Value* args)
{
    if (argc != 1) {
        Report(s.message);
        return;
    }
    uint32_t v;
    // The value is converted and checked once before the loop, so a refused one changes no stage
    // at all, rather than some of them.
    if (!SamplerValueOf(s, args, 0, &v)) return;
    for (int stage = 0; stage < kSamplerStages; ++stage) WriteSampler(s, stage, v);
}

void SetSamplerExt(const SamplerSetter& s, int32_t argc, Value* args)
{
    if (argc != 2) {
        Report(s.extMessage);
        return;
    }
    const uint32_t stage = Arg_GetUInt32(args, 0);
    // An index past the last stage is ignored without a message. As the type is unsigned, this one
    // test bounds the index on both sides. It comes before the value is read, so a bad anisotropy
    // for a bad stage prints nothing.
    if (stage >= uint32_t(kSamplerStages)) return;
    uint32_t v;
    if (!SamplerValueOf(s, args, 1, &v)) return;
    WriteSampler(s, int(stage), v);
}

// Makes a constant named k plus fn and two builtins, F_fn for every stage and F_fnExt for one, so
// both always share the same slot and conversion. The Ext form expects the stage first and the
// value second.
#define SAMPLER_SETTERS(fn, state, kind, message, extMessage)                 \
    constexpr SamplerSetter k##fn{state, kind, message, extMessage};          \
    BUILTIN(F_##fn)                                                           \
    {                                                                         \
        (void)result;                                                         \
        SetSamplerAll(k##fn, argc, args);                                     \
    }                                                                         \
    BUILTIN(F_##fn##Ext)                                                      \
    {                                                                         \
        (void)result;                                                         \
        SetSamplerExt(k##fn, argc, args);                                     \
    }

// The kind here must match the SamplerRead kind in the SAMPLER_GETTERS list and the isFloat flag
// in kSamplerKeys. If a slot were written as float and read as integer, a bias of 1.0 would come
// back as 1065353216.
SAMPLER_SETTERS(GpuSetTexFilter, kSsMagFilter, SamplerValue::kFilter,
                "gpu_set_texfilter() - should be passed a single parameter",
                "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)")
SAMPLER_SETTERS(GpuSetTexRepeat, kSsAddressU, SamplerValue::kRepeat,
                "gpu_set_texrepeat() - should be passed a single parameter",
                "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)")
SAMPLER_SETTERS(GpuSetTexMipFilter, kSsMipFilter, SamplerValue::kInt,
                "gpu_set_texmipfilter() - should be passed a single parameter",
                "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)")
SAMPLER_SETTERS(GpuSetTexMipBias, kSsMipBias, SamplerValue::kFloat,
                "gpu_set_texmipbias() - should be passed a single parameter",
                "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)")
SAMPLER_SETTERS(GpuSetTexMinMip, kSsMinMipLevel, SamplerValue::kFloat,
                "gpu_set_texminmip() - should be passed a single parameter",
                "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)")
SAMPLER_SETTERS(GpuSetTexMaxMip, kSsMaxMipLevel, SamplerValue::kFloat,
                "gpu_set_texmaxmip() - should be passed a single parameter",
                "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)")
SAMPLER_SETTERS(GpuSetTexMaxAniso, kSsMaxAnisotropy, SamplerValue::kAniso,
                "gpu_set_texmaxaniso() - should be passed a single parameter",
                "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)")
SAMPLER_SETTERS(GpuSetTexMipEnable, kSsMipEnable, SamplerValue::kInt,
                "gpu_set_texmipenable() - should be passed a single parameter",
                "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)")

// ---- getters ----

bool NoArgs(int32_t argc, const char* name, bool parameters = false)
{
    // Returns true when the getter may go on. On false the error has been reported and the getter
    // leaves its result as it was. The parameters flag only picks the wording.
    if (argc == 0) return true;
    Report((std::string(name) + (parameters ? "() - shouldn't take any parameters" : "() - shouldn't take any arguments"))
               .c_str());
    return false;
}

// Answers 0 or 1 whatever non-zero number the slot holds, which matters for the enables that are
// stored as plain integers.
#define FLAG_GETTER(fn, name, slot)                                              \
    BUILTIN(fn)                                                                  \
    {                                                                            \
        (void)args;                                                              \
        if (NoArgs(argc, name)) Result_SetReal(result, Cache().GetRenderState(slot) != 0 ? 1 : 0); \
    }
// Returns the slot as an unsigned number, so a setting stored from -1 reads back as 4294967295. It
// suits integer slots only, since a float slot would show its bit pattern.
#define VALUE_GETTER(fn, name, slot)                                             \
    BUILTIN(fn)                                                                  \
    {                                                                            \
        (void)args;                                                              \
        if (NoArgs(argc, name)) Result_SetReal(result, double(Cache().GetRenderState(slot))); \
    }

// Each slot here must be the one its setter writes. The four blend factors have single getters as
// well, beside the array forms below.
FLAG_GETTER(F_GpuGetBlendEnable, "gpu_get_blendenable", kRsAlphaBlendEnable)
FLAG_GETTER(F_GpuGetZTestEnable, "gpu_get_ztestenable", kRsZEnable)
FLAG_GETTER(F_GpuGetZWriteEnable, "gpu_get_zwriteenable", kRsZWriteEnable)
FLAG_GETTER(F_GpuGetAlphaTestEnable, "gpu_get_alphatestenable", kRsAlphaTestEnable)
VALUE_GETTER(F_GpuGetZFunc, "gpu_get_zfunc", kRsZFunc)
VALUE_GETTER(F_GpuGetCullMode, "gpu_get_cullmode", kRsCullMode)
VALUE_GETTER(F_GpuGetAlphaTestRef, "gpu_get_alphatestref", kRsAlphaRef)
VALUE_GETTER(F_GpuGetAlphaTestFunc, "gpu_get_alphatestfunc", kRsAlphaFunc)
VALUE_GETTER(F_GpuGetBlendModeSrc, "gpu_get_blendmode_src", kRsSrcBlend)
VALUE_GETTER(F_GpuGetBlendModeDest, "gpu_get_blendmode_dest", kRsDestBlend)
VALUE_GETTER(F_GpuGetBlendModeSrcAlpha, "gpu_get_blendmode_srcalpha", kRsAlphaSrcBlend)
VALUE_GETTER(F_GpuGetBlendModeDestAlpha, "gpu_get_blendmode_destalpha", kRsAlphaDestBlend)

BUILTIN(F_GpuGetFog)
{
    (void)argc;
    (void)args;
    // The enable is reduced to 0 or 1, and start and end go through BitsFloat because their slots
    // hold float bits.
    const double v[4] = {Cache().GetRenderState(kRsFogEnable) != 0 ? 1.0 : 0.0,
                         double(Cache().GetRenderState(kRsFogColour)),
                         double(BitsFloat(Cache().GetRenderState(kRsFogStart))),
                         double(BitsFloat(Cache().GetRenderState(kRsFogEnd)))};
    Graphics_NewResultArray(result, 4, v);
}

BUILTIN(F_GpuGetBlendMode)
{
    (void)args;
    if (!NoArgs(argc, "gpu_get_blendmode")) return;
    const uint32_t s = Cache().GetRenderState(kRsSrcBlend), d = Cache().GetRenderState(kRsDestBlend);
    const uint32_t sa = Cache().GetRenderState(kRsAlphaSrcBlend), da = Cache().GetRenderState(kRsAlphaDestBlend);
    double mode = -1;
    // A named mode is reported only if the alpha factors equal the colour factors and the pair is
    // one of the four that F_GpuSetBlendMode writes. Any other state gives -1, for example after a
    // separate-alpha call with 5, 6, 1, 6.
    if (s == sa && d == da) {
        if (s == 5 && d == 2) mode = 1;
        else if (s == 5 && d == 4) mode = 2;
        else if (s == 5 && d == 6) mode = 0;
        else if (s == 1 && d == 4) mode = 3;
    }
    Result_SetReal(result, mode);
}

BUILTIN(F_GpuGetBlendModeExt)
{
    (void)args;
    if (!NoArgs(argc, "gpu_get_blendmode_ext")) return;
    const double v[2] = {double(Cache().GetRenderState(kRsSrcBlend)), double(Cache().GetRenderState(kRsDestBlend))};
    Graphics_NewResultArray(result, 2, v);
}

BUILTIN(F_GpuGetBlendModeExtSepAlpha)
{
    (void)args;
    if (!NoArgs(argc, "gpu_get_blendmode_ext_sepalpha")) return;
    // After a setter without separate alpha, the last two numbers simply repeat the first two,
    // because SetBlend fills the alpha slots every time.
    const double v[4] = {double(Cache().GetRenderState(kRsSrcBlend)), double(Cache().GetRenderState(kRsDestBlend)),
                         double(Cache().GetRenderState(kRsAlphaSrcBlend)),
                         double(Cache().GetRenderState(kRsAlphaDestBlend))};
    Graphics_NewResultArray(result, 4, v);
}

BUILTIN(F_GpuGetColourWriteEnable)
{
    (void)args;
    if (!NoArgs(argc, "gpu_get_colorwriteenable_r")) return;
    const uint32_t mask = Cache().GetRenderState(kRsColourWriteEnable);
    double v[4];
    // Undoes the packing in F_GpuSetColourWriteEnable: mask 13 gives 1, 0, 1, 1.
    for (int i = 0; i < 4; ++i) v[i] = (mask >> i) & 1;
    Graphics_NewResultArray(result, 4, v);
}

enum class SamplerRead { kFilter, kRepeat, kFloat, kInt };

// Turns a stored sampler value back into what a script would pass. Filter is true only for exactly
// 1 and repeat only for exactly 0, so other numbers, which gpu_set_state can store, read as 0. The
// stage must already be in range.
double ReadSampler(int stage, int state, SamplerRead kind)
{
    const uint32_t v = Cache().GetSamplerState(stage, state);
    switch (kind) {
    case SamplerRead::kFilter: return v == 1 ? 1 : 0;
    case SamplerRead::kRepeat: return v == 0 ? 1 : 0;
    case SamplerRead::kFloat: return double(BitsFloat(v));
    case SamplerRead::kInt: return double(v);
    }
    return 0;
}

// The plain form reads stage 0 only, so it does not reveal stages that an Ext setter changed
// separately. The Ext form first sets a fallback, 0 for the yes/no kinds and -1 for the numeric
// ones, and overwrites it when the stage is valid. An out-of-range stage thus gets the fallback
// without an error.
#define SAMPLER_GETTERS(fn, state, kind, name, parameters, extMessage)                       \
    BUILTIN(F_##fn)                                                                          \
    {                                                                                        \
        (void)args;                                                                          \
        if (NoArgs(argc, name, parameters)) Result_SetReal(result, ReadSampler(0, state, kind)); \
    }                                                                                        \
    BUILTIN(F_##fn##Ext)                                                                     \
    {                                                                                        \
        if (argc != 1) {                                                                     \
            Report(extMessage);                                                              \
            return;                                                                          \
        }                                                                                    \
        constexpr bool kFlag = kind == SamplerRead::kFilter || kind == SamplerRead::kRepeat; \
        Result_SetReal(result, kFlag ? 0 : -1);                                              \
        const uint32_t stage = Arg_GetUInt32(args, 0);                                       \
        if (stage < uint32_t(kSamplerStages)) Result_SetReal(result, ReadSampler(int(stage), state, kind)); \
    }

SAMPLER_GETTERS(GpuGetTexFilter, kSsMagFilter, SamplerRead::kFilter, "gpu_get_texfilter", false,
                "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index")
SAMPLER_GETTERS(GpuGetTexRepeat, kSsAddressU, SamplerRead::kRepeat, "gpu_get_texrepeat", false,
                "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index")
SAMPLER_GETTERS(GpuGetTexMipFilter, kSsMipFilter, SamplerRead::kInt, "gpu_get_texmipfilter", false,
                "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(GpuGetTexMipBias, kSsMipBias, SamplerRead::kFloat, "gpu_get_texmipbias", true,
                "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(GpuGetTexMinMip, kSsMinMipLevel, SamplerRead::kFloat, "gpu_get_texminmip", true,
                "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(GpuGetTexMaxMip, kSsMaxMipLevel, SamplerRead::kFloat, "gpu_get_texmaxmip", true,
                "gpu_get_texmaxmip_ext() - should take stage index")
SAMPLER_GETTERS(GpuGetTexMaxAniso, kSsMaxAnisotropy, SamplerRead::kInt, "gpu_get_texmaxaniso", true,
                "gpu_get_texmaxaniso_ext() - should take stage index")
SAMPLER_GETTERS(GpuGetTexMipEnable, kSsMipEnable, SamplerRead::kInt, "gpu_get_texmipenable", true,
                "gpu_get_texmipenable_ext() - should take stage index")

// ---- stack and map ----

BUILTIN(F_GpuPushState)
{
    (void)result, (void)argc, (void)args;
    Cache().PushState();
}

BUILTIN(F_GpuPopState)
{
    (void)result, (void)argc, (void)args;
    Cache().PopState();
}

// Ties a map key to a cache slot. The same entries serve gpu_get_state and gpu_set_state, so a key
// that is added or renamed changes both directions together. isFloat says whether the slot holds
// float bits.
struct MapKey {
    const char* key;
    int slot;
    bool isFloat;
};

// These keys are matched in full and carry no stage number. A slot that is missing from this table
// is not carried by a saved map.
constexpr MapKey kRenderKeys[] = {
    {"blendenable", kRsAlphaBlendEnable, false}, {"ztestenable", kRsZEnable, false},
    {"zfunc", kRsZFunc, false},                  {"zwriteenable", kRsZWriteEnable, false},
    {"fogenable", kRsFogEnable, false},          {"fogcolor", kRsFogColour, false},
    {"fogstart", kRsFogStart, true},             {"fogend", kRsFogEnd, true},
    {"cullmode", kRsCullMode, false},            {"srcblend", kRsSrcBlend, false},
    {"destblend", kRsDestBlend, false},          {"srcblendalpha", kRsAlphaSrcBlend, false},
    {"destblendalpha", kRsAlphaDestBlend, false}, {"sepalphaenable", kRsSeparateAlphaBlendEnable, false},
    {"colorwriteenable", kRsColourWriteEnable, false}, {"alphatestenable", kRsAlphaTestEnable, false},
    {"alphatestref", kRsAlphaRef, false},        {"alphatestfunc", kRsAlphaFunc, false},
};

// These are prefixes, followed in the map by the stage number, as in magfilter0. ApplyMapEntry
// stops at the first prefix that matches, so no key here may be the beginning of another one.
// Filter and addressing list both of their slots, so a map can restore the halves separately.
constexpr MapKey kSamplerKeys[] = {
    {"magfilter", kSsMagFilter, false}, {"minfilter", kSsMinFilter, false},  {"mipfilter", kSsMipFilter, false},
    {"addressu", kSsAddressU, false},   {"addressv", kSsAddressV, false},    {"mipmip", kSsMinMipLevel, true},
    {"maxmip", kSsMaxMipLevel, true},   {"mipbias", kSsMipBias, true},       {"maxaniso", kSsMaxAnisotropy, false},
    {"mipenable", kSsMipEnable, false},
};

// A double holds every uint32_t and every float exactly, so finite values lose nothing on their
// way through the map.
double SlotNumber(uint32_t bits, bool isFloat) { return isFloat ? double(BitsFloat(bits)) : double(bits); }

BUILTIN(F_GpuGetState)
{
    (void)argc, (void)args;
    constexpr int kRender = int(std::size(kRenderKeys)), kSampler = int(std::size(kSamplerKeys));
    // Sized for every entry: one per render key and one per sampler key and stage. Both tables are
    // measured with std::size, so a new key enlarges the arrays by itself.
    DsPair pairs[kRender + kSampler * kSamplerStages];
    // Owns the built key texts, as the pairs hold only c_str() pointers into them. The array must
    // outlive the builder call and its strings must not move; a growing vector could relocate
    // short strings and leave those pointers dangling.
    std::string names[kSampler * kSamplerStages];
    int n = 0;
    for (const MapKey& k : kRenderKeys)
        pairs[n++] = {k.key, SlotNumber(Cache().GetRenderState(k.slot), k.isFloat), nullptr};
    int named = 0;
    for (const MapKey& k : kSamplerKeys)
        for (int stage = 0; stage < kSamplerStages; ++stage) {
            // For example the key addressu and stage 2 give addressu2, the form that ApplyMapEntry
            // takes apart again.
            names[named] = std::string(k.key) + std::to_string(stage);
            pairs[n++] = {names[named].c_str(), SlotNumber(Cache().GetSamplerState(stage, k.slot), k.isFloat),
                          nullptr};
            ++named;
        }
    // The builder takes the data-structure lock itself.
    Result_SetReal(result, DsMap_CreateFromPairs(n, pairs));
}

// Inverse of SlotNumber. A stored 0xFF332211 is 4281541137 in the map, passes through ToInt as
// -13426159 and is cast back to 0xFF332211. NaN and infinity are stored as 0 for either type.
uint32_t SlotValue(Value* v, bool isFloat)
{
    return isFloat ? FloatBits(ToFloat(Value_ToReal(v))) : uint32_t(ToInt(Value_ToReal(v)));
}

// Writes one map entry straight to its slot and silently ignores keys it does not know. The
// conversions of the single setters do not apply here: repeat is in its stored, inverted form, the
// fog colour bytes are not swapped, and anisotropy is not limited to 1 to 16.
void ApplyMapEntry(const char* key, Value* value)
{
    for (const MapKey& k : kRenderKeys)
        if (std::strcmp(key, k.key) == 0) {
            Cache().SetRenderState(k.slot, SlotValue(value, k.isFloat));
            return;
        }
    // Splits the key into prefix and stage: magfilter3 leaves the digit 3 and sets stage 3. A key
    // with no digit after the prefix, or with other text after the number, such as magfilter3x, is
    // dropped.
    for (const MapKey& k : kSamplerKeys) {
        const size_t len = std::strlen(k.key);
        if (std::strncmp(key, k.key, len) != 0) continue;
        const char* digits = key + len;
        if (*digits < '0' || *digits > '9') return;
        int stage = 0;
        for (; *digits >= '0' && *digits <= '9'; ++digits) {
            stage = stage * 10 + (*digits - '0');
            // Tested after every digit and not once at the end, so a long run of digits stops
            // before stage can overflow.
            if (stage >= kSamplerStages) return;
        }
        if (*digits != 0) return;
        Cache().SetSamplerState(stage, k.slot, SlotValue(value, k.isFloat));
        return;
    }
}

BUILTIN(F_GpuSetState)
{
    (void)result;
    if (argc != 1) {
        Report("gpu_set_state() - wrong number of arguments - should take ds_map");
        return;
    }
    // Held from the lookup until the function returns, so the map found below stays under the lock
    // during the whole walk. It is taken only after the argument count check.
    DsLock lock;
    CDS_Map* map = DsMap_GetByIndex(Arg_GetInt32(args, 0));
    if (!map) {
        Report("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (DsMapNode* node = DsMap_FirstNode(map); node; node = DsMap_NextNode(map, node)) {
        // Map keys may be of any kind; only strings with text can name a slot. Other entries are
        // skipped, so one odd key does not stop the rest from being applied.
        if (Value_Kind(&node->key) != KIND_STRING || !node->key.str || !node->key.str->text) continue;
        Value v;
        // ApplyMapEntry works on a copy, which leaves the map's own value alone. The copy is
        // released in each round if its kind needs it.
        Value_Copy(&v, &node->value);
        ApplyMapEntry(node->key.str->text, &v);
        if (Value_NeedsFree(&v)) Value_Free(&v);
    }
}

// ---- flushing and the legacy switch ----

BUILTIN(F_DrawFlush)
{
    (void)argc, (void)args;
    Batch_Flush();
    Result_SetReal(result, 0);
}

BUILTIN(F_DrawTextureFlush)
{
    (void)argc, (void)args;
    Debug_AddTag(4, "Flushed all textures");
    // The batch goes out before Texture_FlushAll, so drawing that is already queued is submitted
    // while its textures have not yet been flushed.
    Batch_Flush();
    Texture_FlushAll(false);
    Result_SetReal(result, 0);
}

BUILTIN(F_DrawEnableAlphaBlend)
{
    (void)result, (void)argc;
    // Writes the same slot as gpu_set_blendenable but does not look at argc. It reads args[0]
    // directly and so relies on the count of 1 given at registration.
    Cache().SetRenderState(kRsAlphaBlendEnable, uint32_t(Arg_GetInt32(args, 0)));
}

}  // namespace

// Binds the script names to the functions above. The count is -1 for exactly those builtins that
// read through ReadNumbersOrArray, since they take either separate numbers or one array and check
// the count themselves; a fixed count would not describe both forms. Some functions are registered
// twice, for color and colour or for tex_filter and texfilter, so a change to one of them shows
// under both names.
void GpuState_RegisterFunctions()
{
    Builtin_Register("draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, 0);
    Builtin_Register("Vorn_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, 0);
    Builtin_Register("draw_texture_flush", F_DrawTextureFlush, 0, 0);
    Builtin_Register("draw_flush", F_DrawFlush, 0, 0);
    Builtin_Register("gpu_set_blendenable", F_GpuSetBlendEnable, 1, 1);
    Builtin_Register("gpu_set_ztestenable", F_GpuSetZTestEnable, 1, 1);
    Builtin_Register("gpu_set_zfunc", F_GpuSetZFunc, 1, 1);
    Builtin_Register("gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1, 1);
    Builtin_Register("gpu_set_fog", F_GpuSetFog, -1, 1);
    Builtin_Register("gpu_set_cullmode", F_GpuSetCullMode, 1, 1);
    Builtin_Register("gpu_set_blendmode", F_GpuSetBlendMode, 1, 1);
    Builtin_Register("gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1, 1);
    Builtin_Register("gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1, 1);
    Builtin_Register("gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1, 1);
    Builtin_Register("gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1, 1);
    Builtin_Register("gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1, 1);
    Builtin_Register("gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1, 1);
    Builtin_Register("gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1, 1);
    Builtin_Register("gpu_set_tex_filter", F_GpuSetTexFilter, 1, 1);
    Builtin_Register("gpu_set_texfilter", F_GpuSetTexFilter, 1, 1);
    Builtin_Register("gpu_set_tex_filter_ext", F_GpuSetTexFilterExt, 2, 1);
    Builtin_Register("gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2, 1);
    Builtin_Register("gpu_set_tex_repeat", F_GpuSetTexRepeat, 1, 1);
    Builtin_Register("gpu_set_texrepeat", F_GpuSetTexRepeat, 1, 1);
    Builtin_Register("gpu_set_tex_repeat_ext", F_GpuSetTexRepeatExt, 2, 1);
    Builtin_Register("gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2, 1);
    Builtin_Register("gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1, 1);
    Builtin_Register("gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2, 1);
    Builtin_Register("gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1, 1);
    Builtin_Register("gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2, 1);
    Builtin_Register("gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1, 1);
    Builtin_Register("gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2, 1);
    Builtin_Register("gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1, 1);
    Builtin_Register("gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2, 1);
    Builtin_Register("gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1, 1);
    Builtin_Register("gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2, 1);
    Builtin_Register("gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1, 1);
    Builtin_Register("gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2, 1);
    Builtin_Register("gpu_get_blendenable", F_GpuGetBlendEnable, 0, 1);
    Builtin_Register("gpu_get_ztestenable", F_GpuGetZTestEnable, 0, 1);
    Builtin_Register("gpu_get_zfunc", F_GpuGetZFunc, 0, 1);
    Builtin_Register("gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0, 1);
    Builtin_Register("gpu_get_fog", F_GpuGetFog, 0, 1);
    Builtin_Register("gpu_get_cullmode", F_GpuGetCullMode, 0, 1);
    Builtin_Register("gpu_get_blendmode", F_GpuGetBlendMode, 0, 1);
    Builtin_Register("gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0, 1);
    Builtin_Register("gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0, 1);
    Builtin_Register("gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0, 1);
    Builtin_Register("gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0, 1);
    Builtin_Register("gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0, 1);
    Builtin_Register("gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0, 1);
    Builtin_Register("gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0, 1);
    Builtin_Register("gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0, 1);
    Builtin_Register("gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0, 1);
    Builtin_Register("gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0, 1);
    Builtin_Register("gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0, 1);
    Builtin_Register("gpu_get_tex_filter", F_GpuGetTexFilter, 0, 1);
    Builtin_Register("gpu_get_texfilter", F_GpuGetTexFilter, 0, 1);
    Builtin_Register("gpu_get_tex_filter_ext", F_GpuGetTexFilterExt, 1, 1);
    Builtin_Register("gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1, 1);
    Builtin_Register("gpu_get_tex_repeat", F_GpuGetTexRepeat, 0, 1);
    Builtin_Register("gpu_get_texrepeat", F_GpuGetTexRepeat, 0, 1);
    Builtin_Register("gpu_get_tex_repeat_ext", F_GpuGetTexRepeatExt, 1, 1);
    Builtin_Register("gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1, 1);
    Builtin_Register("gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0, 1);
    Builtin_Register("gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1, 1);
    Builtin_Register("gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0, 1);
    Builtin_Register("gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1, 1);
    Builtin_Register("gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0, 1);
    Builtin_Register("gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1, 1);
    Builtin_Register("gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0, 1);
    Builtin_Register("gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1, 1);
    Builtin_Register("gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0, 1);
    Builtin_Register("gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1, 1);
    Builtin_Register("gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0, 1);
    Builtin_Register("gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1, 1);
    Builtin_Register("gpu_push_state", F_GpuPushState, 0, 1);
    Builtin_Register("gpu_pop_state", F_GpuPopState, 0, 1);
    Builtin_Register("gpu_get_state", F_GpuGetState, 0, 1);
    Builtin_Register("gpu_set_state", F_GpuSetState, 1, 1);
}
