/*
 * Gives the test game bodies that do nothing but log that they ran. Each passes its own name to
 * one helper, which appends it to a shared list, so the list also shows the order of the calls.
 * The bodies stand in the order of the code indices the writer tests expect, from scr_add_score at
 * 0 to the instance code at 16.
 */
#include "tests/datafile/testgame_code.h"

#include "runner/code/codetable.h"

// Nothing here empties the list, so names from earlier calls stay in it until a test clears them.
std::vector<std::string> g_TestGameCalls;

namespace {
void Called(const char* name) { g_TestGameCalls.push_back(name); }
}  // namespace

void tsl_Script_scr_add_score(CInstance*, CInstance*, Value*, int, Value**) { Called(__func__); }
void tsl_Script_scr_fire(CInstance*, CInstance*, Value*, int, Value**) { Called(__func__); }

void tsl_Object_obj_actor_Create_0(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_actor_Step_0(CInstance*, CInstance*) { Called(__func__); }

void tsl_Object_obj_player_Create_0(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_player_Alarm_1(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_player_Step_0(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_player_Collision_4(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_player_KeyPress_32(CInstance*, CInstance*) { Called(__func__); }

void tsl_Object_obj_enemy_Other_10(CInstance*, CInstance*) { Called(__func__); }
void tsl_Object_obj_enemy_Draw_0(CInstance*, CInstance*) { Called(__func__); }

void tsl_Object_obj_bullet_Destroy_0(CInstance*, CInstance*) { Called(__func__); }

void Timeline_tl_wave_0(CInstance*, CInstance*) { Called(__func__); }
void Timeline_tl_wave_1(CInstance*, CInstance*) { Called(__func__); }
void Timeline_tl_wave_2(CInstance*, CInstance*) { Called(__func__); }

void tsl_Room_rm_title_Create(CInstance*, CInstance*) { Called(__func__); }
void tsl_Room_rm_stage_Instance_100011_Create(CInstance*, CInstance*) { Called(__func__); }
