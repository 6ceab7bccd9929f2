// The render-state cache: dirty tracking, what reaches the device and as
// what, and the 32-entry state stack.
#include <algorithm>

#include "recording_fixture.h"

namespace {

// Checks how render and sampler states travel from the cache to a recording device. Sets on the
// cache only mark slots dirty until Apply, a batch flush or DirtyAll sends them, while the
// Device_Set functions translate one engine value to a device value and send it at once. Some
// tests use the global cache, which the fixture has already flushed so that it starts clean;
// others build their own, which starts wholly dirty with nothing pushed. The recorded calls show
// what was sent, and the cache's getters show the engine's own values, which often differ from the
// device's.
int CallsFor(const RecordingDevice* d, GpuRenderState s)
{
    return int(std::count_if(d->renderStateCalls.begin(), d->renderStateCalls.end(),
                             [s](const RecordedStateCall& c) { return c.state == s; }));
}

}  // namespace

// A new cache counts every slot as dirty, so its first Apply brings the device fully level
// whatever it held before. The expected numbers here are device values: cull mode starts as 0 in
// the cache but arrives as 1.
TEST_F(RecordingTest, FirstApplySendsEveryDeviceSlotWithItsStartValue)
{
    CRenderStateCache cache;
    EXPECT_TRUE(cache.AnyDirty());
    cache.Apply();
    EXPECT_FALSE(cache.AnyDirty());
    // Slots 1..32 less the three unassigned ones; 4 sampler states x 8 stages.
    EXPECT_EQ(dev_->renderStateCalls.size(), 29u);
    EXPECT_EQ(dev_->samplerCalls.size(), 32u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::SrcBlend), 5u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::DestBlend), 6u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::CullMode), 1u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::ZFunc), 4u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::AlphaFunc), 5u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::ColorWriteEnable), 15u);
    // Float states travel as their bit patterns; 0x3f800000 is 1.0f, and 0x41800000 below is
    // 16.0f.
    EXPECT_EQ(dev_->RenderState(GpuRenderState::FogEnd), 0x3f800000u);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::StencilMask), 0xffffffffu);
    for (int stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(dev_->SamplerState(stage, GpuSamplerState::MagFilter), 2u);
        EXPECT_EQ(dev_->SamplerState(stage, GpuSamplerState::AddressV), 1u);
    }
    // These three are read from the cache because their slots are not sent to the device.
    EXPECT_EQ(cache.GetSamplerState(3, kSsMaxMipLevel), 0x41800000u);
    EXPECT_EQ(cache.GetSamplerState(3, kSsMaxAnisotropy), 16u);
    EXPECT_EQ(cache.GetRenderState(kRsAlphaDestBlend), 6u);
}

// The slot and value are in the engine's numbering; the state and the sent value are what the
// device must receive.
struct MappingCase {
    int slot;
    uint32_t value;
    GpuRenderState state;
    uint32_t sent;
};

class RenderStateMappingTest : public RecordingTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(RenderStateMappingTest, EngineValuesBecomeDeviceValues)
{
    const MappingCase& c = GetParam();
    // This bypasses the cache, so the call is recorded without a flush. The fixture cleared its
    // records, so exactly one call must be there.
    Device_SetRenderState(c.slot, c.value);
    ASSERT_EQ(dev_->renderStateCalls.size(), 1u);
    EXPECT_EQ(dev_->renderStateCalls[0].state, c.state);
    EXPECT_EQ(dev_->renderStateCalls[0].value, c.sent);
}

