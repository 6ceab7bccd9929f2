// Vector data blocks written in memory: square shapes with a chosen fill, a
// timeline of placed objects.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace vectorblock {

// Builds a vector data block as a run of little-endian 32-bit words, so tests can make valid or
// damaged input in memory. Write lays out the header, then the bitmaps, the shapes and the
// timeline, and calls WriteShape for each shape; both append to one Words. Fields carry no names
// or offsets, so the order of the writes is the layout and must match the reader.
struct Words {
    std::vector<uint8_t> bytes;
    void U(uint32_t v)
    {
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(v >> (8 * k)));
    }
    void F(float f)
    {
        // The bit pattern is what gets stored; a plain conversion would turn 0.01 into 0.
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U(u);
    }
    void Matrix(float a, float b, float c, float d, float e, float f)
    {
        for (float v : {a, b, c, d, e, f, 0.0f, 0.0f, 1.0f}) F(v);
    }
};

struct Fill {
    uint32_t type = 1;  // 1 solid, 2 gradient, 3 bitmap
    uint32_t colour = 0xFF0000FFu;  // bytes R, G, B, A
    uint32_t bitmapId = 0;
};

struct Shape {
    uint32_t id = 1;
    float side = 200;  // twips
    Fill fill;
    bool fringe = true;
    uint32_t quads = 1;
    uint32_t badTriangleIndex = 0;  // non-zero: written as a triangle index
};

struct Bitmap {
    uint32_t id = 9;
    int32_t width = 2, height = 2;
    std::vector<uint8_t> rgba;  // format 6
};

struct Object {
    // Index into bitmaps followed by shapes: with one bitmap, the first shape is 1.
    uint32_t character = 0;
    int32_t depth = 1, clipDepth = 0;
    float tx = 0, ty = 0;
    // A multiply of 256 is a factor of one.
    int32_t multiply = 256, add = 0;
};

struct Block {
    uint32_t version = 6;
    std::vector<Bitmap> bitmaps;  // written first
    std::vector<Shape> shapes;
    std::vector<std::vector<Object>> frames;
    float right = 200, bottom = 200;  // timeline bounds, twips
};

inline void WriteShape(Words& w, const Shape& s, uint32_t version)
{
    w.U(1);
    w.U(s.id);
    for (float b : {0.0f, s.side, 0.0f, s.side}) w.F(b);
    w.U(1);  // sub-shapes
    w.U(1), w.U(1), w.U(1);  // fills, line styles, records
    w.U(s.fill.type);
    if (s.fill.type == 1) w.U(s.fill.colour);
    if (s.fill.type == 2) {
        w.U(0);
        if (version >= 8) w.U(0xFFFFFFFFu);
        w.Matrix(1, 0, 0, 0, 1, 0);
        w.U(2), w.U(0), w.U(0xFF000000u), w.U(255), w.U(0xFFFFFFFFu);
    }
    if (s.fill.type == 3) w.U(0), w.U(s.fill.bitmapId), w.Matrix(0.01f, 0, 0, 0, 0.01f, 0);
    w.U(0xFF00FF00u);  // line colour
    // A strip of quads, each side x side, vertices 2i on top and 2i + 1 below.
    const uint32_t q = s.quads, verts = 2 * (q + 1);
    const uint32_t fringeEdges = s.fringe ? 2 * q + 2 : 0, fringeOffsets = s.fringe ? verts : 0;
    w.U(0), w.U(0), w.U(0xFFFFFFFFu);  // flags, fill 0, no line
    w.U(verts), w.U(0), w.U(2 * q), w.U(0), w.U(0);
    // Older versions have no fringe counts, so these and the fringe arrays further down depend on
    // the same version test.
    if (version >= 5) w.U(fringeEdges), w.U(fringeOffsets);
    if (version >= 6) w.U(0), w.U(0);
    for (uint32_t i = 0; i <= q; ++i) w.F(float(i) * s.side), w.F(0), w.F(float(i) * s.side), w.F(s.side);
    std::vector<uint32_t> tris;
    // Quad 0 becomes the triangles 0, 2, 3 and 0, 3, 1.
    for (uint32_t i = 0; i < q; ++i)
        for (uint32_t v : {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1}) tris.push_back(v);
    // Replaces an index without adding one, so the counts stay right and the index alone is bad.
    if (s.badTriangleIndex) tris.back() = s.badTriangleIndex;
    for (uint32_t i : tris) w.U(i);
    if (version >= 5 && s.fringe) {
        // The two end edges come first, then top and bottom of each quad, which makes the 2 * q +
        // 2 edges announced. The offsets push top vertices up and bottom ones down.
        w.U(0), w.U(1), w.U(2 * q), w.U(2 * q + 1);
        for (uint32_t i = 0; i < q; ++i) w.U(2 * i), w.U(2 * i + 2), w.U(2 * i + 1), w.U(2 * i + 3);
        for (uint32_t i = 0; i <= q; ++i) w.F(0), w.F(-1), w.F(0), w.F(1);
    }
}

inline std::vector<uint8_t> Write(const Block& b)
{
    Words w;
    w.U(0x80000000u);  // no JPEG tables, version follows
    w.U(b.version);
    w.U(uint32_t(b.bitmaps.size() + b.shapes.size()));
    for (const Bitmap& bm : b.bitmaps) {
        w.U(2), w.U(bm.id), w.U(6), w.U(uint32_t(bm.width)), w.U(uint32_t(bm.height));
        w.U(uint32_t(bm.rgba.size())), w.U(0), w.U(0);
        // Bitmap bytes need not fill a word, so padding follows: 5 bytes get 3 zeros.
        w.bytes.insert(w.bytes.end(), bm.rgba.begin(), bm.rgba.end());
        while (w.bytes.size() % 4) w.bytes.push_back(0);
    }
    for (const Shape& s : b.shapes) WriteShape(w, s, b.version);
    w.U(0);
    w.U(uint32_t(b.frames.size()));
    for (float v : {0.0f, b.right, 0.0f, b.bottom}) w.F(v);
    w.U(0), w.U(0), w.U(0);  // no masks
    for (const auto& frame : b.frames) {
        w.U(uint32_t(frame.size()));
        for (float v : {0.0f, b.right, 0.0f, b.bottom}) w.F(v);
        for (const Object& o : frame) {
            w.U(1), w.U(o.character), w.U(uint32_t(o.depth)), w.U(uint32_t(o.clipDepth));
            for (int k = 0; k < 4; ++k) w.U(uint32_t(o.multiply));
            for (int k = 0; k < 4; ++k) w.U(uint32_t(o.add));
            for (float v : {0.0f, 0.0f, 0.0f, 0.0f}) w.F(v);
            // Two matrix rows, with the offset in the third column.
            for (float v : {1.0f, 0.0f, o.tx, 0.0f, 1.0f, o.ty}) w.F(v);
            w.U(0), w.U(0), w.U(0);
        }
    }
    return w.bytes;
}

}  // namespace vectorblock
