// 3-D primitives built vertex by vertex, the ready-made shapes, models (lists
// of drawing commands with a text file form) and the recordings that turn a
// model into device vertex buffers once per texture. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// The fixed 36-byte vertex: position, normal, 0xAARRGGBB colour, u, v.
struct Vertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex3D) == 36);

struct GraphicsRecording;

// Texture values are script handles: a texture id, -1, or a page entry;
// anything else is no texture.
void D3D_PrimitiveBegin(int kind, intptr_t texture);
void D3D_AddVertex(float x, float y, float z);
void D3D_AddVertexColour(float x, float y, float z, uint32_t colour, float alpha);
void D3D_AddVertexTexture(float x, float y, float z, float u, float v);
void D3D_AddVertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void D3D_AddVertexNormal(float x, float y, float z, float nx, float ny, float nz);
void D3D_AddVertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void D3D_AddVertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void D3D_AddVertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha);
void D3D_PrimitiveEnd();

void D3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr);
void D3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr,
                      float vr, bool closed, int steps);
void D3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr,
                  bool closed, int steps);
void D3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr,
                       float vr, int steps);
void D3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr);
void D3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hr, float vr);

// Command kinds of a model.
enum ModelCommandKind : int32_t {
    kModelBegin = 0,
    kModelEnd = 1,
    kModelVertex = 2,
    kModelVertexColour = 3,
    kModelVertexTexture = 4,
    kModelVertexTextureColour = 5,
    kModelVertexNormal = 6,
    kModelVertexNormalColour = 7,
    kModelVertexNormalTexture = 8,
    kModelVertexNormalTextureColour = 9,
    kModelBlock = 10,
    kModelCylinder = 11,
    kModelCone = 12,
    kModelEllipsoid = 13,
    kModelWall = 14,
    kModelFloor = 15,
};

// Values are floats except the integer fields of their kind (colours, the
// closed flag, steps), which are given as numbers and kept as integers.
int Model_Create();
void Model_Destroy(int index);
void Model_Clear(int index);
void Model_AddCommand(int index, int kind, const double values[10]);
int Model_CommandCount(int index);
// The command's values as numbers (integer fields as their value); false for
// no such command.
bool Model_GetCommand(int index, int command, int* kind, double values[10]);
bool Model_Save(int index, const char* name);
bool Model_Load(int index, const char* name);
bool Model_SaveBuffer(int index, int buffer);
bool Model_LoadBuffer(int index, int buffer);
// The file text of a model, and reading one into a model (cleared first).
std::string Model_ToText(int index, bool padded);
bool Model_FromText(int index, const char* text, size_t size);
void Model_Draw(int index, float x, float y, float z, intptr_t texture);
// How many recordings a model keeps, and the vertices of one list (0
// triangles, 1 lines, 2 points) of its recording for a texture value.
int Model_RecordingCount(int index);
const Vertex3D* Model_RecordedVertices(int index, intptr_t texture, int list, int* count);
void Model_FreeAll();

void Model3D_RegisterFunctions();
