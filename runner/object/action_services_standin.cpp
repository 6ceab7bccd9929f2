// Stand-ins for the services of subsystems not built yet: nothing is drawn or
// played, creation gives index 0, and every call is noted.
#include "runner/object/action_services.h"

#include <cstdio>
#include <initializer_list>

#include "runner/object/action_services_standin.h"

// The list is returned by reference, so a caller can clear it between checks as well as read it,
// and Note appends to that same object. As a function-local static it is built on the first call,
// so even code run from another file's static initialiser finds it constructed.
std::vector<std::string>& ServiceStandIn_Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

// Builds one line from the name, then each argument after a space, then the text in quotes:
// ParticleSystem_SetDepth(3, -10.5f) gives "ParticleSystem_SetDepth 3 -10.5".
void Note(const char* name, std::initializer_list<double> args = {}, const char* text = nullptr)
{
    std::string line = name;
    char buffer[32];
    for (double a : args) {
        // Ten significant digits print every 32-bit integer in full, up to 4294967295. A float is
        // widened first and can show its rounding, so 0.1f reads 0.1000000015. The longest result
        // stays well within the 32 bytes.
        std::snprintf(buffer, sizeof buffer, " %.10g", a);
        line += buffer;
    }
    if (text) line += std::string(" \"") + text + "\"";
    // Trimming comes before the append, so at 4096 lines the oldest 2048 go and the new one makes
    // 2049. Dropping half at once keeps the costly erase at the front rare. An index a caller kept
    // into the list no longer names the same line afterwards.
    auto& calls = ServiceStandIn_Calls();
    // A long run keeps only the recent calls.
    if (calls.size() >= 4096) calls.erase(calls.begin(), calls.begin() + 2048);
    calls.push_back(std::move(line));
}

// One counter serves systems, types and emitters, so no two of them share an index: a system, a
// type and an emitter created in that order get 0, 1 and 2. Nothing sets it back.
int32_t g_NextParticle = 0;

}  // namespace

// The background queries and Background_Replace leave no line in the log.
bool Background_Exists(int32_t) { return false; }
int32_t CBackground_GetWidth(int32_t) { return 0; }
int32_t CBackground_GetHeight(int32_t) { return 0; }
void CBackground_DrawTiled(int32_t background, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float left, float top, float width, float height, uint32_t colour,
                           float alpha)
{
    // The integers and flags need the double() casts because a braced list of double rejects
    // narrowing from integer variables; floats widen and pass as they are. Flags are logged as 1
    // or 0.
    Note("CBackground_DrawTiled", {double(background), x, y, xscale, yscale, double(htiled), double(vtiled), left,
                                   top, width, height, double(colour), alpha});
}
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour)
{
    // The colour is logged in decimal, so 0x0000FF reads 255.
    Note("Effect_Create", {double(below), double(kind), x, y, double(size), double(colour)});
}

bool Background_Replace(int32_t, const char*) { return false; }

int32_t ParticleSystem_Create(int32_t layer, int32_t flag)
{
    // The line holds the arguments but not the index handed back, so a reader pairs the two by
    // order of creation.
    Note("ParticleSystem_Create", {double(layer), double(flag)});
    return g_NextParticle++;
}
void ParticleSystem_Reset(int32_t s) { Note("ParticleSystem_Reset", {double(s)}); }
void ParticleSystem_SetDepth(int32_t s, float depth) { Note("ParticleSystem_SetDepth", {double(s), depth}); }
// Destroying does not return the index to the counter, so a later create never hands it out again.
void ParticleSystem_Destroy(int32_t s) { Note("ParticleSystem_Destroy", {double(s)}); }
void ParticleSystem_ClearParticles(int32_t s) { Note("ParticleSystem_ClearParticles", {double(s)}); }
int32_t ParticleType_Create()
{
    Note("ParticleType_Create");
    return g_NextParticle++;
}
void ParticleType_SetShape(int32_t t, int32_t shape) { Note("ParticleType_SetShape", {double(t), double(shape)}); }
void ParticleType_SetSprite(int32_t t, int32_t sprite, bool animated, bool stretched, bool random)
{
    Note("ParticleType_SetSprite", {double(t), double(sprite), double(animated), double(stretched), double(random)});
}
void ParticleType_SetSize(int32_t t, float mn, float mx, float inc, float wiggle)
{
    Note("ParticleType_SetSize", {double(t), mn, mx, inc, wiggle});
}
void ParticleType_SetColour2(int32_t t, uint32_t c1, uint32_t c2)
{
    Note("ParticleType_SetColour2", {double(t), double(c1), double(c2)});
}
void ParticleType_SetColourMix(int32_t t, uint32_t c1, uint32_t c2)
{
    Note("ParticleType_SetColourMix", {double(t), double(c1), double(c2)});
}
void ParticleType_SetAlpha2(int32_t t, float a1, float a2) { Note("ParticleType_SetAlpha2", {double(t), a1, a2}); }
void ParticleType_SetLife(int32_t t, int32_t mn, int32_t mx)
{
    Note("ParticleType_SetLife", {double(t), double(mn), double(mx)});
}
void ParticleType_SetSpeed(int32_t t, float mn, float mx, float inc, float wiggle)
{
    Note("ParticleType_SetSpeed", {double(t), mn, mx, inc, wiggle});
}
void ParticleType_SetDirection(int32_t t, float mn, float mx, float inc, float wiggle)
{
    Note("ParticleType_SetDirection", {double(t), mn, mx, inc, wiggle});
}
void ParticleType_SetGravity(int32_t t, float amount, float direction)
{
    Note("ParticleType_SetGravity", {double(t), amount, direction});
}
void ParticleType_SetStep(int32_t t, int32_t count, int32_t step)
{
    Note("ParticleType_SetStep", {double(t), double(count), double(step)});
}
void ParticleType_SetDeath(int32_t t, int32_t count, int32_t death)
{
    Note("ParticleType_SetDeath", {double(t), double(count), double(death)});
}
int32_t ParticleEmitter_Create(int32_t s)
{
    Note("ParticleEmitter_Create", {double(s)});
    return g_NextParticle++;
}
void ParticleEmitter_SetRegion(int32_t s, int32_t e, float x1, float x2, float y1, float y2, int32_t shape,
                               int32_t distribution)
{
    // The two x bounds are logged before the two y bounds, in parameter order, not as corner
    // points.
    Note("ParticleEmitter_SetRegion", {double(s), double(e), x1, x2, y1, y2, double(shape), double(distribution)});
}
void ParticleEmitter_Destroy(int32_t s, int32_t e) { Note("ParticleEmitter_Destroy", {double(s), double(e)}); }
void ParticleEmitter_Burst(int32_t s, int32_t e, int32_t t, int32_t n)
{
    // The indices and the count are logged as passed, negative ones included, with no check that
    // the system, emitter or type was ever created.
    Note("ParticleEmitter_Burst", {double(s), double(e), double(t), double(n)});
}
void ParticleEmitter_Stream(int32_t s, int32_t e, int32_t t, int32_t n)
{
    Note("ParticleEmitter_Stream", {double(s), double(e), double(t), double(n)});
}

