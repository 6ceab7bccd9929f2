// Feeds arbitrary bytes to the PNG, JPEG and GIF decoders and to the BMP
// reader, the way image files from disk or the network reach them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/core/console.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // The decoders' complaints are expected here by the million.
    Console_StdoutSink = [](const char*, size_t) {};
    // An exact-size copy, so that any read past the end is caught.
    const std::vector<uint8_t> data(bytes, bytes + size);
    const uint8_t* p = data.empty() ? nullptr : data.data();
    int w = 0, h = 0;
    Image_Free(PNG_Decode(p, size, &w, &h, false));
    PNG_ReadSize(p, size, &w, &h, true);
    Image_Free(JPEG_Decode(p, size, &w, &h));
    Image_Free(GIF_Decode(p, size, &w, &h));
    TBitmap bitmap;
    if (bitmap.LoadFromStream({p, size})) {
        std::unique_ptr<CBitmap32> b(CBitmap32_FromBitmap(&bitmap, true, true, false));
        std::unique_ptr<CBitmap32> alpha(CBitmap32_FromBitmap(&bitmap, false, false, true));
    }
    return 0;
}
