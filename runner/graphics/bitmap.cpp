/*
 * Holds pictures in two forms and converts between them. TBitmap and BitmapLoader keep a BMP file
 * image without its first two bytes, header and rows in one malloc'd buffer; CBitmap32 keeps bare
 * 0xAARRGGBB words on which the keying, edge, scaling and alpha work is done. A TBitmap gets its
 * buffer from a stream, a copy, an attached block or the first Lock, and ReadHeader or
 * AttachBuffer brings the fields in line with it. The conversions to CBitmap32 go through Lock and
 * Data, and report failure by returning an object whose valid flag is false, not a null pointer.
 */
#include "runner/graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/graphics/image_codecs.h"

namespace {
// memcpy reads from any address, while a cast pointer would need an aligned one. Bytes are taken
// in the machine's own order, so the little-endian BMP fields come out right on a little-endian
// machine.
uint32_t Read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t Read16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Write32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Write16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Header fields of the BMP-like buffer (the file without "BM").
constexpr size_t kFileSize = 0, kDataOffset = 8, kInfoSize = 12, kWidth = 16, kHeight = 20, kPlanes = 24,
                 kBits = 26, kCompression = 28, kColoursUsed = 44;

// A new buffer: 52-byte header of a 32-bit picture, pixels zeroed.
uint8_t* NewBuffer(int width, int height, size_t* size)
{
    *size = kBitmapHeaderSize + size_t(width) * size_t(height) * 4;
    auto* b = static_cast<uint8_t*>(std::calloc(1, *size));
    if (!b) return nullptr;
    // The size field counts the two missing signature bytes as well: a 2 by 2 picture takes 52 +
    // 16 = 68 bytes here and records 70.
    Write32(b + kFileSize, uint32_t(*size + 2));
    Write32(b + kDataOffset, kBitmapHeaderSize);
    Write32(b + kInfoSize, 40);
    Write32(b + kWidth, uint32_t(width));
    Write32(b + kHeight, uint32_t(height));
    Write16(b + kPlanes, 1);
    Write16(b + kBits, 32);
    return b;
}
}  // namespace

// Depths outside the list are treated as 32 bits, so a caller that must refuse odd depths has to
// check before calling, as LoadFromStream does.
int Bitmap_FormatFromBits(int bits)
{
    switch (bits) {
    case 1: return kBmp1;
    case 4: return kBmp4;
    case 8: return kBmp8;
    case 15: return kBmp15;
    case 16: return kBmp16;
    case 24: return kBmp24;
    default: return kBmp32;
    }
}

// Rows are counted without the padding a BMP file has. A 15-bit pixel takes two bytes, like a
// 16-bit one.
int Bitmap_Stride(int format, int width)
{
    switch (format) {
    case kBmp1: return width / 8;
    case kBmp4: return width / 2;
    case kBmp8: return width;
    case kBmp15:
    case kBmp16: return width * 2;
    case kBmp24: return width * 3;
    default: return width * 4;
    }
}

// ---- TBitmap ----

TBitmap* TBitmap_Create() { return new TBitmap(); }

TBitmap::~TBitmap() { std::free(data); }

// Only a difference from a remembered count means something, not its amount: Assign raises it
// twice when it copies a buffer. Writing pixels through the pointer from Lock does not raise it.
void TBitmap::Changed() { ++changeCount; }

// Each of the three setters works out the stride again, so they can be called in any order. They
// leave an existing buffer as it is; size and format belong before the first Lock, which allocates
// for the values it finds.
void TBitmap::SetWidth(int w)
{
    width = w;
    stride = Bitmap_Stride(format, width);
    Changed();
}

void TBitmap::SetHeight(int h)
{
    height = h;
    stride = Bitmap_Stride(format, width);
    Changed();
}

void TBitmap::SetFormat(int f)
{
    format = f;
    stride = Bitmap_Stride(format, width);
    Changed();
}

// Allocates on first use, zero-filled, from the stride and height set so far; later calls hand out
// the same buffer. The row number is not checked against the height. The return value is the first
// row, while rowOut receives the requested one. Null means a negative dimension or no memory, and
// then the out parameters are left unwritten.
uint8_t* TBitmap::Lock(int row, uint8_t** rowOut, int* strideOut)
{
    if (!data) {
        if (width < 0 || height < 0 || stride < 0) return nullptr;
        dataSize = size_t(stride) * size_t(height) + kBitmapHeaderSize;
        data = static_cast<uint8_t*>(std::calloc(1, dataSize));
        if (!data) return nullptr;
        Write32(data + kDataOffset, kBitmapHeaderSize);
        pixels = data + kBitmapHeaderSize;
    }
    if (rowOut) *rowOut = pixels + size_t(stride) * size_t(row);
    if (strideOut) *strideOut = stride;
    return pixels;
}

