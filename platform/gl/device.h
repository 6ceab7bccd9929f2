// The graphics device the renderer draws through. It keeps the conventions of
// the device the renderer was written for, whatever sits underneath:
//  - pixel centres lie on integer coordinates (the half-pixel offset that the
//    renderer puts into its projection is cancelled here, never in its matrices);
//  - row 0 of every target, texture and read-back is the top row, and texture
//    coordinate v = 0 is that row;
//  - clip-space depth runs from 0 to w;
//  - clockwise and counter-clockwise are as seen on the target, y down;
//  - colours are 32-bit 0xAARRGGBB words (bytes B, G, R, A in memory);
//  - matrices are 16 floats in row order, points are row vectors;
//  - setting render target 0 resets the viewport to the whole target;
//  - a clear touches only the viewport.
// Render and sampler states are recorded when set and take effect at the next
// draw or clear. Main thread only.
#pragma once
#include <cstdint>

struct PlatformWindow;
struct GpuTexture;      // a texture; one made as a render target can also be drawn into
struct GpuDepthBuffer;  // a depth-stencil surface
struct GpuVertexBuffer;
struct GpuProgram;            // a linked pair of a game's vertex and fragment programs
struct GpuVertexDeclaration;  // a vertex layout described element by element

enum class GpuPrimitive : int {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Render states. Values use the numbering of the device the renderer speaks:
// compare functions 1 never .. 8 always; blend factors 1 zero, 2 one, 3 source
// colour, 4 inverse source colour, 5 source alpha, 6 inverse source alpha, 7
// destination alpha, 8 inverse destination alpha, 9 destination colour, 10
// inverse destination colour, 11 source alpha saturated, 12 both source alpha,
// 13 both inverse source alpha, 14 blend factor, 15 inverse blend factor;
// stencil operations 1 keep, 2 zero, 3 replace, 4 increment saturated, 5
// decrement saturated, 6 invert, 7 increment, 8 decrement; cull mode 1 none,
// 2 clockwise, 3 counter-clockwise; fill mode 1 point, 2 wireframe, 3 solid;
// shade mode 1 flat, 2 smooth; fog mode 0 none, 1 exp, 2 exp2, 3 linear.
// Fog start and end hold the bits of a float.
enum class GpuRenderState : uint8_t {
    ZEnable,
    FillMode,
    ShadeMode,
    ZWriteEnable,
    AlphaTestEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    FogEnable,
    FogColor,
    FogTableMode,
    FogStart,
    FogEnd,
    RangeFogEnable,
    Lighting,
    FogVertexMode,
    ColorWriteEnable,
    StencilEnable,
    StencilFail,
    StencilZFail,
    StencilPass,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    Ambient,  // 0xAARRGGBB, lit geometry's ambient light
    Count
};

// Sampler states: filters 1 point, 2 linear; address modes 1 wrap, 3 clamp.
enum class GpuSamplerState : uint8_t { MagFilter, MinFilter, AddressU, AddressV, Count };
constexpr int kGpuSamplerStages = 8;
constexpr int kGpuMaxRenderTargets = 4;

// What a texture stage makes of its texture and the vertex colour.
enum class GpuTextureOp : uint8_t { Modulate, SelectTexture };

enum class GpuTransform : uint8_t { World, View, Projection };

// A light of the fixed pipeline: type 1 point, 3 directional; colour r, g, b,
// a in 0..1; position and direction (the way the light travels) in world
// space. A point light reaches range with attenuation 1 / (a0 + a1 d).
constexpr int kGpuMaxLights = 8;
struct GpuLight {
    int type = 0;
    float diffuse[4] = {};
    float position[3] = {};
    float direction[3] = {};
    float range = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
};
// What lit geometry reflects; only diffuse and ambient are used.
struct GpuMaterial {
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float emissive[4] = {};
    float power = 1;
};

// Vertex layouts are given as format codes: 0x2 position (3 floats), 0x4
// transformed position (x, y in target pixels, z, 1/w), 0x10 normal (3
// floats), 0x40 diffuse colour (0xAARRGGBB), 0x100 one pair of texture
// coordinates; fields are packed in that order.
constexpr uint32_t kGpuFvfXyz = 0x2;
constexpr uint32_t kGpuFvfXyzRhw = 0x4;
constexpr uint32_t kGpuFvfNormal = 0x10;
constexpr uint32_t kGpuFvfDiffuse = 0x40;
constexpr uint32_t kGpuFvfTex1 = 0x100;
// Bytes per vertex of a format code; 0 for a code the device cannot draw.
int GpuFvf_Stride(uint32_t fvf);

// A uniform of a program as the shading language lays it out: each element
// of an array is `vectors` runs of `components` values (a matrix of N columns
// is N runs); values are floats, or 32-bit integers for Int and Bool.
// Samplers are given a texture unit when the program is linked.
enum class GpuUniformBase : uint8_t { Float, Int, Bool, Sampler };
struct GpuUniformDesc {
    const char* name;  // without a trailing "[0]"
    GpuUniformBase base;
    int components;
    int vectors;
    int elements;
    int location;
    int unit;  // samplers: the unit of element 0, -1 when none was free
};

// How making a program went. The texts are the compiler's and linker's own
// logs (empty when they said nothing), valid until the next CreateProgram.
struct GpuProgramLog {
    int failedStage = -1;  // -1 none, 0 the vertex program, 1 the fragment program or the link
    const char* vertex = "";
    const char* fragment = "";
    const char* link = "";
};

// Elements of a vertex declaration: types 1..4 float1..float4, 5 colour
// (0xAARRGGBB), 6 four unsigned bytes; usages 1 position, 2 colour, 3 normal,
// 4 texture coordinate, 5 blend weight, 6 blend indices, 7 point size, 8
// tangent, 9 binormal, 10 tessellation factor, 11 transformed position, 12
// fog, 13 depth, 14 sample; index counts earlier elements of the same usage.
struct GpuVertexElement {
    uint32_t offset;
    uint8_t type;
    uint8_t usage;
    uint8_t index;
};
// The attribute location a usage and index reach programs at, -1 when the
// device has none for it: position 0, colour 1, texture coordinate 2, normal
// 3, further texture coordinates 4..10, second colour 11, blend weight 12,
// blend indices 13, tangent 14, binormal 15.
int GpuVertexElement_Location(int usage, int index);
// Bytes of an element type; 0 for an unknown one.
int GpuVertexElement_Size(int type);

enum GpuClearFlags : uint32_t { kGpuClearTarget = 1, kGpuClearZ = 2, kGpuClearStencil = 4 };
enum GpuLockFlags : uint32_t { kGpuLockDiscard = 1, kGpuLockNoOverwrite = 2 };
// Vertex buffer usage: dynamic buffers are rewritten often.
enum GpuBufferUsage : uint32_t { kGpuBufferDynamic = 1, kGpuBufferWriteOnly = 2 };

struct GpuViewport {
    int x, y, width, height;
    float minZ, maxZ;
};

struct GpuCaps {
    int simultaneousRenderTargets;
    int maxTextureWidth, maxTextureHeight;
    uint32_t vertexShaderVersion;  // 0xFFFE0300 style: low 16 bits major.minor
    uint32_t pixelShaderVersion;
    uint32_t rasterCaps;           // kGpuRasterFogVertex, kGpuRasterFogTable
    bool compressedTextures;       // Dxt5 textures can be made
};
constexpr uint32_t kGpuRasterFogVertex = 0x80;
constexpr uint32_t kGpuRasterFogTable = 0x100;

struct GpuPresentParams {
    int width, height;  // back buffer
    int multisample;    // 0, or 2, 4, 8, 16 samples
    bool vsync;         // present on the vertical blank
    bool fullscreen;
    bool depth16;       // a 16-bit depth buffer without stencil instead of 24 + 8
};

enum class GpuDeviceStatus { Ok, Lost, NotReset };

// Texture storage: 32-bit 0xAARRGGBB, 16-bit 0xARGB (4 bits each), or the
// driver's block compression of 32-bit pixels (only when the caps allow it;
// such a texture cannot be a render target or be read back).
enum class GpuTextureFormat : uint8_t { Argb8, Argb4, Dxt5 };

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    virtual const GpuCaps& Caps() const = 0;
    virtual GpuDeviceStatus TestCooperativeLevel() = 0;
    // Rebuilds the back buffer for new parameters; false leaves the device
    // unusable until a reset succeeds.
    virtual bool Reset(const GpuPresentParams& params) = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    // Shows the back buffer in the window, scaled to the window's size.
    virtual bool Present() = 0;
    // False when the position of the display's beam cannot be read.
    virtual bool GetRasterStatus(bool* inVBlank) = 0;

    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void SetViewport(const GpuViewport& vp) = 0;
    virtual GpuViewport GetViewport() const = 0;
    virtual void SetRenderState(GpuRenderState state, uint32_t value) = 0;
    virtual void SetSamplerState(int stage, GpuSamplerState state, uint32_t value) = 0;
    virtual void SetTextureStageOp(int stage, GpuTextureOp colourOp, GpuTextureOp alphaOp) = 0;
    virtual void SetTexture(int stage, GpuTexture* texture) = 0;
    virtual void SetTransform(GpuTransform which, const float m[16]) = 0;
    // Lighting, used while the Lighting state is on and no program is set.
    virtual void SetLight(int index, const GpuLight& light) = 0;
    virtual void LightEnable(int index, bool enable) = 0;
    virtual void SetMaterial(const GpuMaterial& material) = 0;
    virtual void SetVertexFormat(uint32_t fvf) = 0;

