// The Ogg player: decoding whole sounds, and posting commands to the stream
// threads and sync groups that play the others.
#include "runner/sound/audio_ogg.h"

#include <cstdarg>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/loadsave.h"
#include "runner/sound/audio.h"

COggAudio g_OggAudio;
bool g_OggManualRounds = false;

namespace {

// Stands in for fread over the asset's bytes, with the channel's readPosition as the file
// position. It returns bytes, which equals the item count when size is 1. With 100 bytes of data
// and the position at 90, a request for 32 copies 10, and the next call returns 0 for end of data.
size_t MemOggRead(void* dest, size_t size, size_t count, void* data)
{
    auto* c = static_cast<SOggChannel*>(data);
    const uint32_t length = c->asset->oggLength;
    size_t n = size * count;
    if (c->readPosition >= length) return 0;
    if (n > length - c->readPosition) n = length - c->readPosition;
    std::memcpy(dest, c->asset->oggData + c->readPosition, n);
    c->readPosition += uint32_t(n);
    return n;
}

// Follows fseek, except that a target past the end parks the position at the end and fails. A
// negative target fails and leaves the position alone. Landing exactly on the end is allowed, so
// the decoder can seek there and ask MemOggTell for the length.
int MemOggSeek(void* data, ogg_int64_t offset, int whence)
{
    auto* c = static_cast<SOggChannel*>(data);
    const uint32_t length = c->asset->oggLength;
    int64_t position;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = int64_t(c->readPosition) + offset; break;
    case SEEK_END: position = int64_t(length) + offset; break;
    default: return -1;
    }
    if (position < 0) return -1;
    if (position > int64_t(length)) {
        c->readPosition = length;
        return -1;
    }
    c->readPosition = uint32_t(position);
    return 0;
}

// Nothing to release, as the bytes belong to the asset.
int MemOggClose(void*) { return 0; }
long MemOggTell(void* data) { return long(static_cast<SOggChannel*>(data)->readPosition); }

const ov_callbacks kMemoryCallbacks = {MemOggRead, MemOggSeek, MemOggClose, MemOggTell};

