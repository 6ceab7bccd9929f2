// The player's contacts: enemy bodies add to the contact damage that the
// step takes from the hit points; bullets and laser pieces start the
// last-chance window and are cancelled where they touch.
#include "game/objects/player/player_phases.h"
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
bool Vulnerable(Script& s) { return s.my(var::hit_flag) == Val(0) && s.my(var::muteki) < Val(0); }

void BodyContact(Script& s)
{
    if (s.my(var::enable_flag) != Val(1)) return;
    if (s.my(var::hit_flag) != Val(0)) return;
    if (!(s.my(var::muteki) < Val(0))) return;
    if (!(s.of(kTargetOther, var::hit_flag) > Val(0))) return;
    if (s.call(fn_instance_exists, obj::talk_base)) return;
    s.my(var::physical_hit) += s.of(kTargetOther, var::damage);
}

// The touching bullet or piece performs its cut; then the hit, if one can
// be taken now.
void Hit(Script& s, int32_t cut_event)
{
    if (s.of(kTargetOther, var::no_delete_flag) == Val(0))
        for (CInstance* it : s.with(kTargetOther)) {
            (void)it;
            s.event_user(cut_event);
        }
    if (Vulnerable(s)) Player_StartLethalHit(s);
}
}  // namespace

void tsl_Object_player_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BodyContact(s);
}

void tsl_Object_player_Collision_399(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BodyContact(s);
}

void tsl_Object_player_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.of(kTargetOther, var::mf_mode) != Val(0) || !(s.of(kTargetOther, var::hit_flag) > Val(0))) return;
    Hit(s, 11);
}

void tsl_Object_player_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.of(kTargetOther, var::enable_flag) > Val(0))) return;
    Hit(s, 12);
}
