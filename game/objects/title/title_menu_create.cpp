// Before the title menu appears, each feature the last cleared game opened
// is announced in its own balloon, one after another; each is marked as
// announced when its balloon appears. The menu follows the last of them.
#include <iterator>

#include "game_names.h"

using namespace coderefs;

namespace {
constexpr const char* kNoticeKeys[] = {"notice_new_chara", "notice_extra", "notice_challenge"};
constexpr int kPending = 1;
constexpr int kShown = 2;

// Only the number 1 counts: a text "1" is not pending.
bool Pending(Script& s, const Val& key) { return s.script(tsl_Script_get_save, key, 0) == kPending; }
}  // namespace

void tsl_Object_title_menu_create_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) = int(std::size(kNoticeKeys));
    for (int i = 0; i < int(std::size(kNoticeKeys)); ++i) s.my(var::token)[i] = kNoticeKeys[i];
    s.my(var::rest) = 0;
    for (int i = 0; Val(i) < s.my(var::num); ++i)
        if (Pending(s, s.my(var::token)[i])) s.my(var::rest) += 1;
}

void tsl_Object_title_menu_create_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::rest) > 0) {
        for (int i = 0; Val(i) < s.my(var::num); ++i) {
            const Val key = s.my(var::token)[i];
            if (!Pending(s, key) || s.call(fn_instance_exists, obj::title_notificationer)) continue;
            s.script(tsl_Script_play_se, snd::se_rank_up);
            s.my(var::inst) = s.call(fn_instance_create, s.x(), s.y(), obj::title_notificationer);
            s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
            s.of(s.my(var::inst).i32(), var::text) = s.script(tsl_Script_ini_read_string_return, "notice", key);
            s.call(fn_ini_close);
            s.script(tsl_Script_set_save, key, kShown);
            s.my(var::rest) -= 1;
        }
    } else if (!s.call(fn_instance_exists, obj::title_notificationer)) {
        s.call(fn_instance_create, s.x(), s.y(), obj::title_menu);
        s.call(fn_instance_destroy);
    }
}
