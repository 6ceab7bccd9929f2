// The twelve ready-made effects, tuned for 30 steps per second and scaled to
// the running speed.
#include <cmath>

#include "runner/core/random.h"
#include "runner/core/thread.h"
#include "runner/particle/particle.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"

namespace {

// Explosions use two types for each of three sizes, the nine kinds from ring to cloud have three
// slots each, and rain and snow have one each: 6 + 27 + 2 = 35.
constexpr int kTypeCount = 35;
// Where each kind's types start in creation order.
constexpr int kExplosion = 0, kRing = 6, kEllipse = 9, kFirework = 12, kSmoke = 15, kSmokeUp = 18, kStar = 21,
              kSpark = 24, kFlare = 27, kCloud = 30, kRain = 33, kSnow = 34;

bool g_TypesMade = false;
int32_t g_Types[kTypeCount];
// -1 stands for no system yet.
int32_t g_Below = -1, g_Above = -1;

// What one Effect_Create call passes to the effect functions: target system, position, size,
// colour and time scale.
struct Context {
    int32_t ps;
    float x, y;
    int size;  // 0 small, 1 medium, 2 large
    uint32_t colour;
    // The time scale, at most 1. Per-step amounts are multiplied by it and lifetimes divided by
    // it, so an effect covers the same ground in about the same time. At 60 steps per second it is
    // 0.5, and a life of 10 steps becomes 20.
    float k;
    // A lifetime tuned for 30 steps per second.
    int32_t Life(float steps) const { return int32_t(std::nearbyint(steps / k)); }
    template <typename T>
    T Pick(T small, T medium, T large) const
    {
        return size == 0 ? small : size == 2 ? large : medium;
    }
};

// Runs before each effect. The types are made once and kept until Effect_ForgetTypes, while the
// systems are checked every time because they can vanish between calls.
void EnsureSystems()
{
    if (!g_TypesMade) {
        for (int32_t& t : g_Types) t = ParticleType_Create();
        g_TypesMade = true;
    }
    if (!ParticleSystem_Exists(g_Below)) {
        g_Below = ParticleSystem_Create(-1, 1);
        // The lower system gets a large positive depth and the upper one a large negative depth.
        // Layered rooms use values of their own for both.
        ParticleSystem_SetDepth(g_Below, Run_LayeredRooms ? 50.0f : 100000.0f);
    }
    if (!ParticleSystem_Exists(g_Above)) {
        g_Above = ParticleSystem_Create(-1, 1);
        ParticleSystem_SetDepth(g_Above, Run_LayeredRooms ? -15000.0f : -100000.0f);
    }
}

void Explosion(const Context& c)
{
    // Types come in pairs by size, so medium takes slots 2 and 3.
    const int32_t outer = g_Types[kExplosion + 2 * c.size], inner = g_Types[kExplosion + 2 * c.size + 1];
    const float k = c.k;
    ParticleType_SetShape(outer, 10);
    ParticleType_SetSize(outer, c.Pick(0.1f, 0.3f, 0.4f), c.Pick(0.1f, 0.3f, 0.4f), c.Pick(0.05f, 0.1f, 0.2f) * k, 0);
    ParticleType_SetDirection(outer, 0, 360, 0, 0);
    ParticleType_SetSpeed(outer, c.Pick(2.0f, 4.0f, 7.0f) * k, c.Pick(2.0f, 4.0f, 7.0f) * k,
                          c.Pick(-0.1f, -0.18f, -0.2f) * k, 0);
    ParticleType_SetAlpha2(outer, 0.6f, 0);
    ParticleType_SetLife(outer, c.Life(c.Pick(10.0f, 12.0f, 15.0f)), c.Life(c.Pick(15.0f, 17.0f, 20.0f)));
    ParticleType_SetOrientation(outer, 0, 360, 0, 0, false);
    ParticleType_SetShape(inner, 10);
    ParticleType_SetSize(inner, c.Pick(0.1f, 0.3f, 0.4f), c.Pick(0.1f, 0.3f, 0.4f), c.Pick(0.1f, 0.2f, 0.4f) * k, 0);
    ParticleType_SetAlpha2(inner, 0.8f, 0);
    const int32_t innerLife = c.Life(c.Pick(15.0f, 17.0f, 20.0f));
    ParticleType_SetLife(inner, innerLife, innerLife);
    ParticleType_SetOrientation(inner, 0, 360, 0, 0, false);
    // Twenty outer particles take the caller's colour; the single inner one has colour 0 whatever
    // the caller chose.
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, outer, c.colour, 20);
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, inner, 0, 1);
}