ALenum FormatFor(const vorbis_info* info) { return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

// ---- channels ----

SOggChannel::~SOggChannel()
{
    // The decoder closes while the channel is whole, because for a memory sound its callbacks read
    // through this object.
    Close();
    if (buffersMade) alDeleteBuffers(2, buffers);
    std::free(pcmBlock);
}

// Can be called again on a used channel, since the previous decoder is closed first. The read
// position restarts at 0 because the memory callbacks depend on it. On success `why` is left
// untouched, so callers should look at it only after a nonzero result.
int SOggChannel::Open(SoundAsset* source, char* why, size_t whySize)
{
    Close();
    asset = source;
    readPosition = 0;
    int r;
    if (!source->streamed) {
        // The channel itself is the data source, so it must stay at the same address while the
        // decoder is open.
        r = ov_open_callbacks(this, &vf, nullptr, 0, kMemoryCallbacks);
        if (r != 0) std::snprintf(why, whySize, "ov_open_callbacks error %d\n", r);
    } else {
        FILE* f = std::fopen(source->streamPath.c_str(), "rb");
        if (!f) {
            std::snprintf(why, whySize, "Could not open Ogg file %s\n", source->streamPath.c_str());
            return -1;
        }
        r = ov_open(f, &vf, nullptr, 0);
        if (r != 0) {
            // ov_open takes over the file only when it succeeds, and ov_clear closes it then.
            // After a failure it is still ours to close.
            std::fclose(f);
            std::snprintf(why, whySize, "ov_open error %d\n", r);
        }
    }
    if (r == 0) {
        decoderOpen = true;
        info = ov_info(&vf, -1);
    }
    return r;
}

void SOggChannel::Close()
{
    // The flag makes a second Close harmless and keeps ov_clear away from a decoder that never
    // opened.
    if (decoderOpen) ov_clear(&vf);
    decoderOpen = false;
    info = nullptr;
}

// One ov_read may return less than asked for, so the loop goes on until the half is full. A
// looping sound of 6000 bytes fills it as 6000 + 6000 + 4384 = 16384. A result below kOggPcmBytes
// means the data ended or the wrap failed; -1 means a decoding error, and the bytes decoded before
// it are not reported.
int SOggChannel::Decode(bool looping, char* why, size_t whySize)
{
    uint8_t* out = Pcm(currentPcm);
    int filled = 0;
    int sinceWrap = 0;
    bool wrapped = false;
    int bitstream = 0;
    while (filled < kOggPcmBytes) {
        const long n = ov_read(&vf, reinterpret_cast<char*>(out + filled), kOggPcmBytes - filled, &bitstream);
        if (n < 0) {
            std::snprintf(why, whySize, "ov_read error: %d\n", int(n));
            return -1;
        }
        if (n == 0) {
            // A wrap that decoded nothing since the last one would loop for ever.
            if (!looping || (wrapped && sinceWrap == 0)) break;
            const int r = ov_raw_seek(&vf, 0);
            if (r != 0) {
                std::snprintf(why, whySize, "ov_raw_seek error %d\n", r);
                // A failed seek still returns what was decoded, so only the text in `why` tells of
                // it.
                break;
            }
            wrapped = true;
            sinceWrap = 0;
            continue;
        }
        filled += int(n);
        sinceWrap += int(n);
    }
    return filled;
}

// ---- messages ----

void OggMessages::Append(Mutex* lock, const char* format, ...)
{
    // Formatted before the lock is taken, to hold it briefly. Text beyond 255 characters is cut
    // off.
    char line[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    Mutex_Enter(lock);
    const size_t used = std::strlen(message);
    // A line that doesn't fit whole is dropped. The strict comparison keeps room for the
    // terminator: with 2000 characters used, 47 more fit and 48 don't.
    if (used + std::strlen(line) < sizeof message) {
        std::strcat(message, line);
        messagePending = 1;
    }
    Mutex_Leave(lock);
}

void OggMessages::Print(Mutex* lock, int index)
{
    // Printing and clearing share one hold of the lock, so a line appended meanwhile by another
    // thread is not wiped unprinted.
    Mutex_Enter(lock);
    if (messagePending) {
        g_MainConsole->Output("(%d): %s", index, message);
        message[0] = 0;
        messagePending = 0;
    }
    Mutex_Leave(lock);
}

// ---- decoding whole ----

ALuint DecompressOgg(SoundAsset* asset)
{
    if (!asset->oggData || asset->oggLength == 0) return 0;
    g_MainConsole->Output("Decoding ogg %s ...\n", asset->fileName.c_str());
    SOggChannel c;
    char why[256];
    const int r = c.Open(asset, why, sizeof why);
    if (r != 0) {
        g_MainConsole->Output("Error %d opening ogg stream for %s\n", r, asset->fileName.c_str());
        return 0;
    }
    const ALenum format = FormatFor(c.info);
    const int64_t total = ov_pcm_total(&c.vf, -1);
    // The total counts samples per channel, at 2 bytes each: 44100 stereo samples take 176400
    // bytes. Sizes above INT32_MAX are refused because ov_read and alBufferData take int sizes.
    const int64_t bytes = total * (format == AL_FORMAT_MONO16 ? 2 : 4);
    if (total < 0 || bytes > INT32_MAX) {
        g_MainConsole->Output("Error %d opening ogg stream for %s\n", int(total < 0 ? total : -1),
                              asset->fileName.c_str());
        return 0;
    }
    // The extra byte keeps the request above zero for a sound without samples.
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(bytes) + 1, __FILE__, __LINE__, true));
    if (!block) {
        g_MainConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int(bytes),
                              asset->fileName.c_str());
        return 0;
    }
    int64_t decoded = 0;
    int bitstream = 0;
    while (decoded < bytes) {
        const long n = ov_read(&c.vf, reinterpret_cast<char*>(block + decoded), int(bytes - decoded), &bitstream);
        if (n == 0) break;
        if (n < 0) {
            g_MainConsole->Output("ov_read error: %d\n", int(n));
            break;
        }
        decoded += n;
    }
    // A mismatch is only reported. The upload below uses the decoded size, so a damaged sound
    // plays as far as it was decoded.
    if (decoded != bytes)
        g_MainConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", int(decoded), int(bytes));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // Clears older errors, so that the check below speaks for alBufferData alone.
    alGetError();
    alBufferData(buffer, format, block, ALsizei(decoded), c.info->rate);
    const ALenum e = alGetError();
    if (e != AL_NO_ERROR) {
        g_MainConsole->Output("OpenAL error: %d (%s)\n", e, "DecompressOgg: alBufferData");
        alDeleteBuffers(1, &buffer);
        // Freed only on failure. After success the block stays allocated, because the buffer lies
        // over it.
        MemoryManager_Free(block);
        return 0;
    }
    asset->sampleRate = int32_t(c.info->rate);
    asset->channels = c.info->channels;
    return buffer;
}

