// The audio engine: reading the sounds, preparing them, the voice pool, play,
// stop and the per-frame tick.
#include <cmath>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/io/loadsave.h"
#include "runner/core/datafile_format.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_emitter.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/wav.h"

// Loads the sound table, turns waves into mixer buffers and plays them through a pool of voices,
// each tied by index to one mixer source. Audio_Load must run first, then Audio_WAVs to attach
// wave bytes, then the prepare calls. A play looks up the asset, takes a voice, sets up its source
// and starts it, giving back a voice id. Audio_Tick then drives fades, gains and delayed stops
// until the voice is reused. The two flags here gate nearly all of this, and g_AudioNoAudio wins
// over g_AudioNewAudio.
bool g_AudioNoAudio = false;
bool g_AudioNewAudio = false;

bool Audio_EngineInUse() { return g_AudioNewAudio; }

std::vector<SoundAsset*> g_AudioSounds;
// Runs parallel to g_AudioSounds: both have the same length, and a hole is null in both.
std::vector<std::string*> g_AudioSoundNames;
std::vector<AudioVoice*> g_AudioVoices;
// Source i belongs to voice i, so this table may not be shorter than g_AudioVoices.
std::vector<uint32_t> g_AudioSources;
std::vector<SoundAsset*> g_AudioStreams;
int32_t g_AudioVoiceLimit = 127;
// Goes up by one on each play, so a voice record gets a fresh id whenever it is used again.
int32_t g_AudioVoiceCounter = kAudioVoiceBase + 1;

namespace {

constexpr size_t kSoundRecordSize = 36;

// Copies the bytes because p need not be aligned for a 32-bit read.
uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Both tables may hold null holes, which delete accepts. The wave bytes are not freed, as the
// assets only point into the data file.
void FreeSounds()
{
    for (SoundAsset* a : g_AudioSounds) delete a;
    for (std::string* n : g_AudioSoundNames) delete n;
    g_AudioSounds.clear();
    g_AudioSoundNames.clear();
}

bool Off() { return g_AudioNoAudio || !g_AudioNewAudio; }

// alGetError also clears the error it returns. A check placed before a run of mixer calls
// therefore keeps an older error from being reported under the label that follows them.
void CheckLabelled(const char* text)
{
    const ALenum e = alGetError();
    if (e != AL_NO_ERROR) g_MainConsole->Output("%s %d\n", text, e);
}

void CheckPlain(const char* text)
{
    if (alGetError() != AL_NO_ERROR) g_MainConsole->Output("%s\n", text);
}

ALuint SourceOf(const AudioVoice* v) { return g_AudioSources[size_t(v->source)]; }

// Starts from AL_INITIAL so that a query that writes nothing reads as a source that has not
// played, which Audio_AllocateVoice counts as free.
ALint SourceState(const AudioVoice* v)
{
    ALint state = AL_INITIAL;
    alGetSourcei(SourceOf(v), AL_SOURCE_STATE, &state);
    return state;
}

bool IsQueueId(int32_t id) { return id >= kAudioQueueBase && id < kAudioQueueBase + 100000; }

void StepFade(float* gain, float step, int32_t* steps)
{
    *gain = std::fmin(1.0f, std::fmax(0.0f, *gain + step));
    --*steps;
}

}  // namespace

// Needs a non-null wave. The wave pointer stands at the 4-byte length, with the sound's bytes
// after it.
uint32_t SoundAsset::WaveLength() const { return ReadU32(wave); }

void Audio_CheckError(const char* label)
{
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) return;
    if (label)
        g_MainConsole->Output("OpenAL error: %d (%s)\n", e, label);
    else
        g_MainConsole->Output("OpenAL error: %d\n", e);
}

// ---- device and engine life ----

bool AudioDevice_Init(int* argc, char** argv)
{
    // Refuses a second start while a context is current. Each later failure undoes the steps
    // before it, so a false return leaves no device or context open.
    if (alcGetCurrentContext()) return false;
    // Both arguments or neither must be given.
    if ((argc == nullptr) != (argv == nullptr)) return false;
    ALCdevice* device = alcOpenDevice();
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    if (!alcMakeContextCurrent(context)) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    return true;
}

