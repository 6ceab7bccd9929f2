/*
 * Keeps a shadow copy of the device's render and sampler states so that only changed ones need
 * sending. Setters write the wanted tables and maintain a dirty bit for each slot; Apply sends the
 * dirty slots through Device_SetRenderState and Device_SetSamplerState, which translate the
 * cache's values into the device's, and then notes them as applied. PushState and PopState work on
 * the wanted tables alone. A new value therefore has no effect on drawing until Apply runs, which
 * must come before the draw that depends on it.
 */
#include "runner/graphics/render_state.h"

#include <cstring>

#include "platform/gl/device.h"
#include "runner/core/console.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"

// Constructed during static initialisation, so DrawState_ResetWithCache is first called at a time
// when globals of other source files may not be constructed yet.
CRenderStateCache g_RenderStateCache;

namespace {

// Values are in the cache's own numbering, not the device's: cull mode 0 here reaches the device
// as 1. Floats are stored as their bit patterns. The order must follow the slot numbers, because
// the table is copied whole.
constexpr uint32_t kRenderStart[kRenderStateSlots] = {
    0,           // 0 unassigned
    0,           // 1 z-test
    3,           // 2 fill mode
    2,           // 3 shade mode
    1,           // 4 z-write
    0,           // 5 alpha test
    5,           // 6 source blend
    6,           // 7 destination blend
    0,           // 8 cull mode
    4,           // 9 z function
    0,           // 10 alpha reference
    5,           // 11 alpha function
    1,           // 12 alpha blend
    0,           // 13 fog
    0,           // 14 unassigned
    0,           // 15 fog colour
    1,           // 16 fog table mode
    0,           // 17 fog start 0.0f
    0x3f800000,  // 18 fog end 1.0f
    0,           // 19 unassigned
    0,           // 20 range fog
    0,           // 21 lighting
    0,           // 22 unassigned
    3,           // 23 fog vertex mode
    15,          // 24 colour write mask
    0,           // 25 stencil
    1, 1, 1,     // 26-28 stencil operations
    8,           // 29 stencil function
    0,           // 30 stencil reference
    0xffffffff,  // 31 stencil read mask
    0xffffffff,  // 32 stencil write mask
    0,           // 33 separate alpha blend
    5,           // 34 alpha source blend
    6,           // 35 alpha destination blend
};

// Covers one stage; Construct repeats it for each of them.
constexpr uint32_t kSamplerStart[kSamplerStatesPerStage] = {
    1,           // magnification filter linear
    1,           // minification filter linear
    0,           // address U repeat
    0,           // address V repeat
    1,           // mip filter
    0,           // minimum mip level 0.0f
    0x41800000,  // maximum mip level 16.0f
    0,           // mip bias 0.0f
    16,          // maximum anisotropy
    2,           // mip enable
};

// These four helpers keep values in range and turn the rest into one fallback, so a caller's stray
// number does not reach the device as it is. Here 3 stays 3, while 0 and 200 both become 8.
uint32_t CompareFunc(uint32_t v) { return (v >= 1 && v <= 7) ? v : 8; }
uint32_t BlendFactor(uint32_t v) { return (v >= 2 && v <= 17) ? v : 1; }
uint32_t StencilOp(uint32_t v) { return (v >= 2 && v <= 8) ? v : 1; }
uint32_t FogMode(uint32_t v) { return v <= 2 ? v : 3; }

}  // namespace

CRenderStateCache::CRenderStateCache()
{
    // PopState reads entry 0 even when nothing has been pushed, so the entries need defined
    // contents from the start.
    std::memset(stack_, 0, sizeof stack_);
    Construct();
}

// Marks every slot dirty although wanted and applied agree, because nothing here has sent these
// values to the device. Saved stack entries are left alone; only the depth returns to 0.
void CRenderStateCache::Construct()
{
    // The 1 is widened before the shift because there are more than 32 slots; shifting a 32-bit
    // value that far is undefined.
    renderDirty_ = (uint64_t(1) << kRenderStateSlots) - 1;
    samplerDirty_[0] = ~uint64_t(0);
    // The second word holds slots 64 and up, so kSamplerSlots must lie between 64 and 127. With 80
    // slots this sets the low 16 bits.
    samplerDirty_[1] = (uint64_t(1) << (kSamplerSlots - 64)) - 1;
    std::memcpy(appliedRender_, kRenderStart, sizeof appliedRender_);
    for (int stage = 0; stage < kSamplerStages; ++stage)
        std::memcpy(appliedSampler_ + stage * kSamplerStatesPerStage, kSamplerStart, sizeof kSamplerStart);
    std::memcpy(wantedRender_, appliedRender_, sizeof wantedRender_);
    std::memcpy(wantedSampler_, appliedSampler_, sizeof wantedSampler_);
    depth_ = 0;
    UpdateAnyDirty();
    DrawState_ResetWithCache();
}

// Has to follow each change to a mask, or the summary flag would disagree with the masks.
void CRenderStateCache::UpdateAnyDirty()
{
    anyDirty_ = renderDirty_ != 0 || samplerDirty_[0] != 0 || samplerDirty_[1] != 0;
}

