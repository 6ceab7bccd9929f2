// Builtins that test, copy, rename and delete files, manage folders, search
// with wildcards, split names and start programs. Changes happen only in the
// save area.
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/os.h"
#include "platform/shell.h"
#include "platform/time.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/file_handles.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/core/runstate.h"

namespace {
// State of the one wildcard search. F_FileFindFirst fills it and F_FileFindNext walks it, so
// starting a second search throws the first away.
struct FileFindList {
    std::vector<std::string> names;
    // Index of the name handed out last, not of the one to come: F_FileFindNext steps it before
    // reading.
    size_t next = 0;
    // True while a search that found something is in progress; F_FileFindNext answers empty
    // without it.
    bool open = false;
};
FileFindList g_Find;

// Leaves the open flag alone, so callers must set that themselves.
void FileFind_Clear()
{
    g_Find.names.clear();
    g_Find.next = 0;
}

void FileFind_AddMatch(const std::string& name)
{
    if (name == "." || name == "..") return;
    // F_FileFindFirst searches two folders into this one list; a name met again keeps its first
    // place.
    if (std::find(g_Find.names.begin(), g_Find.names.end(), name) != g_Find.names.end()) return;
    g_Find.names.push_back(name);
}

// A name pattern of the platform's kind: "*.*" matches every name.
bool NameMatches(const std::string& pattern, const std::string& name)
{
    // fnmatch would demand a dot for "*.*", so a name such as "readme" needs this case of its own.
    if (pattern == "*.*" || pattern == "*") return true;
    // A trailing ".*" also accepts names without a dot. For pattern "save.*" and name "save" the
    // first fnmatch fails, then the pattern cut to "save" matches. The comparison is
    // case-sensitive.
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0 ||
           (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
            name.find('.') == std::string::npos &&
            fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), 0) == 0);
}

// Adds the entries of one folder that match the mask's name part and pass the attribute test. The
// mask must already be a resolved path.
void FileFind_Search(const std::string& mask, int32_t wanted)
{
    // An empty mask adds nothing, instead of going on to the listing of "/" below.
    if (mask.empty()) return;
    const std::string folder = File_GetPathPart(mask);
    const std::string pattern = File_GetNamePart(mask);
    // With an empty folder part "/" is listed, and the entry paths below then come out as "/name"
    // without a doubled slash.
    for (const std::string& name : Platform_ListFolder(folder.empty() ? "/" : folder)) {
        if (!NameMatches(pattern, name)) continue;
        const int bits = Platform_FileAttributes((folder.empty() ? "" : folder) + "/" + name);
        // A negative answer has to be dropped here: -1 has every bit set and would pass the tests
        // below as if it carried attributes.
        if (bits < 0) continue;
        // An entry with bit 16 is taken when wanted has bit 16 too. Other entries are taken when
        // wanted holds no bit but 16, or shares a bit with theirs inside 0x37. So wanted 0 takes
        // all entries without bit 16, 16 takes those and the ones with it, and 1 takes just
        // entries that have bit 1 and not bit 16.
        const bool taken = (bits & 16) ? (wanted & 16) != 0 : ((wanted & ~16) == 0 || (wanted & bits & 0x37) != 0);
        if (taken) FileFind_AddMatch(name);
    }
}

// The save-area path of a name that exists there, else the game-folder path
// of one that exists there; empty when neither.
std::string ExistingPath(const char* name)
{
    // The save area is asked first, so a file written there hides one of the same name in the game
    // folder.
    if (LoadSave_FileExistsForWrite(name)) return LoadSave_ResolveWritePath(name);
    if (LoadSave_FileExistsForRead(name)) return LoadSave_ResolveReadPath(name);
    return {};
}

// The folder part of a name, resolving a bare name against where it exists.
// whenMissing: the answer for a bare name that exists nowhere.
std::string FolderPart(const char* path, bool* missing)
{
    *missing = false;
    std::string folder = File_GetPathPart(path);
    // A name that carries a folder is answered from its text alone, whether or not it exists.
    if (!folder.empty()) return folder;
    const std::string found = ExistingPath(path);
    if (found.empty()) {
        *missing = true;
        return {};
    }
    return File_GetPathPart(found);
}

