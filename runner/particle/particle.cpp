// Particle types, systems and their particles: creation, the per-step update
// and drawing.
#include "runner/particle/particle.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>

#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/texture_page.h"
#include "runner/layer/layers.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/sprite/sprite.h"

namespace {

// A type's index here is the id scripts hold. Destroying a type leaves a null entry instead of
// closing the gap, so the other ids keep their meaning. The table owns its records.
std::vector<ParticleType*> g_Types;
// Systems follow the same scheme as types, so any loop over this table has to skip null entries.
std::vector<ParticleSystem*> g_Systems;

constexpr double kToRadians = 3.14159265358979323846 / 180.0;

// The slot a new entry takes: the first empty one, else one more.
template <typename T>
int32_t TakeSlot(std::vector<T*>& table, T* record)
{
    // Freed ids are used again: with 0, 1 and 2 taken and 1 destroyed, the next record gets 1. An
    // old id kept by a script or a particle then names the new record.
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            table[i] = record;
            return int32_t(i);
        }
    table.push_back(record);
    return int32_t(table.size() - 1);
}

}  // namespace

// Particles in a system stay below what an int32 count holds; a wish past it,
// or one the memory cannot meet, is the memory manager's out-of-memory.
void ParticleSystem_Reserve(ParticleSystem* s, int64_t slots)
{
    // The vector's size is the number of slots available, while s->count says how many are in use.
    // This grows the slots and leaves count alone, and it never shrinks them.
    if (slots <= int64_t(s->particles.size())) return;
    if (slots > int64_t(std::numeric_limits<int32_t>::max())) Memory_OutOfMemory(size_t(slots) * sizeof(Particle));
    try {
        // Growing may move the storage, so a pointer or reference to a particle taken earlier must
        // be fetched again afterwards.
        s->particles.resize(size_t(slots));
    } catch (const std::bad_alloc&) {
        Memory_OutOfMemory(size_t(slots) * sizeof(Particle));
    }
}

namespace {

uint32_t RandomChannel(uint32_t low, uint32_t high)
{
    // The fraction is dropped and the low eight bits are kept, so a channel wraps instead of being
    // clamped: 300 becomes 44.
    return uint32_t(int64_t(Particle_RandomRange(float(low), float(high), 0))) & 0xFF;
}

// Does two jobs. At birth, with age 0, it picks the starting colour for the type's mode. Later it
// recomputes the colour for the two modes that fade with age.
void UpdateColour(Particle& p, const ParticleType& t)
{
    const uint32_t* w = t.colour;
    if (p.age > 0 && p.life > 0) {
        if (t.colourMode == 1) {
            const float k = std::fmin(float(p.age) / float(p.life), 1.0f);
            p.colour = int32_t(Colour_Merge(w[0], w[1], k));
        } else if (t.colourMode == 2) {
            // Maps the life onto 0 to 2, one unit for each pair of colours. With life 40, age 10
            // gives 0.5, halfway from w[0] to w[1]; age 30 gives 1.5, halfway from w[1] to w[2].
            const float k = std::fmin(2.0f * float(p.age) / float(p.life), 2.0f);
            p.colour = int32_t(k < 1 ? Colour_Merge(w[0], w[1], k) : Colour_Merge(w[1], w[2], k - 1));
        }
        // The other modes keep the colour chosen at birth. Falling through would roll a new random
        // colour at each update.
        return;
    }
    switch (t.colourMode) {
    case 3: {
        // The channels are drawn in separate statements because C++ does not fix the order in
        // which arguments are evaluated, and that order decides which random number each channel
        // gets.
        const uint32_t r = RandomChannel(w[0], w[1]);
        const uint32_t g = RandomChannel(w[2], w[3]);
        const uint32_t b = RandomChannel(w[4], w[5]);
        // Red is the low byte and blue the high one: 255, 128 and 0 give 255 + 32768 = 33023.
        p.colour = int32_t(r + g * 256 + b * 65536);
        break;
    }
    case 4: {
        const uint32_t h = RandomChannel(w[0], w[1]);
        const uint32_t s = RandomChannel(w[2], w[3]);
        const uint32_t v = RandomChannel(w[4], w[5]);
        ColourTriple hsv;
        ColourTriple_Set(&hsv, uint8_t(h), uint8_t(s), uint8_t(v));
        p.colour = int32_t(Colour_FromHSV(hsv));
        break;
    }
    // One random point between the two colours is picked per particle, so red, green and blue move
    // together.
    case 5: p.colour = int32_t(Colour_Merge(w[0], w[1], float(Random_Real(1)))); break;
    default: p.colour = int32_t(w[0]); break;
    }
}

void InitParticle(Particle& p, float x, float y, int32_t typeIndex, const ParticleType& t)
{
    // The slot may still hold a particle that died or was moved down by LifePass, so it is wiped
    // before anything is set.
    p = Particle{};
    p.alive = 1;
    p.type = typeIndex;
    p.x = p.xPrevious = x;
    p.y = p.yPrevious = y;
    p.speed = Particle_RandomRange(t.speedMin, t.speedMax, 0);
    p.direction = Particle_RandomRange(t.directionMin, t.directionMax, 0);
    p.angle = Particle_RandomRange(t.orientationMin, t.orientationMax, 0);
    // The fraction is dropped, so a random life of 19.7 lasts 19 updates.
    p.life = int32_t(Particle_RandomRange(float(t.lifeMin), float(t.lifeMax), 0));
    p.age = 0;
    // Age and life must be set by now, since age 0 is what sends UpdateColour to its birth branch.
    UpdateColour(p, t);
    p.alpha = t.alphaStart;
    p.size = Particle_RandomRange(t.sizeMin, t.sizeMax, 0);
    p.image = t.spriteRandom ? int32_t(Random_Int(10000)) : 0;
    // Shifts the phase of the wiggle waves, so particles born together do not sway in step.
    p.seed = int32_t(Random_Int(100000));
}

// Appends number particles; false when the system or type is missing.
bool Append(int32_t ps, float x, float y, int32_t type, int32_t number, int32_t* first)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) {
        g_DebugConsole->Output("part_particles_create :: particle system does not exist!\n");
        return false;
    }
    const ParticleType* t = ParticleType_Get(type);
    if (!t) {
        g_DebugConsole->Output("part_particles_create :: particle type does not exist!\n");
        return false;
    }
    *first = s->count;
    // The total is checked in 64 bits before the first particle is written, so a request too large
    // for the count is not partly carried out.
    if (number > 0 && int64_t(s->count) + number > std::numeric_limits<int32_t>::max())
        Memory_OutOfMemory(size_t(int64_t(s->count) + number) * sizeof(Particle));
    // A number of zero or less adds nothing and still counts as success.
    for (int32_t k = 0; k < number; ++k) {
        // Slots are added about a hundred at a time: with count 100 and 100 slots, the vector
        // grows to 200. This may move the particles, which matters to callers that hold pointers
        // to them.
        if (int64_t(s->particles.size()) <= s->count) ParticleSystem_Reserve(s, int64_t(s->count) + 100);
        InitParticle(s->particles[size_t(s->count)], x, y, type, *t);
        ++s->count;
    }
    return true;
}

