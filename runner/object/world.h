// What the code layer looks up among instances, objects, rooms, scripts,
// timelines and extension functions. Until those subsystems exist the
// answers come from world_standin.cpp.
#pragma once
#include <cstdint>

struct CInstance;

// Returns false to stop the walk.
using InstanceVisitor = bool (*)(CInstance* instance, void* context);

// The instance-id map: null for a negative or unknown id.
CInstance* Instance_Find(int32_t id);

bool Object_Exists(int32_t index);
// "<undefined>" when the object does not exist.
const char* Object_GetName(int32_t index);
// Whether ancestorIndex is in the parent chain of the object (the object's
// own index does not count).
bool Object_IsDescendantOf(int32_t objectIndex, int32_t ancestorIndex);
// The object's instance list: its instances and its descendants'.
void Object_VisitInstances(int32_t objectIndex, InstanceVisitor visit, void* context);

// The current room's active instance list, in list order.
void Room_VisitInstances(InstanceVisitor visit, void* context);
// Instances whose object changed and whose object lists are not refreshed
// yet, and instances whose activation changed during this pass.
void PendingObjectChanges_Visit(InstanceVisitor visit, void* context);
void PendingActivations_Visit(InstanceVisitor visit, void* context);

// "<undefined>" when the timeline does not exist.
const char* Timeline_GetName(int32_t index);
// -1 when no script or extension function has the name.
int32_t Script_FindByName(const char* name);
int32_t Extension_FindFunction(const char* name);