bool AudioDevice_Shutdown()
{
    ALCcontext* context = alcGetCurrentContext();
    if (!context) return false;
    // The device has to be fetched while the context still exists, and the context has to stop
    // being current before it is destroyed.
    ALCdevice* device = alcGetContextsDevice(context);
    if (!alcMakeContextCurrent(nullptr)) return false;
    alcDestroyContext(context);
    return device && alcCloseDevice(device);
}

void Audio_Init(void*)
{
    // Clearing g_AudioNewAudio makes Audio_EngineInUse, and the functions that test only that
    // flag, see the engine as off.
    if (g_AudioNoAudio) {
        g_AudioNewAudio = false;
        return;
    }
    if (!g_AudioNewAudio) return;
    // With the starting limit of 127 this asks for 128 sources.
    Audio_CreateSources(g_AudioVoiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    alListener3f(AL_POSITION, 0, 0, 0);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    // The first three numbers are the look direction, +z, and the last three the up direction, +y,
    // matching the defaults in AudioListener.
    const ALfloat orientation[6] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.0f);
    AudioEmitters_Init();
    Audio_CheckError("Audio_Init");
}

void Audio_CreateSources(int32_t count)
{
    g_AudioVoiceLimit = count - 1;
    g_AudioSources.assign(size_t(count), 0);
    alGenSources(count, g_AudioSources.data());
    const ALenum e = alGetError();
    if (e != AL_NO_ERROR) g_MainConsole->Output("Error creating audio sources %d\n", e);
    g_OggAudio.Init(4, count);
    // The limit ends equal to the number of sources. Audio_AllocateVoice grows the pool only below
    // it, so with 128 sources the last voice gets index 127 and SourceOf stays in range.
    g_AudioVoiceLimit = count;
    Audio_CheckError("Audio_CreateSources");
}

static void DeleteSources()
{
    for (ALuint s : g_AudioSources) alSourcei(s, AL_BUFFER, 0);
    if (!g_AudioSources.empty()) alDeleteSources(ALsizei(g_AudioSources.size()), g_AudioSources.data());
    g_AudioSources.clear();
}

static void FreeVoices()
{
    for (AudioVoice* v : g_AudioVoices) {
        // Detaching comes first so that no emitter's list is left holding a deleted voice.
        AudioVoice_Detach(v);
        delete v;
    }
    g_AudioVoices.clear();
}

void Audio_SetChannelCount(int32_t n)
{
    if (!g_AudioNewAudio || g_AudioNoAudio) return;
    n = n < 2 ? 2 : n;
    n = n + n % 4;
    if (n == int32_t(g_AudioSources.size())) return;
    g_MainConsole->Output("Audio setting channel count to %d\n", n);
    // Stopping a voice needs its source name, so it comes before the sources go. The voices are
    // freed as well because their source numbers index the table being replaced; ids handed out
    // earlier no longer find a voice.
    Audio_StopAll(true);
    g_OggAudio.Shutdown();
    DeleteSources();
    FreeVoices();
    Audio_CreateSources(n);
}

void Audio_Shutdown()
{
    // The tables are freed whatever the flags: the readers fill them before
    // -noaudio or the options have had their say.
    if (g_AudioNewAudio) {
        // Voices are stopped while the sounds, queues and sources they refer to are still there;
        // the tables are taken down after that.
        Audio_StopAll(true);
        g_OggAudio.Shutdown();
    }
    AudioGroups_Free();
    AudioEmitters_Shutdown();
    AudioBuffers_Shutdown();
    if (!g_AudioSources.empty()) DeleteSources();
    FreeSounds();
    FreeVoices();
    for (SoundAsset* s : g_AudioStreams) delete s;
    g_AudioStreams.clear();
    // Back to the starting values, so a later Audio_Init asks for the same number of sources and
    // ids start over.
    g_AudioVoiceLimit = 127;
    g_AudioVoiceCounter = kAudioVoiceBase + 1;
}