// How many a spawn number makes: a negative one is one with a chance of 1 in
// its magnitude.
int32_t SpawnCount(int32_t number)
{
    if (number >= 0) return number;
    // Negating after the conversion to double avoids overflow for the lowest int32 value.
    const double magnitude = -double(number);
    // For -4 the random value is scaled to between 0 and 4, and it truncates to 0 about a quarter
    // of the time.
    return int64_t(Random_Real(1) * magnitude) == 0 ? 1 : 0;
}

void Spawn(int32_t ps, ParticleSystem* s, float x, float y, int32_t type, int32_t n)
{
    if (n <= 0) return;
    // LifePass also visits the particles it spawns, so types that die at once and spawn each other
    // could keep it running without end. This bound stops that. A batch that would pass it is
    // dropped whole, not cut to fit.
    if (s->spawned + n > kParticleSpawnBound) {
        if (s->spawned <= kParticleSpawnBound)
            g_DebugConsole->Output(
                "particle system %d: more than %lld particles spawned in one update, the rest dropped\n", int(ps),
                static_cast<long long>(kParticleSpawnBound));
        // One past the bound makes each later spawn of this update land here too, and keeps the
        // message from being printed again.
        s->spawned = kParticleSpawnBound + 1;
        return;
    }
    s->spawned += n;
    ParticleSystem_CreateParticles(ps, x, y, type, n);
}

void LifePass(int32_t ps, ParticleSystem* s)
{
    s->spawned = 0;
    // Particles spawned here are visited in this pass too.
    for (int32_t i = 0; i < s->count; ++i) {
        Particle* p = &s->particles[size_t(i)];
        ++p->age;
        const int32_t type = p->type;
        // Position and type are copied because Spawn may grow the vector and leave p dangling.
        const float x = p->x, y = p->y;
        // Age has already been raised, so a particle with life 1 dies in the first pass that
        // visits it.
        if (p->age >= p->life) {
            p->alive = 0;
            if (const ParticleType* t = ParticleType_Get(type)) {
                const int32_t deathType = t->deathType;
                Spawn(ps, s, x, y, deathType, SpawnCount(t->deathNumber));
            }
        }
        // Fetched again, as the death spawn may have moved the storage.
        p = &s->particles[size_t(i)];
        // A particle that has just died makes its death spawn but no step spawn.
        if (!p->alive) continue;
        if (const ParticleType* t = ParticleType_Get(type)) {
            const int32_t stepType = t->stepType;
            const int32_t n = SpawnCount(t->stepNumber);
            if (n <= 0) continue;
            // Tested after the number is drawn, so a chance spawn reports the error just on the
            // updates when it would have happened. A child of the same type would be visited in
            // this very pass and spawn again in turn.
            if (stepType == type) Error_Show("Error: a particle cannot spawn another of the same type", false);
            else Spawn(ps, s, x, y, stepType, n);
        }
    }
    // Moves the living down over the dead and keeps their order, which drawing relies on for
    // oldest and newest. With slots alive, dead, alive, alive, slots 2 and 3 move to 1 and 2 and
    // count becomes 3. live never passes i, so nothing unread is overwritten.
    int32_t live = 0;
    for (int32_t i = 0; i < s->count; ++i) {
        if (!s->particles[size_t(i)].alive) continue;
        if (live != i) s->particles[size_t(live)] = s->particles[size_t(i)];
        ++live;
    }
    s->count = live;
}

