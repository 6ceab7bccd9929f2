// RIFF WAVE data in memory as a mixer buffer that points at its samples.
#pragma once
#include <cstddef>

#include "runner/sound/mixer/al.h"

// The buffer over the "data" chunk of 8- or 16-bit mono or stereo PCM, or 0
// when the bytes are not such a file. The bytes must outlive the buffer.
ALuint LoadWAVFromMemory(const void* bytes, size_t size);
