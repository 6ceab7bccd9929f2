// Until the device reads its frames back and the PNG writer exists, there is
// no image to save.
#include "runner/graphics/screen_capture.h"

uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    return nullptr;
}

bool Graphics_WritePNG(const char*, const uint32_t*, int32_t, int32_t) { return false; }

void Bitmap_SwapRedBlueInPlace(uint32_t* pixels, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t c = pixels[i];
        pixels[i] = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
    }
}