// ---- reading ----

bool Audio_Load(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize)
{
    g_DebugConsole->Output("Audio_Load()\n");
    FreeSounds();
    const datafile::Reader file(fileStart, fileSize);
    const size_t at = size_t(body - fileStart);
    uint32_t count = 0;
    // Dividing the size rather than multiplying the count avoids overflow. A size of 12 leaves
    // room for (12 - 4) / 4 = 2 offsets, so a count of 3 is refused.
    if (size < 4 || !file.U32(at, &count) || count > (size - 4) / 4) {
        g_MainConsole->Output("Format error loading %s\n", "SOND");
        return false;
    }
    g_AudioSounds.assign(count, nullptr);
    g_AudioSoundNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        file.U32(at + 4 + 4 * size_t(i), &offset);
        // A zero offset is a hole. Its slot stays null so that the sounds after it keep their ids.
        if (offset == 0) continue;
        // This one check covers all the field reads below, the last of which ends at byte 32 + 4 =
        // 36. On failure the sounds read so far stay in the table and the rest stay null.
        if (!file.Contains(offset, kSoundRecordSize)) {
            g_MainConsole->Output("Format error loading %s\n", "SOND");
            return false;
        }
        uint32_t nameRef = 0, fileRef = 0;
        int32_t kind = 0, group = 0, audioIndex = 0;
        float volume = 1.0f;
        file.U32(offset, &nameRef);
        file.I32(offset + 4, &kind);
        file.U32(offset + 12, &fileRef);
        file.F32(offset + 20, &volume);
        file.I32(offset + 28, &group);
        file.I32(offset + 32, &audioIndex);
        std::string_view name, fileName;
        file.Text(nameRef, &name);
        file.Text(fileRef, &fileName);
        auto* a = new SoundAsset;
        a->fileName = std::string(fileName);
        a->gain = volume;
        a->group = group;
        a->audioIndex = audioIndex;
        // Below 100, zero means a plain wave and a positive kind means streamed and compressed: 1
        // sets both flags. From 100 up, 100 sets both, 102 only compressed and 103 only
        // decompressOnLoad; other values, such as 101, set none.
        if (kind < 100) {
            a->streamed = a->compressed = kind > 0;
        } else if (kind == 100) {
            a->streamed = a->compressed = 1;
        } else if (kind == 102) {
            a->compressed = 1;
        } else if (kind == 103) {
            a->decompressOnLoad = 1;
        }
        g_AudioSounds[i] = a;
        g_AudioSoundNames[i] = new std::string(name);
    }
    return true;
}

// The table keeps a pointer into the file's bytes, not a copy, so those bytes must outlive it. It
// is filled in even when the result is false, and must not be searched then.
bool AudioWaveTable_Open(AudioWaveTable* table, const uint8_t* body, uint32_t size, const uint8_t* fileStart,
                         size_t fileSize)
{
    const datafile::Reader file(fileStart, fileSize);
    *table = {fileStart, fileSize, size_t(body - fileStart), 0};
    return size >= 4 && file.U32(table->at, &table->count) && table->count <= (size - 4) / 4;
}

// On success the wave points at the length field inside the file's bytes, which must therefore
// stay in memory as long as a sound uses them. Every other result leaves it null.
AudioWaveLookup AudioWaveTable_Find(const AudioWaveTable& table, int32_t index, const uint8_t** wave)
{
    *wave = nullptr;
    if (index < 0 || uint32_t(index) >= table.count) return kWaveNoEntry;
    const datafile::Reader file(table.fileStart, table.fileSize);
    uint32_t offset = 0, length = 0;
    file.U32(table.at + 4 + 4 * size_t(index), &offset);
    if (offset == 0) return kWaveEmpty;
    // The offset is widened before 4 is added, so on a 64-bit build an offset near the 32-bit top
    // does not wrap round to a small one.
    if (!file.U32(offset, &length) || !file.Contains(size_t(offset) + 4, length)) return kWaveBad;
    *wave = table.fileStart + offset;
    return kWaveFound;
}

