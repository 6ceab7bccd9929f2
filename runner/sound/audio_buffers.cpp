// Sounds made from script buffers, play queues fed with them, and the
// recorder builtins' answers on a mixer without capture devices.
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/loadsave.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_emitter.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/mixer/al.h"

// Script buffers become mixer sounds here, and play queues string such sounds together on one
// voice's source. A buffer sound takes a slot in g_AudioBufferSounds and holds a use of its script
// buffer until it is freed. Queuing makes a buffer sound in the queue's own format, then appends
// its mixer buffer to the queue voice's source. AudioQueues_Tick later takes back the buffers that
// have finished, frees their sounds and posts an event for each. Streams are only registered and
// marked destroyed here, and the recorder calls answer for an empty device list.
std::vector<SoundAsset*> g_AudioBufferSounds;
std::vector<SoundAsset*> g_AudioQueues;

namespace {

constexpr int32_t kEventAudioPlayback = 74;

// Turns a public id into its list entry: with base 100000, id 100003 is slot 3. The subtraction
// runs in 64 bits so that no id can overflow it. The result is null for an id outside the list and
// for an empty slot, so callers need one test for both.
SoundAsset* Slot(std::vector<SoundAsset*>& list, int32_t base, int32_t id)
{
    if (id < base || int64_t(id) - base >= int64_t(list.size())) return nullptr;
    return list[size_t(id - base)];
}

// The first empty slot, else the list grows by `grow` and the first new one.
size_t TakeSlot(std::vector<SoundAsset*>& list, size_t grow)
{
    // Freed slots are filled first, so an id can come back later for a different sound.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]) return i;
    const size_t at = list.size();
    // With 16 full slots and a grow of 16, the list becomes 32 long and slot 16 is handed out; the
    // other 15 wait as null.
    list.resize(at + grow, nullptr);
    return at;
}

// Stops the voices at once instead of asking for a stop, because the callers go on to free or
// retire the asset that the voices play.
void StopVoicesOf(int32_t id)
{
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == id && v->active) Audio_StopVoice(v, true);
}

void FreeAsset(SoundAsset* a)
{
    // A queue carries -1 and a stream 0 here, so just the assets that own a mixer buffer delete
    // one.
    if (a->alBuffer > 0) {
        const ALuint b = ALuint(a->alBuffer);
        alDeleteBuffers(1, &b);
    }
    delete a;
}

// 0 is mono, 1 stereo and 2 3D; the data of a 3D sound is laid out as mono.
bool ChannelsOk(int32_t channels) { return channels >= 0 && channels <= 2; }
bool FormatOk(int32_t format) { return format == kBufferU8 || format == kBufferS16; }
int32_t ClampRate(int32_t rate) { return rate < 1000 ? 1000 : rate > 48000 ? 48000 : rate; }

// Builds the map for the playback event and hands it to the posting hook. buffer_id is the
// script's buffer, not the id of the buffer sound, which is already freed by then.
void Report(int32_t queue, int32_t buffer, bool shutdown)
{
    const int32_t map = DsMap_CreateFromPairs(
        {{"queue_id", double(queue), nullptr}, {"buffer_id", double(buffer), nullptr}, {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr}});
    g_AudioGroupPost(map, kEventAudioPlayback);
}

ALuint SourceOf(const AudioVoice* v) { return g_AudioSources[size_t(v->source)]; }

// Unqueues the source's processed buffers, freeing their sounds; gives each
// one's script buffer (-1 when no buffer sound held it) to `report`.
template <typename F>
void UnqueueProcessed(ALuint source, F report)
{
    ALint processed = 0;
    // The count is read once. Buffers that finish during the loop wait for the next call.
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        int32_t scriptBuffer = -1;
        for (size_t n = 0; n < g_AudioBufferSounds.size(); ++n) {
            const SoundAsset* a = g_AudioBufferSounds[n];
            // Matches by mixer buffer name, since the source knows nothing of slots or script
            // buffers.
            if (!a || a->alBuffer != int32_t(b)) continue;
            // Must be read before the free on the next line, which deletes the asset. The buffer
            // was unqueued first because OpenAL refuses to delete one that is still attached to a
            // source.
            scriptBuffer = a->sourceBuffer;
            Audio_FreeBufferSound(kAudioBufferBase + int32_t(n));
            break;
        }
        report(scriptBuffer);
    }
}

}  // namespace

