// Tests over the test game: its embedded data file is loaded through the
// chunk loop and its compiled events bound through the code table, as the
// runner does at start-up; a stand-in room holds the instances the test makes.
// Script errors are recorded instead of ending the process.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/pending.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "tests/code/error_fixture.h"
#include "tests/object/objects_game.h"
#include "tests/support/embedded_game.h"

// Shared by the three event variable getters. The old content of out is released first, because
// overwriting the fields would lose whatever it held.
inline bool GetEventNumberVar(int32_t value, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    out->real = value;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

class GameFixture : public ErrorFixture {
protected:
    // Clears the process-wide tables before filling them, since an earlier test may have left
    // entries. Builtins and variables are registered before the game is loaded, and objects are
    // prepared only after that.
    void SetUp() override
    {
        ErrorFixture::SetUp();
        g_GameNotes.clear();
        World_BareClear();
        Builtin_FreeAll();
        Variable_FreeBuiltins();
        // What the runner's builtin families would register: the two test
        // builtins and the event globals' variables.
        Builtin_Register("test_note", TestNote, 2, 0);
        Builtin_Register("test_report", TestReport, 1, 0);
        Variable_AddBuiltin("event_type", [](CInstance*, int32_t, Value* out) { return GetEventNumberVar(Event_CurrentType, out); }, nullptr);
        Variable_AddBuiltin("event_number", [](CInstance*, int32_t, Value* out) { return GetEventNumberVar(Event_CurrentNumber, out); }, nullptr);
        Variable_AddBuiltin("event_object", [](CInstance*, int32_t, Value* out) { return GetEventNumberVar(Event_CurrentObject, out); }, nullptr);

        Test_LoadEmbeddedGame();
        // A fatal assertion inside the loader leaves only the loader, so the failure has to be
        // checked here before its data is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Object_Prepare());
        Object_RebuildLists();
        SetGlobal(var::score, 0);
        // Fixed starting values, so that no test sees the event globals of the one before it.
        Event_CurrentType = 3;
        Event_CurrentObject = -1;
        Event_CurrentNumber = 0;
    }

    // Takes things down from users to owners: instances first, then object lists and game data,
    // then the tables, and the pool last, after the global object has been released.
    void TearDown() override
    {
        if (!errorsExpected_) {
            EXPECT_FALSE(Error_Occurred) << "no script error unless the test asks for one";
        }
        DropAll();
        World_BareClear();
        Object_FreeLists();
        Test_FreeEmbeddedGame();
        Code_FreeTable();
        Builtin_FreeAll();
        Variable_FreeBuiltins();
        Variable_FreeNameTables();
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        QXObjectBase_FreePool();
        EXPECT_EQ(g_ScriptFrameHead, nullptr) << "every compiled function unlinks its frame";
        ErrorFixture::TearDown();
    }

    // A new instance in the room's active list and the id map.
    CInstance* Make(int32_t object, float x = 0, float y = 0)
    {
        // Ids count up and are not reused within a test, so an id in a note names one instance.
        auto* i = new CInstance(x, y, nextId_++, object, true);
        InstanceMap_Insert(&g_InstanceMap, i->id, i);
        RoomList_InsertByDepth(&World_Bare().active, i);
        made_.push_back(i);
        return i;
    }
    // An instance must leave both its room list and the id map before it is deleted, or they would
    // keep a dangling pointer.
    void DropAll()
    {
        for (CInstance* i : made_) {
            // The flag decides which list is unlinked, so it has to agree with the list the
            // instance is really in when this runs.
            RoomList* list = i->deactivated ? &World_Bare().deactivated : &World_Bare().active;
            RoomList_Unlink(list, i);
            InstanceMap_Remove(&g_InstanceMap, i->id);
            delete i;
        }
        made_.clear();
        World_Bare().active = {};
        World_Bare().deactivated = {};
    }

    // Gives -12345 when the variable holds no number, a value no test expects, so an unset
    // variable fails the comparison.
    static double Number(CInstance* i, Var v)
    {
        Value* cell = QXObjectBase_GetVarSlot(i, v.slot);
        return Value_Kind(cell) == KIND_NUMBER ? cell->real : -12345;
    }
    // Builds a complete number value and assigns it, which leaves the handling of the slot's old
    // content to Value_Assign.
    static void SetNumber(CInstance* i, Var v, double d)
    {
        Value n;
        n.real = d;
        n.flags = 0;
        n.kind = KIND_NUMBER;
        Value_Assign(QXObjectBase_GetVarSlot(i, v.slot), &n);
    }
    static double Global(Var v)
    {
        Value* cell = QXObjectBase_GetVarSlot(g_GlobalObject, v.slot);
        return Value_Kind(cell) == KIND_NUMBER ? cell->real : -12345;
    }
    static void SetGlobal(Var v, double d)
    {
        Value n;
        n.real = d;
        n.flags = 0;
        n.kind = KIND_NUMBER;
        Value_Assign(QXObjectBase_GetVarSlot(g_GlobalObject, v.slot), &n);
    }
    // %g keeps six significant digits, so ids from 100001 print in full; an id of 1000000 would
    // come out as 1e+06. Tests build their expected notes here too, so both sides are formatted
    // alike.
    static std::string Note(const char* text, double number)
    {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s %g", text, number);
        return buffer;
    }

    static void TestNote(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
    {
        // Calls with too few arguments are ignored, as the reads below need both.
        if (argc < 2) return;
        g_GameNotes.push_back(Note(Arg_GetString(args, 0), Arg_GetReal(args, 1)));
    }
    static void TestReport(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
    {
        if (argc >= 1) Error_Report(Arg_GetString(args, 0), false);
    }

    // Set by a test that provokes script errors; otherwise TearDown fails the test if one
    // occurred.
    bool errorsExpected_ = false;
    // Owns the instances from Make until DropAll deletes them, so tests must not delete them.
    std::vector<CInstance*> made_;
    int32_t nextId_ = 100001;
};
