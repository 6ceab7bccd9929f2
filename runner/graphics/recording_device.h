// A device that draws nothing and remembers what it was asked, for tests of
// the batcher, the state cache and the frame cycle without a GPU. Clears do
// fill its targets (inside the viewport), so read-backs of cleared targets
// work; draws are only recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/device.h"

// Holds state by value, so a change made after the draw cannot alter an earlier record. The
// texture, program, declaration and target members are bare pointers that keep nothing alive:
// compare them with known handles, and do not follow them once the object is released.
struct RecordedDraw {
    GpuPrimitive type;
    uint32_t primitiveCount;
    uint32_t fvf;
    uint32_t stride;
    bool fromBuffer;  // DrawPrimitive (else DrawPrimitiveUP)
    // DrawPrimitiveUP takes no start vertex, so this carries meaning only when fromBuffer is true.
    uint32_t startVertex;
    std::vector<uint8_t> vertices;  // the drawn vertices' bytes
    GpuTexture* texture0;
    GpuTexture* textures[kGpuSamplerStages];
    GpuProgram* program;
    GpuVertexDeclaration* declaration;
    uint32_t renderStates[int(GpuRenderState::Count)];
    uint32_t samplerStates[kGpuSamplerStages][int(GpuSamplerState::Count)];
    GpuTextureOp colourOp, alphaOp;
    float world[16], view[16], projection[16];
    GpuViewport viewport;
    GpuTexture* target0;

    // Casts the enum straight to an index with no range check; Count itself would read past the
    // array.
    uint32_t State(GpuRenderState s) const { return renderStates[int(s)]; }
};

// Viewport and target are kept with the arguments because the same clear touches different pixels
// when either of them changes.
struct RecordedClear {
    uint32_t flags, argb;
    float z;
    uint32_t stencil;
    GpuViewport viewport;
    GpuTexture* target0;
};

// Keeps one call's arguments, because the final value in rs_ cannot show how often or in what
// order a state was set.
struct RecordedStateCall {
    GpuRenderState state;
    uint32_t value;
};

struct RecordedSamplerCall {
    int stage;
    GpuSamplerState state;
    uint32_t value;
};

// One uniform upload: the values as given (integers are recorded as floats).
struct RecordedUniformCall {
    GpuProgram* program;
    int index;
    // True for the int32_t overload of SetProgramUniform, false for the float one. Whole numbers
    // convert exactly up to 16777216, while 16777217 would read back as 16777216.
    bool integers;
    std::vector<float> values;
};

// Names no buffer, so with several in use a test has to match locks by their order.
struct RecordedLock {
    uint32_t offset, bytes, flags;
};

// The code under test drives this through GpuDevice, while the test reads the public records and
// sets the failure controls directly. Readers such as RenderState give the current value; the
// lists give the history.
class RecordingDevice final : public GpuDevice {
public:
    explicit RecordingDevice(const GpuPresentParams& params);
    ~RecordingDevice() override;

    // What happened, in order.
    std::vector<RecordedDraw> draws;
    std::vector<RecordedClear> clears;
    std::vector<RecordedStateCall> renderStateCalls;
    std::vector<RecordedSamplerCall> samplerCalls;
    std::vector<RecordedLock> locks;
    std::vector<RecordedUniformCall> uniformCalls;
    std::vector<GpuProgram*> programCalls;  // SetProgram, in order
    std::vector<std::pair<std::string, std::string>> programSources;  // every CreateProgram
    int programsLive = 0, declarationsLive = 0;
    std::vector<GpuPresentParams> resets;
    int beginScenes = 0, endScenes = 0, presents = 0;
    // LiveVertexBuffers subtracts the second from the first, so they have to be reset together:
    // after 5 creations and 2 releases it gives 3, but zeroing only the first would give -2.
    int vertexBuffersCreated = 0, vertexBuffersReleased = 0;
    int copies = 0;
    // Lighting as last set, and every call in order.
    GpuLight lights[kGpuMaxLights];
    bool lightEnabled[kGpuMaxLights] = {};
    GpuMaterial material;
    std::vector<int> lightCalls;        // SetLight indices
    std::vector<std::pair<int, bool>> lightEnableCalls;
    int materialCalls = 0;

    // What the test makes the device do.
    GpuDeviceStatus status = GpuDeviceStatus::Ok;
    int failResets = 0;          // the next n resets fail
    int failBufferCreations = 0; // the next n vertex buffer creations fail
    uint32_t failBufferUsage = 0;  // creations with this usage fail (0: none)

    void ClearRecords();

