// Until the device reads its frames back there is no image to save.
#include "runner/graphics/screen_capture.h"

uint32_t* Graphics_ReadScreen(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    return nullptr;
}
