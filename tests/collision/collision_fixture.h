// A running room with a few objects and sprite shapes, in either spatial
// index mode, whose collision events count what they see.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/app/room_change.h"
#include "runner/app/register_builtins.h"
#include "runner/run/rooms.h"

// Objects of the fixture.
enum : int32_t { kWall = 0, kBall = 1, kChild = 2, kGhost = 3 };
// Sprites: a 16 x 16 box with its origin at the top left, a rotated 40 x 10
// box with its origin in the middle, a precise 16 x 16 of two frames.
enum : int32_t { kBoxSprite = 0, kRotatedSprite = 1, kPreciseSprite = 2 };

inline SpriteShape MakeShape(int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t kind, int32_t frames = 1)
{
    SpriteShape s{w, h, ox, oy, 0, 0, w - 1, h - 1, frames, kind == 1};
    s.collision_kind = kind;
    return s;
}

class RoomFixture : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        savedIndex_ = g_GameOptions.spatialIndex;
        savedBoxMode_ = g_GameOptions.boundingBoxMode;
        g_GameOptions.boundingBoxMode = false;
        World_BareClear();
        World_Bare().objects = {{"wall"}, {"ball"}, {"child", kBall}, {"ghost"}};
        World_Bare().sprites = {{MakeShape(16, 16, 0, 0, 0)}, {MakeShape(40, 10, 20, 5, 2)},
                                   {MakeShape(16, 16, 0, 0, 1, 2)}};
        for (int32_t o : {kWall, kBall, kChild}) Object_Find(o)->sprite_index = kBoxSprite;
        Object_RebuildLists();
        PendingDestroyCount = 0;
        NextInstanceId = 100000;
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoom->width = 320;
        Run_CurrentRoom->height = 240;
        Run_CurrentRoomIndex = 0;
    }
    void TearDown() override
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        SpatialIndex_Delete();
        InstanceLinkList_Clear(&SpatialDirtyList);
        InstanceLinkList_Clear(&CollisionDirtyList);
        g_GameOptions.spatialIndex = savedIndex_;
        g_GameOptions.boundingBoxMode = savedBoxMode_;
        World_BareClear();
        ErrorFixture::TearDown();
    }
    void SetIndex(bool on) { g_GameOptions.spatialIndex = on; }
    static CInstance* Make(int32_t object, float x, float y)
    {
        CInstance* i = Instance_Create(object, x, y);
        EXPECT_NE(i, nullptr);
        return i;
    }
    // Gives an object an event bound to code entry `code`.
    static void GiveEvent(int32_t object, int32_t type, int32_t sub, int32_t code)
    {
        EventArray& a = Object_Find(object)->events[type];
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }
    // Calls a registered builtin as compiled code does.
    static Value Call(const char* name, CInstance* self, std::vector<Value> args, CInstance* other = nullptr)
    {
        // The registry of a test program starts empty: enter the family once.
        static const bool registered = (Function_Game_Register(), true);
        (void)registered;
        Value result;
        Value_SetUndefined(&result);
        int32_t index = -1;
        if (!Code_FindFunction(name, &index)) {
            ADD_FAILURE() << "no builtin " << name;
            return result;
        }
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        int32_t argc = 0, flag = 0;
        Builtin_GetEntry(index, &entry, &fn, &argc, &flag);
        EXPECT_TRUE(argc == -1 || argc == int32_t(args.size())) << name << " takes " << argc;
        fn(&result, self, other ? other : self, int32_t(args.size()), args.data());
        return result;
    }
    static Value Num(double d)
    {
        Value v;
        v.kind = KIND_NUMBER;
        v.real = d;
        return v;
    }
    bool savedIndex_ = false, savedBoxMode_ = false;
};