void CRenderStateCache::SetRenderSlot(int slot, uint32_t value)
{
    // An unchanged value leaves the dirty bit as it is, so a slot still waiting to be sent stays
    // waiting.
    if (wantedRender_[slot] == value) return;
    const uint64_t bit = uint64_t(1) << slot;
    // Compares with what was last applied, not last wanted. If fog is applied as 0 and goes to 1
    // and back to 0 before Apply, the bit is set and then cleared, and no device call is made.
    if (value != appliedRender_[slot]) renderDirty_ |= bit;
    else renderDirty_ &= ~bit;
    wantedRender_[slot] = value;
    UpdateAnyDirty();
}

void CRenderStateCache::SetSamplerSlot(int slot, uint32_t value)
{
    if (wantedSampler_[slot] == value) return;
    // Slot 70, for example, is bit 6 of word 1.
    const uint64_t bit = uint64_t(1) << (slot % 64);
    uint64_t& mask = samplerDirty_[slot / 64];
    if (value != appliedSampler_[slot]) mask |= bit;
    else mask &= ~bit;
    wantedSampler_[slot] = value;
    UpdateAnyDirty();
}

// Callers pass only valid slots; anything else is ignored.
void CRenderStateCache::SetRenderState(int slot, uint32_t value)
{
    if (slot < 0 || slot >= kRenderStateSlots) return;
    SetRenderSlot(slot, value);
}

void CRenderStateCache::SetSamplerState(int stage, int state, uint32_t value)
{
    if (stage < 0 || stage >= kSamplerStages || state < 0 || state >= kSamplerStatesPerStage) return;
    SetSamplerSlot(stage * kSamplerStatesPerStage + state, value);
}

// Returns the wanted value, which the device may not have received yet. A bad slot gives 0, the
// same as a stored 0.
uint32_t CRenderStateCache::GetRenderState(int slot) const
{
    return (slot >= 0 && slot < kRenderStateSlots) ? wantedRender_[slot] : 0;
}

uint32_t CRenderStateCache::GetSamplerState(int stage, int state) const
{
    if (stage < 0 || stage >= kSamplerStages || state < 0 || state >= kSamplerStatesPerStage) return 0;
    return wantedSampler_[stage * kSamplerStatesPerStage + state];
}

// Saves wanted values, so changes not yet applied are included. When the stack is full nothing is
// saved and the depth stays put.
void CRenderStateCache::PushState()
{
    if (depth_ >= kGpuStateStackSize) {
        g_MainConsole->Output("GPU state stack has run out of space\n");
        return;
    }
    std::memcpy(stack_[depth_].render, wantedRender_, sizeof wantedRender_);
    std::memcpy(stack_[depth_].sampler, wantedSampler_, sizeof wantedSampler_);
    ++depth_;
}

void CRenderStateCache::PopState()
{
    if (depth_ > 0) {
        --depth_;
    } else {
        g_MainConsole->Output("Attempting to drop below bottom of GPU state stack\n");
        depth_ = 0;
    }
    const GPUStateEntry& e = stack_[depth_];
    // Goes through the setters rather than copying the tables, so the dirty bits are worked out
    // again and slots that already match the device cost no call.
    for (int i = 0; i < kRenderStateSlots; ++i) SetRenderSlot(i, e.render[i]);
    for (int i = 0; i < kSamplerSlots; ++i) SetSamplerSlot(i, e.sampler[i]);
}

// Sends slots in ascending order. The masks are cleared only after each loop, since the loop reads
// them.
void CRenderStateCache::Apply()
{
    if (renderDirty_) {
        for (int slot = 0; slot < kRenderStateSlots; ++slot) {
            if (!((renderDirty_ >> slot) & 1)) continue;
            Device_SetRenderState(slot, wantedRender_[slot]);
            appliedRender_[slot] = wantedRender_[slot];
        }
        renderDirty_ = 0;
    }
    if (samplerDirty_[0] || samplerDirty_[1]) {
        for (int slot = 0; slot < kSamplerSlots; ++slot) {
            if (!((samplerDirty_[slot / 64] >> (slot % 64)) & 1)) continue;
            // Undoes the stage and state packing: with ten states in each stage, slot 23 is stage
            // 2, state 3.
            Device_SetSamplerState(slot / kSamplerStatesPerStage, slot % kSamplerStatesPerStage, wantedSampler_[slot]);
            appliedSampler_[slot] = wantedSampler_[slot];
        }
        samplerDirty_[0] = samplerDirty_[1] = 0;
    }
    anyDirty_ = false;
}

// Resends the whole wanted set at once, for when the device can no longer be assumed to hold the
// applied values. Unlike the setters, it does not compare anything first.
void CRenderStateCache::DirtyAll()
{
    renderDirty_ = (uint64_t(1) << kRenderStateSlots) - 1;
    samplerDirty_[0] = ~uint64_t(0);
    samplerDirty_[1] = (uint64_t(1) << (kSamplerSlots - 64)) - 1;
    UpdateAnyDirty();
    Apply();
}

