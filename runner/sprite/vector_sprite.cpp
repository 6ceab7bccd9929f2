// Vector sprites: the reader, gradients, bitmap characters and the draws.
#include "runner/sprite/vector_sprite.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/saturate.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/loadsave.h"
#include "runner/sprite/sprite.h"

namespace {

// Pixels per stored unit, so 400 units are 20 pixels. ReadBlock converts the block, frame and
// object bounds with it while reading. Shape vertices and object matrices stay in stored units and
// are scaled at draw time by WorldTransform.
constexpr float kTwip = 0.05f;
// Largest vertex count TransformInto and FringeInto accept. Cursor::Indices keeps 16 bits of an
// index, so no triangle could reach a vertex beyond this anyway.
constexpr size_t kMaxScratch = 65536;

// A bounds-checked reader over the block: any read past the end, any count
// that cannot fit the rest, marks the whole block bad.
class Cursor {
public:
    // Keeps the pointer without copying, so the bytes must outlive the cursor and the pointers
    // Bytes() hands out.
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }
    // Reports 0 after a failure, which makes the failure stick: later reads find no room and give
    // zeros, so callers can read a run of fields and test ok() once at the end.
    size_t Left() const { return ok_ ? size_ - at_ : 0; }
    // Copied with memcpy because the block itself may start at an unaligned address. The value is
    // taken in the machine's byte order.
    uint32_t U32()
    {
        if (Left() < 4) return Fail(), 0;
        uint32_t v = 0;
        std::memcpy(&v, data_ + at_, 4);
        at_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    // A stored NaN or infinity becomes 0 without failing the block, so one bad number cannot
    // spread through the matrices and bounds.
    float F32()
    {
        const uint32_t u = U32();
        float f = 0;
        std::memcpy(&f, &u, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    // A count of items of itemBytes each that must fit what is left.
    uint32_t Count(size_t itemBytes)
    {
        const uint32_t n = U32();
        // Divides instead of multiplying so a huge count cannot overflow. With 40 bytes left and
        // 12-byte items, 3 passes and 4 fails.
        if (itemBytes && size_t(n) > Left() / itemBytes) Fail();
        return ok_ ? n : 0;
    }
    uint32_t Colour()
    {
        const uint32_t v = U32();  // bytes R, G, B, A
        // Swaps red and blue to get 0xAARRGGBB. Bytes 11 22 33 44 read as 0x44332211 and come out
        // as 0x44112233.
        return (v & 0xFF000000u) | (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    const uint8_t* Bytes(size_t n)
    {
        // Byte runs are padded to a multiple of 4, so a run of 5 moves the cursor by 8. The
        // padding must be present too. For n near the top of size_t the rounding wraps to a small
        // value, which is why n is also tested on its own.
        const size_t padded = (n + 3) & ~size_t(3);
        if (n > Left() || padded > Left()) return Fail(), nullptr;
        const uint8_t* p = data_ + at_;
        at_ += padded;
        return p;
    }
    void Floats(std::vector<float>& out, size_t n)
    {
        // Tested before the resize, so a false count cannot ask for more memory than the block
        // could fill.
        if (n > Left() / 4) return Fail();
        out.resize(n);
        for (float& f : out) f = F32();
    }
    // Indices below limit (low 16 bits used).
    void Indices(std::vector<uint32_t>& out, size_t n, size_t limit)
    {
        if (n > Left() / 4) return Fail();
        out.resize(n);
        for (uint32_t& i : out) {
            // The draw and collision loops index their vertex arrays without a check and rely on
            // this test. A bad index marks the block bad but does not stop the loop, so the caller
            // has to test ok().
            i = U32() & 0xFFFF;
            if (i >= limit) Fail();
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Nine floats are stored and the first six kept, as two rows of three. The last row is read only
// to move the cursor past it.
bool ReadMatrix(Cursor& c, float m[6])
{
    float all[9];
    for (float& f : all) f = c.F32();
    std::copy(all, all + 6, m);
    return c.ok();
}

// Only the characters read so far are passed in, so a bitmap fill can find a bitmap only if it
// stands before the shape in the block.
void ReadFill(Cursor& c, VectorFill& f, uint32_t version, const std::vector<VectorCharacter>& chars)
{
    f.type = int32_t(c.U32());
    switch (f.type) {
    case kFillSolid: f.colour = c.Colour(); break;
    case kFillGradient: {
        VectorGradient& g = f.gradient;
        g.kind = c.I32();
        // From version 8 a gradient may name one of the sprite's texture pages. The -1 for older
        // blocks makes SpritePage return null, and LookOf then uses the gradient's own texture.
        g.pageEntry = version >= 8 ? c.I32() : -1;
        ReadMatrix(c, g.matrix);
        // A stop takes 8 bytes: a word for the ratio and a word for the colour.
        const uint32_t stops = c.Count(8);
        for (uint32_t k = 0; k < stops && c.ok(); ++k) {
            g.ratios.push_back(uint8_t(std::min<uint32_t>(c.U32(), 255)));
            g.colours.push_back(c.Colour());
        }
        break;
    }
    case kFillBitmap: {
        f.bitmapKind = c.I32();
        const uint32_t id = c.U32();
        ReadMatrix(c, f.matrix);
        // The stored id is turned into an index into the character list. If several bitmaps share
        // the id, the last one read is taken.
        for (size_t k = 0; k < chars.size(); ++k)
            if (chars[k].type == kCharBitmap && chars[k].id == id) f.bitmapCharacter = int32_t(k);
        break;
    }
    // An unknown type has no further fields read for it, and DrawShape skips the fill as
    // kFillNone.
    default: f.type = kFillNone; break;
    }
}

void ReadRecord(Cursor& c, VectorRecord& r, uint32_t version, size_t fills, size_t lines)
{
    r.flags = c.U32();
    r.fill = c.I32();
    r.line = c.I32();
    // -1 means no fill or no line. The upper limits matter because DrawShape uses these values to
    // index the sub-shape's fills and line colours directly.
    if (r.fill < -1 || r.fill >= int64_t(fills) || r.line < -1 || r.line >= int64_t(lines)) return c.Fail();
    const uint32_t fillVerts = c.U32(), fillEdges = c.U32(), fillTris = c.U32(), lineVerts = c.U32(),
                   lineTris = c.U32();
    uint32_t fillFringeEdges = 0, fillFringeOffsets = 0, lineFringeEdges = 0, lineFringeOffsets = 0;
    // All the counts stand before the first array, so the version decides how many words to take
    // here. Version 4 has no fringe data, 5 adds it for fills and 6 for lines. A wrong choice
    // would shift everything after it.
    if (version >= 5) fillFringeEdges = c.U32(), fillFringeOffsets = c.U32();
    if (version >= 6) lineFringeEdges = c.U32(), lineFringeOffsets = c.U32();
    // One offset per vertex, or none.
    if ((fillFringeOffsets && fillFringeOffsets != fillVerts) || (lineFringeOffsets && lineFringeOffsets != lineVerts))
        return c.Fail();
    // The arrays must be read in this order. Vertices and offsets are x, y pairs, edges are index
    // pairs and triangles index triples, and the indices are checked against the vertex count of
    // their own fill or line.
    c.Floats(r.fillVertices, size_t(fillVerts) * 2);
    c.Indices(r.fillEdges, size_t(fillEdges) * 2, fillVerts);
    c.Indices(r.fillTriangles, size_t(fillTris) * 3, fillVerts);
    c.Floats(r.lineVertices, size_t(lineVerts) * 2);
    c.Indices(r.lineTriangles, size_t(lineTris) * 3, lineVerts);
    c.Indices(r.fillFringeEdges, size_t(fillFringeEdges) * 2, fillVerts);
    c.Floats(r.fillFringeOffsets, size_t(fillFringeOffsets) * 2);
    c.Indices(r.lineFringeEdges, size_t(lineFringeEdges) * 2, lineVerts);
    c.Floats(r.lineFringeOffsets, size_t(lineFringeOffsets) * 2);
}

void ReadShape(Cursor& c, VectorCharacter& ch, uint32_t version, const std::vector<VectorCharacter>& chars)
{
    for (float& b : ch.bounds) b = c.F32();
    // A sub-shape takes at least 12 bytes, its three counts.
    const uint32_t subs = c.Count(12);
    ch.subShapes.resize(subs);
    for (VectorSubShape& sub : ch.subShapes) {
        const uint32_t fills = c.U32(), lines = c.U32(), records = c.U32();
        // Smallest sizes again, checked before the resizes: a fill is at least its type word, a
        // line colour is one word, and a record has at least eight words (flags, fill, line and
        // five counts), which makes 32 bytes.
        if (!c.ok() || fills > c.Left() / 4 || lines > c.Left() / 4 || records > c.Left() / 32) return c.Fail();
        sub.fills.resize(fills);
        for (VectorFill& f : sub.fills) ReadFill(c, f, version, chars);
        for (uint32_t k = 0; k < lines; ++k) sub.lineColours.push_back(c.Colour());
        sub.records.resize(records);
        for (VectorRecord& r : sub.records) {
            ReadRecord(c, r, version, fills, lines);
            if (!c.ok()) return;
        }
    }
}

// The pixels of a bitmap character, or empty.
std::vector<uint32_t> DecodeBitmap(const VectorCharacter& ch, const std::vector<uint8_t>& tables, const uint8_t* a,
                                   size_t aLen, const uint8_t* alpha, size_t alphaLen, const uint8_t* table,
                                   size_t tableLen)
{
    const int64_t w = ch.width, h = ch.height;
    std::vector<uint32_t> out;
    // Takes a codec's result only when its size matches the size declared in the block, because
    // texture creation and texture coordinates use the declared one. The codec's buffer is
    // released whether or not it was taken.
    auto fromCodec = [&](uint32_t* px, int pw, int ph) {
        if (px && pw == w && ph == h) out.assign(px, px + size_t(pw) * size_t(ph));
        Image_Free(px);
    };
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide) return out;
    int pw = 0, ph = 0;
    switch (ch.format) {
    case 0: {
        // This format keeps its JPEG tables once for the whole block, so they are put in front of
        // the character's own data to give the decoder one complete stream.
        std::vector<uint8_t> whole(tables);
        whole.insert(whole.end(), a, a + aLen);
        fromCodec(JPEG_Decode(whole.data(), whole.size(), &pw, &ph), pw, ph);
        break;
    }
    case 1:
    case 2:
        fromCodec(JPEG_Decode(a, aLen, &pw, &ph), pw, ph);
        if (ch.format == 2 && !out.empty()) {
            // Format 2 carries its alpha apart from the JPEG, as a zlib stream with one byte per
            // pixel.
            std::vector<uint8_t> bytes(out.size());
            uLongf n = uLongf(bytes.size());
            const int rc = uncompress(bytes.data(), &n, alpha, uLong(alphaLen));
            // A stream longer than the image is cut at the image's size.
            if (rc != Z_OK && rc != Z_BUF_ERROR) n = 0;
            // Only the n bytes that came out are applied. After a short stream the remaining
            // pixels keep the alpha the decoder gave them, and after a failed one all of them do.
            for (size_t k = 0; k < size_t(n); ++k) out[k] = (out[k] & 0xFFFFFFu) | uint32_t(bytes[k]) << 24;
        }
        break;
    case 3: fromCodec(PNG_Decode(a, aLen, &pw, &ph, false), pw, ph); break;
    case 4: fromCodec(GIF_Decode(a, aLen, &pw, &ph), pw, ph); break;
    case 5:
    case 8: {
        // Rows of palette indices are padded to 4 bytes, so a width of 5 takes 8 bytes per row.
        const size_t stride = (size_t(w) + 3) & ~size_t(3);
        const size_t entries = tableLen / 4;
        if (aLen < stride * size_t(h) || entries == 0) break;
        out.resize(size_t(w * h));
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                const size_t i = a[size_t(y) * stride + size_t(x)];
                // One index beyond the palette drops the whole picture, not just that pixel.
                if (i >= entries) return {};
                const uint8_t* e = table + i * 4;
                // Palette entries are stored R, G, B, A and packed here as 0xAARRGGBB.
                out[size_t(y * w + x)] = uint32_t(e[3]) << 24 | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
            }
        break;
    }
    case 6:
    case 7:
    case 9:
        // Four bytes per pixel, so rows need no padding. Too little data leaves the result empty.
        if (aLen < size_t(w * h) * 4) break;
        out.resize(size_t(w * h));
        for (size_t k = 0; k < out.size(); ++k) {
            const uint8_t* p = a + k * 4;
            out[k] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
        break;
    default: break;
    }
    return out;
}

bool ReadBitmap(Cursor& c, VectorCharacter& ch, uint32_t version, const std::vector<uint8_t>& tables)
{
    ch.format = c.I32();
    ch.width = c.I32();
    ch.height = c.I32();
    // From version 8 the picture lies on a texture page and only its entry number is stored. Older
    // blocks carry the picture itself, which is decoded into a texture of its own below.
    if (version >= 8) {
        ch.pageEntry = c.I32();
        return c.ok();
    }
    ch.pageEntry = -1;
    const uint32_t aLen = c.U32(), bLen = c.U32(), tLen = c.U32();
    // Summed in 64 bits, since three 32-bit lengths could wrap around and pass the test.
    if (!c.ok() || uint64_t(aLen) + bLen + tLen > c.Left()) return c.Fail(), false;
    const uint8_t* all = c.Bytes(size_t(aLen) + bLen + tLen);
    if (!all) return false;
    // The three parts lie back to back: main data, then alpha, then palette. Padding follows only
    // the last one, which is why they are read as a single run.
    const std::vector<uint32_t> px = DecodeBitmap(ch, tables, all, aLen, all + aLen, bLen, all + aLen + bLen, tLen);
    // A picture that cannot be decoded does not fail the block. The character is kept without a
    // new texture and loading goes on.
    if (!px.empty()) ch.texture = Texture_CreateFromData(ch.width, ch.height, px.data(), int(px.size() * 4));
    return true;
}

void MakeGradientTexture(VectorGradient& g)
{
    int w = 0, h = 0;
    // Gradient kinds other than 0 and 1 give no texels, so no texture is made for them.
    const std::vector<uint32_t> texels = Gradient_Texels(g, &w, &h);
    if (!texels.empty()) g.texture = Texture_CreateFromData(w, h, texels.data(), int(texels.size() * 4));
}

// The handles are not reset after being freed, so this may run only once, right before the data is
// deleted. A negative handle means there is no texture.
void FreeTextures(VectorData* v)
{
    for (VectorCharacter& ch : v->characters) {
        if (ch.texture >= 0) Texture_Free(ch.texture);
        for (VectorSubShape& sub : ch.subShapes)
            for (VectorFill& f : sub.fills)
                if (f.gradient.texture >= 0) Texture_Free(f.gradient.texture);
    }
}

uint8_t Clamp8(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

// Reads the block in its stored order: header, JPEG tables, characters, frames, masks. On false, v
// may already own textures, so the caller must call FreeTextures before deleting it.
bool ReadBlock(Cursor& c, VectorData& v, std::vector<std::vector<uint8_t>>& masks, int32_t* maskW, int32_t* maskH)
{
    const uint32_t head = c.U32();
    uint32_t tablesLen = head;
    v.version = 4;
    // The top bit of the first word marks a block with a version word; the other bits are the
    // length of the tables. 0x80000010 means 16 bytes of tables, with the version standing in
    // front of them. Without the bit the version is 4.
    if (head & 0x80000000u) tablesLen = head & 0x7FFFFFFFu, v.version = c.U32();
    if (const uint8_t* t = c.Bytes(tablesLen)) v.jpegTables.assign(t, t + tablesLen);
    const uint32_t chars = c.Count(8);
    v.characters.reserve(chars);
    for (uint32_t k = 0; k < chars && c.ok(); ++k) {
        VectorCharacter ch;
        ch.type = c.U32();
        ch.id = c.U32();
        if (ch.type == kCharShape) ReadShape(c, ch, v.version, v.characters);
        else if (ch.type == kCharBitmap) ReadBitmap(c, ch, v.version, v.jpegTables);
        // Added only after it has been read, so a shape can refer to the characters before it but
        // not to itself. The gradient textures are made afterwards on the stored copy, where
        // FreeTextures can find them.
        v.characters.push_back(std::move(ch));
        // Gradient textures are made as each shape is read.
        if (c.ok() && v.characters.back().type == kCharShape)
            for (VectorSubShape& sub : v.characters.back().subShapes)
                for (VectorFill& f : sub.fills)
                    if (f.type == kFillGradient) MakeGradientTexture(f.gradient);
    }
    v.timelineWord = c.U32();
    // A frame is at least 20 bytes: its object count and four bounds.
    const uint32_t frames = c.Count(20);
    float b[4];
    // The order is left, right, top, bottom, as CSprite_LoadVector uses them.
    for (float& f : b) f = c.F32() * kTwip;
    std::copy(b, b + 4, v.bounds);
    const uint32_t maskCount = c.Count(4);
    *maskW = c.I32();
    *maskH = c.I32();
    // The mask size matters only when masks follow, so a block without masks may hold any values
    // here.
    if (maskCount && (*maskW < 1 || *maskH < 1 || *maskW > kImageMaxSide || *maskH > kImageMaxSide)) c.Fail();
    v.frames.resize(frames);
    for (VectorFrame& f : v.frames) {
        // An object is 25 words, 100 bytes: four header words, four multipliers, four addends,
        // four bounds and a matrix of nine.
        const uint32_t objects = c.Count(100);
        for (float& x : f.bounds) x = c.F32() * kTwip;
        f.objects.resize(objects);
        for (VectorObject& o : f.objects) {
            o.present = c.U32() != 0;
            o.character = c.U32();
            // This is a position in the character list, not a character id. DrawObject indexes
            // with it unchecked.
            if (o.character >= v.characters.size()) c.Fail();
            o.depth = c.I32();
            o.clipDepth = c.I32();
            int32_t mul[4], add[4];
            for (int32_t& m : mul) m = c.I32();
            for (int32_t& a : add) a = c.I32();
            // Stored R, G, B, A; held B, G, R, A.
            const int order[4] = {2, 1, 0, 3};
            for (int k = 0; k < 4; ++k) {
                // Values outside 0 to 255 are cut off, so a negative addend such as -40 becomes 0
                // and cannot darken the object.
                o.multiply[k] = Clamp8(mul[order[k]]);
                o.add[k] = Clamp8(add[order[k]]);
                // The outer edge of the fringe gets no added alpha; otherwise it would not fade
                // out to nothing.
                o.outerAdd[k] = k == 3 ? 0 : o.add[k];
            }
            for (float& x : o.bounds) x = c.F32() * kTwip;
            // Stored row by row, which gives the order a, c, tx and then b, d, ty. The three words
            // after it are the last row and are dropped.
            o.a = c.F32(), o.c = c.F32(), o.tx = c.F32();
            o.b = c.F32(), o.d = c.F32(), o.ty = c.F32();
            c.U32(), c.U32(), c.U32();
            if (!c.ok()) return false;
        }
    }
    masks.resize(maskCount);
    for (std::vector<uint8_t>& m : masks) {
        const uint32_t n = c.U32();
        if (const uint8_t* p = c.Bytes(n)) m.assign(p, p + n);
    }
    return c.ok();
}

}  // namespace

// ---- loading ----

bool CSprite_LoadVector(CSprite* s, const uint8_t* data, size_t size, int32_t xorigin, int32_t yorigin)
{
    if (!data || size == 0) return false;
    auto* v = new VectorData();
    std::vector<std::vector<uint8_t>> masks;
    int32_t maskW = 0, maskH = 0;
    Cursor c(data, size);
    // Nothing in the sprite has been touched yet, so damaged data leaves it with its old vector
    // and settings.
    if (!ReadBlock(c, *v, masks, &maskW, &maskH)) {
        FreeTextures(v);
        delete v;
        g_MainConsole->Output("Vector sprite %s: damaged vector data\n", s->name ? s->name : "");
        return false;
    }
    CSprite_FreeVector(s);
    s->vector = v;
    // A sprite marked vectorFromData keeps its own precise flag, bounding-box mode and preload
    // setting, and when it is not precise its bounding box and origin too. For other sprites these
    // are set here.
    const bool fromFile = !s->vectorFromData;
    if (!masks.empty()) {
        s->width = maskW;
        s->height = maskH;
        if (fromFile) s->precise = true;
        std::vector<const uint8_t*> runs;
        std::vector<int32_t> counts;
        // These pointers lead into masks, which must stay unchanged until the call below returns.
        for (const auto& m : masks) runs.push_back(m.data()), counts.push_back(int32_t(m.size()));
        CSprite_SetMasksFromRuns(s, runs.data(), counts.data(), int32_t(masks.size()));
    } else {
        s->width = Saturate_ToInt32(v->bounds[1]);
        s->height = Saturate_ToInt32(v->bounds[3]);
        if (fromFile) s->precise = false;
    }
    if (fromFile) s->bboxMode = 0, s->preload = true;
    if (fromFile || s->precise) {
        s->bboxLeft = Saturate_ToInt32(v->bounds[0]);
        s->bboxTop = Saturate_ToInt32(v->bounds[2]);
        s->bboxRight = Saturate_ToInt32(v->bounds[1]);
        s->bboxBottom = Saturate_ToInt32(v->bounds[3]);
        s->xorigin = xorigin;
        s->yorigin = yorigin;
    }
    s->frameCount = int32_t(v->frames.size());
    s->transparent = true;
    const float corners[4][2] = {{float(s->bboxLeft), float(s->bboxTop)},
                                 {float(s->bboxRight), float(s->bboxTop)},
                                 {float(s->bboxLeft), float(s->bboxBottom)},
                                 {float(s->bboxRight), float(s->bboxBottom)}};
    // The cull radius comes from the bounding-box corner farthest from the origin. A box from 0,0
    // to 30,40 with its origin at 0,0 gives 50. The box and the origin must therefore be final by
    // now.
    float r = 0;
    for (const auto& p : corners)
        r = std::max(r, std::sqrt((p[0] - float(s->xorigin)) * (p[0] - float(s->xorigin)) +
                                  (p[1] - float(s->yorigin)) * (p[1] - float(s->yorigin))));
    s->cullRadius = Sprite_CullRadiusOf(r);
    return true;
}

bool CSprite_LoadVectorFile(CSprite* s, const char* name, int32_t xorigin, int32_t yorigin)
{
    size_t size = 0;
    unsigned char* data = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!data) return false;
    // Loaded into a scratch sprite so a damaged file leaves this one as it was.
    CSprite scratch;
    const bool ok = CSprite_LoadVector(&scratch, data, size, xorigin, yorigin);
    // The block can go at once, because the vector data holds copies and keeps no pointer into it.
    MEM_FREE(data);
    if (!ok) return false;
    // Name and index are the sprite's identity in the table, so they are carried across
    // CSprite_Clear. Everything else is taken from the scratch sprite.
    const char* name0 = s->name;
    const int32_t index = s->index;
    CSprite_Clear(s);
    s->name = name0;
    s->index = index;
    s->vector = scratch.vector;
    // Ownership moves to s. Clearing the scratch pointer leaves the vector data with a single
    // owner.
    scratch.vector = nullptr;
    s->kind = kSpriteVector;
    s->width = scratch.width, s->height = scratch.height;
    s->precise = scratch.precise;
    s->bboxMode = scratch.bboxMode, s->preload = scratch.preload;
    s->bboxLeft = scratch.bboxLeft, s->bboxTop = scratch.bboxTop;
    s->bboxRight = scratch.bboxRight, s->bboxBottom = scratch.bboxBottom;
    s->xorigin = scratch.xorigin, s->yorigin = scratch.yorigin;
    s->frameCount = scratch.frameCount;
    s->transparent = true;
    s->cullRadius = scratch.cullRadius;
    s->masks = std::move(scratch.masks);
    s->masksReady = scratch.masksReady;
    s->masksPerFrame = scratch.masksPerFrame;
    return true;
}

void CSprite_FreeVector(CSprite* s)
{
    // Calling this for a sprite without vector data, or twice in a row, does nothing, since the
    // pointer is cleared at the end.
    if (!s->vector) return;
    // The texture handles are stored inside the vector data, so they have to be freed before it is
    // deleted.
    FreeTextures(s->vector);
    delete s->vector;
    s->vector = nullptr;
}

// ---- gradients ----

uint32_t Gradient_Lookup(const VectorGradient& g, int32_t ratio)
{
    const size_t n = std::min(g.ratios.size(), g.colours.size());
    // Without stops the result is 0, transparent black.
    if (n == 0) return 0;
    ratio = std::clamp(ratio, 0, 255);
    if (ratio < g.ratios[0]) return g.colours[0];
    // Looks for the first stop at or past the ratio; the colour is then mixed from that stop and
    // the one before it. Past the last stop its colour is used unchanged.
    size_t k = 1;
    while (k < n && g.ratios[k] < ratio) ++k;
    if (k >= n) return g.colours[n - 1];
    const int32_t r0 = g.ratios[k - 1], r1 = g.ratios[k];
    // Two leading stops with the same ratio would otherwise divide by zero. The earlier colour is
    // used.
    if (r1 == r0) return g.colours[k - 1];
    // The weight of the second colour runs from 0 to 256. With stops at 0 and 200, ratio 50 gives
    // 50 * 256 / 200 = 64, a quarter of the way.
    const uint32_t w = uint32_t(((ratio - r0) * 256) / (r1 - r0));
    const uint32_t c0 = g.colours[k - 1], c1 = g.colours[k];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
        // Both products are rounded down separately, so a mix of equal colours can lose one step:
        // 255 with weight 100 gives 99 + 155 = 254. The sum never passes 255, so nothing carries
        // into the next channel.
        out |= ((b * w) / 256 + (a * (256 - w)) / 256) << shift;
    }
    return out;
}

std::vector<uint32_t> Gradient_Texels(const VectorGradient& g, int* width, int* height)
{
    std::vector<uint32_t> t;
    *width = *height = 0;
    if (g.kind == 0) {
        *width = 256, *height = 1;
        // Kind 0 is a strip in which texel i holds the colour for ratio i.
        for (int i = 0; i < 256; ++i) t.push_back(Gradient_Lookup(g, i));
    } else if (g.kind == 1) {
        *width = *height = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Kind 1 is round, centred on texel 31, 31, with ratio 255 reached 31 texels out.
                // The corners lie farther away: at 63, 63 the distance is about 45 and the ratio
                // 372, which Gradient_Lookup cuts to 255.
                const float d = std::sqrt(float((x - 31) * (x - 31) + (y - 31) * (y - 31)));
                t.push_back(Gradient_Lookup(g, int32_t(d / 31.0f * 255.0f)));
            }
    }
    return t;
}

// Gives the first character with the id whatever its type, so callers that need a shape must check
// the type. The pointer is good only until the sprite's vector data is freed.
const VectorCharacter* CSprite_FindVectorShape(const CSprite* s, uint32_t id)
{
    if (!s || !s->vector) return nullptr;
    for (const VectorCharacter& ch : s->vector->characters)
        if (ch.id == id) return &ch;
    return nullptr;
}

// ---- drawing ----

namespace {

// x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5].
struct Affine {
    // The identity until set.
    float m[6] = {1, 0, 0, 0, 1, 0};
    void Apply(float x, float y, float* ox, float* oy) const
    {
        *ox = m[0] * x + m[1] * y + m[2];
        *oy = m[3] * x + m[4] * y + m[5];
    }
};

// Scale, rotate (degrees, screen y down: positive turns anticlockwise), then translate.
Affine WorldTransform(float ox, float oy, float x, float y, float xs, float ys, float angle)
{
    const float r = angle * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    // Vertices come in stored units, so the change to pixels is folded into the scale.
    const float sx = kTwip * xs, sy = kTwip * ys;
    Affine a;
    // Translate by the origin (in twips) first.
    const float tx = -ox / kTwip, ty = -oy / kTwip;
    a.m[0] = cs * sx, a.m[1] = sn * sy;
    a.m[3] = -sn * sx, a.m[4] = cs * sy;
    a.m[2] = a.m[0] * tx + a.m[1] * ty + x;
    a.m[5] = a.m[3] * tx + a.m[4] * ty + y;
    return a;
}

// The object's matrix is applied first and the outer one second. The object's translation is in
// stored units as well, so it passes through the outer scale and rotation.
Affine Combine(const Affine& outer, const VectorObject& o)
{
    Affine r;
    const float in[6] = {o.a, o.c, o.tx, o.b, o.d, o.ty};
    r.m[0] = outer.m[0] * in[0] + outer.m[1] * in[3];
    r.m[1] = outer.m[0] * in[1] + outer.m[1] * in[4];
    r.m[2] = outer.m[0] * in[2] + outer.m[1] * in[5] + outer.m[2];
    r.m[3] = outer.m[3] * in[0] + outer.m[4] * in[3];
    r.m[4] = outer.m[3] * in[1] + outer.m[4] * in[4];
    r.m[5] = outer.m[3] * in[2] + outer.m[4] * in[5] + outer.m[5];
    return r;
}

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// This size is passed to Batch_Alloc for each vertex, so a change of layout must not go unnoticed.
static_assert(sizeof(Vertex) == 24);

struct ColourTransform {
    // draw colours the shape itself and outerDraw the outside of its fringe. The zero alpha in
    // outerDraw is what makes the fringe fade.
    uint32_t draw = 0xFFFFFFFF, outerDraw = 0x00FFFFFF;  // 0xAARRGGBB
    uint8_t multiply[4] = {255, 255, 255, 255};         // B, G, R, A
    uint8_t add[4] = {}, outerAdd[4] = {};
};

// k counts bytes from the lowest, so in 0xAARRGGBB 0 is blue and 3 is alpha, the same order as the
// multiply and add arrays.
uint32_t Channel(uint32_t c, int k) { return (c >> (8 * k)) & 0xFF; }

uint32_t SolidColour(uint32_t style, uint32_t draw, const uint8_t* mul, const uint8_t* add)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        // Shifting by 8 divides by 256, not 255, so full values lose a little: 255 * 255 >> 8 is
        // 254, and the multiplier step below makes it 253 before the addend.
        const uint32_t sd = (Channel(style, k) * Channel(draw, k)) >> 8;
        out |= uint32_t(Clamp8(int32_t((mul[k] * sd) >> 8) + add[k])) << (8 * k);
    }
    return out;
}

// Like SolidColour without the style colour, since the texture supplies the fill's own colour.
uint32_t TexturedColour(uint32_t draw, const uint8_t* mul, const uint8_t* add)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= uint32_t(Clamp8(int32_t((Channel(draw, k) * mul[k]) >> 8) + add[k])) << (8 * k);
    return out;
}

// Shared work buffers for transformed vertices, kept between calls so that their memory is reused.
// Each record overwrites them, so their contents must be used up before the next transform.
std::vector<float> g_Scratch, g_FringeScratch;

struct FillLook {
    PlatformTexture* texture = nullptr;
    // False means the fill cannot be drawn and DrawShape passes over it.
    bool ok = true;
    bool repeat = false;
    uint32_t inner = 0, outer = 0;
    const VectorFill* fill = nullptr;
    const VectorCharacter* bitmap = nullptr;
    const TPageEntry* page = nullptr;
    // The one texture point that solid fills and lines use for all their vertices.
    float whiteU = 0, whiteV = 0;
};

// x and y are the shape's own coordinates before any transform, so a texture stays fixed to the
// shape as it moves, turns or scales.
void TexCoord(const FillLook& look, float x, float y, float* u, float* v)
{
    const VectorFill* f = look.fill;
    if (!f || f->type == kFillSolid || f->type == kFillNone) {
        *u = look.whiteU, *v = look.whiteV;
        return;
    }
    const float* m = f->type == kFillGradient ? f->gradient.matrix : f->matrix;
    const float X = m[0] * x + m[1] * y + m[2], Y = m[3] * x + m[4] * y + m[5];
    // A gradient spans -16384 to 16384 in its own space, so 0 maps to 0.5 and 16384 to 1. On a
    // page this range is then fitted into the entry's rectangle.
    if (f->type == kFillGradient) {
        *u = X / 32768.0f + 0.5f, *v = Y / 32768.0f + 0.5f;
        if (look.page && look.texture) {
            *u = (look.page->x + *u * float(look.page->width - 1)) / float(look.texture->width);
            *v = (look.page->y + *v * float(look.page->height - 1)) / float(look.texture->height);
        }
        return;
    }
    // The entry may hold the picture at another size than the original. With a full width of 200
    // stored 50 wide, X = 100 falls 25 texels from the entry's left edge.
    if (look.page && look.texture && look.page->fullWidth > 0 && look.page->fullHeight > 0) {
        *u = (look.page->x + X * look.page->width / look.page->fullWidth) / float(look.texture->width);
        *v = (look.page->y + Y * look.page->height / look.page->fullHeight) / float(look.texture->height);
    } else if (look.texture) {
        *u = X / float(look.bitmap->width), *v = Y / float(look.bitmap->height);
    }
}

const TPageEntry* SpritePage(const CSprite* s, int32_t index)
{
    // -1 and any number past the end give null, which callers take as not being on a page.
    return index >= 0 && size_t(index) < s->pages.size() ? s->pages[size_t(index)] : nullptr;
}

PlatformTexture* PageTexture(const TPageEntry* e) { return e ? Texture_GetPlatformTexture(e->texture) : nullptr; }

FillLook LookOf(const CSprite* s, const VectorFill* f, uint32_t styleColour, bool solidLike, const ColourTransform& ct)
{
    FillLook look;
    look.fill = f;
    // Solid colours still need a texture to draw with, so they sample the top-left corner of the
    // sprite's first page. Without such a page the texture stays null.
    const TPageEntry* first = SpritePage(s, 0);
    if (PlatformTexture* t = PageTexture(first); t && t->width > 0 && t->height > 0) {
        look.texture = t;
        look.whiteU = float(first->x) / float(t->width);
        look.whiteV = float(first->y) / float(t->height);
    }
    // Returns before the checks below, so a solid fill or line is drawn even when there is no
    // texture. f may be null on this path.
    if (solidLike) {
        look.inner = SolidColour(styleColour, ct.draw, ct.multiply, ct.add);
        look.outer = SolidColour(styleColour, ct.outerDraw, ct.multiply, ct.outerAdd);
        return look;
    }
    look.inner = TexturedColour(ct.draw, ct.multiply, ct.add);
    look.outer = TexturedColour(ct.outerDraw, ct.multiply, ct.outerAdd);
    // Drops the first page set above; a gradient or bitmap must use its own texture or not be
    // drawn.
    look.texture = nullptr;
    if (f->type == kFillGradient) {
        look.page = SpritePage(s, f->gradient.pageEntry);
        look.texture = look.page ? PageTexture(look.page) : Texture_GetPlatformTexture(f->gradient.texture);
    } else {
        const auto& chars = s->vector->characters;
        if (f->bitmapCharacter < 0 || size_t(f->bitmapCharacter) >= chars.size()) return look.ok = false, look;
        look.bitmap = &chars[size_t(f->bitmapCharacter)];
        look.page = SpritePage(s, look.bitmap->pageEntry);
        look.texture = look.page ? PageTexture(look.page) : Texture_GetPlatformTexture(look.bitmap->texture);
        look.repeat = f->bitmapKind == 0 || f->bitmapKind == 2;
        // Off a page, TexCoord divides by the bitmap's own width, so that must be at least 1.
        if (!look.page && look.bitmap->width < 1) look.ok = false;
    }
    if (!look.texture) look.ok = false;
    return look;
}

// Emits triangles (vertex indices into xy) in batcher-sized runs.
int EmitTriangles(PlatformTexture* tex, const float* xy, const float* uvSource, const std::vector<uint32_t>& tris,
                  const FillLook& look)
{
    // A run is at most a third of the batch and a multiple of 3, so no triangle is split between
    // runs. A limit of 500 gives 166, rounded down to 165.
    const int perRun = std::max(3, Batch_MaxVertices() / 3 / 3 * 3);
    int emitted = 0;
    for (size_t at = 0; at < tris.size(); at += size_t(perRun)) {
        const int n = int(std::min(tris.size() - at, size_t(perRun)));
        auto* v = static_cast<Vertex*>(Batch_Alloc(kPrTriangleList, tex, sizeof(Vertex), n));
        // When the batch gives no room the rest is left out, and the count covers only what was
        // emitted.
        if (!v) return emitted;
        for (int k = 0; k < n; ++k) {
            const uint32_t i = tris[at + size_t(k)];
            // The position comes from the transformed vertices and the texture coordinates from
            // the untransformed ones; both arrays share the same index.
            v[k] = Vertex{xy[i * 2], xy[i * 2 + 1], g_DrawState.depth, look.inner, 0, 0};
            TexCoord(look, uvSource[i * 2], uvSource[i * 2 + 1], &v[k].u, &v[k].v);
        }
        emitted += n / 3;
    }
    return emitted;
}

// Turns each edge into a quad, two triangles between the edge and its pushed-out copy. The colour
// runs from inner on the edge to outer at the far side, which softens the outline.
int EmitFringe(PlatformTexture* tex, const float* xy, const float* outer, const float* uvSource,
               const std::vector<uint32_t>& edges, const FillLook& look)
{
    // A run holds whole quads of 6 vertices. A limit of 500 gives 83, rounded down to 78, which is
    // 13 quads.
    const int perRun = std::max(6, Batch_MaxVertices() / 6 / 6 * 6);
    int emitted = 0;
    const size_t quads = edges.size() / 2;
    for (size_t at = 0; at < quads; at += size_t(perRun / 6)) {
        const size_t n = std::min(quads - at, size_t(perRun / 6));
        auto* v = static_cast<Vertex*>(Batch_Alloc(kPrTriangleList, tex, sizeof(Vertex), int(n * 6)));
        if (!v) return emitted;
        for (size_t q = 0; q < n; ++q) {
            const uint32_t i0 = edges[(at + q) * 2], i1 = edges[(at + q) * 2 + 1];
            auto put = [&](Vertex& out, uint32_t i, bool outerVertex) {
                const float* p = outerVertex ? outer : xy;
                out = Vertex{p[i * 2], p[i * 2 + 1], g_DrawState.depth, outerVertex ? look.outer : look.inner, 0, 0};
                // The outer vertex takes the texture point of its inner partner, so the fringe
                // continues the colour at the edge.
                TexCoord(look, uvSource[i * 2], uvSource[i * 2 + 1], &out.u, &out.v);
            };
            Vertex* t = v + q * 6;
            put(t[0], i0, false), put(t[1], i1, false), put(t[2], i1, true);
            put(t[3], i0, false), put(t[4], i1, true), put(t[5], i0, true);
        }
        emitted += int(n * 2);
    }
    return emitted;
}

// Transforms n vertices into scratch; false when too many.
bool TransformInto(std::vector<float>& out, const std::vector<float>& in, const Affine& t)
{
    const size_t n = in.size() / 2;
    // On false the buffer still holds the vertices of an earlier record, so the caller must not
    // draw from it.
    if (n > kMaxScratch) return false;
    out.resize(n * 2);
    for (size_t k = 0; k < n; ++k) t.Apply(in[k * 2], in[k * 2 + 1], &out[k * 2], &out[k * 2 + 1]);
    return true;
}

// base is already transformed, but the offsets are in the shape's own units. They are directions,
// so only the scale and rotation of t apply to them, not its translation.
bool FringeInto(std::vector<float>& out, const std::vector<float>& base, const std::vector<float>& offsets,
                const Affine& t, float width)
{
    const size_t n = base.size() / 2;
    if (n > kMaxScratch) return false;
    out.resize(n * 2);
    for (size_t k = 0; k < n && k * 2 + 1 < offsets.size(); ++k) {
        const float ox = offsets[k * 2] * width, oy = offsets[k * 2 + 1] * width;
        out[k * 2] = base[k * 2] + t.m[0] * ox + t.m[1] * oy;
        out[k * 2 + 1] = base[k * 2 + 1] + t.m[3] * ox + t.m[4] * oy;
    }
    return true;
}

// For each record the fill is drawn first, then its fringe, then the line and its fringe, so lines
// lie over their fill. Returns the number of triangles emitted.
int DrawShape(const CSprite* s, const VectorCharacter& ch, const Affine& t, const ColourTransform& ct, bool fringe,
              float fringeWidth)
{
    if (ch.type != kCharShape) return 0;
    int triangles = 0;
    for (const VectorSubShape& sub : ch.subShapes)
        for (const VectorRecord& r : sub.records) {
            if (r.fill >= 0 && !r.fillTriangles.empty()) {
                if (!TransformInto(g_Scratch, r.fillVertices, t)) {
                    g_MainConsole->Output("SWF subshape has too many verts!!\n");
                    // Leaves the whole record, so its line is not drawn either.
                    continue;
                }
                const bool withFringe = fringe && !r.fillFringeOffsets.empty();
                if (withFringe && !FringeInto(g_FringeScratch, g_Scratch, r.fillFringeOffsets, t, fringeWidth)) {
                    g_MainConsole->Output("SWF subshape has too many aa verts!!\n");
                    continue;
                }
                const VectorFill& f = sub.fills[size_t(r.fill)];
                if (f.type != kFillNone) {
                    const FillLook look = LookOf(s, &f, f.colour, f.type == kFillSolid, ct);
                    if (look.ok) {
                        if (f.type != kFillSolid) {
                            // A repeating bitmap uses mode 0; gradients and other bitmaps use 1.
                            // Solid fills sample a single point and leave the mode as it is.
                            const uint32_t mode = f.type == kFillBitmap && look.repeat ? 0 : 1;
                            g_RenderStateCache.SetSamplerState(0, kSsAddressU, mode);
                            g_RenderStateCache.SetSamplerState(0, kSsAddressV, mode);
                        }
                        triangles += EmitTriangles(look.texture, g_Scratch.data(), r.fillVertices.data(),
                                                   r.fillTriangles, look);
                        if (withFringe)
                            triangles += EmitFringe(look.texture, g_Scratch.data(), g_FringeScratch.data(),
                                                    r.fillVertices.data(), r.fillFringeEdges, look);
                    }
                }
            }
            // Reuses g_Scratch, which is possible because the fill has been emitted by now. Too
            // many line vertices skip the line without a message.
            if (r.line >= 0 && !r.lineTriangles.empty() && TransformInto(g_Scratch, r.lineVertices, t)) {
                const FillLook look = LookOf(s, nullptr, sub.lineColours[size_t(r.line)], true, ct);
                triangles += EmitTriangles(look.texture, g_Scratch.data(), r.lineVertices.data(), r.lineTriangles, look);
                if (fringe && !r.lineFringeOffsets.empty() &&
                    FringeInto(g_FringeScratch, g_Scratch, r.lineFringeOffsets, t, fringeWidth))
                    triangles += EmitFringe(look.texture, g_Scratch.data(), g_FringeScratch.data(),
                                            r.lineVertices.data(), r.lineFringeEdges, look);
            }
        }
    return triangles;
}

// The draw colour applies to the whole sprite and the rest to this object. The outer colour keeps
// the red, green and blue of draw with alpha 0.
ColourTransform ObjectColours(const VectorObject& o, uint32_t draw)
{
    ColourTransform ct;
    ct.draw = draw;
    ct.outerDraw = draw & 0x00FFFFFFu;
    std::copy(o.multiply, o.multiply + 4, ct.multiply);
    std::copy(o.add, o.add + 4, ct.add);
    std::copy(o.outerAdd, o.outerAdd + 4, ct.outerAdd);
    return ct;
}

void DrawObject(const CSprite* s, const VectorObject& o, const Affine& world, uint32_t draw, bool fringe)
{
    if (!o.present) return;
    const Affine t = Combine(world, o);
    // About `level` pixels wide: the level over the transform's larger scale.
    const float scale = std::max(std::hypot(t.m[0], t.m[3]), std::hypot(t.m[1], t.m[4]));
    const float width = scale > 0 ? VectorSprite_AALevel / scale : 0;
    DrawShape(s, s->vector->characters[o.character], t, ObjectColours(o, draw), fringe, width);
}

void SetRS(int slot, uint32_t v) { g_RenderStateCache.SetRenderState(slot, v); }

constexpr uint32_t kCmpEqual = 3, kCmpAlways = 8, kOpKeep = 1, kOpIncr = 7, kOpDecr = 8;

// Takes one clip off the stencil. Opening a clip added 1 wherever its shape covers, so drawing the
// same shape again with a decrement removes exactly that. The reference then drops to the number
// of clips left.
void EndClip(const CSprite* s, std::vector<const VectorObject*>& clips, size_t which, const Affine& world,
             uint32_t draw, uint32_t colourWrite, uint32_t zWrite)
{
    SetRS(kRsStencilFunc, kCmpAlways);
    SetRS(kRsStencilPass, kOpDecr);
    SetRS(kRsColourWriteEnable, 0);
    SetRS(kRsZWriteEnable, 0);
    // Drawn without the fringe, as when the clip was opened, so the same pixels are counted down.
    DrawObject(s, *clips[which], world, draw, false);
    clips.erase(clips.begin() + std::ptrdiff_t(which));
    SetRS(kRsStencilRef, uint32_t(clips.size()));
    SetRS(kRsStencilFunc, kCmpEqual);
    SetRS(kRsStencilPass, kOpKeep);
    // Goes back to what was set before the sprite was drawn, not to fixed values, so a caller's
    // own write masks survive the clip.
    SetRS(kRsColourWriteEnable, colourWrite);
    SetRS(kRsZWriteEnable, zWrite);
}

}  // namespace

// Draws one frame's objects in stored order. An object with a clip depth is not shown but limits
// the objects after it through the stencil, which counts the clips covering a pixel; only pixels
// whose count equals the number of open clips are drawn. The counting relies on a stencil of 0 at
// the start.
void CSprite_DrawVector(CSprite* s, int32_t frame, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha)
{
    if (!s || !s->vector || s->vector->characters.empty() || s->vector->frames.empty()) return;
    // The order matters: saved[0] and saved[5] are used below as the colour-write and z-write
    // values.
    const int slots[] = {kRsColourWriteEnable, kRsStencilEnable, kRsStencilFunc, kRsStencilPass, kRsStencilRef,
                         kRsZWriteEnable};
    uint32_t saved[6];
    for (int k = 0; k < 6; ++k) saved[k] = g_RenderStateCache.GetRenderState(slots[k]);
    const uint32_t savedU = g_RenderStateCache.GetSamplerState(0, kSsAddressU);
    const uint32_t savedV = g_RenderStateCache.GetSamplerState(0, kSsAddressV);

    const int32_t count = int32_t(s->vector->frames.size());
    // Wraps in both directions: with 4 frames, 5 gives 1 and -1 gives 3.
    const int32_t f = ((frame % count) + count) % count;
    const Affine world = WorldTransform(xorigin, yorigin, x, y, xscale, yscale, angle);
    const uint32_t draw = Colour_MakeARGB(colour, alpha);
    const bool fringe = VectorSprite_AAEnabled;
    std::vector<const VectorObject*> clips;
    for (const VectorObject& o : s->vector->frames[size_t(f)].objects) {
        // A clip covers depths up to and including its clip depth, so one with 5 ends when an
        // object at 6 comes. Counting down keeps the indices valid while EndClip erases entries.
        for (size_t k = clips.size(); k-- > 0;)
            if (clips[k]->clipDepth < o.depth) EndClip(s, clips, k, world, draw, saved[0], saved[5]);
        if (o.clipDepth > 0) {
            clips.push_back(&o);
            SetRS(kRsStencilEnable, 1);
            // Marks the clip's shape by adding 1 to the stencil with colour and z writes off, so
            // nothing becomes visible.
            SetRS(kRsStencilFunc, kCmpAlways);
            SetRS(kRsStencilPass, kOpIncr);
            SetRS(kRsColourWriteEnable, 0);
            SetRS(kRsZWriteEnable, 0);
            DrawObject(s, o, world, draw, false);
            // The clip is already in the list, so with two clips open the reference is 2 and only
            // pixels inside both pass.
            SetRS(kRsStencilRef, uint32_t(clips.size()));
            SetRS(kRsStencilFunc, kCmpEqual);
            SetRS(kRsStencilPass, kOpKeep);
            SetRS(kRsColourWriteEnable, saved[0]);
            SetRS(kRsZWriteEnable, saved[5]);
            continue;
        }
        if (clips.empty()) SetRS(kRsStencilEnable, 0);
        DrawObject(s, o, world, draw, fringe);
    }
    while (!clips.empty()) EndClip(s, clips, clips.size() - 1, world, draw, saved[0], saved[5]);
    // Comes after the remaining clips are closed, because closing them changes these same states.
    for (int k = 0; k < 6; ++k) SetRS(slots[k], saved[k]);
    g_RenderStateCache.SetSamplerState(0, kSsAddressU, savedU);
    g_RenderStateCache.SetSamplerState(0, kSsAddressV, savedV);
}

void CSprite_DrawVectorTiled(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                             bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                             uint32_t colour, float alpha)
{
    if (!s || xscale == 0 || yscale == 0) return;
    const float tw = std::fabs(xscale) * float(s->width), th = std::fabs(yscale) * float(s->height);
    float ox = float(s->xorigin) * xscale, oy = float(s->yorigin) * yscale;
    // A negative scale mirrors the tile, and the distance from its left edge to the origin
    // changes. Width 100, origin 30 and scale -1 give -30 + 100 = 70.
    if (ox < 0) ox += tw;
    if (oy < 0) oy += th;
    const float sx = htiled ? areaLeft : 0, sy = vtiled ? areaTop : 0;
    // Unlike fmod, this gives a result from 0 up to m for negative values as well.
    auto mod = [](float v, float m) { return m <= 0 ? v : v - std::floor(v / m) * m; };
    float fx = mod(x - sx - ox, tw), fy = mod(y - sy - oy, th);
    // Moves the first tile back so that it starts at or before the area's edge. With 64-pixel
    // tiles, no origin and x = 100, the remainder is 36 and the first tile starts at -28.
    if (fx > 0) fx -= tw;
    if (fy > 0) fy -= th;
    const float firstX = ox + sx + fx, firstY = oy + sy + fy;
    // One tile more than fits, because the first may start outside. An area of 640 with 64-pixel
    // tiles gives 11, which from -28 reaches 676. The saturating conversion keeps a tiny tile from
    // overflowing the count.
    const int64_t cols = htiled && tw > 0 ? int64_t(Saturate_ToInt32(std::ceil(areaWidth / tw))) + 1 : 1;
    const int64_t rows = vtiled && th > 0 ? int64_t(Saturate_ToInt32(std::ceil(areaHeight / th))) + 1 : 1;
    for (int64_t i = 0; i < cols; ++i)
        for (int64_t j = 0; j < rows; ++j)
            CSprite_DrawVector(s, frame, float(s->xorigin), float(s->yorigin), firstX + float(i) * tw,
                               firstY + float(j) * th, xscale, yscale, 0, colour, alpha);
}

// Tests the point against the filled triangles only; lines and fringes do not count. The shape is
// placed as CSprite_DrawShape places it, without the sprite's origin, so the same arguments match
// what is drawn.
bool CSprite_CollisionShape(const CSprite* s, uint32_t id, float x, float y, float angle, float xscale, float yscale,
                            float px, float py)
{
    const VectorCharacter* ch = CSprite_FindVectorShape(s, id);
    if (!ch || ch->type != kCharShape) return false;
    const Affine t = WorldTransform(0, 0, x, y, xscale, yscale, angle);
    for (const VectorSubShape& sub : ch->subShapes)
        for (const VectorRecord& r : sub.records) {
            if (r.fill < 0 || !TransformInto(g_Scratch, r.fillVertices, t)) continue;
            const float* v = g_Scratch.data();
            for (size_t k = 0; k + 2 < r.fillTriangles.size(); k += 3) {
                const float* a = v + r.fillTriangles[k] * 2;
                const float* b = v + r.fillTriangles[k + 1] * 2;
                const float* c = v + r.fillTriangles[k + 2] * 2;
                const float v0x = c[0] - a[0], v0y = c[1] - a[1], v1x = b[0] - a[0], v1y = b[1] - a[1];
                const float v2x = px - a[0], v2y = py - a[1];
                const float d00 = v0x * v0x + v0y * v0y, d01 = v0x * v1x + v0y * v1y, d02 = v0x * v2x + v0y * v2y;
                const float d11 = v1x * v1x + v1y * v1y, d12 = v1x * v2x + v1y * v2y;
                const float den = d00 * d11 - d01 * d01;
                // A triangle with no area cannot contain the point and would divide by zero.
                if (den == 0) continue;
                // u and w are the point's shares along a to c and a to b. For a 0,0, b 10,0 and c
                // 0,10, the point 2,3 gives u = 0.3 and w = 0.2, a hit. The point 5,5 gives a sum
                // of 1, and the edge from b to c does not count.
                const float u = (d11 * d02 - d01 * d12) / den, w = (d00 * d12 - d01 * d02) / den;
                if (u >= 0 && w >= 0 && u + w < 1) return true;
            }
        }
    return false;
}

// ---- draw_shape replays ----

namespace {

// All that is needed to draw a clip a second time when it ends. The sprite is kept by index and
// looked up again then, since other calls can run in between.
struct ShapeClip {
    int32_t sprite;
    uint32_t id;
    int32_t clipDepth;
    Affine transform;
    ColourTransform colours;
};

// Clips and saved states that last from one CSprite_DrawShape call to the next, between shape id
// -1 and shape id -2.
struct ShapeReplay {
    bool saved = false;
    uint32_t states[6] = {};
    std::vector<ShapeClip> clips;
};
ShapeReplay g_Replay;

// SavedColourWrite and SavedZWrite rely on the first and last places of this order.
const int kReplaySlots[6] = {kRsColourWriteEnable, kRsStencilEnable, kRsStencilFunc,
                             kRsStencilPass,       kRsStencilRef,    kRsZWriteEnable};

// Until a call with shape id -1 has saved the states there is nothing to go back to, and 15 is
// used.
uint32_t SavedColourWrite() { return g_Replay.saved ? g_Replay.states[0] : 15u; }
uint32_t SavedZWrite() { return g_Replay.saved ? g_Replay.states[5] : g_RenderStateCache.GetRenderState(kRsZWriteEnable); }

void DrawClip(const ShapeClip& c)
{
    const CSprite* s = Sprite_Data(c.sprite);
    const VectorCharacter* ch = CSprite_FindVectorShape(s, c.id);
    // If the sprite or the shape is no longer there, nothing is drawn.
    if (ch) DrawShape(s, *ch, c.transform, c.colours, false, 0);
}

// Does for the replay what EndClip does for a frame: count the clip's shape down, remove it from
// the list and set the reference to the clips left.
void EndShapeClip(size_t which)
{
    SetRS(kRsStencilFunc, kCmpAlways);
    SetRS(kRsStencilPass, kOpDecr);
    SetRS(kRsColourWriteEnable, 0);
    SetRS(kRsZWriteEnable, 0);
    DrawClip(g_Replay.clips[which]);
    g_Replay.clips.erase(g_Replay.clips.begin() + std::ptrdiff_t(which));
    SetRS(kRsStencilRef, uint32_t(g_Replay.clips.size()));
    SetRS(kRsStencilFunc, kCmpEqual);
    SetRS(kRsStencilPass, kOpKeep);
    SetRS(kRsColourWriteEnable, SavedColourWrite());
    SetRS(kRsZWriteEnable, SavedZWrite());
}

}  // namespace

// Draws one shape of a replay. Shape id -1 starts it by saving the states, calls with real ids
// follow in depth order, and -2 closes the open clips and restores the states.
void CSprite_DrawShape(CSprite* s, int32_t shapeId, int32_t depth, int32_t clipDepth, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, uint32_t secondColour, float alpha)
{
    if (shapeId == -1) {
        for (int k = 0; k < 6; ++k) g_Replay.states[k] = g_RenderStateCache.GetRenderState(kReplaySlots[k]);
        g_Replay.saved = true;
        // Clips left from an unfinished replay are dropped without being drawn again.
        g_Replay.clips.clear();
        return;
    }
    if (shapeId == -2) {
        SetRS(kRsColourWriteEnable, 0);
        SetRS(kRsZWriteEnable, 0);
        SetRS(kRsStencilFunc, kCmpAlways);
        SetRS(kRsStencilPass, kOpDecr);
        // Counts down all open clips in one pass. The reference needs no update in between,
        // because the compare is set to pass and nothing more is drawn.
        for (const ShapeClip& c : g_Replay.clips) DrawClip(c);
        g_Replay.clips.clear();
        if (g_Replay.saved)
            for (int k = 0; k < 6; ++k) SetRS(kReplaySlots[k], g_Replay.states[k]);
        g_Replay.saved = false;
        return;
    }
    // The same depth rule as in CSprite_DrawVector. It runs before the shape is looked up, so a
    // call with an unknown id still ends the clips it has passed.
    for (size_t k = g_Replay.clips.size(); k-- > 0;)
        if (g_Replay.clips[k].clipDepth < depth) EndShapeClip(k);
    const VectorCharacter* ch = CSprite_FindVectorShape(s, uint32_t(shapeId));
    if (!ch) return;
    ColourTransform ct;
    ct.draw = Colour_MakeARGB(colour, alpha);
    ct.outerDraw = ct.draw & 0x00FFFFFFu;
    // The second colour is added on top of the shape's colour. Its alpha byte is made from the
    // same alpha argument, and the outer edge leaves it out.
    const uint32_t add = Colour_MakeARGB(secondColour, alpha);
    for (int k = 0; k < 4; ++k) {
        ct.multiply[k] = 255;
        ct.add[k] = uint8_t(Channel(add, k));
        ct.outerAdd[k] = k == 3 ? 0 : ct.add[k];
    }
    const Affine t = WorldTransform(0, 0, x, y, xscale, yscale, angle);
    if (clipDepth > 0) {
        // Added to the list before the reference is set below, so the count includes this clip.
        g_Replay.clips.push_back({s->index, uint32_t(shapeId), clipDepth, t, ct});
        SetRS(kRsStencilEnable, 1);
        SetRS(kRsStencilFunc, kCmpAlways);
        SetRS(kRsStencilPass, kOpIncr);
        SetRS(kRsColourWriteEnable, 0);
        SetRS(kRsZWriteEnable, 0);
        DrawShape(s, *ch, t, ct, false, 0);
        SetRS(kRsStencilRef, uint32_t(g_Replay.clips.size()));
        SetRS(kRsStencilFunc, kCmpEqual);
        SetRS(kRsStencilPass, kOpKeep);
        SetRS(kRsColourWriteEnable, SavedColourWrite());
        SetRS(kRsZWriteEnable, SavedZWrite());
        return;
    }
    if (g_Replay.clips.empty()) SetRS(kRsStencilEnable, 0);
    // The fringe width is found as in DrawObject, here from the placement alone, since the shape
    // has no object matrix.
    const float scale = std::max(std::hypot(t.m[0], t.m[3]), std::hypot(t.m[1], t.m[4]));
    DrawShape(s, *ch, t, ct, VectorSprite_AAEnabled, scale > 0 ? VectorSprite_AALevel / scale : 0);
}

// ---- builtins ----

namespace {

void SetBoolResult(Value* result, bool b)
{
    result->kind = KIND_BOOL;
    result->real = b ? 1.0 : 0.0;
}

// Reports a missing sprite and returns null; the callers then stop without drawing.
CSprite* VectorArg(Value* args)
{
    CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
    if (!s) Error_Report("Trying to draw non-existing sprite.", false);
    return s;
}

void F_CollisionShape(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Set first so that the early return still leaves the script a proper false.
    SetBoolResult(result, false);
    const CSprite* s = VectorArg(args);
    if (!s) return;
    auto f = [&](int n) { return float(Arg_GetReal(args, n)); };
    // The order is shape id, position, angle, scales and then the point. draw_shape takes its
    // scales before the angle.
    SetBoolResult(result, CSprite_CollisionShape(s, Arg_GetUInt32(args, 1), f(2), f(3), f(4), f(5), f(6), f(7), f(8)));
}

// Registered with eleven arguments: the eleventh is the alpha and the second
// colour 0; a twelfth, when given, makes them second colour and alpha.
void F_DrawShape(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CSprite* s = VectorArg(args);
    if (!s) return;
    auto f = [&](int n) { return float(Arg_GetReal(args, n)); };
    const bool both = argc >= 12;
    CSprite_DrawShape(s, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), f(4), f(5), f(6), f(7),
                      f(8), Arg_GetUInt32(args, 9), both ? Arg_GetUInt32(args, 10) : 0, f(both ? 11 : 10));
}

void F_DrawShapeString(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!VectorArg(args)) return;
    // The glyph lookup finds nothing to draw.
    static const char kGlyphs[] = " %,./0123456789=?ACDEGILMNOPQRSTUVY";
    for (const char* c = Arg_GetString(args, 1); c && *c; ++c) (void)std::strchr(kGlyphs, *c);
}

}  // namespace

void VectorSprite_RegisterFunctions()
{
    // The count covers arguments 0 to 8, the ones F_CollisionShape reads.
    Builtin_Register("collision_shape", F_CollisionShape, 9, 0);
    Builtin_Register("draw_shape", F_DrawShape, 11, 0);
    Builtin_Register("draw_shape_string", F_DrawShapeString, 10, 0);
}
