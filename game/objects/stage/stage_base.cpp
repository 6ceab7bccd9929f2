// The stage controller's common part: the stage start (seed, recorded or
// restored run values, the player and the stage's drawers), quits, restarts
// and the end of a played-back run, and the scroll that turns the
// controller's own motion into whole-pixel shifts of the scenery.
#include <cmath>
#include <string>

#include "game/objects/stage/end_menu.h"
#include "game/objects/system/input_record.h"
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;

namespace {
constexpr double kPlayerX = 240;
constexpr double kPlayerY = 432;
constexpr double kSkyHeight = 96;
constexpr int kMusicGroup = 1;
constexpr int kEndOfReplayMenu = 3;
constexpr int kDemoFadeMs = 500;
constexpr int kDemoLeaveFrames = 30;
constexpr int kChallengeMode = 3;
// Scroll shifts the tile layers at these depths; tiles at another depth stay where they are.
constexpr double kTileDepths[] = {1000001, 1000000, 999999, 999998};

// The run values each stage records at its start and a playback restores,
// after the seed, in the order they are written.
struct StageKey {
    // The stage number is appended to form the stored name, so stage 3's score is kept under
    // "score3". Record and Restore walk the same table, which keeps the two sides matched.
    const char* key;
    Var global;
};
const StageKey kStageKeys[] = {
    {"score", gvar::now_score},
    {"pow_gauge", gvar::pow_gauge},
    {"pow_level", gvar::pow_level},
    {"item_num_normal", gvar::item_num_normal},
    {"item_num_bonus", gvar::item_num_bonus},
    {"item_num_ext", gvar::item_num_ext},
    {"extend_num", gvar::extend_num},
    {"graze", gvar::graze},
    {"rank", gvar::rank},
    {"rank_count", gvar::rank_count},
    {"item_score", gvar::item_score},
    {"rest", gvar::rest},
    {"potato", gvar::potato},
};

Val RepGet(const Script& s, const std::string& key) { return s.script(tsl_Script_get_rep_save, key.c_str(), 0); }
void RepSet(const Script& s, const std::string& key, const Val& value)
{
    s.script(tsl_Script_set_rep_save, key.c_str(), value);
}

// A replay file is outside input: a value that is not a number (a damaged or
// edited file) restores as 0 so later arithmetic cannot turn it into text.
Val RepNumber(const Script& s, const std::string& key)
{
    const Val value = RepGet(s, key);
    if (value.is_number()) return Val(value.real());
    if (g_MainConsole) g_MainConsole->Output("replay value %s is not a number; 0 is used\n", key.c_str());
    return Val(0);
}

// The frames a playback of the stage runs: the stored length, but never past
// the end of the stage's record, which a file's length may overstate.
Val RecordedLength(const Script& s, const std::string& n)
{
    // A stored length of 5000 with a 4200-frame record gives 4200, while a length of 4000 is
    // returned unchanged. A record that is not valid counts as 0 frames, so a positive length then
    // becomes 0.
    const Val length = RepNumber(s, "length" + n);
    const Val record = RepGet(s, "input" + n);
    const int32_t frames = InputRecord_IsValid(record.get()) ? InputRecord_Frames(record.get()) : 0;
    if (!(length.real() > frames)) return length;
    if (g_MainConsole)
        g_MainConsole->Output("replay length%s is %.17g frames but its record holds %d; playback ends after %d\n",
                              n.c_str(), length.real(), frames, frames);
    return Val(frames);
}

// Indexed by the chara global, 0 to 2.
const int32_t kPlayers[] = {obj::player_eldy, obj::player_diana, obj::player_ange};

// Runs once per run, when firststage_flag is set. It must come before Record, which writes to the
// replay manager made here.
void RunStart(Script& s)
{
    s.script(tsl_Script_game_setting_load);
    // A restart (quit_flag 2) returns to this room, whichever stage the run has reached by then.
    s.global(gvar::first_stage) = Val(s.builtin(var_room));
    if (Val(s.global(gvar::replay)) == Val(0)) {
        // A manager left from an earlier run is removed first, so the new run starts with one
        // manager and an empty map.
        for (CInstance* it : s.with(obj::replay_manager)) {
            (void)it;
            s.call(fn_instance_destroy);
        }
        const Val manager = s.call(fn_instance_create, 0, 0, obj::replay_manager);
        s.of(manager.i32(), var::map) = s.call(fn_ds_map_create);
        RepSet(s, "mode", s.global(gvar::mode));
        RepSet(s, "def", s.global(gvar::def));
        RepSet(s, "chara", s.global(gvar::chara));
        const Val mode = s.global(gvar::mode);
        if (mode == Val(0) || mode == Val(1)) {
            // The key joins both numbers without a separator: chara 2 with def 1 counts under
            // "chara_count21".
            const Val key = Val("chara_count") + s.call(fn_string, s.global(gvar::chara)) +
                            s.call(fn_string, s.global(gvar::def));
            s.script(tsl_Script_add_save, key, 1);
        }
    } else {
        s.global(gvar::hi_score) = RepNumber(s, "hiscore");
    }
}

void Record(Script& s, const std::string& n)
{
    // The clock value is stored as well as used, so that a playback can seed the generator
    // identically and draw the same random numbers.
    s.my(var::seed) = Val(s.builtin(var_current_time));
    s.call(fn_random_set_seed, s.my(var::seed));
    RepSet(s, "seed" + n, s.my(var::seed));
    for (const StageKey& k : kStageKeys) RepSet(s, k.key + n, s.global(k.global));
    // This key has no stage number, so each new stage overwrites it and it ends up holding the
    // last stage reached.
    RepSet(s, "stage_end", s.global(gvar::stage));
    if (Val(s.global(gvar::mode)) == Val(kChallengeMode)) RepSet(s, "challenge_id", s.global(gvar::challenge_id));
    s.of(obj::replay_manager, var::count) = 0;
}

// The playback side of Record: it seeds the generator and puts the run values back as they stood
// at the stage's start, then loads the countdown and the flag that Step_1 uses to end a run that
// stopped mid-stage.
void Restore(Script& s, const std::string& n)
{
    s.my(var::seed) = RepNumber(s, "seed" + n);
    s.call(fn_random_set_seed, s.my(var::seed));
    for (const StageKey& k : kStageKeys) s.global(k.global) = RepNumber(s, k.key + n);
    if (Val(s.global(gvar::mode)) == Val(kChallengeMode)) s.global(gvar::challenge_id) = RepNumber(s, "challenge_id");
    s.my(var::rep_count) = RecordedLength(s, n);
    s.my(var::mid_end_flag) = RepNumber(s, "mid_end" + n);
}

// The whole part toward zero goes out as a shift; the rest stays owed.
double TakeWhole(Ref owed)
{
    // Truncation treats both directions alike: 2.75 gives 2 and leaves 0.75, -1.5 gives -1 and
    // leaves -0.5. Since the remainder is kept, slow scrolling loses no distance.
    const double whole = std::trunc(owed.real());
    owed = owed.real() - whole;
    return whole;
}

void Scroll(Script& s)
{
    // At 0.4 pixels a step the debt grows to 0.4, 0.8, then 1.2; the third step shifts everything
    // by 1 and keeps 0.2. Tiles and objects get the same whole shift, so they stay aligned.
    const double dx = TakeWhole(s.my(var::move_x));
    const double dy = TakeWhole(s.my(var::move_y));
    if (dx == 0 && dy == 0) return;
    for (double depth : kTileDepths) s.call(fn_tile_layer_shift, depth, dx, dy);
    for (int32_t target : {obj::map_obj, obj::ground_enemy}) {
        for (CInstance* it : s.with(target)) s.on(it).set_position(it->x + dx, it->y + dy);
    }
    for (CInstance* it : s.with(obj::enemy_de_base)) {
        // Within the loop the flag is read from the enemy being visited, so only enemies with
        // floor_flag set move with the ground.
        if (s.my(var::floor_flag)) s.on(it).set_position(it->x + dx, it->y + dy);
    }
}

void EndPlayback(Script& s)
{
    // A playback the player chose stops on a menu; a demo has no menu and fades its music while it
    // goes back to back_room.
    if (Val(s.global(gvar::demo)) == Val(0)) {
        s.script(tsl_Script_stop_bgm);
        Stage_OpenEndMenu(s, kEndOfReplayMenu);
    } else {
        s.call(fn_audio_group_set_gain, kMusicGroup, 0, kDemoFadeMs);
        s.script(tsl_Script_room_move, s.global(gvar::back_room), kDemoLeaveFrames);
    }
}
}  // namespace

