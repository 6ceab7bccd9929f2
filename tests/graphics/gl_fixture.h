// A real GL device on a hidden window (SDL's offscreen driver in tests), and
// helpers to draw in target pixels and read them back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/device.h"

struct V16 {
    float x, y, z;
    uint32_t colour;
};
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct V36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(V16) == 16 && sizeof(V24) == 24 && sizeof(V36) == 36);

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Every saving but kGpuSaveDrawRatherThanWait, for scenes that draw before
// the quad they copy: with it, that quad would be drawn over that drawing.
constexpr uint32_t kGpuSaveAllCopying = kGpuSaveAll & ~kGpuSaveDrawRatherThanWait;

// The 2-D projection as the renderer builds it for a view of w x h target
// pixels: room x right, y down, with its half-pixel offset in elements 12, 13.
inline void Projection2D(float out[16], int w, int h)
{
    const float m[16] = {2.0f / float(w), 0, 0, 0,  0, -2.0f / float(h), 0, 0,
                         0, 0, 1.0f / 31999.0f, 0,   -1.0f / float(w), 1.0f / float(h), 0.5f, 1};
    std::memcpy(out, m, sizeof m);
}

// Moves the view so that room (0, 0) is the top-left corner of the target.
inline void View2D(float out[16], int w, int h)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -float(w) / 2, -float(h) / 2, 0, 1};
    std::memcpy(out, m, sizeof m);
}

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr int kW = 32, kH = 24;

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* why = nullptr;
        gpu_ = GpuInterface_CreateGL(nullptr, &why);
        ASSERT_NE(gpu_, nullptr) << (why ? why : "");
    }
    static void TearDownTestSuite()
    {
        delete gpu_;
        gpu_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(gpu_, nullptr);
        GpuPresentParams p{};
        p.width = kW;
        p.height = kH;
        dev_ = gpu_->CreateDevice(p, false);
        ASSERT_NE(dev_, nullptr);
        Use2D(kW, kH);
        // Plain drawing: no depth test, no culling, no blending.
        dev_->SetRenderState(GpuRenderState::ZEnable, 0);
        dev_->SetRenderState(GpuRenderState::CullMode, 1);
        dev_->SetRenderState(GpuRenderState::Lighting, 0);
    }
    void TearDown() override { delete dev_; }

    void Use2D(int w, int h)
    {
        float view[16], proj[16];
        View2D(view, w, h);
        Projection2D(proj, w, h);
        dev_->SetTransform(GpuTransform::View, view);
        dev_->SetTransform(GpuTransform::Projection, proj);
    }

    std::vector<uint32_t> Read(GpuTexture* t = nullptr)
    {
        int w = kW, h = kH;
        if (t) dev_->GetTextureSize(t, &w, &h);
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0xdeadbeef);
        EXPECT_TRUE(dev_->ReadPixels(t, 0, 0, w, h, px.data(), w * 4));
        return px;
    }

    // Two triangles covering [x0, x1) x [y0, y1) in room pixels.
    void Rect16(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0)
    {
        const V16 v[6] = {{x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour},
                          {x1, y0, z, colour}, {x1, y1, z, colour}, {x0, y1, z, colour}};
        dev_->SetVertexFormat(0x42);
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 2, v, sizeof(V16)));
    }

    static GpuInterface* gpu_;
    GpuDevice* dev_ = nullptr;
};

// Which pixels of a w-wide picture hold a colour, as a text map ("#" / ".").
inline std::string Mask(const std::vector<uint32_t>& px, int w, int h, uint32_t colour)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += px[size_t(y) * size_t(w) + size_t(x)] == colour ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The same map expected for one rectangle [x0, x1) x [y0, y1).
inline std::string RectMask(int w, int h, int x0, int y0, int x1, int y1)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        s += '\n';
    }
    return s;
}