// The gain moves in equal steps and stops one short of toGain: from 0 to 1 over 4 samples it is 0,
// 0.25, 0.5, 0.75. A following piece that starts at this toGain therefore continues the ramp
// without a jump. The sum is formed in 32 bits and clipped before it is narrowed, as it would
// otherwise wrap round into noise.
void OggMixInto(int16_t* mix, const int16_t* pcm, int samples, float fromGain, float toGain)
{
    for (int i = 0; i < samples; ++i) {
        const float g = fromGain + (toGain - fromGain) * float(i) / float(samples);
        int32_t v = int32_t(g * float(pcm[i]) + float(mix[i]));
        if (v > 32767) v = 32767;
        if (v < -32767) v = -32767;
        mix[i] = int16_t(v);
    }
}

// ---- the player ----

void COggAudio::Init(int threads, int sources)
{
    // Running threads stop before their objects are replaced. The new ones are not started here;
    // ThreadFor does that on first use.
    Shutdown();
    threadCount = threads;
    sourceCount = sources;
    this->threads.clear();
    for (int t = 0; t < threads; ++t) this->threads.push_back(std::make_unique<COggThread>());
}

// Channels are dealt out in turn: the thread is channel % threadCount and the slot in it is
// channel / threadCount. With 3 threads, channel 7 is slot 2 of thread 1. Callers work out the
// slot themselves, and may divide by threadCount only because a non-null result proves it
// positive.
COggThread* COggAudio::ThreadFor(int channel)
{
    if (threadCount <= 0 || channel < 0 || channel >= sourceCount) return nullptr;
    COggThread* t = threads[size_t(channel % threadCount)].get();
    if (!t->started && !t->Start(channel % threadCount, threadCount, sourceCount)) return nullptr;
    return t;
}

COggSyncThread* COggAudio::SyncGroup(int index)
{
    // An index in range can still give null, since destroyed groups leave an empty slot.
    if (index < 0 || size_t(index) >= syncGroups.size()) return nullptr;
    return syncGroups[size_t(index)].get();
}

// Posts a request and returns; the worker thread does the opening and playing. For a sync group
// only the asset and the listener mask are used, and the result is the member slot. Otherwise it
// is the slot within the channel's thread. A streamed asset needs its path resolved beforehand,
// which GetSoundInfo does.
int COggAudio::PlaySound(int channel, SoundAsset* asset, bool loop, float startSeconds, uint32_t listenerMask,
                         int syncGroup)
{
    if (asset->streamed && asset->streamPath.empty()) {
        g_MainConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                              asset->fileName.c_str());
        return -1;
    }
    if (syncGroup >= 0) {
        COggSyncThread* g = SyncGroup(syncGroup);
        return g ? g->AddSound(asset, listenerMask) : -1;
    }
    COggThread* t = ThreadFor(channel);
    // A channel without a slot plays nothing.
    if (!t) return -1;
    SOggChannel* c = t->channels[size_t(channel / threadCount)].get();
    Mutex_Enter(&t->lock);
    // Assigned, not added, so a command still waiting is replaced. A looping sound started at 2.5
    // seconds posts 1 + 2 + 16 = 19.
    c->command = uint8_t(kOggPlay | (loop ? kOggLoop : 0) | (startSeconds > 0 ? kOggSeek : 0));
    c->seekSeconds = startSeconds > 0 ? startSeconds : 0.0f;
    c->listenerMask = listenerMask;
    c->requestedAsset = asset;
    // Set under the same lock as the command, so Tick can't see the channel idle and release its
    // voice before the worker has picked up the request.
    c->busy = 1;
    c->buffersConsumed = 0;
    Mutex_Leave(&t->lock);
    return channel / threadCount;
}

void COggAudio::StopChannel(int channel)
{
    COggThread* t = ThreadFor(channel);
    if (!t) return;
    Mutex_Enter(&t->lock);
    // Replaces whatever was waiting, including a play that has not begun.
    t->channels[size_t(channel / threadCount)]->command = kOggStop;
    Mutex_Leave(&t->lock);
}