// Width, height, format and stride survive, so a Lock after this allocates a fresh zeroed buffer
// of the former size.
void TBitmap::FreeData()
{
    std::free(data);
    data = pixels = nullptr;
    dataSize = 0;
}

// Needs a buffer of at least the header size, and takes the fields from it unchecked. The stride
// it sets is for unpadded rows; a caller whose rows are padded must set the stride afterwards.
bool TBitmap::ReadHeader()
{
    width = int32_t(Read32(data + kWidth));
    height = int32_t(Read32(data + kHeight));
    format = Bitmap_FormatFromBits(Read16(data + kBits));
    stride = Bitmap_Stride(format, width);
    pixels = data + Read32(data + kDataOffset);
    Changed();
    return true;
}

// The own buffer is freed before the source is read, so other must be a different object. A source
// without data passes on only its width and height.
void TBitmap::Assign(const IBitmap& other)
{
    FreeData();
    width = other.GetWidth();
    height = other.GetHeight();
    size_t size = 0;
    const uint8_t* src = other.Data(&size);
    if (src && size >= kBitmapHeaderSize) {
        data = static_cast<uint8_t*>(std::malloc(size));
        if (!data) return;
        std::memcpy(data, src, size);
        dataSize = size;
        ReadHeader();
    }
    Changed();
}

// Takes ownership: the buffer is later released with std::free, so it must come from malloc or
// calloc. The pixels are taken as 32-bit with unpadded rows whatever depth the header names.
void TBitmap::AttachBuffer(uint8_t* buffer, size_t size)
{
    FreeData();
    data = buffer;
    dataSize = size;
    pixels = buffer + Read32(buffer + kDataOffset);
    width = int32_t(Read32(buffer + kWidth));
    height = int32_t(Read32(buffer + kHeight));
    format = kBmp32;
    stride = width * 4;
    Changed();
}

// Accepts uncompressed files with a positive height and checks every size before allocating. The
// former picture is dropped first, so a refused file leaves the bitmap without pixels.
bool TBitmap::LoadFromStream(const CStreamView& stream)
{
    FreeData();
    const uint8_t* in = stream.data;
    if (!in || stream.size < 2 || in[0] != 'B' || in[1] != 'M') return false;
    const size_t size = stream.size - 2;
    if (size < kBitmapHeaderSize) return false;
    const uint8_t* h = in + 2;
    const int32_t w = int32_t(Read32(h + kWidth)), ht = int32_t(Read32(h + kHeight));
    const int bits = Read16(h + kBits);
    const uint32_t offset = Read32(h + kDataOffset);
    if (Read32(h + kInfoSize) < 40 || Read32(h + kCompression) != 0 || w < 1 || ht < 1 || w > kImageMaxSide ||
        ht > kImageMaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        offset < 2 + kBitmapHeaderSize)
        return false;
    // Rows of a BMP file are padded to whole words.
    const size_t fileStride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    // File offsets count from the signature, buffer offsets from just behind it, hence two less: a
    // file offset of 54 becomes 52.
    const size_t pixelsAt = offset - 2;
    // Testing pixelsAt first keeps the subtraction from wrapping below zero.
    if (pixelsAt > size || fileStride * size_t(ht) > size - pixelsAt) return false;
    uint32_t paletteCount = 0;
    if (bits == 8) {
        // A count of zero means the full 256 entries in a BMP header. Entries are four bytes each,
        // read from directly behind the 52 header bytes, and must end before the pixels begin.
        paletteCount = Read32(h + kColoursUsed);
        if (paletteCount == 0 || paletteCount > 256) paletteCount = 256;
        if (kBitmapHeaderSize + size_t(paletteCount) * 4 > pixelsAt) return false;
    }

    data = static_cast<uint8_t*>(std::malloc(size));
    if (!data) return false;
    std::memcpy(data, h, size);
    dataSize = size;
    // Offsets inside the buffer count from its own start.
    Write32(data + kDataOffset, uint32_t(pixelsAt));
    // This must follow the rewritten data offset, because pixels is derived from it.
    ReadHeader();
    // Replaces the unpadded stride that ReadHeader has just set: three 24-bit pixels give 9 bytes
    // there, but 12 in the file.
    stride = int(fileStride);
    // Bottom-up rows in the file: turned top to bottom.
    std::vector<uint8_t> tmp(fileStride);
    // Swaps rows from both ends towards the middle. With five rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int i = 0; i < ht / 2; ++i) {
        uint8_t* a = pixels + size_t(i) * fileStride;
        uint8_t* b = pixels + size_t(ht - 1 - i) * fileStride;
        std::memcpy(tmp.data(), a, fileStride);
        std::memcpy(a, b, fileStride);
        std::memcpy(b, tmp.data(), fileStride);
    }
    // Paletted pictures are expanded to 32 bits, so the palette is not needed after loading. The
    // other depths keep their file layout.
    if (format == kBmp8) {
        size_t outSize = 0;
        uint8_t* out = NewBuffer(w, ht, &outSize);
        if (!out) {
            FreeData();
            return false;
        }
        auto* px = reinterpret_cast<uint32_t*>(out + kBitmapHeaderSize);
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t index = pixels[size_t(y) * fileStride + size_t(x)];
                // An index beyond the palette becomes opaque black. Palette entries are stored
                // blue, green, red, and their fourth byte is ignored.
                uint32_t c = 0xFF000000u;
                if (index < paletteCount) {
                    const uint8_t* p = data + kBitmapHeaderSize + size_t(index) * 4;
                    c |= uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
                std::memcpy(px + size_t(y) * w + x, &c, 4);
            }
        // The old buffer can go only now, since the loop reads both indices and palette from it.
        // ReadHeader then points pixels at the new one and sets the stride to four bytes a pixel.
        std::free(data);
        data = out;
        dataSize = outSize;
        ReadHeader();
    }
    return true;
}