// The program text split at blanks, double quotes grouping.
std::vector<std::string> SplitArguments(const std::string& text)
{
    // There is no escape for a quote, and quotes may open inside a word: x"y z" gives the one
    // argument xy z. An unclosed quote runs to the end of the text.
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Marks an argument as begun even if nothing follows, so that "" yields an empty
            // argument; runs of blanks yield none.
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // The last argument has no blank after it to push it.
    if (any) out.push_back(cur);
    return out;
}

// Passes a C string, so text after a zero byte would not reach the result.
void Text(Value* result, const std::string& text) { Result_SetText(result, text.c_str()); }
}  // namespace

// The self, other and count parameters stay unnamed, so the bodies below take their arguments by
// position and have no count to test.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_FileExists)
{
    const char* name = Arg_GetString(args, 0);
    Result_SetReal(result, LoadSave_FileExistsForRead(name) || LoadSave_FileExistsForWrite(name) ? 1 : 0);
}

// Looks in the save area alone. A file that exists just in the game folder is left as it is, and
// the result is not set.
BUILTIN(F_FileDelete)
{
    const char* name = Arg_GetString(args, 0);
    if (LoadSave_FileExistsForWrite(name)) Result_SetReal(result, LoadSave_DeleteFile(name) ? 1 : 0);
}

// Both names resolve inside the save area, so a game-folder file cannot be renamed. A missing
// source returns before the result is set; a target that does not resolve gives 0.
BUILTIN(F_FileRename)
{
    const char* from = Arg_GetString(args, 0);
    const char* to = Arg_GetString(args, 1);
    if (!LoadSave_FileExistsForWrite(from)) return;
    const std::string fromPath = LoadSave_ResolveWritePath(from);
    const std::string toPath = LoadSave_ResolveWritePath(to);
    Result_SetReal(result, !toPath.empty() && Platform_RenameNoReplace(fromPath, toPath) ? 1 : 0);
}

// Copies from either place into the save area, holding the whole file in memory between the read
// and the write. The result is 0 on success and -1 on failure.
BUILTIN(F_FileCopy)
{
    // Set first so that both early returns report failure.
    Result_SetReal(result, -1);
    const char* source = Arg_GetString(args, 0);
    const char* dest = Arg_GetString(args, 1);
    const std::string from = ExistingPath(source);
    size_t size = 0;
    unsigned char* data = from.empty() ? nullptr : File_ReadWhole(from, &size);
    if (!data) {
        g_MainConsole->Output("Unable to open source file %s\n", source);
        return;
    }
    const std::string to = LoadSave_ResolveWritePath(dest);
    const bool ok = !to.empty() && File_WriteAtomic(to, data, size);
    // Released before the outcome is tested, so the failing path does not leak it.
    MEM_FREE(data);
    if (!ok) {
        g_MainConsole->Output("Unable to open destination file %s\n", dest);
        return;
    }
    Result_SetReal(result, 0);
}

BUILTIN(F_DirectoryExists)
{
    const char* name = Arg_GetString(args, 0);
    const bool found = File_DirectoryExists(LoadSave_ResolveWritePath(name)) ||
                       File_DirectoryExists(LoadSave_ResolveReadPath(name));
    Result_SetReal(result, found ? 1 : 0);
}

BUILTIN(F_DirectoryCreate)
{
    const std::string path = LoadSave_ResolveWritePath(Arg_GetString(args, 0));
    Result_SetReal(result, !path.empty() && File_CreateFolderChain(path) ? 1 : 0);
}

// Resolves the write path alone and sets no result, so a script cannot tell from the call whether
// a folder was deleted.
BUILTIN(F_DirectoryDestroy)
{
    const std::string path = LoadSave_ResolveWritePath(Arg_GetString(args, 0));
    // The save area itself is never a target; only what lies inside it.
    if (!path.empty()) File_DeleteFolderTree(path);
}

