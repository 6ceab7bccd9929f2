// The software mixer: gains and panning, resampling, the mix block and the
// advance step that the output devices' threads call.
#pragma once
#include <cstdint>

#include "runner/sound/mixer/al.h"

struct ALsource;
struct ALbuffer;

// Mixes `frames` frames of every eligible source of the current context into
// `out` (interleaved samples in the device's format). Nothing without a
// current context.
void ALu_MixBlock(ALCdevice* device, void* out, int frames);
// Moves every playing source on by `frames` output frames, or by the frames it
// got in the block where it started part-way.
void ALu_AdvanceSources(ALCdevice* device, int frames);

void ALu_InitPanning(ALCdevice* device);
float ALu_PanIndexToAngle(int r);
void ALu_CalcSourceGains(const ALsource* source, const ALCcontext* context, const ALCdevice* device, float gain,
                         float* params);
// Weight of stereo source channel c in output channel o.
float ALu_StereoRouting(int outputChannels, int c, int o);
void ALu_MixChannels(int sourceChannels, const float* samples, int outputChannels, float* out,
                     const float* currentGains, const float* targetGains, int rampLength, int outputOffset, int count);
// The cursor step per output frame in 1/16384 frames.
int64_t ALu_Step(const ALbuffer* buffer, float pitch, uint32_t deviceFrequency);
