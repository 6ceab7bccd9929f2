// Display start on a recording device: the renderer's logic without a GPU.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/recording_device.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/texture.h"

// Puts the display and batch settings back to their start values.
inline void ResetDisplayGlobals()
{
    g_Display.alternateSync = false;
    g_Display.vsync = true;
    g_Display.manualClears = false;
    g_Display.smallPooledBuffers = false;
    g_Display.manualClearDetectionOff = false;
    g_Display.fullscreen = false;
    g_Display.pendingWidth = g_Display.pendingHeight = -1;
    g_Display.savedWidth = g_Display.savedHeight = -1;
    g_Display.windowPlaced = false;
    g_Display.lastPresentTime = g_Display.savedPreviousTime = -1;
    g_Display.pacingDrift = 0;
    g_Display.wantedMultisample = 0;
    g_Display.wantedSwapEffect = kSwapEffectCopy;
    g_Display.screenWidth = g_Display.screenHeight = 0;
    Display_OptionManualClears = false;
    Display_OptionSoftware = false;
    Graphics_DeviceResetCountdown = 0;
    Graphics_TargetRate = 60;
    Batch_SetMethod(kBatchSharedBuffer);
    g_Batch.smallBuffers = false;
    g_Batch.pooledMinimum = 16384;
    g_Batch.memoryCapacity = g_Batch.sharedCapacity = 0x48000;
    g_DrawState = DrawState{};
}

class RecordingTest : public ::testing::Test {
protected:
    // Set before SetUp runs (in the test's constructor) to shape the device maker.
    static inline int failCreations = 0;
    static inline const char* description = "Recording adapter";
    static inline RecordingInterface* made = nullptr;
    static inline std::string* log = nullptr;

    static GpuInterface* MakeInterface(PlatformWindow*, const char**)
    {
        made = new RecordingInterface;
        made->failCreations = failCreations;
        made->description = description;
        return made;
    }
    static void Capture(const char* text, size_t n) { log->append(text, n); }

    void SetUp() override
    {
        log = &log_;
        Console_StdoutSink = Capture;
        ResetDisplayGlobals();
        Display_CreateInterface = MakeInterface;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, flags_)) << log_;
        dev_ = made->last;
        ASSERT_NE(dev_, nullptr);
        // What display start set last (the fog range of the 2-D view) reaches
        // the device here, so each test starts level.
        Batch_Flush();
        dev_->ClearRecords();
    }

    void TearDown() override
    {
        Graphics_Shutdown();
        Display_CreateInterface = GpuInterface_CreateGL;
        Console_StdoutSink = nullptr;
        failCreations = 0;
        description = "Recording adapter";
        made = nullptr;
        log = nullptr;
    }

    bool Logged(const char* text) const { return log_.find(text) != std::string::npos; }

    // n untextured 16-byte vertices of one colour reserved and written.
    void Draw16(int type, int n, uint32_t colour = 0xffffffff, PlatformTexture* texture = nullptr, float x = 0)
    {
        auto* v = static_cast<uint8_t*>(Batch_Alloc(type, texture, 16, n));
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < n; ++i) {
            const float xyz[3] = {x + float(i), float(i * 2), 0};
            std::memcpy(v + i * 16, xyz, 12);
            std::memcpy(v + i * 16 + 12, &colour, 4);
        }
    }

    static constexpr int kW = 64, kH = 48;
    unsigned flags_ = 0;
    RecordingDevice* dev_ = nullptr;
    std::string log_;
};
