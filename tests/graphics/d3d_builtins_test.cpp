// The GPU state, matrix, frustum and light builtins as scripts call them:
// which slot each touches, the array and map forms, the refusals with their
// messages, and the single-precision results.
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "runner/code/array.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/function_d3d.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/app/register_builtins.h"
#include "shader_fixture.h"

namespace {

// Reads a state slot's 32 bits as a float, for slots such as the mip bias that hold a float's bit
// pattern: 0x3E800000 gives 0.25. memcpy is used because reading through a cast pointer would
// break C++ aliasing rules.
float Bits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Copies the first row of an array result into doubles. A value that is not an array, or has no
// rows, gives an empty vector, so a comparison with expected numbers fails cleanly instead of
// reading a bad pointer. The value itself is left for the caller to free.
std::vector<double> Row(const Value& v)
{
    std::vector<double> out;
    if (Value_Kind(&v) != KIND_ARRAY || !v.arr || v.arr->rowCount < 1) return out;
    for (int32_t i = 0; i < v.arr->rows[0].length; ++i) out.push_back(v.arr->rows[0].items[i].real);
    return out;
}


// Fixture for builtins that work on global state: the render state cache, the lights, the frustum
// planes, the world matrix and its stacks, the error flags and the console text. Tests change that
// state by calling a builtin and then check it either through the matching getter or directly in
// the cache.
class D3DBuiltinTest : public ShaderGlTest {
protected:
    // The base fixture goes first, and the error flag and console are cleared last, so a test sees
    // only messages from its own calls. Construct returns the cache to its initial values.
    void SetUp() override
    {
        ShaderGlTest::SetUp();
        D3D_RegisterFunctions();
        g_RenderStateCache.Construct();
        Lights_Reset();
        Frustum_Reset();
        Transform_SetIdentity();
        Error_Occurred = false;
        console().clear();
    }
    // Undoes what tests may leave behind while the base fixture is still up, then tears that down
    // last.
    void TearDown() override
    {
        Lights_Reset();
        MatrixStack_Reset();
        Frustum_Reset();
        g_RenderStateCache.Construct();
        ShaderGlTest::TearDown();
    }

    // The numbers are copied out before the result is freed, so callers can compare them without
    // owning a Value. A call that fails and returns no array gives an empty vector.
    static std::vector<double> Array(const char* name, std::vector<Value> args = {})
    {
        Value v = Call(name, std::move(args));
        std::vector<double> out = Row(v);
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return out;
    }
    // The console text builds up over a test. To prove that a particular call printed a message,
    // clear the console before that call.
    bool Reported(const char* text) const { return console().find(text) != std::string::npos; }

