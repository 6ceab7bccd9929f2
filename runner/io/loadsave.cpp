/*
 * Turns names given by the game into full paths it may read or write, and does the whole-file
 * reading, atomic writing and folder work on such paths. A name is first made absolute as text,
 * then matched against the working folders, the save prefix, the parent folder and the dialog
 * lists. An empty path stands for a refusal, which the functions here that take a name turn into
 * null or false. The dialog lists and the parent folder are shared state, so the answer for a name
 * depends on what was set before the call.
 */
#include "runner/io/loadsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"

std::string LoadSave_ParentFolder;

namespace {
// Paths the platform may be handed are kept below this length.
constexpr size_t kPathLimit = 2048;

// The name is kept as it was given. Folder entries are made absolute at each comparison, but a
// file entry is compared as it stands, so it only matches when it was added as a full path.
struct DialogName {
    std::string name;
    bool isFolder;
};
std::vector<DialogName> g_OpenDialogNames;
std::vector<DialogName> g_SaveDialogNames;

std::vector<DialogName>& ListOf(DialogList list) { return list == DialogList::Open ? g_OpenDialogNames : g_SaveDialogNames; }

// A folder written without its trailing separator ("/" stays).
std::string FolderText(const std::string& folder)
{
    // An unset (empty) folder stays empty here, and Inside then finds nothing in it.
    std::string f = File_FullPath(folder.c_str());
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// Whether full lies strictly inside folder, comparing whole components; rest
// gets what follows the folder and its separator.
bool Inside(const std::string& full, const std::string& folder, std::string* rest)
{
    // Without this test an unset folder would contain every absolute path, since the empty text is
    // a prefix of them all.
    if (folder.empty()) return false;
    // The root already ends in its separator, so the general test below, which expects a '/' after
    // the folder, does not fit it.
    if (folder == "/") {
        if (full.size() < 2 || full[0] != '/') return false;
        *rest = full.substr(1);
        return true;
    }
    // With folder "/a/b", the path "/a/b/c" passes and rest becomes "c". "/a/bc" fails because
    // index 4 holds 'c' and not '/', and "/a/b" itself fails on its length.
    if (full.size() <= folder.size() + 1 || full.compare(0, folder.size(), folder) != 0 || full[folder.size()] != '/')
        return false;
    *rest = full.substr(folder.size() + 1);
    return true;
}

std::string JoinFolder(const std::string& folder, const std::string& rest)
{
    return folder == "/" ? "/" + rest : folder + "/" + rest;
}

// Too long a path becomes the empty string, so callers handle it like a refused name. The longest
// that passes has 2047 characters.
std::string Limited(std::string path) { return path.size() < kPathLimit ? path : std::string(); }

// The path the system reaches for a full path: every symbolic link on the way
// followed, and from the first part that cannot be looked at (one not made
// yet) the rest kept as text. False when that cannot be told: a link that
// cannot be read, too many links, or ".." below a part that does not exist.
bool PhysicalPath(const std::string& full, std::string* out)
{
    std::vector<std::string> pending;  // parts still to walk, the next one last
    // Parts go on reversed: "a/b/c" is stored as c, b, a, so a is popped first. A link's target
    // pushed later lies on top and is walked before what followed the link.
    auto push = [&pending](const std::string& text) {
        const size_t start = pending.size();
        for (size_t i = 0; i < text.size();) {
            size_t j = text.find('/', i);
            if (j == std::string::npos) j = text.size();
            if (j > i) pending.push_back(text.substr(i, j - i));
            i = j + 1;
        }
        std::reverse(pending.begin() + std::ptrdiff_t(start), pending.end());
    };
    push(full);
    std::string done;  // empty: the root
    bool missing = false;
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            if (missing) return false;
            // Links in done are already resolved, so cutting its last part gives the real parent.
            // "/a/b" becomes "/a", "/a" becomes the empty root, and ".." at the root stays there.
            const size_t cut = done.rfind('/');
            done.erase(cut == std::string::npos ? 0 : cut);
            continue;
        }
        std::string next = done + "/" + part;
        bool link = false;
        if (!missing) {
            struct stat st;
            // lstat looks at the link itself, so a link whose target does not exist is still
            // followed as text. After the first failure no later part is looked at.
            if (lstat(next.c_str(), &st) != 0) missing = true;
            else link = S_ISLNK(st.st_mode);
        }
        if (link) {
            char target[4096];
            const ssize_t n = readlink(next.c_str(), target, sizeof target);
            // The count ends loops of links. A target that fills the buffer may have been cut
            // short, so it counts as unreadable.
            if (++links > 40 || n <= 0 || size_t(n) >= sizeof target) return false;
            // A relative target goes on from done, the folder holding the link: with done "/s", a
            // link to "../t" leads to "/t". An absolute one starts again at the root.
            if (target[0] == '/') done.clear();
            push(std::string(target, size_t(n)));
            continue;
        }
        done = std::move(next);
    }
    *out = done.empty() ? "/" : done;
    return true;
}

