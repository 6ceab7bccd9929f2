// Tablet tiles, charms and local push notifications: registered so that
// scripts which call them run, answered with this platform's fixed values.
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"

namespace {

// Registers builtins that this platform does not carry out, so that a script calling them gets a
// fixed number back. The tile and charm names share one handler, which prints a notice and answers
// 0; the push names answer 0 with a notice or -1 in silence. No handler reads its arguments or
// keeps any state, so calls have no effect beyond the console line.
void F_Win8Unsupported(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_MainConsole->Output("Windows8 functionality not supported\n");
    Result_SetReal(result, 0);
}

void F_PushLocalNotification(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_MainConsole->Output("Push notification functionality not supported on this platform\n");
    Result_SetReal(result, 0);
}

// Prints nothing, so a script may poll the notification queries without filling the console.
void F_MinusOne(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, -1); }

// Needs no handler field, because the whole table shares F_Win8Unsupported.
struct Named {
    const char* name;
    // Declared per name although the handler ignores the arguments, since Builtin_Register takes a
    // count for each builtin.
    int32_t argc;
};

const Named kWin8[] = {
    {"win8_livetile_tile_notification", 4},
    {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3},
    {"win8_share_screenshot", 2},
    {"win8_share_file", 3},
    {"win8_share_url", 3},
    {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1},
    {"win8_search_disable", 0},
    {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};

}  // namespace

void Win8_Functions_Register()
{
    for (const Named& n : kWin8) Builtin_Register(n.name, F_Win8Unsupported, n.argc, 0);
}

// Writes its progress line to the debug console, while the handlers above write to the main one.
void Push_Functions_Register()
{
    g_DebugConsole->Output("InitPushFunctions...");
    Builtin_Register("push_local_notification", F_PushLocalNotification, 4, 0);
    Builtin_Register("push_get_first_local_notification", F_MinusOne, 1, 0);
    Builtin_Register("push_get_next_local_notification", F_MinusOne, 1, 0);
    Builtin_Register("push_cancel_local_notification", F_MinusOne, 1, 0);
}
