// The game's shaders: the table read from the data file, each compiled on the
// device at load with a flat table of its uniforms; the shader selected for
// drawing and the built-in uniforms (matrices, lights) fed to it; the
// setters scripts reach through uniform handles. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GpuProgram;
struct Value;

// Sizes and kinds follow the device's description of the uniform; a
// "register" is one run of `columns` values, `rows` of them per element.
struct ShaderUniform {
    std::string name;
    int32_t handle;  // the device's index of the uniform
    uint8_t isVertex;
    uint32_t registerIndex;  // the location; the texture unit of a sampler
    uint32_t registerCount;  // rows x elements
    uint32_t parameterClass;  // 0 scalar, 1 vector, 2 matrix, 3 sampler
    uint32_t parameterType;   // 0 float, 1 int, 2 bool, 3 sampler
    uint32_t bytes;
    uint32_t columns, rows, columnsTimesRows, elements;
    // Every value the uniform holds, in the device's order; the setters write
    // registers into it and upload it whole.
    std::vector<double> values;
};

struct ShaderProgram {
    GpuProgram* program = nullptr;
    std::vector<ShaderUniform> uniforms;
};

enum ShaderBuiltinUniform : int {
    kShaderMatrices,
    kShaderLightsDirection,
    kShaderLightsPosRange,
    kShaderLightsColour,
    kShaderAmbientColour,
    kShaderLightingEnabled,
    kShaderBuiltinUniformCount,
};

struct CShader {
    int32_t id = -1;
    const char* name = nullptr;  // in the data file
    int32_t type = 0;
    const char* sources[8] = {};  // (vertex, fragment) for four languages; the second pair is compiled
    struct Blob {
        uint32_t offset, size;
    } blobs[4] = {}, moreBlobs[2] = {};
    char* errorText = nullptr;
    uint8_t failedStage = 0;
    int32_t attributeCount = 0;
    const char** attributes = nullptr;
    ShaderProgram* program = nullptr;
    int32_t baseTextureSampler = -1;
    int32_t builtinUniforms[kShaderBuiltinUniformCount] = {-1, -1, -1, -1, -1, -1};
};

// ---- the table ----
bool Shader_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
int Shader_Count();
CShader* Shader_Get(int index);
bool Shader_Exists(int index);
int Shader_Find(const char* name);
// Frees every record and program; nothing stays selected.
void Shader_FreeAll();

// ---- selection ----
// -1 selects none; another index outside the table is reported.
void Shader_Set(int index);
void Shader_SetPending(CShader* shader);
CShader* Shader_GetPending();
CShader* Shader_GetActive();
void Shader_Reset();
void Shader_Apply();
// shader_set_uniform_f for compiled code: handle, then up to four numbers.
void Shader_SetUniformF(int argumentCount, Value* arguments);
// Set by shader_enable_corner_id.
void Shader_EnableCornerId(bool on);

// ---- the device side ----
bool ShaderM_Compile(CShader* shader);
void ShaderM_BuildUniformTable(CShader* shader);
int ShaderM_FindUniform(const CShader* shader, const char* name);
int ShaderM_FindSampler(const CShader* shader, const char* name);
void ShaderM_Bind(CShader* shader);
// The setters act on the active shader; false when they cannot.
bool ShaderM_SetUniformB(int handle, int count, double a, double b, double c, double d);
bool ShaderM_SetUniformI(int handle, int count, double a, double b, double c, double d);
bool ShaderM_SetUniformF(int handle, int count, double a, double b, double c, double d);
bool ShaderM_SetUniformIArray(int handle, int count, const int32_t* values);
bool ShaderM_SetUniformFArray(int handle, int count, const float* values);
bool ShaderM_SetUniformMatrix(int handle, int matrixCount, const float* values);
void ShaderM_FreeProgram(ShaderProgram* program);

void Shader_RegisterFunctions();
void Shader_RegisterCornerIdFunction();