// Whether a path that lies inside folder as text still does once its links
// are followed (the folder's own links followed too).
bool StaysInside(const std::string& path, const std::string& folder)
{
    std::string physical, physicalFolder, rest;
    // Both sides are resolved, so a save folder that is itself reached through a link still
    // matches the paths below it.
    return PhysicalPath(path, &physical) && PhysicalPath(folder, &physicalFolder) &&
           Inside(physical, physicalFolder, &rest);
}
}  // namespace

std::string File_FullPath(const char* name)
{
    if (!name || !*name) return {};
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s[0] != '/') {
        std::string cwd = Platform_WorkingDirectory();
        s = cwd + "/" + s;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, so "/a/../../b" gives "/b" and the
            // result cannot climb above the root.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

void LoadSave_AddToList(DialogList list, const char* name, bool isFolder)
{
    // The newest entry goes first and duplicates are kept. The lookups only answer yes or no, so
    // neither changes their result.
    if (name) ListOf(list).insert(ListOf(list).begin(), DialogName{name, isFolder});
}

bool LoadSave_NameInList(DialogList list, const std::string& fullPath)
{
    std::string rest;
    // A folder entry matches what lies below it but not the folder itself.
    for (const DialogName& e : ListOf(list))
        if (e.isFolder ? Inside(fullPath, FolderText(e.name), &rest) : e.name == fullPath) return true;
    return false;
}

bool LoadSave_NameUnderFolderInList(DialogList list, const std::string& fullPath)
{
    std::string rest;
    for (const DialogName& e : ListOf(list))
        if (e.isFolder && Inside(fullPath, FolderText(e.name), &rest)) return true;
    return false;
}

void LoadSave_ClearLists()
{
    g_OpenDialogNames.clear();
    g_SaveDialogNames.clear();
}

std::string LoadSave_ResolveReadPath(const char* name)
{
    const std::string full = File_FullPath(name);
    if (full.empty()) return {};
    const std::string game = FolderText(Win32_GetGameDirectory());
    std::string rest;
    if (Inside(full, FolderText(Platform_WorkingDirectory()), &rest)) {
        // A relative name is looked up in the game folder even when the
        // process runs elsewhere.
        if (Inside(full, game, &rest)) return Limited(full);
        // With the game in "/opt/g" and the current folder "/home/u", "data/x.txt" first becomes
        // "/home/u/data/x.txt"; its rest "data/x.txt" then gives "/opt/g/data/x.txt".
        return Limited(JoinFolder(game, rest));
    }
    if (!Game_WorkingDirectory.empty() && Inside(full, FolderText(Game_WorkingDirectory), &rest))
        return Limited(JoinFolder(game, rest));
    // Asked last, so a picked file below the current folder or the game's working folder has
    // already been answered by the rules above.
    if (LoadSave_NameInList(DialogList::Open, full)) return Limited(full);
    return {};
}

namespace {
std::string Refused(const std::string& full)
{
    g_MainConsole->Output("Error! not allowing save with filename '%s'.", full.c_str());
    return {};
}
}  // namespace

std::string LoadSave_ResolveWritePath(const char* name)
{
    const std::string full = File_FullPath(name);
    if (full.empty()) return {};
    // Being picked in a dialog does not override the areas below: there it only adds a warning
    // line, and it decides just when no area matched.
    const bool chosen = LoadSave_NameInList(DialogList::Save, full);
    const std::string& prefixText = Win32_GetSavePrefix();
    const std::string prefix = prefixText.empty() ? std::string() : FolderText(prefixText);
    std::string rest;
    std::string result;
    std::string area;  // the folder the result is written in
    // The save area first: it may itself lie below the current folder, and a
    // path already in it must resolve to itself.
    if (!prefix.empty() && Inside(full, prefix, &rest)) {
        result = full;
        area = prefix;
    } else {
        const std::string current = FolderText(Platform_WorkingDirectory());
        const std::string working = Game_WorkingDirectory.empty() ? std::string() : FolderText(Game_WorkingDirectory);
        std::string found;
        // Inside sets rest only when it succeeds, so rest belongs to the folder found. The current
        // folder wins when both would match.
        if (Inside(full, current, &rest)) found = current;
        else if (Inside(full, working, &rest)) found = working;
        if (!found.empty()) {
            // Without a save folder the name is written in the folder it was
            // found in, and must stay there.
            area = prefix.empty() ? found : prefix;
            // With prefix "/home/u/save" and current folder "/opt/g", "slot1.dat" is found as
            // "/opt/g/slot1.dat" and written as "/home/u/save/slot1.dat".
            result = prefix.empty() ? full : JoinFolder(prefix, rest);
        }
    }
    // A save area is left through a link as surely as through "..": the
    // path must stay inside once its links are followed.
    if (!result.empty()) {
        if (!StaysInside(result, area)) return Refused(full);
        if (chosen) g_MainConsole->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
        return Limited(result);
    }
    const std::string parent = LoadSave_ParentFolder.empty() ? std::string() : FolderText(LoadSave_ParentFolder);
    // A path in the parent game's folder is kept as it is and not moved under this game's prefix.
    if (!parent.empty() && Inside(full, parent, &rest)) {
        if (!StaysInside(full, parent)) return Refused(full);
        if (chosen)
            g_MainConsole->Output("Warning! Save location - redirected to  parent app working dir: '%s'\n", full.c_str());
        return Limited(full);
    }
    if (chosen) return Limited(full);
    return Refused(full);
}

bool LoadSave_FileExistsForRead(const char* name)
{
    const std::string path = LoadSave_ResolveReadPath(name);
    return !path.empty() && Platform_FileReadable(path);
}

// This goes through the write rule, so merely asking about a refused name prints the refusal line.
bool LoadSave_FileExistsForWrite(const char* name)
{
    const std::string path = LoadSave_ResolveWritePath(name);
    return !path.empty() && Platform_FileReadable(path);
}

unsigned char* File_ReadWhole(const std::string& path, size_t* size, std::string* why)
{
    // Cleared first, so every failing return leaves a size of 0.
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
    // This also refreshes st from the opened file, and the size used below comes from it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail("it is not a regular file");
    }
    if (uint64_t(st.st_size) > kFileReadWholeLimit) {
        close(fd);
        return fail("it is too large to read (" + std::to_string(uint64_t(st.st_size)) + " bytes)");
    }
    const size_t len = size_t(st.st_size);
    // The extra byte holds the NUL. An empty file therefore still gives a block, and null is left
    // to mean failure.
    auto* data = static_cast<unsigned char*>(MEM_ALLOC_NOCLEAR(len + 1));
    if (!data) {
        close(fd);
        return fail("not enough memory to read it");
    }
    // A file that shrinks meanwhile gives what it still holds.
    size_t n = 0;
    // One read may deliver less than asked, so the loop goes on from n, and a call interrupted by
    // a signal is repeated. Bytes added to the file after fstat are not read.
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
    if (size) *size = 0;
    const std::string path = LoadSave_ResolveReadPath(name);
    if (path.empty()) return nullptr;
    return File_ReadWhole(path, size);
}

