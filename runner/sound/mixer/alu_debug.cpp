// The audio display of the in-game debug overlay: one row per source that
// has been played, with its queue drawn as boxes.
#include <cmath>

#include "runner/sound/mixer/al_records.h"
#include "runner/sound/mixer/debug_overlay.h"

namespace {

// Draws a snapshot of the current context's sources as rows of text, coloured by whether each is
// playing, paused or stopped. The context lock is held for the whole drawing, so the source list
// and queues can't be changed by another holder halfway through. Column widths are measured once
// from sample text, and each queued buffer follows as a box, with a marker at the play position in
// the current one.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kMarker = 0xFFFF0000;

// Shows a gain as a whole number with 65536 standing for 1.0, so 0.5 prints as 32768. Out-of-range
// values are pinned and NaN becomes 0, because converting those to int is undefined.
int GainAsFixed(float gain)
{
    const float v = gain * 65536.0f;
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int(v);
}

}  // namespace

void AL_DrawSourceDebug()
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    const float line = DebugOverlay_LineHeight;
    float y = 100.0f;
    DebugDraw_OutlinedText(10.0f, y, kOutline, kWhite, "Audio Debug!");
    y += line;
    DebugDraw_OutlinedText(10.0f, y, kOutline, kWhite, "Active Sources");
    y += line;

    const float w3 = float(DebugDraw_TextWidth("MMM", 3));
    const float w5 = float(DebugDraw_TextWidth("MMMMM", 5));
    const float w8 = float(DebugDraw_TextWidth("MMMMMMMM", 8));
    for (const ALsource* s = ctx->sourceHead; s; s = s->next) {
        uint32_t colour;
        if (s->state == AL_PLAYING) colour = 0xFFFFFFFF;
        else if (s->state == AL_PAUSED) colour = 0xFF00FFFF;
        else if (s->state == AL_STOPPED) colour = 0xFF0000FF;
        else continue;

        const ALbuffer* current = s->currentBuffer;
        float x = 10.0f;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%d", int(s->id));
        x += w3;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%d", current ? int(current->id) : -1);
        x += w3;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%d", s->processed);
        x += w3;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%d", s->queued);
        x += w3;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%d", GainAsFixed(s->lastMixedGain));
        x += w5;
        // An unnamed buffer shows as blank and a source without a buffer as "none", so a null
        // string never reaches the %s format.
        const char* name = current ? (current->name ? current->name : "") : "none";
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%-10s", name);
        x += 2.0f * w8;
        DebugDraw_OutlinedText(x, y, kOutline, colour, "%08x", s->positionFrames);
        x += w8;

        for (const ALbuffer* q = s->queueHead; q; q = q->queueNext) {
            DebugDraw_FilledRect(x, y, 100.0f, line, colour);
            DebugDraw_OutlinedText(x + 40.0f, y, 0, kMarker, "%d", int(q->id));
            // An empty buffer has no position to show, and the test also prevents a division by
            // zero.
            if (q == current && q->frames > 0) {
                // The box is 100 pixels wide, so this is a percentage: frame 4000 of 16000 puts
                // the marker 25 pixels in. The product is taken in 64 bits since a long position
                // times 100 can exceed 32.
                const float at = float(uint64_t(s->positionFrames) * 100 / q->frames);
                DebugDraw_FilledRect(x + at, y, 1.0f, line, kMarker);
            }
            // The box width plus a gap of 5 pixels.
            x += 105.0f;
        }
        y += line;
    }
}