// Gives 0 both for a file with none of the bits in 0x37 and for one that is missing or cannot be
// queried.
BUILTIN(F_FileAttributes)
{
    const std::string path = ExistingPath(Arg_GetString(args, 0));
    const int bits = path.empty() ? -1 : Platform_FileAttributes(path);
    Result_SetReal(result, bits < 0 ? 0 : (bits & 0x37));
}

BUILTIN(F_FileFindFirst)
{
    Result_SetText(result, "");
    // Cleared before searching, so a search without matches leaves F_FileFindNext answering empty
    // rather than walking older names.
    g_Find.open = false;
    FileFind_Clear();
    const char* mask = Arg_GetString(args, 0);
    const int32_t wanted = int32_t(Arg_GetReal(args, 1));
    // The save area first, then the game folder; a name in both counts once.
    FileFind_Search(LoadSave_ResolveWritePath(mask), wanted);
    FileFind_Search(LoadSave_ResolveReadPath(mask), wanted);
    if (g_Find.names.empty()) return;
    g_Find.open = true;
    // The next index stays at 0, on the name returned here. With names a and b, F_FileFindNext
    // then steps to 1 and gives b, steps to 2 and gives an empty text, and stays at 2 from there
    // on.
    Text(result, g_Find.names[0]);
}

BUILTIN(F_FileFindNext)
{
    Result_SetText(result, "");
    if (!g_Find.open) return;
    if (g_Find.next < g_Find.names.size()) ++g_Find.next;
    if (g_Find.next < g_Find.names.size()) Text(result, g_Find.names[g_Find.next]);
}

BUILTIN(F_FileFindClose)
{
    if (g_Find.open) FileFind_Clear();
    g_Find.open = false;
}

BUILTIN(F_FilenameName) { Text(result, File_GetNamePart(Arg_GetString(args, 0))); }

BUILTIN(F_FilenamePath)
{
    if (Value_Kind(&args[0]) == KIND_UNDEFINED) {
        VM_Error("null string passed to filename_path");
        return;
    }
    bool missing = false;
    const std::string folder = FolderPart(Arg_GetString(args, 0), &missing);
    // A backslash is appended whatever separators the folder itself uses; an empty folder stays
    // empty and does not become a lone backslash.
    Text(result, folder.empty() ? folder : folder + "\\");
}

BUILTIN(F_FilenameDir)
{
    if (Value_Kind(&args[0]) == KIND_UNDEFINED) {
        VM_Error("null string passed to filename_dir");
        return;
    }
    bool missing = false;
    std::string folder = FolderPart(Arg_GetString(args, 0), &missing);
    // One trailing separator of either kind is cut, where F_FilenamePath adds one.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    Text(result, folder);
}

BUILTIN(F_FilenameDrive) { Result_SetText(result, ""); }

BUILTIN(F_FilenameExt) { Text(result, File_GetExtension(Arg_GetString(args, 0))); }

BUILTIN(F_FilenameChangeExt)
{
    if (Value_Kind(&args[0]) == KIND_UNDEFINED) {
        Result_SetText(result, "");
        return;
    }
    const std::string path = Arg_GetString(args, 0);
    const std::string ext = Arg_GetString(args, 1);
    const size_t dot = path.rfind('.');
    // The text from the last dot on is replaced by ext as given: "save.dat" with ".bak" becomes
    // "save.bak". Without a dot in the path one is supplied when ext lacks it, so "save" with
    // "bak" gives the same.
    if (dot != std::string::npos) Text(result, path.substr(0, dot) + ext);
    else if (ext.empty() || ext[0] == '.') Text(result, path + ext);
    else Text(result, path + "." + ext);
}