    virtual GpuVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage) = 0;
    virtual void ReleaseVertexBuffer(GpuVertexBuffer* vb) = 0;
    // Memory to write [offset, offset + bytes) of the buffer; null on failure.
    virtual void* LockVertexBuffer(GpuVertexBuffer* vb, uint32_t offset, uint32_t bytes, uint32_t lockFlags) = 0;
    virtual bool UnlockVertexBuffer(GpuVertexBuffer* vb) = 0;
    virtual void SetStreamSource(GpuVertexBuffer* vb, uint32_t offset, uint32_t stride) = 0;
    virtual bool DrawPrimitive(GpuPrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual bool DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;

    // A vertex layout instead of a format code; null (and nothing made) when
    // an element has no attribute location or an unknown type. While one is
    // set it is what draws read; SetVertexFormat puts the format code back.
    virtual GpuVertexDeclaration* CreateVertexDeclaration(const GpuVertexElement* elements, int count,
                                                          uint32_t stride) = 0;
    virtual void ReleaseVertexDeclaration(GpuVertexDeclaration* d) = 0;
    virtual void SetVertexDeclaration(GpuVertexDeclaration* d) = 0;

    // A game's program from its two sources, wrapped by the device: null with
    // the failing stage in the log when either does not compile or they do
    // not link. The sources' main functions run inside the device's own, which
    // puts the position into the device's conventions and applies the alpha
    // test; fog does not apply to them.
    virtual GpuProgram* CreateProgram(const char* vertexSource, const char* fragmentSource, GpuProgramLog* log) = 0;
    virtual void ReleaseProgram(GpuProgram* p) = 0;
    // The uniforms the program uses, the device's own left out.
    virtual int ProgramUniformCount(const GpuProgram* p) const = 0;
    virtual const GpuUniformDesc* ProgramUniform(const GpuProgram* p, int index) const = 0;
    // Draws use the program from now on; null goes back to the fixed program.
    virtual void SetProgram(GpuProgram* p) = 0;
    // Sets every value of a uniform of the program: elements x vectors x
    // components numbers, converted to the uniform's type.
    virtual void SetProgramUniform(GpuProgram* p, int index, const float* values) = 0;
    virtual void SetProgramUniform(GpuProgram* p, int index, const int32_t* values) = 0;

    // A texture cleared to 0; renderTarget lets it be set as a target.
    virtual GpuTexture* CreateTexture(int width, int height, bool renderTarget,
                                      GpuTextureFormat format = GpuTextureFormat::Argb8) = 0;
    virtual void ReleaseTexture(GpuTexture* t) = 0;
    virtual void GetTextureSize(const GpuTexture* t, int* width, int* height) const = 0;
    // Writes a rectangle of pixels in the texture's format (16-bit words for
    // Argb4, 0xAARRGGBB otherwise), rows pitch bytes apart.
    virtual bool UpdateTexture(GpuTexture* t, int x, int y, int width, int height, const void* pixels,
                               int pitch) = 0;
    // Reads a rectangle of a texture (the back buffer when null) as 0xAARRGGBB
    // pixels; false when the rectangle leaves the texture.
    virtual bool ReadPixels(GpuTexture* source, int x, int y, int width, int height, void* pixels,
                            int pitch) = 0;
    // Copies a width x height rectangle of one texture (the back buffer when
    // null) to (dx, dy) of another, unscaled; false when either rectangle
    // leaves its texture or both are the same texture.
    virtual bool CopyRect(GpuTexture* source, int sx, int sy, int width, int height, GpuTexture* target, int dx,
                          int dy) = 0;
    virtual GpuDepthBuffer* CreateDepthBuffer(int width, int height) = 0;
    virtual void ReleaseDepthBuffer(GpuDepthBuffer* d) = 0;

    // The back buffer and its depth-stencil surface, owned by the device and
    // kept across resets.
    virtual GpuTexture* BackBuffer() = 0;
    virtual GpuDepthBuffer* BackBufferDepth() = 0;
    // Target 0 may not be null; the others may. Setting target 0 sets the
    // viewport to the whole target.
    virtual bool SetRenderTarget(int index, GpuTexture* target) = 0;
    virtual GpuTexture* GetRenderTarget(int index) = 0;
    virtual void SetDepthBuffer(GpuDepthBuffer* depth) = 0;
    virtual GpuDepthBuffer* GetDepthBuffer() = 0;
};

