/*
 * Keeps the table of shaders read from the data file, compiles them into device programs and
 * switches between them while drawing. A switch has two steps: Shader_SetPending notes the choice,
 * then Shader_Apply flushes the batch, binds the program and uploads matrices and lights. Uniform
 * handles are indexes into the active program's uniform table, so they mean something only for the
 * shader they were looked up in. The setters meet in WriteRegisters, which stores the values and
 * uploads the whole uniform.
 */
#include "runner/graphics/shader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/gl/device.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrices.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"

namespace {

// Owns the records; a shader's id is its index here.
std::vector<CShader*> g_Shaders;
CShader* g_Pending = nullptr;
CShader* g_Active = nullptr;
// True exactly while g_Pending and g_Active differ, that is, while a switch is still owed to the
// device.
bool g_Dirty = false;

GpuDevice* Device() { return g_Display.device; }

// Error texts are copied so that FreeShader can release each one the same way, wherever it came
// from.
char* CopyText(const char* text) { return String_Duplicate(text ? text : ""); }

// The name, the sources and the attribute texts point into the data file and are not freed here;
// only the array of attribute pointers belongs to the record.
void FreeShader(CShader* s)
{
    if (!s) return;
    if (s->program) {
        ShaderM_FreeProgram(s->program);
        delete s->program;
    }
    MEM_FREE(s->errorText);
    delete[] s->attributes;
    delete s;
}

void UploadMatrices(const float matrices[5][16])
{
    // The five 4 x 4 matrices go up as one array of 80 floats. A shader without that uniform has
    // handle -1, and the call does nothing.
    if (g_Active) ShaderM_SetUniformMatrix(g_Active->builtinUniforms[kShaderMatrices], 5, &matrices[0][0]);
}

ShaderUniform* ActiveUniform(int handle)
{
    CShader* s = g_Active;
    // A lookup that failed gives -1, so setting an absent uniform ends here quietly and the setter
    // returns false.
    if (handle < 0 || !s || !s->program || handle >= int(s->program->uniforms.size())) return nullptr;
    ShaderUniform* u = &s->program->uniforms[size_t(handle)];
    return u->parameterType == 3 ? nullptr : u;  // samplers are set at link, never here
}

void Upload(const ShaderUniform& u)
{
    GpuDevice* d = Device();
    if (!d || !g_Active || !g_Active->program) return;
    GpuProgram* p = g_Active->program->program;
    // Values are kept as doubles whatever the type; type 0 goes to the device as floats, the
    // others as 32-bit integers.
    if (u.parameterType == 0) {
        std::vector<float> f(u.values.begin(), u.values.end());
        d->SetProgramUniform(p, u.handle, f.data());
    } else {
        std::vector<int32_t> n(u.values.size());
        for (size_t i = 0; i < n.size(); ++i) n[i] = int32_t(u.values[i]);
        d->SetProgramUniform(p, u.handle, n.data());
    }
}

// Writes registers of four values each (only the uniform's columns of each
// are kept), never more than the uniform holds, and uploads it.
void WriteRegisters(ShaderUniform* u, const double* registers, size_t count)
{
    // Columns beyond the uniform's are dropped. For an array of two vec3, registers[4] to [6] land
    // in values[3] to [5] and registers[7] is ignored.
    const size_t n = std::min<size_t>(count, u->registerCount);
    for (size_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < u->columns; ++c) u->values[r * u->columns + c] = registers[r * 4 + c];
    Upload(*u);
}

bool SetOne(int handle, int count, const double (&v)[4], bool truncate)
{
    ShaderUniform* u = ActiveUniform(handle);
    if (!u) return false;
    // The first value is taken whatever the count, and components not given become 0: a count of 2
    // with 1, 2, 3, 4 writes 1, 2, 0, 0. Only the first register changes; later array elements
    // keep their values.
    double r[4] = {v[0], 0, 0, 0};
    for (int i = 1; i < 4; ++i)
        if (count >= i + 1) r[i] = v[i];
    if (truncate)
        for (double& x : r) x = std::trunc(x);
    WriteRegisters(u, r, 1);
    return true;
}

template <typename T>
bool SetArray(int handle, int count, const T* values)
{
    ShaderUniform* u = ActiveUniform(handle);
    if (!u || count <= 0 || !values) return false;
    const size_t cols = u->columns, rows = u->rows;
    size_t registers;
    std::vector<double> packed;
    // Whole vec4 values already have the register layout and are taken as they are: 32 values make
    // 8 registers.
    if (cols == 4 && rows == 1 && count % 4 == 0) {
        registers = size_t(count) / 4;
        packed.assign(values, values + count);
    } else {
        const size_t per = rows * cols;
        // Rounds up, so a partly given last element is filled with zeros. Seven values for a vec3
        // array give (7 + 2) / 3 = 3 registers; value 4 goes to packed[5] and value 6 to
        // packed[8].
        const size_t items = (size_t(count) + per - 1) / per;
        registers = rows * items;
        packed.assign(registers * 4, 0.0);
        for (size_t i = 0; i < size_t(count); ++i) packed[(i / cols) * 4 + i % cols] = double(values[i]);
    }
    WriteRegisters(u, packed.data(), registers);
    return true;
}

void ReportShaderFailure(CShader* s)
{
    // The report reads its event and shader from globals. They are put back afterwards, since a
    // shader may be applied in the middle of an event whose own errors must still name that event.
    const int32_t type = Event_CurrentType, object = Event_CurrentObject;
    const char* name = Error_ShaderName;
    const bool fragment = Error_ShaderIsFragment;
    Event_CurrentType = kEventTypeShader;
    Event_CurrentObject = -1;
    Error_ShaderName = s->name;
    Error_ShaderIsFragment = s->failedStage == 1;
    Error_Report(s->errorText, true);
    Event_CurrentType = type;
    Event_CurrentObject = object;
    Error_ShaderName = name;
    Error_ShaderIsFragment = fragment;
}

}  // namespace

