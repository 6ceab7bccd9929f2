// Image decoding and PNG writing over libpng, libjpeg and giflib. Decoders
// return 32-bit pixels 0xAARRGGBB (bytes B, G, R, A), rows top to bottom, in
// a block the caller frees with Image_Free; null (sizes -1) for an image that
// is damaged, truncated or too large. Reads never leave the given bytes.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest side a decoder accepts; larger images are refused before any
// pixel memory is taken.
constexpr int kImageMaxSide = 16384;

// With applyScale the image is halved while the global texture scale allows.
uint32_t* PNG_Decode(const uint8_t* data, size_t size, int* width, int* height, bool applyScale);
// Only the header; the size is divided by the global texture scale when asked.
bool PNG_ReadSize(const uint8_t* data, size_t size, int* width, int* height, bool applyScale);
uint32_t* JPEG_Decode(const uint8_t* data, size_t size, int* width, int* height);
uint32_t* GIF_Decode(const uint8_t* data, size_t size, int* width, int* height);
// Chooses the decoder by the signature; null for an unknown kind.
uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height);
void Image_Free(void* pixels);

// Box-filters source into a destination of about half its size; may work in place.
void Image_HalveBox(int dstWidth, int dstHeight, uint32_t* dst, int srcWidth, int srcHeight, const uint32_t* src);

// An 8-bit RGBA PNG in memory from pixels whose bytes are R, G, B, A; false on failure.
bool PNG_Encode(const void* pixels, int width, int height, unsigned char** out, size_t* outSize);
// Writes such a PNG into the save area, whole or not at all; failures go to
// the debug console.
void Graphics_WritePNG(const char* fileName, const void* pixels, int width, int height);