// Returns false only when the table itself is unreadable. A sound with a missing or bad wave is
// logged and left without one, and an empty entry is passed over without a line.
bool Audio_WAVs(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize, int32_t group)
{
    g_DebugConsole->Output("Audio_WAVs()\n");
    AudioWaveTable table;
    if (!AudioWaveTable_Open(&table, body, size, fileStart, fileSize)) return false;
    for (size_t i = 0; i < g_AudioSounds.size(); ++i) {
        SoundAsset* a = g_AudioSounds[i];
        if (!a) continue;
        const char* name = g_AudioSoundNames[i]->c_str();
        // Without groups each sound is moved to group 0, so a call for group 0 reaches them all
        // whatever group their record named.
        if (AudioGroups_Count() == 0) a->group = 0;
        if (a->group != group) continue;
        a->wave = nullptr;
        if (a->audioIndex == -1) continue;  // a sound without a wave of its own
        const AudioWaveLookup found = AudioWaveTable_Find(table, a->audioIndex, &a->wave);
        if (found == kWaveNoEntry) g_MainConsole->Output("Audio_WAVs: no wave for %s\n", name);
        if (found == kWaveBad) g_MainConsole->Output("Audio_WAVs: bad wave for %s\n", name);
    }
    return true;
}

// Does nothing for a sound without a wave or one outside the given group. If decoding fails,
// alBuffer is left as it was.
void SoundAsset_Prepare(SoundAsset* a, int32_t group)
{
    if (g_AudioNoAudio || !a->wave) return;
    if (AudioGroups_Count() == 0)
        a->group = 0;
    else if (a->group != group)
        return;
    // Tested before compressed, since Audio_Load sets both flags on a streamed sound. Clearing the
    // path makes the next start look the file up again.
    if (a->streamed) {
        a->streamPath.clear();
        return;
    }
    if (a->decompressOnLoad) {
        a->oggData = a->WaveBytes();
        a->oggLength = a->WaveLength();
        const ALuint b = DecompressOgg(a);
        if (b) {
            alBufferOwnData(b);
            a->alBuffer = int32_t(b);
        }
    } else if (a->compressed) {
        // Nothing is decoded here: the asset just points at the compressed bytes in the file,
        // which are read during play.
        a->oggData = a->WaveBytes();
        a->oggLength = a->WaveLength();
    } else {
        const ALuint b = LoadWAVFromMemory(a->WaveBytes(), a->WaveLength());
        if (alGetError() == AL_NO_ERROR && b != 0) a->alBuffer = int32_t(b);
    }
}

// Prepares group 0, or every sound when there are no groups. Sounds of other groups wait for
// Audio_PrepareGroup.
void Audio_PrepareAll()
{
    if (!g_AudioNewAudio || g_AudioNoAudio) return;
    AudioGroups_CollectSounds(g_AudioSounds);
    for (SoundAsset* a : g_AudioSounds)
        if (a) SoundAsset_Prepare(a, 0);
}

void Audio_PrepareGroup(int32_t group)
{
    for (SoundAsset* a : g_AudioSounds) {
        if (!a || a->group != group) continue;
        SoundAsset_Prepare(a, group);
        // Reported for each sound of the group, including those SoundAsset_Prepare skipped for
        // want of a wave, so the reports match the group's number of sounds.
        AudioGroups_SoundPrepared(group);
    }
}

// ---- lookups ----

