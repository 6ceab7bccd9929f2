// The test shot hits an enemy as the player's basic shot does; the player
// stand-in only stands where a test puts it.
#include "game_names.h"

using namespace coderefs;

void tsl_Object_enemy_test_shot_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val damage = s.my(var::damage);
    const Val rare = s.my(var::rare_add);
    for (CInstance* it : s.with(kTargetOther)) {
        (void)it;
        if (!(s.my(var::shot_hit_flag) > Val(0))) continue;
        s.my(var::now_frame_damage) += damage;
        s.my(var::rate_add) = rare;
        s.event_user(11);
    }
}


void tsl_Object_player_test_stand_in_Create_0(CInstance*, CInstance*) {}
