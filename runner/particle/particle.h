// Particles: types (templates), systems (containers with a depth and a draw
// order), the particles themselves, emitters, and the twelve ready-made
// effects. The runner moves and draws them without instances. Every random
// value comes from the one generator, in a fixed number and order of draws.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

struct TPageEntry;
struct PlatformTexture;

constexpr int32_t kParticleShapeCount = 14;
// Spawns one update of one system may make; past it spawns are dropped.
constexpr int64_t kParticleSpawnBound = 1000000;

struct ParticleType {
    int32_t sprite = -1;
    uint8_t spriteAnimate = 1, spriteStretch = 0, spriteRandom = 0;
    int32_t shape = 0;
    float sizeMin = 1, sizeMax = 1, sizeIncrease = 0, sizeWiggle = 0;
    float xScale = 1, yScale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncrease = 0, speedWiggle = 0;
    float directionMin = 0, directionMax = 0, directionIncrease = 0, directionWiggle = 0;
    float gravityAmount = 0, gravityDirection = 270;
    float orientationMin = 0, orientationMax = 0, orientationIncrease = 0, orientationWiggle = 0;
    uint8_t orientationRelative = 0;
    int32_t colourMode = 0;
    uint32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
    uint8_t additive = 0;
};

struct Particle {
    uint8_t alive = 0;
    int32_t type = 0;
    int32_t age = 0, life = 0;
    float x = 0, y = 0, xPrevious = 0, yPrevious = 0;
    float speed = 0, direction = 0, angle = 0;
    int32_t colour = 0;
    float alpha = 0, size = 0;
    int32_t image = 0;
    int32_t seed = 0;
};

struct ParticleEmitter {
    uint8_t live = 0;
    int32_t streamNumber = 0;
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t distribution = 0, shape = 0;
    int32_t streamType = 0;
};

struct ParticleSystem {
    // Slots past the count keep their old records until reused.
    std::vector<Particle> particles;
    int32_t count = 0;
    std::vector<ParticleEmitter> emitters;
    uint8_t oldToNew = 1;
    float depth = 0, x = 0, y = 0;
    uint8_t autoUpdate = 1, autoDraw = 1;
    int32_t elementId = -1, layerId = -1;
    uint8_t destroyAtRoomEnd = 0;
    // Spawns made by the update under way.
    int64_t spawned = 0;
};

// ---- helpers of the algorithms ----
// min + a fraction of (max - min) by distribution (0 linear, 1 gaussian,
// 2 inverse gaussian); min itself, with no draw, when the range is not above 0.
float Particle_RandomRange(float min, float max, int32_t distribution);
// The triangle wave of the wiggles: -1 up to +1 and back over 4q steps.
float Particle_Wave(int32_t k, int32_t q);
// Direction (degrees in [0, 360), y down) and speed of a velocity; a zero
// velocity keeps *direction and gives speed 0.
void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed);

// ---- types ----
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
void ParticleType_Reset(int32_t type);
// Null for an index outside the table or an empty slot.
ParticleType* ParticleType_Get(int32_t type);
int32_t ParticleType_Count();
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetScale(int32_t type, float x, float y);
void ParticleType_SetLife(int32_t type, int32_t minimum, int32_t maximum);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetDirection(int32_t type, float minimum, float maximum, float increase, float wiggle);
void ParticleType_SetOrientation(int32_t type, float minimum, float maximum, float increase, float wiggle,
                                 bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, uint32_t colour);
void ParticleType_SetColour2(int32_t type, uint32_t colour1, uint32_t colour2);
void ParticleType_SetColour3(int32_t type, uint32_t colour1, uint32_t colour2, uint32_t colour3);
void ParticleType_SetColourRGB(int32_t type, uint32_t rmin, uint32_t rmax, uint32_t gmin, uint32_t gmax,
                               uint32_t bmin, uint32_t bmax);
void ParticleType_SetColourHSV(int32_t type, uint32_t hmin, uint32_t hmax, uint32_t smin, uint32_t smax,
                               uint32_t vmin, uint32_t vmax);
