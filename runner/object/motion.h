// Moving an instance by rule: set or add a motion, head for a point, snap to
// a grid, wrap around the room, jump to a random free place, move until
// contact or out of a collision, and bounce off what it meets.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"

struct CInstance;

void Motion_Snap(CInstance* instance, float hsnap, float vsnap);
void Motion_TowardsPoint(CInstance* instance, float x, float y, float speed);
void Motion_Wrap(CInstance* instance, bool horizontal, bool vertical, float margin);
void Motion_WrapBySprite(CInstance* instance, bool horizontal, bool vertical);
void Motion_Random(CInstance* instance, int hsnap, int vsnap);
// "all" tests against every instance, otherwise solid ones only.
void Motion_Contact(CInstance* instance, float direction, float maximum, bool all);
// True when the instance ends on a free place.
bool Motion_Outside(CInstance* instance, float direction, float maximum, bool all);
void Motion_Bounce(CInstance* instance, bool advanced, bool all);

const NamedBuiltin* Motion_Builtins(size_t* count);
