// Bringing instances into the running room and taking them out: creation
// with its pre-create and create events, destruction that marks an instance
// until the room removes it, and the existence counts.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"
#include <cstdint>
#include <vector>

struct CInstance;
struct Value;

// Instances marked for deletion and not yet removed from the room.
extern int32_t PendingDestroyCount;

// A new instance of the object in the current room, its pre-create and create
// events run; null (with a script error) when the object does not exist or
// there is no room. Returned even when its create event destroyed it.
CInstance* Instance_Create(int32_t object, float x, float y);
CInstance* Instance_CreateDepth(int32_t object, float x, float y, int32_t depth);
// The new instance's id, or -1.
int32_t Instance_CreateAt(float x, float y, int32_t object);

// Runs the destroy and clean-up events once, then marks the instance.
void Instance_Destroy(CInstance* instance);
void Instance_DestroyMatching(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent);
// Target = argument 0 (default self), run destroy event = argument 1
// (default true).
void Instance_DestroyFromArgs(CInstance* self, CInstance* other, int argc, Value** args);

bool Instance_ExistsAny(CInstance* self, CInstance* other, int32_t target);
// The number of active instances a target names.
int32_t Command_InstanceExists(int32_t target);

// The n-th active instance a target names; null when none.
CInstance* Instance_FindNth(CInstance* self, CInstance* other, int32_t target, int32_t n);
// The active instance whose position is nearest to (or furthest from) the
// point, first in list order on ties; null when none.
CInstance* Instance_Nearest(float x, float y, int32_t target, bool furthest);

// Activation changes take effect at once for every query; the move between
// the room's lists follows at the end of the pass.
void Instance_ActivateAll();
void Instance_DeactivateAll(CInstance* self, bool notMe);
void Instance_ActivateObject(CInstance* self, CInstance* other, int32_t target);
void Instance_DeactivateObject(CInstance* self, CInstance* other, int32_t target);
void Instance_DeactivateRegion(CInstance* self, float left, float top, float width, float height, bool inside,
                               bool notMe);
// The region rule, except that instances in the always list are deactivated
// and those in the keep list kept.
void Instance_DeactivateRegionSpecial(CInstance* self, float left, float top, float width, float height, bool inside,
                                      bool notMe, const std::vector<int32_t>& keep,
                                      const std::vector<int32_t>& always);
void Instance_ActivateRegion(float left, float top, float width, float height, bool inside);

// The instance builtins by name; the game builtins' registration enters them.
const NamedBuiltin* Instance_Builtins(size_t* count);
