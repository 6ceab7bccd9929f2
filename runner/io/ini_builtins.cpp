// The one open ini file of the scripts: read whole when opened, changed in
// memory, written to the save area when closed or replaced if it changed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/memory.h"
#include "runner/io/file_handles.h"
#include "runner/io/ini.h"
#include "runner/code/builtin_result.h"
#include "runner/code/value_text.h"

namespace {
// Owned here and null while no ini is open; the functions below all work on this one.
IniFile* g_Ini = nullptr;

// Closing writes a changed, named ini; the text is the caller's to free.
char* CloseCurrent()
{
    if (!g_Ini) return nullptr;
    // The text is made before the ini is freed, and making it is also what saves the file.
    char* text = Ini_ToText(g_Ini);
    IniFile_Free(g_Ini);
    g_Ini = nullptr;
    return text;
}

// Guards access to g_Ini: with none open it reports the error and the caller must leave the ini
// alone.
bool Readable()
{
    if (g_Ini) return true;
    Error_Report("Trying to read from undefined INI file", false);
    return false;
}

bool Changeable()
{
    if (g_Ini) return true;
    Error_Report("Trying to change undefined INI file", false);
    return false;
}

// Reads the leading number and ignores the rest: 2.5px gives 2.5, and text without a number gives
// 0.
double TextNumber(const char* text) { return std::strtod(text, nullptr); }

std::string FormatReal(double value)
{
    // The first call only measures. The second may write one byte more than the size, because the
    // terminator lands on the string's own.
    const int n = std::snprintf(nullptr, 0, "%f", value);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, "%f", value);
    return out;
}
}  // namespace

void Ini_Open(const char* fileName)
{
    if (!fileName) return;
    // The old ini is saved before the new one is read, so reopening the same name sees the latest
    // changes.
    MEM_FREE(CloseCurrent());
    g_Ini = IniFile_Open(fileName, true);
}

void Ini_OpenFromText(const char* text)
{
    MEM_FREE(CloseCurrent());
    g_Ini = IniFile_OpenText(text ? text : "");
}

void Ini_Drop()
{
    IniFile_Free(g_Ini);
    g_Ini = nullptr;
}

// The default is for a missing key or no open ini; a value that is present but not numeric gives
// 0.
double Ini_ReadReal(const char* section, const char* key, double def)
{
    if (!Readable()) return def;
    const char* v = Ini_GetValue(g_Ini, section, key);
    return v ? TextNumber(v) : def;
}

// Stored with six decimals, so 1.5 becomes 1.500000 and 0.1234567 becomes 0.123457.
void Ini_WriteReal(const char* section, const char* key, double value)
{
    if (Readable()) Ini_WriteString(g_Ini, section, key, FormatReal(value).c_str());
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

// An argument that is not a string opens an empty, unnamed ini.
BUILTIN(F_IniOpenFromString)
{
    Ini_OpenFromText(Value_Kind(&args[0]) == KIND_STRING ? Arg_GetString(args, 0) : "");
}

BUILTIN(F_IniOpen) { Ini_Open(Arg_GetString(args, 0)); }

BUILTIN(F_IniClose)
{
    char* text = CloseCurrent();
    Result_SetText(result, text ? text : "");
    MEM_FREE(text);
}

BUILTIN(F_IniReadString)
{
    if (!Readable()) return;
    const char* v = Ini_GetValue(g_Ini, Arg_GetString(args, 0), Arg_GetString(args, 1));
    if (v) {
        Result_SetText(result, v);
        return;
    }
    // The default is converted to text only when the key is missing, and that text is freed here.
    char* def = String_FromValue(&args[2]);
    Result_SetText(result, def);
    MEM_FREE(def);
}

BUILTIN(F_IniReadReal)
{
    const double def = Arg_GetReal(args, 2);
    Result_SetReal(result, Ini_ReadReal(Arg_GetString(args, 0), Arg_GetString(args, 1), def));
}

// The outcome of Ini_WriteString is not passed on: a refused value leaves the ini as it was.
BUILTIN(F_IniWriteString)
{
    if (Readable()) Ini_WriteString(g_Ini, Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2));
}

BUILTIN(F_IniWriteReal) { Ini_WriteReal(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetReal(args, 2)); }

BUILTIN(F_IniKeyExists)
{
    // A key with an empty value still exists, because Ini_GetValue returns null only when nothing
    // matches.
    if (Readable()) Result_SetReal(result, Ini_GetValue(g_Ini, Arg_GetString(args, 0), Arg_GetString(args, 1)) ? 1 : 0);
}

BUILTIN(F_IniSectionExists)
{
    if (!Readable()) return;
    const char* section = Arg_GetString(args, 0);
    bool found = false;
    for (const IniSection& s : g_Ini->sections) found = found || s.name == section;
    Result_SetReal(result, found ? 1 : 0);
}

// Deleting a key that is not there changes nothing and does not mark the ini dirty.
BUILTIN(F_IniKeyDelete)
{
    if (Changeable()) Ini_DeleteKey(g_Ini, Arg_GetString(args, 0), Arg_GetString(args, 1));
}

BUILTIN(F_IniSectionDelete)
{
    if (Changeable()) Ini_DeleteSection(g_Ini, Arg_GetString(args, 0));
}