void MotionPass(ParticleSystem* s)
{
    for (int32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[size_t(i)];
        const ParticleType* t = ParticleType_Get(p.type);
        // A particle whose type was destroyed stays where it is, though LifePass still ages it
        // until it dies.
        if (!t) continue;
        p.xPrevious = p.x;
        p.yPrevious = p.y;
        p.speed += t->speedIncrease;
        // A negative speed increase brings the particle to a stop and does not send it backwards.
        if (p.speed < 0) p.speed = 0;
        p.direction += t->directionIncrease;
        p.angle += t->orientationIncrease;
        if (t->gravityAmount != 0) {
            // Gravity is added as a vector: the motion is split into x and y, the pull is added,
            // and the sum becomes the new direction and speed. The sines are negated because y
            // grows downwards while angles turn counterclockwise.
            const double d = double(p.direction) * kToRadians, g = double(t->gravityDirection) * kToRadians;
            const float vx = float(double(p.speed) * std::cos(d) + double(t->gravityAmount) * std::cos(g));
            const float vy = float(-double(p.speed) * std::sin(d) - double(t->gravityAmount) * std::sin(g));
            Particle_VectorToMotion(vx, vy, &p.direction, &p.speed);
        }
        // The moduli 24 and 20 are four times the second argument, one full wave each. The
        // different seed factors keep the sway in direction and in speed from running together.
        const float w1 = Particle_Wave((p.age + 3 * p.seed) % 24, 6);
        const float w2 = Particle_Wave((p.age + 4 * p.seed) % 20, 5);
        // The wiggles go into local values just for this move. Stored back, they would add up from
        // one update to the next.
        const double d = double(p.direction + t->directionWiggle * w1) * kToRadians;
        const float speed = p.speed + t->speedWiggle * w2;
        p.x = float(double(p.x) + std::cos(d) * double(speed));
        p.y = float(double(p.y) - std::sin(d) * double(speed));
    }
}

void LookPass(ParticleSystem* s)
{
    for (int32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[size_t(i)];
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        p.size += t->sizeIncrease;
        if (p.size < 0) p.size = 0;
        // Reads the age that LifePass has just raised, so the colour and the alpha below belong to
        // the same moment of the particle's life.
        UpdateColour(p, *t);
        // Runs from 0 to 2 over the life, as in the three-colour fade. With life 40 and age 30 it
        // is 1.5, half the middle alpha and half the end alpha. A life below 1 gives the middle
        // alpha and avoids a division by zero.
        const float k = p.life < 1 ? 1.0f : 2.0f * float(p.age) / float(p.life);
        p.alpha = k < 1 ? (1 - k) * t->alphaStart + k * t->alphaMiddle
                        : (2 - k) * t->alphaMiddle + (k - 1) * t->alphaEnd;
    }
}

void DrawShapeQuad(PlatformTexture* texture, float cx, float cy, float hw, float hh, float angleDegrees,
                   uint32_t argb)
{
    // Two triangles need six vertices. Without room in the batch the quad is skipped.
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, texture, sizeof(BatchVertex), 6));
    if (!v) return;
    float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    // A near-zero angle leaves the corners exact and saves the sine and cosine.
    if (std::fabs(angleDegrees) >= 0.0001f) {
        const double a = double(angleDegrees) * kToRadians;
        const float co = float(std::cos(a)), si = float(std::sin(a));
        for (int k = 0; k < 4; ++k) {
            // Both results are worked out before either is stored, since each needs the old dx and
            // dy. With y downwards this turns counterclockwise: at 90 degrees a corner at (1, 0)
            // goes to (0, -1), which is up.
            const float x = dx[k] * co + dy[k] * si, y = -dx[k] * si + dy[k] * co;
            dx[k] = x;
            dy[k] = y;
        }
    }
    // Corners run clockwise from the top left, and the two triangles share the diagonal from 0 to
    // 2.
    static const int kCorner[6] = {0, 1, 2, 2, 3, 0};
    static const float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    const float z = g_DrawState.depth;
    for (int k = 0; k < 6; ++k) {
        const int c = kCorner[k];
        v[k] = BatchVertex{cx + dx[c], cy + dy[c], z, argb, kU[c], kV[c]};
    }
}