    // Holds the raw 32 bits of every render and sampler slot. Comparing with memcmp means float
    // slots must match bit for bit, so one equality shows that a call left the whole state alone.
    struct Snapshot {
        uint32_t render[kRenderStateSlots];
        uint32_t sampler[kSamplerSlots];
        bool operator==(const Snapshot& o) const
        {
            return std::memcmp(render, o.render, sizeof render) == 0 &&
                   std::memcmp(sampler, o.sampler, sizeof sampler) == 0;
        }
    };
    // The sampler slots lie flat, stage after stage. Slot i belongs to stage i /
    // kSamplerStatesPerStage and is state i % kSamplerStatesPerStage within it; the state map test
    // relies on this layout to patch a single slot.
    static Snapshot Take()
    {
        Snapshot s;
        for (int i = 0; i < kRenderStateSlots; ++i) s.render[i] = g_RenderStateCache.GetRenderState(i);
        for (int i = 0; i < kSamplerSlots; ++i)
            s.sampler[i] = g_RenderStateCache.GetSamplerState(i / kSamplerStatesPerStage, i % kSamplerStatesPerStage);
        return s;
    }
};

TEST_F(D3DBuiltinTest, TheFamilyRegistersEveryNameOnceWithItsFlag)
{
    // Drops what the fixture registered, so the count covers this family alone. Adding or removing
    // a builtin in D3D_RegisterFunctions means changing the 193.
    Builtin_FreeAll();
    D3D_RegisterFunctions();
    EXPECT_EQ(Builtin_Count(), 193);
    std::set<std::string> names;
    const std::set<std::string> unflagged = {"draw_enable_alphablend", "Vorn_EnableAlphaBlend", "draw_texture_flush",
                                             "draw_flush"};
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        // flag starts at -1, so an entry that failed to report its flag could not pass as either 0
        // or 1.
        int32_t count = 0, flag = -1;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(e->name).second) << e->name << " twice";
        EXPECT_EQ(flag, unflagged.count(e->name) ? 0 : 1) << e->name;
        EXPECT_NE(fn, nullptr);
    }
    for (const char* name : {"gpu_set_state", "matrix_stack_is_empty", "d3d_transform_stack_discard",
                             "d3d_model_vertex_normal_texture_color", "draw_get_lighting", "d3d_set_projection_ext"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(Array("matrix_stack_top"), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// Reads the raw slot from the cache, bypassing the getters, so a setter and getter that were wrong
// in the same way would still be caught.
uint32_t Rs(int slot) { return g_RenderStateCache.GetRenderState(slot); }

// ---- GPU state ----

TEST_F(D3DBuiltinTest, BlendSettersFillTheFourBlendSlotsAndTheGetterNamesTheMode)
{
    // The expected contents of the four blend slots and the separate-alpha switch after the call,
    // and then the mode gpu_get_blendmode derives from them. That mode is -1 when the factors
    // match no simple mode.
    struct Case {
        const char* name;
        std::vector<double> args;
        uint32_t src, dest, srcAlpha, destAlpha, separate;
        double mode;
    };
    // Unknown mode 9 falls back to the factors of mode 0. The pair 5, 2 is named mode 1 even when
    // set through the ext form, because the getter looks at the factors and not at the call that
    // set them. The sepalpha form raises the separate switch even for equal pairs, and 1, 4, 1, 4
    // still reads as mode 3.
    const Case cases[] = {
        {"gpu_set_blendmode", {1}, 5, 2, 5, 2, 0, 1},
        {"gpu_set_blendmode", {2}, 5, 4, 5, 4, 0, 2},
        {"gpu_set_blendmode", {3}, 1, 4, 1, 4, 0, 3},
        {"gpu_set_blendmode", {0}, 5, 6, 5, 6, 0, 0},
        {"gpu_set_blendmode", {9}, 5, 6, 5, 6, 0, 0},
        {"gpu_set_blendmode_ext", {5, 2}, 5, 2, 5, 2, 0, 1},
        {"gpu_set_blendmode_ext", {3, 9}, 3, 9, 3, 9, 0, -1},
        {"gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 2}, 5, 6, 2, 2, 1, -1},
        {"gpu_set_blendmode_ext_sepalpha", {1, 4, 1, 4}, 1, 4, 1, 4, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[0]));
        // Starts each case from the initial state; otherwise a separate switch set by one case
        // could hide a fault in the next.
        g_RenderStateCache.Construct();
        std::vector<Value> args;
        for (double d : c.args) args.push_back(Num(d));
        Call(c.name, args);
        EXPECT_EQ(Rs(kRsSrcBlend), c.src);
        EXPECT_EQ(Rs(kRsDestBlend), c.dest);
        EXPECT_EQ(Rs(kRsAlphaSrcBlend), c.srcAlpha);
        EXPECT_EQ(Rs(kRsAlphaDestBlend), c.destAlpha);
        EXPECT_EQ(Rs(kRsSeparateAlphaBlendEnable), c.separate);
        EXPECT_EQ(Real("gpu_get_blendmode"), c.mode);
    }
    Call("gpu_set_blendmode_ext_sepalpha", {Num(5), Num(6), Num(2), Num(2)});
    EXPECT_EQ(Array("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{5, 6, 2, 2}));
    // This getter gives only the colour pair and leaves out the alpha factors 2, 2.
    EXPECT_EQ(Array("gpu_get_blendmode_ext"), (std::vector<double>{5, 6}));
    // The array forms read the same values.
    Call("gpu_set_blendmode_ext", {Numbers({2, 3, 99})});
    EXPECT_EQ(Array("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{2, 3, 2, 3}));
    Call("gpu_set_blendmode_ext_sepalpha", {Numbers({7, 8, 9, 10})});
    EXPECT_EQ(Array("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{7, 8, 9, 10}));
}

TEST_F(D3DBuiltinTest, FogOffKeepsColourAndRangeAndOnConvertsTheColour)
{
    Call("gpu_set_fog", {Num(1), Num(0x0000FF), Num(10), Num(20.5)});
    EXPECT_EQ(Rs(kRsFogColour), 0xFFFF0000u) << "script red becomes 0xFFRRGGBB";
    EXPECT_EQ(Array("gpu_get_fog"), (std::vector<double>{1, double(0xFFFF0000u), 10, 20.5}));
    // With the first argument 0 only the enable flag changes. The blue colour and the range 1 to 2
    // passed here are dropped, and the earlier red and 10 to 20.5 remain.
    Call("gpu_set_fog", {Num(0), Num(0xFF0000), Num(1), Num(2)});
    EXPECT_EQ(Array("gpu_get_fog"), (std::vector<double>{0, double(0xFFFF0000u), 10, 20.5}));
    // Script blue 0xFF0000 has its red and blue bytes swapped and gets a full alpha byte, giving
    // 0xFF0000FF.
    Call("gpu_set_fog", {Numbers({1, 0xFF0000, 3, 4})});
    EXPECT_EQ(Array("gpu_get_fog"), (std::vector<double>{1, double(0xFF0000FFu), 3, 4}));
}

TEST_F(D3DBuiltinTest, ColourWriteMaskTakesEachNonZeroChannel)
{
    Call("gpu_set_colourwriteenable", {Num(1), Num(0), Num(1), Num(-1)});
    // The bits are red 1, green 2, blue 4 and alpha 8, so red, blue and alpha give 1 + 4 + 8 = 13.
    // The -1 counts as on, and the getter reports it as 1.
    EXPECT_EQ(Rs(kRsColourWriteEnable), 13u);
    EXPECT_EQ(Array("gpu_get_colorwriteenable"), (std::vector<double>{1, 0, 1, 1}));
    Call("gpu_set_colorwriteenable", {Numbers({0, 1, 0, 0})});
    EXPECT_EQ(Rs(kRsColourWriteEnable), 2u);
}

TEST_F(D3DBuiltinTest, SamplerSettersWriteEveryStageOrOneAndRefuseBadValues)
{
    Call("gpu_set_tex_filter", {Num(0)});
    Call("gpu_set_tex_repeat", {Num(1)});
    Call("gpu_set_tex_mip_bias", {Num(0.25)});
    // The forms without _ext write every stage. Filter writes both the magnification and
    // minification slots, and repeat writes both address slots, where a stored 0 means repeat on.
    for (int stage = 0; stage < kSamplerStages; ++stage) {
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(stage, kSsMagFilter), 0u);
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(stage, kSsMinFilter), 0u);
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(stage, kSsAddressU), 0u);
        EXPECT_EQ(g_RenderStateCache.GetSamplerState(stage, kSsAddressV), 0u);
        EXPECT_EQ(Bits(g_RenderStateCache.GetSamplerState(stage, kSsMipBias)), 0.25f);
    }
    // The _ext forms take the stage first and write that stage only, so stage 3 reads 1 while
    // stage 2 keeps the 0 set above.
    Call("gpu_set_texfilter_ext", {Num(3), Num(1)});
    Call("gpu_set_tex_max_aniso_ext", {Num(5), Num(4)});
    Call("gpu_set_tex_max_mip_ext", {Num(8), Num(3)});  // no stage 8: nothing
    EXPECT_EQ(Real("gpu_get_tex_filter_ext", {Num(3)}), 1);
    EXPECT_EQ(Real("gpu_get_tex_filter_ext", {Num(2)}), 0);
    EXPECT_EQ(Real("gpu_get_tex_max_aniso_ext", {Num(5)}), 4);
    EXPECT_EQ(Real("gpu_get_tex_repeat"), 1);
    EXPECT_EQ(Real("gpu_get_tex_max_mip"), 16);
    for (int stage = 0; stage < kSamplerStages; ++stage)
        EXPECT_EQ(Bits(g_RenderStateCache.GetSamplerState(stage, kSsMaxMipLevel)), 16.0f);

    // 17 lies just above the allowed range and 0 just below it. Both calls must be refused without
    // touching a slot, for all stages and for a single one.
    const Snapshot before = Take();
    Call("gpu_set_tex_max_aniso", {Num(17)});
    Call("gpu_set_tex_max_aniso_ext", {Num(0), Num(0)});
    EXPECT_TRUE(before == Take());
    EXPECT_TRUE(Reported("gpu_set_tex_max_aniso() - value must be between 1 and 16")) << console();

    // Stage 9 leaves the initial result: 0 for the flags, -1 for the others.
    struct Stage9 {
        const char* name;
        double expected;
    };
    // An out-of-range stage makes these getters answer with a plain number rather than an
    // undefined value, so a script can compare the result directly.
    const Stage9 stage9[] = {{"gpu_get_tex_filter_ext", 0},     {"gpu_get_texrepeat_ext", 0},
                             {"gpu_get_tex_mip_bias_ext", -1},  {"gpu_get_tex_mip_filter_ext", -1},
                             {"gpu_get_tex_min_mip_ext", -1},   {"gpu_get_tex_max_mip_ext", -1},
                             {"gpu_get_tex_max_aniso_ext", -1}, {"gpu_get_tex_mip_enable_ext", -1}};
    for (const Stage9& c : stage9) EXPECT_EQ(Real(c.name, {Num(9)}), c.expected) << c.name;
}

TEST_F(D3DBuiltinTest, WrongArgumentCountsReportTheirMessageAndChangeNothing)
{
    struct Case {
        const char* name;
        int args;
        const char* message;
    };
    // Several spellings share one function, and the message uses that function's own spelling:
    // gpu_set_tex_filter reports gpu_set_texfilter(). Where an array form exists, a single number
    // is reported as an invalid array, while other wrong counts get the message about parameters.
    const Case cases[] = {
        {"gpu_set_blendenable", 2, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"},
        {"gpu_set_zwriteenable", 0, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)"},
        {"gpu_set_zfunc", 2, "gpu_set_zfunc() - should be passed a single parameter"},
        {"gpu_set_cullmode", 0, "gpu_set_cullmode() - should be passed a single parameter"},
        {"gpu_set_blendmode", 2, "gpu_set_blendmode() - should be passed a single parameter"},
        {"gpu_set_fog", 3, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
        {"gpu_set_fog", 1, "gpu_set_fog() - invalid array (must be 4 values)"},
        {"gpu_set_blendmode_ext", 3, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext", 1, "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
        {"gpu_set_blendmode_ext_sepalpha", 2, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters"},
        {"gpu_set_colourwriteenable", 1, "gpu_set_colourwriteenable() - invalid array (must be 4 values)"},
        {"gpu_set_tex_filter", 2, "gpu_set_texfilter() - should be passed a single parameter"},
        {"gpu_set_tex_repeat_ext", 1, "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"},
        {"gpu_set_tex_mip_enable_ext", 3, "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"},
        {"gpu_get_tex_filter_ext", 0, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"},
        {"gpu_get_tex_max_mip_ext", 2, "gpu_get_texmaxmip_ext() - should take stage index"},
        {"gpu_get_colourwriteenable", 1, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_zfunc", 1, "gpu_get_zfunc() - shouldn't take any arguments"},
        {"gpu_get_tex_mip_bias", 1, "gpu_get_texmipbias() - shouldn't take any parameters"},
        {"gpu_set_ztestenable", 0, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)"},
        {"gpu_set_alphatestenable", 2, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)"},
        {"gpu_set_alphatestref", 0, "gpu_set_alphatestref() - wrong number of parameters"},
        {"gpu_set_alphatestfunc", 2, "gpu_set_alphatestfunc() - should be passed a single parameter"},
        {"gpu_set_blendmode_ext_sepalpha", 1, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
        {"gpu_set_colorwriteenable", 3, "gpu_set_colourwriteenable() - should be passed four parameters"},
        {"gpu_set_texfilter_ext", 1, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
        {"gpu_set_texrepeat", 0, "gpu_set_texrepeat() - should be passed a single parameter"},
        {"gpu_set_tex_mip_filter", 2, "gpu_set_texmipfilter() - should be passed a single parameter"},
        {"gpu_set_tex_mip_filter_ext", 1, "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"},
        {"gpu_set_tex_mip_bias", 0, "gpu_set_texmipbias() - should be passed a single parameter"},
        {"gpu_set_tex_mip_bias_ext", 1, "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"},
        {"gpu_set_tex_min_mip", 2, "gpu_set_texminmip() - should be passed a single parameter"},
        {"gpu_set_tex_min_mip_ext", 3, "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"},
        {"gpu_set_tex_max_mip", 0, "gpu_set_texmaxmip() - should be passed a single parameter"},
        {"gpu_set_tex_max_mip_ext", 1, "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"},
        {"gpu_set_tex_max_aniso", 2, "gpu_set_texmaxaniso() - should be passed a single parameter"},
        {"gpu_set_tex_max_aniso_ext", 1, "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"},
        {"gpu_set_tex_mip_enable", 0, "gpu_set_texmipenable() - should be passed a single parameter"},
        {"gpu_get_texrepeat_ext", 2, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"},
        {"gpu_get_tex_mip_filter_ext", 0, "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_mip_bias_ext", 0, "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_min_mip_ext", 2, "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"},
        {"gpu_get_tex_max_aniso_ext", 0, "gpu_get_texmaxaniso_ext() - should take stage index"},
        {"gpu_get_tex_mip_enable_ext", 2, "gpu_get_texmipenable_ext() - should take stage index"},
        {"gpu_get_blendenable", 1, "gpu_get_blendenable() - shouldn't take any arguments"},
        {"gpu_get_ztestenable", 1, "gpu_get_ztestenable() - shouldn't take any arguments"},
        {"gpu_get_zwriteenable", 1, "gpu_get_zwriteenable() - shouldn't take any arguments"},
        {"gpu_get_cullmode", 1, "gpu_get_cullmode() - shouldn't take any arguments"},
        {"gpu_get_blendmode", 1, "gpu_get_blendmode() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext", 1, "gpu_get_blendmode_ext() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext_sepalpha", 1, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_src", 1, "gpu_get_blendmode_src() - shouldn't take any arguments"},
        {"gpu_get_blendmode_dest", 1, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
        {"gpu_get_blendmode_srcalpha", 1, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_destalpha", 1, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
        {"gpu_get_colorwriteenable", 1, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_alphatestenable", 1, "gpu_get_alphatestenable() - shouldn't take any arguments"},
        {"gpu_get_alphatestref", 1, "gpu_get_alphatestref() - shouldn't take any arguments"},
        {"gpu_get_alphatestfunc", 1, "gpu_get_alphatestfunc() - shouldn't take any arguments"},
        {"gpu_get_texfilter", 1, "gpu_get_texfilter() - shouldn't take any arguments"},
        {"gpu_get_tex_repeat", 1, "gpu_get_texrepeat() - shouldn't take any arguments"},
        {"gpu_get_tex_mip_filter", 1, "gpu_get_texmipfilter() - shouldn't take any arguments"},
        {"gpu_get_tex_min_mip", 1, "gpu_get_texminmip() - shouldn't take any parameters"},
        {"gpu_get_tex_max_mip", 1, "gpu_get_texmaxmip() - shouldn't take any parameters"},
        {"gpu_get_tex_max_aniso", 1, "gpu_get_texmaxaniso() - shouldn't take any parameters"},
        {"gpu_get_tex_mip_enable", 1, "gpu_get_texmipenable() - shouldn't take any parameters"},
        {"gpu_set_state", 0, "gpu_set_state() - wrong number of arguments - should take ds_map"},
        {"gpu_set_state", 1, "gpu_set_state() - ds_map index is invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        console().clear();
        Error_Occurred = false;
        // Taken for each case, so the comparison at the end covers exactly one refused call.
        const Snapshot before = Take();
        // Odd-length plain numbers: never a valid array form.
        std::vector<Value> args;
        // The first argument is 2000 so that the last case passes a ds_map index that does not
        // exist; the values of the others do not matter.
        for (int i = 0; i < c.args; ++i) args.push_back(Num(i == 0 ? 2000 : 1));
        Value r = Call(c.name, args);
        EXPECT_TRUE(Reported(c.message)) << console();
        EXPECT_TRUE(Error_Occurred);
        // These mistakes set Error_Occurred but do not abort, unlike the matrix misuse tested
        // further down.
        EXPECT_FALSE(Error_Aborted) << "not fatal";
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED)) << "the result keeps its initial value";
        EXPECT_TRUE(before == Take());
    }
}

TEST_F(D3DBuiltinTest, TheStateMapHoldsEverySlotAndWritesBackUnchanged)
{
    Call("gpu_set_blendmode_ext_sepalpha", {Num(2), Num(3), Num(4), Num(5)});
    Call("gpu_set_fog", {Num(1), Num(0x123456), Num(-2.5), Num(7.25)});
    Call("gpu_set_tex_mip_bias_ext", {Num(6), Num(1.5)});
    // gpu_get_state creates a new map and returns its index, and the caller has to destroy that
    // map.
    const int32_t index = int32_t(Real("gpu_get_state"));
    CDS_Map* map = DsMap_GetByIndex(index);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(CDS_Map_Size(map), 98);
    // Looks a key up and frees the temporary key afterwards. A missing key gives NaN, which equals
    // nothing, so an EXPECT_EQ on an absent entry fails instead of matching a 0.
    auto value = [&](const char* key) {
        Value k = Text(key);
        const DsMapNode* n = DsMap_FindValue(map, &k);
        Value_Free(&k);
        return n ? n->value.real : std::nan("");
    };
    EXPECT_EQ(value("srcblend"), 2);
    EXPECT_EQ(value("destblendalpha"), 5);
    EXPECT_EQ(value("sepalphaenable"), 1);
    // The script colour 0x123456 has red 0x56 in its low byte, so it is stored as 0xFF563412. The
    // map holds converted values such as this one, not what the script passed.
    EXPECT_EQ(value("fogcolor"), double(0xFF563412u));
    // Float states appear in the map as ordinary numbers and not as their bit patterns.
    EXPECT_EQ(value("fogstart"), -2.5);
    EXPECT_EQ(value("fogend"), 7.25);
    EXPECT_EQ(value("mipbias6"), 1.5);
    EXPECT_EQ(value("mipbias5"), 0);
    EXPECT_EQ(value("maxmip7"), 16);
    EXPECT_EQ(value("mipenable0"), 2);
    EXPECT_EQ(value("colorwriteenable"), 15);
    EXPECT_TRUE(std::isnan(value("magfilter8")));

    const Snapshot saved = Take();
    g_RenderStateCache.Construct();
    // Makes sure the reset really changed something; without that, the write back below would
    // prove nothing.
    ASSERT_FALSE(saved == Take());
    Call("gpu_set_state", {Num(index)});
    EXPECT_TRUE(saved == Take());
    Call("gpu_set_state", {Num(index)});
    EXPECT_TRUE(saved == Take()) << "setting the state read changes nothing";

    // A map may hold just some of the states. The last three keys match no slot, because there is
    // no stage 9, no state called nothing and no maxmip without a stage number, and they are
    // skipped without touching anything.
    const int32_t one = DsMap_CreateFromPairs({{"magfilter3", 0, nullptr}, {"magfilter9", 0, nullptr},
                                               {"nothing", 4, nullptr}, {"maxmip", 1, nullptr}});
    Call("gpu_set_state", {Num(one)});
    Snapshot expected = saved;
    // Uses the flat layout of Take: stage 3 begins at 3 * kSamplerStatesPerStage.
    expected.sampler[3 * kSamplerStatesPerStage + kSsMagFilter] = 0;
    EXPECT_TRUE(expected == Take()) << "only stage 3's magnification filter changed";
    DsMap_DestroyIndex(index);
    DsMap_DestroyIndex(one);
}

TEST_F(D3DBuiltinTest, PushAndPopRestoreEverySlot)
{
    const Snapshot start = Take();
    // The two setters between push and pop touch one render slot and one sampler slot, so both
    // halves of the saved state are exercised.
    Call("gpu_push_state");
    Call("gpu_set_ztestenable", {Num(1)});
    Call("gpu_set_tex_max_aniso_ext", {Num(7), Num(2)});
    EXPECT_EQ(Real("gpu_get_ztestenable"), 1);
    Call("gpu_pop_state");
    EXPECT_TRUE(start == Take());
    // The older draw_ name writes the same blend switch that gpu_get_blendenable reads.
    Call("draw_enable_alphablend", {Num(0)});
    EXPECT_EQ(Real("gpu_get_blendenable"), 0);
}

// ---- matrices ----

bool Near(const std::vector<double>& a, const std::vector<double>& b, double eps = 1e-6)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > eps) return false;
    return true;
}

// Matrices are passed as sixteen numbers, row after row, with the translation in items 12 to 14.
const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(D3DBuiltinTest, MatrixBuildMatchesIdentityAndRotatesAQuarterTurn)
{
    // Wraps the arguments, which are position, rotation in degrees and scale, three numbers each.
    auto build = [&](std::vector<double> a) {
        std::vector<Value> args;
        for (double d : a) args.push_back(Num(d));
        return Array("matrix_build", args);
    };
    EXPECT_EQ(build({0, 0, 0, 0, 0, 0, 1, 1, 1}), Array("matrix_build_identity"));
    EXPECT_EQ(Array("matrix_build_identity"), kIdentity);
    const std::vector<double> z90 = build({0, 0, 0, 0, 0, 90, 1, 1, 1});
    ASSERT_EQ(z90.size(), 16u);
    // A quarter turn about z takes the x axis to -y. The tolerance is needed because the cosine of
    // 90 degrees does not come out as exactly 0 in floating point.
    EXPECT_NEAR(z90[0], 0, 1e-7);
    EXPECT_NEAR(z90[1], -1, 1e-7);
    EXPECT_NEAR(z90[4], 1, 1e-7);
    EXPECT_NEAR(z90[5], 0, 1e-7);
    // Scale is applied before the translation, so 10, 20, 30 stay unscaled in the last row.
    const std::vector<double> moved = build({10, 20, 30, 0, 0, 0, 2, 3, 4});
    EXPECT_EQ(moved, (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1}));
    // The point (1, 2, 3) becomes 1 * 2 + 10 = 12, 2 * 3 + 20 = 26 and 3 * 4 + 30 = 42.
    EXPECT_EQ(Array("matrix_transform_vertex", {Numbers(std::vector<double>(moved.begin(), moved.end())), Num(1),
                                                Num(2), Num(3)}),
              (std::vector<double>{12, 26, 42}));
    EXPECT_EQ(Array("matrix_transform_vertex",
                    {Numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}), Num(1), Num(2), Num(3)}),
              (std::vector<double>{11, 22, 33}));
    build({1, 2, 3});
    EXPECT_TRUE(Reported("Illegal argument count or type"));
}

TEST_F(D3DBuiltinTest, FatalMatrixMisuseChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    // Each case is one misuse that must abort the script: a matrix kind outside 0 to 2, a row with
    // too few numbers, or a zero that the projection cannot be built from.
    const Case cases[] = {
        {"kind 3", [] { Call("matrix_get", {Num(3)}); }, "Illegal matrix type"},
        {"kind -1", [] { Call("matrix_get", {Num(-1)}); }, "Illegal matrix type"},
        {"set 15 values", [] { Call("matrix_set", {Num(2), Numbers(std::vector<double>(15, 1))}); }, "Illegal matrix"},
        {"short vertex row", [] { Call("matrix_transform_vertex", {Numbers({1, 2, 3}), Num(1), Num(2), Num(3)}); },
         "Illegal argument type"},
        {"zero width", [] { Call("matrix_build_projection_perspective", {Num(0), Num(1), Num(1), Num(2)}); },
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"zero fov", [] { Call("matrix_build_projection_perspective_fov", {Num(0), Num(1), Num(1), Num(2)}); },
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
        {"stack 15 values", [] { Call("matrix_stack_set", {Numbers(std::vector<double>(15, 1))}); },
         "matrix_stack_set() - Illegal matrix"},
    };
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the abort left by the previous case, so the Error_Aborted check below speaks for
        // this case only.
        Error_ClearAbort();
        console().clear();
        c.act();
        EXPECT_TRUE(Reported(c.message)) << console();
        EXPECT_TRUE(Error_Aborted) << "fatal";
        // Neither the script stack nor the world matrix may change when a call is refused; the
        // 15-value cases would otherwise leave a half-written matrix.
        EXPECT_EQ(Array("matrix_stack_top"), kIdentity);
        float now[16];
        Graphics_GetMatrix(kMatrixWorld, now);
        EXPECT_EQ(std::memcmp(now, world, sizeof now), 0);
    }
    Error_ClearAbort();
    // The matrix_multiply checks are interpreter errors.
    Call("matrix_multiply", {Numbers(kIdentity)});
    EXPECT_STREQ(VM_LastErrorText(), "Illegal argument count expected 2 got 1");
    Call("matrix_multiply", {Numbers(kIdentity), Num(1)});
    EXPECT_STREQ(VM_LastErrorText(), "Illegal argument type expected array");
    Call("matrix_multiply", {Numbers(kIdentity), Numbers({1, 2})});
    EXPECT_STREQ(VM_LastErrorText(), "Illegal matrix expected array with 16 elements");
    Error_ClearAbort();
}

TEST_F(D3DBuiltinTest, MatrixSetAndGetRoundTripAndMultiplyAppliesTheFirstFirst)
{
    const std::vector<double> t = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    Call("matrix_set", {Num(2), Numbers(t)});
    EXPECT_EQ(Array("matrix_get", {Num(2)}), t);
    const std::vector<double> s = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // Translate then scale: the translation is scaled too.
    const std::vector<double> ts = Array("matrix_multiply", {Numbers(t), Numbers(s)});
    EXPECT_EQ(std::vector<double>(ts.begin() + 12, ts.end()), (std::vector<double>{10, 12, 14, 1}));
    Call("matrix_set", {Num(2), Numbers(kIdentity)});
}

TEST_F(D3DBuiltinTest, TheScriptStackHolds50PushesAndPopsBackToIdentity)
{
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    // Popping an empty stack does nothing harmful: the top is still the identity.
    Call("matrix_stack_pop");
    EXPECT_EQ(Array("matrix_stack_top"), kIdentity);
    const std::vector<double> t = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    Call("matrix_stack_push", {Numbers(t)});
    EXPECT_EQ(Array("matrix_stack_top"), t);
    // A push multiplies its matrix with the current top instead of replacing it, so two
    // translations by 1, 2, 3 add up to 2, 4, 6.
    Call("matrix_stack_push", {Numbers(t)});
    const std::vector<double> twice = Array("matrix_stack_top");
    EXPECT_EQ(std::vector<double>(twice.begin() + 12, twice.end()), (std::vector<double>{2, 4, 6, 1}));
    // A wrong argument type is only reported, while the overflow further down aborts.
    Call("matrix_stack_push", {Num(4)});
    EXPECT_TRUE(Reported("matrix_stack_push() - argument must be matrix"));
    EXPECT_FALSE(Error_Aborted);
    Call("matrix_stack_clear");
    // A push without an argument still takes up a level. Fifty fit, and the next one is fatal.
    for (int i = 0; i < 50; ++i) Call("matrix_stack_push");
    EXPECT_FALSE(Error_Aborted) << console();
    EXPECT_EQ(Real("matrix_stack_is_empty"), 0);
    Call("matrix_stack_push");
    EXPECT_TRUE(Reported("matrix_stack_push() - stack is full"));
    EXPECT_TRUE(Error_Aborted);
    Error_ClearAbort();
    // Replaces the top of the full stack without adding a level, so fifty pops are still enough to
    // empty it and the matrix set here goes with them.
    Call("matrix_stack_set", {Numbers(t)});
    for (int i = 0; i < 50; ++i) Call("matrix_stack_pop");
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    EXPECT_EQ(Array("matrix_stack_top"), kIdentity);
}

TEST_F(D3DBuiltinTest, FrustumTestsSpheresAgainstTheBuiltPlanes)
{
    // Before frustum_build the planes are those left by Frustum_Reset, and the test already gives
    // different answers for these two points.
    EXPECT_EQ(Real("frustum_test_sphere", {Num(1), Num(1), Num(1), Num(0)}), 0);
    EXPECT_EQ(Real("frustum_test_sphere", {Num(-1), Num(-1), Num(-1), Num(0)}), 1);
    // Looking down +z from the origin with a 90 degree field of view, depth 1..100.
    float view[16], projection[16];
    Matrix_BuildIdentity(view);
    Matrix_BuildPerspectiveFov(projection, float(M_PI / 2), 1, 1, 100);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
    // The planes come from the current view and projection, so both matrices must be set before
    // this call.
    EXPECT_EQ(Real("frustum_build"), 0);
    struct Case {
        double x, y, z, r, inside;
    };
    // At 90 degrees the half width equals the depth, so at depth 50 x = 40 is inside and x = 60
    // outside. A sphere counts as inside as soon as it reaches in: at depth 150 a radius of 60
    // covers the 50 beyond the far plane, and y = -60 is 10 / sqrt(2) = 7.07 from its side plane,
    // less than 8.
    const Case cases[] = {{0, 0, 50, 0, 1},  {0, 0, 150, 0, 0}, {0, 0, 150, 60, 1}, {0, 0, 0.5, 0, 0},
                          {40, 0, 50, 0, 1}, {60, 0, 50, 0, 0}, {0, -60, 50, 0, 0}, {0, -60, 50, 8, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Real("frustum_test_sphere", {Num(c.x), Num(c.y), Num(c.z), Num(c.r)}), c.inside)
            << c.x << " " << c.y << " " << c.z << " r " << c.r;
}

TEST_F(D3DBuiltinTest, TransformBuiltinsDriveTheWorldMatrixAndItsStack)
{
    Call("d3d_transform_set_translation", {Num(1), Num(2), Num(3)});
    // The add form applies after what is already there, so (1, 1, 1) is moved first and then
    // scaled: (1 + 1) * 2 = 4, (1 + 2) * 2 = 6 and (1 + 3) * 2 = 8.
    Call("d3d_transform_add_scaling", {Num(2), Num(2), Num(2)});
    EXPECT_EQ(Array("d3d_transform_vertex", {Num(1), Num(1), Num(1)}), (std::vector<double>{4, 6, 8}));
    EXPECT_EQ(Real("d3d_transform_stack_empty"), 1);
    // Push and pop return 1 on success. Popping the empty stack returns 0 and leaves the world
    // matrix alone, as the later checks show.
    EXPECT_EQ(Real("d3d_transform_stack_pop"), 0);
    EXPECT_EQ(Real("d3d_transform_stack_push"), 1);
    Call("d3d_transform_set_identity");
    EXPECT_EQ(Array("d3d_transform_vertex", {Num(1), Num(1), Num(1)}), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(Real("d3d_transform_stack_pop"), 1);
    EXPECT_EQ(Array("d3d_transform_vertex", {Num(1), Num(1), Num(1)}), (std::vector<double>{4, 6, 8}));
    Call("d3d_transform_set_identity");
}

// ---- lights ----

TEST_F(D3DBuiltinTest, LightsKeepWhatTheyWereDefinedWith)
{
    // Ambient light starts as opaque white, 0xFFFFFFFF.
    EXPECT_EQ(Real("draw_light_get_ambient"), 4294967295.0);
    Call("d3d_light_define_direction", {Num(0), Num(0), Num(0), Num(2), Num(0xFFFFFF)});
    // The seven values are the enabled flag, the kind (0 directional, 1 point), three coordinates,
    // the range and the colour. A direction is normalised and negated, so (0, 0, 2) comes back as
    // (0, 0, -1), and its range value is 1.
    EXPECT_EQ(Array("draw_light_get", {Num(0)}), (std::vector<double>{0, 0, 0, 0, -1, 1, 4294967295.0}));
    Call("d3d_light_define_point", {Num(3), Num(10), Num(20), Num(30), Num(0), Num(0x0000FF)});
    EXPECT_EQ(Array("draw_light_get", {Num(3)}), (std::vector<double>{0, 1, 10, 20, 30, 0, double(0xFF0000FFu)}));
    Call("draw_light_define_point", {Num(2), Num(1), Num(2), Num(3), Num(4), Num(0x00FF00)});
    Call("d3d_light_enable", {Num(2), Num(1)});
    // Redefining light 2 keeps it enabled. The direction (3, 0, 4) has length 5 and becomes (-0.6,
    // 0, -0.8); the long decimals expected below are those values in single precision.
    Call("d3d_light_define_direction", {Num(2), Num(3), Num(0), Num(4), Num(0x00FF00)});
    EXPECT_EQ(Array("draw_light_get", {Num(2)}),
              (std::vector<double>{1, 0, -0.6000000238418579, 0, -0.800000011920929, 1, double(0xFF00FF00u)}));
    ShaderLightState s;
    Lights_GetShaderState(&s);
    // Each light has four floats in these arrays, so light 2 begins at index 8.
    EXPECT_EQ(std::vector<float>(s.posRange + 8, s.posRange + 12), std::vector<float>(4, 0.0f))
        << "a point light made directional loses its position and range";
    // A zero direction is stored as zero, not as NaN.
    Call("d3d_light_define_direction", {Num(4), Num(0), Num(0), Num(0), Num(0xFFFFFF)});
    EXPECT_EQ(Array("draw_light_get", {Num(4)}), (std::vector<double>{0, 0, 0, 0, 0, 1, 4294967295.0}));
}

TEST_F(D3DBuiltinTest, LightIndicesOutsideZeroToSevenAreRefused)
{
    // The values just outside each end of the range.
    for (double index : {8.0, -1.0}) {
        SCOPED_TRACE(index);
        console().clear();
        Call("d3d_light_enable", {Num(index), Num(1)});
        EXPECT_TRUE(Reported("Light index out of range - must be between 0 and 7 (inclusive)"));
        // Cleared before each call because the first two print the same text, and a leftover would
        // make the second check pass.
        console().clear();
        Call("d3d_light_define_point", {Num(index), Num(1), Num(1), Num(1), Num(1), Num(255)});
        EXPECT_TRUE(Reported("Light index out of range - must be between 0 and 7 (inclusive)"));
        console().clear();
        Value r = Call("draw_light_get", {Num(index)});
        EXPECT_TRUE(Reported("draw_light_get() - light index out of range"));
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED));
    }
    Call("draw_light_get");
    EXPECT_TRUE(Reported("draw_light_get() - wrong number of arguments - should take light index"));
    EXPECT_FALSE(Error_Aborted);
    ShaderLightState s;
    Lights_GetShaderState(&s);
    // The refused calls must not have written into any light that does exist.
    for (float c : s.colour) EXPECT_EQ(c, 0.0f);
}

TEST_F(D3DBuiltinTest, ShadersReceiveAmbientEnabledColoursAndTheSwitch)
{
    // The ambient colour is kept as given, without the byte swap that light colours get. Its low
    // byte, 0x10, goes to the first shader component and its third byte, 0x40, to the third.
    Call("d3d_light_define_ambient", {Num(0x80402010)});
    Call("d3d_light_define_direction", {Num(1), Num(1), Num(0), Num(0), Num(0x0000FF)});
    Call("d3d_light_define_point", {Num(5), Num(1), Num(2), Num(3), Num(9), Num(0xFF0000)});
    Call("d3d_light_enable", {Num(5), Num(1)});
    Call("d3d_set_lighting", {Num(1)});
    EXPECT_EQ(Real("draw_get_lighting"), 1);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsLighting), 1u);
    EXPECT_EQ(Real("draw_light_get_ambient"), double(0x80402010u));
    ShaderLightState s;
    Lights_GetShaderState(&s);
    EXPECT_TRUE(s.lightingEnabled);
    EXPECT_FLOAT_EQ(s.ambient[0], 16 / 255.0f);
    EXPECT_FLOAT_EQ(s.ambient[2], 64 / 255.0f);
    EXPECT_EQ(std::vector<float>(s.colour + 4, s.colour + 8), std::vector<float>(4, 0.0f)) << "light 1 is off";
    // Light 5 starts at index 20, and script blue arrives as (0, 0, 1, 1).
    EXPECT_EQ(std::vector<float>(s.colour + 20, s.colour + 24), (std::vector<float>{0, 0, 1, 1}));
    // A light that is off sends a zero colour but keeps its direction, so the colour alone
    // switches it off in the shader.
    EXPECT_EQ(std::vector<float>(s.direction + 4, s.direction + 8), (std::vector<float>{-1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(s.posRange + 20, s.posRange + 24), (std::vector<float>{1, 2, 3, 9}));
    // The draw_ and d3d_ names drive the same switch, which is seen both in the getter and in the
    // render state slot.
    Call("draw_set_lighting", {Num(0)});
    EXPECT_EQ(Real("draw_get_lighting"), 0);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsLighting), 0u);
}

}  // namespace