    const GpuCaps& Caps() const override { return caps_; }
    GpuDeviceStatus TestCooperativeLevel() override { return status; }
    bool Reset(const GpuPresentParams& params) override;
    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;
    // Reports vertical blank at every poll, so a loop that waits for it ends at once. The pointer
    // must not be null.
    bool GetRasterStatus(bool* inVBlank) override
    {
        *inVBlank = true;
        return true;
    }

    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void SetViewport(const GpuViewport& vp) override { viewport_ = vp; }
    GpuViewport GetViewport() const override { return viewport_; }
    void SetRenderState(GpuRenderState state, uint32_t value) override;
    void SetSamplerState(int stage, GpuSamplerState state, uint32_t value) override;
    void SetTextureStageOp(int stage, GpuTextureOp colourOp, GpuTextureOp alphaOp) override;
    void SetTexture(int stage, GpuTexture* texture) override;
    void SetTransform(GpuTransform which, const float m[16]) override;
    // A bad index is dropped before anything is stored or recorded, so lightCalls holds only valid
    // indices; kGpuMaxLights itself is the first one refused at the top.
    void SetLight(int index, const GpuLight& light) override
    {
        if (index < 0 || index >= kGpuMaxLights) return;
        lights[index] = light;
        lightCalls.push_back(index);
    }
    // A call that changes nothing is recorded too: enabling light 0 twice leaves two entries.
    void LightEnable(int index, bool enable) override
    {
        if (index < 0 || index >= kGpuMaxLights) return;
        lightEnabled[index] = enable;
        lightEnableCalls.push_back({index, enable});
    }
    void SetMaterial(const GpuMaterial& m) override
    {
        material = m;
        ++materialCalls;
    }
    // A format replaces the declaration, but not the other way round: SetVertexDeclaration leaves
    // fvf_ as it was. Look at declaration_ first, since fvf_ may still hold an earlier format
    // while a declaration is set.
    void SetVertexFormat(uint32_t fvf) override
    {
        fvf_ = fvf;
        declaration_ = nullptr;
    }
    GpuVertexDeclaration* CreateVertexDeclaration(const GpuVertexElement* elements, int count,
                                                  uint32_t stride) override;
    void ReleaseVertexDeclaration(GpuVertexDeclaration* d) override;
    void SetVertexDeclaration(GpuVertexDeclaration* d) override { declaration_ = d; }

    // Programs: a source holding "#error" fails (a vertex one at stage 0,
    // else stage 1) with the log "recorded failure"; the uniforms are read
    // from the sources' plain "uniform TYPE NAME[N];" lines, samplers given
    // units as the GL device gives them.
    GpuProgram* CreateProgram(const char* vertexSource, const char* fragmentSource, GpuProgramLog* log) override;
    void ReleaseProgram(GpuProgram* p) override;
    int ProgramUniformCount(const GpuProgram* p) const override;
    const GpuUniformDesc* ProgramUniform(const GpuProgram* p, int index) const override;
    // Repeats and null are recorded like any other program, so a test can see both a redundant
    // call and the return to no program.
    void SetProgram(GpuProgram* p) override
    {
        program_ = p;
        programCalls.push_back(p);
    }
    void SetProgramUniform(GpuProgram* p, int index, const float* values) override;
    void SetProgramUniform(GpuProgram* p, int index, const int32_t* values) override;
    GpuProgram* Program() const { return program_; }
    // The elements a declaration was made from (null for none of this device's).
    const std::vector<GpuVertexElement>* DeclarationElements(GpuVertexDeclaration* d) const;

    GpuVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage) override;
    void ReleaseVertexBuffer(GpuVertexBuffer* vb) override;
    void* LockVertexBuffer(GpuVertexBuffer* vb, uint32_t offset, uint32_t bytes, uint32_t lockFlags) override;
    bool UnlockVertexBuffer(GpuVertexBuffer* vb) override;
    void SetStreamSource(GpuVertexBuffer* vb, uint32_t offset, uint32_t stride) override;
    bool DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;

    // The default format is picked from the static type of the pointer used for the call, so it
    // should agree with the one in GpuDevice.
    GpuTexture* CreateTexture(int width, int height, bool renderTarget,
                              GpuTextureFormat format = GpuTextureFormat::Argb8) override;
    void ReleaseTexture(GpuTexture* t) override;
    void GetTextureSize(const GpuTexture* t, int* width, int* height) const override;
    bool UpdateTexture(GpuTexture* t, int x, int y, int width, int height, const void* pixels, int pitch) override;
    bool ReadPixels(GpuTexture* source, int x, int y, int width, int height, void* pixels, int pitch) override;
    bool CopyRect(GpuTexture* source, int sx, int sy, int width, int height, GpuTexture* target, int dx,
                  int dy) override;
    GpuDepthBuffer* CreateDepthBuffer(int width, int height) override;
    void ReleaseDepthBuffer(GpuDepthBuffer* d) override;

    GpuTexture* BackBuffer() override;
    GpuDepthBuffer* BackBufferDepth() override;
    bool SetRenderTarget(int index, GpuTexture* target) override;
    GpuTexture* GetRenderTarget(int index) override;
    void SetDepthBuffer(GpuDepthBuffer* depth) override { depth_ = depth; }
    GpuDepthBuffer* GetDepthBuffer() override { return depth_; }

    uint32_t RenderState(GpuRenderState s) const { return rs_[int(s)]; }
    // Neither index is checked, unlike in SetLight, so stage must lie from 0 to kGpuSamplerStages
    // - 1.
    uint32_t SamplerState(int stage, GpuSamplerState s) const { return ss_[stage][int(s)]; }
    GpuTexture* Texture(int stage) const { return textures_[stage]; }
    int LiveVertexBuffers() const { return vertexBuffersCreated - vertexBuffersReleased; }
    // A released texture has to leave ownTextures_ for this count to fall.
    int LiveTextures() const { return int(ownTextures_.size()); }

