#include "platform/skeleton_runtime.h"

#include <dlfcn.h>

#include <string>

#include "platform/fs.h"

const SkeletonRuntime* SkeletonRuntime_Open(const char* path)
{
    void* handle = nullptr;
    if (path) {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    } else {
        // The program's folder first, then the loader's own search; never the
        // working folder.
        const std::string exe = Platform_ExePath();
        const size_t slash = exe.rfind('/');
        if (slash != std::string::npos) {
            const std::string beside = exe.substr(0, slash + 1) + kSkeletonRuntimeLibrary;
            handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) handle = dlopen(kSkeletonRuntimeLibrary, RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) return nullptr;
    const auto entry = reinterpret_cast<SkeletonRuntimeEntry>(dlsym(handle, kSkeletonRuntimeEntry));
    const SkeletonRuntime* table = entry ? entry(kSkeletonRuntimeVersion) : nullptr;
    if (!table || table->version != kSkeletonRuntimeVersion) {
        dlclose(handle);
        return nullptr;
    }
    // The library stays loaded for the life of the process: its tables and
    // the objects made through them outlive any one caller.
    return table;
}