uint32_t ShapeColour(int32_t colour, float alpha)
{
    const uint32_t c = uint32_t(colour);
    const float a = alpha * 255.0f;
    // Clamped before the conversion, because an alpha outside 0 to 1 would not fit the byte. An
    // alpha of 0.5 gives 127.
    const uint32_t ab = a > 255 ? 255u : a < 0 ? 0u : uint32_t(a);
    // Puts alpha on top and swaps red and blue: 0x0000FF at full alpha becomes 0xFFFF0000.
    return (ab << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// One particle; false ends the drawing of the system.
bool DrawParticle(const ParticleSystem& s, const Particle& p, bool* additive)
{
    if (p.life < 1) return false;
    const ParticleType* t = ParticleType_Get(p.type);
    // A destroyed type skips just this particle, and the rest of the system is still drawn.
    if (!t) return true;
    float angle = p.angle;
    // The direction is added at drawing time and not stored, so p.angle stays relative to the
    // motion.
    if (t->orientationRelative) angle += p.direction;
    angle += t->orientationWiggle * Particle_Wave((p.age + 2 * p.seed) % 16, 4);
    const float size = p.size + t->sizeWiggle * Particle_Wave((p.age + p.seed) % 16, 4);
    // The blend mode is set just when it differs from the previous particle's, and *additive
    // carries that state from one call to the next.
    if (t->additive && !*additive) {
        Graphics_SetBlendMode(1);
        *additive = true;
    } else if (!t->additive && *additive) {
        Graphics_SetBlendMode(0);
        *additive = false;
    }
    // The system's position is an offset applied here, so moving a system also shifts the
    // particles it already has.
    const float x = p.x + s.x, y = p.y + s.y;
    const float xs = t->xScale * size, ys = t->yScale * size;
    // An existing sprite wins over the shape.
    if (Sprite_Exists(t->sprite)) {
        CSprite* sprite = Sprite_Data(t->sprite);
        if (sprite->frameCount <= 0) return false;
        int32_t frame = p.image;
        if (t->spriteAnimate) {
            // Stretching plays the animation once over the life: at age 15 of 30 with 8 frames it
            // is on frame 4, plus the particle's starting image. The product is taken in 64 bits
            // so it cannot overflow. Without stretching the frame advances by one per update.
            if (t->spriteStretch)
                frame = int32_t(int64_t(p.age) * sprite->frameCount / (p.life > 0 ? p.life : 1)) + p.image;
            else frame = p.image + p.age;
        }
        CSprite_Draw(sprite, frame, x, y, xs, ys, angle, uint32_t(p.colour), p.alpha);
        return true;
    }
    if (t->shape < 0 || t->shape >= kParticleShapeCount) return false;
    if (TPageEntry* e = Particle_ShapeImage(t->shape)) {
        TPage_DrawExt(e, 32, 32, x, y, xs, ys, float(double(angle) * kToRadians), uint32_t(p.colour), p.alpha);
        return true;
    }
    // Used when the shape has no image on a texture page. The position is cut to whole numbers,
    // and 32 is half the width, so a scale of 1 gives a quad 64 across. The angle stays in degrees
    // here, while TPage_DrawExt takes radians.
    DrawShapeQuad(Particle_ShapeTexture(t->shape), float(int32_t(x)), float(int32_t(y)), 32 * xs, 32 * ys, angle,
                  ShapeColour(p.colour, p.alpha));
    return true;
}

}  // namespace

float Particle_RandomRange(float min, float max, int32_t distribution)
{
    const float range = max - min;
    // Equal or reversed limits give min and use up no random number. Written this way round, the
    // test also catches a range that is not a number.
    if (!(range > 0)) return min;
    if (distribution != 1 && distribution != 2) return min + float(Random_Real(1)) * range;
    float x;
    for (;;) {
        // Picks x between -3 and 3 and keeps it with a chance of exp(-x*x/2), trying again
        // otherwise, which gives a bell curve cut off at three deviations.
        x = (float(Random_Real(1)) - 0.5f) * 6.0f;
        const float p = std::exp(-0.5f * x * x);
        if (p > float(Random_Real(1))) break;
    }
    constexpr float kSixth = 1.0f / 6.0f;
    // The peak, x = 0, lands in the middle of the range.
    if (distribution == 1) return min + (x + 3.0f) * kSixth * range;
    // Moves the negative half to the top, so values gather at both ends and are rare in the
    // middle: -0.6 becomes 5.4, which is 0.9 of the range.
    if (x < 0) x += 6.0f;
    return min + x * kSixth * range;
}

float Particle_Wave(int32_t k, int32_t q)
{
    // A triangle wave from -1 to 1 and back over 4q steps. For q = 4, k = 0 gives -1, 4 gives 0, 8
    // gives 1 and 12 gives 0 again. k is expected to lie from 0 to 4q, which is why callers take a
    // modulus first.
    float u = float(k) / float(q);
    if (u > 2) u = 4 - u;
    return u - 1;
}

void Particle_VectorToMotion(float vx, float vy, float* direction, float* speed)
{
    // With no motion at all the old direction is kept, so a particle that stops does not turn.
    double d = *direction;
    if (vx != 0) {
        const double a = std::atan2(double(vy), double(vx)) / kToRadians;
        // Flips the angle because y grows downwards: (1, 1) points down and right, atan2 gives 45
        // and the direction becomes 315.
        d = a > 0 ? 360 - a : -a;
    } else if (vy > 0) d = 270;
    else if (vy < 0) d = 90;
    // Brings the direction into 0 up to 360, including an old one that was kept: 725 becomes 5.
    d -= 360.0 * std::floor(d / 360.0);
    *direction = float(d);
    *speed = float(std::sqrt(double(vx) * double(vx) + double(vy) * double(vy)));
}

// ---- types ----

int32_t ParticleType_Create() { return TakeSlot(g_Types, new ParticleType()); }

// Particles of this type are not removed. They keep the index and find no type, until a later
// create takes the slot.
void ParticleType_Destroy(int32_t type)
{
    if (!ParticleType_Exists(type)) return;
    delete g_Types[size_t(type)];
    g_Types[size_t(type)] = nullptr;
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

// A negative, too large or emptied index gives null, so callers have one test for a type that is
// missing.
ParticleType* ParticleType_Get(int32_t type)
{
    return type >= 0 && size_t(type) < g_Types.size() ? g_Types[size_t(type)] : nullptr;
}

// Counts slots, with the emptied ones, so it is the upper limit for ids and not the number of
// types that exist.
int32_t ParticleType_Count() { return int32_t(g_Types.size()); }

void ParticleType_Reset(int32_t type)
{
    ParticleType* t = ParticleType_Get(type);
    if (!t) return;
    ParticleType fresh;
    // The blend setting and the last three colour words survive a reset; the other fields return
    // to their defaults.
    fresh.additive = t->additive;
    for (int k = 3; k < 6; ++k) fresh.colour[k] = t->colour[k];
    *t = fresh;
}

// Declares t and leaves the function when the type is missing. It needs a parameter called type
// and a void function, and being two statements it cannot be the body of an if.
#define WITH_TYPE                          \
    ParticleType* t = ParticleType_Get(type); \
    if (!t) return

void ParticleType_SetShape(int32_t type, int32_t shape)
{
    WITH_TYPE;
    t->shape = shape;
    // Drawing prefers a sprite, so the old one has to go for the shape to show.
    t->sprite = -1;
}
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random)
{
    WITH_TYPE;
    t->sprite = sprite;
    t->spriteAnimate = animate;
    t->spriteStretch = stretch;
    t->spriteRandom = random;
}
// Minimum and maximum are read at birth, while increase and wiggle are read from the type as
// particles are updated or drawn, so changing those affects living particles too. The same holds
// for speed, direction and orientation.
void ParticleType_SetSize(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    WITH_TYPE;
    t->sizeMin = minimum, t->sizeMax = maximum, t->sizeIncrease = increase, t->sizeWiggle = wiggle;
}
void ParticleType_SetScale(int32_t type, float x, float y)
{
    WITH_TYPE;
    t->xScale = x, t->yScale = y;
}
void ParticleType_SetLife(int32_t type, int32_t minimum, int32_t maximum)
{
    WITH_TYPE;
    t->lifeMin = minimum, t->lifeMax = maximum;
}
// A negative number is a chance and not a count, as SpawnCount reads it: -4 spawns one particle in
// about a quarter of the updates.
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType)
{
    WITH_TYPE;
    t->stepNumber = number, t->stepType = stepType;
}
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType)
{
    WITH_TYPE;
    t->deathNumber = number, t->deathType = deathType;
}
void ParticleType_SetSpeed(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    WITH_TYPE;
    t->speedMin = minimum, t->speedMax = maximum, t->speedIncrease = increase, t->speedWiggle = wiggle;
}
void ParticleType_SetDirection(int32_t type, float minimum, float maximum, float increase, float wiggle)
{
    WITH_TYPE;
    t->directionMin = minimum, t->directionMax = maximum, t->directionIncrease = increase, t->directionWiggle = wiggle;
}
void ParticleType_SetOrientation(int32_t type, float minimum, float maximum, float increase, float wiggle,
                                 bool relative)
{
    WITH_TYPE;
    t->orientationMin = minimum, t->orientationMax = maximum, t->orientationIncrease = increase;
    t->orientationWiggle = wiggle, t->orientationRelative = relative;
}
// An amount of 0 switches gravity off, and MotionPass then leaves out the vector work.
void ParticleType_SetGravity(int32_t type, float amount, float direction)
{
    WITH_TYPE;
    t->gravityAmount = amount, t->gravityDirection = direction;
}

