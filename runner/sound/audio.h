// What the main loop needs of the audio engine.
#pragma once

// Once per frame: advances voices, fades and queued work.
void Audio_Tick();