private:
    struct Tex;
    struct Buffer;
    // Gets no byte length, so the amount to copy has to follow from type, primitiveCount and
    // stride: two separate triangles at stride 24 are 6 vertices, or 144 bytes.
    void Record(GpuPrimitive type, uint32_t primitiveCount, const uint8_t* vertices, uint32_t stride,
                bool fromBuffer, uint32_t startVertex);
    void ResetStates();

    GpuCaps caps_{};
    Tex* backBuffer_;
    GpuDepthBuffer* backDepth_;
    GpuViewport viewport_{};
    uint32_t rs_[int(GpuRenderState::Count)] = {};
    uint32_t ss_[kGpuSamplerStages][int(GpuSamplerState::Count)] = {};
    // One pair serves the whole device, so there is no separate operation to read back for each
    // stage.
    GpuTextureOp colourOp_ = GpuTextureOp::Modulate, alphaOp_ = GpuTextureOp::SelectTexture;
    GpuTexture* textures_[kGpuSamplerStages] = {};
    GpuTexture* targets_[kGpuMaxRenderTargets] = {};
    GpuDepthBuffer* depth_ = nullptr;
    // Unlike the fields around them, these have no initialiser and hold nothing defined until
    // written.
    float world_[16], view_[16], projection_[16];
    uint32_t fvf_ = 0;
    GpuVertexDeclaration* declaration_ = nullptr;
    GpuProgram* program_ = nullptr;
    std::string log_;
    Buffer* stream_ = nullptr;
    uint32_t streamOffset_ = 0, streamStride_ = 0;
    bool inScene_ = false;
    std::vector<Tex*> ownTextures_;
    std::vector<Buffer*> ownBuffers_;
    std::vector<GpuDepthBuffer*> ownDepths_;
    struct RecProgram;
    struct RecDeclaration;
    // The public handle types are only labels for this device's own structs. The cast checks
    // nothing, so it suits only handles made here; null stays null. Constness is dropped so that
    // const queries can share it.
    static RecProgram* Of(const GpuProgram* p) { return reinterpret_cast<RecProgram*>(const_cast<GpuProgram*>(p)); }
    static RecDeclaration* Of(GpuVertexDeclaration* d) { return reinterpret_cast<RecDeclaration*>(d); }
    std::vector<RecProgram*> ownPrograms_;
    std::vector<RecDeclaration*> ownDeclarations_;
};

// Makes RecordingDevices; remembers the last one made.
class RecordingInterface final : public GpuInterface {
public:
    // The pointer leads into description, so it goes stale when a test assigns a new text.
    const char* AdapterDescription() override { return description.c_str(); }
    // Accepts every count up to the limit, odd ones included: with maxSamples at 4, 3 passes and 8
    // fails.
    bool CheckMultisample(int samples) override { return samples <= maxSamples; }
    // A fixed mode keeps results independent of the monitor the tests run on. All three pointers
    // are written unchecked.
    bool GetAdapterDisplayMode(int* width, int* height, int* bitsPerPixel) override
    {
        *width = 1920;
        *height = 1080;
        *bitsPerPixel = 32;
        return true;
    }
    GpuDevice* CreateDevice(const GpuPresentParams& params, bool softwareVertexProcessing) override;

    std::string description = "Recording adapter";
    int maxSamples = 4;
    int failCreations = 0;  // the next n creations fail
    std::vector<GpuPresentParams> creations;  // every creation asked for
    std::vector<bool> creationSoftware;
    // Does not own the device: do not use it after the device has been deleted.
    RecordingDevice* last = nullptr;
};
