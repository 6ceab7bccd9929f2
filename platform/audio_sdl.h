// Sound output over SDL2: signed 16-bit little-endian frames pushed in
// fragments onto the output's queue.
#pragma once
#include <cstddef>
#include <cstdint>

// Starts the audio layer; each successful call is paired with
// Platform_AudioQuit. False, with a reason in *error, when it cannot start.
bool Platform_AudioInit(const char** error);
void Platform_AudioQuit();

// Outputs that can be opened; output 0 is the system's default. None when
// the layer only discards sound (the dummy driver) or finds no device.
int Platform_AudioOutputCount();
// The output's name into out (cut to size); false for an index out of range.
bool Platform_AudioOutputName(int index, char* out, size_t size);

struct PlatformAudioOut;
// Opens an output, paused; null with a reason in *error on failure.
PlatformAudioOut* Platform_AudioOpen(int index, int frequency, int channels, const char** error);
void Platform_AudioClose(PlatformAudioOut* out);
void Platform_AudioPlay(PlatformAudioOut* out, bool play);
// Bytes queued and not yet handed to the device.
uint32_t Platform_AudioQueuedBytes(PlatformAudioOut* out);
bool Platform_AudioQueue(PlatformAudioOut* out, const void* data, uint32_t bytes);
void Platform_AudioClearQueue(PlatformAudioOut* out);
