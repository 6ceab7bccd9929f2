#include "runner/io/loadsave.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/fs.h"
#include "runner/core/memory.h"
#include "runner/run/run.h"

namespace {
std::string Normalise(const char* name)
{
    std::string s = name ? name : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void MakeParents(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') Platform_MakeDirectory(path.substr(0, i));
}
}  // namespace

std::string LoadSave_ResolveWritePath(const char* name)
{
    return Join(Win32_GetSavePrefix(), Normalise(name));
}

std::string LoadSave_ResolveReadPath(const char* name)
{
    std::string save = LoadSave_ResolveWritePath(name);
    if (Platform_FileReadable(save)) return save;
    return Join(Run_GameFile.empty() ? std::string() : Win32_GetGameDirectory(), Normalise(name));
}

bool LoadSave_FileExistsForRead(const char* name) { return Platform_FileReadable(LoadSave_ResolveReadPath(name)); }
bool LoadSave_FileExistsForWrite(const char* name) { return Platform_FileReadable(LoadSave_ResolveWritePath(name)); }

unsigned char* File_ReadWhole(const std::string& path, size_t* size)
{
    if (size) *size = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char* data = nullptr;
    size_t n = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long len = std::ftell(f);
        if (len >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            data = static_cast<unsigned char*>(MEM_ALLOC_NOCLEAR(size_t(len) + 1));
            n = std::fread(data, 1, size_t(len), f);
            data[n] = 0;
        }
    }
    std::fclose(f);
    if (size) *size = n;
    return data;
}

unsigned char* LoadSave_ReadFile(const char* name, size_t* size)
{
    return File_ReadWhole(LoadSave_ResolveReadPath(name), size);
}

unsigned char* LoadSave_ReadSaveFile(const char* name, size_t* size)
{
    return File_ReadWhole(LoadSave_ResolveWritePath(name), size);
}

bool File_WriteAtomic(const std::string& path, const void* bytes, size_t size)
{
    MakeParents(path);
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool LoadSave_WriteFile(const char* name, const void* bytes, size_t size)
{
    return File_WriteAtomic(LoadSave_ResolveWritePath(name), bytes, size);
}
