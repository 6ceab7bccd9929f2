// The audio builtins: legacy sounds, CD audio, and the engine's sounds,
// voices, emitters, buffers, queues, groups and streams; and their
// registration.
// The order fixes every builtin's registry index, which compiled code binds by.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_emitter.h"
#include "runner/sound/audio_group.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sound/mci.h"
#include "runner/sound/mixer/debug_overlay.h"

namespace {

using Fn = void (*)(Value* result, Value* args);

// With -noaudio every builtin leaves the result as the caller prepared it.
template <Fn F>
void Guarded(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Adapts the short form to the signature the table needs. The instances and the argument count
    // are dropped here, so a wrapped builtin cannot tell how many arguments it was given.
    if (!g_AudioNoAudio) F(result, args);
}

int32_t Int(const Value* args, int n) { return Arg_GetInt32(args, n); }
// Inside the templates below that take a parameter called F, that parameter hides this function.
float F(const Value* args, int n) { return Arg_GetFloat(args, n); }

// Runs only while sound is on, so the answer tells which layer is in use: 1 for the new engine, 0
// for the legacy one. With -noaudio a script sees the result as it was prepared instead.
void System(Value* r, Value*) { Result_SetReal(r, g_AudioNewAudio ? 1 : 0); }
void PlaySound(Value* r, Value* a) { Result_SetReal(r, Audio_PlaySimpleSound(Int(a, 0), Arg_GetReal(a, 1), Int(a, 2))); }
void StopSound(Value*, Value* a) { Audio_StopSound(Int(a, 0)); }
void PauseSound(Value*, Value* a) { Audio_PauseSound(Int(a, 0)); }
void ResumeSound(Value*, Value* a) { Audio_ResumeSound(Int(a, 0)); }
void PauseAll(Value*, Value*) { Audio_PauseAll(); }
void ResumeAll(Value*, Value*) { Audio_ResumeAll(); }
// Yes and no go back to the script as the reals 1 and 0; the other queries below that ask a
// yes-or-no question do the same.
void IsPlaying(Value* r, Value* a) { Result_SetReal(r, Audio_IsPlaying(Int(a, 0)) ? 1 : 0); }
void IsPaused(Value* r, Value* a) { Result_SetReal(r, Audio_IsPaused(Int(a, 0)) ? 1 : 0); }
void Exists(Value* r, Value* a) { Result_SetReal(r, Audio_Exists(Int(a, 0)) ? 1 : 0); }
void GetType(Value* r, Value* a) { Result_SetReal(r, Audio_GetType(Int(a, 0))); }
void ChannelNum(Value*, Value* a) { Audio_SetChannelCount(Int(a, 0)); }

// A builtin is not told under which name it was called, so the name is a template argument and
// each old builtin gets a function of its own that can print it.
template <const char* Name>
void Deprecated(Value*, Value*)
{
    g_MainConsole->Output("%s :: deprecated function\n", Name);
}

// These are named arrays because a string literal cannot be a template argument, whereas the
// address of a static array can.
constexpr char kPlayMusic[] = "audio_play_music";
constexpr char kStopMusic[] = "audio_stop_music";
constexpr char kPauseMusic[] = "audio_pause_music";
constexpr char kResumeMusic[] = "audio_resume_music";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing";
constexpr char kMusicGain[] = "audio_music_gain";

// Unlike the other retired music builtins, which leave the result alone, this one has to answer:
// after the notice it reports 0, so a script waiting for the music to end does not wait forever.
void MusicIsPlaying(Value* r, Value* a)
{
    Deprecated<kMusicIsPlaying>(r, a);
    Result_SetReal(r, 0);
}

void SoundGain(Value*, Value* a) { Audio_SoundGain(Int(a, 0), Arg_GetFloat(a, 1), Int(a, 2)); }
void SoundPitch(Value*, Value* a) { Audio_SoundPitch(Int(a, 0), Arg_GetFloat(a, 1)); }
void StopAll(Value*, Value*) { Audio_StopAll(false); }
void SoundLength(Value* r, Value* a) { Result_SetReal(r, Audio_SoundLength(Int(a, 0))); }
void GetGain(Value* r, Value* a) { Result_SetReal(r, Audio_GetGain(Int(a, 0))); }
void GetPitch(Value* r, Value* a) { Result_SetReal(r, Audio_GetPitch(Int(a, 0))); }
// The name is a temporary string, and its characters stay valid until this statement ends, which
// covers the call that receives them.
void GetName(Value* r, Value* a) { Result_SetText(r, Audio_GetName(Int(a, 0)).c_str()); }
void SetTrackPos(Value*, Value* a) { Audio_SetTrackPos(Int(a, 0), Arg_GetFloat(a, 1)); }
void GetTrackPos(Value* r, Value* a) { Result_SetReal(r, Audio_GetTrackPos(Int(a, 0))); }
void GroupLoad(Value* r, Value* a) { Result_SetReal(r, AudioGroups_Load(Int(a, 0)) ? 1 : 0); }
void GroupUnload(Value* r, Value* a) { Result_SetReal(r, AudioGroups_Unload(Int(a, 0)) ? 1 : 0); }
void GroupIsLoaded(Value* r, Value* a) { Result_SetReal(r, AudioGroups_IsLoaded(Int(a, 0)) ? 1 : 0); }
void GroupProgress(Value* r, Value* a) { Result_SetReal(r, AudioGroups_GetProgress(Int(a, 0))); }
void GroupName(Value* r, Value* a) { Result_SetText(r, AudioGroups_GetName(Int(a, 0)).c_str()); }
void GroupStopAll(Value*, Value* a) { Audio_StopGroup(Int(a, 0)); }
void GroupSetGain(Value*, Value* a) { Audio_GroupGain(Int(a, 0), Arg_GetFloat(a, 1), Int(a, 2)); }

// The builtins without a listener argument act on listener 0. ListenerSetPosition and its siblings
// take the listener as argument 0, so their coordinates start at argument 1.
void ListenerPosition(Value*, Value* a) { Audio_ListenerPosition(0, F(a, 0), F(a, 1), F(a, 2)); }
void ListenerVelocity(Value*, Value* a) { Audio_ListenerVelocity(0, F(a, 0), F(a, 1), F(a, 2)); }
void ListenerOrientation(Value*, Value* a)
{
    Audio_ListenerOrientation(0, F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5));
}
void EmitterPosition(Value*, Value* a) { Audio_EmitterPosition(Int(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void EmitterVelocity(Value*, Value* a) { Audio_EmitterVelocity(Int(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void EmitterCreate(Value* r, Value*) { Result_SetReal(r, Audio_CreateEmitter()); }
void EmitterFree(Value*, Value* a) { Audio_FreeEmitter(Int(a, 0)); }
void PlaySoundOn(Value* r, Value* a)
{
    Result_SetReal(r, Audio_PlaySound(Int(a, 0), Int(a, 1), Int(a, 2), Arg_GetReal(a, 3)));
}
// Six floats stand between the integer at 0 and the integer at 7, and the last read is argument 8,
// so the table row has to declare nine arguments.
void PlaySoundAt(Value* r, Value* a)
{
    Result_SetReal(r, Audio_PlaySoundAt(Int(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), Int(a, 7),
                                        Arg_GetReal(a, 8)));
}
void FalloffSetModel(Value*, Value* a) { Audio_SetFalloffModel(Int(a, 0)); }
// Like the listener builtins without an index, this sets the gain of listener 0; SetMasterGain
// takes the listener from the script.
void MasterGain(Value*, Value* a) { Audio_SetMasterGain(0, F(a, 0)); }
void EmitterExists(Value* r, Value* a) { Result_SetReal(r, Audio_EmitterExists(Int(a, 0)) ? 1 : 0); }
void EmitterGain(Value*, Value* a) { Audio_EmitterGain(Int(a, 0), F(a, 1)); }
void EmitterPitch(Value*, Value* a) { Audio_EmitterPitch(Int(a, 0), F(a, 1)); }
void EmitterFalloff(Value*, Value* a) { Audio_EmitterFalloff(Int(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void EmitterGetGain(Value* r, Value* a) { Result_SetReal(r, Audio_EmitterGetGain(Int(a, 0))); }
void EmitterGetPitch(Value* r, Value* a) { Result_SetReal(r, Audio_EmitterGetPitch(Int(a, 0))); }

// One template serves six builtins: Get chooses position or velocity, and Field chooses the axis.
// audio_emitter_get_vy, for example, is Audio_EmitterGetVelocity with &Vec3f::y. Each call fetches
// the whole vector and answers one component.
template <Vec3f (*Get)(int32_t), float Vec3f::*Field>
void EmitterComponent(Value* r, Value* a)
{
    Result_SetReal(r, Get(Int(a, 0)).*Field);
}

void ListenerSetPosition(Value*, Value* a) { Audio_ListenerPosition(Int(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void ListenerSetVelocity(Value*, Value* a) { Audio_ListenerVelocity(Int(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void ListenerSetOrientation(Value*, Value* a)
{
    Audio_ListenerOrientation(Int(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6));
}
void ListenerGetData(Value* r, Value* a) { Result_SetReal(r, Audio_ListenerGetData(Int(a, 0))); }
void SetMasterGain(Value*, Value* a) { Audio_SetMasterGain(Int(a, 0), F(a, 1)); }
void GetMasterGain(Value* r, Value* a) { Result_SetReal(r, Audio_GetMasterGain(Int(a, 0))); }
void SoundGetListenerMask(Value* r, Value* a) { Result_SetReal(r, Audio_GetListenerMask(Int(a, 0))); }
// The mask is read as 64 bits and then cut to 32, because a mask with the top bit set, such as
// 0xFFFFFFFF, is too large for a signed 32-bit integer. A script passing -1 also ends up with all
// 32 bits set.
void SoundSetListenerMask(Value*, Value* a) { Audio_SetListenerMask(Int(a, 0), uint32_t(Arg_GetInt64(a, 1))); }
void EmitterGetListenerMask(Value* r, Value* a) { Result_SetReal(r, Audio_EmitterGetListenerMask(Int(a, 0))); }
// Reads its mask through 64 bits for the same reason as SoundSetListenerMask.
void EmitterSetListenerMask(Value*, Value* a)
{
    Audio_EmitterSetListenerMask(Int(a, 0), uint32_t(Arg_GetInt64(a, 1)));
}
void GetListenerMask(Value* r, Value*) { Result_SetReal(r, Audio_GetDefaultListenerMask()); }
// The mask is argument 0 here, since this sets the default and names no sound or emitter.
void SetListenerMask(Value*, Value* a) { Audio_SetDefaultListenerMask(uint32_t(Arg_GetInt64(a, 0))); }
void GetListenerInfo(Value* r, Value* a) { Result_SetReal(r, Audio_GetListenerInfo(Int(a, 0))); }
void GetListenerCount(Value* r, Value*) { Result_SetReal(r, Audio_GetListenerCount()); }

void CreateBufferSound(Value* r, Value* a)
{
    Result_SetReal(r, Audio_CreateBufferSound(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4), Int(a, 5)));
}
void FreeBufferSound(Value* r, Value* a) { Result_SetReal(r, Audio_FreeBufferSound(Int(a, 0))); }
void CreatePlayQueue(Value* r, Value* a) { Result_SetReal(r, Audio_CreatePlayQueue(Int(a, 0), Int(a, 1), Int(a, 2))); }
void FreePlayQueue(Value* r, Value* a) { Result_SetReal(r, Audio_FreePlayQueue(Int(a, 0))); }
void QueueSound(Value* r, Value* a) { Result_SetReal(r, Audio_QueueSound(Int(a, 0), Int(a, 1), Int(a, 2), Int(a, 3))); }
void StartRecording(Value* r, Value* a) { Result_SetReal(r, Audio_StartRecording(Int(a, 0))); }
// Stopping a recorder works with -noaudio too.
void StopRecording(Value* r, CInstance*, CInstance*, int32_t, Value* a)
{
    // Written with the full signature and entered in the table without Guarded, which is what
    // keeps the sound-off test away from it.
    Result_SetReal(r, Audio_StopRecording(Int(a, 0)));
}
void RecorderCount(Value* r, Value*) { Result_SetReal(r, Audio_GetRecorderCount()); }
void RecorderInfo(Value* r, Value* a) { Result_SetReal(r, Audio_GetRecorderInfo(Int(a, 0))); }
void CreateStream(Value* r, Value* a) { Result_SetReal(r, Audio_CreateStream(Arg_GetString(a, 0))); }
void DestroyStream(Value* r, Value* a) { Result_SetReal(r, Audio_DestroyStream(Int(a, 0))); }

// Any nonzero integer asks for a looping group. The choice is made here once, as the group's
// thread receives it when it starts.
void CreateSyncGroup(Value* r, Value* a) { Result_SetReal(r, Audio_CreateSyncGroup(Int(a, 0) != 0)); }
void DestroySyncGroup(Value*, Value* a) { Audio_DestroySyncGroup(Int(a, 0)); }
// The group comes first and the sound second. The answer is -1 if the sound does not exist, is not
// an Ogg sound or belongs to an audio group that is not loaded.
void PlayInSyncGroup(Value* r, Value* a) { Result_SetReal(r, Audio_PlayInSyncGroup(Int(a, 0), Int(a, 1))); }
void StartSyncGroup(Value*, Value* a) { Audio_StartSyncGroup(Int(a, 0)); }
void PauseSyncGroup(Value*, Value* a) { Audio_PauseSyncGroup(Int(a, 0)); }
void ResumeSyncGroup(Value*, Value* a) { Audio_ResumeSyncGroup(Int(a, 0)); }
void StopSyncGroup(Value*, Value* a) { Audio_StopSyncGroup(Int(a, 0)); }
void SyncGroupTrackPos(Value* r, Value* a) { Result_SetReal(r, Audio_SyncGroupGetTrackPos(Int(a, 0))); }
void SyncGroupDebug(Value*, Value* a) { Audio_SyncGroupDebug(Int(a, 0)); }
void SyncGroupIsPlaying(Value* r, Value* a) { Result_SetReal(r, Audio_SyncGroupIsPlaying(Int(a, 0)) ? 1 : 0); }
void AudioDebug(Value*, Value* a)
{
    constexpr uint32_t kMixerDisplay = 0x10;
    // Only the mixer's bit is touched, so the sync-group display, which has bit 0x20 of the same
    // flags, can be shown or hidden independently.
    if (Int(a, 0) != 0) DebugOverlay_Flags |= kMixerDisplay;
    else DebugOverlay_Flags &= ~kMixerDisplay;
}

// The legacy sound builtins act only with the legacy layer in use and sound on.
bool LegacyOn() { return !g_AudioNewAudio && !g_AudioNoAudio; }

template <Fn F>
void Legacy(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // When the test fails, the call is silent and the result stays as the caller prepared it, even
    // for a query such as sound_isplaying. The arguments are not looked at either, so a missing
    // sound raises no error then.
    if (LegacyOn()) F(result, args);
}

// The named sound's record; a missing one is a script error.
LegacySound* Record(Value* args)
{
    LegacySound* r = Sound_GetRecord(Int(args, 0));
    // The report does not end this function: null still goes back to the caller, which has to test
    // it before using the record.
    if (!r) Error_Report("Sound does not exist.", false);
    return r;
}

// The builtins of effects, pan and 3D settings check the sound and nothing else.
void CheckSound(Value*, Value* a) { Record(a); }
// Stands in for builtins that have no effect here. Their rows must remain, since removing one
// would shift the index of every row after it.
void NoEffect(Value*, Value*) {}

// Shared by sound_play and sound_loop, which differ only in the flag. With a missing sound, Record
// reports the error and nothing is played.
void SoundPlayOrLoop(Value* a, bool loop)
{
    if (LegacySound* r = Record(a)) {
        LegacySound_Play(Int(a, 0), loop);
        // The volume kept in the record is applied again after each start, so a level set earlier
        // with sound_volume also holds for this play. The final 0 is the argument that sound_fade
        // fills from the script.
        LegacyAudio_SetVolume(r->hardwareId, r->volume, 0);
    }
}
void SoundPlay(Value*, Value* a) { SoundPlayOrLoop(a, false); }
void SoundLoop(Value*, Value* a) { SoundPlayOrLoop(a, true); }
void SoundStop(Value*, Value* a)
{
    // The record itself is not needed; the test makes sure a missing sound gives a script error
    // and no stop call.
    if (Record(a)) LegacySound_Stop(Int(a, 0));
}
void SoundStopAll(Value*, Value*) { LegacyAudio_StopAll(); }
// Does not go through Record, so asking about a missing sound raises no error from this builtin.
void SoundIsPlaying(Value* r, Value* a) { Result_SetReal(r, LegacySound_IsPlaying(Int(a, 0)) ? 1 : 0); }
void SoundVolume(Value*, Value* a)
{
    if (LegacySound* r = Record(a)) {
        // Kept in the record as well as applied below, because SoundPlayOrLoop reads it back at
        // the next start.
        r->volume = Arg_GetReal(a, 1);
        LegacyAudio_SetVolume(r->GetHardwareId(), r->volume, 0);
    }
}
void SoundFade(Value*, Value* a)
{
    // The target volume is not written to the record, so the next sound_play starts at the volume
    // last stored there and not at the faded one.
    if (LegacySound* r = Record(a)) LegacyAudio_SetVolume(r->GetHardwareId(), Arg_GetReal(a, 1), Int(a, 2));
}
void SoundGlobalVolume(Value*, Value* a) { LegacyAudio_SetGlobalVolume(F(a, 0)); }

// The CD builtins answer whatever the audio flags say.
template <void (*F)()>
void CdCommand(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    // The CD functions take nothing and answer nothing, so this wrapper only drops the five
    // builtin arguments. As it tests no audio flag, its rows need neither Guarded nor Legacy.
    F();
}
// R must be the exact return type of the CD function, because a function pointer is not converted
// to one with another return type. That is why the rows spell out bool or int32_t.
template <typename R, R (*F)()>
void CdQuery(Value* r, CInstance*, CInstance*, int32_t, Value*)
{
    // The cast lets one wrapper serve both kinds of answer: true becomes 1.0, and a track number
    // becomes the equal real.
    Result_SetReal(r, double(F()));
}
// For CD commands with one integer argument, such as cd_set_position; the result is left alone.
template <void (*F)(int32_t)>
void CdCommand1(Value*, CInstance*, CInstance*, int32_t, Value* a)
{
    F(Int(a, 0));
}
void CdTrackLength(Value* r, CInstance*, CInstance*, int32_t, Value* a) { Result_SetReal(r, CD_TrackLength(Int(a, 0))); }
// Needs a function of its own because the CD wrappers above pass at most one argument.
void CdPlay(Value*, CInstance*, CInstance*, int32_t, Value* a) { CD_Play(Int(a, 0), Int(a, 1)); }
void MciCommand(Value* r, CInstance*, CInstance*, int32_t, Value* a)
{
    // Zeroed so that a command which writes no answer gives the script an empty string and not
    // leftover stack bytes. There is room for 255 characters and the terminator.
    char answer[256] = {};
    // The null last argument means that no window is named to receive a notification when the
    // command completes.
    mciSendStringA(Arg_GetString(a, 0), answer, int32_t(sizeof answer), nullptr);
    Result_SetText(r, answer);
}

// One builtin as it is registered. argumentCount must cover the highest argument index the
// function reads, because the wrappers discard the actual count and the builtins here do not check
// it.
struct Row {
    const char* name;
    BuiltinFn function;
    int32_t argumentCount;
    uint8_t flag;
};

// A row's place is part of its meaning: a new row put in after sound_loop would move sound_stop
// from third to fourth and shift everything behind it. Retired builtins therefore keep their rows
// with Deprecated or NoEffect. The wrapper in a row decides when it acts: Legacy needs the old
// layer with sound on, Guarded needs only sound on, and a function named directly runs regardless
// of the audio flags.
const Row kRows[] = {
    {"sound_play", Legacy<SoundPlay>, 1, 0},
    {"sound_loop", Legacy<SoundLoop>, 1, 0},
    {"sound_stop", Legacy<SoundStop>, 1, 0},
    {"sound_stop_all", Legacy<SoundStopAll>, 0, 0},
    {"sound_isplaying", Legacy<SoundIsPlaying>, 1, 0},
    {"sound_volume", Legacy<SoundVolume>, 2, 0},
    {"sound_fade", Legacy<SoundFade>, 3, 0},
    {"sound_pan", Legacy<CheckSound>, 2, 0},
    {"sound_background_tempo", Legacy<NoEffect>, 1, 0},
    {"sound_global_volume", Legacy<SoundGlobalVolume>, 1, 0},
    {"sound_set_search_directory", Legacy<NoEffect>, 1, 0},
    {"sound_effect_set", Legacy<CheckSound>, 2, 1},
    {"sound_effect_chorus", Legacy<CheckSound>, 8, 1},
    {"sound_effect_compressor", Legacy<CheckSound>, 7, 1},
    {"sound_effect_echo", Legacy<CheckSound>, 6, 1},
    {"sound_effect_flanger", Legacy<CheckSound>, 8, 1},
    {"sound_effect_gargle", Legacy<CheckSound>, 3, 1},
    {"sound_effect_equalizer", Legacy<CheckSound>, 4, 1},
    {"sound_effect_reverb", Legacy<CheckSound>, 5, 1},
    {"sound_3d_set_sound_position", Legacy<CheckSound>, 4, 1},
    {"sound_3d_set_sound_velocity", Legacy<CheckSound>, 4, 1},
    {"sound_3d_set_sound_distance", Legacy<CheckSound>, 3, 1},
    {"sound_3d_set_sound_cone", Legacy<CheckSound>, 7, 1},
    {"cd_init", CdCommand<CD_Init>, 0, 1},
    {"cd_present", CdQuery<bool, CD_Present>, 0, 1},
    {"cd_number", CdQuery<int32_t, CD_Number>, 0, 1},
    {"cd_playing", CdQuery<bool, CD_Playing>, 0, 1},
    {"cd_paused", CdQuery<bool, CD_Paused>, 0, 1},
    {"cd_track", CdQuery<int32_t, CD_Track>, 0, 1},
    {"cd_length", CdQuery<int32_t, CD_Length>, 0, 1},
    {"cd_track_length", CdTrackLength, 1, 1},
    {"cd_position", CdQuery<int32_t, CD_Position>, 0, 1},
    {"cd_track_position", CdQuery<int32_t, CD_TrackPosition>, 0, 1},
    {"cd_play", CdPlay, 2, 1},
    {"cd_stop", CdCommand<CD_Stop>, 0, 1},
    {"cd_pause", CdCommand<CD_Pause>, 0, 1},
    {"cd_resume", CdCommand<CD_Resume>, 0, 1},
    {"cd_set_position", CdCommand1<CD_SetPosition>, 1, 1},
    {"cd_set_track_position", CdCommand1<CD_SetTrackPosition>, 1, 1},
    {"cd_open_door", CdCommand<CD_OpenDoor>, 0, 1},
    {"cd_close_door", CdCommand<CD_CloseDoor>, 0, 1},
    {"MCI_command", MciCommand, 1, 1},
    {"audio_listener_position", Guarded<ListenerPosition>, 3, 1},
    {"audio_listener_velocity", Guarded<ListenerVelocity>, 3, 1},
    {"audio_listener_orientation", Guarded<ListenerOrientation>, 6, 1},
    {"audio_emitter_position", Guarded<EmitterPosition>, 4, 1},
    {"audio_emitter_velocity", Guarded<EmitterVelocity>, 4, 1},
    {"audio_system", Guarded<System>, 0, 1},
    {"audio_emitter_create", Guarded<EmitterCreate>, 0, 1},
    {"audio_emitter_free", Guarded<EmitterFree>, 1, 1},
    {"audio_play_sound", Guarded<PlaySound>, 3, 1},
    {"audio_play_sound_on", Guarded<PlaySoundOn>, 4, 1},
    {"audio_play_sound_at", Guarded<PlaySoundAt>, 9, 1},
    {"audio_falloff_set_model", Guarded<FalloffSetModel>, 1, 1},
    {"audio_stop_sound", Guarded<StopSound>, 1, 1},
    {"audio_pause_sound", Guarded<PauseSound>, 1, 1},
    {"audio_resume_sound", Guarded<ResumeSound>, 1, 1},
    {"audio_pause_all", Guarded<PauseAll>, 0, 1},
    {"audio_resume_all", Guarded<ResumeAll>, 0, 1},
    {"audio_is_playing", Guarded<IsPlaying>, 1, 1},
    {"audio_is_paused", Guarded<IsPaused>, 1, 1},
    {"audio_exists", Guarded<Exists>, 1, 1},
    {"audio_master_gain", Guarded<MasterGain>, 1, 1},
    {"audio_emitter_exists", Guarded<EmitterExists>, 1, 1},
    {"audio_get_type", Guarded<GetType>, 1, 1},
    {"audio_emitter_gain", Guarded<EmitterGain>, 2, 1},
    {"audio_emitter_pitch", Guarded<EmitterPitch>, 2, 1},
    {"audio_emitter_falloff", Guarded<EmitterFalloff>, 4, 1},
    {"audio_channel_num", Guarded<ChannelNum>, 1, 1},
    {"audio_play_music", Guarded<Deprecated<kPlayMusic>>, 2, 0},
    {"audio_stop_music", Guarded<Deprecated<kStopMusic>>, 0, 1},
    {"audio_pause_music", Guarded<Deprecated<kPauseMusic>>, 0, 1},
    {"audio_resume_music", Guarded<Deprecated<kResumeMusic>>, 0, 1},
    {"audio_music_is_playing", Guarded<MusicIsPlaying>, 0, 1},
    {"audio_music_gain", Guarded<Deprecated<kMusicGain>>, 2, 1},
    {"audio_sound_gain", Guarded<SoundGain>, 3, 1},
    {"audio_sound_pitch", Guarded<SoundPitch>, 2, 1},
    {"audio_stop_all", Guarded<StopAll>, 0, 1},
    {"audio_sound_length", Guarded<SoundLength>, 1, 1},
    {"audio_emitter_get_gain", Guarded<EmitterGetGain>, 1, 1},
    {"audio_emitter_get_pitch", Guarded<EmitterGetPitch>, 1, 1},
    {"audio_emitter_get_x", Guarded<EmitterComponent<Audio_EmitterGetPosition, &Vec3f::x>>, 1, 1},
    {"audio_emitter_get_y", Guarded<EmitterComponent<Audio_EmitterGetPosition, &Vec3f::y>>, 1, 1},
    {"audio_emitter_get_z", Guarded<EmitterComponent<Audio_EmitterGetPosition, &Vec3f::z>>, 1, 1},
    {"audio_emitter_get_vx", Guarded<EmitterComponent<Audio_EmitterGetVelocity, &Vec3f::x>>, 1, 1},
    {"audio_emitter_get_vy", Guarded<EmitterComponent<Audio_EmitterGetVelocity, &Vec3f::y>>, 1, 1},
    {"audio_emitter_get_vz", Guarded<EmitterComponent<Audio_EmitterGetVelocity, &Vec3f::z>>, 1, 1},
    {"audio_listener_set_position", Guarded<ListenerSetPosition>, 4, 1},
    {"audio_listener_set_velocity", Guarded<ListenerSetVelocity>, 4, 1},
    {"audio_listener_set_orientation", Guarded<ListenerSetOrientation>, 7, 1},
    {"audio_listener_get_data", Guarded<ListenerGetData>, 1, 1},
    {"audio_set_master_gain", Guarded<SetMasterGain>, 2, 1},
    {"audio_get_master_gain", Guarded<GetMasterGain>, 1, 1},
    {"audio_sound_get_gain", Guarded<GetGain>, 1, 1},
    {"audio_sound_get_pitch", Guarded<GetPitch>, 1, 1},
    {"audio_get_name", Guarded<GetName>, 1, 1},
    {"audio_sound_set_track_position", Guarded<SetTrackPos>, 2, 1},
    {"audio_sound_get_track_position", Guarded<GetTrackPos>, 1, 1},
    {"audio_group_load", Guarded<GroupLoad>, 1, 0},
    {"audio_group_unload", Guarded<GroupUnload>, 1, 0},
    {"audio_group_is_loaded", Guarded<GroupIsLoaded>, 1, 0},
    {"audio_group_load_progress", Guarded<GroupProgress>, 1, 0},
    {"audio_group_name", Guarded<GroupName>, 1, 0},
    {"audio_group_stop_all", Guarded<GroupStopAll>, 1, 0},
    {"audio_group_set_gain", Guarded<GroupSetGain>, 3, 0},
    {"audio_create_buffer_sound", Guarded<CreateBufferSound>, 6, 0},
    {"audio_free_buffer_sound", Guarded<FreeBufferSound>, 1, 0},
    {"audio_create_play_queue", Guarded<CreatePlayQueue>, 3, 0},
    {"audio_free_play_queue", Guarded<FreePlayQueue>, 1, 0},
    {"audio_queue_sound", Guarded<QueueSound>, 4, 0},
    {"audio_start_recording", Guarded<StartRecording>, 1, 0},
    {"audio_stop_recording", StopRecording, 1, 0},
    {"audio_get_recorder_count", Guarded<RecorderCount>, 0, 0},
    {"audio_get_recorder_info", Guarded<RecorderInfo>, 1, 0},
    {"audio_sound_get_listener_mask", Guarded<SoundGetListenerMask>, 1, 1},
    {"audio_sound_set_listener_mask", Guarded<SoundSetListenerMask>, 2, 1},
    {"audio_emitter_get_listener_mask", Guarded<EmitterGetListenerMask>, 1, 1},
    {"audio_emitter_set_listener_mask", Guarded<EmitterSetListenerMask>, 2, 1},
    {"audio_get_listener_mask", Guarded<GetListenerMask>, 0, 1},
    {"audio_set_listener_mask", Guarded<SetListenerMask>, 1, 1},
    {"audio_get_listener_info", Guarded<GetListenerInfo>, 1, 1},
    {"audio_get_listener_count", Guarded<GetListenerCount>, 0, 1},
    {"audio_create_sync_group", Guarded<CreateSyncGroup>, 1, 0},
    {"audio_destroy_sync_group", Guarded<DestroySyncGroup>, 1, 0},
    {"audio_play_in_sync_group", Guarded<PlayInSyncGroup>, 2, 0},
    {"audio_start_sync_group", Guarded<StartSyncGroup>, 1, 0},
    {"audio_pause_sync_group", Guarded<PauseSyncGroup>, 1, 0},
    {"audio_resume_sync_group", Guarded<ResumeSyncGroup>, 1, 0},
    {"audio_stop_sync_group", Guarded<StopSyncGroup>, 1, 0},
    {"audio_sync_group_get_track_pos", Guarded<SyncGroupTrackPos>, 1, 0},
    {"audio_sync_group_debug", Guarded<SyncGroupDebug>, 1, 0},
    {"audio_sync_group_is_playing", Guarded<SyncGroupIsPlaying>, 1, 0},
    {"audio_create_stream", Guarded<CreateStream>, 1, 0},
    {"audio_destroy_stream", Guarded<DestroyStream>, 1, 0},
    {"audio_debug", Guarded<AudioDebug>, 1, 0},
};

}  // namespace

void Audio_RegisterBuiltins()
{
    // Goes strictly from top to bottom. Sorting the rows, or leaving some out under a condition,
    // would give later builtins other indexes than the ones compiled code was bound to.
    for (const Row& r : kRows) Builtin_Register(r.name, r.function, r.argumentCount, r.flag);
}
