/*
 * Wraps POSIX and Linux calls for paths, folder listings, moves, deletion and environment lookups.
 * Failures come back as false, -1 or an empty result, not as exceptions raised here. Both move
 * functions end in one helper that refuses to replace an existing target. Tree deletion reports
 * through a file-wide flag that its walk callback sets, so only one deletion may run at a time.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <ftw.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string Platform_ExePath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminator, so the string is built from the returned length.
    return std::string(buf, size_t(n));
}

std::string Platform_WorkingDirectory()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return {};
    return buf;
}

bool Platform_SetWorkingDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::string Platform_AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    std::string cwd = Platform_WorkingDirectory();
    if (cwd.empty()) return path;
    // Only the root folder already ends in a slash: "/" and "a" give "/a", while "/home" and "a"
    // need one added to give "/home/a".
    if (cwd.back() != '/') cwd += '/';
    return cwd + path;
}

bool Platform_FileReadable(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a readable regular file counts as one here, unlike in
    // Platform_ListPlainFiles.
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
        // lstat judges the link itself, so symbolic links are left out even when they lead to a
        // regular file. The names keep the order readdir gives.
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.emplace_back(e->d_name);
    }
    closedir(d);
    return out;
}

bool Platform_MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

namespace {

bool RenameAtNoReplace(int fromDir, const char* from, int toDir, const char* to)
{
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, fromDir, from, toDir, to, 1u /* RENAME_NOREPLACE */) == 0) return true;
    // Only these two errors mean the flag or the call is not supported. Others, such as EEXIST for
    // a taken name, are final and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // File systems without the no-replace flag: a hard link fails on an
    // existing target, which keeps the guarantee.
    if (linkat(fromDir, from, toDir, to, 0) != 0) return false;
    // The file has both names until this removes the old one.
    unlinkat(fromDir, from, 0);
    return true;
}

}  // namespace

bool Platform_RenameNoReplace(const std::string& from, const std::string& to)
{
    return RenameAtNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

namespace {
// nftw passes no user pointer to its callback, so the callback reports failures here.
bool g_TreeFailed = false;

// Called by nftw for each entry, contents before their folder. A folder that will not go is only
// noted and the walk goes on, while the other failures return 1, which makes nftw stop.
int RemoveTreeEntry(const char* path, const struct stat* st, int type, FTW*)
{
    if (type == FTW_DP) {
        if (rmdir(path) != 0) g_TreeFailed = true;
        return 0;
    }
    if (type == FTW_DNR || type == FTW_NS) {
        g_TreeFailed = true;
        return 1;
    }
    // Links arrive as FTW_SL and skip this, because chmod would follow them and change the
    // target's mode.
    if (type == FTW_F && !(st->st_mode & S_IWUSR)) chmod(path, st->st_mode | S_IWUSR);
    if (unlink(path) != 0) {
        g_TreeFailed = true;
        return 1;
    }
    return 0;
}
}  // namespace

bool Platform_DeleteTree(const std::string& path)
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    g_TreeFailed = false;
    // FTW_DEPTH empties each folder before its own rmdir, and FTW_PHYS keeps the walk from
    // following links. The 16 limits how many folders nftw holds open at once.
    if (nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) return false;
    return !g_TreeFailed;
}

int Platform_FileAttributes(const std::string& path)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
    int bits = 0;
    if (access(path.c_str(), W_OK) != 0) bits |= 1;
    // The search starts before the last character so that a trailing slash is passed over: in
    // "/a/.save/" it finds the slash at 2, and the name starts at 3 with a dot. A writable regular
    // file ".save" ends up as 2 + 32 = 34.
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (nameAt < path.size() && path[nameAt] == '.' && path.compare(nameAt, std::string::npos, ".") != 0 &&
        path.compare(nameAt, std::string::npos, "..") != 0)
        bits |= 2;
    if (S_ISDIR(st.st_mode)) bits |= 16;
    if (S_ISREG(st.st_mode)) bits |= 32;
    return bits;
}

std::vector<std::string> Platform_ListFolder(const std::string& dir)
{
    std::vector<std::string> out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        out.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

bool Platform_MoveIntoFolders(const std::string& dir, const std::string& name, const std::vector<std::string>& parts)
{
    if (parts.empty()) return false;
    const int base = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return false;
    // Each folder is entered by its own descriptor, refusing links, so no
    // step can lead out of the folder.
    int folder = base;
    bool ok = true;
    // The last part is the new file name, so only the parts before it become folders. For {"a",
    // "b", "f"} this enters a and then b, and a single part skips the loop.
    for (size_t i = 0; ok && i + 1 < parts.size(); ++i) {
        mkdirat(folder, parts[i].c_str(), 0755);  // an existing folder is fine
        const int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // base stays open to the end because the source name is looked up against it.
        if (folder != base) close(folder);
        folder = next;
        ok = next >= 0;
    }
    if (ok) ok = RenameAtNoReplace(base, name.c_str(), folder, parts.back().c_str());
    // After a failed openat folder is -1, and with a single part it is still base, so neither is
    // closed here.
    if (folder >= 0 && folder != base) close(folder);
    close(base);
    return ok;
}

bool Platform_GetEnv(const char* name, std::string* value)
{
    const char* v = getenv(name);
    // A variable that is set but empty still counts as found. value may be null when only its
    // presence matters.
    if (!v) return false;
    if (value) *value = v;
    return true;
}

std::string Platform_UserDataFolder()
{
    std::string v;
    // A relative or empty XDG_DATA_HOME is ignored, and an unset or empty HOME falls back to the
    // user's password entry.
    if (Platform_GetEnv("XDG_DATA_HOME", &v) && !v.empty() && v[0] == '/') return v;
    std::string home;
    if (!Platform_GetEnv("HOME", &home) || home.empty()) {
        if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.local/share";
}