// ---- BitmapLoader ----

BitmapLoader::~BitmapLoader() { std::free(data); }

// The caller gets a new bitmap with its own copy of the data. The loader holds a single buffer, so
// every index in range yields the same picture.
TBitmap* BitmapLoader::GetImage(int index) const
{
    if (index < 0 || index >= imageCount || !data) return nullptr;
    auto* copy = static_cast<uint8_t*>(std::malloc(dataSize));
    if (!copy) return nullptr;
    std::memcpy(copy, data, dataSize);
    TBitmap* b = TBitmap_Create();
    b->AttachBuffer(copy, dataSize);
    return b;
}

// Bad arguments give null. If memory for the picture runs out, a loader without data is returned,
// and its GetImage gives null.
BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1) return nullptr;
    auto* l = new BitmapLoader();
    l->data = NewBuffer(width, height, &l->dataSize);
    if (l->data) std::memcpy(l->data + kBitmapHeaderSize, pixels, size_t(width) * size_t(height) * 4);
    return l;
}

// ---- CBitmap32 ----

void CBitmap32::Allocate(int w, int h)
{
    // The old pixels go first, so a refused size or a failed allocation leaves an empty, invalid
    // picture. New pixels start as zero, which is fully transparent.
    std::free(pixels);
    pixels = nullptr;
    valid = false;
    width = height = size = 0;
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide) return;
    width = w;
    height = h;
    size = w * h * 4;
    pixels = static_cast<uint32_t*>(std::calloc(size_t(w) * size_t(h), 4));
    valid = pixels != nullptr;
}

// Sides below 1 are raised to 1. The colour has red in its low byte and its top byte is ignored:
// 0x0000FF fills with 0xFFFF0000, opaque red.
CBitmap32::CBitmap32(int w, int h, uint32_t colour)
{
    Allocate(std::max(w, 1), std::max(h, 1));
    if (!valid) return;
    const uint32_t c = 0xFF000000u | Colour_SwapRedBlue(colour & 0xFFFFFF);
    std::fill(pixels, pixels + size_t(width) * height, c);
}

// The assignment frees pixels before anything else, so that member has to start out null.
CBitmap32::CBitmap32(const CBitmap32& other) { *this = other; }

CBitmap32& CBitmap32::operator=(const CBitmap32& other)
{
    // Without this test, self-assignment would free the very pixels it is about to copy.
    if (this == &other) return *this;
    std::free(pixels);
    pixels = nullptr;
    valid = false;
    width = height = size = 0;
    if (other.valid) {
        Allocate(other.width, other.height);
        if (valid) std::memcpy(pixels, other.pixels, size_t(width) * height * 4);
    }
    return *this;
}

CBitmap32::~CBitmap32() { std::free(pixels); }

