// The legacy sound back end and front end, and the start, tick and end of
// the audio system as a whole.
#include "runner/sound/legacy_sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/io/loadsave.h"
#include "runner/io/stream.h"
#include "runner/sound/audio.h"
#include "runner/sound/mci.h"
#include "runner/sound/mixer/wav.h"

namespace {

// Set by Init as soon as audio is allowed, even if the device then fails to open. Without it, Quit
// leaves the MP3 player and the device alone.
bool g_Initialised = false;
// Only a device this layer opened is closed by it.
bool g_OpenedDevice = false;
// The name handed to the MP3 player, so a MIDI track appears here with its ".mp3" ending. Empty
// means there is no track to close before the next one starts.
std::string g_MusicName;
float g_MusicVolume = 1.0f;
float g_MusicFadeStep = 0.0f;
int32_t g_MusicFadeSteps = 0;

std::unique_ptr<SoundHardware> g_Hardware;
// The index is the hardware id. The list owns its sounds through raw pointers, and growing it can
// move the entries, so a HardwareEntry pointer must not be kept across LegacyAudio_NewEntry.
std::vector<HardwareEntry> g_Entries;
// A copy: the record whose name started the music may be freed first.
std::string g_CurrentMusic;
bool g_HasCurrentMusic = false;
// LegacySound::LoadIntoHardware sets this just before loading, and SoundHardware::Load uses it to
// label the buffer.
std::string g_CurrentFileName;

bool NoAudio() { return g_AudioNoAudio; }

void CheckError()
{
    // Reading the error also clears it, so checking after a call keeps its error from being blamed
    // on a later one.
    const ALenum e = alGetError();
    if (e != AL_NO_ERROR) g_MainConsole->Output("AL Error : %08x(%d)\n", unsigned(e), int(e));
}

bool EndsWith(const char* name, const char* ending)
{
    const size_t n = std::strlen(name), e = std::strlen(ending);
    // The length test keeps name + n - e from pointing before the string: "a" is rejected against
    // ".mp3" because 1 is less than 4.
    return n >= e && std::memcmp(name + n - e, ending, e) == 0;
}

HardwareEntry* Entry(int32_t id)
{
    return id >= 0 && size_t(id) < g_Entries.size() ? &g_Entries[size_t(id)] : nullptr;
}

HardwareSound* SoundOf(int32_t id)
{
    HardwareEntry* e = Entry(id);
    return e ? e->sound : nullptr;
}

ALint SourceState(ALuint source)
{
    // The starting value stands if the query fails, and callers then take the source as not
    // playing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    CheckError();
    return state;
}

float SourceGain(const HardwareSound* sound, float master) { return float(double(sound->volume) * double(master)); }

// The entries' sounds with their sources and buffers.
void FreeEntries()
{
    const bool mixer = alcGetCurrentContext() != nullptr;
    for (HardwareEntry& e : g_Entries) {
        if (!e.sound) continue;
        if (mixer) {
            // OpenAL refuses to delete a buffer that is still attached to a source, so the sources
            // go first. The buffer in turn goes before the sound, whose ownBytes it may point
            // into.
            alDeleteSources(kHardwareSources, e.sound->sources);
            alDeleteBuffers(1, &e.sound->buffer);
        }
        delete e.sound;
    }
    g_Entries.clear();
}

// Steps of a fade of that length at the game's frame rate.
int32_t FadeSteps(int32_t milliseconds) { return Audio_FadeTicks(milliseconds); }

}  // namespace

float SoundHardware_MusicVolume() { return g_MusicVolume; }
const std::string& SoundHardware_MusicName() { return g_MusicName; }

// ---- back end ----

void SoundHardware::Init()
{
    alcInit();
    if (NoAudio()) return;
    g_Initialised = true;
    g_MusicName.clear();
    // A context that already exists belongs to someone else: g_OpenedDevice is then not set here,
    // and Quit does not close that device on its account.
    if (!alcGetCurrentContext()) {
        int argc = 0;
        char empty[] = "";
        char* argv[] = {empty};
        g_OpenedDevice = AudioDevice_Init(&argc, argv);
        if (!g_OpenedDevice) g_MainConsole->Output("Audio device could not be opened\n");
    }
    CheckError();
}

