// The particle builtins: thin wrappers over the types, systems, emitters and
// effects.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/layer/layers.h"
#include "runner/code/builtin_result.h"
#include "runner/particle/particle.h"
#include "runner/run/rooms.h"

namespace {

// Gives each builtin the one signature that the table at the end can hold as a BuiltinFn. The two
// instance pointers are left unnamed because no wrapper here uses them, and result and argc may go
// unused. A wrapper that returns nothing leaves *result as the caller set it.
#define BUILTIN(name) \
    void name([[maybe_unused]] Value* result, CInstance*, CInstance*, [[maybe_unused]] int32_t argc, Value* a)

// I, C, F and B read argument n as a signed integer, an unsigned integer, a float or a bool. They
// do not compare n with argc, so a wrapper must not read past the count it is registered with.
int32_t I(Value* a, int n) { return Arg_GetInt32(a, n); }
uint32_t C(Value* a, int n) { return Arg_GetUInt32(a, n); }
float F(Value* a, int n) { return Arg_GetFloat(a, n); }
bool B(Value* a, int n) { return Arg_GetBool(a, n); }
// Scripts get a truth value as the real number 1 or 0.
void Flag(Value* result, bool b) { Result_SetReal(result, b ? 1.0 : 0.0); }

// A layer of the layer target room, named by id or by name.
bool FindLayer(Value* a, int n, int32_t* id)
{
    CGameRoom* room = Room_GetOrCurrent();
    // The kind of the argument picks the lookup: a string is taken as a layer name, anything else
    // is converted to an integer id. A string such as "5" therefore looks for a layer named 5, not
    // for id 5.
    const CLayer* l = a[n].kind == KIND_STRING ? Layer_FindByName(room, Arg_GetString(a, n))
                                                : Layer_FindInRoom(room, I(a, n));
    *id = l ? l->id : -1;
    // On failure *id is -1, but callers go by the returned bool.
    return l != nullptr;
}

BUILTIN(F_TypeCreate) { Result_SetReal(result, ParticleType_Create()); }
BUILTIN(F_TypeDestroy) { ParticleType_Destroy(I(a, 0)); }
BUILTIN(F_TypeExists) { Flag(result, ParticleType_Exists(I(a, 0))); }
BUILTIN(F_TypeClear) { ParticleType_Reset(I(a, 0)); }
BUILTIN(F_TypeShape) { ParticleType_SetShape(I(a, 0), I(a, 1)); }
BUILTIN(F_TypeSprite) { ParticleType_SetSprite(I(a, 0), I(a, 1), B(a, 2), B(a, 3), B(a, 4)); }
BUILTIN(F_TypeSize) { ParticleType_SetSize(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_TypeScale) { ParticleType_SetScale(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(F_TypeLife) { ParticleType_SetLife(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(F_TypeStep) { ParticleType_SetStep(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(F_TypeDeath) { ParticleType_SetDeath(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(F_TypeSpeed) { ParticleType_SetSpeed(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_TypeDirection) { ParticleType_SetDirection(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_TypeOrientation) { ParticleType_SetOrientation(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), B(a, 5)); }
BUILTIN(F_TypeGravity) { ParticleType_SetGravity(I(a, 0), F(a, 1), F(a, 2)); }
// Colours are read unsigned, so a value with its top bit set does not turn negative on the way.
BUILTIN(F_TypeColour1) { ParticleType_SetColour1(I(a, 0), C(a, 1)); }
BUILTIN(F_TypeColour2) { ParticleType_SetColour2(I(a, 0), C(a, 1), C(a, 2)); }
BUILTIN(F_TypeColour3) { ParticleType_SetColour3(I(a, 0), C(a, 1), C(a, 2), C(a, 3)); }
BUILTIN(F_TypeColourMix) { ParticleType_SetColourMix(I(a, 0), C(a, 1), C(a, 2)); }
// The six values after the type are minimum and maximum pairs, one pair per channel, in the order
// the setter stores them.
BUILTIN(F_TypeColourRGB)
{
    ParticleType_SetColourRGB(I(a, 0), C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5), C(a, 6));
}
BUILTIN(F_TypeColourHSV)
{
    ParticleType_SetColourHSV(I(a, 0), C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5), C(a, 6));
}
BUILTIN(F_TypeAlpha1) { ParticleType_SetAlpha1(I(a, 0), F(a, 1)); }
BUILTIN(F_TypeAlpha2) { ParticleType_SetAlpha2(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(F_TypeAlpha3) { ParticleType_SetAlpha3(I(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(F_TypeBlend) { ParticleType_SetBlend(I(a, 0), B(a, 1)); }

// No layer is given (-1) and persistent is 1, so the system is not among those destroyed when the
// room's systems are detached.
BUILTIN(F_SystemCreate) { Result_SetReal(result, ParticleSystem_Create(-1, 1)); }
BUILTIN(F_SystemDestroy) { ParticleSystem_Destroy(I(a, 0)); }
BUILTIN(F_SystemExists) { Flag(result, ParticleSystem_Exists(I(a, 0))); }
BUILTIN(F_SystemClear) { ParticleSystem_Clear(I(a, 0)); }
BUILTIN(F_SystemDrawOrder) { ParticleSystem_SetDrawOrder(I(a, 0), B(a, 1)); }
BUILTIN(F_SystemDepth) { ParticleSystem_SetDepth(I(a, 0), F(a, 1)); }
BUILTIN(F_SystemPosition) { ParticleSystem_SetPosition(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(F_SystemAutoUpdate) { ParticleSystem_SetAutoUpdate(I(a, 0), B(a, 1)); }
BUILTIN(F_SystemAutoDraw) { ParticleSystem_SetAutoDraw(I(a, 0), B(a, 1)); }
BUILTIN(F_SystemUpdate) { ParticleSystem_Update(I(a, 0)); }
BUILTIN(F_SystemDrawIt) { ParticleSystem_Draw(I(a, 0)); }
BUILTIN(F_SystemCreateLayer)
{
    int32_t layer = -1;
    // argc is tested first so that a[1] is read just when it was passed. With one argument the
    // system is not persistent and goes at the end of the room.
    const bool persistent = argc > 1 && B(a, 1);
    // The condition runs before either branch, so layer is already filled in when
    // ParticleSystem_Create reads it. A layer that cannot be found gives -1 and creates nothing.
    Result_SetReal(result, FindLayer(a, 0, &layer) ? ParticleSystem_Create(layer, persistent) : -1);
}
BUILTIN(F_SystemGetLayer) { Result_SetReal(result, ParticleSystem_GetLayer(I(a, 0))); }
BUILTIN(F_SystemLayer)
{
    int32_t layer = -1;
    // An unknown layer leaves the system where it is. The result is -1 in both cases.
    if (FindLayer(a, 1, &layer)) ParticleSystem_SetLayer(I(a, 0), layer);
    Result_SetReal(result, -1);
}

BUILTIN(F_ParticlesCreate) { ParticleSystem_CreateParticles(I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4)); }
// The colour comes before the number here: argument 4 is the colour and 5 the number, while in
// F_ParticlesCreate argument 4 is the number.
BUILTIN(F_ParticlesCreateColour)
{
    ParticleSystem_CreateParticlesColour(I(a, 0), F(a, 1), F(a, 2), I(a, 3), C(a, 4), I(a, 5));
}
BUILTIN(F_ParticlesClear) { ParticleSystem_ClearParticles(I(a, 0)); }
BUILTIN(F_ParticlesCount) { Result_SetReal(result, ParticleSystem_CountParticles(I(a, 0))); }

// The value returned identifies an emitter within its system, which is why the emitter builtins
// that act on a single one take the system first and the emitter second.
BUILTIN(F_EmitterCreate) { Result_SetReal(result, ParticleEmitter_Create(I(a, 0))); }
BUILTIN(F_EmitterDestroy) { ParticleEmitter_Destroy(I(a, 0), I(a, 1)); }
BUILTIN(F_EmitterDestroyAll) { ParticleEmitter_DestroyAll(I(a, 0)); }
BUILTIN(F_EmitterExists) { Flag(result, ParticleEmitter_Exists(I(a, 0), I(a, 1))); }
BUILTIN(F_EmitterClear) { ParticleEmitter_Clear(I(a, 0), I(a, 1)); }
// Arguments 2 to 5 are the floats of the region, and 6 and 7 are integers, which makes eight with
// the system and emitter.
BUILTIN(F_EmitterRegion)
{
    ParticleEmitter_SetRegion(I(a, 0), I(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), I(a, 6), I(a, 7));
}
BUILTIN(F_EmitterBurst) { ParticleEmitter_Burst(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }
BUILTIN(F_EmitterStream) { ParticleEmitter_SetStream(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }

// The two effect builtins differ just in the first flag, true for below and false for above. The
// script's arguments go through in the same order for both.
BUILTIN(F_EffectBelow) { Effect_Create(true, I(a, 0), F(a, 1), F(a, 2), I(a, 3), C(a, 4)); }
BUILTIN(F_EffectAbove) { Effect_Create(false, I(a, 0), F(a, 1), F(a, 2), I(a, 3), C(a, 4)); }
BUILTIN(F_EffectClear) { Effect_Clear(); }

}  // namespace

void Particle_RegisterBuiltins()
{
    // Several names may share one function: the color and colour spellings do, part_type_color is
    // the three-colour form, and part_type_alpha is the three-value form. A change to such a
    // function changes each of its names.
    static const struct {
        const char* name;
        BuiltinFn function;
        // How many arguments the script function takes. It has to cover the highest index its
        // wrapper reads: F_EmitterRegion reads a[7], so its count is 8.
        int32_t count;
    } kEntries[] = {
        {"part_type_create", F_TypeCreate, 0},
        {"part_type_destroy", F_TypeDestroy, 1},
        {"part_type_exists", F_TypeExists, 1},
        {"part_type_clear", F_TypeClear, 1},
        {"part_type_shape", F_TypeShape, 2},
        {"part_type_sprite", F_TypeSprite, 5},
        {"part_type_size", F_TypeSize, 5},
        {"part_type_scale", F_TypeScale, 3},
        {"part_type_life", F_TypeLife, 3},
        {"part_type_step", F_TypeStep, 3},
        {"part_type_death", F_TypeDeath, 3},
        {"part_type_speed", F_TypeSpeed, 5},
        {"part_type_direction", F_TypeDirection, 5},
        {"part_type_orientation", F_TypeOrientation, 6},
        {"part_type_gravity", F_TypeGravity, 3},
        {"part_type_color1", F_TypeColour1, 2},
        {"part_type_color2", F_TypeColour2, 3},
        {"part_type_color3", F_TypeColour3, 4},
        {"part_type_color", F_TypeColour3, 4},
        {"part_type_color_mix", F_TypeColourMix, 3},
        {"part_type_color_rgb", F_TypeColourRGB, 7},
        {"part_type_color_hsv", F_TypeColourHSV, 7},
        {"part_type_colour1", F_TypeColour1, 2},
        {"part_type_colour2", F_TypeColour2, 3},
        {"part_type_colour3", F_TypeColour3, 4},
        {"part_type_colour", F_TypeColour3, 4},
        {"part_type_colour_mix", F_TypeColourMix, 3},
        {"part_type_colour_rgb", F_TypeColourRGB, 7},
        {"part_type_colour_hsv", F_TypeColourHSV, 7},
        {"part_type_alpha1", F_TypeAlpha1, 2},
        {"part_type_alpha2", F_TypeAlpha2, 3},
        {"part_type_alpha3", F_TypeAlpha3, 4},
        {"part_type_alpha", F_TypeAlpha3, 4},
        {"part_type_blend", F_TypeBlend, 2},
        {"part_system_create", F_SystemCreate, 0},
        {"part_system_destroy", F_SystemDestroy, 1},
        {"part_system_exists", F_SystemExists, 1},
        {"part_system_clear", F_SystemClear, 1},
        {"part_system_draw_order", F_SystemDrawOrder, 2},
        {"part_system_depth", F_SystemDepth, 2},
        {"part_system_position", F_SystemPosition, 3},
        {"part_system_automatic_update", F_SystemAutoUpdate, 2},
        {"part_system_automatic_draw", F_SystemAutoDraw, 2},
        {"part_system_update", F_SystemUpdate, 1},
        {"part_system_drawit", F_SystemDrawIt, 1},
        {"part_system_create_layer", F_SystemCreateLayer, 2},
        {"part_system_get_layer", F_SystemGetLayer, 1},
        {"part_system_layer", F_SystemLayer, 2},
        {"part_particles_create", F_ParticlesCreate, 5},
        {"part_particles_create_colour", F_ParticlesCreateColour, 6},
        {"part_particles_create_color", F_ParticlesCreateColour, 6},
        {"part_particles_clear", F_ParticlesClear, 1},
        {"part_particles_count", F_ParticlesCount, 1},
        {"part_emitter_create", F_EmitterCreate, 1},
        {"part_emitter_destroy", F_EmitterDestroy, 2},
        {"part_emitter_destroy_all", F_EmitterDestroyAll, 1},
        {"part_emitter_exists", F_EmitterExists, 2},
        {"part_emitter_clear", F_EmitterClear, 2},
        {"part_emitter_region", F_EmitterRegion, 8},
        {"part_emitter_burst", F_EmitterBurst, 4},
        {"part_emitter_stream", F_EmitterStream, 4},
        {"effect_create_below", F_EffectBelow, 5},
        {"effect_create_above", F_EffectAbove, 5},
        {"effect_clear", F_EffectClear, 0},
    };
    // Stops the build when a row is added or lost without this number being changed too, so an
    // edit to the table must update it.
    static_assert(sizeof kEntries / sizeof kEntries[0] == 64);
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
}