// Picks the nearest source pixel towards the top left, without blending: going from 4 to 2 columns
// takes columns 0 and 2, from 2 to 4 takes 0, 0, 1, 1. A refused size or failed allocation leaves
// the picture unchanged.
void CBitmap32::Resize(int w, int h)
{
    if (!valid || (w == width && h == height) || w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide) return;
    auto* out = static_cast<uint32_t*>(std::calloc(size_t(w) * size_t(h), 4));
    if (!out) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = int(int64_t(width) * x / w), sy = int(int64_t(height) * y / h);
            if (sx < width && sy < height) out[size_t(y) * w + x] = pixels[size_t(sy) * width + sx];
        }
    std::free(pixels);
    pixels = out;
    width = w;
    height = h;
    size = w * h * 4;
}

// Uses the other picture's brightness as a mask. The mean of 0x80, 0x40 and 0x20 is 224 / 3 = 74,
// so an opaque pixel drops to alpha 74. Taking the minimum means alpha is never raised, and pixels
// outside the common area keep theirs.
void CBitmap32::SetAlphaFrom(const CBitmap32& other)
{
    if (!valid || !other.valid) return;
    const int w = std::min(width, other.width), h = std::min(height, other.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t o = other.pixels[size_t(y) * other.width + x];
            const uint32_t grey = (((o >> 16) & 0xFF) + ((o >> 8) & 0xFF) + (o & 0xFF)) / 3;
            uint32_t& p = pixels[size_t(y) * width + x];
            p = (p & 0xFFFFFF) | std::min(p >> 24, grey) << 24;
        }
}

// The box is left, top, right, bottom, with the last column and row included; a lone visible pixel
// at (2, 1) gives 2, 1, 2, 1. Any alpha above zero counts.
void CBitmap32::GetOpaqueBounds(int32_t box[4]) const
{
    box[0] = box[1] = box[2] = box[3] = 0;
    if (!valid || width < 1 || height < 1) return;
    // Starts inside out so that the first visible pixel sets all four sides. A fully transparent
    // picture keeps this state, with left and top at the far edge and right and bottom at 0.
    box[0] = width - 1;
    box[1] = height - 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[size_t(y) * width + x] >> 24) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
}

// Red and blue are exchanged in the copy, and alpha is kept. CBitmap32_FromBitmap does not
// exchange them back. An invalid picture gives an empty TBitmap, not null.
TBitmap* CBitmap32::ToTBitmap() const
{
    TBitmap* b = TBitmap_Create();
    if (!valid) return b;
    size_t bytes = 0;
    b->AttachBuffer(NewBuffer(width, height, &bytes), bytes);
    if (!b->data) return b;
    auto* out = reinterpret_cast<uint32_t*>(b->pixels);
    for (size_t i = 0; i < size_t(width) * height; ++i) out[i] = Colour_SwapRedBlue(pixels[i]);
    return b;
}

// The bottom left pixel names the background colour. Every pixel of that colour turns transparent,
// including those enclosed by the subject, and alpha plays no part in the comparison.
void CBitmap32::RemoveBackground()
{
    if (!valid) return;
    const uint32_t key = pixels[size_t(height - 1) * width] & 0xFFFFFF;
    for (size_t i = 0; i < size_t(width) * height; ++i)
        if ((pixels[i] & 0xFFFFFF) == key) pixels[i] &= 0xFFFFFF;
    BleedTransparent();
}

// Gives transparent pixels the colour of a visible neighbour, so that filtered sampling at the
// edge does not mix in the background colour. The first visible one of left, right, above and
// below wins.
void CBitmap32::BleedTransparent()
{
    if (!valid) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& p = pixels[size_t(y) * width + x];
            if (p >> 24) continue;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= width || ny[k] < 0 || ny[k] >= height) continue;
                const uint32_t n = pixels[size_t(ny[k]) * width + nx[k]];
                if (n >> 24) {
                    // Alpha stays zero, so a pixel filled here is no source for the next one and
                    // the colour spreads by one pixel only, even though the work is done in place.
                    p = n & 0xFFFFFF;
                    break;
                }
            }
        }
}

// Each transparent pixel takes 0x20 of alpha from every pixel around it that has that much. An
// opaque pixel on a straight vertical edge touches three transparent ones and ends at 255 - 96 =
// 159.
void CBitmap32::SmoothEdges()
{
    if (!valid) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[size_t(y) * width + x] >> 24) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sx >= width || sy < 0 || sy >= height) continue;
                    uint32_t& q = pixels[size_t(sy) * width + sx];
                    // The test keeps the subtraction from borrowing below zero; the colour bits
                    // are untouched because only the top byte changes.
                    if ((q >> 24) >= 0x20) q -= 0x20000000u;
                }
        }
}

