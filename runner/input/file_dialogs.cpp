// The file choosers of the interaction builtins. A name chosen here is
// remembered so that the save-area rules let the file be read (open) or
// written (save) where it lies.
#include <cstring>

#include "platform/fs.h"
#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/input/dialogs.h"
#include "runner/core/io.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"

namespace {

// The default name keeps at most this many bytes.
constexpr size_t kNameBytes = 259;

// Keeps empty parts, so n separators always give n + 1 parts: "a||b" becomes "a", "" and "b". The
// filter parser relies on this to keep descriptions and patterns paired.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Shared by the open and save forms: builds the request, asks the current backend and reduces
// every outcome except a real choice to an empty text. Only saving computes a default extension,
// since an opened file already has its name.
std::string Choose(bool save, const char* filter, const char* defaultName, const char* folder, const char* title)
{
    FileDialogRequest request{save, FileDialog_ParseFilter(filter), Dialog_CutText(defaultName, kNameBytes),
                              folder ? folder : "", title ? title : "",
                              save ? FileDialog_DefaultExtension(filter) : std::string()};
    // A chooser may change the process's working folder while the user browses. It is put back
    // before the result is examined, so a cancelled dialog restores it too.
    const std::string here = Platform_WorkingDirectory();
    std::string chosen;
    const int result = Dialog_Backend().chooseFile(request, &chosen);
    Platform_SetWorkingDirectory(here);
    if (result == kDialogUnavailable)
        g_DebugConsole->Output("No display for the file dialog: answered as cancelled\n");
    // An accepted dialog that gives no name is treated like Cancel.
    if (result != kDialogAccepted || chosen.empty()) return {};
    return save ? Platform_WithDefaultExtension(chosen, request.defaultExtension) : chosen;
}

// Common body of the four filename builtins. Folder and title are read only for the ext forms; the
// short forms do not touch arguments beyond index 1.
void Builtin(Value* result, Value* args, bool save, bool ext)
{
    const char* filter = Arg_GetString(args, 0);
    const char* defaultName = Arg_GetString(args, 1);
    const char* folder = ext ? Arg_GetString(args, 2) : nullptr;
    const char* title = ext ? Arg_GetString(args, 3) : nullptr;
    const std::string name = save ? File_SaveDialog(filter, defaultName, folder, title)
                                   : File_OpenDialog(filter, defaultName, folder, title);
    // Only a real choice is remembered; Cancel leaves the list as it was and gives the script an
    // empty text.
    if (!name.empty()) LoadSave_AddToList(save ? DialogList::Save : DialogList::Open, name.c_str(), false);
    Result_SetText(result, name.c_str());
    IO_Clear();
}

}  // namespace

std::vector<FileFilter> FileDialog_ParseFilter(const char* filter)
{
    std::vector<FileFilter> filters;
    if (!filter || !*filter) return filters;
    const std::vector<std::string> fields = Split(filter, '|');
    // Takes the fields two at a time and ignores a last one without a partner: "Text|*.txt|All"
    // gives one filter, for "*.txt".
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter f{fields[i], {}};
        // Empty patterns are skipped, so "*.png;;*.jpg" gives two. A filter whose patterns are all
        // empty is still kept, with its description.
        for (const std::string& p : Split(fields[i + 1], ';'))
            if (!p.empty()) f.patterns.push_back(p);
        filters.push_back(std::move(f));
    }
    return filters;
}

// For "Text|*.txt|All|*.*" the field is "*.txt" and the answer "txt". The first dot decides, so
// "*.tar.gz" gives "tar.gz". Null, a filter without "|" and a field without a dot give an empty
// text.
std::string FileDialog_DefaultExtension(const char* filter)
{
    if (!filter) return {};
    const char* bar = std::strchr(filter, '|');
    if (!bar) return {};
    const char* end = std::strchr(bar + 1, '|');
    // With no second bar the field runs to the end of the string.
    const std::string field(bar + 1, end ? size_t(end - bar - 1) : std::strlen(bar + 1));
    const size_t dot = field.find('.');
    return dot == std::string::npos ? std::string() : field.substr(dot + 1);
}

std::string File_OpenDialog(const char* filter, const char* defaultName, const char* folder, const char* title)
{
    return Choose(false, filter, defaultName, folder, title);
}

std::string File_SaveDialog(const char* filter, const char* defaultName, const char* folder, const char* title)
{
    return Choose(true, filter, defaultName, folder, title);
}

void F_GetOpenFilename(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Builtin(result, args, false, false); }
void F_GetSaveFilename(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Builtin(result, args, true, false); }
void F_GetOpenFilenameExt(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Builtin(result, args, false, true); }
void F_GetSaveFilenameExt(Value* result, CInstance*, CInstance*, int32_t, Value* args) { Builtin(result, args, true, true); }

void F_GetDirectory(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_DebugConsole->Output("get_directory(dname) not implemented.\n");
    Result_SetText(result, "");
    IO_Clear();
}

void F_GetDirectoryAlt(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_DebugConsole->Output("get_directory_alt(capt,root) not implemented.\n");
    Result_SetText(result, "");
    IO_Clear();
}
