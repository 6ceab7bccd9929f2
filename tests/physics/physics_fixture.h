// A running room with a physics world, objects whose collision events record
// what they see, and helpers to bind fixtures and read variables.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/code/variables.h"
#include "runner/object/builtin_variables.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"
#include "runner/code/codetable.h"
#include "tests/collision/collision_fixture.h"

// Sets up a room with a physics world at 0.1 metres per pixel and 60 steps a second, and gives
// tests short ways to build fixtures, bind them and read variables. Collide gives two objects
// collision events, whose code appends to the global g_PhysicsHits, which a test can then inspect.
// SetUp installs the code table that the events run from and empties the hit list. Sizes passed to
// Box and Circle are in metres, while instance positions are in pixels.
struct PhysicsHit {
    int32_t self, other;
    int32_t points;  // phy_collision_points as the event saw it
};
inline std::vector<PhysicsHit> g_PhysicsHits;

inline int32_t Physics_ReadPoints(CInstance* self)
{
    Value v;
    // Starting from undefined means a read that stores nothing gives -1, which can't be mistaken
    // for a count of zero.
    Value_SetUndefined(&v);
    Variable_Get(self, Variable_FindBuiltin("phy_collision_points"), 0, &v);
    return Value_Kind(&v) == KIND_NUMBER ? int32_t(v.real) : -1;
}
inline void Physics_RecordHit(CInstance* self, CInstance* other)
{
    // The count is read while the event is running, since the test looks at the list later.
    g_PhysicsHits.push_back({self->id, other->id, Physics_ReadPoints(self)});
}
inline const CodeEntry kPhysicsEntries[] = {{"hit", Physics_RecordHit}};
inline ScriptFrame* g_PhysicsFrames = nullptr;

class PhysicsFixtureTest : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        // A static initialiser runs once per process, so the builtins are registered for the first
        // test and not again for the later ones.
        static const bool registered = (Variable_RegisterInstanceBuiltins(), Function_Physics_Register(), true);
        (void)registered;
        table_.codeEntryCount = 1;
        table_.codeEntries = kPhysicsEntries;
        table_.scriptFrameHead = &g_PhysicsFrames;
        // The global points into this fixture object, so TearDown has to clear it before the
        // object is destroyed.
        g_CodeTable = &table_;
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        g_PhysicsHits.clear();
        world = PhysicsWorld_Create(0.1f, 60);
        // The room takes the world over and frees it. A test that detaches the world must put it
        // back before TearDown.
        Run_CurrentRoom->world = world;
        Run_CurrentRoom->speed = 60;
    }
    void TearDown() override
    {
        // The room's world goes with the room.
        RoomFixture::TearDown();
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
        PhysicsFixture_DeleteAll();
    }
    // Collision events both ways between two objects, counted as hits.
    static void Collide(int32_t a, int32_t b)
    {
        GiveEvent(a, kEventCollision, b, 0);
        GiveEvent(b, kEventCollision, a, 0);
        Object_RebuildLists();
    }
    // A description in metres.
    static PhysicsFixture* Box(float halfW, float halfH, float density)
    {
        PhysicsFixture* f = PhysicsFixture_Create();
        // These are half sizes: Box(1, 1, 1) is 2 by 2 metres, which gives a mass of 4.
        PhysicsFixture_SetBoxShape(f, halfW, halfH);
        f->density = density;
        return f;
    }
    static PhysicsFixture* Circle(float radius, float density)
    {
        PhysicsFixture* f = PhysicsFixture_Create();
        PhysicsFixture_SetCircleShape(f, radius);
        f->density = density;
        return f;
    }
    int32_t Bind(PhysicsFixture* f, CInstance* i, float ox = 0, float oy = 0)
    {
        return PhysicsWorld_BindFixture(world, f, i, ox, oy);
    }
    // Gives null for an instance whose physics_body is null, so tests can assert on it.
    static PhysicsObject* Body(CInstance* i) { return static_cast<PhysicsObject*>(i->physics_body); }
    static Value Var(CInstance* i, const char* name, int32_t index = 0)
    {
        Value v;
        Value_SetUndefined(&v);
        Variable_Get(i, Variable_FindBuiltin(name), index, &v);
        return v;
    }
    static bool SetVar(CInstance* i, const char* name, double d)
    {
        Value v = Num(d);
        // The result is false when the variable refuses the value, as it does for an instance
        // without a body.
        return Variable_Set(i, Variable_FindBuiltin(name), 0, &v);
    }
    static Value PCall(const char* name, CInstance* self, std::vector<Value> args) { return Call(name, self, args); }
    // The last script error's text, "" when none was reported.
    static std::string LastError() { return Error_Last ? Error_Last->text : ""; }

    PhysicsWorld* world = nullptr;
    CodeTable table_{};
    bool savedCompiled_ = false;
};