// Values outside a state's range fall back to a fixed device value instead of being passed on:
// fill mode 0 becomes 3, source blend 18 becomes 1, depth function 0 becomes 8. Cull modes are
// renumbered, 1 to 2, 2 to 3 and 3 to 1, and the colour write mask keeps its low four bits, so
// 0x1f becomes 15.
INSTANTIATE_TEST_SUITE_P(
    Slots, RenderStateMappingTest,
    ::testing::Values(MappingCase{kRsZEnable, 1, GpuRenderState::ZEnable, 1},
                      MappingCase{kRsFillMode, 1, GpuRenderState::FillMode, 1},
                      MappingCase{kRsFillMode, 2, GpuRenderState::FillMode, 2},
                      MappingCase{kRsFillMode, 0, GpuRenderState::FillMode, 3},
                      MappingCase{kRsShadeMode, 1, GpuRenderState::ShadeMode, 1},
                      MappingCase{kRsShadeMode, 7, GpuRenderState::ShadeMode, 2},
                      MappingCase{kRsSrcBlend, 17, GpuRenderState::SrcBlend, 17},
                      MappingCase{kRsSrcBlend, 18, GpuRenderState::SrcBlend, 1},
                      MappingCase{kRsDestBlend, 0, GpuRenderState::DestBlend, 1},
                      MappingCase{kRsCullMode, 1, GpuRenderState::CullMode, 2},
                      MappingCase{kRsCullMode, 2, GpuRenderState::CullMode, 3},
                      MappingCase{kRsCullMode, 3, GpuRenderState::CullMode, 1},
                      MappingCase{kRsZFunc, 7, GpuRenderState::ZFunc, 7},
                      MappingCase{kRsZFunc, 0, GpuRenderState::ZFunc, 8},
                      MappingCase{kRsAlphaFunc, 9, GpuRenderState::AlphaFunc, 8},
                      MappingCase{kRsFogTableMode, 2, GpuRenderState::FogTableMode, 2},
                      MappingCase{kRsFogTableMode, 9, GpuRenderState::FogTableMode, 3},
                      MappingCase{kRsFogVertexMode, 0, GpuRenderState::FogVertexMode, 0},
                      MappingCase{kRsColourWriteEnable, 0x1f, GpuRenderState::ColorWriteEnable, 15},
                      MappingCase{kRsStencilFail, 8, GpuRenderState::StencilFail, 8},
                      MappingCase{kRsStencilPass, 9, GpuRenderState::StencilPass, 1},
                      MappingCase{kRsStencilZFail, 0, GpuRenderState::StencilZFail, 1},
                      MappingCase{kRsStencilFunc, 0, GpuRenderState::StencilFunc, 8},
                      MappingCase{kRsStencilWriteMask, 0x0f, GpuRenderState::StencilWriteMask, 0x0f},
                      MappingCase{kRsLighting, 1, GpuRenderState::Lighting, 1}));

TEST_F(RecordingTest, UnassignedAndAlphaPairSlotsAreKeptButNotSent)
{
    // Slots 14, 19 and 22 are the gaps within 1 to 32, which is why a full send makes 29 calls.
    // Slot 0 and slots 33 to 35 lie outside that run.
    for (int slot : {0, 14, 19, 22, 33, 34, 35}) Device_SetRenderState(slot, 1);
    EXPECT_TRUE(dev_->renderStateCalls.empty());
    g_RenderStateCache.SetRenderState(kRsAlphaSrcBlend, 2);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(kRsAlphaSrcBlend), 2u);
    Batch_Flush();
    EXPECT_TRUE(dev_->renderStateCalls.empty());
}

TEST_F(RecordingTest, SamplerStatesMapFiltersAndAddressing)
{
    // A filter of 1 is sent as 2 and other values as 1; an address mode of 0 is sent as 1 and
    // other values as 3.
    struct Case {
        int state;
        uint32_t value;
        GpuSamplerState sent;
        uint32_t device;
    } cases[] = {
        {kSsMagFilter, 1, GpuSamplerState::MagFilter, 2}, {kSsMagFilter, 0, GpuSamplerState::MagFilter, 1},
        {kSsMinFilter, 5, GpuSamplerState::MinFilter, 1}, {kSsAddressU, 0, GpuSamplerState::AddressU, 1},
        {kSsAddressU, 1, GpuSamplerState::AddressU, 3},   {kSsAddressV, 7, GpuSamplerState::AddressV, 3},
    };
    for (const Case& c : cases) {
        dev_->ClearRecords();
        Device_SetSamplerState(2, c.state, c.value);
        ASSERT_EQ(dev_->samplerCalls.size(), 1u);
        EXPECT_EQ(dev_->samplerCalls[0].stage, 2);
        EXPECT_EQ(dev_->samplerCalls[0].state, c.sent);
        EXPECT_EQ(dev_->samplerCalls[0].value, c.device);
    }
    dev_->ClearRecords();
    // Stages run from 0 to 7, so stage 8 is dropped. The mip filter has no device call even on a
    // valid stage.
    Device_SetSamplerState(8, kSsMagFilter, 1);
    Device_SetSamplerState(0, kSsMipFilter, 1);
    EXPECT_TRUE(dev_->samplerCalls.empty());
}

