// Opening web addresses and saved files from scripts.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shell.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/library/achievements.h"
#include "runner/code/builtin_result.h"
#include "runner/library/service_functions.h"
#include "runner/io/os_layer.h"

namespace {

// A saved file goes to the desktop as a proper file URL; every other
// address keeps the web and mail rules of OS_OpenURL.
bool DefaultOpener(const char* target)
{
    // The text is copied into a std::string for the prefix test alone, so target must not be null.
    // OpenURL meets that by passing the c_str() of a string it holds.
    const std::string t = target;
    if (t.rfind("file://", 0) != 0) return OS_OpenURL(target);
    return Platform_OpenWithDesktop(target, false);
}

// The hook through which OpenURL sends both web addresses and resolved files. It is never null: it
// starts as DefaultOpener, and Vorn_SetUrlOpener turns a null into DefaultOpener, so the calls
// need no check. It is a plain pointer without a lock.
UrlOpener s_Opener = DefaultOpener;

// The count is tested before the kind so that args[0] is not read when there are no arguments. On
// false the error is already reported and the caller's result has not been written.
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
    // Zero is stored first, so every early return below answers 0 and only a successful opener
    // changes it to 1.
    Result_SetReal(result, 0);
    const char* text = Arg_GetString(args, 0);
    const std::string url = text ? text : "";
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 1) {
        std::string path;
        // The writable location is asked first, so when a name exists in both places the saved
        // copy is opened and the included one is hidden by it.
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
        // Resolving can still give an empty path. The opener is then not called and the result
        // keeps the 0 stored at the top.
        if (!path.empty()) Result_SetReal(result, s_Opener(Url_FromFilePath(path).c_str()) ? 1 : 0);
        return;
    }
    std::string head = url.substr(0, 6);
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (head == "file:/") {
        Error_Report("file URI protocol not support.", false);
        return;
    }
    // The address is passed on with its original spelling, since only the copy in head was
    // lower-cased.
    Result_SetReal(result, s_Opener(url.c_str()) ? 1 : 0);
}

// The variants pass their first argument alone.
void F_UrlOpen(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (OneStringArgument(argc, args)) OpenURL(result, args);
}

// Passing 1 instead of the real count makes the count test succeed for the two arguments of
// url_open_ext and the three of url_open_full. The kind of the first argument is still checked,
// and the others are not read.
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
    // Only KIND_NUMBER is accepted for the second argument. A value held as another numeric kind,
    // such as KIND_INT32 or KIND_BOOL, is refused as an illegal type.
    if (Value_Kind(&args[0]) != KIND_STRING || Value_Kind(&args[1]) != KIND_NUMBER) {
        Error_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

// With the service down (always, here) nothing is sent.
void F_AchievementPost(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // After a refused argument list the result is left as the caller supplied it; the 0 is written
    // only when the arguments pass.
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

// Shared bodies for builtins that do no work here. F_Nothing leaves the result exactly as the
// caller set it up, while F_Zero writes a number, so swapping one for the other in a table changes
// what a script reads back.
void F_Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}
void F_Zero(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 0); }

// Valid slots run from 0 to 4. The constant is unsigned to match the cast in AdSlot.
constexpr uint32_t kAdSlots = 5;

bool AdSlot(const Value* args, int n)
{
    // The cast to unsigned folds both bounds into one comparison: slot -1 becomes 4294967295 and
    // fails just as slot 5 does.
    if (uint32_t(Arg_GetInt32(args, n)) < kAdSlots) return true;
    Error_Report("Illegal advertising slot number", false);
    return false;
}

// The answer of AdSlot is dropped in these two, so a bad slot number causes an error report and
// nothing else happens. The slot is argument 0 when disabling but argument 2 when moving.
void F_AdsDisable(Value*, CInstance*, CInstance*, int32_t, Value* args) { AdSlot(args, 0); }
void F_AdsMove(Value*, CInstance*, CInstance*, int32_t, Value* args) { AdSlot(args, 2); }

void F_AdsDisplaySize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A bad slot leaves the result unwritten after the error report; a valid one always measures
    // 0.
    if (AdSlot(args, 0)) Result_SetReal(result, 0);
}

