// The stand-in world behind runner/object/world.h: plain lists that tests
// fill, until objects, rooms, scripts and timelines exist.
#pragma once
#include <string>
#include <vector>

struct CInstance;

struct WorldStandIn {
    struct Object {
        std::string name;
        int32_t parent = -1;
        bool exists = true;
    };
    std::vector<Object> objects;                  // by object index
    std::vector<CInstance*> instances;            // creation order: the id map and the object lists
    std::vector<CInstance*> room;                 // the room's active list, in list order
    std::vector<CInstance*> pendingObjectChanges;
    std::vector<CInstance*> pendingActivations;
    std::vector<std::string> timelines;
    std::vector<std::string> scripts;
    std::vector<std::string> extensionFunctions;
};

WorldStandIn& World_StandIn();
// Forgets everything (the instances themselves are the caller's).
void World_StandInClear();
