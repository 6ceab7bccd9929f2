// Ogg Vorbis sounds: decoded whole at load, or streamed through channels that
// worker threads keep fed, and sync groups mixed in step on threads of their
// own. One COggAudio object serves the engine.
#pragma once
#include <tremor/ivorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/thread.h"
#include "runner/sound/audio_records.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/stream_feed.h"

constexpr int kOggPcmBytes = 16384;

// Command bits a channel is posted.
enum : uint8_t { kOggPlay = 1, kOggLoop = 2, kOggPause = 4, kOggStop = 8, kOggSeek = 16 };

struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    OggVorbis_File vf{};
    vorbis_info* info = nullptr;
    uint8_t* pcmBlock = nullptr;  // two PCM halves
    int32_t currentPcm = 0;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    int32_t sourceIndex = -1;
    SoundAsset* asset = nullptr;
    uint32_t readPosition = 0;
    int32_t activeState = 0;  // 0 idle, 1 once, 2 looping, 3 draining
    uint8_t buffersMade = 0;
    uint8_t busy = 0;
    uint8_t command = 0;
    SoundAsset* requestedAsset = nullptr;
    uint32_t listenerMask = 1;
    int32_t buffersConsumed = 0;
    int32_t seekMilliseconds = 0;
    float seekSeconds = 0.0f;
    float previousGain = 1.0f;
    int64_t totalSamples = INT64_MAX;
    bool decoderOpen = false;

    uint8_t* Pcm(int half) { return pcmBlock + half * kOggPcmBytes; }
    // Opens the decoder over the asset (memory or its resolved file); 0 or
    // Tremor's error, with the message put into `why`.
    int Open(SoundAsset* source, char* why, size_t whySize);
    void Close();
    // Decodes up to kOggPcmBytes into the current half; wraps when looping.
    // A wrap with nothing decoded since the last one ends the filling, so a
    // stream without samples never loops for ever.
    int Decode(bool looping, char* why, size_t whySize);
};

// A thread's message text, printed by the main thread at the next tick.
struct OggMessages {
    char message[2048] = {};
    uint8_t messagePending = 0;
    void Append(Mutex* lock, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Print(Mutex* lock, int index);
};

class COggThread {
public:
    ~COggThread() { Stop(); }
    bool Start(int threadIndex, int threadCount, int sourceCount);
    void Stop();
    void PrintMessage() { messages.Print(&lock, threadIndex); }
    // One round of the thread's loop; false when it was asked to quit.
    bool Round();

    OggMessages messages;
    uint8_t quit = 0;
    uint8_t started = 0;
    std::vector<std::unique_ptr<SOggChannel>> channels;
    int32_t threadIndex = -1;
    int32_t threadCount = 0;
    std::vector<uint8_t> commandSnapshot;
    Mutex lock{};
    CThread thread{};
    bool threadRunning = false;

private:
    void StartChannel(SOggChannel* c, bool looping, int seekMs);
    void UpdateChannel(SOggChannel* c, bool looping);
    void SeekChannel(SOggChannel* c, int ms);
    void StopChannel(SOggChannel* c);
    void ClearBusy(SOggChannel* c);
    int FillBuffer(SOggChannel* c, ALuint buffer, bool looping);
};

class COggSyncThread {
public:
    ~COggSyncThread() { Stop(); }
    bool Start(int groupIndex, int slots, bool looping);
    void Stop();
    // The member slot, or -1 when the group is full.
    int AddSound(SoundAsset* asset, uint32_t listenerMask);
    void Play();
    void StopRequest();
    void Pause();
    void Resume();
    bool PollFailed();
    bool Round();

    OggMessages messages;
    uint8_t failed = 0;
    uint8_t quit = 0;
    uint8_t started = 0;
    std::vector<std::unique_ptr<SOggChannel>> channels;
    int32_t capacity = 0;
    int32_t added = 0;
    int32_t groupIndex = -1;
    int64_t queuedFrames = 0;
    int64_t clock = 0;
    int32_t restarts = 0;
    Mutex lock{};
    CThread thread{};
    bool threadRunning = false;
    uint8_t running = 0;
    uint8_t stopRequest = 0, playRequest = 0, pauseRequest = 0, resumeRequest = 0;
    uint8_t looping = 0;
    uint8_t playing = 0;
    uint8_t* mixBlock = nullptr;
    int16_t* mixBuffers[2] = {nullptr, nullptr};
    int32_t currentMix = 0;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;

private:
    bool StartMembers(int n);
    void DecodePiece(int n);
    void ClearMember(SOggChannel* c);
    int members_ = -1;
    ALenum format_ = AL_FORMAT_STEREO16;
    int rate_ = 44100;
    int framesPerPiece_ = 4096;
};

// One item of the sync-group display: a text, or a filled box when the text
// is empty.
struct SyncDebugItem {
    float x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;  // 0xAARRGGBB
    std::string text;
};

class COggAudio {
public:
    void Init(int threads, int sourceCount);
    // A slot number, or -1 (missing stream file, full or bad sync group).
    int PlaySound(int channel, SoundAsset* asset, bool loop, float startSeconds, uint32_t listenerMask,
                  int syncGroup);
    void StopChannel(int channel);
    void SeekChannel(int channel, float seconds);
    void PauseChannel(int channel);
    void ResumeChannel(int channel);
    SOggChannel* FindChannel(int channel, int syncGroup);
    void GetSoundInfo(SoundAsset* asset);
    int CreateSyncGroup(bool looping);
    void DestroySyncGroup(int index);
    void PlaySyncGroup(int index);
    void StopSyncGroup(int index);
    void PauseSyncGroup(int index);
    void ResumeSyncGroup(int index);
    bool IsSyncGroupPlaying(int index);
    float SyncGroupTrackPosition(int index);
    void Tick(std::vector<AudioVoice*>& voices);
    void Shutdown();
    // Runs one round of every started thread on the caller's thread.
    void RunRounds();
    // What the sync-group display shows of the selected group, with the
    // overlay's line step.
    std::vector<SyncDebugItem> SyncGroupDebugItems(float line);
    void DrawSyncGroupDebug();

    int threadCount = 0;
    int sourceCount = 0;
    std::vector<std::unique_ptr<COggThread>> threads;
    std::vector<std::unique_ptr<COggSyncThread>> syncGroups;
    int debugSyncGroup = -1;

private:
    // The started thread that owns the channel, or null when it has no slot
    // or cannot be started.
    COggThread* ThreadFor(int channel);
    COggSyncThread* SyncGroup(int index);
};

extern COggAudio g_OggAudio;

// The whole sound as one 16-bit mixer buffer over new memory, or 0.
ALuint DecompressOgg(SoundAsset* asset);
// Adds a 16-bit piece into the mix with a linear gain ramp, clipping at
// +-32767.
void OggMixInto(int16_t* mix, const int16_t* pcm, int samples, float fromGain, float toGain);
