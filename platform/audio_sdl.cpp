/*
 * Opens SDL audio devices and feeds them by pushing samples onto SDL's own queue, with no
 * callback. The layer has to be started before outputs are counted or opened; an output is then
 * opened, switched on and given data, and is closed before the layer quits. Index 0 stands for the
 * default output, so an index k above 0 is SDL's device k - 1.
 */
#include "platform/audio_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

struct PlatformAudioOut {
    SDL_AudioDeviceID id;
};

bool Platform_AudioInit(const char** error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

void Platform_AudioQuit() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

int Platform_AudioOutputCount()
{
    // A null driver means the audio layer is not running.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) return 0;
    // With two listed devices the count is 3, as the default output comes on top.
    const int n = SDL_GetNumAudioDevices(0);
    if (n == 0) return 0;
    // A driver that cannot list its devices can still open the default one.
    return n < 0 ? 1 : n + 1;
}

bool Platform_AudioOutputName(int index, char* out, size_t size)
{
    if (index < 0 || index >= Platform_AudioOutputCount() || size == 0) return false;
    if (index == 0) {
        char* name = nullptr;
        SDL_AudioSpec format;
        if (SDL_GetDefaultAudioInfo(&name, &format, 0) == 0 && name) {
            std::snprintf(out, size, "%s", name);
            // SDL allocated this name, so it goes back through SDL_free.
            SDL_free(name);
        } else {
            std::snprintf(out, size, "%s", "Default output");
        }
        return true;
    }
    const char* name = SDL_GetAudioDeviceName(index - 1, 0);
    std::snprintf(out, size, "%s", name ? name : "");
    return true;
}

PlatformAudioOut* Platform_AudioOpen(int index, int frequency, int channels, const char** error)
{
    const char* name = index > 0 ? SDL_GetAudioDeviceName(index - 1, 0) : nullptr;
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_S16LSB;
    want.channels = Uint8(channels);
    // 1024 frames a buffer, about 21 ms at 48000 Hz.
    want.samples = 1024;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return new PlatformAudioOut{id};
}

void Platform_AudioClose(PlatformAudioOut* out)
{
    if (!out) return;
    SDL_CloseAudioDevice(out->id);
    delete out;
}

void Platform_AudioPlay(PlatformAudioOut* out, bool play)
{
    // SDL's flag means pause, hence the inversion.
    if (out) SDL_PauseAudioDevice(out->id, play ? 0 : 1);
}

uint32_t Platform_AudioQueuedBytes(PlatformAudioOut* out) { return out ? SDL_GetQueuedAudioSize(out->id) : 0; }

bool Platform_AudioQueue(PlatformAudioOut* out, const void* data, uint32_t bytes)
{
    // SDL copies the bytes, so the caller may reuse its buffer at once.
    return out && SDL_QueueAudio(out->id, data, bytes) == 0;
}

void Platform_AudioClearQueue(PlatformAudioOut* out)
{
    if (out) SDL_ClearQueuedAudio(out->id);
}