// ---- the table ----

void Shader_FreeAll()
{
    // Batched draws may still need the active program, so they go out and it is unbound before any
    // program is released.
    if (g_Active || g_Pending) {
        Batch_Flush();
        if (GpuDevice* d = Device()) d->SetProgram(nullptr);
    }
    g_Active = g_Pending = nullptr;
    g_Dirty = false;
    g_Batch.textureStage = 0;
    Graphics_ShaderMatricesHook = nullptr;
    for (CShader* s : g_Shaders) FreeShader(s);
    g_Shaders.clear();
}

namespace {

CShader* Shader_Add(const char* name, int32_t type, const char* const sources[8], const CShader::Blob blobs[4],
                    const CShader::Blob more[2], int32_t attributeCount, const char** attributes)
{
    auto* s = new CShader;
    // Taken before the push, which makes the id the index of the new record.
    s->id = int32_t(g_Shaders.size());
    s->name = name;
    s->type = type;
    std::copy(sources, sources + 8, s->sources);
    std::copy(blobs, blobs + 4, s->blobs);
    std::copy(more, more + 2, s->moreBlobs);
    s->attributeCount = attributeCount;
    s->attributes = attributes;
    g_Shaders.push_back(s);
    return s;
}

// A text at a reference, null for 0; false for one outside the file.
bool OptionalText(const datafile::Reader& file, uint32_t ref, const char** out)
{
    *out = nullptr;
    // A reference of 0 counts as success, so a caller that needs the text must also test for null,
    // as ReadEntry does for the name.
    if (ref == 0) return true;
    std::string_view text;
    if (!file.Text(ref, &text)) return false;
    *out = text.data();
    return true;
}

bool ReadEntry(const datafile::Reader& file, uint32_t at, uint32_t slot)
{
    namespace f = datafile::shdr;
    uint32_t nameRef = 0, type = 0, refs[8] = {}, attributeCount = 0;
    const char* name = nullptr;
    bool ok = file.U32(size_t(at) + f::kName, &nameRef) && file.U32(size_t(at) + f::kType, &type) &&
              OptionalText(file, nameRef, &name) && name;
    const char* sources[8] = {};
    for (int i = 0; ok && i < 8; ++i)
        ok = file.U32(size_t(at) + f::kSources + size_t(i) * 4, &refs[i]) && OptionalText(file, refs[i], &sources[i]);
    // The whole attribute list must lie in the file before its count is used to size an
    // allocation.
    ok = ok && file.U32(size_t(at) + f::kAttributeCount, &attributeCount) &&
         file.Contains(size_t(at) + f::kAttributes, size_t(attributeCount) * 4);
    if (!ok) {
        g_MainConsole->Output("SHDR: shader %u: its entry lies outside the data file; it is skipped\n", slot);
        return false;
    }
    const char** attributes = new const char*[attributeCount ? attributeCount : 1];
    for (uint32_t i = 0; i < attributeCount; ++i) {
        uint32_t ref = 0;
        file.U32(size_t(at) + f::kAttributes + size_t(i) * 4, &ref);
        // A bad attribute text costs only that name; the shader is still loaded.
        if (!OptionalText(file, ref, &attributes[i])) attributes[i] = nullptr;
    }
    CShader::Blob blobs[4] = {}, more[2] = {};
    size_t tail = size_t(at) + f::kAttributes + size_t(attributeCount) * 4;
    // The top bit of the type says that a versioned tail follows the attributes, and the other 31
    // bits are the type itself: 0x80000001 is type 1 with a tail.
    if (type & 0x80000000u) {
        uint32_t version = 0;
        file.U32(tail, &version);
        tail += 4;
        if (version >= 1)
            for (auto& b : blobs) {
                file.U32(tail, &b.offset);
                file.U32(tail + 4, &b.size);
                tail += 8;
            }
        // These entries also take 8 bytes each, but only the offset is kept.
        if (version >= 2)
            for (auto& b : more) {
                file.U32(tail, &b.offset);
                tail += 8;
            }
    }
    CShader* s = Shader_Add(name, int32_t(type & 0x7fffffffu), sources, blobs, more, int32_t(attributeCount),
                            attributes);
    // A shader that does not compile stays in the table with an error text, and Shader_Apply
    // reports it when it is chosen. Missing sources or a missing device leave no text, so one is
    // supplied here.
    if (!ShaderM_Compile(s) && !s->errorText) {
        g_DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                               s->name);
        s->errorText = CopyText("Invalid shader");
    }
    return true;
}

}  // namespace

