// The common parent of everything the player can shoot: its fields, the
// once-a-frame settlement of the damage that hits banked, the following of
// an owner, the hit shake, the death with its break sequence and items, the
// hit score and the leaving of the view, with the bomb state on top.
#include "game/objects/enemies/damage_model.h"

using damage_model::Kind;

void tsl_Object_enemy_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Create(s, Kind::Enemy);
}

void tsl_Object_enemy_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Settle(s, Kind::Enemy);
}

void tsl_Object_enemy_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Follow(s, Kind::Enemy);
}

void tsl_Object_enemy_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::LeaveView(s);
}

// Death, with the bullets still hidden on the enemy cancelled.
void tsl_Object_enemy_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Die(s, Kind::Enemy);
}

void tsl_Object_enemy_base_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    damage_model::Score(s);
}
