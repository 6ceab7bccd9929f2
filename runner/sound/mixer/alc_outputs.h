// The output devices alcOpenDevice chooses between.
#pragma once
#include "runner/sound/mixer/al.h"

// Plays through the platform's sound output (16-bit stereo, a ring of four
// fragments) from a time-critical mixing thread.
ALCdevice* ALC_NewSdlDevice();
// Consumes sound in real time without output, so sources advance, queues
// drain and sounds end as they would with sound.
ALCdevice* ALC_NewNullDevice();
