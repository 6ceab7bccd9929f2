// The game's one road to the audio engine, and the hook every room starts
// with.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kMusicGroup = 1;
constexpr int kEffectPriority = 10;
constexpr int kMusicPriority = 100;
constexpr int kEffectGuardSteps = 3;
// Stands in playing_bgm instead of a voice id once the music has been stopped.
constexpr int kNoMusic = -4;
}  // namespace

// An effect starts at most once in three steps, however many ask for it.
void tsl_Script_play_se(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val sound = s.argument(0);
    const Val map = s.of(obj::sound_manager, var::map);
    // The key is looked for first, as a sound not yet guarded has no entry to read. A value above
    // 0 ends the call in silence; nothing in this function counts it down.
    if (s.call(fn_ds_map_exists, map, sound) && s.call(fn_ds_map_find_value, map, sound) > 0) return;
    // Voices of the same sound still running are cut first, so repeats do not pile up.
    s.call(fn_audio_stop_sound, sound);
    s.call(fn_audio_play_sound, sound, kEffectPriority, 0);
    s.call(fn_ds_map_set, map, sound, kEffectGuardSteps);
}

void tsl_Script_play_bgm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val sound = s.argument(0);
    // Asking for a piece that is already sounding changes nothing, neither its loop nor the
    // group's gain.
    if (s.call(fn_audio_is_playing, sound)) return;
    const Val loop = s.argument_or(1, 1);
    // The whole group is silenced before the new piece starts, or two pieces would overlap.
    s.call(fn_audio_group_stop_all, kMusicGroup);
    // Set before the piece plays, so it starts at the saved volume. A saved 20 gives 20 * 5 / 100
    // = 1, full gain, and the time of 0 applies it at once.
    s.call(fn_audio_group_set_gain, kMusicGroup, Val(s.of(obj::savedata, var::bgm_volume)) * 5 / 100, 0);
    // The voice id is kept, not the sound, because pausing and resuming act on this one voice.
    s.global(gvar::playing_bgm) = s.call(fn_audio_play_sound, sound, kMusicPriority, loop);
    s.script(tsl_Script_set_save_bgm_flag, sound);
}

void tsl_Script_stop_bgm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (s.argument_count() >= 1) {
        s.call(fn_audio_stop_sound, s.argument(0));
        if (Val(s.argument(0)) == Val(s.global(gvar::playing_bgm))) s.global(gvar::playing_bgm) = kNoMusic;
        return;
    }
    // With no argument the whole music group stops, whichever voice is remembered.
    s.call(fn_audio_group_stop_all, kMusicGroup);
    s.global(gvar::playing_bgm) = kNoMusic;
}

void tsl_Script_pause_bgm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.call(fn_audio_pause_sound, s.global(gvar::playing_bgm));
}

// A piece played once has ended by itself and left its voice id behind.
void tsl_Script_resume_bgm(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (s.call(fn_audio_exists, s.global(gvar::playing_bgm))) s.call(fn_audio_resume_sound, s.global(gvar::playing_bgm));
}

void tsl_Script_system_room_init(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    s.call(fn_instance_create, 0, 0, obj::input);
    s.call(fn_surface_resize, s.builtin(var_application_surface), 960, 540);
}