unsigned char* LoadSave_ReadSaveFile(const char* name, size_t* size)
{
    if (size) *size = 0;
    const std::string path = LoadSave_ResolveWritePath(name);
    if (path.empty()) return nullptr;
    return File_ReadWhole(path, size);
}

unsigned char* LoadSave_ReadSaveOrGameFile(const char* name, size_t* size)
{
    // The existence test alone makes the choice: when the save copy is there but reading it fails,
    // the game's own file is not tried.
    return LoadSave_FileExistsForWrite(name) ? LoadSave_ReadSaveFile(name, size) : LoadSave_ReadFile(name, size);
}

bool File_WriteAtomicFrom(const std::string& path, int64_t (*read)(void* context, void* out, size_t size), void* context)
{
    if (path.empty()) return false;
    File_CreateFolders(path);
    // The temporary file lies beside the target, so the rename stays within one file system and
    // can replace the old file in one step. The process id keeps two processes from sharing it.
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    char piece[65536];
    for (;;) {
        const int64_t got = read(context, piece, sizeof piece);
        // A negative count both fails the write and ends the loop; 0 ends it with ok unchanged.
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (std::fwrite(piece, 1, size_t(got), f) != size_t(got)) {
            ok = false;
            break;
        }
    }
    // Each call stands before "&& ok", so it runs even after a failure and the file is always
    // closed. The data is synced before the rename, so the new name does not appear ahead of its
    // contents.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        // The old file at path has not been touched at this point; only the partial copy goes.
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

namespace {
struct MemoryReader {
    const char* at;
    size_t left;
};
int64_t ReadMemory(void* context, void* out, size_t size)
{
    auto* r = static_cast<MemoryReader*>(context);
    const size_t n = std::min(size, r->left);
    // Once the bytes are used up n is 0, which ends the writer's loop. The test also keeps a null
    // pointer away from memcpy.
    if (n) std::memcpy(out, r->at, n);
    r->at += n;
    r->left -= n;
    return int64_t(n);
}
}  // namespace

bool File_WriteAtomic(const std::string& path, const void* bytes, size_t size)
{
    // Null bytes count as size 0, so an empty file is written.
    MemoryReader reader{static_cast<const char*>(bytes), bytes ? size : 0};
    return File_WriteAtomicFrom(path, ReadMemory, &reader);
}

bool LoadSave_WriteFile(const char* name, const void* bytes, size_t size)
{
    return File_WriteAtomic(LoadSave_ResolveWritePath(name), bytes, size);
}

bool LoadSave_DeleteFile(const char* name)
{
    // Deleting follows the write rule: with a save prefix set, a relative name means the copy in
    // the save folder.
    const std::string path = LoadSave_ResolveWritePath(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}

std::string File_GetPathPart(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    // A separator at index 0 gives no folder: "/a" yields an empty string, while "/a/b.txt" yields
    // "/a".
    if (cut == std::string::npos || cut == 0) return {};
    return path.substr(0, cut);
}

std::string File_GetNamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string File_GetExtension(const std::string& name)
{
    // The result keeps its dot, so "a.tar.gz" gives ".gz". The whole text is searched, so pass a
    // bare name, not a path with dots in its folders.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

int64_t File_Size(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

// An empty file exists with size 0; a folder gives -1 and does not count.
bool File_Exists(const std::string& path) { return File_Size(path) >= 0; }

bool File_DirectoryExists(const std::string& path) { return !path.empty() && Platform_IsDirectory(path); }

bool File_CreateFolderChain(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    if (p.empty()) return false;
    if (p == "/" || File_DirectoryExists(p)) return true;
    const std::string parent = File_GetPathPart(p);
    // Parents are made first: for "/a/b/c" with only "/a" present, the recursion stops at "/a",
    // then "b" and "c" are made on the way back. A bare relative name has no parent to make.
    if (!parent.empty() && parent != p && !File_CreateFolderChain(parent)) return false;
    // The second look accepts a folder that something else created in the meantime.
    return Platform_MakeDirectory(p) || File_DirectoryExists(p);
}

void File_CreateFolders(const std::string& filePath)
{
    const std::string folder = File_GetPathPart(filePath);
    if (!folder.empty()) File_CreateFolderChain(folder);
}

bool File_DeleteFolderTree(const std::string& path) { return Platform_DeleteTree(path); }