// Checks the request, cuts it to whole frames and uploads it into a new mixer buffer. The result
// is an id from kAudioBufferBase up, or -1. The checks come before the slot is taken, so a refused
// request leaves nothing to undo.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels)
{
    if (!FormatOk(format)) {
        Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!b) {
        g_MainConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
        return -1;
    }
    if (b->usedSize == 0) {
        g_MainConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
        return -1;
    }
    rate = ClampRate(rate);
    if (!ChannelsOk(channels)) {
        Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (offset < 0) offset = 0;
    // In 64 bits: a large offset and length must not wrap past the check.
    if (length < 0 || int64_t(offset) + length > b->usedSize) {
        g_MainConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                              offset, length);
        return -1;
    }
    // A length of 0 means everything from offset to the end of the used data.
    if (length == 0) length = b->usedSize - offset;
    const bool stereo = channels == 1;
    const int32_t bytes = format == kBufferS16 ? 2 : 1;
    // Bytes per frame: 4 for 16-bit stereo, 2 for 16-bit mono, 1 for 8-bit mono. With 4, a length
    // of 1002 is cut to 1000.
    const int32_t frame = bytes * (stereo ? 2 : 1);
    // The mixer refuses a partial frame; a whole-frame cut keeps the sound audible.
    length -= length % frame;
    const size_t slot = TakeSlot(g_AudioBufferSounds, 16);
    auto* a = new SoundAsset;
    g_AudioBufferSounds[slot] = a;
    ALuint name = 0;
    alGenBuffers(1, &name);
    Audio_CheckError("Audio_CreateBufferSound(1)");
    // OpenAL's format codes run 0x1100 mono 8-bit, 0x1101 mono 16-bit, 0x1102 stereo 8-bit, 0x1103
    // stereo 16-bit, so the sample size just adds 1.
    const ALenum mixerFormat = (stereo ? 0x1102 : 0x1100) + (bytes == 2 ? 1 : 0);
    alBufferData(name, mixerFormat, b->data + offset, length, rate);
    Audio_CheckError("Audio_CreateBufferSound(2)");
    a->alBuffer = int32_t(name);
    a->channels = stereo ? 2 : 1;
    a->sampleRate = rate;
    // 176400 bytes of 16-bit stereo at 44100 Hz give 176400 / (44100 * 4) = 1 second.
    a->lengthSeconds = float(double(length) / (double(rate) * frame));
    a->sourceBuffer = buffer;
    // Paired with the ReleaseUse in Audio_FreeBufferSound; each buffer sound accounts for one use.
    b->AddUse();
    return kAudioBufferBase + int32_t(slot);
}

// Returns 1 when a sound was freed and 0 when the id names none. Voices are stopped before the
// mixer buffer is deleted, and the slot is emptied before the asset goes, so no lookup can return
// a dangling pointer.
int32_t Audio_FreeBufferSound(int32_t id)
{
    SoundAsset* a = Slot(g_AudioBufferSounds, kAudioBufferBase, id);
    if (!a) return 0;
    StopVoicesOf(id);
    // Looked up again by index, because the asset keeps the number of the script buffer and not a
    // pointer.
    if (IBuffer* b = Buffer_GetByIndex(a->sourceBuffer)) b->ReleaseUse();
    g_AudioBufferSounds[size_t(id - kAudioBufferBase)] = nullptr;
    FreeAsset(a);
    return 1;
}