SoundAsset* Audio_GetSound(int32_t id)
{
    if (id >= 0 && size_t(id) < g_AudioSounds.size()) return g_AudioSounds[size_t(id)];
    if (id >= kAudioBufferBase && size_t(id - kAudioBufferBase) < g_AudioBufferSounds.size())
        return g_AudioBufferSounds[size_t(id - kAudioBufferBase)];
    if (id >= kAudioQueueBase && size_t(id - kAudioQueueBase) < g_AudioQueues.size())
        return g_AudioQueues[size_t(id - kAudioQueueBase)];
    if (id >= kAudioStreamBase && size_t(id - kAudioStreamBase) < g_AudioStreams.size()) {
        SoundAsset* s = g_AudioStreams[size_t(id - kAudioStreamBase)];
        return s && !s->destroyed ? s : nullptr;
    }
    return nullptr;
}

// A voice waiting out a delayed stop is hidden, so its id stops being found as soon as the stop is
// asked for, though the source runs a little longer.
AudioVoice* Audio_FindVoice(int32_t voiceId)
{
    for (AudioVoice* v : g_AudioVoices)
        if (v->id == voiceId && v->active && v->stopCounter == 0) return v;
    return nullptr;
}

// Does not ask for active, so a queue gets back the same voice, and the buffers on its source,
// while it is idle.
AudioVoice* Audio_FindQueueVoice(int32_t soundId)
{
    for (AudioVoice* v : g_AudioVoices)
        if (v->sound == soundId && v->stopCounter == 0) return v;
    return nullptr;
}

bool AudioVoice_IsPlaying(const AudioVoice* v)
{
    if (!v->active || !Audio_GetSound(v->sound)) return false;
    // An active Ogg voice counts as playing without a look at its source. For the others a paused
    // source counts as playing too.
    if (Audio_GetSound(v->sound)->IsOgg()) return true;
    const ALint s = SourceState(v);
    return s == AL_PLAYING || s == AL_PAUSED;
}

bool AudioVoice_IsPaused(const AudioVoice* v) { return v->active && SourceState(v) == AL_PAUSED; }

bool Audio_Exists(int32_t id)
{
    if (g_AudioNoAudio) return false;
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = Audio_FindVoice(id);
        return v && AudioVoice_IsPlaying(v);
    }
    if (id >= kAudioQueueBase && id < 300000) return true;
    if (id >= kAudioStreamBase) return true;
    return id >= 0 && size_t(id) < g_AudioSounds.size() && g_AudioSounds[size_t(id)];
}

// With duplicate names the last one wins; -1 means none. The name must not be null.
int32_t Audio_FindSound(const char* name)
{
    int32_t found = -1;
    for (size_t i = 0; i < g_AudioSoundNames.size(); ++i)
        if (g_AudioSoundNames[i] && *g_AudioSoundNames[i] == name) found = int32_t(i);
    return found;
}

// ---- voices ----

AudioVoice* Audio_AllocateVoice(int32_t sound, float priority)
{
    if (g_AudioNoAudio) return nullptr;
    const SoundAsset* asset = Audio_GetSound(sound);
    const bool ogg = asset && asset->IsOgg();
    if (asset && asset->isQueue)
        if (AudioVoice* v = Audio_FindQueueVoice(sound)) return v;
    for (AudioVoice* v : g_AudioVoices) {
        if (IsQueueId(v->sound)) {
            ALint queued = 0;
            alGetSourcei(SourceOf(v), AL_BUFFERS_QUEUED, &queued);
            // Buffers still queued belong to another queue sound, so the voice is not free even
            // when it is inactive.
            if (queued > 0) continue;
        }
        if (!v->active) return v;
        if (!v->isOgg) {
            const ALint s = SourceState(v);
            if (s == AL_STOPPED || s == AL_INITIAL) {
                Audio_ReleaseVoice(v);
                return v;
            }
        } else if (v->stopped && ogg && v->stopCounter == 0) {
            AudioVoice_Detach(v);
            return v;
        }
    }
    if (int32_t(g_AudioVoices.size()) < g_AudioVoiceLimit) {
        auto* v = new AudioVoice;
        v->source = int32_t(g_AudioVoices.size());
        g_AudioVoices.push_back(v);
        return v;
    }
    AudioVoice* victim = nullptr;
    // Only a priority strictly below the new sound's can lose its voice. With voices at 5, 3 and
    // 8, a new sound at 6 takes the one at 3; a new sound at 3 gets null.
    float best = priority;
    for (AudioVoice* v : g_AudioVoices) {
        if (v->isOgg && !ogg) continue;
        if (v->priority < best) {
            best = v->priority;
            victim = v;
        }
    }
    if (!victim) return nullptr;
    Audio_StopVoice(victim, true);
    AudioVoice_Detach(victim);
    return victim;
}