void COggAudio::SeekChannel(int channel, float seconds)
{
    COggThread* t = ThreadFor(channel);
    if (!t) return;
    Mutex_Enter(&t->lock);
    SOggChannel* c = t->channels[size_t(channel / threadCount)].get();
    // Added to the waiting bits, so a seek posted right after a play doesn't cancel it.
    c->command |= kOggSeek;
    c->seekSeconds = seconds;
    Mutex_Leave(&t->lock);
}

// A sounding source is paused directly. If it isn't sounding yet but a play is waiting, the pause
// bit joins that command, so the pause isn't lost. With neither, nothing happens.
void COggAudio::PauseChannel(int channel)
{
    COggThread* t = ThreadFor(channel);
    if (!t) return;
    SOggChannel* c = t->channels[size_t(channel / threadCount)].get();
    ALint state = AL_INITIAL;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    Mutex_Enter(&t->lock);
    if (state == AL_PLAYING)
        alSourcePause(c->source);
    else if (state != AL_PAUSED && (c->command & kOggPlay))
        c->command |= kOggPause;
    Mutex_Leave(&t->lock);
}

// The mirror of PauseChannel: a paused source plays on, and a pause bit still waiting beside a
// play is taken back.
void COggAudio::ResumeChannel(int channel)
{
    COggThread* t = ThreadFor(channel);
    if (!t) return;
    SOggChannel* c = t->channels[size_t(channel / threadCount)].get();
    ALint state = AL_INITIAL;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    Mutex_Enter(&t->lock);
    if (state == AL_PAUSED)
        alSourcePlay(c->source);
    else if (state != AL_PLAYING && (c->command & kOggPlay))
        c->command &= uint8_t(~kOggPause);
    Mutex_Leave(&t->lock);
}

// Looks up without starting a thread, unlike ThreadFor, so a channel on an idle thread gives null.
// Within a sync group, channel is compared with each member's sourceIndex and is not a slot
// number. The result stays owned by its thread or group.
SOggChannel* COggAudio::FindChannel(int channel, int syncGroup)
{
    if (syncGroup >= 0) {
        COggSyncThread* g = SyncGroup(syncGroup);
        if (!g) return nullptr;
        for (auto& c : g->channels)
            if (c->sourceIndex == channel) return c.get();
        return nullptr;
    }
    if (threadCount <= 0 || channel < 0 || channel >= sourceCount) return nullptr;
    COggThread* t = threads[size_t(channel % threadCount)].get();
    return t->started ? t->channels[size_t(channel / threadCount)].get() : nullptr;
}

// Resolves a streamed asset's path once and keeps it, then opens the sound briefly to read its
// length, rate and channel count. If the sound can't be found or opened, those fields keep their
// old values.
void COggAudio::GetSoundInfo(SoundAsset* asset)
{
    if (asset->streamed && asset->streamPath.empty()) {
        const std::string path = LoadSave_ResolveReadPath(asset->fileName.c_str());
        if (LoadSave_FileExistsForRead(asset->fileName.c_str())) asset->streamPath = path;
    }
    if (asset->streamed && asset->streamPath.empty()) {
        g_MainConsole->Output("can't find file for %s at %s\n", asset->fileName.c_str(),
                              LoadSave_ResolveReadPath(asset->fileName.c_str()).c_str());
        return;
    }
    if (!asset->streamed && (!asset->oggData || asset->oggLength == 0)) return;
    SOggChannel c;
    char why[256];
    if (c.Open(asset, why, sizeof why) != 0) return;
    const int64_t total = ov_pcm_total(&c.vf, -1);
    // Samples per channel over rate: 88200 at 44100 gives 2 seconds. An unknown total gives 0.
    asset->lengthSeconds = total == OV_EINVAL || total < 0 ? 0.0f : float(total) / float(c.info->rate);
    asset->sampleRate = int32_t(c.info->rate);
    asset->channels = c.info->channels;
    asset->totalSamples = total;
}

