// Sync groups: the engine's side hands each operation to the Ogg player.
#include "runner/core/console.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/debug_overlay.h"

namespace {

constexpr uint32_t kSyncGroupDisplay = 0x20;

bool Off() { return g_AudioNoAudio || !g_AudioNewAudio; }

}  // namespace

int32_t Audio_CreateSyncGroup(bool loop)
{
    const int32_t index = g_OggAudio.CreateSyncGroup(loop);
    Audio_CheckError("Audio_CreateSyncGroup");
    return index;
}

void Audio_DestroySyncGroup(int32_t group) { g_OggAudio.DestroySyncGroup(group); }

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound)
{
    if (Off()) return -1;
    SoundAsset* a = Audio_GetSound(sound);
    if (!a) {
        g_MainConsole->Output("Error: no sound exists for soundid %d\n", sound);
        return -1;
    }
    if (!a->IsOgg()) {
        g_MainConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroups_IsLoaded(a->group)) {
        g_MainConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(sound).c_str(), a->group);
        return -1;
    }
    SoundAsset_ResolveStreamPath(a);
    return g_OggAudio.PlaySound(-1, a, false, 0.0f, 1, group);
}

void Audio_StartSyncGroup(int32_t group) { g_OggAudio.PlaySyncGroup(group); }
void Audio_StopSyncGroup(int32_t group) { g_OggAudio.StopSyncGroup(group); }
void Audio_PauseSyncGroup(int32_t group) { g_OggAudio.PauseSyncGroup(group); }
void Audio_ResumeSyncGroup(int32_t group) { g_OggAudio.ResumeSyncGroup(group); }
float Audio_SyncGroupGetTrackPos(int32_t group) { return g_OggAudio.SyncGroupTrackPosition(group); }

bool Audio_SyncGroupIsPlaying(int32_t group) { return !Off() && g_OggAudio.IsSyncGroupPlaying(group); }

void Audio_SyncGroupDebug(int32_t group)
{
    g_OggAudio.debugSyncGroup = group;
    if (group != -1) DebugOverlay_Flags |= kSyncGroupDisplay;
    else DebugOverlay_Flags &= ~kSyncGroupDisplay;
}