void Ring(const Context& c, bool ellipse)
{
    const int32_t t = g_Types[(ellipse ? kEllipse : kRing) + c.size];
    const float grow = ellipse ? c.Pick(0.2f, 0.35f, 0.6f) : c.Pick(0.15f, 0.25f, 0.4f);
    ParticleType_SetShape(t, 6);
    // Starts at size 0 and grows each step. A medium ring grows 0.25 over 13 to 15 steps at scale
    // 1, or 0.125 over 26 to 30 steps at scale 0.5, and so reaches the same final size.
    ParticleType_SetSize(t, 0, 0, grow * c.k, 0);
    ParticleType_SetAlpha2(t, 1, 0);
    ParticleType_SetLife(t, c.Life(c.Pick(10.0f, 13.0f, 18.0f)), c.Life(c.Pick(12.0f, 15.0f, 20.0f)));
    if (ellipse) ParticleType_SetScale(t, 1, 0.5f);
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, t, c.colour, 1);
}

void Firework(const Context& c)
{
    // All three sizes share this one slot, so each call sets its speed, gravity and life afresh.
    const int32_t t = g_Types[kFirework + 1];
    ParticleType_SetShape(t, 8);
    ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(t, 0.5f * c.k, c.Pick(3.0f, 6.0f, 8.0f) * c.k, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetGravity(t, c.Pick(0.1f, 0.15f, 0.17f) * c.k, 270);
    ParticleType_SetAlpha2(t, 1, 0.4f);
    ParticleType_SetLife(t, c.Life(c.Pick(15.0f, 20.0f, 30.0f)), c.Life(c.Pick(25.0f, 30.0f, 40.0f)));
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, t, c.colour, c.Pick(75, 150, 250));
}

void Smoke(const Context& c, bool rising)
{
    const int32_t t = g_Types[(rising ? kSmokeUp : kSmoke) + c.size];
    ParticleType_SetShape(t, 10);
    ParticleType_SetSize(t, c.Pick(0.2f, 0.4f, 0.4f), c.Pick(0.4f, 0.7f, 1.0f), -0.01f * c.k, 0);
    ParticleType_SetAlpha2(t, 0.4f, 0);
    const int32_t life = c.Life(c.Pick(25.0f, 30.0f, 50.0f));
    ParticleType_SetLife(t, life, life);
    if (rising) {
        ParticleType_SetSpeed(t, c.Pick(3.0f, 5.0f, 6.0f) * c.k, c.Pick(4.0f, 6.0f, 7.0f) * c.k, 0, 0);
        ParticleType_SetDirection(t, 90, 90, 0, 0);
    }
    const int32_t n = c.Pick(10, 30, 60), count = c.Pick(6, 11, 16);
    for (int32_t i = 0; i < count; ++i) {
        // Subtracting n / 2 centres the puffs on the given position. dy is drawn before dx, and
        // swapping them would change what a given random sequence produces.
        const float dy = float(int32_t(Random_Int(n)) - n / 2);
        const float dx = float(int32_t(Random_Int(n)) - n / 2);
        ParticleSystem_CreateParticlesColour(c.ps, c.x + dx, c.y + dy, t, c.colour, 1);
    }
}

// Serves star, spark and flare: base selects the group of slots and shape the particle's look. The
// one particle shrinks a little each step while it turns to a random angle at birth.
void Glint(const Context& c, int base, int32_t shape)
{
    const int32_t t = g_Types[base + c.size];
    ParticleType_SetShape(t, shape);
    const float small = 0.4f;
    ParticleType_SetSize(t, c.Pick(small, 0.75f, 1.2f), c.Pick(shape == 4 ? 0.3f : small, 0.75f, 1.2f),
                         c.Pick(-0.02f, -0.03f, -0.04f) * c.k, 0);
    ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
    ParticleType_SetAlpha1(t, 1);
    const int32_t life = c.Life(c.Pick(20.0f, 25.0f, 30.0f));
    ParticleType_SetLife(t, life, life);
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, t, c.colour, 1);
}

void Cloud(const Context& c)
{
    const int32_t t = g_Types[kCloud + c.size];
    const float size = c.Pick(2.0f, 4.0f, 8.0f);
    ParticleType_SetShape(t, 10);
    ParticleType_SetSize(t, size, size, 0, 0);
    ParticleType_SetScale(t, 1, 0.5f);
    // Fades in from nothing to 0.3 and out again over the particle's life.
    ParticleType_SetAlpha3(t, 0, 0.3f, 0);
    const int32_t life = c.Life(100);
    ParticleType_SetLife(t, life, life);
    ParticleSystem_CreateParticlesColour(c.ps, c.x, c.y, t, c.colour, 1);
}

