// The play harness's notes as builtins, for games given as bytecode, which
// cannot reach the note hook the compiled demo calls directly.
#include <cstdio>

#include "game/notes.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/object_table.h"

namespace {

void F_GameNote(Value*, CInstance* self, CInstance*, int32_t, Value* args) { Game_Note(Arg_GetString(args, 0), self); }

// The note with how many instances the object lists against how many live.
void F_GameNoteCount(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    const int32_t object = Arg_GetInt32(args, 1);
    const CGameObject* o = Object_Find(object);
    char text[256];
    std::snprintf(text, sizeof text, "%s listed=%d active=%d", Arg_GetString(args, 0), o ? o->instances.count : 0,
                  Command_InstanceExists(object));
    Game_Note(text, self);
}

// Registered before the runner starts: the data file's calls bind by name.
struct Registration {
    Registration()
    {
        Builtin_Register("game_note", F_GameNote, 1, 0);
        Builtin_Register("game_note_count", F_GameNoteCount, 2, 0);
    }
} g_Registration;

}  // namespace
