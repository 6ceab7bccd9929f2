/*
 * Records the note "room_code" for the instance passed as self_.
 */
#include "game/notes.h"
#include "game_names.h"

void tsl_Room_rm_start_Create(CInstance* self_, CInstance*) { Game_Note("room_code", self_); }
