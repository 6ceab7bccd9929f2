// A game folder and a save area in a temporary folder, with the process
// running in the game folder, and the file builtins registered.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runner/core/console.h"
#include "runner/io/file_handles.h"
#include "runner/io/ini.h"
#include "runner/io/loadsave.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "tests/ds/ds_fixture.h"

namespace fs = std::filesystem;

// Much of what the file builtins depend on is global to the process: the working folder,
// XDG_DATA_HOME, the game's name and file, and the cached paths. SetUp stores each value before
// replacing it and TearDown puts it back, so a global added to one has to be added to the other.
class FileTest : public DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        char d[] = "/tmp/filesXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        root_ = d;
        game_ = root_ + "/game";
        // Has to match XDG_DATA_HOME plus the game's name as set below. Only the game folder is
        // created here; the save area appears when something first writes to it.
        save_ = root_ + "/data/Skyfall";
        fs::create_directories(game_);
        oldCwd_ = fs::current_path().string();
        fs::current_path(game_);
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Kept apart from the text because an unset variable and an empty one differ, and TearDown
        // must restore the right one.
        hadXdg_ = xdg != nullptr;
        oldXdg_ = xdg ? xdg : "";
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        oldName_ = Game_Name;
        Game_Name = "Skyfall";
        // Comes after both the variable and the name have changed, so that no prefix made from the
        // old values lives on.
        Win32_ForgetSavePrefix();
        oldGameFile_ = Run_GameFile;
        Run_GameFile = game_ + "/game.dat";
        Win32_ResetCaches();
        oldWorking_ = Game_WorkingDirectory;
        Game_WorkingDirectory = game_ + "/";
        LoadSave_ClearLists();
        LoadSave_ParentFolder.clear();
        Function_File_Register();
        Console_BeginCapture();
    }
    void TearDown() override
    {
        // Ends the capture begun in SetUp and drops its text.
        Console_TakeCapture();
        File_ResetTables();
        Ini_Drop();
        LoadSave_ClearLists();
        LoadSave_ParentFolder.clear();
        // The process has to leave the game folder before the tree that holds it is removed.
        fs::current_path(oldCwd_);
        if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        Game_Name = oldName_;
        Win32_ForgetSavePrefix();
        Run_GameFile = oldGameFile_;
        Win32_ResetCaches();
        Game_WorkingDirectory = oldWorking_;
        fs::remove_all(root_);
        DsTest::TearDown();
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        // Creates the parent folders first, so a test can name a deep path directly.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A result of another kind fails the test but still returns "", which lets loops that run
    // until an empty name come to an end.
    std::string Text(const char* name, std::initializer_list<Value> args = {})
    {
        const Value& r = Call(name, args);
        EXPECT_EQ(r.kind, uint32_t(KIND_STRING)) << name;
        return r.kind == KIND_STRING && TextOf(r) ? TextOf(r) : "";
    }
    // The message of the last script error, without the report around it.
    static std::string Reported()
    {
        // The message lies between three line breaks and the next line that starts with '#'. For
        // "head\n\n\nmsg\n#tail" start is 4 and end is 10, so 3 characters from position 7 give
        // "msg". Without the first mark the whole text is returned, without the second everything
        // after the first.
        const std::string all = Error_Last && Error_Last->text ? Error_Last->text : "";
        const size_t start = all.find("\n\n\n");
        if (start == std::string::npos) return all;
        const size_t end = all.find("\n#", start + 3);
        return all.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
    }
    // The console lines written since the last call.
    static std::string Console()
    {
        // Taking the text ends the capture, so a new one is begun at once for the next call.
        std::string text = Console_TakeCapture();
        Console_BeginCapture();
        return text;
    }

    std::string root_, game_, save_;
    std::string oldCwd_, oldXdg_, oldName_, oldGameFile_, oldWorking_;
    bool hadXdg_ = false;
};