bool Shader_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    // A restart reads the chunk again: nothing may keep naming the old records.
    Shader_FreeAll();
    const size_t base = size_t(body - data);
    // References count from the start of the data, and texts may lie outside this chunk; hence one
    // reader over the whole file and one that ends with the chunk.
    const datafile::Reader file(data, GameData_FileSize(body, length, data));
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    // The product is taken in 64 bits, because a count of 0x40000000 times 4 would wrap to 0 in
    // 32. A chunk under 4 bytes fails the read first, so length - 4 cannot wrap.
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("SHDR: the shader list runs past its chunk; no shaders are read\n");
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &at);
        if (at != 0) ReadEntry(file, at, i);
    }
    return true;
}

int Shader_Count() { return int(g_Shaders.size()); }

CShader* Shader_Get(int index)
{
    return (index >= 0 && index < int(g_Shaders.size())) ? g_Shaders[size_t(index)] : nullptr;
}

bool Shader_Exists(int index) { return Shader_Get(index) != nullptr; }

int Shader_Find(const char* name)
{
    if (!name) return -1;
    for (CShader* s : g_Shaders)
        if (s && s->name && std::strcmp(s->name, name) == 0) return s->id;
    return -1;
}

// ---- selection ----

void Shader_SetPending(CShader* shader)
{
    if (shader == g_Pending) return;
    g_Pending = shader;
    // Going back to the active shader before an apply cancels the switch: with A active, choosing
    // B and then A leaves nothing to do.
    g_Dirty = g_Pending != g_Active;
}

CShader* Shader_GetPending() { return g_Pending; }
CShader* Shader_GetActive() { return g_Active; }

void Shader_Set(int index)
{
    CShader* s = nullptr;
    // -1 selects no shader; any other index without a record is reported and leaves the selection
    // alone.
    if (index != -1) {
        s = Shader_Get(index);
        if (!s) {
            Error_Report("Illegal shader handle", false);
            return;
        }
    }
    Shader_SetPending(s);
    if (g_Dirty) Shader_Apply();
}

void Shader_Reset()
{
    Batch_Flush();
    Shader_SetPending(nullptr);
    if (g_Dirty) Shader_Apply();
}

