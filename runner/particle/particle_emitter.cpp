// Emitters: bursts and streams of particles at random points of a region.
#include <cmath>

#include "runner/core/console.h"
#include "runner/core/random.h"
#include "runner/particle/particle.h"

namespace {

// Keeps a particle system's emitters in numbered slots and turns them into particles. An emitter's
// number is its slot in the system's vector, so destroying one only clears its live flag and the
// other numbers stay valid. Lookups go through a bounds check and, for most calls, a live check on
// top. A burst picks points in the unit square, drops those outside the shape, maps the rest onto
// the region and spawns one particle at each.
ParticleEmitter* Emitter(int32_t ps, int32_t em)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s || em < 0 || size_t(em) >= s->emitters.size()) return nullptr;
    return &s->emitters[size_t(em)];
}

ParticleEmitter* LiveEmitter(int32_t ps, int32_t em)
{
    ParticleEmitter* e = Emitter(ps, em);
    return e && e->live ? e : nullptr;
}

}  // namespace

int32_t ParticleEmitter_Create(int32_t ps)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return -1;
    // The lowest dead slot is reused before the vector grows, so with slots 0 and 2 live the next
    // emitter gets 1.
    size_t slot = 0;
    while (slot < s->emitters.size() && s->emitters[slot].live) ++slot;
    if (slot == s->emitters.size()) s->emitters.emplace_back();
    // Destroy leaves the old region and stream in the slot, so the record is reset before it goes
    // live.
    s->emitters[slot] = ParticleEmitter{};
    s->emitters[slot].live = 1;
    return int32_t(slot);
}

void ParticleEmitter_Destroy(int32_t ps, int32_t em)
{
    if (ParticleEmitter* e = LiveEmitter(ps, em)) e->live = 0;
}

void ParticleEmitter_DestroyAll(int32_t ps)
{
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return;
    // Unlike a single destroy this drops the slots themselves, so numbering starts again at 0.
    s->emitters.clear();
    s->emitters.shrink_to_fit();
}

bool ParticleEmitter_Exists(int32_t ps, int32_t em) { return LiveEmitter(ps, em) != nullptr; }

void ParticleEmitter_Clear(int32_t ps, int32_t em)
{
    if (ParticleEmitter* e = LiveEmitter(ps, em)) {
        *e = ParticleEmitter{};
        // The reset also cleared the live flag; without this the emitter would count as destroyed.
        e->live = 1;
    }
}

void ParticleEmitter_SetRegion(int32_t ps, int32_t em, float xmin, float xmax, float ymin, float ymax, int32_t shape,
                               int32_t distribution)
{
    ParticleEmitter* e = LiveEmitter(ps, em);
    if (!e) return;
    e->xMin = xmin, e->xMax = xmax, e->yMin = ymin, e->yMax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_SetStream(int32_t ps, int32_t em, int32_t type, int32_t number)
{
    if (!ParticleSystem_Exists(ps)) {
        g_DebugConsole->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    // This lookup checks bounds only, so a slot that is not live also takes the values; Create
    // wipes them on reuse.
    ParticleEmitter* e = Emitter(ps, em);
    if (!e) {
        g_DebugConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    e->streamType = type;
    e->streamNumber = number;
}

void ParticleEmitter_Stream(int32_t ps, int32_t em, int32_t type, int32_t number)
{
    ParticleEmitter_SetStream(ps, em, type, number);
}

void ParticleEmitter_Burst(int32_t ps, int32_t em, int32_t type, int32_t number)
{
    const ParticleEmitter* live = LiveEmitter(ps, em);
    if (!live) return;
    const ParticleEmitter e = *live;
    if (number < 0) {
        // A negative number means at most one particle, left to a random draw: -5 draws with 5.
        // INT32_MIN has no positive counterpart, so INT32_MAX stands in.
        if (Random_Int(number == INT32_MIN ? INT32_MAX : -number) != 0) return;
        number = 1;
    }
    if (number == 0) return;
    ParticleSystem* s = ParticleSystem_Get(ps);
    // Summed in 64 bits, as the count plus a large number could overflow an int32_t.
    const int64_t wanted = int64_t(s->count) + int64_t(number);
    if (int64_t(s->particles.size()) <= wanted) ParticleSystem_Reserve(s, wanted);
    const bool line = e.shape == 3;
    for (int32_t k = 0; k < number;) {
        float fx = Particle_RandomRange(0, 1, e.distribution);
        float fy = Particle_RandomRange(0, 1, e.distribution);
        // One axis, picked at random, is drawn again evenly, so points spread along the edges
        // instead of gathering in the corners.
        if (e.distribution == 2 && !line) {
            if (Random_Real(1) < 0.5) fx = float(Random_Real(1));
            else fy = float(Random_Real(1));
        }
        // A rejected point is drawn again without advancing k, so the full number is still made.
        // For the ellipse, (0.9, 0.9) gives 0.16 + 0.16 = 0.32, above 0.25, and is dropped.
        if (e.shape == 1 && (fx - 0.5f) * (fx - 0.5f) + (fy - 0.5f) * (fy - 0.5f) > 0.25f) continue;
        if (e.shape == 2 && std::fabs(fx - 0.5f) + std::fabs(fy - 0.5f) > 0.5f) continue;
        const float x = e.xMin + (e.xMax - e.xMin) * fx;
        // A line uses fx on both axes, which puts each point on the region's diagonal; fy is still
        // drawn but not used.
        const float y = e.yMin + (e.yMax - e.yMin) * (line ? fx : fy);
        ParticleSystem_CreateParticles(ps, x, y, type, 1);
        ++k;
    }
}
