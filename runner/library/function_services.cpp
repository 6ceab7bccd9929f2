// Opening web addresses and saved files from scripts.
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/os.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/io/loadsave.h"
#include "runner/library/achievements.h"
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

// The posting builtins take exactly a name and a number.
bool NameAndNumber(int32_t argc, const Value* args)
{
    if (argc != 2) {
        Error_Report("Illegal argument count", false);
        return false;
    }
    if (Value_Kind(&args[0]) != KIND_STRING || Value_Kind(&args[1]) != KIND_NUMBER) {
        Error_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

// With the service down (always, here) nothing is sent.
void F_AchievementPost(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (!NameAndNumber(argc, args)) return;
    Result_SetReal(result, 0);
}

void F_AchievementAvailable(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, Achievement_Enabled() ? 1 : 0);
}

void F_AchievementEvent(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_DebugConsole->Output("Calling F_Vorn_AchievementEvent\n");
    Result_SetReal(result, 0);
}

void F_Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}
void F_Zero(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 0); }

constexpr uint32_t kAdSlots = 5;

bool AdSlot(const Value* args, int n)
{
    if (uint32_t(Arg_GetInt32(args, n)) < kAdSlots) return true;
    Error_Report("Illegal advertising slot number", false);
    return false;
}

void F_AdsDisable(Value*, CInstance*, CInstance*, int32_t, Value* args) { AdSlot(args, 0); }
void F_AdsMove(Value*, CInstance*, CInstance*, int32_t, Value* args) { AdSlot(args, 2); }

void F_AdsDisplaySize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (AdSlot(args, 0)) Result_SetReal(result, 0);
}

// Pairs of a text key and a number from argument 1 on; a last argument
// without its partner is ignored. Any other pair refuses the whole event.
void F_AnalyticsEventExt(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    for (int32_t i = 1; i + 1 < argc; i += 2) {
        if (Value_Kind(&args[i]) != KIND_STRING || Value_Kind(&args[i + 1]) != KIND_NUMBER) {
            Error_Show("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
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

void Vorn_RegisterAchievementBuiltins()
{
    Achievement_Reset();
    Achievement_CacheLoad();
    const struct {
        const char* name;
        const char* alias;
        BuiltinFn fn;
        int32_t argc;
    } entries[] = {
        {"achievement_login", "Vorn_LoginAchievements", F_Nothing, 0},
        {"achievement_logout", "Vorn_LogoutAchievements", F_Nothing, 0},
        {"achievement_available", "Vorn_AchievementsAvailable", F_AchievementAvailable, 0},
        {"achievement_post", "Vorn_PostAchievement", F_AchievementPost, 2},
        {"achievement_increment", nullptr, F_AchievementPost, 2},
        {"achievement_post_score", "Vorn_PostScore", F_AchievementPost, 2},
        {"achievement_event", nullptr, F_AchievementEvent, 1},
        {"achievement_load_progress", nullptr, F_Zero, 0},
        {"achievement_login_status", "Vorn_OF_IsOnline", F_Zero, 0},
        {"ads_disable", "Vorn_DisableAds", F_AdsDisable, 1},
        {"ads_move", nullptr, F_AdsMove, 3},
        {"ads_get_display_width", nullptr, F_AdsDisplaySize, 1},
        {"ads_get_display_height", nullptr, F_AdsDisplaySize, 1},
        {"analytics_event", nullptr, F_Nothing, 1},
        {"analytics_event_ext", nullptr, F_AnalyticsEventExt, -1},
    };
    for (const auto& e : entries) {
        Builtin_Register(e.name, e.fn, e.argc, 0);
        if (e.alias) Builtin_Register(e.alias, e.fn, e.argc, 0);
    }
}
