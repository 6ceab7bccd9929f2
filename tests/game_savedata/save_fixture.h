// The game loaded from its embedded data file with rooms of these tests, a
// save area of its own in a temporary folder, script errors recorded instead
// of ending the process, and helpers that call builtins and scripts as
// compiled code does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "fixture_names.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "runner/app/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "tests/code/error_fixture.h"
#include "tests/support/builtin_index.h"
#include "tests/support/embedded_game.h"

namespace fs = std::filesystem;

class SaveGame : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "savedataXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        Win32_ForgetSavePrefix();
        Builtin_FreeAll();
        Run_RegisterBuiltins();
        Variable_InitBuiltinTable();  // game code reads builtin variables such as room
        Test_LoadEmbeddedGame();
        if (HasFatalFailure()) return;
        save_ = Win32_GetSavePrefix();
        ASSERT_FALSE(save_.empty());
        fs::create_directories(save_);
    }
    void TearDown() override
    {
        if (started_) Run_End();
        Object_FreeLists();
        Path_FreeAll();
        Test_FreeEmbeddedGame();
        Builtin_FreeAll();
        Win32_ForgetSavePrefix();
        std::error_code ec;
        fs::remove_all(home_, ec);
        ErrorFixture::TearDown();
    }

    // Starts the game in its first room, where savedata and cursor_memory
    // are. The shared surfaces start as none, as the start-up object leaves them.
    void Start()
    {
        Run_StartGame();
        started_ = true;
        for (Var surface : {gvar::back_surface, gvar::game_surface, gvar::shadow_surface, gvar::laser_surface})
            SetGlobal(surface, -4);
    }
    // Ends the game: the room end and the game end run.
    void End()
    {
        Run_End();
        started_ = false;
    }
    static CInstance* Saver() { return First(obj::savedata); }
    static CInstance* First(int32_t object)
    {
        for (CInstance* i : Instances())
            if (i->object_index == object) return i;
        return nullptr;
    }
    static std::vector<CInstance*> Instances()
    {
        std::vector<CInstance*> out;
        if (Run_CurrentRoom)
            for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) out.push_back(i);
        return out;
    }
    static Val VarOf(CInstance* i, Var v) { return Inst(i).my(v); }
    static Val Global(Var v) { return Val(*QXObjectBase_GetVarSlot(g_GlobalObject, v.slot)); }
    static void SetGlobal(Var v, const Val& value) { Value_Assign(QXObjectBase_GetVarSlot(g_GlobalObject, v.slot), value.get()); }

    // A builtin by name, with self as the calling instance.
    template <typename... A>
    static Val Call(const char* name, const A&... args)
    {
        Val result;
        const int32_t index = Test_BuiltinIndex(name);
        EXPECT_GE(index, 0) << name;
        if (index < 0) return result;
        Val values[] = {Val(args)..., Val()};
        Value* pointers[sizeof...(A) + 1];
        for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
        VM_CallBuiltinById(nullptr, nullptr, result.get(), int32_t(sizeof...(A)), index, pointers);
        return result;
    }
    // A compiled script, called on an instance.
    template <typename... A>
    static Val Run(ScriptBody* body, CInstance* self, const A&... args)
    {
        Val result;
        Val values[] = {Val(args)..., Val()};
        Value* pointers[sizeof...(A) + 1];
        for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
        body(self, self, result.get(), int32_t(sizeof...(A)), pointers);
        return result;
    }

    std::string SavePath(const std::string& name) const { return save_ + name; }
    std::string ReadSaved(const std::string& name) const
    {
        std::ifstream in(SavePath(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteSaved(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories(fs::path(SavePath(name)).parent_path());
        std::ofstream(SavePath(name), std::ios::binary) << bytes;
    }
    bool Saved(const std::string& name) const { return fs::exists(SavePath(name)); }
    // No script error was raised.
    void ExpectNoError() const
    {
        EXPECT_EQ(LastKept(), "");
        EXPECT_TRUE(exits().empty());
    }

    std::string home_;
    std::string save_;
    bool started_ = false;
};

// Base64 of a text, standard alphabet with padding, as the map file holds it.
inline std::string Base64(const std::string& text)
{
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        const uint32_t n = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8 | uint8_t(text[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += kAlphabet[(n >> k) & 63];
    }
    if (i + 1 == text.size()) {
        const uint32_t n = uint32_t(uint8_t(text[i])) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        const uint32_t n = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// A game started in its first room, with the savedata instance to call
// scripts on.
class StartedGame : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        if (HasFatalFailure()) return;
        Start();
        self_ = Saver();
        ASSERT_NE(self_, nullptr);
    }

    CInstance* self_ = nullptr;
};
