// Scenes drawn with one of the GL device's savings off and then on, to
// compare what they read back: pictures with alphas of every kind, turned
// quads that overlap, and the textures a test made released after it.
#pragma once
#include <cmath>
#include <cstring>
#include <vector>

#include "gl_fixture.h"

// Every texel different, with alphas of every kind: none, full and between.
inline std::vector<uint32_t> MixedAlphaPicture(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t k = 0; k < px.size(); ++k) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t a = (seed >> 24) & 0xff;
        if (k % 5 == 0) a = 0;
        if (k % 5 == 1) a = 0xff;
        px[k] = (seed & 0xffffffu) | a << 24;
    }
    return px;
}

// Texture coordinates of the corners of every quad.
constexpr float kQuadU[4] = {0.05f, 0.95f, 0.95f, 0.05f}, kQuadV[4] = {0.1f, 0.1f, 0.9f, 0.9f};

// The four corners of quad k in the pixels of a w x h target, turned and
// overlapping its neighbours: inside the target by a pixel, or centred on
// its left edge (k even) or its bottom edge (k odd), where GL clips.
inline void TurnedQuadCorners(int k, int w, int h, bool across, float xy[4][2])
{
    const float size = 14 + float(k % 3) * 3, x0 = float(k * 5 % 24) - 2, y0 = float(k * 7 % 22) - 2;
    const float angle = float(k * 29 % 90) * 3.14159265f / 180, c = std::cos(angle), s = std::sin(angle);
    const float cx = x0 + size / 2, cy = y0 + size / 2;
    const float dx[4] = {0, size, size, 0}, dy[4] = {0, 0, size, size};
    // The corners fall within [-5, 38] x [-2, 36] before they are placed.
    const float sx = float(w - 2) / 43, sy = float(h - 2) / 38;
    for (int i = 0; i < 4; ++i) {
        const float x = x0 + dx[i] - cx, y = y0 + dy[i] - cy;
        xy[i][0] = cx + x * c - y * s;
        xy[i][1] = cy + x * s + y * c;
        if (!across) {
            xy[i][0] = 1 + (xy[i][0] + 5) * sx, xy[i][1] = 1 + (xy[i][1] + 2) * sy;
        } else if (k % 2 == 0) {
            xy[i][0] += -cx + 0.3f;
        } else {
            xy[i][1] += float(h) - cy + 0.2f;
        }
    }
}

class GlSceneTest : public GlDeviceTest {
protected:
    void TearDown() override
    {
        if (buffer_) dev_->ReleaseVertexBuffer(buffer_);
        g_GpuSavings = kGpuSaveAll;
        g_GpuCounters = GpuCounters{};
        dev_->SetRenderTarget(0, dev_->BackBuffer());
        dev_->SetTexture(0, nullptr);
        for (GpuTexture* t : textures_) dev_->ReleaseTexture(t);
        GlDeviceTest::TearDown();
    }

    GpuTexture* Texture(int w, int h, bool target, const std::vector<uint32_t>& px = {})
    {
        GpuTexture* t = dev_->CreateTexture(w, h, target);
        EXPECT_NE(t, nullptr);
        if (t && !px.empty()) {
            EXPECT_TRUE(dev_->UpdateTexture(t, 0, 0, w, h, px.data(), w * 4));
        }
        if (t) textures_.push_back(t);
        return t;
    }

