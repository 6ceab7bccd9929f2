#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string Platform_ExePath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, size_t(n));
}

std::string Platform_WorkingDirectory()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return {};
    return buf;
}

std::string Platform_AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    std::string cwd = Platform_WorkingDirectory();
    if (cwd.empty()) return path;
    if (cwd.back() != '/') cwd += '/';
    return cwd + path;
}

bool Platform_FileReadable(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool Platform_IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> Platform_ListPlainFiles(const std::string& dir)
{
    std::vector<std::string> out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;  // hidden
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + e->d_name;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.emplace_back(e->d_name);
    }
    closedir(d);
    return out;
}

bool Platform_MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

bool Platform_RenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // File systems without the no-replace flag: a hard link fails on an
    // existing target, which keeps the guarantee.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

bool Platform_GetEnv(const char* name, std::string* value)
{
    const char* v = getenv(name);
    if (!v) return false;
    if (value) *value = v;
    return true;
}

std::string Platform_UserDataFolder()
{
    std::string v;
    if (Platform_GetEnv("XDG_DATA_HOME", &v) && !v.empty() && v[0] == '/') return v;
    std::string home;
    if (!Platform_GetEnv("HOME", &home) || home.empty()) {
        if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.local/share";
}
