// What a run leaves behind: the bonus of a cleared stage, best scores, the
// unlocks and clear counts of a cleared game, and a continue.
#include "game_names.h"

using namespace coderefs;

namespace {
// Builds save keys from the run's globals and writes scores, unlocks and clear counts through the
// save scripts. The continue script raises continue_flag, and the clear event reads it to choose
// between full rewards, a lesser set or none, and then the ending room.
Val Text(const Script& s, Var global) { return s.call(fn_string, Val(s.global(global))); }

// Writes only while the key reads 0, so a notice that has since taken another value isn't raised
// again by the next clear.
void SetOnce(const Script& s, const char* key)
{
    if (s.script(tsl_Script_get_save, key, 0) == Val(0)) s.script(tsl_Script_set_save, key, 1);
}

// The numbers are joined without a separator: chara 1 and def 2 give "clear_count12", one count
// for each pair.
Val ClearCountKey(const Script& s) { return Val("clear_count") + Text(s, gvar::chara) + Text(s, gvar::def); }
}  // namespace

void tsl_Script_get_stage_clear_bonus(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Stage and difficulty count from 0, hence the + 1 on both: stage 2 at difficulty 1 gives 3 *
    // 2 * 1000000 = 6000000.
    s.ret((Val(s.global(gvar::stage)) + Val(1)) * (Val(s.global(gvar::def)) + Val(1)) * Val(1000000));
}

void tsl_Script_hiscore_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    // A replay must not write scores. Modes 0 and 1 share one key per character and difficulty,
    // mode 2 adds the stage, and other modes save nothing.
    if (s.global(gvar::replay)) return;
    const Val mode = s.global(gvar::mode);
    const Val score = s.global(gvar::now_score);
    if (mode == Val(0) || mode == Val(1))
        s.script(tsl_Script_upgrade_save, Val("score") + Text(s, gvar::chara) + Text(s, gvar::def), score);
    else if (mode == Val(2))
        s.script(tsl_Script_upgrade_save,
                 Val("prac_score") + Text(s, gvar::chara) + Text(s, gvar::def) + Text(s, gvar::stage), score);
}

void tsl_Script_game_clear_event(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val def = s.global(gvar::def);
    const bool no_continue = Val(s.global(gvar::continue_flag)) == Val(0);
    if (def >= Val(1) && no_continue) {
        s.script(tsl_Script_set_save, "chara_open_flag", 1);
        s.script(tsl_Script_set_save, "extra_flag", 1);
        s.script(tsl_Script_set_save, "challenge_flag", 1);
        for (const char* notice : {"notice_new_chara", "notice_extra", "notice_challenge"}) SetOnce(s, notice);
        s.script(tsl_Script_add_save, ClearCountKey(s), 1);
        s.call(fn_room_goto, rm::rm_ed);
        // Leaving here keeps the room change at the end from replacing rm_ed with rm_ed_bad.
        return;
    }
    if (def == Val(0) && no_continue) {
        // An Easy clear opens the characters only.
        s.script(tsl_Script_add_save, ClearCountKey(s), 1);
        s.script(tsl_Script_set_save, "chara_open_flag", 1);
        SetOnce(s, "notice_new_chara");
    }
    // Reached by a difficulty 0 clear and by a clear with continues; the latter has saved nothing
    // in this script.
    s.call(fn_room_goto, rm::rm_ed_bad);
}

void tsl_Script_continue_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // The best score has to be taken before now_score is set to 0 below, or the score of the ended
    // attempt would be lost.
    if (Val(s.global(gvar::now_score)) > Val(s.global(gvar::hi_score)))
        s.global(gvar::hi_score) = Val(s.global(gvar::now_score));
    s.global(gvar::rest) = Val(s.global(gvar::save_rest));
    s.global(gvar::now_score) = 0;
    s.global(gvar::continue_flag) += 1;
    // Lowered without a test, so whether a continue is left must be settled before the call.
    s.global(gvar::continue_rest) -= 1;
    s.global(gvar::extend_num) = Val(s.global(gvar::save_extend_num));
    s.global(gvar::graze) = Val(s.global(gvar::save_graze));
    s.global(gvar::item_num_normal) = Val(s.global(gvar::save_item_num_normal));
    s.global(gvar::item_num_bonus) = Val(s.global(gvar::save_item_num_bonus));
    s.global(gvar::item_num_ext) = Val(s.global(gvar::save_item_num_ext));
    s.global(gvar::item_score) = Val(s.global(gvar::save_item_score));
    s.ret(0);
}