void Shader_Apply()
{
    // The batch was built under the old shader and must be drawn before the program changes.
    Batch_Flush();
    g_Active = g_Pending;
    g_Dirty = false;
    CShader* s = g_Active;
    // A broken shader still becomes active, with no program bound, so choosing it again does not
    // repeat the report. The uploads below then do nothing, because ActiveUniform finds no
    // program.
    if (s && s->errorText) {
        ShaderM_Bind(nullptr);
        ReportShaderFailure(s);
    } else {
        ShaderM_Bind(s);
    }
    if (!s) {
        g_Batch.textureStage = 0;
        Graphics_ShaderMatricesHook = nullptr;
        return;
    }
    // The hook serves later matrix changes; the current matrices are sent by hand, as this program
    // may last have seen older ones.
    Graphics_ShaderMatricesHook = UploadMatrices;
    float m[5][16];
    for (int i = 0; i < 5; ++i) Graphics_GetMatrix(i, m[i]);
    UploadMatrices(m);
    g_Batch.textureStage = s->baseTextureSampler;
    ShaderLightState lights;
    Lights_GetShaderState(&lights);
    // Counts are in floats, not registers: 4 is one vec4 and 32 is eight.
    ShaderM_SetUniformFArray(s->builtinUniforms[kShaderAmbientColour], 4, lights.ambient);
    ShaderM_SetUniformFArray(s->builtinUniforms[kShaderLightsDirection], 32, lights.direction);
    ShaderM_SetUniformFArray(s->builtinUniforms[kShaderLightsColour], 32, lights.colour);
    ShaderM_SetUniformFArray(s->builtinUniforms[kShaderLightsPosRange], 32, lights.posRange);
    ShaderM_SetUniformB(s->builtinUniforms[kShaderLightingEnabled], 1, lights.lightingEnabled ? 1 : 0, 0, 0, 0);
}

void Shader_SetUniformF(int argumentCount, Value* arguments)
{
    if (argumentCount < 1) return;
    double v[4] = {};
    // Argument 0 is the handle, so the values start at 1; those after the fourth are ignored.
    const int count = std::min(argumentCount - 1, 4);
    for (int i = 0; i < count; ++i) {
        Value* a = &arguments[i + 1];
        v[i] = Value_Kind(a) == KIND_NUMBER ? a->real : Value_ToReal(a);
    }
    const int handle = Value_ToInt32(&arguments[0]);
    // Waiting draws need the old value, so they go out first. A pending switch follows, because
    // the handle is resolved against the active program.
    Batch_Flush();
    if (g_Dirty) Shader_Apply();
    ShaderM_SetUniformF(handle, argumentCount - 1, v[0], v[1], v[2], v[3]);
}

void Shader_EnableCornerId(bool on) { Shader_CornerIdEnabled = on; }

// ---- the device side ----

bool ShaderM_Compile(CShader* s)
{
    const char* vertex = s->sources[2];
    const char* fragment = s->sources[3];
    if (!vertex || !*vertex || !fragment || !*fragment) return false;
    GpuDevice* d = Device();
    if (!d) return false;
    GpuProgramLog log;
    GpuProgram* p = d->CreateProgram(vertex, fragment, &log);
    if (!p) {
        // Any failure outside the vertex stage counts as fragment, a failed link included; its own
        // log is used when the fragment log is empty.
        const int stage = log.failedStage == 0 ? 0 : 1;
        const char* text = stage == 0 ? log.vertex : (*log.fragment ? log.fragment : log.link);
        s->failedStage = uint8_t(stage);
        if (!text || !*text) {
            s->errorText = CopyText("D3DXCompile failed - result\n");
            return false;
        }
        g_DebugConsole->Output(stage == 0 ? "Error in vertex shader \"%s\":\n\n %s\n"
                                          : "Error in fragment shader \"%s\"\n\n %s\n",
                               s->name, text);
        s->errorText = CopyText(text);
        return false;
    }
    // The drivers write logs on success too: those are only worth a line.
    const char* what[3] = {"vertex shader", "fragment shader", "shader link"};
    const char* logs[3] = {log.vertex, log.fragment, log.link};
    for (int i = 0; i < 3; ++i)
        if (logs[i] && *logs[i]) g_DebugConsole->Output("Messages of %s \"%s\":\n\n %s\n", what[i], s->name, logs[i]);
    // Must exist before the table is built, which returns at once without it.
    s->program = new ShaderProgram;
    s->program->program = p;
    ShaderM_BuildUniformTable(s);
    return true;
}

