// Audio groups: sounds whose waves live in "audiogroup%d.dat" beside the
// game, loaded on a thread of their own on request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/thread.h"

struct SoundAsset;
struct HTTP_REQ_CONTEXT;

enum AudioGroupState : int32_t { kGroupUnloaded = 0, kGroupLoading = 1, kGroupLoaded = 2, kGroupUnloading = 3 };

struct AudioGroup {
    int32_t state = kGroupUnloaded;
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t collected = 0;
    int32_t prepared = 0;
    int32_t percent = 0;  // under the loader's lock
    uint8_t* fileData = nullptr;
    size_t fileSize = 0;
    std::string name;
    CThread* loader = nullptr;
    std::vector<SoundAsset*> sounds;
};

// Where a finished load's event map goes: the asynchronous request list
// (tests record it instead).
using AudioGroupPost = HTTP_REQ_CONTEXT* (*)(int32_t mapIndex, int32_t eventNumber);
extern AudioGroupPost g_AudioGroupPost;

// The AGRP reader.
bool AudioGroup_Load(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize);
int32_t AudioGroups_Count();
AudioGroup* AudioGroups_Get(int32_t group);
void AudioGroups_CollectSounds(const std::vector<SoundAsset*>& sounds);
bool AudioGroups_Load(int32_t group);
bool AudioGroups_Unload(int32_t group);
bool AudioGroups_IsLoaded(int32_t group);
double AudioGroups_GetProgress(int32_t group);
std::string AudioGroups_GetName(int32_t group);
void AudioGroups_Update();
// The loader thread's progress after each sound.
void AudioGroups_SoundPrepared(int32_t group);
// Waits for a running loader to end.
void AudioGroups_JoinLoader(int32_t group);
void AudioGroups_Free();
void Audio_StopGroup(int32_t group);
void Audio_GroupGain(int32_t group, float gain, int32_t milliseconds);