namespace {
void SetColours(int32_t type, int32_t mode, std::initializer_list<uint32_t> words)
{
    WITH_TYPE;
    t->colourMode = mode;
    int k = 0;
    // Words past those given keep their old values. The mode tells UpdateColour how many to read,
    // and a list must not hold more than the six words the modes use.
    for (uint32_t w : words) t->colour[k++] = w;
}
}  // namespace

void ParticleType_SetColour1(int32_t type, uint32_t c) { SetColours(type, 0, {c}); }
void ParticleType_SetColour2(int32_t type, uint32_t c1, uint32_t c2) { SetColours(type, 1, {c1, c2}); }
void ParticleType_SetColour3(int32_t type, uint32_t c1, uint32_t c2, uint32_t c3)
{
    SetColours(type, 2, {c1, c2, c3});
}
void ParticleType_SetColourRGB(int32_t type, uint32_t rmin, uint32_t rmax, uint32_t gmin, uint32_t gmax,
                               uint32_t bmin, uint32_t bmax)
{
    SetColours(type, 3, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void ParticleType_SetColourHSV(int32_t type, uint32_t hmin, uint32_t hmax, uint32_t smin, uint32_t smax,
                               uint32_t vmin, uint32_t vmax)
{
    SetColours(type, 4, {hmin, hmax, smin, smax, vmin, vmax});
}
void ParticleType_SetColourMix(int32_t type, uint32_t c1, uint32_t c2) { SetColours(type, 5, {c1, c2}); }
void ParticleType_SetAlpha1(int32_t type, float a) { ParticleType_SetAlpha3(type, a, a, a); }
void ParticleType_SetAlpha2(int32_t type, float a1, float a2)
{
    // The midpoint as middle alpha makes the two-part fade a straight line: 1 and 0 give 1, 0.5
    // and 0.
    ParticleType_SetAlpha3(type, a1, (a1 + a2) * 0.5f, a2);
}
void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3)
{
    WITH_TYPE;
    t->alphaStart = a1, t->alphaMiddle = a2, t->alphaEnd = a3;
}
void ParticleType_SetBlend(int32_t type, bool additive)
{
    WITH_TYPE;
    t->additive = additive;
}

#undef WITH_TYPE

// ---- systems ----

namespace {

// Layered rooms hold each system as an element of a layer.
int32_t AddElementOn(CGameRoom* room, CLayer* layer, int32_t ps)
{
    // -1 marks a system that is on no layer. ParticleSystem_AttachAll looks for that value later
    // and tries again.
    if (!room || !layer) return -1;
    CLayerElement* e = LayerElement_New(kLayerParticleSystem);
    e->system = ps;
    return Layer_AddNewElement(room, layer, e, true);
}

// The room's layer at that depth, a dynamic one when it has none.
CLayer* LayerAtDepth(CGameRoom* room, float depth)
{
    if (!room) return nullptr;
    // Layers are looked up by whole depths, cut towards zero, so -3.7 uses the layer at -3. The
    // system's own depth keeps its fraction.
    const int32_t d = int32_t(std::trunc(depth));
    CLayer* l = Layer_FindByDepth(room, d, false);
    return l ? l : Layer_CreateDynamic(room, d);
}

void RemoveElement(ParticleSystem* s)
{
    if (s->elementId != -1 && Run_CurrentRoom) Layer_DestroyElement(Run_CurrentRoom, s->elementId, false, false);
    // The layer id is left alone, so a system detached at the end of a room can look for the same
    // layer in the next one.
    s->elementId = -1;
}

}  // namespace

int32_t ParticleSystem_Create(int32_t layerId, int32_t persistent)
{
    CLayer* layer = nullptr;
    if (Run_LayeredRooms && layerId != -1) {
        CGameRoom* target = Room_GetOrCurrent();
        layer = Layer_FindInRoom(target, layerId);
        // Leaves before anything is allocated, so an unknown layer uses up no slot.
        if (!layer) return -1;
        // Elements are added to the running room. When the target is another room its layer cannot
        // be used, and the system goes to depth 0 of the running room instead.
        if (target != Run_CurrentRoom) layer = nullptr;
    }
    auto* s = new ParticleSystem();
    s->destroyAtRoomEnd = persistent ? 0 : 1;
    // Without layers the element and layer fields are never read.
    if (!Run_LayeredRooms) s->elementId = s->layerId = 0;
    // The slot is taken before the element is made, because the element stores the system's index.
    const int32_t ps = TakeSlot(g_Systems, s);
    if (Run_LayeredRooms) {
        if (layer) {
            s->elementId = AddElementOn(Run_CurrentRoom, layer, ps);
            s->layerId = layerId;
            s->depth = float(layer->depth);
        } else {
            s->elementId = AddElementOn(Run_CurrentRoom, LayerAtDepth(Run_CurrentRoom, 0), ps);
        }
    }
    return ps;
}

void ParticleSystem_Destroy(int32_t ps)
{
    if (!ParticleSystem_Exists(ps)) return;
    // The element goes first, since ParticleSystem_Clear overwrites the element id with layered
    // rooms.
    if (Run_LayeredRooms) RemoveElement(g_Systems[size_t(ps)]);
    ParticleSystem_Clear(ps);
    delete g_Systems[size_t(ps)];
    g_Systems[size_t(ps)] = nullptr;
}

bool ParticleSystem_Exists(int32_t ps) { return ParticleSystem_Get(ps) != nullptr; }

ParticleSystem* ParticleSystem_Get(int32_t ps)
{
    return ps >= 0 && size_t(ps) < g_Systems.size() ? g_Systems[size_t(ps)] : nullptr;
}

int32_t ParticleSystem_Count() { return int32_t(g_Systems.size()); }

void ParticleSystem_Clear(int32_t ps)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    // Saved because the assignment resets the whole record, with its particles, emitters and
    // settings.
    const int32_t element = s->elementId, layer = s->layerId;
    const uint8_t destroy = s->destroyAtRoomEnd;
    *s = ParticleSystem{};
    // With layers a cleared system leaves its layer and outlives the room.
    if (!Run_LayeredRooms) s->elementId = element, s->layerId = layer, s->destroyAtRoomEnd = destroy;
}

