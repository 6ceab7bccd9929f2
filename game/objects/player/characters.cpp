// The three characters: the values in which they differ, written before
// the player's own Create reads them.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// Gives each character its numbers and objects from one constant table row. A character's Create
// hands its row to `CreateCharacter`, which writes the stats, runs the inherited Create, sets the
// object ids and then fires user event 10. The Step events only pass on to the parent.
struct Character {
    double speed_high, speed_low, max_hp, graze_size, item_get_rate;
    int need_item[3];
    int op_num[5];
    int32_t option, manager, buster;
};
// The three needs add up to 360 here, 320 for `kDiana` and 360 for `kAnge`.
constexpr Character kEldy = {5.2, 2, 60, 34, 1, {100, 120, 140}, {0, 1, 2, 3, 4},
                             obj::option_el, obj::shot_mng_el, obj::buster_eldy};
constexpr Character kDiana = {4.8, 2, 60, 34, 1, {90, 110, 120}, {0, 1, 2, 3, 4},
                              obj::option_di, obj::shot_mng_di, obj::buster_diana};
constexpr Character kAnge = {5, 2, 40, 34, 1, {80, 120, 160}, {0, 2, 4, 6, 8},
                             obj::option_an, obj::shot_mng_an, obj::buster_ange};

// The order matters: values the inherited Create reads go before it, and the object ids go after
// it, so nothing it writes can replace them.
void CreateCharacter(Script& s, const Character& c)
{
    s.my(var::speed_high) = c.speed_high;
    s.my(var::speed_low) = c.speed_low;
    s.my(var::max_hp) = c.max_hp;
    s.my(var::graze_size) = c.graze_size;
    s.my(var::item_get_rate) = c.item_get_rate;
    // The table counts from 0 and the global from 1, which frees slot 0 for the total.
    for (int k = 1; k <= 3; ++k) s.global(gvar::need_item)[k] = c.need_item[k - 1];
    // Read back from the slots just filled, so it must follow the loop.
    s.global(gvar::need_item)[0] =
        Val(s.global(gvar::need_item)[1]) + Val(s.global(gvar::need_item)[2]) + Val(s.global(gvar::need_item)[3]);
    for (int k = 0; k < 5; ++k) s.my(var::op_num)[k] = c.op_num[k];
    s.event_inherited();
    s.my(var::option_obj) = c.option;
    s.my(var::manager_obj) = c.manager;
    s.my(var::buster_obj) = c.buster;
    // Runs last, when both the inherited setup and the object ids are in place.
    s.event_user(10);
}
}  // namespace

void tsl_Object_player_eldy_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateCharacter(s, kEldy);
}

void tsl_Object_player_diana_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateCharacter(s, kDiana);
}

void tsl_Object_player_ange_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateCharacter(s, kAnge);
}

void tsl_Object_player_eldy_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_player_diana_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_player_ange_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