// What the GL devices did since the counters were last zeroed, for
// measuring: draw calls and their vertices as the renderer made them, state
// groups applied to GL, frames presented, and, while sampleCounting is on,
// the fragments that drawing wrote (a query around each frame, which makes
// every present wait for the drawing to finish), also by the pass the
// drawing layer named in `pass` when it drew.
constexpr int kGpuPasses = 8;
struct GpuCounters {
    uint64_t draws = 0;
    uint64_t vertices = 0;
    uint64_t stateChanges = 0;
    uint64_t presents = 0;
    uint64_t samples = 0;
    uint64_t presentedPixels = 0;  // the back buffer's area at each present
    uint64_t clearedPixels = 0;    // colour cleared, by area
    uint64_t copiedPixels = 0;     // copied between targets and textures (copies, draws done as copies)
    uint64_t passSamples[kGpuPasses] = {};
    // What each saving did (see g_GpuSavings).
    uint64_t drawsCopied = 0;
    uint64_t drawsPointSampled = 0;
    uint64_t vertexBytesSent = 0;     // from vertex buffers' locks to GL
    uint64_t ringBytes = 0;           // put into the stream ring for draws
    uint64_t drawsWithoutDepth = 0;   // to a target whose depth-stencil surface was left off
    uint64_t depthClearsDeferred = 0;
    uint64_t drawsUnblended = 0;
    uint64_t drawsAlphaWritten = 0;
    uint64_t clearsSkipped = 0;
    uint64_t drawsSkipped = 0;
    uint64_t drawsScissored = 0;
    uint64_t drawsUntextured = 0;
    uint64_t drawsWhiteVertices = 0;  // drawn without their vertices' colours
    uint64_t alphaSettles = 0;        // owed alphas put back
    uint64_t drawsAffine = 0;         // interpolated in screen space
    uint64_t drawsOneColour = 0;      // one colour taken for all their pixels
    uint64_t drawsFromRing = 0;       // of vertex buffers' bytes sent with them
    uint64_t splitRuns = 0;           // of draws split where GL clips or triangles are left out
    uint64_t trianglesLeftOut = 0;    // of lists, for covering no pixel centre
    uint64_t ringFences = 0;          // fences and waits of the stream ring, each
    uint64_t ringWaits = 0;           // making a threaded driver catch up
    uint64_t swaps = 0;               // of the window's buffers
    uint64_t swapsLate = 0;           // of those, made after the present
    uint64_t flushes = 0;             // made to start the drawing sent so far
    // Wall time spent in the calls through which the game's thread waits for
    // a driver that has fallen behind: the window's swaps, the vertex ring's
    // fences and waits for space, and the flushes (ns).
    uint64_t swapWaitNs = 0, ringWaitNs = 0, flushWaitNs = 0;
    bool sampleCounting = false;
    // Each present waits until the frame's drawing is done, so that a frame's
    // time holds all of its own drawing and none of another's.
    bool finishFrames = false;
    int pass = 0;  // 0 .. kGpuPasses - 1
};
extern GpuCounters g_GpuCounters;