// A queue is an asset without sound data of its own. It keeps the format, rate and channels that
// Audio_QueueSound applies to each buffer added, so one source never gets mixed formats.
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels)
{
    if (!ChannelsOk(channels)) {
        Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    rate = ClampRate(rate);
    if (!FormatOk(format)) {
        Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    const size_t slot = TakeSlot(g_AudioQueues, 1);
    auto* q = new SoundAsset;
    q->isQueue = 1;
    // No mixer buffer: FreeAsset deletes only names above 0.
    q->alBuffer = -1;
    q->sampleRate = rate;
    q->queueFormat = format;
    q->queueChannels = channels;
    q->lengthSeconds = 0;
    g_AudioQueues[slot] = q;
    const int32_t id = kAudioQueueBase + int32_t(slot);
    g_MainConsole->Output("create queue %d\n", id);
    return id;
}

namespace {

// Looked up by the queue's id each time: a voice record may be stolen,
// released or deleted in between.
AudioVoice* QueueVoice(int32_t queueId)
{
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == queueId) return v;
    return nullptr;
}

}  // namespace

// Appends a piece of a script buffer to the queue and returns the id of the queue's voice, or -1.
// The first call claims and sets up a voice; later calls find it by the queue id and only append.
// The source is not started here.
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length)
{
    if (!g_AudioNewAudio || g_AudioNoAudio) return -1;
    SoundAsset* q = Slot(g_AudioQueues, kAudioQueueBase, queue);
    if (!q) {
        g_MainConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queue);
        return -1;
    }
    const int32_t id = Audio_CreateBufferSound(buffer, q->queueFormat, q->sampleRate, offset, length, q->queueChannels);
    // A failed creation gives -1, which Slot turns into null, so this one test covers it.
    const SoundAsset* made = Slot(g_AudioBufferSounds, kAudioBufferBase, id);
    if (!made) {
        g_MainConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", id);
        return -1;
    }
    AudioVoice* v = QueueVoice(queue);
    if (!v) {
        v = Audio_AllocateVoice(queue, 10.0f);
        if (!v) {
            // Without a voice nobody would ever unqueue this sound, so its mixer buffer and its
            // use of the script buffer are given back now.
            Audio_FreeBufferSound(id);
            return -1;
        }
        v->id = g_AudioVoiceCounter++;
        v->sound = queue;
        v->gain = 1.0f;
        v->gainSteps = 0;
        v->listenerMask = Audio_GetDefaultListenerMask();
        v->loop = 0;
        v->priority = 10.0f;
        const ALuint s = SourceOf(v);
        alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
        alSourcef(s, AL_GAIN, q->gain);
        alSourcef(s, AL_PITCH, q->pitch);
        // Relative to the listener at position zero, the queue sounds the same wherever the
        // listener moves.
        alSourcei(s, AL_SOURCE_RELATIVE, 1);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
        alSourcei(s, AL_DISTANCE_MODEL, 0);
    }
    const ALuint s = SourceOf(v);
    if (made->alBuffer > 0) {
        const ALuint b = ALuint(made->alBuffer);
        alSourceQueueBuffers(s, 1, &b);
        if (alGetError() != AL_NO_ERROR) g_MainConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // OpenAL counts no buffer of a looping source as processed, so with looping on
        // UnqueueProcessed would never get the finished ones back.
        alSourcei(s, AL_LOOPING, 0);
    }
    if (alGetError() != AL_NO_ERROR) g_MainConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return v->id;
}

// The id decides whether scripts hear about it: for ids from 200000 to 299999 each buffer is
// reported, for others the buffers are freed silently. A voice without a valid source is ignored.
void Audio_ReleaseQueuedBuffers(AudioVoice* v, int32_t id, bool shutdown)
{
    if (!v || v->source < 0 || size_t(v->source) >= g_AudioSources.size()) return;
    const bool queue = id >= kAudioQueueBase && id < kAudioStreamBase;
    UnqueueProcessed(SourceOf(v), [&](int32_t scriptBuffer) {
        if (queue) Report(id, scriptBuffer, shutdown);
    });
}