// A path once found is kept until SoundAsset_Prepare clears it. A file not found leaves it empty,
// so the next start tries again.
void SoundAsset_ResolveStreamPath(SoundAsset* a)
{
    if (!a->streamed || !a->streamPath.empty()) return;
    const std::string path = LoadSave_ResolveReadPath(a->fileName.c_str());
    if (!path.empty() && LoadSave_FileExistsForRead(a->fileName.c_str())) a->streamPath = path;
}

// Starts the sound by whichever way suits it: queued buffers, the Ogg player or a prepared buffer.
// A sound with none of these fails, and its voice is taken off its emitter. The caller must have
// set the source and the voice's loop and mask beforehand.
bool Audio_StartVoice(SoundAsset* a, AudioVoice* v)
{
    if (g_AudioNoAudio) return false;
    bool ok = false;
    const ALuint source = SourceOf(v);
    if (a->isQueue) {
        alSourcePlay(source);
        ok = true;
    } else if (a->IsOgg()) {
        SoundAsset_ResolveStreamPath(a);
        ok = g_OggAudio.PlaySound(v->source, a, v->loop, a->startOffset, v->listenerMask, -1) != -1;
    } else if (a->alBuffer >= 1) {
        alSourcei(source, AL_BUFFER, a->alBuffer);
        alBufferName(ALuint(a->alBuffer), a->fileName.c_str());
        CheckPlain("Error setting sample buffer");
        alSourcei(source, AL_LOOPING, v->loop ? 1 : 0);
        alSetPlayListenerMask(v->listenerMask);
        alSourcePlay(source);
        // Play starts a source at 0, so the start offset goes after it.
        if (a->startOffset > 0) {
            alSourcef(source, AL_SEC_OFFSET, a->startOffset);
            Audio_CheckError("set track position offset failed");
        }
        ok = true;
    }
    if (ok) {
        v->stopped = 0;
        v->isOgg = a->IsOgg();
        v->active = 1;
    } else {
        AudioVoice_Detach(v);
    }
    return ok;
}

namespace {

// The asset a play may use, or null with `result` set to what the play
// gives; a group that is not loaded gives `unloaded`.
SoundAsset* PlayableAsset(int32_t sound, int32_t unloaded, int32_t* result)
{
    SoundAsset* a = Audio_GetSound(sound);
    if (!a) {
        g_MainConsole->Output("Error: no sound exists for soundid %d\n", sound);
        *result = 0;
        return nullptr;
    }
    if (!AudioGroups_IsLoaded(a->group)) {
        g_MainConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(sound).c_str(), a->group);
        *result = unloaded;
        return nullptr;
    }
    return a;
}

void FillVoice(AudioVoice* v, int32_t sound, int32_t loops, double priority)
{
    // The new id cuts off scripts still holding the id of the sound that used this voice before:
    // Audio_FindVoice no longer matches it.
    v->id = g_AudioVoiceCounter++;
    v->sound = sound;
    v->loop = loops > 0;
    v->priority = float(priority);
    v->gain = 1.0f;
    v->gainSteps = 0;
    v->listenerMask = Audio_GetDefaultListenerMask();
}

}  // namespace