    // Makes target (the back buffer when null) the one drawn to, clears it
    // and draws something of several alphas on it with normal blending in
    // stage 0 untextured, as the renderer draws shapes; what it then holds.
    std::vector<uint32_t> Backdrop(GpuTexture* target, int w, int h)
    {
        if (target) {
            EXPECT_TRUE(dev_->SetRenderTarget(0, target));
        }
        Use2D(w, h);
        dev_->Clear(kGpuClearTarget, 0x00000000, 1, 0);
        dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
        dev_->SetTexture(0, nullptr);
        dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, 1);
        dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
        dev_->SetRenderState(GpuRenderState::DestBlend, 6);
        Rect16(0, 0, float(w) / 2, float(h), 0x80ff4020);
        Rect16(float(w) / 3, float(h) / 4, float(w), float(h), 0x4020a0ff);
        return Read(target);
    }

    // What a scene draws with and on: a picture of mixed alphas, and the
    // target (a surface side pixels square, else the back buffer) with the
    // backdrop drawn on it, under the savings given; the counters then start
    // from nothing.
    struct Stage {
        GpuTexture* picture = nullptr;
        GpuTexture* target = nullptr;
        int w = 0, h = 0;
        std::vector<uint32_t> backdrop;
    };
    Stage SetStage(bool surface, int side, uint32_t seed, uint32_t savings)
    {
        g_GpuSavings = savings;
        Stage st;
        st.picture = Texture(32, 32, false, MixedAlphaPicture(32, 32, seed));
        st.target = surface ? Texture(side, side, true) : nullptr;
        st.w = surface ? side : kW;
        st.h = surface ? side : kH;
        st.backdrop = Backdrop(st.target, st.w, st.h);
        g_GpuCounters = GpuCounters{};
        return st;
    }
    // What a scene read back, and its counters.
    struct SceneResult {
        std::vector<uint32_t> pixels, backdrop;
        GpuCounters counters;
    };

    // What the scene drew on its stage, with the counters as the drawing
    // left them; the viewport is all of the target again.
    SceneResult Result(const Stage& st)
    {
        SceneResult r;
        r.backdrop = st.backdrop;
        r.counters = g_GpuCounters;
        r.pixels = Read(st.target);
        dev_->SetViewport({0, 0, st.w, st.h, 0.0f, 1.0f});
        return r;
    }

    // Linear filtering of the picture or no texture, fog as LinearFog gives
    // it or none, flat or smooth shading.
    void Paint(const Stage& st, bool textured, bool fog, bool flat)
    {
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, 2);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, 2);
        dev_->SetTexture(0, textured ? st.picture : nullptr);
        if (fog) LinearFog();
        if (flat) dev_->SetRenderState(GpuRenderState::ShadeMode, 1);
    }
    // A colour of its own at every corner of a quad, so that their blend shows.
    static constexpr uint32_t kCornerColours[4] = {0xffff2040, 0x8040ff20, 0xff2080ff, 0x40ffffff};

    // Linear table fog over depths 0 to 1, in a colour of its own.
    void LinearFog()
    {
        const float start = 0.0f, end = 1.0f;
        uint32_t bits;
        dev_->SetRenderState(GpuRenderState::FogEnable, 1);
        dev_->SetRenderState(GpuRenderState::FogTableMode, 3);
        dev_->SetRenderState(GpuRenderState::FogColor, 0x00306090);
        std::memcpy(&bits, &start, 4);
        dev_->SetRenderState(GpuRenderState::FogStart, bits);
        std::memcpy(&bits, &end, 4);
        dev_->SetRenderState(GpuRenderState::FogEnd, bits);
    }

    // The saving changed no pixel, and the scene drew over much of the
    // target, a third unless told (else there was little to compare).
    static void ExpectSamePixels(const std::vector<uint32_t>& on, const std::vector<uint32_t>& off,
                                 const std::vector<uint32_t>& backdrop, const char* name, size_t parts = 3)
    {
        ASSERT_EQ(on.size(), off.size());
        ASSERT_EQ(on.size(), backdrop.size());
        size_t differ = 0, changed = 0;
        for (size_t k = 0; k < on.size(); ++k) {
            differ += on[k] != off[k];
            changed += on[k] != backdrop[k];
        }
        EXPECT_EQ(differ, 0u) << name;
        EXPECT_EQ(on, off) << name;
        EXPECT_GT(changed, on.size() / parts) << name;
    }

    // Triangle lists of `each` vertices at a time, from memory or from a
    // vertex buffer that holds all of them.
    void DrawLists(const std::vector<V24>& all, size_t each, bool fromBuffer)
    {
        dev_->SetVertexFormat(0x142);
        if (fromBuffer) {
            const uint32_t bytes = uint32_t(all.size() * sizeof(V24));
            if (!buffer_) buffer_ = dev_->CreateVertexBuffer(bytes, 0);
            ASSERT_NE(buffer_, nullptr);
            void* p = dev_->LockVertexBuffer(buffer_, 0, bytes, 0);
            ASSERT_NE(p, nullptr);
            std::memcpy(p, all.data(), bytes);
            EXPECT_TRUE(dev_->UnlockVertexBuffer(buffer_));
            dev_->SetStreamSource(buffer_, 0, sizeof(V24));
        }
        for (size_t k = 0; k + each <= all.size(); k += each) {
            if (fromBuffer) {
                EXPECT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, uint32_t(k), uint32_t(each / 3)));
            } else {
                EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(each / 3), &all[k], sizeof(V24)));
            }
        }
    }

    std::vector<GpuTexture*> textures_;
    GpuVertexBuffer* buffer_ = nullptr;
};
