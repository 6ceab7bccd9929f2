// The spatial index over the room's instance boxes and the per-frame
// collision pass. The index is on when the game options ask for it (or in
// layered-room mode); with it off no tree exists, the dirty lists stay empty
// and the pass walks the object-pair table instead.
#pragma once
#include <cstdint>

#include "runner/object/rtree.h"

struct CInstance;

// Null until first needed.
extern RTree* SpatialIndex;
// The pass number an instance's collision_mark is compared with.
extern int32_t CollisionPassNumber;

bool SpatialIndex_On();
void SpatialIndex_Reset();
void SpatialIndex_Rebuild();
// Deletes the tree without touching the dirty lists.
void SpatialIndex_Delete();
void SpatialIndex_AddInstance(CInstance* instance);
void SpatialIndex_UpdateInstance(CInstance* instance, const RTreeRect& oldBox);
void SpatialIndex_RemoveInstance(CInstance* instance);
void SpatialIndex_Update();
int32_t SpatialIndex_Search(RTree* tree, const int32_t* minPoint, const int32_t* maxPoint, RTreeCallback callback,
                            void* context);
int32_t SpatialIndex_SearchSegment(RTree* tree, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   RTreeCallback callback, void* context);

void CInstance_MarkCollisionDirty(CInstance* instance);
// The instance's box as a rectangle with min <= max on each axis.
RTreeRect CInstance_BoxRect(const CInstance* instance);

// Whether either object has a collision event with the other (parents
// included).
bool Collision_ObjectsInteract(int32_t a, int32_t b);
void Collision_EventPass();
