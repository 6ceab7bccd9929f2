// Turns the mode, difficulty and character chosen in the menus into a run:
// lives, continues, extends, item value, rank bounds and best score, a
// snapshot to restart from, and the fade into the first stage room.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
// Point-item value and rank bounds by difficulty (Easy to Lunatic).
struct Difficulty {
    int item_score_base, rank, rank_min, rank_max;
};
constexpr Difficulty kDifficulties[] = {
    {5000, 2, 1, 6},
    {10000, 6, 4, 10},
    {15000, 10, 8, 16},
    {20000, 16, 16, 16},
};
constexpr Difficulty kExtra = {20000, 10, 8, 16};
constexpr Difficulty kChallenge = {20000, 16, 16, 16};
constexpr Difficulty kTutorial = {10000, 6, 4, 10};

enum Mode { kMain = 0, kExtraGame = 1, kPractice = 2, kChallengeMode = 3, kTutorialMode = 4 };

void SetDifficulty(const Script& s, const Difficulty& d)
{
    s.global(gvar::item_score_base) = d.item_score_base;
    s.global(gvar::rank) = d.rank;
    s.global(gvar::rank_min) = d.rank_min;
    s.global(gvar::rank_max) = d.rank_max;
}

// The difficulty table by the integer part of def; another def sets nothing.
void SetByDef(const Script& s)
{
    const double def = std::trunc(s.global(gvar::def).real());
    if (def >= 0 && def <= 3) SetDifficulty(s, kDifficulties[int(def)]);
}

Val Text(const Script& s, const Val& v) { return s.call(fn_string, v); }

// What every mode ends with: the rank's step, the item value, lives and
// continues, the snapshot, then a fade of 60 steps to the room.
void Finish(Script& s, int rest, int continues, const Val& room)
{
    s.global(gvar::rank_next) = s.script(tsl_Script_get_rank_next_count);
    s.global(gvar::item_score) = Val(s.global(gvar::item_score_base));
    s.global(gvar::rest) = rest;
    s.global(gvar::continue_rest) = continues;
    s.script(tsl_Script_game_setting_save);
    const Val fade = s.call(fn_instance_create, 0, 0, obj::fade_out);
    for ([[maybe_unused]] CInstance* it : s.with(fade.i32())) {
        s.my(var::frame) = 60;
        s.my(var::next_room) = room;
    }
}
}  // namespace

void tsl_Script_stage_move_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val stage = s.argument(0);
    s.global(gvar::replay) = Val(s.argument(1));
    s.script(tsl_Script_game_setting_init);
    s.ret(0);

    const Val chara = Text(s, s.global(gvar::chara));
    const double mode = std::trunc(s.global(gvar::mode).real());
    switch (mode >= 0 && mode <= 4 ? int(mode) : -1) {
    case kMain: {
        s.global(gvar::start_stage) = rm::rm_stage_1;
        s.global(gvar::hi_score) = s.script(tsl_Script_get_save, Val("score") + chara + Text(s, s.global(gvar::def)), 0);
        s.script(tsl_Script_extend_table_main);
        SetByDef(s);
        // A replay may begin at a later stage; the run still counts from stage 1.
        Finish(s, 2, 3, s.script(tsl_Script_get_stage_room, stage + Val(1)));
        break;
    }
    case kExtraGame:
        s.global(gvar::start_stage) = rm::rm_stage_7;
        s.global(gvar::def) = 4;
        s.global(gvar::hi_score) = s.script(tsl_Script_get_save, Val("score") + chara + Val("4"), 0);
        s.script(tsl_Script_extend_table_extra);
        SetDifficulty(s, kExtra);
        Finish(s, 2, 0, Val(s.global(gvar::start_stage)));
        break;
    case kPractice: {
        const Val number = stage + Val(1);
        s.global(gvar::start_stage) = s.script(tsl_Script_get_stage_room, number);
        s.global(gvar::hi_score) = s.script(tsl_Script_get_save, Val("prac_score") + chara +
                                                                      Text(s, s.global(gvar::def)) + Text(s, number),
                                            0);
        s.script(tsl_Script_extend_table_main);
        SetByDef(s);
        Finish(s, 9, 0, Val(s.global(gvar::start_stage)));
        break;
    }
    case kChallengeMode:
        s.global(gvar::challenge_id) = stage;
        s.global(gvar::start_stage) = rm::rm_stage_challenge;
        s.global(gvar::extend_num_max) = 0;
        s.global(gvar::extend_table)[0] = 99999;
        SetDifficulty(s, kChallenge);
        Finish(s, 0, 0, Val(s.global(gvar::start_stage)));
        break;
    case kTutorialMode:
        s.global(gvar::start_stage) = rm::rm_stage_tutorial;
        s.global(gvar::hi_score) = 0;
        s.script(tsl_Script_extend_table_main);
        SetDifficulty(s, kTutorial);
        Finish(s, 2, 0, Val(rm::rm_stage_tutorial));
        break;
    default:
        break;  // no run: only the reset and the replay flag
    }
}