// Ignores the position in the context and spreads its particles across the current room instead.
// Without a room, width and height count as 0.
void Weather(const Context& c, bool snow)
{
    const CGameRoom* room = Run_CurrentRoom;
    const float width = room ? float(room->width) : 0, height = room ? float(room->height) : 0;
    const int32_t t = g_Types[snow ? kSnow : kRain];
    if (snow) {
        ParticleType_SetShape(t, 13);
        ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
        ParticleType_SetAlpha1(t, 0.6f);
        ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
        ParticleType_SetSpeed(t, 2.5f * c.k, 3.0f * c.k, 0, 0);
        ParticleType_SetDirection(t, 240, 300, 0, 20);
    } else {
        ParticleType_SetShape(t, 3);
        ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
        ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
        ParticleType_SetSpeed(t, 7.0f * c.k, 7.0f * c.k, 0, 0);
        ParticleType_SetDirection(t, 260, 260, 0, 0);
        ParticleType_SetAlpha1(t, 0.4f);
    }
    // Life follows the room height so that particles can fall all the way. In a room 720 high,
    // rain lives 144 steps at scale 1 and covers 1008 pixels at 7 per step.
    const int32_t life = c.Life(height * (snow ? 0.5f : 0.2f));
    ParticleType_SetLife(t, life, life);
    const int32_t count = snow ? c.Pick(1, 3, 7) : c.Pick(2, 5, 9);
    for (int32_t i = 0; i < count; ++i) {
        // Particles start between 30 and 10 pixels above the top edge, so they do not pop into
        // view. The horizontal range is 1.2 room widths, which snow shifts 60 to the left.
        const float y = float(Random_Real(20)) - 30;
        float x = float(Random_Real(1)) * 1.2f * width;
        if (snow) x -= 60;
        ParticleSystem_CreateParticlesColour(c.ps, x, y, t, c.colour, 1);
    }
}

}  // namespace

float Effect_ScaleFactor()
{
    // Layered rooms take the target rate from the global timing source, others from the room's
    // speed, with 30 when there is no room.
    const int32_t speed = Run_LayeredRooms ? int32_t(TimingSource_GetRate(&g_GlobalTiming))
                                           : (Run_CurrentRoom ? Run_CurrentRoom->speed : 30);
    const int32_t fps = Run_Fps;
    if (speed <= 30 || fps <= 30) return 1.0f;
    // While the measured rate is near the target, the target is used, so small dips do not alter
    // the effects. Target 60 at 55 frames is a ratio of 1.09 and gives 30 / 60 = 0.5; at 40 frames
    // the ratio is 1.5 and the result 30 / 40 = 0.75.
    if (float(speed) / float(fps) < 1.2f) return 30.0f / float(speed);
    return 30.0f / float(fps);
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour)
{
    EnsureSystems();
    // Sizes other than 0 and 2 become medium, which keeps the slot arithmetic inside g_Types.
    const Context c{below ? g_Below : g_Above, x, y, size == 0 ? 0 : size == 2 ? 2 : 1, colour, Effect_ScaleFactor()};
    switch (kind) {
    case 0: Explosion(c); break;
    case 1: Ring(c, false); break;
    case 2: Ring(c, true); break;
    case 3: Firework(c); break;
    case 4: Smoke(c, false); break;
    case 5: Smoke(c, true); break;
    case 6: Glint(c, kStar, 4); break;
    case 7: Glint(c, kSpark, 9); break;
    case 8: Glint(c, kFlare, 8); break;
    case 9: Cloud(c); break;
    case 10: Weather(c, false); break;
    case 11: Weather(c, true); break;
    default: break;
    }
}

// Removes the particles only; both systems and all types stay for the next effect.
void Effect_Clear()
{
    ParticleSystem_ClearParticles(g_Below);
    ParticleSystem_ClearParticles(g_Above);
}

int32_t Effect_System(bool below) { return below ? g_Below : g_Above; }

// Gives -1 for an index out of range and also while the types have not been made, so stale ids are
// not handed out.
int32_t Effect_Type(int32_t k) { return g_TypesMade && k >= 0 && k < kTypeCount ? g_Types[k] : -1; }

// Drops the ids without destroying anything, so the next effect creates a new set of 35 types.
void Effect_ForgetTypes() { g_TypesMade = false; }

// Likewise only forgets the two ids; EnsureSystems then creates new systems.
void Effect_ForgetSystems() { g_Below = g_Above = -1; }