TEST_F(RecordingTest, MipFilterIsDirtyButNeverReachesTheDevice)
{
    // The change has to make the slot dirty, and the flush has to clear that mark although nothing
    // is sent; otherwise the cache would never become clean again.
    g_RenderStateCache.SetSamplerState(0, kSsMipFilter, 0);
    EXPECT_TRUE(g_RenderStateCache.AnyDirty());
    EXPECT_TRUE(g_RenderStateCache.SamplerSlotDirty(kSsMipFilter));
    Batch_Flush();
    EXPECT_TRUE(dev_->samplerCalls.empty());
    EXPECT_FALSE(g_RenderStateCache.AnyDirty());
}

TEST_F(RecordingTest, LastStageFilterReachesTheDeviceAtTheNextFlush)
{
    ASSERT_EQ(g_RenderStateCache.GetSamplerState(7, kSsMinFilter), 0u) << "no interpolation at start";
    g_RenderStateCache.SetSamplerState(7, kSsMinFilter, 1);
    // The set alone sends nothing; the value waits for the flush, where the engine's 1 goes out as
    // 2.
    EXPECT_TRUE(dev_->samplerCalls.empty());
    Batch_Flush();
    ASSERT_EQ(dev_->samplerCalls.size(), 1u);
    EXPECT_EQ(dev_->samplerCalls[0].stage, 7);
    EXPECT_EQ(dev_->SamplerState(7, GpuSamplerState::MinFilter), 2u);
}

TEST_F(RecordingTest, GetsOutsideTheRangesGiveZero)
{
    // These are the first indices past each end: render slots run from 0 to 35, stages from 0 to 7
    // and the sampler states of a stage from 0 to 9.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(36), 0u);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(-1), 0u);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(8, 0), 0u);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(0, 10), 0u);
    g_RenderStateCache.SetRenderState(36, 5);
    g_RenderStateCache.SetSamplerState(8, 0, 5);
    EXPECT_FALSE(g_RenderStateCache.AnyDirty()) << "out-of-range sets are ignored";
}

TEST_F(RecordingTest, ThirtyTwoPushesFitAndTheThirtyThirdIsRefused)
{
    CRenderStateCache cache;
    // Each push saves a different reference value, so the pops below show which entry they came
    // from.
    for (int i = 0; i < 32; ++i) {
        cache.SetRenderState(kRsAlphaRef, uint32_t(i));
        cache.PushState();
    }
    EXPECT_EQ(cache.StackDepth(), 32);
    EXPECT_FALSE(Logged("GPU state stack has run out of space"));
    // The refused push must leave both the depth and the top entry alone: the 99 is never saved,
    // and the next pop gives 31, the value of the last push that fitted.
    cache.SetRenderState(kRsAlphaRef, 99);
    cache.PushState();
    EXPECT_TRUE(Logged("GPU state stack has run out of space\n"));
    EXPECT_EQ(cache.StackDepth(), 32);
    cache.PopState();
    EXPECT_EQ(cache.GetRenderState(kRsAlphaRef), 31u) << "the 32nd entry, not the refused one";
    cache.PopState();
    EXPECT_EQ(cache.GetRenderState(kRsAlphaRef), 30u);
}

TEST_F(RecordingTest, PushAndPopRestoreSamplerStatesWithTheDirtyRule)
{
    CRenderStateCache cache;
    // Applying first makes the start values the ones the device holds. Dirty means different from
    // those, so a pop that brings them back leaves nothing to send, even though two states were
    // changed in between.
    cache.Apply();
    cache.PushState();
    cache.SetSamplerState(5, kSsAddressU, 1);
    cache.SetRenderState(kRsCullMode, 2);
    EXPECT_TRUE(cache.AnyDirty());
    cache.PopState();
    EXPECT_EQ(cache.GetSamplerState(5, kSsAddressU), 0u);
    EXPECT_EQ(cache.GetRenderState(kRsCullMode), 0u);
    EXPECT_FALSE(cache.AnyDirty()) << "back to what the device has";
    EXPECT_FALSE(Logged("Attempting"));
}

