#include "runner/debug/debug_menu.h"

#include <cstdlib>

#include "runner/graphics/display.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/core/options.h"
#include "runner/run/rooms.h"

// The unlock sequence: down the left edge from the top corner, then along
// the bottom edge to the right corner (a large "L"), tolerance one cell.
const TapCell kUnlockSequence[kUnlockLength] = {
    {0, 0, 1}, {0, 4, 1}, {0, 9, 1}, {3, 9, 1}, {6, 9, 1}, {9, 9, 1}, {9, 6, 1},
};
// The activation sequence, once the menu shows: a "Z" from the top-left
// corner, top edge right, diagonal back down, bottom edge right; exact cells.
const TapCell kMenuSequence[kMenuLength] = {
    {0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {7, 3, 0}, {4, 5, 0}, {1, 8, 0}, {5, 9, 0}, {9, 9, 0},
};

namespace {

int32_t g_Progress = 0;

uint32_t& Flags() { return g_Options.debugOverlayFlags; }

// One step along a sequence; true when it completes.
bool TapStep(const TapCell* sequence, int32_t length, const DebugMenuInput& in)
{
    if (in.width <= 0 || in.height <= 0) return false;
    const int32_t column = in.x * 10 / in.width;
    const int32_t row = in.y * 10 / in.height;
    if (column < 0 || column > 9 || row < 0 || row > 9) return false;
    if (g_Progress >= length) g_Progress = 0;
    const TapCell& e = sequence[g_Progress];
    if (std::abs(column - e.column) <= e.tolerance && std::abs(row - e.row) <= e.tolerance) {
        if (++g_Progress == length) {
            g_Progress = 0;
            return true;
        }
    } else {
        g_Progress = 0;
    }
    return false;
}

}  // namespace

void DebugMenu_Reset() { g_Progress = 0; }

void DebugMenu_Step(const DebugMenuInput& in)
{
    const int32_t x = in.x, y = in.y, w = in.width;
    if (!(Flags() & kOverlayMenuShown)) {
        if (in.held && TapStep(kUnlockSequence, kUnlockLength, in)) Flags() |= kOverlayMenuShown;
        return;
    }
    if (in.held && w - 80 < x && x < w - 16 && 81 <= y && y <= 95) Flags() &= ~(kOverlayMenuShown | kOverlayMenuActive);
    if (Flags() & kOverlayMenuActive) {
        if (!in.held) return;
        if (11 <= x && x <= 73 && 11 <= y && y <= 25) Flags() ^= kOverlayTiming;
        else if (10 < x && x < 74 && 30 < y && y < 46) Flags() ^= kOverlayAudio;
    } else if (in.held && TapStep(kMenuSequence, kMenuLength, in)) {
        Flags() |= kOverlayMenuActive;
    }
}

bool DebugMenu_ReadInput(DebugMenuInput* input)
{
    const int32_t ww = Window_GetClientWidth(), wh = Window_GetClientHeight();
    if (ww <= 0 || wh <= 0) return false;
    int32_t sw = ww, sh = wh;
    if (const CGameRoom* room = Run_CurrentRoom) {
        if (room->viewsEnabled && room->views[0].visible) {
            sw = room->views[0].portWidth;
            sh = room->views[0].portHeight;
        } else {
            sw = room->width;
            sh = room->height;
        }
    }
    input->x = int32_t(int64_t(IO_MouseRawX(0)) * sw / ww);
    input->y = int32_t(int64_t(IO_MouseRawY(0)) * sh / wh);
    input->held = IO_MouseButtonHeld(1, 0);
    input->width = Graphics_GetBackbufferWidth();
    input->height = Graphics_GetBackbufferHeight();
    return true;
}
