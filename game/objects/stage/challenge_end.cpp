// The close of one challenge: a failed attempt opens its menu after two
// seconds; a cleared one after three, once the bullet score and picture are
// kept and, outside a replay, the clear is recorded for the character.
#include "game/objects/stage/end_menu.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kFailedAfter = 120, kClearedAfter = 180;
constexpr int kReplayMenu = 3, kFailedMenu = 5, kClearedMenu = 6;

bool Cleared(const Script& s) { return Val(s.global(gvar::challenge_clear)) > 0.5; }
bool Replaying(const Script& s) { return Val(s.global(gvar::replay)) > 0.5; }
}  // namespace

void tsl_Object_challenge_end_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, kFailedAfter);
    s.set_alarm(1, kClearedAfter);
}

void tsl_Object_challenge_end_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Cleared(s)) return;
    Stage_OpenEndMenu(s, Replaying(s) ? kReplayMenu : kFailedMenu);
}

void tsl_Object_challenge_end_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Cleared(s)) return;
    if (s.call(fn_instance_exists, obj::bullet_capturer))
        for ([[maybe_unused]] CInstance* capturer : s.with(obj::bullet_capturer)) s.event_user(0);
    int kind = kReplayMenu;
    if (!Replaying(s)) {
        kind = kClearedMenu;
        const Val id = s.call(fn_string, s.global(gvar::challenge_id));
        const Val mask = Val("challenge_clear") + id;
        s.script(tsl_Script_set_save, mask,
                 s.script(tsl_Script_bit_set, s.script(tsl_Script_get_save, mask, 0), Val(s.global(gvar::chara)) + 1));
        s.script(tsl_Script_add_save, Val("challenge_count") + id, 1);
        s.script(tsl_Script_upgrade_save, Val("challenge_score") + id, s.global(gvar::now_score));
    }
    Stage_OpenEndMenu(s, kind);
}
