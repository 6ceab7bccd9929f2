// The action library: ready-made event actions, each also a builtin named
// action_..., and the direct operations compiled code calls. Actions marked
// relative add their position arguments to the caller's position (and their
// value arguments to the field's value) while the relative flag is set.
#pragma once
#include <cstdint>

struct CInstance;

void Action_SetRelative(uint8_t flag);
// A relative set adds to a running alarm and starts a stopped one at steps;
// an index outside 0..11 changes nothing.
void Action_SetAlarm(CInstance* instance, int32_t steps, int32_t index);
void Action_CreateInstance(CInstance* instance, int32_t object, float x, float y);
void Action_CreateInstanceMoving(CInstance* instance, int32_t object, float x, float y, float speed,
                                 float direction);
// Destroy and clean-up events once, then marked; a second call does nothing.
void Action_DestroySelf(CInstance* instance);
void Action_NextRoom();
void Action_PlaySound(int32_t sound, uint8_t loop);

// The action particle system (-1 when none) and its 16 type and 16 emitter
// slots.
constexpr int kActionParticleSlots = 16;
extern int32_t Action_ParticleSystem;
extern int32_t Action_ParticleTypes[kActionParticleSlots];
extern int32_t Action_ParticleEmitters[kActionParticleSlots];

void Function_Action_Register();