// Pairs of a text key and a number from argument 1 on; a last argument
// without its partner is ignored. Any other pair refuses the whole event.
void F_AnalyticsEventExt(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The condition i + 1 < argc keeps the partner inside the array. With argc 4 the pair 1 and 2
    // is checked, then i is 3 and 4 < 4 ends the loop, leaving argument 3 alone. The loop only
    // checks; a well-formed event is not passed on to anything.
    for (int32_t i = 1; i + 1 < argc; i += 2) {
        if (Value_Kind(&args[i]) != KIND_STRING || Value_Kind(&args[i + 1]) != KIND_NUMBER) {
            Error_Show("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
}

void F_UrlGetDomain(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetText(result, "localhost"); }

void F_EmptyText(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetText(result, ""); }

// ---- cloud ----

// Exactly two arguments, at least one of them a text.
bool CloudArguments(int32_t argc, const Value* args)
{
    if (argc != 2) {
        Error_Report("Illegal argument count", false);
        return false;
    }
    // The test fails only when neither argument is a text, so a text and a number pass in either
    // order.
    if (Value_Kind(&args[0]) != KIND_STRING && Value_Kind(&args[1]) != KIND_STRING) {
        Error_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

// The platform's cloud service is absent: a request is numbered and goes
// nowhere, so its callback never runs here.
void F_CloudFileSave(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (!CloudArguments(argc, args)) return;
    const char* name = Arg_GetString(args, 0);
    std::string path;
    // The same lookup order as in OpenURL: the writable location wins over the readable one. The
    // path found here serves the emptiness test and the later console line, while the read itself
    // goes by name.
    if (LoadSave_FileExistsForWrite(name))
        path = LoadSave_ResolveWritePath(name);
    else if (LoadSave_FileExistsForRead(name))
        path = LoadSave_ResolveReadPath(name);
    // An empty path covers both a name found nowhere and a lookup that resolved to nothing. The
    // console line shows the name because there is no path to show.
    if (path.empty()) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        Result_SetReal(result, 0);
        return;
    }
    size_t size = 0;
    // The whole file is loaded just to find out whether it can be read, so a request number is
    // handed out only for a readable file. The contents and the size are not used afterwards.
    unsigned char* data = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!data) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        Result_SetReal(result, 0);
        return;
    }
    // The buffer belongs to this function once the read succeeds, and it has to be released before
    // the request number is returned.
    MEM_FREE(data);
    Result_SetReal(result, Async_NextId());
}

void F_CloudStringSave(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The number is drawn only after the arguments pass, so a refused call uses up no request id
    // and leaves the result unwritten.
    if (CloudArguments(argc, args)) Result_SetReal(result, Async_NextId());
}

void F_CloudSynchronise(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, Async_NextId());
}

// ---- advertising, store and social ----

void F_AdsEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    Arg_GetInt32(args, 0);
    Arg_GetInt32(args, 1);
}

void F_FacebookStatus(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetText(result, "IDLE"); }

// The permission queries answer whatever number the caller prepared.
void F_MarkNumber(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (Value_Kind(result) == KIND_NUMBER) return;
    // An owned payload must be released while the kind still describes it. Once the kind says
    // number, nothing would show that there was something to free.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->kind = KIND_NUMBER;
}

// ---- tablet tiles ----

constexpr const char* kNoPhone = "Windows Phone functionality not supported on this platform\n";

// The usage text is a template parameter because a BuiltinFn receives nothing that says under
// which name it was called. Each text therefore yields its own function, which can name the right
// builtin in its message.
template <const char* Usage>
void F_PhoneTile(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    if (argc == 1 && Value_Kind(&args[0]) == KIND_STRING)
        g_MainConsole->Output("%s", kNoPhone);
    else
        g_MainConsole->Output("incorrect arguments to %s\n", Usage);
    Result_SetReal(result, 0);
}

void F_PhoneUnsupported(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_MainConsole->Output("%s", kNoPhone);
    Result_SetReal(result, 0);
}

void F_PhoneCycleImages(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, 0);
    // The table registers this builtin with -1 as its count, so the limits are enforced here: 1 to
    // 9 arguments pass and 0 or 10 do not. The count is tested first so that args[0] exists when
    // its kind is read, and only that first argument has its kind checked.
    if (argc >= 1 && argc <= 9 && Value_Kind(&args[0]) == KIND_STRING) {
        g_MainConsole->Output("%s", kNoPhone);
        return;
    }
    g_MainConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
                          "filename9 )\n");
    Error_Report("Illegal argument count", false);
}