// A rectangle reaching outside the source is refused, not clipped, and yields an invalid picture.
// The sums are made in 64 bits so that large arguments cannot overflow past the test.
CBitmap32* CBitmap32_FromRect(const CBitmap32& source, int x, int y, int width, int height)
{
    auto* b = new CBitmap32();
    if (!source.valid || x < 0 || y < 0 || width < 1 || height < 1 || int64_t(x) + width > source.width ||
        int64_t(y) + height > source.height)
        return b;
    b->Allocate(width, height);
    if (!b->valid) return b;
    for (int row = 0; row < height; ++row)
        std::memcpy(b->pixels + size_t(row) * width, source.pixels + size_t(y + row) * source.width + x,
                    size_t(width) * 4);
    return b;
}

namespace {
// Smoothing depends on the transparent pixels that RemoveBackground makes, so it comes second and
// is skipped when no background is removed.
void Finish(CBitmap32* b, bool removeBackground, bool smooth)
{
    if (!removeBackground) return;
    b->RemoveBackground();
    if (smooth) b->SmoothEdges();
}

// Lock has to come before Data, because a TBitmap allocates its buffer there. The last row is
// counted by its pixels alone, since padding behind it need not exist.
bool Readable(IBitmap* bitmap, int bytesPerPixel, uint8_t** base, int* stride)
{
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w < 1 || h < 1) return false;
    uint8_t* row = nullptr;
    *base = bitmap->Lock(0, &row, stride);
    size_t size = 0;
    const uint8_t* data = bitmap->Data(&size);
    bitmap->Unlock();
    // The rows must lie inside the bitmap's buffer.
    return *base && data && *stride >= w * bytesPerPixel && *base >= data &&
           size_t(*base - data) + size_t(*stride) * size_t(h - 1) + size_t(w) * bytesPerPixel <= size;
}
}  // namespace

// Takes 24-bit and 32-bit bitmaps, whose bytes run blue, green, red; a fourth byte is dropped and
// alpha becomes 255. Any other format gives an invalid picture.
CBitmap32* CBitmap32_FromBitmapOpaque(IBitmap* bitmap, bool removeBackground, bool smooth)
{
    auto* b = new CBitmap32();
    if (!bitmap) return b;
    const int format = bitmap->GetFormat();
    if (format != kBmp32 && format != kBmp24) return b;
    const int bpp = format == kBmp32 ? 4 : 3;
    uint8_t* base = nullptr;
    int stride = 0;
    if (!Readable(bitmap, bpp, &base, &stride)) return b;
    b->Allocate(bitmap->GetWidth(), bitmap->GetHeight());
    if (!b->valid) return b;
    for (int y = 0; y < b->height; ++y) {
        const uint8_t* in = base + size_t(y) * stride;
        for (int x = 0; x < b->width; ++x, in += bpp)
            b->pixels[size_t(y) * b->width + x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    }
    Finish(b, removeBackground, smooth);
    return b;
}

// With keepAlpha only 32-bit bitmaps are accepted; a 24-bit one gives an invalid picture.
CBitmap32* CBitmap32_FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha)
{
    if (!keepAlpha) return CBitmap32_FromBitmapOpaque(bitmap, removeBackground, smooth);
    auto* b = new CBitmap32();
    uint8_t* base = nullptr;
    int stride = 0;
    if (!bitmap || bitmap->GetFormat() != kBmp32 || !Readable(bitmap, 4, &base, &stride)) return b;
    b->Allocate(bitmap->GetWidth(), bitmap->GetHeight());
    if (!b->valid) return b;
    // Copied row by row because the source stride may be wider than the picture.
    for (int y = 0; y < b->height; ++y)
        std::memcpy(b->pixels + size_t(y) * b->width, base + size_t(y) * stride, size_t(b->width) * 4);
    Finish(b, removeBackground, smooth);
    return b;
}

