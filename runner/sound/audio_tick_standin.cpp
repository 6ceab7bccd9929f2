// The per-frame audio tick until the audio engine exists.
#include "runner/sound/audio.h"

void Audio_Tick() {}