void ParticleType_SetColourMix(int32_t type, uint32_t colour1, uint32_t colour2);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float alpha1, float alpha2);
void ParticleType_SetAlpha3(int32_t type, float alpha1, float alpha2, float alpha3);
void ParticleType_SetBlend(int32_t type, bool additive);

// ---- systems ----
// persistent: kept across rooms with layered data.
int32_t ParticleSystem_Create(int32_t layerId, int32_t persistent);
void ParticleSystem_Destroy(int32_t ps);
bool ParticleSystem_Exists(int32_t ps);
ParticleSystem* ParticleSystem_Get(int32_t ps);
int32_t ParticleSystem_Count();
void ParticleSystem_Clear(int32_t ps);
// The same as ParticleSystem_Clear.
void ParticleSystem_Reset(int32_t ps);
void ParticleSystem_SetDrawOrder(int32_t ps, bool oldToNew);
void ParticleSystem_SetPosition(int32_t ps, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t ps, bool on);
void ParticleSystem_SetAutoDraw(int32_t ps, bool on);
void ParticleSystem_SetDepth(int32_t ps, float depth);
void ParticleSystem_SetLayer(int32_t ps, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t ps);
void ParticleSystem_CreateParticles(int32_t ps, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t ps, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t ps);
// Grows the particle array to at least that many slots; a size that cannot
// be met ends the process as out of memory.
void ParticleSystem_Reserve(ParticleSystem* s, int64_t slots);
int32_t ParticleSystem_CountParticles(int32_t ps);
void ParticleSystem_Update(int32_t ps);
void ParticleSystem_UpdateAll();
void ParticleSystem_Draw(int32_t ps);
void ParticleSystem_DrawIfAuto(int32_t ps);

// ---- room drawing by depth ----
constexpr float kParticleNoDepth = -1000000000.0f;
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);

// ---- rooms with layers ----
void ParticleSystem_AttachAll();
void ParticleSystem_DetachAll();

// ---- emitters ----
int32_t ParticleEmitter_Create(int32_t ps);
void ParticleEmitter_Destroy(int32_t ps, int32_t em);
void ParticleEmitter_DestroyAll(int32_t ps);
bool ParticleEmitter_Exists(int32_t ps, int32_t em);
void ParticleEmitter_Clear(int32_t ps, int32_t em);
void ParticleEmitter_SetRegion(int32_t ps, int32_t em, float xmin, float xmax, float ymin, float ymax, int32_t shape,
                               int32_t distribution);
void ParticleEmitter_SetStream(int32_t ps, int32_t em, int32_t type, int32_t number);
// The same as ParticleEmitter_SetStream.
void ParticleEmitter_Stream(int32_t ps, int32_t em, int32_t type, int32_t number);
void ParticleEmitter_Burst(int32_t ps, int32_t em, int32_t type, int32_t number);

// ---- shapes ----
// Device textures of the built-in shape images (runner image table entries 1
// to 14); once the device exists.
void Particle_InitShapes();
// The data file's embedded images named after the shapes, after loading.
void Particle_FindShapeImages();
PlatformTexture* Particle_ShapeTexture(int32_t shape);
TPageEntry* Particle_ShapeImage(int32_t shape);
// The constant name of a shape, "pt_shape_disk" for 1; null outside 0 to 13.
const char* Particle_ShapeName(int32_t shape);

// ---- lifetime ----
void Particle_FreeAll();
void Particle_Shutdown();

// ---- effects ----
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
void Effect_Clear();
float Effect_ScaleFactor();
// The below and above systems, -1 before the first effect.
int32_t Effect_System(bool below);
// Effect type k of the 35 in creation order, -1 before the first effect.
int32_t Effect_Type(int32_t k);
// The effect types are gone: the next effect makes them again.
void Effect_ForgetTypes();
void Effect_ForgetSystems();

void Particle_RegisterBuiltins();
