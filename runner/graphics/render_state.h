// The render-state cache: every render and sampler state goes through it and
// reaches the device at the next batch flush, so that each batch is drawn with
// the states in force while it was built. Main thread only.
#pragma once
#include <cstdint>

// Render-state slots (engine numbering).
enum RenderSlot : int {
    kRsZEnable = 1,
    kRsFillMode = 2,
    kRsShadeMode = 3,
    kRsZWriteEnable = 4,
    kRsAlphaTestEnable = 5,
    kRsSrcBlend = 6,
    kRsDestBlend = 7,
    kRsCullMode = 8,
    kRsZFunc = 9,
    kRsAlphaRef = 10,
    kRsAlphaFunc = 11,
    kRsAlphaBlendEnable = 12,
    kRsFogEnable = 13,
    kRsFogColour = 15,
    kRsFogTableMode = 16,
    kRsFogStart = 17,
    kRsFogEnd = 18,
    kRsRangeFogEnable = 20,
    kRsLighting = 21,
    kRsFogVertexMode = 23,
    kRsColourWriteEnable = 24,
    kRsStencilEnable = 25,
    kRsStencilFail = 26,
    kRsStencilZFail = 27,
    kRsStencilPass = 28,
    kRsStencilFunc = 29,
    kRsStencilRef = 30,
    kRsStencilMask = 31,
    kRsStencilWriteMask = 32,
    kRsSeparateAlphaBlendEnable = 33,
    kRsAlphaSrcBlend = 34,
    kRsAlphaDestBlend = 35,
};

// Sampler states of one stage.
enum SamplerSlot : int {
    kSsMagFilter = 0,
    kSsMinFilter = 1,
    kSsAddressU = 2,
    kSsAddressV = 3,
    kSsMipFilter = 4,
    kSsMinMipLevel = 5,
    kSsMaxMipLevel = 6,
    kSsMipBias = 7,
    kSsMaxAnisotropy = 8,
    kSsMipEnable = 9,
};

constexpr int kRenderStateSlots = 36;
constexpr int kSamplerStages = 8;
constexpr int kSamplerStatesPerStage = 10;
constexpr int kSamplerSlots = kSamplerStages * kSamplerStatesPerStage;
constexpr int kGpuStateStackSize = 32;

struct GPUStateEntry {
    uint32_t render[kRenderStateSlots];
    uint32_t sampler[kSamplerSlots];
};

class CRenderStateCache {
public:
    CRenderStateCache();
    // Back to the start values with every slot dirty; the state stack's
    // entries are left as they are.
    void Construct();

    void SetRenderState(int slot, uint32_t value);
    void SetSamplerState(int stage, int state, uint32_t value);
    uint32_t GetRenderState(int slot) const;
    uint32_t GetSamplerState(int stage, int state) const;
    void PushState();
    void PopState();
    // Sends the dirty slots to the device.
    void Apply();
    void DirtyAll();
    // The wanted values of render slots 1..35 as 35 little-endian 32-bit
    // words (140 bytes) for the debugger's game information; gives 35.
    int WriteRenderStates(uint8_t* out) const;

    bool AnyDirty() const { return anyDirty_; }
    int StackDepth() const { return depth_; }
    bool RenderSlotDirty(int slot) const { return slot >= 0 && slot < 64 && (renderDirty_ >> slot) & 1; }
    bool SamplerSlotDirty(int slot) const
    {
        return slot >= 0 && slot < kSamplerSlots && (samplerDirty_[slot / 64] >> (slot % 64)) & 1;
    }
    uint32_t AppliedRenderState(int slot) const { return slot >= 0 && slot < kRenderStateSlots ? appliedRender_[slot] : 0; }

private:
    void SetRenderSlot(int slot, uint32_t value);
    void SetSamplerSlot(int slot, uint32_t value);
    void UpdateAnyDirty();

    uint64_t renderDirty_;
    uint64_t samplerDirty_[2];  // 80 bits
    uint32_t appliedRender_[kRenderStateSlots];
    uint32_t appliedSampler_[kSamplerSlots];
    uint32_t wantedRender_[kRenderStateSlots];
    uint32_t wantedSampler_[kSamplerSlots];
    bool anyDirty_;
    GPUStateEntry stack_[kGpuStateStackSize];
    int depth_;
};

// The one cache of the process.
extern CRenderStateCache g_RenderStateCache;

// The device setters the cache sends through: engine slots and values turned
// into the device's (nothing happens without a device).
void Device_SetRenderState(int slot, uint32_t value);
void Device_SetSamplerState(int stage, int state, uint32_t value);
