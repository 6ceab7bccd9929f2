// The builtins over sounds, voices and audio groups, and their registration.
// The order fixes every builtin's registry index, which compiled code binds by.
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/library/builtin_result.h"
#include "runner/run/register_builtins.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_group.h"

namespace {

using Fn = void (*)(Value* result, Value* args);

// With -noaudio every builtin leaves the result as the caller prepared it.
template <Fn F>
void Guarded(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!g_AudioNoAudio) F(result, args);
}

int32_t Int(const Value* args, int n) { return Arg_GetInt32(args, n); }

void System(Value* r, Value*) { Result_SetReal(r, g_AudioNewAudio ? 1 : 0); }
void PlaySound(Value* r, Value* a) { Result_SetReal(r, Audio_PlaySimpleSound(Int(a, 0), Arg_GetReal(a, 1), Int(a, 2))); }
void StopSound(Value*, Value* a) { Audio_StopSound(Int(a, 0)); }
void PauseSound(Value*, Value* a) { Audio_PauseSound(Int(a, 0)); }
void ResumeSound(Value*, Value* a) { Audio_ResumeSound(Int(a, 0)); }
void PauseAll(Value*, Value*) { Audio_PauseAll(); }
void ResumeAll(Value*, Value*) { Audio_ResumeAll(); }
void IsPlaying(Value* r, Value* a) { Result_SetReal(r, Audio_IsPlaying(Int(a, 0)) ? 1 : 0); }
void IsPaused(Value* r, Value* a) { Result_SetReal(r, Audio_IsPaused(Int(a, 0)) ? 1 : 0); }
void Exists(Value* r, Value* a) { Result_SetReal(r, Audio_Exists(Int(a, 0)) ? 1 : 0); }
void GetType(Value* r, Value* a) { Result_SetReal(r, Audio_GetType(Int(a, 0))); }
void ChannelNum(Value*, Value* a) { Audio_SetChannelCount(Int(a, 0)); }

template <const char* Name>
void Deprecated(Value*, Value*)
{
    g_MainConsole->Output("%s :: deprecated function\n", Name);
}

constexpr char kPlayMusic[] = "audio_play_music";
constexpr char kStopMusic[] = "audio_stop_music";
constexpr char kPauseMusic[] = "audio_pause_music";
constexpr char kResumeMusic[] = "audio_resume_music";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing";
constexpr char kMusicGain[] = "audio_music_gain";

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

struct Row {
    const char* name;
    BuiltinFn function;
    int32_t argumentCount;
    uint8_t flag;
};

const Row kRows[] = {
    {"audio_system", Guarded<System>, 0, 1},
    {"audio_play_sound", Guarded<PlaySound>, 3, 1},
    {"audio_stop_sound", Guarded<StopSound>, 1, 1},
    {"audio_pause_sound", Guarded<PauseSound>, 1, 1},
    {"audio_resume_sound", Guarded<ResumeSound>, 1, 1},
    {"audio_pause_all", Guarded<PauseAll>, 0, 1},
    {"audio_resume_all", Guarded<ResumeAll>, 0, 1},
    {"audio_is_playing", Guarded<IsPlaying>, 1, 1},
    {"audio_is_paused", Guarded<IsPaused>, 1, 1},
    {"audio_exists", Guarded<Exists>, 1, 1},
    {"audio_get_type", Guarded<GetType>, 1, 1},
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
};

}  // namespace

void Audio_RegisterBuiltins()
{
    for (const Row& r : kRows) Builtin_Register(r.name, r.function, r.argumentCount, r.flag);
}