// These are named arrays rather than literals because a string literal cannot be a template
// argument, while an array with static storage can. A new tile builtin needs its own array here
// and a matching row in the table.
constexpr char kTitle[] = "winphone_tile_title( title )";
constexpr char kBackTitle[] = "winphone_tile_back_title( title )";
constexpr char kBackContent[] = "winphone_tile_back_content( content )";
constexpr char kBackContentWide[] = "winphone_tile_back_content_wide( content )";
constexpr char kFrontImage[] = "winphone_tile_front_image( filename )";
constexpr char kFrontImageSmall[] = "winphone_tile_front_image_small( filename )";
constexpr char kFrontImageWide[] = "winphone_tile_front_image_wide( filename )";
constexpr char kBackImage[] = "winphone_tile_back_image( filename )";
constexpr char kBackImageWide[] = "winphone_tile_back_image_wide( filename )";
constexpr char kIconImage[] = "winphone_tile_icon_image( filename )";
constexpr char kSmallIconImage[] = "winphone_tile_small_icon_image( filename )";
constexpr char kSmallBackgroundImage[] = "winphone_tile_small_background_image( filename )";

// One row of a registration table. A row with an alias registers the same function twice, with the
// same count and flag under both names.
struct ServiceEntry {
    const char* name;
    const char* alias;  // null: the plain name only
    BuiltinFn fn;
    // Rows with -1 belong to functions that work with the argc they are given, such as
    // F_AnalyticsEventExt.
    int32_t argc;
    // Narrowed to uint8_t on registration, so a value above 255 would lose its upper bits.
    int32_t flag;
};

void RegisterEntries(const ServiceEntry* e, const ServiceEntry* end)
{
    for (; e != end; ++e) {
        Builtin_Register(e->name, e->fn, e->argc, uint8_t(e->flag));
        if (e->alias) Builtin_Register(e->alias, e->fn, e->argc, uint8_t(e->flag));
    }
}

// The table length is deduced from the array itself, so rows can be added or removed without
// keeping a count in step. It works only on a real array, not on a pointer to one.
template <size_t N>
void RegisterEntries(const ServiceEntry (&table)[N])
{
    RegisterEntries(table, table + N);
}

// The cloud builtins sit in this table and so become available through
// Vorn_RegisterAchievementBuiltins, not through Vorn_RegisterServiceBuiltins. They are the rows
// that carry flag 1.
const ServiceEntry kAchievements[] = {
    {"achievement_login", "Vorn_LoginAchievements", F_Nothing, 0, 0},
    {"achievement_logout", "Vorn_LogoutAchievements", F_Nothing, 0, 0},
    {"achievement_show_achievements", nullptr, F_Nothing, 0, 0},
    {"achievement_show_leaderboards", nullptr, F_Nothing, 0, 0},
    {"achievement_load_friends", nullptr, F_Nothing, 0, 0},
    {"achievement_get_challenges", nullptr, F_Nothing, 0, 0},
    {"achievement_reset", nullptr, F_Nothing, 0, 0},
    {"openfeint_start", "Vorn_OF_StartDashboard", F_Nothing, 0, 0},
    {"achievement_available", "Vorn_AchievementsAvailable", F_AchievementAvailable, 0, 0},
    {"achievement_post", "Vorn_PostAchievement", F_AchievementPost, 2, 0},
    {"achievement_increment", nullptr, F_AchievementPost, 2, 0},
    {"achievement_post_score", "Vorn_PostScore", F_AchievementPost, 2, 0},
    {"achievement_event", nullptr, F_AchievementEvent, 1, 0},
    {"achievement_show", nullptr, F_Nothing, 2, 0},
    {"achievement_get_pic", nullptr, F_Nothing, 1, 0},
    {"achievement_get_info", nullptr, F_Zero, 1, 0},
    {"achievement_load_leaderboard", nullptr, F_Zero, 4, 0},
    {"achievement_load_progress", nullptr, F_Zero, 0, 0},
    {"achievement_send_challenge", nullptr, F_Zero, 5, 0},
    {"achievement_show_challenge_notifications", nullptr, F_Nothing, 3, 0},
    {"achievement_map_achievement", "Vorn_OF_AddAchievement", F_Nothing, 2, 0},
    {"achievement_map_leaderboard", "Vorn_OF_AddLeaderboard", F_Nothing, 3, 0},
    {"openfeint_send_challenge", "Vorn_OF_SendChallenge", F_Nothing, 3, 0},
    {"openfeint_send_social", "Vorn_OF_SendSocial", F_Nothing, 3, 0},
    {"openfeint_send_invite", "Vorn_OF_SendInvite", F_Nothing, 1, 0},
    {"openfeint_set_url", "Vorn_OF_SetURL", F_Nothing, 1, 0},
    {"openfeint_accept_challenge", "Vorn_OF_AcceptChallenge", F_EmptyText, 0, 0},
    {"achievement_login_status", "Vorn_OF_IsOnline", F_Zero, 0, 0},
    {"openfeint_send_result", "Vorn_OF_SendChallengeResult", F_Nothing, 2, 0},
    {"Vorn_GetSessionKey", nullptr, F_Zero, 0, 0},
    {"cloud_file_save", nullptr, F_CloudFileSave, 2, 1},
    {"cloud_string_save", nullptr, F_CloudStringSave, 2, 1},
    {"cloud_synchronise", nullptr, F_CloudSynchronise, 0, 1},
};

