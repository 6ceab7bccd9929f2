// Vector sprites: animations of pre-triangulated shapes and bitmaps placed by
// a timeline of display lists. Reading, gradients, frame draws with clip
// layers (stencil) and fringe anti-aliasing, and the shape hit test.
// Coordinates in the data are twips (1/20 pixel). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CSprite;

struct VectorGradient {
    int32_t kind = 0;  // 0 linear, 1 radial
    int32_t pageEntry = -1;
    float matrix[6] = {};
    std::vector<uint8_t> ratios;
    std::vector<uint32_t> colours;  // 0xAARRGGBB
    int32_t texture = -1;
};

enum VectorFillType : int32_t { kFillNone = 0, kFillSolid = 1, kFillGradient = 2, kFillBitmap = 3 };

struct VectorFill {
    int32_t type = kFillNone;
    uint32_t colour = 0;
    VectorGradient gradient;
    int32_t bitmapKind = 0;
    int32_t bitmapCharacter = -1;  // index into the character list
    float matrix[6] = {};
};

struct VectorRecord {
    uint32_t flags = 0;
    int32_t fill = -1, line = -1;
    std::vector<float> fillVertices;  // x, y pairs
    std::vector<uint32_t> fillEdges, fillTriangles;
    std::vector<float> lineVertices;
    std::vector<uint32_t> lineTriangles;
    std::vector<uint32_t> fillFringeEdges;
    std::vector<float> fillFringeOffsets;
    std::vector<uint32_t> lineFringeEdges;
    std::vector<float> lineFringeOffsets;
};

struct VectorSubShape {
    std::vector<VectorFill> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorRecord> records;
};

enum VectorCharacterType : uint32_t { kCharShape = 1, kCharBitmap = 2 };

struct VectorCharacter {
    uint32_t type = 0;
    uint32_t id = 0;
    float bounds[4] = {};
    std::vector<VectorSubShape> subShapes;
    // Bitmaps.
    int32_t format = 0, width = 0, height = 0, pageEntry = -1;
    int32_t texture = -1;
};

struct VectorObject {
    bool present = false;
    uint32_t character = 0;
    int32_t depth = 0, clipDepth = 0;
    uint8_t multiply[4] = {};  // blue, green, red, alpha
    uint8_t add[4] = {};
    uint8_t outerAdd[4] = {};
    float bounds[4] = {};
    float a = 1, c = 0, tx = 0, b = 0, d = 1, ty = 0;
};

struct VectorFrame {
    std::vector<VectorObject> objects;
    float bounds[4] = {};  // left, right, top, bottom in pixels
};

struct VectorData {
    uint32_t version = 4;
    std::vector<uint8_t> jpegTables;
    std::vector<VectorCharacter> characters;
    uint32_t timelineWord = 0;
    std::vector<VectorFrame> frames;
    float bounds[4] = {};  // left, right, top, bottom in pixels
};

// Reads a block of size bytes. Every count, length and index is checked
// against the block; a damaged block fails whole (a console line) and leaves
// the sprite without vector data.
bool CSprite_LoadVector(CSprite* s, const uint8_t* data, size_t size, int32_t xorigin, int32_t yorigin);
// A ".qxs" file from the save area, else the read path; the sprite becomes
// kind 1 on success and is untouched on failure.
bool CSprite_LoadVectorFile(CSprite* s, const char* name, int32_t xorigin, int32_t yorigin);
void CSprite_FreeVector(CSprite* s);
// The colour of a gradient at a ratio (clamped to 0..255); 0 without stops.
uint32_t Gradient_Lookup(const VectorGradient& g, int32_t ratio);
// 256 x 1 (linear) or 64 x 64 (radial) texels, 0xAARRGGBB; empty for other kinds.
std::vector<uint32_t> Gradient_Texels(const VectorGradient& g, int* width, int* height);
const VectorCharacter* CSprite_FindVectorShape(const CSprite* s, uint32_t id);

void CSprite_DrawVector(CSprite* s, int32_t frame, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);
void CSprite_DrawVectorTiled(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                             bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                             uint32_t colour, float alpha);
bool CSprite_CollisionShape(const CSprite* s, uint32_t id, float x, float y, float angle, float xscale, float yscale,
                            float px, float py);
// One display-list object per call: shape id -1 begins a replay, -2 ends
// it; clip layers (clip depth above 0) last across calls until then.
void CSprite_DrawShape(CSprite* s, int32_t shapeId, int32_t depth, int32_t clipDepth, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, uint32_t secondColour, float alpha);
// collision_shape, draw_shape and draw_shape_string.
void VectorSprite_RegisterFunctions();