// Writes wanted values as little-endian 32-bit words, whatever the host's byte order, and returns
// how many. Slot 0 is left out, so slot 24 starts at byte 92. With 36 slots, out needs room for
// 140 bytes.
int CRenderStateCache::WriteRenderStates(uint8_t* out) const
{
    for (int slot = 1; slot < kRenderStateSlots; ++slot) {
        const uint32_t v = wantedRender_[slot];
        uint8_t* p = out + (slot - 1) * 4;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }
    return kRenderStateSlots - 1;
}

void Device_SetRenderState(int slot, uint32_t value)
{
    GpuDevice* d = g_Display.device;
    // With no device the value is dropped without a sign to the caller; Apply still notes it as
    // applied, and DirtyAll can send it again later.
    if (!d) return;
    using RS = GpuRenderState;
    switch (slot) {
    case kRsZEnable: d->SetRenderState(RS::ZEnable, value); break;
    case kRsFillMode: d->SetRenderState(RS::FillMode, value == 1 ? 1 : value == 2 ? 2 : 3); break;
    case kRsShadeMode: d->SetRenderState(RS::ShadeMode, value == 1 ? 1 : 2); break;
    case kRsZWriteEnable: d->SetRenderState(RS::ZWriteEnable, value); break;
    case kRsAlphaTestEnable: d->SetRenderState(RS::AlphaTestEnable, value); break;
    case kRsSrcBlend: d->SetRenderState(RS::SrcBlend, BlendFactor(value)); break;
    case kRsDestBlend: d->SetRenderState(RS::DestBlend, BlendFactor(value)); break;
    // The device's codes are one higher: 0, 1 and 2 become 1, 2 and 3, and anything else becomes
    // 1.
    case kRsCullMode: d->SetRenderState(RS::CullMode, value == 1 ? 2 : value == 2 ? 3 : 1); break;
    case kRsZFunc: d->SetRenderState(RS::ZFunc, CompareFunc(value)); break;
    case kRsAlphaRef: d->SetRenderState(RS::AlphaRef, value); break;
    case kRsAlphaFunc: d->SetRenderState(RS::AlphaFunc, CompareFunc(value)); break;
    case kRsAlphaBlendEnable: d->SetRenderState(RS::AlphaBlendEnable, value); break;
    case kRsFogEnable: d->SetRenderState(RS::FogEnable, value); break;
    case kRsFogColour: d->SetRenderState(RS::FogColor, value); break;
    case kRsFogTableMode: d->SetRenderState(RS::FogTableMode, FogMode(value)); break;
    case kRsFogStart: d->SetRenderState(RS::FogStart, value); break;
    case kRsFogEnd: d->SetRenderState(RS::FogEnd, value); break;
    case kRsRangeFogEnable: d->SetRenderState(RS::RangeFogEnable, value); break;
    case kRsLighting: d->SetRenderState(RS::Lighting, value); break;
    case kRsFogVertexMode: d->SetRenderState(RS::FogVertexMode, FogMode(value)); break;
    // Keeps the four low bits, one for each colour channel.
    case kRsColourWriteEnable: d->SetRenderState(RS::ColorWriteEnable, value & 15); break;
    case kRsStencilEnable: d->SetRenderState(RS::StencilEnable, value); break;
    case kRsStencilFail: d->SetRenderState(RS::StencilFail, StencilOp(value)); break;
    case kRsStencilZFail: d->SetRenderState(RS::StencilZFail, StencilOp(value)); break;
    case kRsStencilPass: d->SetRenderState(RS::StencilPass, StencilOp(value)); break;
    case kRsStencilFunc: d->SetRenderState(RS::StencilFunc, CompareFunc(value)); break;
    case kRsStencilRef: d->SetRenderState(RS::StencilRef, value); break;
    case kRsStencilMask: d->SetRenderState(RS::StencilMask, value); break;
    case kRsStencilWriteMask: d->SetRenderState(RS::StencilWriteMask, value); break;
    // Slots without a case live only in the cache: they can be set, saved and read back, but cause
    // no device call.
    default: break;
    }
}

void Device_SetSamplerState(int stage, int state, uint32_t value)
{
    GpuDevice* d = g_Display.device;
    if (!d || stage < 0 || stage >= kSamplerStages) return;
    using SS = GpuSamplerState;
    switch (state) {
    // The cache's 1 means linear and becomes 2; every other value becomes 1.
    case kSsMagFilter: d->SetSamplerState(stage, SS::MagFilter, value == 1 ? 2 : 1); break;
    case kSsMinFilter: d->SetSamplerState(stage, SS::MinFilter, value == 1 ? 2 : 1); break;
    // Repeat, 0 in the cache, becomes 1, and any other value becomes 3.
    case kSsAddressU: d->SetSamplerState(stage, SS::AddressU, value == 0 ? 1 : 3); break;
    case kSsAddressV: d->SetSamplerState(stage, SS::AddressV, value == 0 ? 1 : 3); break;
    // The mip and anisotropy states end here, so they are cached without reaching the device.
    default: break;
    }
}