// url_open checks its own argument count again, whereas the two longer forms must go through
// F_UrlOpenVariant, because F_UrlOpen would refuse any count but 1.
const ServiceEntry kUrls[] = {
    {"url_open", "Vorn_OpenURL", F_UrlOpen, 1, 0},
    {"url_open_ext", "Vorn_OpenURL_ext", F_UrlOpenVariant, 2, 0},
    {"url_open_full", "Vorn_OpenURL_full", F_UrlOpenVariant, 3, 0},
    {"url_get_domain", nullptr, F_UrlGetDomain, 1, 0},
};

// Vorn_EnableAds has a row of its own instead of being the alias of ads_enable because an alias
// shares the argument count, and these two take 5 and 3.
const ServiceEntry kAdsAndSocial[] = {
    {"ads_enable", nullptr, F_AdsEnable, 3, 0},
    {"Vorn_EnableAds", nullptr, F_AdsEnable, 5, 0},
    {"ads_disable", "Vorn_DisableAds", F_AdsDisable, 1, 0},
    {"ads_move", nullptr, F_AdsMove, 3, 0},
    {"ads_get_display_width", nullptr, F_AdsDisplaySize, 1, 0},
    {"ads_get_display_height", nullptr, F_AdsDisplaySize, 1, 0},
    {"ads_setup", nullptr, F_Nothing, 2, 0},
    {"ads_event", nullptr, F_Nothing, 1, 0},
    {"ads_event_preload", nullptr, F_Nothing, 1, 0},
    {"ads_engagement_available", nullptr, F_Zero, 1, 0},
    {"ads_engagement_active", nullptr, F_Zero, 1, 0},
    {"ads_interstitial_available", nullptr, F_Zero, 0, 0},
    {"ads_interstitial_display", nullptr, F_Zero, 0, 0},
    {"ads_engagement_launch", nullptr, F_Nothing, 1, 0},
    {"ads_set_reward_callback", nullptr, F_Nothing, 1, 0},
    {"clickable_add", nullptr, F_Nothing, 6, 0},
    {"clickable_add_ext", nullptr, F_Nothing, 8, 0},
    {"clickable_change", nullptr, F_Nothing, 4, 0},
    {"clickable_change_ext", nullptr, F_Nothing, 5, 0},
    {"clickable_delete", nullptr, F_Nothing, 1, 0},
    {"clickable_exists", nullptr, F_Nothing, 1, 0},
    {"clickable_set_style", nullptr, F_Nothing, 2, 0},
    {"shop_leave_rating", "Vorn_LeaveRating", F_Nothing, 4, 0},
    {"facebook_init", nullptr, F_Zero, 0, 0},
    {"facebook_logout", nullptr, F_Zero, 0, 0},
    {"facebook_login", nullptr, F_Zero, 2, 0},
    {"facebook_status", nullptr, F_FacebookStatus, 0, 0},
    {"facebook_graph_request", nullptr, F_Zero, 4, 0},
    {"facebook_dialog", nullptr, F_Zero, 3, 0},
    {"facebook_post_message", nullptr, F_Zero, 7, 0},
    {"facebook_send_invite", nullptr, F_Zero, 5, 0},
    {"facebook_launch_offerwall", nullptr, F_Zero, 1, 0},
    {"facebook_user_id", nullptr, F_EmptyText, 0, 0},
    {"facebook_accesstoken", nullptr, F_EmptyText, 0, 0},
    {"facebook_check_permission", nullptr, F_MarkNumber, 1, 0},
    {"facebook_request_read_permissions", nullptr, F_MarkNumber, 1, 0},
    {"facebook_request_publish_permissions", nullptr, F_MarkNumber, 1, 0},
    {"analytics_event", nullptr, F_Nothing, 1, 0},
    {"analytics_event_ext", nullptr, F_AnalyticsEventExt, -1, 0},
    {"winphone_tile_title", nullptr, F_PhoneTile<kTitle>, 1, 0},
    {"winphone_tile_back_title", nullptr, F_PhoneTile<kBackTitle>, 1, 0},
    {"winphone_tile_back_content", nullptr, F_PhoneTile<kBackContent>, 1, 0},
    {"winphone_tile_back_content_wide", nullptr, F_PhoneTile<kBackContentWide>, 1, 0},
    {"winphone_tile_front_image", nullptr, F_PhoneTile<kFrontImage>, 1, 0},
    {"winphone_tile_front_image_small", nullptr, F_PhoneTile<kFrontImageSmall>, 1, 0},
    {"winphone_tile_front_image_wide", nullptr, F_PhoneTile<kFrontImageWide>, 1, 0},
    {"winphone_tile_back_image", nullptr, F_PhoneTile<kBackImage>, 1, 0},
    {"winphone_tile_back_image_wide", nullptr, F_PhoneTile<kBackImageWide>, 1, 0},
    {"winphone_tile_icon_image", nullptr, F_PhoneTile<kIconImage>, 1, 0},
    {"winphone_tile_small_icon_image", nullptr, F_PhoneTile<kSmallIconImage>, 1, 0},
    {"winphone_tile_small_background_image", nullptr, F_PhoneTile<kSmallBackgroundImage>, 1, 0},
    {"winphone_tile_count", nullptr, F_PhoneUnsupported, 1, 0},
    {"winphone_tile_background_color", nullptr, F_PhoneUnsupported, 1, 0},
    {"winphone_tile_background_colour", nullptr, F_PhoneUnsupported, 1, 0},
    {"winphone_tile_wide_content", nullptr, F_PhoneUnsupported, 2, 0},
    {"winphone_tile_cycle_images", nullptr, F_PhoneCycleImages, -1, 0},
};

}  // namespace

