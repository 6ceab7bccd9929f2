// The world without a running room: a current room with its two instance
// lists, which runner/object/world.h answers from while no room runs. Tests
// and benchmarks that need instances but no rooms fill it.
//
// The fill helpers below also set up what such tests need: assigning `objects`
// replaces the object table, `instances.push_back` enters an instance into
// the id map, `room.push_back` appends to the room's active list, and the
// pending fills append to the real pending lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"

struct BareWorld {
    struct Object {
        std::string name;
        int32_t parent = -1;
        bool exists = true;
    };
    struct ObjectFill {
        ObjectFill& operator=(const std::vector<Object>& objects);
    };
    struct InstanceFill {
        void push_back(CInstance* instance);
    };
    struct RoomFill {
        void push_back(CInstance* instance);
    };
    struct PendingFill {
        InstancePtrArray* list;
        void push_back(CInstance* instance);
        void clear();
    };
    struct Sprite {
        SpriteShape shape;
        bool exists = true;
    };
    // Builds real sprites with these shapes (frames without pictures) in the
    // sprite table, replacing it.
    struct SpriteFill {
        SpriteFill& operator=(const std::vector<Sprite>& sprites);
        void push_back(const Sprite& sprite);
        const Sprite& operator[](size_t index) const { return filled[index]; }
        void clear();
        std::vector<Sprite> filled;
    };

    ObjectFill objects;
    InstanceFill instances;
    RoomFill room;
    PendingFill pendingObjectChanges{&PendingObjectChanges};
    PendingFill pendingActivations{&PendingActivations};
    std::vector<std::string> timelines;
    std::vector<std::string> scripts;
    SpriteFill sprites;  // by sprite index

    bool hasRoom = true;
    bool roomPersistent = false;
    RoomList active = {};
    RoomList deactivated = {};
};

BareWorld& World_Bare();
// Forgets everything: the object table, the id map, the room lists and the
// pending lists are emptied (the instances themselves are the caller's).
void World_BareClear();
