/*
 * Turns PNG, JPEG and GIF bytes held in memory into 32-bit pixel blocks, and packs RGBA pixels
 * into PNG bytes. Image_Decode picks a decoder from the leading bytes; each decoder feeds its
 * library from the given buffer and checks the sides before pixel memory is allocated. Faults in
 * libpng and libjpeg leave by longjmp and land in a helper that returns false, so whatever must be
 * released sits in a struct owned by the helper's caller. GIF faults are ordinary return codes.
 * Finished pixels change owner only on success; on failure they are freed here.
 */
#include "runner/graphics/image_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "runner/core/console.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"

// Must stay in step with the allocators used below: each decoder's pixels come from malloc or
// calloc, so they may not be released with delete. Null is accepted.
void Image_Free(void* pixels) { std::free(pixels); }

// The parameters are unsigned 64-bit, so a negative int passed through a cast becomes huge and
// fails the upper test. With both sides at most 16384, width * height * 4 is at most 2^30 bytes,
// so the later size products cannot overflow.
static bool SizeAccepted(uint64_t w, uint64_t h) { return w >= 1 && h >= 1 && w <= kImageMaxSide && h <= kImageMaxSide; }

// ---- PNG ----

namespace {

struct PngSource {
    const uint8_t* at;
    size_t left;
};

void PngRead(png_structp png, png_bytep out, size_t count)
{
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // Tested before the copy, so no byte beyond the buffer is read. png_error does not return; it
    // ends at the setjmp in PngReadInto.
    if (count > s->left) png_error(png, "truncated");
    std::memcpy(out, s->at, count);
    s->at += count;
    s->left -= count;
}

// libpng reports through these instead of the error stream; an error never
// returns to libpng.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Lives in the frame of PNG_Decode or PNG_ReadSize, outside the function that libpng jumps back
// into, so the destructor runs normally on success and failure alike. A caller that wants to keep
// the pixels must take them out and null the field first.
struct PngRead_ {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint32_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    int width = -1, height = -1;

