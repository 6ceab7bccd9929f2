// Where instances are: whether a place is free for an instance, which
// instance lies at a point, in a rectangle, circle or ellipse, on a line or
// under an instance's mask at another place, and how far instances are. Each
// query walks instance lists or searches the spatial index.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"
#include <cstdint>
#include <vector>

struct CInstance;
struct CGameObject;

constexpr int32_t kFirstInstanceId = 100000;

// 2 walk the lists, 1 search the tree, -1 nothing can match.
int32_t Collision_QueryMode(int32_t target, CGameObject** object);

// The instance is moved to (x, y) for the test and back after it.
bool Place_Free(CInstance* instance, float x, float y);
bool Place_Empty(CInstance* instance, float x, float y);
// The first instance of the target met there (every one into found when
// given); null when none.
CInstance* Instance_Place(CInstance* instance, float x, float y, int32_t target, std::vector<CInstance*>* found);

enum class CollisionShape { Point, Rectangle, Ellipse, Line };
struct CollisionQuery {
    CollisionShape shape;
    float x1, y1, x2, y2;  // a point uses x1, y1
    int32_t target;
    bool precise;
    CInstance* notMe;  // skipped when not null
};
// The first active instance of the target that the shape touches, in list
// order for a walk; every one into found when given.
CInstance* Collision_Query(const CollisionQuery& query, std::vector<CInstance*>* found);

// Nearest first by the squared distance of the instances' positions to
// (x, y) in single precision: the order of the result lists when asked for.
void Collision_OrderByDistance(std::vector<CInstance*>* found, float x, float y);

double Instance_DistanceToPoint(CInstance* instance, double x, double y);
// 1000000 when no active instance of the target exists.
float Instance_DistanceToObject(CInstance* self, CInstance* other, int32_t target);

const NamedBuiltin* Collision_Builtins(size_t* count);