int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loops)
{
    if (Off()) return -1;
    int32_t result = -1;
    SoundAsset* a = PlayableAsset(sound, -1, &result);
    if (!a) return result;
    AudioVoice* v = Audio_AllocateVoice(sound, float(priority));
    if (!v) return -1;
    const ALuint source = SourceOf(v);
    // The queue's voice is shared, so a queue that is already playing is turned away instead of
    // being started over.
    if (a->isQueue && SourceState(v) == AL_PLAYING) return -1;
    CheckLabelled("Error before playing sample");
    FillVoice(v, sound, loops, priority);
    alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
    alSourcef(source, AL_GAIN, a->gain);
    alSourcef(source, AL_PITCH, a->pitch);
    // Positions now count from the listener, so the zero position below puts the sound right on it
    // wherever it moves.
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    Audio_StartVoice(a, v);
    CheckLabelled("Error playing simple sound");
    return v->id;
}

int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loops, double priority)
{
    if (Off()) return -1;
    CheckLabelled("Error prior to playing sample 2");
    if (emitter < 0 || size_t(emitter) >= g_AudioEmitters.size()) return -1;
    AudioEmitter* e = g_AudioEmitters[size_t(emitter)];
    if (!e || !e->inUse) {
        g_MainConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
        return -1;
    }
    int32_t result = -1;
    SoundAsset* a = PlayableAsset(sound, 0, &result);
    if (!a) return result;
    AudioVoice* v = Audio_AllocateVoice(sound, float(priority));
    if (!v) return -1;
    FillVoice(v, sound, loops, priority);
    AudioEmitter_AddVoice(e, v);
    CheckLabelled("Error prior to playing sample");
    const ALuint source = SourceOf(v);
    // Must be set back, as the source may last have served Audio_PlaySimpleSound, which makes it
    // relative.
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_MAX_DISTANCE, e->falloffMaximum);
    alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffDistanceModel());
    // Equals what Audio_VoiceSourceGain gives while the voice's own gain is 1, so the first tick
    // makes no jump: 0.5 for the sound and 0.8 for the emitter give 0.4 in both.
    alSourcef(source, AL_GAIN, a->gain * e->gain);
    alSourcef(source, AL_PITCH, e->pitch * a->pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, e->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
    alSource3f(source, AL_POSITION, e->x, e->y, e->z);
    alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
    Audio_StartVoice(a, v);
    CheckLabelled("Error playing sample");
    return v->id;
}

int32_t Audio_PlaySoundAt(int32_t sound, float x, float y, float z, float falloffRef, float falloffMax,
                          float falloffFactor, int32_t loops, double priority)
{
    if (Off()) return -1;
    int32_t result = -1;
    SoundAsset* a = PlayableAsset(sound, 0, &result);
    if (!a) return result;
    AudioVoice* v = Audio_AllocateVoice(sound, float(priority));
    if (!v) return -1;
    FillVoice(v, sound, loops, priority);
    CheckPlain("Error prior to playing sample");
    const ALuint source = SourceOf(v);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_GAIN, a->gain);
    alSourcef(source, AL_PITCH, a->pitch);
    CheckPlain("Error setting sample buffer");
    alSourcef(source, AL_MAX_DISTANCE, falloffMax);
    alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffDistanceModel());
    CheckPlain("Error playing sample");
    alSourcef(source, AL_REFERENCE_DISTANCE, falloffRef);
    alSourcef(source, AL_ROLLOFF_FACTOR, falloffFactor);
    alSource3f(source, AL_POSITION, x, y, z);
    // No emitter is behind this voice, and the source may still carry a velocity from an earlier
    // play on one.
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    CheckPlain("Error updating sample position");
    Audio_StartVoice(a, v);
    return v->id;
}

void Audio_StopVoice(AudioVoice* v, bool immediate)
{
    if (g_AudioNoAudio || !v) return;
    // An inactive queue voice is let through because its source can still hold queued buffers that
    // need releasing.
    if (!v->active && !IsQueueId(v->sound)) return;
    if (immediate) {
        v->stopped = 1;
        if (v->isOgg) {
            g_OggAudio.StopChannel(v->source);
            // The voice is not released here. It stays active with stopped set, the state
            // Audio_AllocateVoice looks for when it wants an Ogg voice.
            return;
        }
        alSourceStop(SourceOf(v));
        const ALenum e = alGetError();
        if (e != AL_NO_ERROR) g_MainConsole->Output("Error stopping sound %d error code %d\n", v->sound, e);
        Audio_ReleaseVoice(v);
        return;
    }
    if (v->stopCounter != 0) return;
    // Begins a delayed stop that Audio_Tick finishes: the source is silenced now and stopped two
    // ticks on. The very low priority makes this voice the first to be taken if the pool runs out.
    v->stopCounter = 1;
    v->gain = 0.0f;
    v->priority = -1e9f;
    alSourcef(SourceOf(v), AL_GAIN, 0.0f);
}