    ~PngRead_()
    {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::free(rows);
        std::free(pixels);
    }
};

// Reads the header (and the image unless headerOnly) into r; false on any fault.
bool PngReadInto(PngRead_* r, const uint8_t* data, size_t size, bool headerOnly)
{
    // The length is tested before png_sig_cmp, which reads eight bytes.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        g_DebugConsole->Output("Not a PNG");
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (r->png) r->info = png_create_info_struct(r->png);
    if (!r->info) {
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }
    // The signature has already been checked, so the source starts after it; png_set_sig_bytes
    // below tells libpng the same number. The two eights must agree or the first chunk is read
    // from the wrong place.
    PngSource source{data + 8, size - 8};
    // Any libpng fault from here on returns to this point with a nonzero value. Nothing is freed
    // here: the structs and buffers hang on r and go with its destructor.
    if (setjmp(png_jmpbuf(r->png))) {
        g_DebugConsole->Output("ReadPNG :: a PNG error occured");
        return false;
    }
    png_set_read_fn(r->png, &source, PngRead);
    png_set_sig_bytes(r->png, 8);
    png_set_user_limits(r->png, kImageMaxSide, kImageMaxSide);
    png_read_info(r->png, r->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(r->png, r->info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    if (!SizeAccepted(w, h)) return false;
    // Transparency in a tRNS chunk is not part of the colour type, so it is asked for separately;
    // it decides below between expanding that chunk and adding a constant alpha.
    const bool transparency = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
    // The transforms bring each kind of PNG to four 8-bit channels in the order B, G, R, A. A
    // 2-bit grey image without tRNS, for example, is widened to 8 bits, tripled to RGB, given
    // alpha 255 and then swapped to BGR.
    if (depth == 16) png_set_strip_16(r->png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r->png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
    if (transparency) png_set_tRNS_to_alpha(r->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r->png);
    // Opaque alpha is added only when neither the colour type nor a tRNS chunk supplies one,
    // otherwise real transparency would be in conflict with the filler.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(r->png);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    // The row pointers below are spaced width * 4 bytes apart, so a row of another length would
    // run into its neighbour or past the block. The check has to follow png_read_update_info,
    // which applies the transforms to the reported row size.
    if (png_get_rowbytes(r->png, r->info) != size_t(w) * 4) return false;
    r->width = int(w);
    r->height = int(h);
    if (headerOnly) return true;
    // Both blocks are stored in r at once, so if one allocation fails the destructor still frees
    // the other.
    r->pixels = static_cast<uint32_t*>(std::malloc(size_t(w) * h * 4));
    r->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!r->pixels || !r->rows) return false;
    for (png_uint_32 y = 0; y < h; ++y) r->rows[y] = reinterpret_cast<png_bytep>(r->pixels + size_t(y) * w);
    png_read_image(r->png, r->rows);
    // Up to the end chunk: a file cut short anywhere is refused.
    png_read_end(r->png, nullptr);
    return true;
}

}  // namespace

uint32_t* PNG_Decode(const uint8_t* data, size_t size, int* width, int* height, bool applyScale)
{
    *width = *height = -1;
    PngRead_ r;
    if (!PngReadInto(&r, data, size, false)) return nullptr;
    int w = r.width, h = r.height;
    // A scale of 4 halves twice: 100x50 becomes 50x25 and then 25x12. The loop stops early once a
    // side is 1, since a further halving would make it 0. Each pass works in place, so the block
    // keeps its full allocated size.
    for (int s = applyScale ? Texture_GlobalScale : 1; s > 1 && w >= 2 && h >= 2; s /= 2) {
        Image_HalveBox(w / 2, h / 2, r.pixels, w, h, r.pixels);
        w /= 2;
        h /= 2;
    }
    *width = w;
    *height = h;
    // Clearing the field passes ownership to the caller; otherwise the destructor of r would free
    // the block being returned.
    uint32_t* pixels = r.pixels;
    r.pixels = nullptr;
    return pixels;
}

bool PNG_ReadSize(const uint8_t* data, size_t size, int* width, int* height, bool applyScale)
{
    *width = *height = -1;
    PngRead_ r;
    if (!PngReadInto(&r, data, size, true)) return false;
    int w = r.width, h = r.height;
    // As the decode halves: both sides together, while both allow.
    for (int s = applyScale ? Texture_GlobalScale : 1; s > 1 && w >= 2 && h >= 2; s /= 2) {
        w /= 2;
        h /= 2;
    }
    *width = w;
    *height = h;
    return true;
}

void Image_HalveBox(int dstWidth, int dstHeight, uint32_t* dst, int srcWidth, int srcHeight, const uint32_t* src)
{
    if (dstWidth < 1 || dstHeight < 1 || srcWidth < 1 || srcHeight < 1) return;
    // The steps are 16.16 fixed point. Shrinking 5 columns to 2 gives a step of 2.5, so the output
    // columns start at source columns 0 and 2 and average 0 with 1 and 2 with 3; column 4 is not
    // used. The products are taken in 64 bits so that they do not overflow.
    const uint32_t stepX = (uint32_t(srcWidth) << 16) / uint32_t(dstWidth);
    const uint32_t stepY = (uint32_t(srcHeight) << 16) / uint32_t(dstHeight);
    for (int y = 0; y < dstHeight; ++y) {
        const int sy = std::min(int((uint64_t(y) * stepY) >> 16), srcHeight - 1);
        const int sy2 = std::min(sy + 1, srcHeight - 1);
        for (int x = 0; x < dstWidth; ++x) {
            const int sx = std::min(int((uint64_t(x) * stepX) >> 16), srcWidth - 1);
            const int sx2 = std::min(sx + 1, srcWidth - 1);
            // All four samples are copied before the output pixel is stored. When halving in
            // place, the write position is never ahead of the samples still to be read, because
            // rows and columns are visited in ascending order.
            const uint32_t p[4] = {src[size_t(sy) * srcWidth + sx], src[size_t(sy) * srcWidth + sx2],
                                   src[size_t(sy2) * srcWidth + sx], src[size_t(sy2) * srcWidth + sx2]};
            uint32_t out = 0;
            // Each byte is averaged on its own, alpha included, and rounded down: 255, 255, 255
            // and 254 give 1019 / 4 = 254. Colour is not weighted by alpha.
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                out |= (sum / 4) << shift;
            }
            dst[size_t(y) * dstWidth + x] = out;
        }
    }
}

namespace {
struct PngSink {
    unsigned char* data = nullptr;
    size_t size = 0, capacity = 0;
    bool failed = false;
};

void PngWrite(png_structp png, png_bytep bytes, size_t count)
{
    auto* s = static_cast<PngSink*>(png_get_io_ptr(png));
    // Capacity doubles from 4096 until the new bytes fit: with 4000 held and 200 arriving, 4200
    // exceeds 4096 and the block grows to 8192. If realloc fails, the old block stays in the sink
    // and PNG_Encode frees it.
    if (s->size + count > s->capacity) {
        size_t c = s->capacity ? s->capacity * 2 : 4096;
        while (c < s->size + count) c *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(s->data, c));
        if (!grown) png_error(png, "out of memory");
        s->data = grown;
        s->capacity = c;
    }
    std::memcpy(s->data + s->size, bytes, count);
    s->size += count;
}
// The sink is plain memory, so there is nothing to flush.
void PngFlush(png_structp) {}

// Holds only what libpng needs while writing. The output bytes are kept apart in PngSink so that
// they outlive this destructor.
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    ~PngWriteState()
    {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        std::free(rows);
    }
};

