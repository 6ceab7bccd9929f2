// Image files made with the libraries themselves, for the decoder tests.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace imagefiles {

// Encodes small PNG, JPEG and GIF files into byte vectors, with nothing written to disk. A PNG or
// GIF is described by a spec, and the library hands its output piece by piece to a callback that
// appends to the vector; a JPEG goes through libjpeg's own memory buffer and is copied out. Pixel
// data must cover the whole image, since its length is not checked. A libpng error gives an empty
// vector, while a libjpeg error ends the process.
struct PngSpec {
    int width, height;
    int colourType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    bool interlaced = false;
    std::vector<uint8_t> rows = {};  // packed rows as libpng takes them
    std::vector<png_color> palette = {};
    // Alphas of the first palette entries; may be shorter than the palette.
    std::vector<uint8_t> trns = {};
};

inline void PngAppend(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline std::vector<uint8_t> MakePng(const PngSpec& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so any failing call below ends in the empty
    // result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngAppend, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    png_write_info(png, info);
    if (s.bitDepth == 16) png_set_swap(png);  // rows are given little-endian
    // Derived from the data, so it serves every pixel format: 243 bytes for 9 x 9 RGB give 27 a
    // row. The height must not be 0.
    const size_t stride = s.rows.size() / size_t(s.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < s.height; ++y) rows.push_back(const_cast<png_bytep>(s.rows.data() + size_t(y) * stride));
    // Takes the full rows and runs the interlacing passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// RGB rows (3 bytes a pixel), or gray rows (1 byte) when components is 1.
inline std::vector<uint8_t> MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // Set before the compressor is created, because creating it can already report an error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE keeps the file baseline, so its frame header has the 0xC0 marker that the
    // oversized-header test searches for.
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg may replace the buffer as it grows, so mem and size are final only after
    // jpeg_finish_compress. The buffer then belongs to the caller, who releases it with free.
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

struct GifSpec {
    int screenWidth, screenHeight;
    std::vector<GifColorType> globalMap;  // empty: none
    int transparent = -1;                 // graphics-control block when >= 0
    int left = 0, top = 0, width, height;
    std::vector<GifColorType> localMap = {};  // empty: none
    // One colour index per byte, width * height of them, covering the image and not the screen.
    std::vector<uint8_t> raster = {};
};

inline int GifAppend(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    // giflib takes any other count as a failed write.
    return n;
}

inline ColorMapObject* Map(const std::vector<GifColorType>& colours)
{
    if (colours.empty()) return nullptr;
    // giflib accepts only powers of two, so six colours are padded with black to eight. The caller
    // frees the returned map.
    int n = 2;
    while (n < int(colours.size())) n *= 2;
    std::vector<GifColorType> padded(colours);
    padded.resize(size_t(n), GifColorType{0, 0, 0});
    return GifMakeMapObject(n, padded.data());
}

inline std::vector<uint8_t> MakeGif(const GifSpec& s)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifAppend, &error);
    ColorMapObject* global = Map(s.globalMap);
    ColorMapObject* local = Map(s.localMap);
    // Has to come before the screen descriptor, which writes the version; the transparency block
    // belongs to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 8, 0, global);
    if (s.transparent >= 0) {
        // The flag for a transparent index, two bytes of delay, then the index. The block applies
        // to the image that follows it, so it is written before the image descriptor.
        const GifByteType gcb[4] = {1, 0, 0, GifByteType(s.transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcb);
    }
    EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, false, local);
    for (int y = 0; y < s.height; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(s.raster.data() + size_t(y) * s.width), s.width);
    // Writes the trailer byte and frees gif. giflib made its own copies of both maps, so the ones
    // made here are freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

}  // namespace imagefiles