void ParticleSystem_Reset(int32_t ps) { ParticleSystem_Clear(ps); }

void ParticleSystem_SetDrawOrder(int32_t ps, bool oldToNew)
{
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->oldToNew = oldToNew;
}
void ParticleSystem_SetPosition(int32_t ps, float x, float y)
{
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->x = x, s->y = y;
}
void ParticleSystem_SetAutoUpdate(int32_t ps, bool on)
{
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->autoUpdate = on;
}
void ParticleSystem_SetAutoDraw(int32_t ps, bool on)
{
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->autoDraw = on;
}
void ParticleSystem_SetDepth(int32_t ps, float depth)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    s->depth = depth;
    if (!Run_LayeredRooms) return;
    // The old element is removed before the new one is added, so the system is not on two layers
    // and drawn twice.
    RemoveElement(s);
    // From now on the depth decides, and ParticleSystem_AttachAll will not look for the former
    // layer.
    s->layerId = -1;
    s->elementId = AddElementOn(Run_CurrentRoom, LayerAtDepth(Run_CurrentRoom, depth), ps);
}

void ParticleSystem_SetLayer(int32_t ps, int32_t layerId)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s || !Run_LayeredRooms) return;
    RemoveElement(s);
    s->layerId = layerId;
    CGameRoom* target = Room_GetOrCurrent();
    // When the layer is not in the running room, the system's depth picks one instead.
    CLayer* layer = target == Run_CurrentRoom ? Layer_FindInRoom(target, layerId) : nullptr;
    s->elementId = AddElementOn(Run_CurrentRoom, layer ? layer : LayerAtDepth(Run_CurrentRoom, s->depth), ps);
}
int32_t ParticleSystem_GetLayer(int32_t ps)
{
    const ParticleSystem* s = ParticleSystem_Get(ps);
    return s ? s->layerId : -1;
}
void ParticleSystem_AttachAll()
{
    if (!Run_LayeredRooms || !Run_CurrentRoom) return;
    for (size_t i = 0; i < g_Systems.size(); ++i) {
        ParticleSystem* s = g_Systems[i];
        // Systems that already have an element are passed over, so a second call adds no
        // duplicates.
        if (!s || s->elementId != -1) continue;
        CLayer* layer = s->layerId != -1 ? Layer_FindInRoom(Run_CurrentRoom, s->layerId) : nullptr;
        s->elementId = AddElementOn(Run_CurrentRoom, layer ? layer : LayerAtDepth(Run_CurrentRoom, s->depth),
                                    int32_t(i));
    }
}