bool EncodeInto(PngWriteState* st, PngSink* sink, const void* pixels, int width, int height)
{
    st->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!st->png) {
        g_DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    st->info = png_create_info_struct(st->png);
    if (!st->info) {
        g_DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
        return false;
    }
    st->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (!st->rows) return false;
    for (int y = 0; y < height; ++y)
        st->rows[y] = const_cast<png_bytep>(static_cast<const png_byte*>(pixels) + size_t(y) * size_t(width) * 4);
    // Names the step in progress for the message after a jump. The pointer itself is volatile
    // because it changes between setjmp and longjmp, and an ordinary local would then have an
    // indeterminate value.
    const char* volatile stage = "[write_png_file] Error during init_io\n";
    if (setjmp(png_jmpbuf(st->png))) {
        g_DebugConsole->Output("%s", stage);
        return false;
    }
    png_set_write_fn(st->png, sink, PngWrite, PngFlush);
    stage = "[write_png_file] Error during writing header\n";
    // No BGR swap is set here, so bytes go out as R, G, B, A. The decoders above produce B, G, R,
    // A; passing their pixels in unchanged would exchange red and blue.
    png_set_IHDR(st->png, st->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(st->png, st->info);
    stage = "[write_png_file] Error during writing bytes";
    png_write_image(st->png, st->rows);
    stage = "[write_png_file] Error during end of write";
    png_write_end(st->png, nullptr);
    return true;
}
}  // namespace

bool PNG_Encode(const void* pixels, int width, int height, unsigned char** out, size_t* outSize)
{
    *out = nullptr;
    *outSize = 0;
    if (!pixels || !SizeAccepted(uint64_t(width), uint64_t(height))) return false;
    PngSink sink;
    bool ok;
    {
        // The inner scope destroys the libpng state before the result is judged, while the sink
        // survives to be freed or handed over.
        PngWriteState st;
        ok = EncodeInto(&st, &sink, pixels, width, height);
    }
    if (!ok) {
        std::free(sink.data);
        return false;
    }
    *out = sink.data;
    *outSize = sink.size;
    return true;
}

void Graphics_WritePNG(const char* fileName, const void* pixels, int width, int height)
{
    unsigned char* bytes = nullptr;
    size_t size = 0;
    if (!fileName || !PNG_Encode(pixels, width, height, &bytes, &size)) return;
    if (!LoadSave_WriteFile(fileName, bytes, size)) g_DebugConsole->Output("Cannot write the PNG file %s\n", fileName);
    std::free(bytes);
}

// ---- JPEG ----

namespace {
// The base must remain the first member: libjpeg passes back a pointer to it, and the handlers
// cast that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned;
};