std::string Url_FromFilePath(const std::string& path)
{
    std::string out = "file://";
    // Reading the bytes as unsigned char keeps isalnum defined for values above 127 and makes %02X
    // print two digits; a negative char would be widened to eight.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            // Exactly enough room for the percent sign, two hex digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Installs another opener and hands back the one in force before, so a caller can put it back
// later. Null selects DefaultOpener, and for that reason the returned pointer is never null
// either.
UrlOpener Vorn_SetUrlOpener(UrlOpener opener)
{
    const UrlOpener old = s_Opener;
    s_Opener = opener ? opener : DefaultOpener;
    return old;
}

int32_t Cloud_ResultMap(int32_t id, int32_t status, const uint8_t* data, size_t length)
{
    // Two zero bytes after the data: the text after the first zero is a text too.
    std::string block(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const uint8_t*>("")), length);
    // With status 0 and the eight bytes "ok", zero, "hello", first is "ok" and second is "hello".
    // With only "ok" the block becomes "ok" and two zeros, so second points at the last zero and
    // reads as an empty text instead of running past the block.
    block.append(2, '\0');
    const char* first = block.c_str();
    const char* second = first + std::strlen(first) + 1;
    return DsMap_CreateFromPairs({
        {"id", double(id), nullptr},
        {"errorString", 0, status < 0 ? first : nullptr},
        {"resultString", 0, status < 0 ? nullptr : status == 0 ? second : first},
        {"status", double(status), nullptr},
        {"description", 0, status == 0 ? first : nullptr},
    });
}

int32_t Vorn_CloudCallback(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex)
{
    // The received count is limited to the range from 0 to bufferSize before it is used as a
    // length. For example, 5000 received with a buffer of 4096 gives 4096, and a negative count
    // gives 0, which would otherwise turn into a huge size_t.
    const int32_t length = std::max(0, std::min(request->received.load(), request->bufferSize));
    *mapIndex = Cloud_ResultMap(request->id, request->httpStatus.load(), request->buffer, size_t(length));
    // The return value names the kind of event, while the map made for it travels back through
    // mapIndex.
    return kCloudEvent;
}

void Vorn_RegisterServiceBuiltins()
{
    RegisterEntries(kUrls);
    RegisterEntries(kAdsAndSocial);
}

void Vorn_RegisterAchievementBuiltins()
{
    // The reset and the cache load both run before the names are registered, so this function has
    // done its achievement setup by the time the builtins can be looked up.
    Achievement_Reset();
    Achievement_CacheLoad();
    RegisterEntries(kAchievements);
}
