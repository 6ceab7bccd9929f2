// Collision tests of instances.
#pragma once

struct CInstance;

// The point lies in the instance's bounding box and, when precise, in its
// mask.
bool CInstance_CollisionPoint(CInstance* instance, float x, float y, bool precise);