namespace {
// Starts a program with its argument vector and the arguments split from a
// command line; waits (pumping the window) when asked. False when it could
// not be started.
bool File_Run(std::vector<std::string> argv, const std::string& arguments, bool wait)
{
    // A program text of nothing but blanks splits into no arguments, which would leave ptrs[0]
    // null.
    if (argv.empty()) return false;
    for (std::string& a : SplitArguments(arguments)) argv.push_back(std::move(a));
    std::vector<const char*> ptrs;
    // The pointers refer into argv's strings, so argv must be complete before this loop and stay
    // unchanged until the program is started.
    for (const std::string& a : argv) ptrs.push_back(a.c_str());
    // The argument vector ends with a null pointer, which is how its end is found.
    ptrs.push_back(nullptr);
    if (!wait) return Platform_Spawn(ptrs[0], ptrs.data());
    const long pid = Platform_SpawnWaitable(ptrs[0], ptrs.data());
    if (pid < 0) return false;
    // Polls about 20 times a second instead of blocking, so that the game's messages are still
    // handled while the program runs.
    while (!Platform_ProcessEnded(pid)) {
        Run_PumpMessages();
        Platform_SleepMicroseconds(50000);
    }
    return true;
}

// The program text may bring arguments of its own: "tool -x" with arguments "y" runs tool with -x
// and y. A path with blanks must therefore be quoted.
bool File_Execute(const std::string& program, const std::string& arguments, bool wait)
{
    return File_Run(SplitArguments(program), arguments, wait);
}

// A scheme of letters, digits, '+', '-' and '.' before the first ':', two
// characters or more (so that no drive letter is taken for one).
bool HasScheme(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Opens a file of the current folder as the desktop would.
bool File_ShellOpen(const std::string& file, const std::string& parameters)
{
    if (file.empty()) return false;
    std::string path = file;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Indexing the first character relies on the empty test above.
    if (path[0] != '/') path = Platform_WorkingDirectory() + "/" + path;
    // A program runs with the parameters as its arguments, no shell between.
    if (Platform_IsExecutableFile(path.c_str())) return File_Run({path}, parameters, false);
    // Tested after the executable case, since a program file is normally readable as well and
    // would go to the desktop instead of being run.
    if (Platform_FileReadable(path) || Platform_IsDirectory(path)) return Platform_OpenWithDesktop(path.c_str(), true);
    // Nothing of that name here: an address, when it is one.
    return HasScheme(file) && Platform_OpenWithDesktop(file.c_str(), false);
}
}  // namespace

// A result of 0 says that the program was started and, when waiting was asked for, has ended; its
// exit code is not passed on.
BUILTIN(F_ExecuteProgram)
{
    const char* program = Arg_GetString(args, 0);
    if (!File_Execute(program, Arg_GetString(args, 1), Arg_GetBool(args, 2))) {
        g_MainConsole->Output("Cannot execute %s\n", program);
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, 0);
}

BUILTIN(F_ExecuteShell)
{
    const char* file = Arg_GetString(args, 0);
    if (!file || !*file) return;
    const char* parameters = Arg_GetString(args, 1);
    // A null parameter text must become an empty one, because a std::string cannot be built from
    // null.
    if (!File_ShellOpen(file, parameters ? parameters : "")) {
        g_MainConsole->Output("Cannot execute %s\n", file);
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, 0);
}

BUILTIN(F_ParameterCount) { Result_SetReal(result, double(Run_CommandLine.size())); }

BUILTIN(F_ParameterString)
{
    const double n = Arg_GetReal(args, 0);
    // The range is tested on the double before the cast, so negative, huge and NaN values give an
    // empty text. A fraction is cut: 1.9 reads entry 1.
    if (n >= 0 && n < double(Run_CommandLine.size())) Text(result, Run_CommandLine[size_t(n)]);
    else Result_SetText(result, "");
}

BUILTIN(F_EnvironmentGetVariable)
{
    // Starts empty, so a variable for which the call stores nothing reads as an empty text.
    std::string value;
    Platform_GetEnv(Arg_GetString(args, 0), &value);
    Text(result, value);
}
