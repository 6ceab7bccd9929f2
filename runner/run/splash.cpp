/*
 * Draws the start-up splash and hands the built-in image table to the renderer. The picture comes
 * either from that table, loaded once and kept in g_EmbeddedSplash, or from a file whose texture
 * lives for a single showing. Run_ShowSplash picks the source, then draws it frame by frame
 * through DrawSplash, which takes its rectangle from Splash_Rect. Splash_Free must run before the
 * device goes, since the kept texture outlives the showing.
 */
#include "runner/run/splash.h"

#include <cstdint>

#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/core/game_file.h"

// The two symbols bracket the embedded table: the second marks the byte just past its end, so
// their distance is the length.
extern "C" const uint8_t Runner_BuiltinImages[];
extern "C" const uint8_t Runner_BuiltinImagesEnd[];

namespace {
constexpr int kSplashImage = 17;
constexpr uint32_t kInfoEmbeddedSplash = 0x10000;
PlatformTexture* g_EmbeddedSplash = nullptr;

void DrawSplash(PlatformTexture* t)
{
    const int ww = g_Display.windowWidth, wh = g_Display.windowHeight;
    Graphics_SetProjectionOrtho(0, 0, float(ww), float(wh), 0);
    float r[4];
    Splash_Rect(t->width, t->height, ww, wh, r);
    // With no room in the batch this frame shows only the cleared background.
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, t, 24, 6));
    if (!v) return;
    const uint32_t c = 0xFFFFFFFFu;
    // Two triangles share the diagonal from top left to bottom right, so those two corners appear
    // twice.
    v[0] = {r[0], r[1], 0, c, 0, 0};
    v[1] = {r[2], r[1], 0, c, 1, 0};
    v[2] = {r[2], r[3], 0, c, 1, 1};
    v[3] = {r[2], r[3], 0, c, 1, 1};
    v[4] = {r[0], r[3], 0, c, 0, 1};
    v[5] = {r[0], r[1], 0, c, 0, 0};
}

// "splash.png" beside the program, else in the save area; null when neither.
PlatformTexture* LoadSplashFile()
{
    const std::string& exe = Win32_GetExePath();
    size_t size = 0;
    // Keeps the path up to and including its last slash: "/games/a/run" gives "/games/a/". Without
    // a slash, rfind gives npos, which plus one wraps to 0, and the bare file name is used.
    unsigned char* bytes = File_ReadWhole(exe.substr(0, exe.rfind('/') + 1) + "splash.png", &size);
    if (!bytes) bytes = File_ReadWhole(LoadSave_ResolveWritePath("splash.png"), &size);
    if (!bytes) return nullptr;
    PlatformTexture* t = Texture_CreatePlatformNow(bytes, size);
    MEM_FREE(bytes);
    return t;
}
}  // namespace

void BuiltinImages_Register()
{
    EmbeddedImages_SetTable(Runner_BuiltinImages, uint32_t(Runner_BuiltinImagesEnd - Runner_BuiltinImages));
}

void Splash_Rect(int w, int h, int ww, int wh, float out[4])
{
    out[0] = 0;
    out[1] = 0;
    out[2] = float(ww);
    out[3] = float(wh);
    // A size below 1 would divide by zero, so the whole window is returned instead.
    if (w < 1 || h < 1 || ww < 1 || wh < 1) return;
    const double imageAspect = double(w) / h, windowAspect = double(ww) / wh;
    if (windowAspect > imageAspect) {
        // The window is wider than the image, so bars go left and right: a 100x100 image in
        // 960x540 gets span 540, left 210 and right 750.
        const float span = float(ww * imageAspect / windowAspect);
        out[0] = (float(ww) - span) / 2;
        out[2] = out[0] + span;
    } else {
        // Bars go above and below: 400x200 in 800x600 gets span 400, top 100 and bottom 500.
        const float span = float(wh * windowAspect / imageAspect);
        out[1] = (float(wh) - span) / 2;
        out[3] = out[1] + span;
    }
}

void Run_ShowSplash()
{
    if (Run_Headless || !g_Display.device) return;
    PlatformTexture* t = nullptr;
    bool fromFile = false;
    if (Game_Header.infoFlags & kInfoEmbeddedSplash) {
        if (!g_EmbeddedSplash) g_EmbeddedSplash = Graphics_LoadEmbeddedTexture(kSplashImage);
        t = g_EmbeddedSplash;
    } else {
        t = LoadSplashFile();
        // Only a texture made from the file is freed at the end; the embedded one stays for the
        // next showing.
        fromFile = t != nullptr;
    }
    if (!t) return;
    const bool interpolation = Graphics_GetInterpolation();
    Graphics_SetInterpolation(true);
    for (int frame = 0; frame < 5; ++frame) {
        Graphics_StartFrame();
        Graphics_ClearBuffers(0xFF000000u, 1.0f, 0, 7);
        DrawSplash(t);
        Graphics_EndFrame(true);
        Run_PumpMessages();
        // A quit stops the splash: the game it announces will not play.
        if (Run_QuitReceived) break;
        // The first frame does not wait, so the splash stays up for four waits, about two seconds.
        if (frame > 0) Thread_Sleep(500);
    }
    Graphics_SetInterpolation(interpolation);
    if (fromFile) Texture_FreePlatform(t);
}

void Splash_Free()
{
    Texture_FreePlatform(g_EmbeddedSplash);
    // Cleared so that a later Run_ShowSplash loads the image again instead of drawing a freed
    // texture.
    g_EmbeddedSplash = nullptr;
}