void tsl_Object_stage_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const std::string n = Val(s.call(fn_string, s.global(gvar::stage))).text();
    if (Val(s.global(gvar::firststage_flag)) > Val(0.5)) RunStart(s);
    // Both are cleared before the branch, because Record leaves them alone and only Restore fills
    // them in.
    s.my(var::mid_end_flag) = 0;
    s.my(var::rep_count) = 0;
    if (Val(s.global(gvar::replay)) == Val(0)) Record(s, n);
    else Restore(s, n);

    // The shown score otherwise climbs towards now_score over several steps. This comes after
    // Restore so that a playback also starts with the restored score on display.
    if (s.call(fn_instance_exists, obj::stage_draw_manager))
        s.of(obj::stage_draw_manager, var::dr_score) = Val(s.global(gvar::now_score));
    for (int32_t drawer : {obj::shadow_drawer, obj::item_ef_drawer_s, obj::item_ef_drawer_l})
        s.call(fn_instance_create, 0, 0, drawer);
    const Val chara = s.global(gvar::chara);
    for (int k = 0; k < 3; ++k)
        if (chara == Val(k)) s.call(fn_instance_create, kPlayerX, kPlayerY, kPlayers[k]);

    // This has to follow Restore, which may just have replaced the rank values.
    s.global(gvar::rank_next) = s.script(tsl_Script_get_rank_next_count);
    s.script(tsl_Script_rank_adding, 0);
    s.global(gvar::back_stage) = Val(s.builtin(var_room));
    // Cleared so that the next stage's controller continues the run and does not call RunStart
    // again.
    s.global(gvar::firststage_flag) = 0;
    s.my(var::move_x) = 0;
    s.my(var::move_y) = 0;
    s.my(var::sky_height) = kSkyHeight;
}

