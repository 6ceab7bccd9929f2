#include "runner/io/loadsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

unsigned char* File_ReadWhole(const std::string& path, size_t* size, std::string* why)
{
    if (size) *size = 0;
    auto fail = [&](const std::string& reason) -> unsigned char* {
        if (why) *why = reason;
        return nullptr;
    };
    // Looked at before it is opened: opening a FIFO for reading waits for a
    // writer, and a folder or device has no size to read.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    // Non-blocking, and checked again once open, in case the name was
    // replaced in between.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail("it is not a regular file");
    }
    if (uint64_t(st.st_size) > kFileReadWholeLimit) {
        close(fd);
        return fail("it is too large to read (" + std::to_string(uint64_t(st.st_size)) + " bytes)");
    }
    const size_t len = size_t(st.st_size);
    auto* data = static_cast<unsigned char*>(MEM_ALLOC_NOCLEAR(len + 1));
    if (!data) {
        close(fd);
        return fail("not enough memory to read it");
    }
    // A file that shrinks meanwhile gives what it still holds.
    size_t n = 0;
    while (n < len) {
        const ssize_t got = read(fd, data + n, len - n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += size_t(got);
    }
    close(fd);
    data[n] = 0;
    if (size) *size = n;
    return data;
}

unsigned char* File_ReadWhole(const std::string& path, size_t* size) { return File_ReadWhole(path, size, nullptr); }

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
