// The "Game.." family of builtins: instances, collisions and placement,
// motion, paths and motion planning; rooms, game and geometry join it as
// they are built.
#include "runner/object/collision_queries.h"
#include "runner/object/instance_create.h"
#include "runner/object/motion.h"
#include "runner/object/motion_planning.h"
#include "runner/object/path.h"
#include "runner/run/register_builtins.h"

void Function_Game_Register()
{
    Instance_RegisterBuiltins();
    Collision_RegisterBuiltins();
    Motion_RegisterBuiltins();
    Path_RegisterBuiltins();
    MotionPlanning_RegisterBuiltins();
}