void ParticleSystem_DetachAll()
{
    if (!Run_LayeredRooms) return;
    // Elements are removed from Run_CurrentRoom, so this has to run while that is still the room
    // being left. Persistent systems lose their element too, and ParticleSystem_AttachAll places
    // them again in the next room.
    for (ParticleSystem* s : g_Systems)
        if (s) RemoveElement(s);
    for (size_t i = 0; i < g_Systems.size(); ++i)
        if (g_Systems[i] && g_Systems[i]->destroyAtRoomEnd) ParticleSystem_Destroy(int32_t(i));
}

void ParticleSystem_CreateParticles(int32_t ps, float x, float y, int32_t type, int32_t number)
{
    int32_t first = 0;
    Append(ps, x, y, type, number, &first);
}

void ParticleSystem_CreateParticlesColour(int32_t ps, float x, float y, int32_t type, uint32_t colour, int32_t number)
{
    int32_t first = 0;
    if (!Append(ps, x, y, type, number, &first)) return;
    ParticleSystem* s = ParticleSystem_Get(ps);
    // Appended particles sit at the end, from first to count, so the older ones keep their colour.
    // For types whose colour fades with age, the next update replaces the colour given here.
    for (int32_t i = first; i < s->count; ++i) s->particles[size_t(i)].colour = int32_t(colour);
}