[[noreturn]] void JpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A warning means corrupt or missing data (a truncated file among them): the
// image is refused rather than shown half grey, at once, since a few damaged
// bytes can otherwise stand for a long decode of the largest image.
void JpegMessage(j_common_ptr cinfo, int level)
{
    // Warnings arrive with a negative level; zero and above are trace messages and are dropped.
    if (level >= 0) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    err->warned = true;
    std::longjmp(err->jump, 1);
}

// Allocated by JPEG_Decode and reached through a pointer, so the fields set after setjmp still
// hold their values after a longjmp.
struct JpegState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    uint32_t* pixels = nullptr;
    uint8_t* row = nullptr;
    bool created = false;
};

bool JpegRun(JpegState* s, const uint8_t* data, size_t size)
{
    // The standard handlers are filled in first and two of them replaced. This and the setjmp come
    // before jpeg_create_decompress, because creating the decompressor can already report an
    // error.
    s->cinfo.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = JpegFail;
    s->err.base.emit_message = JpegMessage;
    s->err.warned = false;
    if (setjmp(s->err.jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!SizeAccepted(s->cinfo.image_width, s->cinfo.image_height)) return false;
    jpeg_start_decompress(&s->cinfo);
    const int w = int(s->cinfo.output_width), h = int(s->cinfo.output_height), n = s->cinfo.output_components;
    // The pixel loop below understands only 1, 3 or 4 bytes per pixel, and the row buffer is sized
    // from the same count.
    if (!SizeAccepted(uint64_t(w), uint64_t(h)) || (n != 1 && n != 3 && n != 4)) return false;
    s->row = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(n)));
    s->pixels = static_cast<uint32_t*>(std::malloc(size_t(w) * size_t(h) * 4));
    if (!s->row || !s->pixels) return false;
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        // Taken before the read, since jpeg_read_scanlines advances output_scanline.
        const int y = int(s->cinfo.output_scanline);
        JSAMPROW rows[1] = {s->row};
        if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1) return false;
        uint32_t* out = s->pixels + size_t(y) * size_t(w);
        const uint8_t* in = s->row;
        for (int x = 0; x < w; ++x, in += n) {
            // Multiplying by 0x010101 copies the grey byte into all three colours: 0x80 gives
            // 0x808080, and with opaque alpha 0xFF808080.
            if (n == 1) out[x] = 0xFF000000u | in[0] * 0x010101u;
            else if (n == 3) out[x] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            else out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        }
    }
    jpeg_finish_decompress(&s->cinfo);
    return !s->err.warned;
}
}  // namespace

uint32_t* JPEG_Decode(const uint8_t* data, size_t size, int* width, int* height)
{
    *width = *height = -1;
    if (!data || size == 0) return nullptr;
    auto* s = new JpegState{};
    const bool ok = JpegRun(s, data, size);
    uint32_t* pixels = nullptr;
    // The sizes must be read before the decompressor is destroyed. On failure the partly filled
    // block is freed; the row buffer and the state go in both cases.
    if (ok) {
        *width = int(s->cinfo.output_width);
        *height = int(s->cinfo.output_height);
        pixels = s->pixels;
    } else {
        std::free(s->pixels);
    }
    if (s->created) jpeg_destroy_decompress(&s->cinfo);
    std::free(s->row);
    delete s;
    return pixels;
}

// ---- GIF ----

namespace {
struct GifSource {
    const uint8_t* at;
    size_t left;
};

int GifRead(GifFileType* gif, GifByteType* out, int count)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    // Near the end fewer bytes than asked for are returned, and giflib takes the short count as a
    // read error. That is how truncation shows up.
    const size_t n = count < 0 ? 0 : std::min(size_t(count), s->left);
    std::memcpy(out, s->at, n);
    s->at += n;
    s->left -= n;
    return int(n);
}

uint32_t* Refuse(uint32_t* pixels)
{
    std::free(pixels);
    return nullptr;
}

