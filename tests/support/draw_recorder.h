// A display on a recording device for the length of a scope, so that tests
// outside the renderer's own can see what their code drew.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/recording_device.h"

// Replaces the display factory with one that builds a RecordingInterface, starts graphics on it,
// and on destruction shuts graphics down and restores the GL factory. Take hands over the recorded
// draws, and the static helpers read values out of their raw vertex bytes. The factory leaves its
// result in a static member, so only one recorder should exist at a time.
class DrawRecorder {
public:
    DrawRecorder()
    {
        Display_CreateInterface = Make;
        EXPECT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
        device_ = made_ ? made_->last : nullptr;
        EXPECT_NE(device_, nullptr);
        // Start-up drawing is flushed out and dropped, so the first Take shows only the test's
        // own.
        Batch_Flush();
        if (device_) device_->ClearRecords();
    }
    ~DrawRecorder()
    {
        Graphics_Shutdown();
        Display_CreateInterface = GpuInterface_CreateGL;
        made_ = nullptr;
    }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    // What reached the device since the last call.
    std::vector<RecordedDraw> Take()
    {
        // Draws still held in the batch would otherwise be missing.
        Batch_Flush();
        if (!device_) return {};
        std::vector<RecordedDraw> draws = device_->draws;
        device_->ClearRecords();
        return draws;
    }
    static float Float(const RecordedDraw& d, int vertex, int field)
    {
        float v;
        // Fields count in 4-byte steps: with stride 24, vertex 2 and field 1 start at byte 52.
        std::memcpy(&v, d.vertices.data() + size_t(vertex) * d.stride + size_t(field) * 4, 4);
        return v;
    }
    static uint32_t Colour(const RecordedDraw& d, int vertex)
    {
        uint32_t c;
        std::memcpy(&c, d.vertices.data() + size_t(vertex) * d.stride + 12, 4);
        return c;
    }
    static size_t Count(const RecordedDraw& d) { return d.stride ? d.vertices.size() / d.stride : 0; }

private:
    static GpuInterface* Make(PlatformWindow*, const char**)
    {
        made_ = new RecordingInterface;
        return made_;
    }
    static inline RecordingInterface* made_ = nullptr;
    RecordingDevice* device_ = nullptr;
};
