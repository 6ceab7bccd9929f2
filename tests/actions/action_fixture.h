// A running room (from the collision tests) whose objects note every event
// they perform, with the builtin-variable registry and the game builtins
// entered, for the actions, commands and builtin variables.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/library/actions.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/commands.h"
#include "runner/library/game_variables.h"
#include "tests/collision/collision_fixture.h"

// One event as it ran: its type and number, and the id and object index of the instance that
// performed it.
struct Performed {
    int32_t type, number, self, object;
};

// The function-local static gives every source file that includes this header the same list. It
// outlives single tests, so SetUp empties it.
inline std::vector<Performed>& PerformedEvents()
{
    static std::vector<Performed> events;
    return events;
}

// Every fixture event runs this body; a test may add to what it does.
inline std::function<void(CInstance*, CInstance*)>& OnEvent()
{
    static std::function<void(CInstance*, CInstance*)> hook;
    return hook;
}

// Records the event before calling the hook, so events that the hook itself triggers appear after
// the one that caused them. The hook may be empty.
inline void NoteEvent(CInstance* self, CInstance* other)
{
    PerformedEvents().push_back({Event_CurrentType, Event_CurrentNumber, self->id, self->object_index});
    if (OnEvent()) OnEvent()(self, other);
}

// The code table's only entry; its index 0 is the code index that Notes gives to events.
inline const CodeEntry kNoteEntries[] = {{"note", NoteEvent}};
inline ScriptFrame* g_ActionFrames = nullptr;

// Installs its own code table and the global state that the builtins need around each test, and
// offers helpers to call builtins and to read or write builtin variables by name.
class ActionFixture : public RoomFixture {
protected:
    // The base room is built first; the code table, the globals and the variable registry are then
    // set up on top of it.
    void SetUp() override
    {
        RoomFixture::SetUp();
        table_.codeEntryCount = 1;
        table_.codeEntries = kNoteEntries;
        table_.scriptFrameHead = &g_ActionFrames;
        g_CodeTable = &table_;
        // Kept so that TearDown can restore the flag for tests outside this fixture.
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        PerformedEvents().clear();
        OnEvent() = nullptr;
        Action_SetRelative(0);
        Run_InitGlobals();
        Variable_InitBuiltinTable();
        int32_t index = -1;
        // The function registry can outlast a test, so one known name from each group tells
        // whether that group is already entered.
        if (!Code_FindFunction("point_in_rectangle", &index)) Function_Game_Register();
        if (!Code_FindFunction("action_move", &index)) Function_Action_Register();
    }
    void TearDown() override
    {
        Action_SetRelative(0);
        // A hook may capture locals of the test body, which are gone by now, so it is dropped
        // before the rest is torn down.
        OnEvent() = nullptr;
        Run_FreeGameGlobals();
        Variable_FreeBuiltins();
        RoomFixture::TearDown();
        // The table is a member of this fixture, so the global pointer must not outlive it. It is
        // cleared after the base teardown.
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
    }
    // The objects' events of these kinds note themselves.
    void Notes(std::initializer_list<std::pair<int32_t, int32_t>> events,
               std::initializer_list<int32_t> objects = {kWall, kBall, kChild, kGhost})
    {
        for (int32_t o : objects)
            for (auto [type, number] : events) GiveEvent(o, type, number, 0);
        // The lists are rebuilt once, after all the objects have received their events.
        Object_RebuildLists();
    }
    // Counts the noted events of one kind; a negative self matches any instance.
    int Count(int32_t type, int32_t number, int32_t self = -1) const
    {
        int n = 0;
        for (const Performed& p : PerformedEvents()) n += p.type == type && p.number == number && (self < 0 || p.self == self);
        return n;
    }
    // Calls a registered builtin as compiled code does; the arguments are
    // released after.
    static Value Call(const char* name, CInstance* self, std::vector<Value> args, CInstance* other = nullptr)
    {
        Value result;
        Value_SetUndefined(&result);
        int32_t index = -1;
        if (!Code_FindFunction(name, &index)) {
            ADD_FAILURE() << "no builtin " << name;
            return result;
        }
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        {
            // The scope closes before the arguments are released below.
            ArgTextScope texts;
            fn(&result, self, other ? other : self, int32_t(args.size()), args.data());
        }
        for (Value& v : args)
            if (Value_NeedsFree(&v)) Value_Free(&v);
        return result;
    }
    // For builtins that return a number. A wrong kind is reported but does not stop the test.
    static double CallNum(const char* name, CInstance* self, std::vector<Value> args)
    {
        Value r = Call(name, self, std::move(args));
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_NUMBER)) << name;
        return r.real;
    }
    // A builtin variable through the registry, as compiled code reads it.
    static Value Get(const char* name, CInstance* self, int32_t index = ARRAY_INDEX_NONE)
    {
        Value out;
        Value_SetUndefined(&out);
        const int32_t id = Variable_FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        Variable_Get(self, id, index, &out);
        return out;
    }
    static double GetNum(const char* name, CInstance* self, int32_t index = ARRAY_INDEX_NONE)
    {
        Value v = Get(name, self, index);
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_NUMBER)) << name;
        const double d = v.real;
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return d;
    }
    // Takes over v and releases it whether or not the store succeeded; the result is what
    // Variable_Set reports.
    static bool Set(const char* name, CInstance* self, Value v, int32_t index = ARRAY_INDEX_NONE)
    {
        const int32_t id = Variable_FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        const bool stored = Variable_Set(self, id, index, &v);
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return stored;
    }
    static bool SetNum(const char* name, CInstance* self, double d, int32_t index = ARRAY_INDEX_NONE)
    {
        return Set(name, self, Num(d), index);
    }
    // Makes an owned string value, meant to be handed to Call or Set, which release it.
    static Value Str(const char* text)
    {
        Value v;
        Value_SetUndefined(&v);
        Value_SetString(&v, text);
        return v;
    }
    // Zero-initialised, so fields that SetUp does not fill are 0 or null.
    CodeTable table_{};
    bool savedCompiled_ = false;
};