// Ends the queue and hands back its pending buffers, each reported with queue_shutdown set. The
// asset is deleted last, after its voice has stopped. Returns 0 for an unknown id.
int32_t Audio_FreePlayQueue(int32_t id)
{
    SoundAsset* q = Slot(g_AudioQueues, kAudioQueueBase, id);
    if (!q) return 0;
    if (AudioVoice* v = QueueVoice(id)) {
        const ALuint s = SourceOf(v);
        // Stopping a source that was never started leaves its buffers pending in OpenAL. Playing
        // it first makes the stop count all of them as processed, so the release below takes back
        // the whole queue.
        alSourcePlay(s);
        alSourceStop(s);
        Audio_ReleaseQueuedBuffers(v, id, true);
        Audio_StopVoice(v, true);
    }
    g_AudioQueues[size_t(id - kAudioQueueBase)] = nullptr;
    FreeAsset(q);
    return 1;
}

void AudioQueues_Tick()
{
    for (size_t i = 0; i < g_AudioQueues.size(); ++i) {
        if (!g_AudioQueues[i]) continue;
        const int32_t id = kAudioQueueBase + int32_t(i);
        for (AudioVoice* v : g_AudioVoices) {
            // A voice with a stop under way is passed over.
            if (v->sound != id || v->stopCounter != 0) continue;
            Audio_ReleaseQueuedBuffers(v, id, false);
            // A queue plays on one voice, so the first match ends the search.
            break;
        }
    }
}

void AudioBuffers_Shutdown()
{
    // Goes through the full free, so that voices stop and the script buffers get their uses back.
    for (size_t i = 0; i < g_AudioBufferSounds.size(); ++i)
        if (g_AudioBufferSounds[i]) Audio_FreeBufferSound(kAudioBufferBase + int32_t(i));
    g_AudioBufferSounds.clear();
    for (SoundAsset* q : g_AudioQueues)
        if (q) FreeAsset(q);
    g_AudioQueues.clear();
}

// ---- streams ----

int32_t Audio_CreateStream(const char* fileName)
{
    std::string path;
    // A file in the writable location wins over one of the same name in the read location.
    if (LoadSave_FileExistsForWrite(fileName)) path = LoadSave_ResolveWritePath(fileName);
    else if (LoadSave_FileExistsForRead(fileName)) path = LoadSave_ResolveReadPath(fileName);
    if (path.empty()) {
        g_MainConsole->Output("audio_create_stream : could not file file '%s'\n", fileName);
        return -1;
    }
    const size_t slot = TakeSlot(g_AudioStreams, 1);
    auto* a = new SoundAsset;
    a->streamed = 1;
    a->compressed = 1;
    a->fileName = path;
    a->streamPath = path;
    a->alBuffer = 0;
    a->lengthSeconds = 0;
    g_AudioStreams[slot] = a;
    const int32_t id = kAudioStreamBase + int32_t(slot);
    g_MainConsole->Output("create stream %d\n", id);
    return id;
}

// Stops the stream's voices and marks the asset without deleting it. Its slot stays filled until
// the Ogg tick frees it, so the id cannot be handed out again before then.
int32_t Audio_DestroyStream(int32_t id)
{
    if (id < kAudioStreamBase || id >= kAudioVoiceBase) {
        g_MainConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    SoundAsset* a = Slot(g_AudioStreams, kAudioStreamBase, id);
    if (!a) return -1;
    StopVoicesOf(id);
    a->destroyed = 1;
    return 1;
}

// ---- recording ----

int32_t Audio_GetRecorderCount() { return 0; }

int32_t Audio_GetRecorderInfo(int32_t device)
{
    g_MainConsole->Output("audio_get_recorder_info: device %d not available\n", device);
    return -1;
}

int32_t Audio_StartRecording(int32_t device)
{
    // With no devices, 0 is the one index "inside" the empty list's bounds.
    if (device < 0 || device > Audio_GetRecorderCount())
        g_MainConsole->Output("audio_start_recording: device %d out of range\n", device);
    else
        g_MainConsole->Output("audio_start_recording: device %d not available\n", device);
    return -1;
}

int32_t Audio_StopRecording(int32_t recorder)
{
    g_MainConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", recorder);
    return -1;
}