int COggAudio::CreateSyncGroup(bool looping)
{
    // The first empty slot is reused. Slots are emptied and never erased, so the indices callers
    // hold stay valid. A group that fails to start is dropped before it takes the slot.
    size_t index = 0;
    while (index < syncGroups.size() && syncGroups[index]) ++index;
    if (index == syncGroups.size()) syncGroups.emplace_back();
    auto g = std::make_unique<COggSyncThread>();
    if (!g->Start(int(index), 32, looping)) return -1;
    syncGroups[index] = std::move(g);
    return int(index);
}

void COggAudio::DestroySyncGroup(int index)
{
    // The group's destructor stops it.
    if (SyncGroup(index)) syncGroups[size_t(index)].reset();
}

void COggAudio::PlaySyncGroup(int index)
{
    if (COggSyncThread* g = SyncGroup(index)) g->Play();
}

void COggAudio::StopSyncGroup(int index)
{
    if (COggSyncThread* g = SyncGroup(index)) g->StopRequest();
}

void COggAudio::PauseSyncGroup(int index)
{
    if (COggSyncThread* g = SyncGroup(index)) g->Pause();
}

void COggAudio::ResumeSyncGroup(int index)
{
    if (COggSyncThread* g = SyncGroup(index)) g->Resume();
}

bool COggAudio::IsSyncGroupPlaying(int index)
{
    COggSyncThread* g = SyncGroup(index);
    return g && g->playing;
}

// Adds the source's offset within its queued buffers to the frames counted in queuedFrames. An
// offset of 22050 and 66150 counted frames at 44100 give 2 seconds. The rate comes from the first
// member, with 44100 when it is unknown, and a missing group gives -1.
float COggAudio::SyncGroupTrackPosition(int index)
{
    COggSyncThread* g = SyncGroup(index);
    if (!g) return -1.0f;
    ALint offset = 0;
    alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    int rate = 44100;
    if (!g->channels.empty() && g->channels[0]->requestedAsset) {
        SoundAsset* a = g->channels[0]->requestedAsset;
        if (a->sampleRate < 1) GetSoundInfo(a);
        if (a->sampleRate > 0) rate = a->sampleRate;
    }
    Mutex_Enter(&g->lock);
    const int64_t queued = g->queuedFrames;
    Mutex_Leave(&g->lock);
    return float(double(offset + queued) / rate);
}

// The periodic upkeep: it prints the threads' messages, releases voices whose channel has
// finished, deletes destroyed streams and drops failed sync groups.
void COggAudio::Tick(std::vector<AudioVoice*>& voices)
{
    for (auto& t : threads) {
        if (!t->started) continue;
        t->PrintMessage();
        for (auto& c : t->channels) {
            if (c->sourceIndex >= int32_t(voices.size())) continue;
            AudioVoice* v = voices[size_t(c->sourceIndex)];
            const SoundAsset* a = Audio_GetSound(v->sound);
            // A voice whose asset no longer exists still passes, so that it can be released.
            if (!v->active || !v->isOgg || (a && !a->IsOgg())) continue;
            Mutex_Enter(&t->lock);
            const bool busy = c->busy != 0;
            Mutex_Leave(&t->lock);
            if (!busy) Audio_ReleaseVoice(v);
        }
    }
    for (size_t i = g_AudioStreams.size(); i-- > 0;) {
        SoundAsset* s = g_AudioStreams[i];
        if (!s || !s->destroyed) continue;
        bool playing = false;
        for (auto& t : threads) {
            if (!t->started) continue;
            Mutex_Enter(&t->lock);
            for (auto& c : t->channels)
                if (c->busy && (c->asset == s || c->requestedAsset == s)) playing = true;
            Mutex_Leave(&t->lock);
        }
        if (playing) continue;
        delete s;
        // The slot is nulled, not erased, so the other streams keep their positions.
        g_AudioStreams[i] = nullptr;
    }
    for (size_t i = 0; i < syncGroups.size(); ++i)
        if (syncGroups[i] && syncGroups[i]->PollFailed()) syncGroups[i].reset();
}

// The thread objects remain after stopping, while the sync groups are destroyed and their indices
// end here.
void COggAudio::Shutdown()
{
    for (auto& t : threads) t->Stop();
    syncGroups.clear();
}

void COggAudio::RunRounds()
{
    // Threads and groups that have not started are skipped, and the quit result of Round is not
    // used.
    for (auto& t : threads)
        if (t->started) t->Round();
    for (auto& g : syncGroups)
        if (g && g->started) g->Round();
}
