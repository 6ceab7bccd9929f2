// Stand-ins for the instance-id map, the object table, the room lists, the
// pending change lists, scripts, timelines and extension functions: plain
// lists (runner/object/world_standin.h) until those subsystems exist.
#include <cstring>

#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/object/world_standin.h"

namespace {

WorldStandIn g_World;

bool ObjectPresent(int32_t index)
{
    return index >= 0 && size_t(index) < g_World.objects.size() && g_World.objects[size_t(index)].exists;
}

void Visit(const std::vector<CInstance*>& list, InstanceVisitor visit, void* context)
{
    // A copy: a visitor may change the lists it walks.
    const std::vector<CInstance*> items = list;
    for (CInstance* i : items)
        if (!visit(i, context)) return;
}

int32_t FindText(const std::vector<std::string>& names, const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int32_t(i);
    return -1;
}

}  // namespace

WorldStandIn& World_StandIn() { return g_World; }

void World_StandInClear() { g_World = WorldStandIn(); }

CInstance* Instance_Find(int32_t id)
{
    if (id < 0) return nullptr;
    for (CInstance* i : g_World.instances)
        if (i->id == id) return i;
    return nullptr;
}

bool Object_Exists(int32_t index) { return ObjectPresent(index); }

const char* Object_GetName(int32_t index)
{
    return ObjectPresent(index) ? g_World.objects[size_t(index)].name.c_str() : "<undefined>";
}

bool Object_IsDescendantOf(int32_t objectIndex, int32_t ancestorIndex)
{
    if (!ObjectPresent(objectIndex)) return false;
    int32_t p = g_World.objects[size_t(objectIndex)].parent;
    // Bounded by the object count: a parent cycle cannot loop forever.
    for (size_t steps = 0; p >= 0 && steps <= g_World.objects.size(); ++steps) {
        if (p == ancestorIndex) return true;
        if (!ObjectPresent(p)) return false;
        p = g_World.objects[size_t(p)].parent;
    }
    return false;
}

void Object_VisitInstances(int32_t objectIndex, InstanceVisitor visit, void* context)
{
    if (!ObjectPresent(objectIndex)) return;
    std::vector<CInstance*> members;
    for (CInstance* i : g_World.instances)
        if (i->object_index == objectIndex || Object_IsDescendantOf(i->object_index, objectIndex)) members.push_back(i);
    Visit(members, visit, context);
}

void Room_VisitInstances(InstanceVisitor visit, void* context) { Visit(g_World.room, visit, context); }

void PendingObjectChanges_Visit(InstanceVisitor visit, void* context)
{
    Visit(g_World.pendingObjectChanges, visit, context);
}

void PendingActivations_Visit(InstanceVisitor visit, void* context)
{
    Visit(g_World.pendingActivations, visit, context);
}

const char* Timeline_GetName(int32_t index)
{
    if (index < 0 || size_t(index) >= g_World.timelines.size()) return "<undefined>";
    return g_World.timelines[size_t(index)].c_str();
}

int32_t Script_FindByName(const char* name) { return FindText(g_World.scripts, name); }

int32_t Extension_FindFunction(const char* name) { return FindText(g_World.extensionFunctions, name); }
