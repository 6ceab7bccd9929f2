// The worker threads of the Ogg player: stream threads keep their channels'
// sources fed two pieces at a time; a sync-group thread decodes its members
// in step and mixes them into one source of its own.
#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/stream_feed.h"
#include "platform/thread.h"

namespace {

// Runs the decoding side of the Ogg player on worker threads: a COggThread serves a share of the
// ordinary channels, a COggSyncThread one sync group. Requests arrive as fields guarded by the
// lock; Round copies and clears them under that lock, then decodes and drives OpenAL after
// releasing it. Both kinds of thread keep up to two buffers queued on a source and refill the
// played ones, so the sound goes on while the next piece is decoded. A Round that returns false
// has already stopped its sources and cleared the busy flags.
constexpr int kSyncMixBlock = 32895;

// Only a stream known to have exactly one channel counts as mono; a null info or another channel
// count gives stereo.
ALenum FormatFor(const vorbis_info* info) { return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

// ---- stream threads ----

bool COggThread::Start(int index, int count, int sourceCount)
{
    // A running thread refuses a second Start, and an index without a source is refused too: with
    // 3 sources, index 3 would own no channel.
    if (started || index >= sourceCount) return false;
    threadIndex = index;
    // The sources are dealt out by stride: with count 4 and 10 sources, thread 1 takes sources 1,
    // 5 and 9.
    threadCount = count;
    // One channel for every source index + j x count below the source count.
    for (int source = index; source < sourceCount; source += count) {
        auto c = std::make_unique<SOggChannel>();
        c->sourceIndex = source;
        c->source = size_t(source) < g_AudioSources.size() ? g_AudioSources[size_t(source)] : 0;
        Audio_CheckError("SOggChannel before alGenBuffers");
        alGenBuffers(2, c->buffers);
        Audio_CheckError("SOggChannel alGenBuffers");
        c->buffersMade = 1;
        // One zeroed block holds two pieces; FillBuffer flips currentPcm to alternate between
        // them.
        c->pcmBlock = static_cast<uint8_t*>(std::calloc(2, kOggPcmBytes));
        channels.push_back(std::move(c));
    }
    // Sized before the thread starts, because Round writes one entry per channel without a bounds
    // check.
    commandSnapshot.assign(channels.size(), 0);
    Mutex_Init(&lock, "OggMutex");
    quit = 0;
    if (!StreamThread_Start(&thread, StreamRounds_Loop<COggThread>, this, kThreadTimeCritical, &threadRunning, "ogg")) {
        // started is still 0 here, so Stop would skip this cleanup; it has to happen on the spot.
        channels.clear();
        Mutex_Destroy(&lock);
        return false;
    }
    started = 1;
    return true;
}

void COggThread::Stop()
{
    if (!started) return;
    // The rounds have to end before the channels and the lock go, since Round uses both.
    StreamRounds_End(this);
    channels.clear();
    commandSnapshot.clear();
    Mutex_Destroy(&lock);
    started = 0;
}

// Used where a sound ends, fails to start or is stopped. A channel whose sound is replaced by a
// new play keeps busy set throughout.
void COggThread::ClearBusy(SOggChannel* c)
{
    Mutex_Enter(&lock);
    c->busy = 0;
    Mutex_Leave(&lock);
}

// Decodes one piece and uploads it, returning its byte count. At the end of the data or on an
// error it returns 0 without touching the buffer, so the caller must not queue that buffer; an
// error also leaves a message.
int COggThread::FillBuffer(SOggChannel* c, ALuint buffer, bool looping)
{
    char why[256];
    const int n = c->Decode(looping, why, sizeof why);
    if (n < 0) messages.Append(&lock, "%s", why);
    if (n <= 0) {
        c->currentPcm ^= 1;
        return 0;
    }
    alBufferData(buffer, FormatFor(c->info), c->Pcm(c->currentPcm), n, c->info->rate);
    c->currentPcm ^= 1;
    return n;
}

// Does nothing on an idle channel, so Round can call it ahead of every play. It leaves busy alone;
// the caller decides whether the channel is free again.
void COggThread::StopChannel(SOggChannel* c)
{
    if (c->activeState == 0) return;
    alSourceStop(c->source);
    // Stopping comes first because OpenAL releases only processed buffers, and a stop marks the
    // queued ones as processed.
    StreamSource_UnqueueAll(c->source);
    c->Close();
    c->activeState = 0;
    c->buffersConsumed = 0;
}

void COggThread::StartChannel(SOggChannel* c, bool looping, int seekMs)
{
    char why[256];
    if (!c->asset || c->Open(c->asset, why, sizeof why) != 0) {
        if (c->asset) messages.Append(&lock, "%s", why);
        ClearBusy(c);
        return;
    }
    // activeState is 0 when idle, 1 when playing once, 2 when looping and 3 when the data has
    // ended and the queued rest is playing out.
    c->activeState = looping ? 2 : 1;
    c->buffersConsumed = 0;
    alGetError();
    alSourcei(c->source, AL_BUFFER, 0);
    if (const ALenum e = alGetError()) messages.Append(&lock, "AL Error %x detaching buffer", unsigned(e));
    // Repeating is left to Decode through the looping flag. AL_LOOPING would replay the queued
    // buffers themselves and never hand them back for refilling.
    alSourcei(c->source, AL_LOOPING, 0);
    if (const ALenum e = alGetError()) messages.Append(&lock, "AL Error %x set looping to false", unsigned(e));
    // The offset must be applied before the first FillBuffer, or the opening piece would come from
    // the start of the sound.
    if (seekMs > 0) ov_time_seek(&c->vf, seekMs);
    c->currentPcm = 0;
    if (FillBuffer(c, c->buffers[0], looping) <= 0) {
        StopChannel(c);
        ClearBusy(c);
        return;
    }
    const int second = FillBuffer(c, c->buffers[1], looping);
    // A sound that fits in one piece yields no second one; queueing only the first buffer keeps
    // old contents of the other from being heard.
    alSourceQueueBuffers(c->source, second > 0 ? 2 : 1, c->buffers);
    alSetPlayListenerMask(c->listenerMask);
    alSourcePlay(c->source);
}

void COggThread::UpdateChannel(SOggChannel* c, bool looping)
{
    bool draining = c->activeState == 3;
    const ALint state = StreamSource_Refill(c->source, &draining, &c->buffersConsumed,
                                            [&](ALuint b) { return FillBuffer(c, b, looping); });
    // State 3 outlasts this round, so that when the source stops later, the stop is read as the
    // end of the sound and not as starvation.
    if (draining) c->activeState = 3;
    if (state != AL_STOPPED) return;
    if (c->activeState == 3) {
        StopChannel(c);
        ClearBusy(c);
    } else {
        alSourcePlay(c->source);  // starved before the data ended
    }
}

void COggThread::SeekChannel(SOggChannel* c, int ms)
{
    if (c->activeState == 0) return;
    ALint state = AL_INITIAL;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    // Remembered here because the stop below wipes the paused state.
    const bool paused = state == AL_PAUSED;
    alSourceStop(c->source);
    StreamSource_UnqueueAll(c->source);
    c->buffersConsumed = 0;
    // After a seek there may be data again, so a draining channel returns to playing once; left at
    // 3, its next stop would count as the end.
    if (c->activeState == 3) c->activeState = 1;
    ov_time_seek(&c->vf, ms);
    c->currentPcm = 0;
    const bool looping = c->activeState == 2;
    if (FillBuffer(c, c->buffers[0], looping) <= 0) {
        StopChannel(c);
        ClearBusy(c);
        return;
    }
    const int second = FillBuffer(c, c->buffers[1], looping);
    alSourceQueueBuffers(c->source, second > 0 ? 2 : 1, c->buffers);
    alSourcePlay(c->source);
    alSourcef(c->source, AL_SAMPLE_OFFSET, 0);
    // OpenAL pauses only a playing source, hence the start just before.
    if (paused) alSourcePause(c->source);
}

bool COggThread::Round()
{
    Mutex_Enter(&lock);
    const bool quitting = quit != 0;
    for (size_t i = 0; i < channels.size(); ++i) {
        SOggChannel* c = channels[i].get();
        commandSnapshot[i] = c->command;
        if (c->command & kOggPlay) c->asset = c->requestedAsset;
        c->seekMilliseconds = int32_t(c->seekSeconds * 1000.0f);
        // Cleared under the same lock as the copy, so a request is served once and one posted
        // later waits for the next round.
        c->command = 0;
    }
    Mutex_Leave(&lock);
    if (quitting) {
        for (auto& c : channels) {
            StopChannel(c.get());
            ClearBusy(c.get());
        }
        return false;
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        SOggChannel* c = channels[i].get();
        const uint8_t command = commandSnapshot[i];
        if (command == 0 && c->activeState == 0) continue;
        // A stop counts only when it is the sole command. With the play bit set, the old sound is
        // stopped but busy stays set for the new one.
        if ((command & kOggPlay) || command == kOggStop) {
            StopChannel(c);
            if (command == kOggStop) ClearBusy(c);
        }
        if (command & kOggPlay) {
            StartChannel(c, command & kOggLoop, (command & kOggSeek) ? c->seekMilliseconds : 0);
            // A play posted while paused starts paused.
            if ((command & kOggPause) && c->activeState != 0) alSourcePause(c->source);
        } else if (command & kOggSeek) {
            SeekChannel(c, c->seekMilliseconds);
        }
        // activeState is read again because the start or seek above may have ended the sound.
        if (c->activeState != 0) UpdateChannel(c, c->activeState == 2);
    }
    return true;
}

// ---- sync groups ----

bool COggSyncThread::Start(int index, int slots, bool loop)
{
    groupIndex = index;
    capacity = slots;
    looping = loop;
    // The slots are all made up front, so AddSound only fills one in and never resizes the vector
    // the thread walks.
    for (int i = 0; i < slots; ++i) {
        auto c = std::make_unique<SOggChannel>();
        c->pcmBlock = static_cast<uint8_t*>(std::calloc(2, kOggPcmBytes));
        channels.push_back(std::move(c));
    }
    mixBlock = static_cast<uint8_t*>(std::calloc(1, kSyncMixBlock));
    // Rounds up to a multiple of 128, moving the pointer by at most 127 bytes: 0x1001 becomes
    // 0x1080. The 32895 bytes allocated are 32768 plus that slack.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(mixBlock) + 127) & ~uintptr_t(127);
    mixBuffers[0] = reinterpret_cast<int16_t*>(aligned);
    mixBuffers[1] = reinterpret_cast<int16_t*>(aligned + kOggPcmBytes);
    alGenSources(1, &source);
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcei(source, AL_DISTANCE_MODEL, 0);
    alSourcei(source, AL_SOURCE_NO_SPATIALISE, 1);
    alGenBuffers(2, buffers);
    currentMix = 0;
    Mutex_Init(&lock, "OggMutex");
    if (!StreamThread_Start(&thread, StreamRounds_Loop<COggSyncThread>, this, kThreadBelowNormal, &threadRunning, "ogg")) {
        Mutex_Destroy(&lock);
        return false;
    }
    started = 1;
    return true;
}

void COggSyncThread::Stop()
{
    if (!started) return;
    StreamRounds_End(this);
    // Printed after the rounds end, so their last messages are included, and before the lock that
    // Print needs is destroyed.
    messages.Print(&lock, groupIndex);
    channels.clear();
    // The source goes first: OpenAL refuses to delete a buffer that is still queued on a source.
    alDeleteSources(1, &source);
    alDeleteBuffers(2, buffers);
    std::free(mixBlock);
    mixBlock = nullptr;
    Mutex_Destroy(&lock);
    started = 0;
}

int COggSyncThread::AddSound(SoundAsset* asset, uint32_t listenerMask)
{
    Mutex_Enter(&lock);
    const int slot = added++;
    // With capacity 2 and two sounds added, slot is 2: the sound is refused and added goes back to
    // 2.
    if (slot >= capacity) {
        --added;
        Mutex_Leave(&lock);
        g_MainConsole->Output("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    SOggChannel* c = channels[size_t(slot)].get();
    c->command = kOggPlay;
    c->listenerMask = listenerMask;
    // Round copies this to asset only on a play request, so a sound added while the group plays is
    // not heard until the next start.
    c->requestedAsset = asset;
    c->busy = 1;
    c->buffersConsumed = 0;
    Mutex_Leave(&lock);
    return slot;
}

void COggSyncThread::Play()
{
    Mutex_Enter(&lock);
    if (added > 0) {
        playRequest = 1;
        playing = 1;
    }
    Mutex_Leave(&lock);
}

void COggSyncThread::StopRequest()
{
    Mutex_Enter(&lock);
    stopRequest = 1;
    playing = 0;
    Mutex_Leave(&lock);
}

void COggSyncThread::Pause()
{
    Mutex_Enter(&lock);
    pauseRequest = 1;
    Mutex_Leave(&lock);
}

void COggSyncThread::Resume()
{
    Mutex_Enter(&lock);
    resumeRequest = 1;
    Mutex_Leave(&lock);
}

bool COggSyncThread::PollFailed()
{
    messages.Print(&lock, groupIndex);
    Mutex_Enter(&lock);
    const bool f = failed != 0;
    Mutex_Leave(&lock);
    return f;
}

void COggSyncThread::ClearMember(SOggChannel* c)
{
    c->Close();
    c->activeState = 0;
    c->buffersConsumed = 0;
    Mutex_Enter(&lock);
    c->busy = 0;
    Mutex_Leave(&lock);
}

// Opens the members and mixes their first pieces. A file that cannot be opened fails the whole
// group, while a member without samples or data is dropped alone.
bool COggSyncThread::StartMembers(int n)
{
    for (int i = 0; i < n; ++i) {
        SOggChannel* c = channels[size_t(i)].get();
        if (!c->asset) continue;
        c->previousGain = c->asset->gain;
        char why[256];
        if (c->Open(c->asset, why, sizeof why) != 0) {
            messages.Append(&lock, "failed to open stream file!");
            return false;
        }
        c->activeState = looping ? 2 : 1;
        c->buffersConsumed = 0;
        c->totalSamples = ov_pcm_total(&c->vf, -1);
        // Without samples the member cannot keep the group's clock.
        if (c->totalSamples <= 0) {
            ClearMember(c);
            continue;
        }
        c->currentPcm = 0;
        // A nearly silent member is not decoded; once its gain rises, DecodePiece seeks it to the
        // group's clock.
        if (c->asset->gain < 0.01f) continue;
        const int bytes = c->Decode(looping, why, sizeof why);
        if (bytes <= 0) {
            ClearMember(c);
            continue;
        }
        OggMixInto(mixBuffers[currentMix], reinterpret_cast<const int16_t*>(c->Pcm(0)), bytes / 2, c->asset->gain,
                   c->asset->gain);
    }
    return true;
}

// Adds the members' next pieces to the current mix buffer, which the caller must have zeroed
// beforehand.
void COggSyncThread::DecodePiece(int n)
{
    for (int i = 0; i < n; ++i) {
        SOggChannel* c = channels[size_t(i)].get();
        if (c->activeState == 0 || !c->asset || c->totalSamples <= 0) continue;
        const float gain = c->asset->gain;
        Mutex_Enter(&lock);
        const bool busy = c->busy != 0;
        Mutex_Leave(&lock);
        // Skipped only if silent both before and now: a gain going from 0.5 to 0 still gets one
        // piece mixed from 0.5 to 0.
        if ((c->previousGain < 0.01f && gain < 0.01f) || !busy) continue;
        ++c->buffersConsumed;
        // Each member wraps the shared clock at its own length: clock 100000 in a member of 44100
        // samples gives position 11800.
        const int64_t expected = int64_t(uint64_t(clock) % uint64_t(c->totalSamples));
        if (ov_pcm_tell(&c->vf) != expected) ov_pcm_seek(&c->vf, expected);
        c->currentPcm = 0;
        char why[256];
        const int bytes = c->Decode(looping, why, sizeof why);
        if (bytes <= 0) {
            c->activeState = 3;
        } else {
            OggMixInto(mixBuffers[currentMix], reinterpret_cast<const int16_t*>(c->Pcm(0)), bytes / 2,
                       c->previousGain, gain);
            c->previousGain = gain;
        }
        if (c->activeState == 3) ClearMember(c);
    }
}

bool COggSyncThread::Round()
{
    Mutex_Enter(&lock);
    const uint8_t play = playRequest, stop = stopRequest, pause = pauseRequest, resume = resumeRequest;
    playRequest = stopRequest = pauseRequest = resumeRequest = 0;
    const bool ending = failed || quit;
    std::vector<uint8_t> commands(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        commands[i] = channels[i]->command;
        channels[i]->command = 0;
    }
    Mutex_Leave(&lock);
    if (ending) {
        alSourceStop(source);
        StreamSource_UnqueueAll(source);
        for (auto& c : channels) ClearMember(c.get());
        running = 0;
        return false;
    }
    running = 1;
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (play) {
        if (state == AL_PLAYING) {
            messages.Append(&lock, "OggSyncThread already playing, ignoring new play request\n");
            return true;
        }
        std::memset(mixBuffers[0], 0, kOggPcmBytes);
        std::memset(mixBuffers[1], 0, kOggPcmBytes);
        clock = 0;
        members_ = 0;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (!channels[i]->requestedAsset) continue;
            channels[i]->asset = channels[i]->requestedAsset;
            // The highest used slot plus one, not a count: assets in slots 0 and 2 give 3, and the
            // loops pass over the gap.
            members_ = int(i) + 1;
        }
        currentMix = 0;
        if (!StartMembers(members_)) {
            Mutex_Enter(&lock);
            failed = 1;
            Mutex_Leave(&lock);
            return true;
        }
        const SOggChannel* first = channels[0].get();
        // Slot 0 decides the format and rate under which the whole mix is uploaded.
        format_ = FormatFor(first->info);
        rate_ = first->info ? int(first->info->rate) : 44100;
        framesPerPiece_ = kOggPcmBytes / (2 * (format_ == AL_FORMAT_MONO16 ? 1 : 2));
        alBufferData(buffers[0], format_, mixBuffers[0], kOggPcmBytes, rate_);
        // The clock must move on before DecodePiece, which seeks members to it; otherwise the
        // second piece would repeat the first.
        clock += framesPerPiece_;
        queuedFrames = clock;
        currentMix = 1;
        DecodePiece(members_);
        alBufferData(buffers[1], format_, mixBuffers[1], kOggPcmBytes, rate_);
        clock += framesPerPiece_;
        alSourceQueueBuffers(source, 2, buffers);
        alSourcePlay(source);
        alSourcef(source, AL_GAIN, 1.0f);
        currentMix = 0;
    }
    if (stop) {
        alSourceStop(source);
        StreamSource_UnqueueAll(source);
        members_ = 0;
    }
    // A stopped source that still has members has run dry, so it is refilled and started again
    // below.
    const bool starved = !stop && members_ > 0 && state == AL_STOPPED;
    if (state == AL_PLAYING || starved) {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            queuedFrames = clock + framesPerPiece_;
            std::memset(mixBuffers[currentMix], 0, kOggPcmBytes);
            DecodePiece(members_);
            alBufferData(b, format_, mixBuffers[currentMix], kOggPcmBytes, rate_);
            currentMix ^= 1;
            // Advanced only after decoding, because DecodePiece needs the frame at which this
            // piece begins.
            clock = queuedFrames;
            alSourceQueueBuffers(source, 1, &b);
        }
        if (starved) {
            alSourcePlay(source);
            ++restarts;
        }
    }
    // Both tests use the state read early in the round, so a pause and a resume arriving together
    // carry out at most one of the two.
    if (pause && state == AL_PLAYING) alSourcePause(source);
    if (resume && state == AL_PAUSED) alSourcePlay(source);
    return true;
}
