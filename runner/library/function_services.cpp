// Opening web addresses and saved files from scripts.
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/os.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/io/loadsave.h"
#include "runner/library/builtin_result.h"
#include "runner/library/service_functions.h"
#include "runner/run/os_layer.h"

namespace {

// A saved file goes to the desktop opener as a proper file URL; every other
// address keeps the web and mail rules of OS_OpenURL.
bool DefaultOpener(const char* target)
{
    const std::string t = target;
    if (t.rfind("file://", 0) != 0) return OS_OpenURL(target);
    const char* argv[] = {"xdg-open", target, nullptr};
    return Platform_Spawn("xdg-open", argv);
}

UrlOpener s_Opener = DefaultOpener;

bool OneStringArgument(int32_t argc, const Value* args)
{
    if (argc != 1) {
        Error_Report("Illegal argument count", false);
        return false;
    }
    if (Value_Kind(&args[0]) != KIND_STRING) {
        Error_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

void OpenURL(Value* result, const Value* args)
{
    Result_SetReal(result, 0);
    const char* text = Arg_GetString(args, 0);
    const std::string url = text ? text : "";
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 1) {
        std::string path;
        if (LoadSave_FileExistsForWrite(url.c_str()))
            path = LoadSave_ResolveWritePath(url.c_str());
        else if (LoadSave_FileExistsForRead(url.c_str()))
            path = LoadSave_ResolveReadPath(url.c_str());
        else {
            Error_Report("Protocol missing from URL. Should start with http, https, mailto etc or reference a "
                         "saved or included file.",
                         false);
            return;
        }
        if (!path.empty()) Result_SetReal(result, s_Opener(Url_FromFilePath(path).c_str()) ? 1 : 0);
        return;
    }
    std::string head = url.substr(0, 6);
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (head == "file:/") {
        Error_Report("file URI protocol not support.", false);
        return;
    }
    Result_SetReal(result, s_Opener(url.c_str()) ? 1 : 0);
}

// The variants pass their first argument alone.
void F_UrlOpen(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (OneStringArgument(argc, args)) OpenURL(result, args);
}

void F_UrlOpenVariant(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (OneStringArgument(1, args)) OpenURL(result, args);
}

void F_UrlGetDomain(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetText(result, "localhost"); }

}  // namespace

std::string Url_FromFilePath(const std::string& path)
{
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

UrlOpener Vorn_SetUrlOpener(UrlOpener opener)
{
    const UrlOpener old = s_Opener;
    s_Opener = opener ? opener : DefaultOpener;
    return old;
}

void Vorn_RegisterServiceBuiltins()
{
    Builtin_Register("url_open", F_UrlOpen, 1, 0);
    Builtin_Register("Vorn_OpenURL", F_UrlOpen, 1, 0);
    Builtin_Register("url_open_ext", F_UrlOpenVariant, 2, 0);
    Builtin_Register("Vorn_OpenURL_ext", F_UrlOpenVariant, 2, 0);
    Builtin_Register("url_open_full", F_UrlOpenVariant, 3, 0);
    Builtin_Register("Vorn_OpenURL_full", F_UrlOpenVariant, 3, 0);
    Builtin_Register("url_get_domain", F_UrlGetDomain, 1, 0);
}