// The source should already have stopped, as OpenAL refuses a buffer change on a playing one. The
// voice's sound must still be the old one, since the queued buffers are released under it;
// FillVoice replaces it later.
void Audio_ReleaseVoice(AudioVoice* v)
{
    v->active = 0;
    v->stopCounter = 0;
    v->stopped = 0;
    AudioVoice_Detach(v);
    Audio_ReleaseQueuedBuffers(v, v->sound, true);
    alSourcei(SourceOf(v), AL_BUFFER, 0);
}

void Audio_StopAll(bool immediate)
{
    if (!g_AudioNewAudio || g_AudioNoAudio) return;
    for (AudioVoice* v : g_AudioVoices) Audio_StopVoice(v, immediate);
}

// Multiplies the voice, sound and emitter gains: 0.5, 0.8 and 0.5 give 0.2. A sound that is gone
// or a voice without an emitter counts as 1.
float Audio_VoiceSourceGain(const AudioVoice* v)
{
    const SoundAsset* a = Audio_GetSound(v->sound);
    const float soundGain = g_AudioNoAudio || !a ? 1.0f : a->gain;
    return v->gain * soundGain * (v->emitter ? v->emitter->gain : 1.0f);
}

// ---- the tick ----

void Audio_Tick()
{
    if (!g_AudioNewAudio) return;
    const int64_t now = Clock_Microseconds();
    // The first tick sets the mix time to now, so that it does not start from zero.
    if (ALu_LastMixTime == 0) ALu_LastMixTime = now;
    Audio_TickTime = now;
    AudioGroups_Update();
    AudioListener_Apply();
    Audio_CheckError("Audio_Tick Start");
    g_OggAudio.Tick(g_AudioVoices);
    // Sound fades move before the voices are visited, so the gains set below already use this
    // tick's values.
    for (const auto* list : {&g_AudioSounds, &g_AudioBufferSounds, &g_AudioQueues})
        for (SoundAsset* a : *list)
            if (a && a->gainSteps > 0) StepFade(&a->gain, a->gainStep, &a->gainSteps);
    // The count is taken once and voices are reached by index, so a voice added during the loop
    // waits for the next tick and growth of the list does no harm.
    const size_t count = g_AudioVoices.size();
    for (size_t i = 0; i < count; ++i) {
        AudioVoice* v = g_AudioVoices[i];
        if (!v->active) continue;
        // The counter goes from 1 to 2 on the first tick and to 3 on the second, when the voice is
        // stopped. Release zeroes it; an Ogg voice still active reaches 4 on the third tick and
        // goes back to 0, which allows reuse. Skipping the rest keeps a running fade from raising
        // the gain again.
        if (v->stopCounter > 0) {
            ++v->stopCounter;
            if (v->stopCounter == 3) Audio_StopVoice(v, true);
            if (v->stopCounter > 3) v->stopCounter = 0;
            continue;
        }
        if (v->gainSteps > 0) StepFade(&v->gain, v->gainStep, &v->gainSteps);
        // Written on every tick, so a change to a sound's or emitter's gain reaches voices already
        // playing, and a gain set straight on the source lasts only until here.
        if (v->source >= 0) alSourcef(SourceOf(v), AL_GAIN, Audio_VoiceSourceGain(v));
    }
    AudioEmitters_Tick();
    AudioQueues_Tick();
    Audio_CheckError("Audio_Tick End");
}
