// The debug overlay's drawing until the overlay exists: measures text as
// the overlay's font would (fixed 8-pixel advances) and draws nothing.
#include "runner/sound/mixer/debug_overlay.h"

#include "runner/run/options.h"

uint32_t& DebugOverlay_Flags = g_Options.debugOverlayFlags;
float DebugOverlay_LineHeight = 16.0f;

void DebugDraw_FilledRect(float, float, float, float, uint32_t) {}

void DebugDraw_OutlinedText(float, float, uint32_t, uint32_t, const char*, ...) {}

int DebugDraw_TextWidth(const char* text, int maxChars)
{
    if (!text) return 0;
    int width = 0;
    for (int i = 0; i < maxChars && text[i]; ++i)
        if (static_cast<unsigned char>(text[i]) >= ' ') width += 8;
    return width;
}
