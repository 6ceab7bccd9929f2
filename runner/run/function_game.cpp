// The "Game.." family of builtins: instances now; rooms, game and geometry
// join it as they are built.
#include "runner/object/instance_create.h"
#include "runner/run/register_builtins.h"

void Function_Game_Register() { Instance_RegisterBuiltins(); }
