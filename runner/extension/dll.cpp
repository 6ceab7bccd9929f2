#include "runner/extension/dll.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/extension/dll_dispatch.h"
#include "runner/extension/runner_callbacks.h"
#include "runner/io/loadsave.h"
#include "runner/core/options.h"
#include "runner/core/runstate.h"

namespace {

constexpr size_t kPathLimit = 1024;

struct DllRecord {
    std::string libraryPath;
    void* module = nullptr;
    std::string functionName;
    void* entry = nullptr;
    bool decorated = false;
    int32_t argumentCount = 0;
    int32_t argumentTypes[kDllMaxArguments] = {};
    int32_t resultType = 0;
};

// A function's id is its index; ids are never reused.
std::vector<std::unique_ptr<DllRecord>> g_Records;

bool Inside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size()) return false;
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}

std::string RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Whether a library path lies in the save area, as written or once links
// are followed. Files there come from downloads, archives and buffer saves:
// loading code from it would run whatever arrived.
bool InSaveArea(const std::string& path)
{
    if (path.find('/') == std::string::npos) return false;  // searched on the system's library path
    const std::string& prefix = Win32_GetSavePrefix();
    if (prefix.empty()) return false;
    std::string folder = File_FullPath(prefix.c_str());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (Inside(File_FullPath(path.c_str()), folder)) return true;
    const std::string realFolder = RealPath(folder);
    const std::string realFile = RealPath(path);
    return !realFolder.empty() && !realFile.empty() && Inside(realFile, realFolder);
}

// The game folder's file when the read rule finds it, else the text as
// given; empty when refused.
std::string ResolveLibrary(const char* library)
{
    std::string path;
    if (LoadSave_FileExistsForRead(library)) {
        path = LoadSave_ResolveReadPath(library);
    } else {
        path = library;
        for (char& c : path)
            if (c == '\\') c = '/';
    }
    if (path.size() > kPathLimit) return {};
    return path;
}

void* LoadLibrary(const std::string& path)
{
    if (path.empty()) {
        g_MainConsole->Output("LoadLibraryA failed with error code %d\n", ENAMETOOLONG);
        return nullptr;
    }
    if (InSaveArea(path)) {
        g_MainConsole->Output("LoadLibraryA failed with error code %d\n", EACCES);
        g_MainConsole->Output("%s: libraries are not loaded from the save area\n", path.c_str());
        return nullptr;
    }
    errno = 0;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const int code = errno;
        const char* why = dlerror();
        g_MainConsole->Output("LoadLibraryA failed with error code %d\n", code);
        if (why) g_MainConsole->Output("%s\n", why);
    }
    return module;
}

using RegisterCallbacksFn = void (*)(RunnerPostMapFn, RunnerCreateMapFn, RunnerAddRealFn, RunnerAddStringFn);

}  // namespace

int32_t DLL_Define(const char* library, const char* name, int32_t, int32_t argumentCount,
                   const int32_t* argumentTypes, int32_t resultType)
{
    if (!name) name = "";
    if (argumentCount > kDllMaxArguments) {
        g_DebugConsole->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n",
                               name, argumentCount);
        return -1;
    }
    if (argumentCount < 0) argumentCount = 0;
    if (argumentCount > 4) {
        for (int32_t i = 0; i < argumentCount; ++i)
            if (argumentTypes[i] != kDllArgReal) {
                g_DebugConsole->Output(
                    "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n",
                    name);
                return -1;
            }
    }
    if (!library) return -1;
    const std::string path = ResolveLibrary(library);

    void* module = nullptr;
    for (const auto& r : g_Records)
        if (r->libraryPath == path) module = r->module;
    if (!module) {
        module = LoadLibrary(path);
        if (!module) return -1;
    }

    auto record = std::make_unique<DllRecord>();
    record->libraryPath = path;
    record->module = module;
    record->functionName = name;
    record->entry = dlsym(module, name);
    if (!record->entry) {
        int32_t bytes = 0;
        for (int32_t i = 0; i < argumentCount; ++i) bytes += argumentTypes[i] == kDllArgString ? 4 : 8;
        char decorated[1100];
        std::snprintf(decorated, sizeof decorated, "_%s@%d", name, bytes);
        record->entry = dlsym(module, decorated);
        record->decorated = true;
    }
    if (!record->entry) return -1;  // the library stays loaded
    record->argumentCount = argumentCount;
    for (int32_t i = 0; i < argumentCount; ++i) record->argumentTypes[i] = argumentTypes[i];
    record->resultType = resultType;
    void* entry = record->entry;
    g_Records.push_back(std::move(record));
    const int32_t id = int32_t(g_Records.size() - 1);

    if (std::strstr(name, "RegisterCallbacks"))
        reinterpret_cast<RegisterCallbacksFn>(entry)(Runner_PostMap, Runner_CreateMap, Runner_AddReal,
                                                     Runner_AddString);
    return id;
}

void DLL_Call(int32_t id, int32_t argumentCount, const Value* arguments, Value* result)
{
    Value_Free(result);
    result->real = 0;
    result->flags = 0;
    result->kind = KIND_NUMBER;
    if (id < 0 || size_t(id) >= g_Records.size()) return;
    const DllRecord& r = *g_Records[size_t(id)];
    if (argumentCount != r.argumentCount || !r.module) return;
    if (g_Options.extCallsOff) return;

    double reals[kDllMaxArguments + 1] = {};
    const char* texts[kDllMaxArguments + 1] = {};
    for (int32_t i = 0; i < argumentCount; ++i) {
        const Value& v = arguments[i];
        switch (Value_Kind(&v)) {
        case KIND_NUMBER:
        case KIND_STRING:
        case KIND_OBJECT:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL: reals[i] = Arg_GetReal(arguments, i); break;
        default: break;
        }
        if (v.kind == KIND_PTR)
            texts[i] = static_cast<const char*>(v.ptr);
        else if (Value_Kind(&v) == KIND_STRING)
            texts[i] = v.str ? v.str->text : nullptr;
    }
    DllOutcome outcome;
    if (!DLL_Dispatch(r.entry, r.argumentCount, r.argumentTypes, r.resultType, reals, texts, &outcome)) return;
    if (r.resultType == 1) {
        // The library keeps its buffer: the text is copied at once.
        result->str = SharedString_New(outcome.text);
        result->kind = KIND_STRING;
    } else {
        result->real = outcome.real;
    }
}

void DLL_Free(const char* library)
{
    if (!library) return;
    const std::string path = ResolveLibrary(library);
    void* unloaded = nullptr;
    for (const auto& r : g_Records) {
        if (r->libraryPath != path || !r->module) continue;
        if (!unloaded) {
            unloaded = r->module;
            dlclose(unloaded);
        }
        r->module = nullptr;
    }
}