void ShaderM_BuildUniformTable(CShader* s)
{
    GpuDevice* d = Device();
    if (!s->program || !d) return;
    ShaderProgram* prog = s->program;
    prog->uniforms.clear();
    const int n = d->ProgramUniformCount(prog->program);
    for (int i = 0; i < n; ++i) {
        const GpuUniformDesc* g = d->ProgramUniform(prog->program, i);
        if (!g) continue;
        ShaderUniform u;
        u.name = g->name;
        // The device's own index, which differs from the position in this table once a null
        // description has been skipped.
        u.handle = i;
        u.isVertex = 0;
        const bool sampler = g->base == GpuUniformBase::Sampler;
        // For a sampler this is the texture unit, which ShaderM_FindSampler hands out.
        u.registerIndex = uint32_t(sampler ? g->unit : g->location);
        u.columns = uint32_t(g->components);
        u.rows = uint32_t(g->vectors);
        u.columnsTimesRows = u.columns * u.rows;
        u.elements = uint32_t(g->elements);
        // A mat4 array of 5 has 4 rows and 5 elements, so 20 registers, 80 values and 320 bytes.
        u.registerCount = u.rows * u.elements;
        // 3 is a sampler, 2 a matrix, 1 a vector and 0 a single value.
        u.parameterClass = sampler ? 3 : u.rows > 1 ? 2 : u.columns > 1 ? 1 : 0;
        u.parameterType = uint32_t(g->base);
        u.bytes = u.columnsTimesRows * u.elements * 4;
        u.values.assign(size_t(u.columnsTimesRows) * u.elements, 0.0);
        prog->uniforms.push_back(std::move(u));
    }
    s->baseTextureSampler = ShaderM_FindSampler(s, "zk_BaseTexture");
    // The order must match the kShader indexes that Shader_Apply uses. Names a shader lacks get
    // -1.
    static const char* const kBuiltins[kShaderBuiltinUniformCount] = {
        "zk_Matrices",      "zk_Lights_Direction", "zk_Lights_PosRange",
        "zk_Lights_Colour", "zk_AmbientColour",    "zk_LightingEnabled",
    };
    for (int i = 0; i < kShaderBuiltinUniformCount; ++i) s->builtinUniforms[i] = ShaderM_FindUniform(s, kBuiltins[i]);
}

int ShaderM_FindUniform(const CShader* s, const char* name)
{
    if (!s || !s->program || !name) return -1;
    const auto& u = s->program->uniforms;
    // The underscored name wins over the plain one: with both _tint and tint in the program,
    // asking for tint gives _tint.
    const std::string underscored = std::string("_") + name;
    for (size_t i = 0; i < u.size(); ++i)
        if (u[i].name == underscored) return int(i);
    for (size_t i = 0; i < u.size(); ++i)
        if (u[i].name == name) return int(i);
    return -1;
}

int ShaderM_FindSampler(const CShader* s, const char* name)
{
    const int i = ShaderM_FindUniform(s, name);
    return i < 0 ? -1 : int(s->program->uniforms[size_t(i)].registerIndex);
}

void ShaderM_Bind(CShader* s)
{
    // A null or uncompiled shader unbinds the current program.
    if (GpuDevice* d = Device()) d->SetProgram(s && s->program ? s->program->program : nullptr);
}

bool ShaderM_SetUniformB(int handle, int count, double a, double b, double c, double d)
{
    // Fractions are cut toward zero before storing: 2.9 becomes 2 and -2.9 becomes -2.
    return SetOne(handle, count, {a, b, c, d}, true);
}

bool ShaderM_SetUniformI(int handle, int count, double a, double b, double c, double d)
{
    return SetOne(handle, count, {a, b, c, d}, true);
}

bool ShaderM_SetUniformF(int handle, int count, double a, double b, double c, double d)
{
    return SetOne(handle, count, {a, b, c, d}, false);
}

bool ShaderM_SetUniformIArray(int handle, int count, const int32_t* values) { return SetArray(handle, count, values); }

bool ShaderM_SetUniformFArray(int handle, int count, const float* values) { return SetArray(handle, count, values); }

bool ShaderM_SetUniformMatrix(int handle, int matrixCount, const float* values)
{
    ShaderUniform* u = ActiveUniform(handle);
    if (!u || matrixCount <= 0 || !values) return false;
    std::vector<double> registers(values, values + size_t(matrixCount) * 16);
    // Each matrix fills four registers; those beyond the uniform's size are dropped.
    WriteRegisters(u, registers.data(), size_t(matrixCount) * 4);
    return true;
}

// Releases what the struct holds but not the struct, which FreeShader deletes afterwards.
void ShaderM_FreeProgram(ShaderProgram* program)
{
    if (!program) return;
    if (GpuDevice* d = Device(); d && program->program) d->ReleaseProgram(program->program);
    program->program = nullptr;
    program->uniforms.clear();
}