void SoundHardware::Quit()
{
    // Sources and buffers can be deleted only while the context is current, so this comes before
    // the device is shut down. A second call finds an empty list and stops at the g_Initialised
    // test.
    FreeEntries();
    Audio_Shutdown();
    if (!g_Initialised) return;
    // The music's source belongs to the device: it goes first.
    MP3_Shutdown();
    if (g_OpenedDevice) AudioDevice_Shutdown();
    g_OpenedDevice = false;
    g_Initialised = false;
    g_MusicName.clear();
}

HardwareSound* SoundHardware::Load(const uint8_t* bytes, uint32_t length)
{
    if (NoAudio()) return nullptr;
    // A null pointer takes the same path as a wave that cannot be read: buffer 0, a message and a
    // null result.
    const ALuint buffer = bytes ? LoadWAVFromMemory(bytes, length) : 0;
    if (buffer == 0) {
        g_MainConsole->Output("error on loading sfx\n");
        return nullptr;
    }
    if (const ALenum e = alGetError()) {
        g_MainConsole->Output("AL error on load %08x(%d)\n", unsigned(e), int(e));
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    auto* sound = new HardwareSound;
    sound->buffer = buffer;
    alGenSources(kHardwareSources, sound->sources);
    CheckError();
    // All four sources share the one buffer, so overlapping plays need no further copy of the
    // wave.
    for (ALuint source : sound->sources) {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        CheckError();
        alBufferName(buffer, g_CurrentFileName.c_str());
        CheckError();
    }
    return sound;
}

void SoundHardware::Play(HardwareSound* sound, bool loop)
{
    if (NoAudio() || !sound) return;
    const ALuint source = sound->sources[sound->next];
    // Sources are taken in the order 0, 1, 2, 3, 0, so a fifth play reuses the first source and
    // cuts off whatever it is still playing.
    sound->next = (sound->next + 1) % kHardwareSources;
    // The gain is worked out afresh for each play, which is how an idle source picks up changes to
    // the sound's or the master volume.
    alSourcef(source, AL_GAIN, SourceGain(sound, masterVolume));
    CheckError();
    alSourcei(source, AL_LOOPING, loop ? 1 : 0);
    CheckError();
    // A source still playing starts again from the beginning.
    alSourcePlay(source);
    CheckError();
}

void SoundHardware::SetMasterVolume(float volume) { masterVolume = volume; }

void SoundHardware::StopMusic()
{
    if (NoAudio()) return;
    g_MusicName.clear();
    MP3_Close();
}

// Changes nothing audible itself: it stores a step for Tick to add. Going from 1.0 to 0.5 in 10
// steps stores -0.05. A call during a fade replaces it, starting from the volume reached so far.
void SoundHardware::SetVolume(HardwareSound* sound, float volume, int32_t milliseconds)
{
    if (NoAudio() || !sound) return;
    const int32_t steps = FadeSteps(milliseconds);
    sound->fadeStep = float((double(volume) - double(sound->volume)) / steps);
    sound->fadeSteps = steps;
}

void SoundHardware::SetMusicVolume(float volume, int32_t milliseconds)
{
    if (NoAudio()) return;
    const int32_t steps = FadeSteps(milliseconds);
    g_MusicFadeStep = float((double(volume) - double(g_MusicVolume)) / steps);
    g_MusicFadeSteps = steps;
}

void SoundHardware::Stop(HardwareSound* sound)
{
    if (NoAudio() || !sound) return;
    for (ALuint source : sound->sources) {
        alSourceStop(source);
        CheckError();
    }
}

bool SoundHardware::Playing(const HardwareSound* sound)
{
    if (NoAudio() || !sound) return false;
    for (ALuint source : sound->sources)
        if (SourceState(source) == AL_PLAYING) return true;
    return false;
}

bool SoundHardware::PlayingMP3() { return !NoAudio() && MP3_IsPlaying(); }

void SoundHardware::PlayMP3(const char* name, bool loop)
{
    if (NoAudio()) return;
    // StopMusic empties g_MusicName, so name must not point into that string.
    if (!g_MusicName.empty()) StopMusic();
    g_MusicName = name;
    MP3_Play(g_MusicName.c_str(), loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop)
{
    if (NoAudio()) return;
    if (!g_MusicName.empty()) StopMusic();
    std::string music = name;
    // "boss.midi" loses five characters and becomes "boss.mp3". A name with neither ending is
    // passed on unchanged.
    for (const char* ending : {".midi", ".mid"}) {
        if (EndsWith(name, ending)) {
            music.resize(music.size() - std::strlen(ending));
            music += ".mp3";
            break;
        }
    }
    g_MusicName = music;
    MP3_Play(g_MusicName.c_str(), loop);
}

void SoundHardware::Tick()
{
    if (NoAudio()) return;
    Audio_CheckError("SoundHardware::Tick");
    for (HardwareEntry& e : g_Entries) {
        HardwareSound* s = e.sound;
        // Entries without a sound, such as music, and sounds with no fade running are skipped.
        if (!e.inUse || !s || s->fadeSteps <= 0) continue;
        s->volume = std::min(1.0f, std::max(0.0f, s->volume + s->fadeStep));
        --s->fadeSteps;
        for (ALuint source : s->sources) {
            // Idle sources need no update, since Play sets their gain when they are next used.
            if (SourceState(source) != AL_PLAYING) continue;
            alSourcef(source, AL_GAIN, SourceGain(s, masterVolume));
            CheckError();
        }
    }
    // Music has a single volume for all tracks, so its fade runs once per tick, outside the loop
    // over entries.
    if (g_MusicFadeSteps >= 1) {
        --g_MusicFadeSteps;
        g_MusicVolume += g_MusicFadeStep;
        MP3_SetVolume(g_MusicVolume);
    }
}

// ---- front end ----

SoundHardware* LegacyAudio_Hardware() { return g_Hardware.get(); }
const std::vector<HardwareEntry>& LegacyAudio_Entries() { return g_Entries; }

void LegacyAudio_Init()
{
    // A headless run may end with exit() from inside a room start: the
    // loader and Ogg threads must stop before the tables they use go away.
    static const bool closesAtExit = std::atexit(LegacyAudio_Quit) == 0;
    (void)closesAtExit;
    Audio_TakeFlags();
    // Calling Init again drops all old entries, so hardware ids handed out earlier no longer hold.
    FreeEntries();
    g_HasCurrentMusic = false;
    g_CurrentMusic.clear();
    g_MusicVolume = 1.0f;
    // Zero steps cancels a fade in progress; the leftover g_MusicFadeStep is then not used until
    // SetMusicVolume sets a new one.
    g_MusicFadeSteps = 0;
    g_Hardware = std::make_unique<SoundHardware>();
    g_Hardware->Init();
    // The engine starts only over a working device.
    if (alcGetCurrentContext()) Audio_Init(g_Hardware.get());
}

void LegacyAudio_Quit()
{
    if (g_Hardware) g_Hardware->Quit();
    else Audio_Shutdown();
}

void LegacyAudio_Tick()
{
    if (NoAudio()) return;
    if (g_Hardware) g_Hardware->Tick();
    Audio_Tick();
}

void LegacyAudio_Play(const char* name, int32_t id, bool loop)
{
    if (NoAudio() || !g_Hardware) return;
    if (name) {
        if (EndsWith(name, ".mp3")) {
            // The name is kept as the caller gave it, "boss.mid" and not "boss.mp3", because Stop
            // and IsPlaying compare it with the record's own file name.
            g_CurrentMusic = name;
            g_HasCurrentMusic = true;
            g_Hardware->PlayMP3(name, loop);
            return;
        }
        if (EndsWith(name, ".mid") || EndsWith(name, ".midi")) {
            g_CurrentMusic = name;
            g_HasCurrentMusic = true;
            g_Hardware->PlayMIDI(name, loop);
            return;
        }
    }
    // An id outside the list, or an entry without a sound, gives null here, which the back end
    // ignores.
    g_Hardware->Play(SoundOf(id), loop);
}

namespace {

bool IsCurrentMusic(const char* name) { return name && g_HasCurrentMusic && g_CurrentMusic == name; }

}  // namespace

void LegacyAudio_Stop(const char* name, int32_t id)
{
    if (NoAudio() || !g_Hardware) return;
    if (IsCurrentMusic(name)) {
        g_Hardware->StopMusic();
        g_HasCurrentMusic = false;
        g_CurrentMusic.clear();
        return;
    }
    // A music entry holds no sound, so stopping a track that is not the current one leaves the
    // current one playing.
    g_Hardware->Stop(SoundOf(id));
}

bool LegacyAudio_IsPlaying(const char* name, int32_t id)
{
    if (NoAudio() || !g_Hardware) return false;
    if (IsCurrentMusic(name)) return g_Hardware->PlayingMP3();
    return g_Hardware->Playing(SoundOf(id));
}

void LegacyAudio_StopAll()
{
    if (NoAudio() || !g_Hardware) return;
    for (HardwareEntry& e : g_Entries) g_Hardware->Stop(e.sound);
    g_Hardware->StopMusic();
}

void LegacyAudio_SetVolume(int32_t id, double volume, int32_t milliseconds)
{
    if (NoAudio() || !g_Hardware) return;
    HardwareEntry* e = Entry(id);
    if (!e) return;
    // Any music entry's id sets the one shared music volume, whichever track is playing.
    if (e->kind == 1) g_Hardware->SetMusicVolume(float(volume), milliseconds);
    else g_Hardware->SetVolume(e->sound, float(volume), milliseconds);
}

void LegacyAudio_SetGlobalVolume(float volume)
{
    if (g_Hardware) g_Hardware->SetMasterVolume(volume);
}

int32_t LegacyAudio_NewEntry(int32_t kind)
{
    size_t id = 0;
    while (id < g_Entries.size() && g_Entries[id].inUse) ++id;
    if (id == g_Entries.size()) g_Entries.emplace_back();
    // Storing 3 as 1 lets the loaders and SetVolume test for a single music kind. The sound stays
    // null until a loader fills it in.
    g_Entries[id] = HardwareEntry{true, kind == 3 ? 1 : kind, nullptr};
    return int32_t(id);
}

int32_t LegacyAudio_LoadMemory(const uint8_t* wave, int32_t kind)
{
    const int32_t id = LegacyAudio_NewEntry(kind);
    if (g_Entries[size_t(id)].kind == 1 || !wave || !g_Hardware) return id;
    uint32_t length = 0;
    // Copied with memcpy because the count may not be aligned for a direct 32-bit read. Four bytes
    // must be readable at wave.
    std::memcpy(&length, wave, 4);
    // No copy is made here and ownBytes stays empty, so the caller's wave must outlive the sound.
    g_Entries[size_t(id)].sound = g_Hardware->Load(wave + 4, length);
    return id;
}

int32_t LegacyAudio_LoadStream(const CStream* stream, int32_t kind)
{
    const int32_t id = LegacyAudio_NewEntry(kind);
    if (g_Entries[size_t(id)].kind == 1 || !stream || !g_Hardware) return id;
    const uint32_t size = CStream_GetSize(stream);
    auto bytes = std::make_unique<uint8_t[]>(size ? size : 1);
    if (size) std::memcpy(bytes.get(), CStream_GetData(stream), size);
    HardwareSound* sound = g_Hardware->Load(bytes.get(), size);
    // Moving the pointer leaves the bytes at the same address, so the buffer still points at them.
    // If the load failed, the copy is freed on return.
    if (sound) sound->ownBytes = std::move(bytes);
    g_Entries[size_t(id)].sound = sound;
    return id;
}

// The pointer holds until the current music is next changed or cleared.
const char* LegacyAudio_CurrentMusic() { return g_HasCurrentMusic ? g_CurrentMusic.c_str() : nullptr; }

// ---- records ----

void LegacySound::Clear()
{
    // With kind -1, LoadIntoHardware takes none of its loading branches, so a cleared record makes
    // no entry.
    kind = -1;
    extension.clear();
    fileName.clear();
    volume = 1.0;
    effects = 0;
    pan = 0.0;
    preload = true;
    stream.reset();
    hardwareId = -1;
}

bool LegacySound::LoadFromChunk(const LegacySoundRecord& r)
{
    // The record is only filled in here; its front-end entry is made later, by Restore or on first
    // use.
    Clear();
    kind = r.kind;
    extension = r.extension;
    fileName = r.fileName;
    effects = r.effects;
    volume = r.volume;
    pan = r.pan;
    preload = r.preload;
    audioIndex = r.audioIndex;
    return true;
}

bool LegacySound::LoadFromFile(const char* path, int32_t newKind, bool newPreload)
{
    // Clearing first means a missing file also wipes the old contents, and path must not point
    // into this record's own strings.
    Clear();
    // Where the file is read from: the game's folder or the save area.
    if (!path || !(LoadSave_FileExistsForRead(path) || LoadSave_FileExistsForWrite(path))) return false;
    extension = File_GetExtension(path);
    fileName = File_GetNamePart(path);
    stream = std::make_unique<CStream>(0);
    CStream_LoadFile(stream.get(), path, 0);
    kind = newKind;
    preload = newPreload;
    // Kind and stream must be set by now, as LoadIntoHardware chooses its branch by them. Without
    // preload, the file waits in stream until GetHardwareId.
    if (preload) LoadIntoHardware();
    return true;
}

void LegacySound::LoadIntoHardware()
{
    g_CurrentFileName = fileName;
    // Music still gets an entry, without a wave, so that its volume can be addressed by id; the
    // track itself is found by name when played.
    if (kind != 0 && extension.compare(0, 4, ".mp3") == 0) {
        hardwareId = LegacyAudio_LoadMemory(nullptr, kind);
    } else if (kind >= 0 && kind != 3) {
        if (!stream && !wave) return;
        hardwareId = wave ? LegacyAudio_LoadMemory(wave, kind) : LegacyAudio_LoadStream(stream.get(), kind);
    } else if (kind == 3) {
        hardwareId = LegacyAudio_LoadMemory(nullptr, 3);
    }
    // Zero milliseconds still goes through the fade code, so the volume is applied by Tick. For a
    // music record this sets the shared music volume.
    if (hardwareId >= 0) LegacyAudio_SetVolume(hardwareId, volume, 0);
}

int32_t LegacySound::GetHardwareId()
{
    // A wave that failed to load still has an id and is not tried again. A record with nothing to
    // load keeps -1 and is tried on each call.
    if (hardwareId < 0) LoadIntoHardware();
    return hardwareId;
}

int32_t LegacySound::Discard()
{
    // The entry itself stays in the list, and the returned id still addresses it.
    const int32_t old = hardwareId;
    hardwareId = -1;
    return old;
}

void LegacySound::Restore()
{
    // Loading does not look at the old hardwareId, so without a Discard first this replaces it
    // with the id of another entry.
    if (preload) LoadIntoHardware();
}

// ---- by sound index ----

namespace {

// An empty name becomes null, which makes the front end go by the hardware id alone.
const char* NameOf(const LegacySound* r) { return r->fileName.empty() ? nullptr : r->fileName.c_str(); }

}  // namespace

void LegacySound_Play(int32_t sound, bool loop)
{
    if (LegacySound* r = Sound_GetRecord(sound)) {
        // Fetching the id may load the sound and queue its volume, so it comes before the play.
        const int32_t id = r->GetHardwareId();
        LegacyAudio_Play(NameOf(r), id, loop);
    }
}

void LegacySound_Stop(int32_t sound)
{
    if (LegacySound* r = Sound_GetRecord(sound)) {
        const int32_t id = r->GetHardwareId();
        LegacyAudio_Stop(NameOf(r), id);
    }
}

bool LegacySound_IsPlaying(int32_t sound)
{
    LegacySound* r = Sound_GetRecord(sound);
    if (!r) return false;
    // Even this query loads a sound that has not been used yet.
    const int32_t id = r->GetHardwareId();
    return LegacyAudio_IsPlaying(NameOf(r), id);
}
