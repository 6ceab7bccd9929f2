// Sync groups: the engine's side hands each operation to the Ogg player; and
// the sync-group display of the debug overlay.
#include <cstdarg>
#include <cstdio>

#include "runner/core/console.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/debug_overlay.h"

namespace {

// Passes the sync-group operations on to the global Ogg player and builds the debug display of one
// chosen group. Adding a sound to a group checks the sound first, while most other operations go
// straight through. Audio_SyncGroupDebug stores the chosen index and sets an overlay bit;
// SyncGroupDebugItems then turns that group's state, read under its lock, into a list of boxes and
// texts, which DrawSyncGroupDebug paints in order.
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
    // IsOgg means streamed or compressed; the group's thread gets its samples from a Vorbis
    // decoder, so plain wave sounds are turned away.
    if (!a->IsOgg()) {
        g_MainConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroups_IsLoaded(a->group)) {
        g_MainConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(sound).c_str(), a->group);
        return -1;
    }
    // Done before the hand-over, because the player receives the record itself and the group's
    // thread opens the sound from it later.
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
    // -1 stands for no group and takes the display down. Only this one bit changes, so other
    // overlay displays stay as they are.
    if (group != -1) DebugOverlay_Flags |= kSyncGroupDisplay;
    else DebugOverlay_Flags &= ~kSyncGroupDisplay;
}

// ---------------------------------------------------------------------------
// The sync-group display

namespace {

constexpr uint32_t kTextColour = 0xFFFFFFFFu;
constexpr uint32_t kMarkerColour = 0xFFFF0000u;

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off, so a very long file name shortens the line and cannot
    // overrun the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Member lines take the group source's state: initial, playing (heard or
// faded out), paused, stopped.
uint32_t MemberColour(ALint state, float gain)
{
    switch (state) {
    case AL_INITIAL: return 0xFF00FFFFu;
    // A gain of exactly 0.01 already counts as faded out.
    case AL_PLAYING: return gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
    case AL_PAUSED: return 0xFFFF0000u;
    default: return 0xFFFF00FFu;
    }
}

}  // namespace

std::vector<SyncDebugItem> COggAudio::SyncGroupDebugItems(float line)
{
    std::vector<SyncDebugItem> items;
    const int index = debugSyncGroup;
    if (index == -1) return items;
    int used = 0;
    // Destroyed or unused groups are null entries, so the live ones have to be counted one by one.
    for (const auto& g : syncGroups) used += g ? 1 : 0;
    auto text = [&](float x, float y, uint32_t colour, std::string t) {
        items.push_back({x, y, 0, 0, colour, std::move(t)});
    };
    COggSyncThread* g = SyncGroup(index);
    float y = 100;
    if (!g) {
        // An index without a group still shows the count line, and returns before the lock is
        // needed.
        text(10, y, kTextColour, Formatted("Audio Sync Count %d", used));
        return items;
    }
    // Held until the list is complete, so that slots and requests cannot change between two lines
    // of the display.
    Mutex_Enter(&g->lock);
    text(10, y, kTextColour,
         Formatted("Audio Sync Count %d Debug %d, %d channels, %d fails", used, index, g->added, g->restarts));
    y += 2 * line;
    ALint queued = 0, state = AL_INITIAL, offset = 0;
    if (g->source) {
        alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(g->source, AL_SOURCE_STATE, &state);
        alGetSourcei(g->source, AL_BYTE_OFFSET, &offset);
    }
    float x = 10;
    // Boxes are 100 wide with a gap of 5, one for each buffer queued.
    for (ALint q = 0; q < queued; ++q, x += 105) {
        items.push_back({x, y, 100, line, kTextColour, {}});
        if (q == 0) {
            // The offset runs over the whole queue, so the remainder gives the place within one
            // piece: one and a half pieces give 0.5, and the marker stands 50 into the box.
            const float played = float(offset % kOggPcmBytes) / float(kOggPcmBytes);
            items.push_back({x + 100 * played, y, 1, line, kMarkerColour, {}});
        }
    }
    y += line;
    text(10, y, kTextColour, Formatted("%d buffers queued", int(queued)));
    y += line;
    for (size_t slot = 0; slot < g->channels.size(); ++slot, y += line) {
        const SOggChannel* c = g->channels[slot].get();
        const SoundAsset* asset = c ? c->asset : nullptr;
        const long long total = c ? (long long)c->totalSamples : 0;
        // The member's decoder gave its total when it started; the decoder
        // itself belongs to the group's thread.
        const long long streamTotal = c && c->decoderOpen && state != AL_INITIAL ? total : 0;
        // The same wrap as in DecodePiece, giving the place the member should be at; a total of 0
        // must not reach the division.
        const long long at = total > 0 ? (long long)(uint64_t(g->clock) % uint64_t(total)) : 0;
        text(10, y, MemberColour(state, c ? c->previousGain : 0),
             Formatted("Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", int(slot),
                       asset ? asset->fileName.c_str() : "NULL", streamTotal, c && c->info ? c->info->channels : 0,
                       c && c->info ? int(c->info->rate) : 0, total, at));
    }
    Mutex_Leave(&g->lock);
    return items;
}

void COggAudio::DrawSyncGroupDebug()
{
    for (const SyncDebugItem& item : SyncGroupDebugItems(DebugOverlay_LineHeight)) {
        // An empty text is what marks an item as a box, so a text item must not carry an empty
        // string.
        if (item.text.empty()) DebugDraw_FilledRect(item.x, item.y, item.width, item.height, item.colour);
        else DebugDraw_OutlinedText(item.x, item.y, 0xFF000000u, item.colour, "%s", item.text.c_str());
    }
}

void Audio_DrawSyncGroupDebug() { g_OggAudio.DrawSyncGroupDebug(); }