void tsl_Object_stage_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val quit = s.global(gvar::quit_flag);
    if (quit == Val(1)) {
        // A persistent room would keep its state when left, so the flag is dropped before either
        // way out.
        s.builtin(var_room_persistent) = 0;
        s.global(gvar::quit_flag) = 0;
        s.script(tsl_Script_stop_bgm);
        s.call(fn_room_goto, s.global(gvar::back_room));
    } else if (quit == Val(2)) {
        s.builtin(var_room_persistent) = 0;
        s.global(gvar::quit_flag) = 0;
        // In a challenge the music plays on through a retry; the challenge stage checks for it and
        // does not start it again.
        if (!s.script(tsl_Script_now_challenge)) s.script(tsl_Script_stop_bgm);
        s.script(tsl_Script_game_setting_load);
        s.global(gvar::firststage_flag) = 1;
        s.call(fn_room_goto, s.global(gvar::first_stage));
    } else if (!(Val(s.global(gvar::replay)) == Val(0))) {
        s.my(var::rep_count) -= 1;
        // Only a recording that ended mid-stage is cut off here. With rep_count at 3, the third
        // step brings it to 0 and playback ends.
        if (Val(s.my(var::mid_end_flag)) == Val(1) && !(Val(s.my(var::rep_count)) > Val(0.5))) EndPlayback(s);
    }
    Scroll(s);
}

void tsl_Object_stage_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The scenery moves opposite to the controller: if y goes from 100 to 98, move_y gains 2 and
    // the ground slides down by 2. The debt is paid by Scroll in the next begin step.
    s.my(var::move_x) += Val(s.xprevious() - s.x());
    s.my(var::move_y) += Val(s.yprevious() - s.y());
}
