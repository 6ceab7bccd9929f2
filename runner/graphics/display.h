// The graphics device and its frame cycle: display start, device creation and
// resets, frame begin and end with pacing and present, clears, default
// states, the desktop display modes and the screen read-back.
#pragma once
#include <cstdint>

#include "platform/gl/device.h"

struct PlatformWindow;
struct PlatformTexture;

// Game header info flags read at display start.
enum DisplayFlags : unsigned {
    kDisplayFullscreen = 1,
    kDisplayVsync = 2,
    kDisplaySoftwareVertexProcessing = 4,
    kDisplayInterpolate = 8,
    kDisplayKeepAspect = 16,
    kDisplayBorderless = 0x4000,
};

constexpr uint32_t kSwapEffectDiscard = 1;
constexpr uint32_t kSwapEffectCopy = 3;
constexpr uint32_t kSwapEffectFlipEx = 5;
constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

struct PresentParameters {
    int backBufferWidth, backBufferHeight;
    int backBufferCount;
    uint32_t multisample;  // 0, 2, 4, 8, 16
    uint32_t swapEffect;
    bool windowed;
    bool depth16;  // else 24-bit depth with 8-bit stencil
    uint32_t presentationInterval;
};

struct DisplayModeRecord {
    uint16_t width, height;
    uint8_t bitsPerPixel, frequency;
    uint16_t modeIndex;
    uint32_t adapter;
};

struct AdapterRecord {
    uint32_t flags;  // bit 0 portrait desktop, bit 1 subordinate in a group
    uint32_t groupSize;
    int32_t modeCount;
    char description[512];
    char deviceName[512];
    DisplayModeRecord* modes;
    uint32_t desktopX, desktopY, desktopWidth, desktopHeight, desktopBits, desktopFrequency;
    uint8_t interlaced;
    int monitor;
    uint32_t ordinal;
    AdapterRecord* groupMaster;
    AdapterRecord* nextMember;
};

struct DisplaySettings {
    PlatformWindow* window;
    GpuInterface* gpu;         // the interface in use
    GpuInterface* gpuEx;       // the same when the extended interface is in use
    bool plainInterface;
    uint32_t managedPool;
    GpuDevice* device;
    GpuCaps caps;
    int renderTargetCount;
    PresentParameters present;
    uint32_t wantedSwapEffect;
    uint32_t wantedMultisample;
    uint32_t multisampleMask;
    bool vsync;
    bool alternateSync;
    bool softwareVertexProcessing;
    bool manualClears;
    bool smallPooledBuffers;
    bool manualClearDetectionOff;
    bool interpolateAtStart;
    bool keepAspect;
    bool fullscreen;
    uint8_t sharedFullscreen;
    int frameOpen;
    int windowWidth, windowHeight;
    int clientWidth, clientHeight;
    int windowedWidth, windowedHeight;
    int screenWidth, screenHeight;
    int pendingWidth, pendingHeight;
    int savedWidth, savedHeight;
    bool windowPlaced;
    bool restoreWindowStyle;
    int64_t lastPresentTime, savedPreviousTime;
    int64_t pacingDrift;
    int64_t pacingPresentTime;
    int whiteTexture;
    PlatformTexture* whitePlatformTexture;
    AdapterRecord* adapters;
    int adapterCount;
    bool borderless;
};
extern DisplaySettings g_Display;

// Command-line switches read at device creation: "-software", "-intel",
// "-vanillaGFX".
extern bool Display_OptionSoftware;
extern bool Display_OptionManualClears;

// How display start gets its device maker (tests put a recording one here).
extern GpuInterface* (*Display_CreateInterface)(PlatformWindow* window, const char** error);

bool GR_D3D_Init(PlatformWindow* window, int width, int height, unsigned flags);
bool Display_CreateDevice(PlatformWindow* window, int width, int height, unsigned flags);
void Display_EnumerateAdapters();
void Display_DetectManualClears();
bool Display_BeginScene();
void Display_EndScene();
void Display_PaceToVBlank();
bool Display_Present();
bool Display_Reset();
void Display_ApplyPendingWindowSize();
bool Display_LeaveFullscreen();
bool Display_ShowPendingWindow();
void Display_ShowErrorBox(const char* text);
void Display_Release();
// Asks for the window to be shown at the next present (the window code sets it).
extern bool Display_WindowPendingShow;

void Graphics_InitTiming();
void Graphics_ClearBuffers(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
void Graphics_RestoreDefaultStates();
void Graphics_SetScreenSize(int width, int height);
void Graphics_GetScreenSize(int* width, int* height);
int Graphics_GetBackbufferWidth();
int Graphics_GetBackbufferHeight();

bool Display_ShadersSupported();
int Display_GetFogSupport();
void Display_SetMultisample(int level);
void Display_SetVsync(bool on);
int Display_GetWidth();
int Display_GetHeight();
int Display_GetFrequency();
int Display_GetColourDepth();
bool Display_SetSize(int width, int height);
bool Display_SetFrequency(int frequency);
bool Display_SetColourDepth(int depth);
bool Display_SetAll(int width, int height, int frequency, int depth);
bool Display_TestAll(int width, int height, int frequency, int depth);
// Puts back the desktop mode a game changed; the end of every run calls it.
void Display_RestoreDesktopMode();
int Display_GetMouseX();
int Display_GetMouseY();
void Display_SetMouse(int x, int y);
int Display_GetOrientation();

// A pixel of the back buffer as a script colour (0x00BBGGRR, alpha on top);
// 0 outside the screen.
uint32_t Graphics_ReadPixel(int x, int y);

// The embedded image table: a count, then a size and an offset (from the
// table's start) per image; tableBytes bounds what may be read.
void EmbeddedImages_SetTable(const void* table, uint32_t tableBytes);
bool EmbeddedImages_Contains(const void* address);
// Image n's bytes; false (null, 0) when n is not below the count.
bool EmbeddedImages_Get(int n, const uint8_t** data, uint32_t* size);
