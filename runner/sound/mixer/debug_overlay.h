// What the audio display needs of the in-game debug overlay.
#pragma once
#include <cstdint>

// Bit 0x10 shows the mixer's audio display, bit 0x20 the sync-group display;
// the same word as the runner options' overlay flags.
extern uint32_t& DebugOverlay_Flags;
// The line step of the overlay's text.
extern float DebugOverlay_LineHeight;

void DebugDraw_FilledRect(float x, float y, float width, float height, uint32_t colour);
// Text with a one-pixel outline; nothing for a null format. The drawn width + 2.
float DebugDraw_OutlinedText(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// At most maxChars characters at whole pixels; the drawn width.
float DebugDraw_TextCore(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars);
float DebugDraw_Text(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Centred over width.
void DebugDraw_CentredText(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Width in pixels of at most maxChars characters of the text.
int DebugDraw_TextWidth(const char* text, int maxChars);