// The first image of an open GIF on a transparent screen; null on any fault.
uint32_t* GifFirstImage(GifFileType* gif)
{
    const int sw = gif->SWidth, sh = gif->SHeight;
    if (!SizeAccepted(uint64_t(sw), uint64_t(sh))) return nullptr;
    int transparent = -1;
    GifRecordType record;
    for (;;) {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return nullptr;
        if (record == TERMINATE_RECORD_TYPE) return nullptr;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return nullptr;
            // The first byte of an extension block is its length. Bit 0 of the flags says whether
            // the last byte names a transparent index; a later control block replaces an earlier
            // one, and -1 matches no index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            // The remaining sub-blocks must be consumed before the next record type can be read.
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return nullptr;
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) return nullptr;
    const GifImageDesc& d = gif->Image;
    // The image's own palette takes precedence over the screen's.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || d.Width < 1 || d.Height < 1 || d.Width > kImageMaxSide || d.Height > kImageMaxSide)
        return nullptr;
    std::vector<GifPixelType> raster(size_t(d.Width) * size_t(d.Height));
    if (d.Interlace) {
        // Interlaced rows arrive in four passes. For a height of 10 they are 0 and 8, then 4, then
        // 2 and 6, then 1, 3, 5, 7 and 9.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < d.Height; y += kStep[pass])
                if (DGifGetLine(gif, raster.data() + size_t(y) * d.Width, d.Width) == GIF_ERROR) return nullptr;
    } else {
        for (int y = 0; y < d.Height; ++y)
            if (DGifGetLine(gif, raster.data() + size_t(y) * d.Width, d.Width) == GIF_ERROR) return nullptr;
    }
    // Zeroed memory is transparent black, which remains wherever the image does not cover the
    // screen or is transparent.
    auto* pixels = static_cast<uint32_t*>(std::calloc(size_t(sw) * size_t(sh), 4));
    if (!pixels) return nullptr;
    for (int y = 0; y < d.Height; ++y) {
        const int sy = d.Top + y;
        if (sy < 0 || sy >= sh) continue;
        for (int x = 0; x < d.Width; ++x) {
            const int sx = d.Left + x;
            const int index = raster[size_t(y) * d.Width + x];
            // The image may hang over the screen, so each pixel is clipped: on a screen 16 wide
            // with Left at 10, columns 6 and up are dropped. Indices beyond the palette are left
            // transparent.
            if (sx < 0 || sx >= sw || index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            pixels[size_t(sy) * sw + sx] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    }
    // The rest of the file is walked to its trailer (not decoded): a file cut
    // short anywhere is refused.
    for (;;) {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Refuse(pixels);
        if (record == TERMINATE_RECORD_TYPE) break;
        int code = 0;
        GifByteType* block = nullptr;
        if (record == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return Refuse(pixels);
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Refuse(pixels);
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            // Fetching the raw code blocks steps over a later image's compressed data without
            // decompressing it.
            if (DGifGetImageDesc(gif) == GIF_ERROR || DGifGetCode(gif, &code, &block) == GIF_ERROR)
                return Refuse(pixels);
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return Refuse(pixels);
        }
    }
    return pixels;
}
}  // namespace

uint32_t* GIF_Decode(const uint8_t* data, size_t size, int* width, int* height)
{
    *width = *height = -1;
    if (!data) return nullptr;
    GifSource source{data, size};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &error);
    if (!gif) return nullptr;
    uint32_t* pixels = GifFirstImage(gif);
    // The reported size is that of the whole screen, which may be larger than the first image, and
    // is read before the file is closed.
    if (pixels) {
        *width = gif->SWidth;
        *height = gif->SHeight;
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height)
{
    *width = *height = -1;
    if (!data || size < 4) return nullptr;
    // Only enough bytes to tell the kinds apart are compared; the decoders do the full checks.
    // PNGs taken by this route are not scaled down.
    if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return PNG_Decode(data, size, width, height, false);
    if (data[0] == 0xFF && data[1] == 0xD8) return JPEG_Decode(data, size, width, height);
    if (data[0] == 'G' && data[1] == 'I' && data[2] == 'F') return GIF_Decode(data, size, width, height);
    return nullptr;
}