void ParticleSystem_ClearParticles(int32_t ps)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    s->particles.clear();
    // clear alone would keep the memory. The slots are now gone, so count must return to 0 with
    // them. The emitters stay.
    s->particles.shrink_to_fit();
    s->count = 0;
}

int32_t ParticleSystem_CountParticles(int32_t ps)
{
    const ParticleSystem* s = ParticleSystem_Get(ps);
    return s ? s->count : 0;
}

void ParticleSystem_Update(int32_t ps)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    // Life comes first because it raises the ages the other passes read and removes the dead.
    // Emitters stream last, so their particles are first drawn where they were born, at age 0.
    LifePass(ps, s);
    MotionPass(s);
    LookPass(s);
    for (size_t e = 0; e < s->emitters.size(); ++e) {
        // A copy, so the values stay valid whatever the burst does to the emitter list. For the
        // same reason the system is fetched again after each turn.
        const ParticleEmitter em = s->emitters[e];
        if (em.live && em.streamNumber != 0) ParticleEmitter_Burst(ps, int32_t(e), em.streamType, em.streamNumber);
        s = ParticleSystem_Get(ps);
        if (!s) return;
    }
}

void ParticleSystem_UpdateAll()
{
    // Systems with automatic update off are left out and move just when ParticleSystem_Update is
    // called for them.
    for (size_t i = 0; i < g_Systems.size(); ++i)
        if (g_Systems[i] && g_Systems[i]->autoUpdate) ParticleSystem_Update(int32_t(i));
}

void ParticleSystem_Draw(int32_t ps)
{
    const ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    bool additive = false;
    const int32_t n = s->count;
    for (int32_t k = 0; k < n; ++k) {
        // Slot 0 is the oldest. Old to new puts the newest on top; otherwise three particles are
        // drawn as 2, 1, 0 and the oldest ends on top.
        const Particle& p = s->particles[size_t(s->oldToNew ? k : n - 1 - k)];
        if (!DrawParticle(*s, p, &additive)) break;
    }
    // Also reached after an early stop, so an additive particle does not change how later drawing
    // blends.
    Graphics_SetBlendMode(0);
}

void ParticleSystem_DrawIfAuto(int32_t ps)
{
    const ParticleSystem* s = ParticleSystem_Get(ps);
    if (s && s->autoDraw) ParticleSystem_Draw(ps);
}

// Starting from infinity gives the greatest depth. Feeding each result back into
// ParticleSystem_NextDepthBelow then walks the depths downwards until kParticleNoDepth comes back.
float ParticleSystem_MaxDepth() { return ParticleSystem_NextDepthBelow(std::numeric_limits<float>::infinity()); }

float ParticleSystem_NextDepthBelow(float depth)
{
    float best = kParticleNoDepth;
    // The comparison with depth is strict, so a walk moves on each time. Systems not drawn
    // automatically do not count.
    for (const ParticleSystem* s : g_Systems)
        if (s && s->autoDraw && s->depth < depth && s->depth > best) best = s->depth;
    return best;
}

void ParticleSystem_DrawAtDepth(float depth)
{
    for (size_t i = 0; i < g_Systems.size(); ++i) {
        const ParticleSystem* s = g_Systems[i];
        // Depths are floats, so a small tolerance stands in for equality. Systems at the same
        // depth are drawn in the order of their ids.
        if (s && s->autoDraw && std::fabs(s->depth - depth) < 0.01f) ParticleSystem_Draw(int32_t(i));
    }
}

// ---- lifetime ----

void Particle_FreeAll()
{
    for (ParticleType*& t : g_Types) delete t;
    // With the tables emptied ids start at 0 again, and any id handed out before no longer names
    // its record. The two calls at the end come after that point.
    g_Types.clear();
    for (ParticleSystem*& s : g_Systems) delete s;
    g_Systems.clear();
    Effect_ForgetTypes();
    Effect_ForgetSystems();
}
