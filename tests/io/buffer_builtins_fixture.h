// The buffer, JSON and secure-save builtins called through the registry, on
// top of the data-structure fixture; files go to a save area in a fresh
// folder, and events of the asynchronous pass are recorded, not performed.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/code/error_hooks.h"
#include "runner/ds/ds_secure.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/app/run.h"
#include "tests/ds/ds_fixture.h"

class BufferBuiltinTest : public DsTest {
protected:
    struct Raised {
        int32_t event;
        int32_t map;
        std::string json;  // the map as JSON text while the event ran
    };

    void SetUp() override
    {
        if (Win32_GetSavePrefix().empty()) {
            // Removed at exit: every test of the program runs as its own process.
            struct Folder {
                std::string path;
                ~Folder()
                {
                    std::error_code ec;
                    std::filesystem::remove_all(path, ec);
                }
            };
            static const Folder folder = [] {
                char d[] = "/tmp/buffersXXXXXX";
                return Folder{mkdtemp(d)};
            }();
            setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
            Game_Name = "buffertest";
        }
        DsTest::SetUp();
        Function_File_Register();
        Buffer_RegisterBuiltins();
        VM_ClearLastError();
        raised().clear();
        Async_EventPerformer = Record;
        DsSecure_MachineGuid = [] { return std::string("11111111-2222-3333-4444-555555555555"); };
    }
    void TearDown() override
    {
        Async_DestroyAll();
        BufferAsync_Reset();
        Buffer_FreeTable();
        BufferSurfaces_Reset();
        BufferVertices_Reset();
        Async_EventPerformer = Async_PerformEvent;
        for (const std::string& f : files_) std::remove(f.c_str());
        DsTest::TearDown();
    }

    static std::vector<Raised>& raised()
    {
        static std::vector<Raised> r;
        return r;
    }
    static std::string (*&snapshot())(int32_t)
    {
        static std::string (*fn)(int32_t) = nullptr;
        return fn;
    }
    static void Record(int32_t event)
    {
        raised().push_back({event, g_AsyncLoadMap, snapshot() ? snapshot()(g_AsyncLoadMap) : std::string()});
    }

    // A script error of this call (fatal ones are recorded by the fixture).
    std::string VmError()
    {
        std::string text = VM_LastErrorText();
        VM_ClearLastError();
        return text;
    }
    int32_t NewBuffer(int32_t size, int32_t kind, int32_t alignment = 1)
    {
        return int32_t(CallReal("buffer_create", {Num(size), Num(kind), Num(alignment)}));
    }
    // A file of the save area, removed after the test.
    std::string SavePath(const std::string& name)
    {
        const std::string path = Win32_GetSavePrefix() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        files_.push_back(path);
        return path;
    }
    // A file of the game's folder (the current folder here), removed after
    // the test.
    std::string GamePath(const std::string& name)
    {
        const std::string path = (std::filesystem::current_path() / name).string();
        files_.push_back(path);
        return path;
    }
    static std::string ReadWhole(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteWhole(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

private:
    std::vector<std::string> files_;
};
