// The spawner makes one mover at its own place every step, and reports how
// many movers the object lists hold against how many are still alive.
#include <cstdio>

#include "game/notes.h"
#include "game_names.h"
#include "runner/object/game_object.h"
#include "runner/object/instance_create.h"
#include "runner/object/object_table.h"

namespace {
void NoteMovers(const char* when, CInstance* self)
{
    const CGameObject* movers = Object_Find(obj::obj_mover);
    char text[64];
    std::snprintf(text, sizeof text, "%s listed=%d active=%d", when, movers ? movers->instances.count : 0,
                  Command_InstanceExists(obj::obj_mover));
    Game_Note(text, self);
}
}  // namespace

void tsl_Object_obj_spawner_Create_0(CInstance* self_, CInstance*) { Game_Note("create", self_); }

void tsl_Object_obj_spawner_Step_1(CInstance* self_, CInstance*) { NoteMovers("begin_step", self_); }

void tsl_Object_obj_spawner_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("step", self_);
    Instance_CreateAt(float(s.x()), float(s.y()), obj::obj_mover);
}

void tsl_Object_obj_spawner_Step_2(CInstance* self_, CInstance*) { NoteMovers("end_step", self_); }