// Draws into a temporary 24-bit bitmap and converts that, so the result is opaque. Kinds 0 and 1
// run left to right and top to bottom, 2 goes inward from the nearest edge, 3 is elliptical, and 4
// and 5 rise to the middle and fall again. Another kind leaves the zeroed pixels, which become
// black.
CBitmap32* CBitmap32_CreateGradient(int width, int height, uint32_t c1, uint32_t c2, int kind)
{
    const int w = std::max(width, 1), h = std::max(height, 1);
    TBitmap t;
    t.SetFormat(kBmp24);
    t.SetWidth(w);
    t.SetHeight(h);
    uint8_t* row = nullptr;
    int stride = 0;
    uint8_t* base = t.Lock(0, &row, &stride);
    if (!base) return new CBitmap32();
    // The colours carry red in the low byte, while the bitmap wants blue first, so the bytes are
    // written from the high one down.
    auto put = [&](int x, int y, double f) {
        const uint32_t c = Colour_Lerp(c1, c2, f);
        uint8_t* p = base + size_t(y) * stride + size_t(x) * 3;
        p[0] = uint8_t(c >> 16);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c);
    };
    const double half = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            switch (kind) {
            // The fraction stops short of 1: four columns get 0, 0.25, 0.5 and 0.75, so the last
            // one is not quite c2.
            case 0: put(x, y, double(x) / w); break;
            case 1: put(x, y, double(y) / h); break;
            case 2: put(x, y, std::min(dx, dy) / half); break;
            case 3: put(x, y, 0.0); break;
            case 4: put(x, y, dx / (w / 2.0)); break;
            case 5: put(x, y, dy / (h / 2.0)); break;
            default: break;
            }
        }
    if (kind == 3) {
        // Paints ever smaller ellipses over each other on the c1 ground laid above, so each pixel
        // keeps the fraction of the innermost ellipse that covers it. In a 4 by 4 picture k is 0,
        // then 1, for fractions 0 and 0.5. Stopping below half keeps both radii above zero.
        for (int k = 0; k < half; ++k) {
            const double rx = (w - 2.0 * k) / 2.0, ry = (h - 2.0 * k) / 2.0;
            for (int y = k; y < h - k; ++y)
                for (int x = k; x < w - k; ++x) {
                    const double ex = (x - w / 2.0) / rx, ey = (y - h / 2.0) / ry;
                    if (ex * ex + ey * ey <= 1.0) put(x, y, k / half);
                }
        }
    }
    return CBitmap32_FromBitmapOpaque(&t, false, false);
}

// ---- helpers ----

uint32_t Colour_SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | (c & 0xFF) << 16 | ((c >> 16) & 0xFF); }

// The sides must not be negative, since the cast to size_t would make a huge count of them.
void Bitmap_SwapRedBlueInPlace(uint32_t* pixels, int width, int height)
{
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) pixels[i] = Colour_SwapRedBlue(pixels[i]);
}

void Bitmap_SetOpaque(uint32_t* pixels, int width, int height)
{
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) pixels[i] |= 0xFF000000u;
}

// Clamps to 0..1 and cuts off the fraction, so 0.5 gives 127. NaN fails the comparison and gives
// 0.
uint8_t Alpha_ToByte(double alpha) { return alpha > 0 ? uint8_t(std::fmin(alpha, 1.0) * 255.0) : 0; }

// The script colour has red in its low byte: 0x0000FF with alpha 0x80 becomes 0x80FF0000.
uint32_t Colour_ToARGB(uint32_t scriptColour, uint8_t alpha)
{
    return uint32_t(alpha) << 24 | Colour_SwapRedBlue(scriptColour & 0xFFFFFF);
}

uint32_t Colour_SetAlphaByte(uint32_t colour, uint8_t alpha) { return (colour & 0xFFFFFF) | uint32_t(alpha) << 24; }

// The float counterpart of Colour_Lerp, which can round differently where the two precisions
// disagree.
uint32_t Colour_MergeFloat(uint32_t c1, uint32_t c2, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float a = float((c1 >> shift) & 0xFF), b = float((c2 >> shift) & 0xFF);
        out |= (uint32_t(int64_t(std::nearbyint(a * (1.0f - t) + b * t))) & 0xFF) << shift;
    }
    return out;
}

// Mixes the three low bytes separately and leaves the top byte zero. Halfway from 0 to 255 is
// 127.5, rounded to 128 in the default rounding mode. t is not clamped: outside 0..1 a channel can
// wrap, as 255 at t = 2 from 0 gives 510, kept as 254.
uint32_t Colour_Lerp(uint32_t c1, uint32_t c2, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double a = double((c1 >> shift) & 0xFF), b = double((c2 >> shift) & 0xFF);
        out |= (uint32_t(int64_t(std::nearbyint(a * (1.0 - t) + b * t))) & 0xFF) << shift;
    }
    return out;
}