// The GL devices' pixel savings: where the same pixels can come from less
// shading, the device takes the cheaper way. Every saving is on unless
// cleared here, which draws each call as it is given, to compare against.
// SHMUP_GPU_SAVINGS (a mask, e.g. 0) sets it when the first GL interface is
// made, so that whole programs can be timed both ways.
extern uint32_t g_GpuSavings;
constexpr uint32_t kGpuSaveAll = 0xffffffffu;
// Linear filtering that falls on texel centres is done as point sampling.
constexpr uint32_t kGpuSavePointSampling = 1;
// Quads laid out (a, b, c) (c, d, a), as the batcher lays them out, may be
// copied like those laid out (a, b, c) (b, d, c).
constexpr uint32_t kGpuSaveCopyEitherLayout = 2;
// What a vertex buffer's lock wrote reaches GL when a draw reads it, only
// the part the draw reads, rather than all the lock reserved at its unlock.
constexpr uint32_t kGpuSaveLazyVertexCopy = 4;
// Draws that use neither the depth nor the stencil test are drawn to a target
// without its depth-stencil surface, and clears of the surface wait until a
// draw uses it: a software rasteriser draws a target without one on faster
// paths.
constexpr uint32_t kGpuSaveDepthOnlyWhenUsed = 8;
// Blending is left off for a draw whose every pixel has full alpha under
// factors that then give the source (the texels it reads are known from
// what was uploaded or drawn), and an alpha not written is written when the
// target's is full there already.
constexpr uint32_t kGpuSaveOpaqueUnblended = 16;
// More quads of one texel a pixel are copied: under linear filtering, with
// no culling given as an unknown mode, blended or with the alpha not
// written as the last saving allows, and from vertex buffers too.
constexpr uint32_t kGpuSaveCopyMore = 32;
// What a render target holds is bounded by a rectangle outside which it is
// known to be transparent black: a clear to that of what is so already is
// left out, and a draw of the target's texels whose transparent black adds
// nothing (blending keeps the destination) shades only what can reach the
// rectangle's texels, or nothing.
constexpr uint32_t kGpuSaveEmptyAreas = 64;
// A texture of one opaque white texel (what shapes are drawn with) is not
// read: every filter of it gives white.
constexpr uint32_t kGpuSaveWhiteTexel = 128;
// A draw whose every vertex is opaque white takes the texels as they are:
// no colour is passed on to its pixels or multiplied there.
constexpr uint32_t kGpuSaveWhiteVertices = 256;
// A quad copied whose alpha is not to be written, over alpha known to be zero
// (as a clear to a colour of no alpha leaves it), is copied with its alpha,
// and the zeros are put back only before something reads or blends with that
// alpha. A present reads none when the window has no alpha of its own.
constexpr uint32_t kGpuSaveOwedAlpha = 512;
// Where every vertex's clip w is exactly 1 (a world, view and projection
// whose product leaves w as it is), colours and texture coordinates are
// interpolated in screen space: dividing by a w of 1 changes nothing, and a
// software rasteriser then skips a divide and multiplies for every pixel.
constexpr uint32_t kGpuSaveAffine = 1024;
// A draw interpolated in screen space whose every vertex has one colour takes
// that colour as it is for every pixel, as flat shading does: a constant
// interpolates to itself there, and the rasteriser then interpolates nothing
// for it.
constexpr uint32_t kGpuSaveOneColour = 2048;
// A vertex buffer's bytes written since GL last had them, drawn for the first
// time, are drawn from where they are sent with the draw, as draws from
// memory are, rather than sent into the buffer's own storage and drawn from
// there: the copy from one to the other is left out. Drawn again, they go to
// the buffer's storage as before.
constexpr uint32_t kGpuSaveRingDraws = 4096;
// A list of triangles some of which GL clips (they reach past the viewport
// or the depth range) and some not is drawn as runs of each, in order: a
// software rasteriser clips whole groups of vertices at a time and then
// sends every triangle of the group down a slower path.
constexpr uint32_t kGpuSaveSplitClipped = 8192;
// Triangles of a list that cover no pixel centre of the viewport are left
// out of the draw where several come together or GL would clip them (a draw
// of none is not made): bounds that hold no centre shade nothing, as when a
// whole scene is drawn to a viewport of one pixel. Filled triangles to a
// target of one sample only. The vertices of those left out are not sent.
constexpr uint32_t kGpuSaveMissedTriangles = 16384;
// The buffer vertices reach GL through is fenced a quarter of it at a time,
// rather than at every frame's end, and at a frame's end only the space of
// twice what it sent is waited for (the buffer turning there if that space
// is not left before its end): each fence and wait makes a driver that runs
// GL on a thread of its own catch up with the game, and so the next frame
// could not start while the last was still drawn.
constexpr uint32_t kGpuSaveRareFences = 32768;
// The window's buffers are swapped not at the present but before the next
// present, or once the next frame's drawing could reach half the back
// buffer's pixels: a software driver's swap waits for all the drawing sent
// before it, and made at once it would keep the game's next step from
// running while the frame is still drawn. The window shows the same frames;
// each is shown once the next frame starts to draw.
constexpr uint32_t kGpuSaveLateSwap = 65536;
// What has been drawn is handed on every kGpuFlushVertices vertices: a driver
// that runs GL on a thread of its own, and a software rasteriser, otherwise
// start on a frame's drawing only when something waits for it.
constexpr uint32_t kGpuSaveEarlyFlush = 131072;
constexpr uint32_t kGpuFlushVertices = 6000;
// A quad that would be copied is drawn instead where its target has drawing
// the driver has not finished and its source has none: a software
// rasteriser's copy waits until all that was drawn before it is finished,
// where the draw joins the target's other drawing.
constexpr uint32_t kGpuSaveDrawRatherThanWait = 262144;
// A draw of several quads each of which could be copied (every one showing
// its texels one a pixel, unchanged) is copied quad by quad, in order, as a
// single quad is, and a quad that reaches past the viewport is copied where
// it lies within it, as GL clips it: a tiled background then costs a copy of
// its texels.
constexpr uint32_t kGpuSaveCopyQuads = 524288;

// Bytes of vertices the GL device keeps in flight at most: what draws from
// memory and vertex buffers' writes send goes through a buffer reused as the
// draws that read it finish, which grows between frames to four times what
// a frame sends (sixteen with kGpuSaveRareFences), up to this. An upload
// larger than a quarter of the buffer goes to GL directly.
constexpr uint32_t kGpuStreamBytes = 32u << 20;

// The device maker: one per window, standing for the graphics system as a
// whole (adapters, capabilities) before a device exists.
class GpuInterface {
public:
    virtual ~GpuInterface() = default;
    // What the graphics hardware calls itself.
    virtual const char* AdapterDescription() = 0;
    virtual bool CheckMultisample(int samples) = 0;
    // The desktop mode of the display the device shows on.
    virtual bool GetAdapterDisplayMode(int* width, int* height, int* bitsPerPixel) = 0;
    // Null when no device can be made with these parameters.
    virtual GpuDevice* CreateDevice(const GpuPresentParams& params, bool softwareVertexProcessing) = 0;
};

// The OpenGL device maker on a window (a hidden window of its own when null);
// null, with a reason in *error, when no usable context can be had.
GpuInterface* GpuInterface_CreateGL(PlatformWindow* window, const char** error);
