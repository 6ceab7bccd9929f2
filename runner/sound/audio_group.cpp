/*
 * Keeps the table of audio groups and moves each group through unloaded, loading, loaded and
 * unloading. The AGRP chunk creates the groups and the sounds are then collected into them; a
 * group without sounds can't be loaded. A load reads and checks the group's file on the caller's
 * thread, then hands the preparing of its sounds to a loader thread. AudioGroups_Update completes
 * both directions, so it has to run regularly: it marks finished loads as loaded and posts their
 * event, and it frees an unloading group once its voices are inactive.
 */
#include "runner/sound/audio_group.h"

#include <cstdio>

#include "platform/thread.h"

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/core/datafile_format.h"
#include "runner/sound/audio.h"
#include "runner/sound/mixer/al.h"

AudioGroupPost g_AudioGroupPost = Async_PostMap;

namespace {

std::vector<AudioGroup*> g_Groups;

// Indexed by the state value, so the order has to follow AudioGroupState.
const char* const kStateText[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

constexpr int32_t kEventSaveLoad = 72;

void SetState(AudioGroup* g, int32_t state)
{
    if (g->state == state) return;
    g->state = state;
    g_MainConsole->Output("Audio group %d -> %s\n", g->index, kStateText[state]);
}

// A group's assets must stop pointing into its file before the file goes.
void ForgetWaves(AudioGroup* g)
{
    for (SoundAsset* a : g->sounds) {
        a->wave = nullptr;
        a->oggData = nullptr;
        a->oggLength = 0;
    }
}

void FreeFile(AudioGroup* g)
{
    ForgetWaves(g);
    MemoryManager_Free(g->fileData);
    g->fileData = nullptr;
    g->fileSize = 0;
}

uint32_t LoaderBody(CThread* self)
{
    auto* g = static_cast<AudioGroup*>(self->argument);
    Audio_PrepareGroup(g->index);
    return 0;
}

bool GroupVoiceActive(int32_t group)
{
    for (const AudioVoice* v : g_AudioVoices) {
        if (!v->active) continue;
        const SoundAsset* a = Audio_GetSound(v->sound);
        // Sound ids from kAudioBufferBase up are left out, so they never hold up an unload.
        if (a && a->group == group && v->sound < kAudioBufferBase) return true;
    }
    return false;
}

void FreeGroups()
{
    for (AudioGroup* g : g_Groups) {
        if (!g) continue;
        // The loader works on the group through its thread argument, so it has to end before the
        // file and the group are deleted.
        AudioGroups_JoinLoader(g->index);
        if (g->loader) {
            CThread_Stop(g->loader);
            delete g->loader;
        }
        FreeFile(g);
        delete g;
    }
    g_Groups.clear();
}

}  // namespace

bool AudioGroup_Load(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize)
{
    g_DebugConsole->Output("AudioGroup_Load()\n");
    FreeGroups();
    const datafile::Reader file(fileStart, fileSize);
    const size_t at = size_t(body - fileStart);
    uint32_t count = 0;
    // The size test comes first because size - 4 is unsigned and would wrap. With size 12, (12 -
    // 4) / 4 = 2 offsets fit, so a count of 3 is refused. The old groups are already gone by then,
    // so a failure leaves the table empty.
    if (size < 4 || !file.U32(at, &count) || count > (size - 4) / 4) {
        g_MainConsole->Output("Format error loading %s\n", "AGRP");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto* g = new AudioGroup;
        g->index = int32_t(i);
        uint32_t offset = 0, nameRef = 0;
        std::string_view name;
        // Offsets count from the start of the file, not of the chunk. A group whose name can't be
        // read stays in the table unnamed, so later groups keep their indices.
        if (file.U32(at + 4 + 4 * size_t(i), &offset) && file.U32(offset, &nameRef) && file.Text(nameRef, &name))
            g->name = std::string(name);
        g_Groups.push_back(g);
    }
    return true;
}

int32_t AudioGroups_Count() { return int32_t(g_Groups.size()); }

AudioGroup* AudioGroups_Get(int32_t group)
{
    if (group < 0 || group >= AudioGroups_Count()) return nullptr;
    return g_Groups[size_t(group)];
}

void AudioGroups_CollectSounds(const std::vector<SoundAsset*>& sounds)
{
    if (g_Groups.empty()) return;
    // The first pass counts, so that the second can reserve each list once. Null assets and group
    // numbers outside the table are passed over in both.
    for (SoundAsset* a : sounds)
        if (AudioGroup* g = a ? AudioGroups_Get(a->group) : nullptr) ++g->soundCount;
    for (SoundAsset* a : sounds) {
        AudioGroup* g = a ? AudioGroups_Get(a->group) : nullptr;
        if (!g) continue;
        if (g->sounds.empty()) g->sounds.reserve(size_t(g->soundCount));
        if (g->collected < g->soundCount) {
            g->sounds.push_back(a);
            ++g->collected;
        }
    }
}

bool AudioGroups_Load(int32_t index)
{
    AudioGroup* g = AudioGroups_Get(index);
    // Only an unloaded group may start, so two loads of one group never overlap. Group 0 is
    // refused because it counts as loaded from the start.
    if (index == 0 || !g || g->soundCount <= 0 || g->state != kGroupUnloaded) return false;
    char name[128];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", index);
    size_t size = 0;
    uint8_t* data = LoadSave_ReadFile(name, &size);
    if (!data) {
        g_MainConsole->Output("Failed to load %s\n", name);
        return false;
    }
    const datafile::Reader file(data, size);
    uint32_t tag = 0, chunkSize = 0;
    // The tag lies at byte 8, the chunk length at 12 and the waves at 16. The length is checked
    // against the file before the waves are handed on.
    if (!file.U32(8, &tag) || !file.U32(12, &chunkSize) || chunkSize == 0 || tag != datafile::kTagAUDO ||
        !file.Contains(16, chunkSize)) {
        g_MainConsole->Output("Format error loading %s\n", name);
        MemoryManager_Free(data);
        return false;
    }
    AudioGroups_JoinLoader(index);
    // The group owns the block from here until FreeFile.
    g->fileData = data;
    g->fileSize = size;
    SetState(g, kGroupLoading);
    // Cleared before the thread starts, because the loader raises both.
    g->prepared = 0;
    g->percent = 0;
    Audio_WAVs(data + 16, chunkSize, data, size, index);
    if (!g->loader) {
        g->loader = new CThread;
        CThread_Construct(g->loader);
    }
    // Either way the state stays at loading until AudioGroups_Update completes it.
    if (!CThread_Start(g->loader, LoaderBody, g, kThreadNormal)) {
        // Without a thread the load finishes here.
        Audio_PrepareGroup(index);
    }
    return true;
}

void AudioGroups_SoundPrepared(int32_t index)
{
    AudioGroup* g = AudioGroups_Get(index);
    if (!g || g->soundCount <= 0) return;
    ++g->prepared;
    // Guards percent against AudioGroups_GetProgress on another thread. The value is rounded down:
    // 1 of 3 sounds gives 33, 2 give 66.
    if (g->loader) Mutex_Enter(g->loader->termMutex);
    g->percent = g->prepared * 100 / g->soundCount;
    if (g->loader) Mutex_Leave(g->loader->termMutex);
}

void AudioGroups_JoinLoader(int32_t index)
{
    AudioGroup* g = AudioGroups_Get(index);
    if (g && g->loader && g->loader->handle) CThread_Join(g->loader);
}

// Only begins the unload, and refuses a group that is still loading. The voices are told to stop
// now, but buffers and file wait for AudioGroups_Update, since a voice may stay active for a
// while.
bool AudioGroups_Unload(int32_t index)
{
    AudioGroup* g = AudioGroups_Get(index);
    if (index <= 0 || !g || g->state != kGroupLoaded) return false;
    SetState(g, kGroupUnloading);
    Audio_StopGroup(index);
    return true;
}

bool AudioGroups_IsLoaded(int32_t index)
{
    if (index == 0) return true;
    const AudioGroup* g = AudioGroups_Get(index);
    return g && g->state == kGroupLoaded;
}

double AudioGroups_GetProgress(int32_t index)
{
    if (index == 0) return 100.0;
    const AudioGroup* g = AudioGroups_Get(index);
    if (!g) return 0.0;
    if (g->state == kGroupLoaded) return 100.0;
    if (g->state != kGroupLoading || !g->loader) return 0.0;
    // May give 100 while the group still counts as loading, because only AudioGroups_Update moves
    // the state on.
    Mutex_Enter(g->loader->termMutex);
    const int32_t percent = g->percent;
    Mutex_Leave(g->loader->termMutex);
    return percent;
}

std::string AudioGroups_GetName(int32_t index)
{
    const AudioGroup* g = AudioGroups_Get(index);
    return g ? g->name : std::string("<undefined>");
}

void AudioGroups_Update()
{
    for (int32_t i = 1; i < AudioGroups_Count(); ++i) {
        AudioGroup* g = g_Groups[size_t(i)];
        if (!g) continue;
        if (g->state == kGroupUnloading && !GroupVoiceActive(i)) {
            for (SoundAsset* a : g->sounds) {
                if (a->alBuffer > 0 && alIsBuffer(ALuint(a->alBuffer))) {
                    const ALuint b = ALuint(a->alBuffer);
                    alDeleteBuffers(1, &b);
                }
                a->alBuffer = -1;
            }
            FreeFile(g);
            SetState(g, kGroupUnloaded);
        } else if (g->state == kGroupLoading && g->loader && !CThread_IsRunning(g->loader)) {
            AudioGroups_JoinLoader(i);
            // The state changes before the event is posted, so a handler that asks finds the group
            // loaded.
            SetState(g, kGroupLoaded);
            const int32_t map =
                DsMap_CreateFromPairs({{"type", 0, "audiogroup_load"}, {"group_id", double(i), nullptr}});
            g_AudioGroupPost(map, kEventSaveLoad);
        }
    }
}

void AudioGroups_Free() { FreeGroups(); }

void Audio_StopGroup(int32_t group)
{
    if (!g_AudioNewAudio || g_AudioNoAudio) return;
    for (AudioVoice* v : g_AudioVoices) {
        if (!v->active) continue;
        const SoundAsset* a = Audio_GetSound(v->sound);
        if (a && a->group == group) Audio_StopVoice(v, false);
    }
}

void Audio_GroupGain(int32_t group, float gain, int32_t milliseconds)
{
    // Audio_SoundGain takes the position in g_AudioSounds as the sound's id, hence the loop by
    // index.
    for (size_t i = 0; i < g_AudioSounds.size(); ++i)
        if (g_AudioSounds[i] && g_AudioSounds[i]->group == group) Audio_SoundGain(int32_t(i), gain, milliseconds);
}