TEST_F(RecordingTest, PopOfAnEmptyStackRestoresTheBottomEntry)
{
    CRenderStateCache cache;
    cache.Apply();
    // An empty pop is logged and the depth stays at 0, yet the bottom entry is still loaded over
    // the current values.
    cache.PopState();
    EXPECT_TRUE(Logged("Attempting to drop below bottom of GPU state stack\n"));
    EXPECT_EQ(cache.StackDepth(), 0);
    // Never pushed: the bottom entry is all zeros.
    for (int slot = 0; slot < kRenderStateSlots; ++slot) EXPECT_EQ(cache.GetRenderState(slot), 0u) << slot;
    for (int stage = 0; stage < 8; ++stage)
        for (int s = 0; s < 10; ++s) EXPECT_EQ(cache.GetSamplerState(stage, s), 0u);
    dev_->ClearRecords();
    cache.Apply();
    EXPECT_EQ(dev_->RenderState(GpuRenderState::ColorWriteEnable), 0u);
    // The cache holds 0 here, which is out of range for a blend factor and so is sent as 1.
    EXPECT_EQ(dev_->RenderState(GpuRenderState::SrcBlend), 1u);

    // Once something was pushed and popped, the bottom entry is that one.
    cache.SetRenderState(kRsAlphaRef, 7);
    // Popping lowers the depth but leaves the entry's contents, so the later pop of the empty
    // stack finds 7 again and overwrites the 9.
    cache.PushState();
    cache.PopState();
    cache.SetRenderState(kRsAlphaRef, 9);
    cache.PopState();
    EXPECT_EQ(cache.GetRenderState(kRsAlphaRef), 7u);
}

TEST_F(RecordingTest, DirtyAllSendsEveryValueAgainAtOnce)
{
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 2);
    // This sends by itself, without a flush or Apply, and takes the pending source blend along:
    // the new value goes out once, not once as a change and again as part of the full send.
    g_RenderStateCache.DirtyAll();
    EXPECT_FALSE(g_RenderStateCache.AnyDirty());
    EXPECT_EQ(dev_->renderStateCalls.size(), 29u);
    EXPECT_EQ(CallsFor(dev_, GpuRenderState::SrcBlend), 1);
    EXPECT_EQ(dev_->RenderState(GpuRenderState::SrcBlend), 2u);
    EXPECT_EQ(dev_->samplerCalls.size(), 32u);
}

TEST_F(RecordingTest, ApplySendsOnlyDirtySlots)
{
    g_RenderStateCache.SetRenderState(kRsZWriteEnable, 0);
    g_RenderStateCache.SetRenderState(kRsStencilRef, 3);
    g_RenderStateCache.Apply();
    ASSERT_EQ(dev_->renderStateCalls.size(), 2u);
    EXPECT_EQ(dev_->renderStateCalls[0].state, GpuRenderState::ZWriteEnable);
    EXPECT_EQ(dev_->renderStateCalls[1].state, GpuRenderState::StencilRef);
    EXPECT_EQ(g_RenderStateCache.AppliedRenderState(kRsStencilRef), 3u);
    dev_->ClearRecords();
    // The first Apply recorded both values as applied, so a second one finds nothing to send.
    g_RenderStateCache.Apply();
    EXPECT_TRUE(dev_->renderStateCalls.empty());
}

TEST_F(RecordingTest, WriteRenderStatesGivesSlotsOneToThirtyFive)
{
    g_RenderStateCache.SetRenderState(kRsAlphaRef, 0x11223344);
    // Thirty-five slots of four bytes each make 140. Slot 0 is left out, so slot s starts at byte
    // (s - 1) * 4, with its lowest byte first: 0x11223344 begins with 0x44 and ends with 0x11.
    uint8_t out[140];
    EXPECT_EQ(g_RenderStateCache.WriteRenderStates(out), 35);
    EXPECT_EQ(out[(kRsAlphaRef - 1) * 4], 0x44);
    EXPECT_EQ(out[(kRsAlphaRef - 1) * 4 + 3], 0x11);
    EXPECT_EQ(out[(kRsSrcBlend - 1) * 4], 5);
    // The alpha blend pair is written out too, although the device is never sent it.
    EXPECT_EQ(out[(kRsAlphaDestBlend - 1) * 4], 6);
}
