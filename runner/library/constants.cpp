#include "runner/input/dialogs.h"
#include "runner/library/constants.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/window.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/library/math_functions.h"
#include "runner/core/game_options.h"
#include "runner/core/game_file.h"

namespace {

char** g_Names = nullptr;
Value* g_Values = nullptr;
int32_t g_Count = 0;

// Which runs of names a start registers: some only for games of the newer
// format, some only for the older, some only outside Steam mode.
enum Mark : uint8_t { kAll, kNewFormat, kOldFormat, kNoSteam };

// Blank-separated names taking first, first + 1, ... in order.
struct Run {
    const char* names;
    double first;
    Mark mark = kAll;
};

// clang-format off
const Run kBuiltIn[] = {
    // instance targets and basics
    {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
    {"true", 1}, {"false", 0}, {"pi", kPiSingle},
    // primitive kinds
    {"pr_pointlist pr_linelist pr_linestrip pr_trianglelist pr_trianglestrip pr_trianglefan", 1},
    // colours, 0x00BBGGRR
    {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752}, {"c_fuchsia", 16711935},
    {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280}, {"c_ltgray", 12632256}, {"c_maroon", 128},
    {"c_navy", 8388608}, {"c_olive", 32896}, {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256},
    {"c_teal", 8421376}, {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
    // blend modes and factors
    {"bm_normal bm_add bm_max bm_subtract", 0},
    {"bm_zero bm_one", 1}, {"bm_src_color", 3}, {"bm_src_colour", 3}, {"bm_inv_src_color", 4},
    {"bm_inv_src_colour", 4}, {"bm_src_alpha bm_inv_src_alpha bm_dest_alpha bm_inv_dest_alpha bm_dest_color", 5},
    {"bm_dest_colour bm_inv_dest_colour bm_src_alpha_sat", 9},
    // texture filters and mipmapping
    {"tf_point tf_linear tf_anisotropic", 0, kNewFormat}, {"mip_off mip_on mip_markedonly", 0, kNewFormat},
    // audio
    {"audio_falloff_none audio_falloff_inverse_distance audio_falloff_inverse_distance_clamped "
     "audio_falloff_linear_distance audio_falloff_linear_distance_clamped audio_falloff_exponent_distance "
     "audio_falloff_exponent_distance_clamped", 0},
    {"audio_old_system audio_new_system", 0}, {"audio_mono audio_stereo audio_3d", 0},
    // text alignment
    {"fa_left fa_center fa_right", 0}, {"fa_top fa_middle fa_bottom", 0},
    // mouse buttons
    {"mb_any", -1}, {"mb_none mb_left mb_right mb_middle", 0},
    // keys
    {"vk_nokey vk_anykey", 0}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_shift vk_control vk_alt", 16},
    {"vk_escape", 27}, {"vk_space", 32}, {"vk_backspace vk_tab", 8}, {"vk_pause", 19}, {"vk_printscreen", 44},
    {"vk_left", 37}, {"vk_right", 39}, {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35},
    {"vk_delete", 46}, {"vk_insert", 45}, {"vk_pageup vk_pagedown", 33},
    {"vk_f1 vk_f2 vk_f3 vk_f4 vk_f5 vk_f6 vk_f7 vk_f8 vk_f9 vk_f10 vk_f11 vk_f12", 112},
    {"vk_numpad0 vk_numpad1 vk_numpad2 vk_numpad3 vk_numpad4 vk_numpad5 vk_numpad6 vk_numpad7 vk_numpad8 "
     "vk_numpad9", 96},
    {"vk_divide", 111}, {"vk_multiply", 106}, {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110},
    {"vk_lshift", 160}, {"vk_lcontrol", 162}, {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163},
    {"vk_ralt", 165},
    // gamepad inputs
    {"gp_face1 gp_face2 gp_face3 gp_face4 gp_shoulderl gp_shoulderr gp_shoulderlb gp_shoulderrb gp_select gp_start "
     "gp_stickl gp_stickr gp_padu gp_padd gp_padl gp_padr gp_axislh gp_axislv gp_axisrh gp_axisrv", 32769},
    // event types
    {"ev_create ev_destroy", 0}, {"ev_clean_up", 12}, {"ev_step", 3}, {"ev_alarm", 2}, {"ev_keyboard ev_mouse", 5},
    {"ev_collision", 4}, {"ev_other ev_draw ev_keypress ev_keyrelease ev_trigger", 7},
    {"ev_cleanup ev_gesture ev_pre_create", 12, kNewFormat},
    // mouse and joystick event numbers
    {"ev_left_button ev_right_button ev_middle_button ev_no_button ev_left_press ev_right_press ev_middle_press "
     "ev_left_release ev_right_release ev_middle_release ev_mouse_enter ev_mouse_leave ev_global_press "
     "ev_global_release", 0},
    {"ev_joystick1_left ev_joystick1_right ev_joystick1_up ev_joystick1_down", 16},
    {"ev_joystick1_button1 ev_joystick1_button2 ev_joystick1_button3 ev_joystick1_button4 ev_joystick1_button5 "
     "ev_joystick1_button6 ev_joystick1_button7 ev_joystick1_button8", 21},
    {"ev_joystick2_left ev_joystick2_right ev_joystick2_up ev_joystick2_down", 31},
    {"ev_joystick2_button1 ev_joystick2_button2 ev_joystick2_button3 ev_joystick2_button4 ev_joystick2_button5 "
     "ev_joystick2_button6 ev_joystick2_button7 ev_joystick2_button8", 36},
    {"ev_global_left_button ev_global_right_button ev_global_middle_button ev_global_left_press "
     "ev_global_right_press ev_global_middle_press ev_global_left_release ev_global_right_release "
     "ev_global_middle_release", 50},
    {"ev_mouse_wheel_up ev_mouse_wheel_down", 60},
    // other event numbers
    {"ev_outside ev_boundary ev_game_start ev_game_end ev_room_start ev_room_end ev_no_more_lives "
     "ev_animation_end ev_end_of_path ev_no_more_health", 0},
    {"ev_user0 ev_user1 ev_user2 ev_user3 ev_user4 ev_user5 ev_user6 ev_user7 ev_user8 ev_user9 ev_user10 "
     "ev_user11 ev_user12 ev_user13 ev_user14 ev_user15", 10},
    {"ev_close_button", 30},
    // step event numbers
    {"ev_step_normal ev_step_begin ev_step_end", 0},
    // gesture event numbers
    {"ev_gesture_tap ev_gesture_double_tap ev_gesture_drag_start ev_gesture_dragging ev_gesture_drag_end "
     "ev_gesture_flick ev_gesture_pinch_start ev_gesture_pinch_in ev_gesture_pinch_out ev_gesture_pinch_end "
     "ev_gesture_rotate_start ev_gesture_rotating ev_gesture_rotate_end", 0, kNewFormat},
    {"ev_global_gesture_tap ev_global_gesture_double_tap ev_global_gesture_drag_start ev_global_gesture_dragging "
     "ev_global_gesture_drag_end ev_global_gesture_flick ev_global_gesture_pinch_start ev_global_gesture_pinch_in "
     "ev_global_gesture_pinch_out ev_global_gesture_pinch_end ev_global_gesture_rotate_start "
     "ev_global_gesture_rotating ev_global_gesture_rotate_end", 64, kNewFormat},
    // asynchronous and GUI event numbers
    {"ev_async ev_dialog ev_gui", 62}, {"ev_cloud ev_networking ev_steam ev_social ev_push_notification "
     "ev_save_load ev_audio_recording ev_audio_playback ev_system_event", 67},
    // external call types
    {"ty_real ty_string", 0}, {"dll_cdecl dll_stdcall", 0, kNoSteam},
    // file attributes
    {"fa_readonly", 1}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
    {"fa_archive", 32},
    // cursors (no name takes -5)
    {"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3}, {"cr_beam", -4},
    {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9}, {"cr_uparrow", -10},
    {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13}, {"cr_hsplit", -14}, {"cr_vsplit", -15},
    {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19}, {"cr_help", -20},
    {"cr_handpoint", -21}, {"cr_size_all", -22},
    // particles
    {"pt_shape_pixel pt_shape_disk pt_shape_square pt_shape_line pt_shape_star pt_shape_circle pt_shape_ring "
     "pt_shape_sphere pt_shape_flare pt_shape_spark pt_shape_explosion pt_shape_cloud pt_shape_smoke "
     "pt_shape_snow", 0},
    {"ps_distr_linear ps_distr_gaussian ps_distr_invgaussian", 0},
    {"ps_shape_rectangle ps_shape_ellipse ps_shape_diamond ps_shape_line", 0},
    {"ps_force_constant ps_force_linear ps_force_quadratic", 0},
    {"ps_deflect_vertical ps_deflect_horizontal", 0},
    {"ps_change_all ps_change_shape ps_change_motion", 0},
    // effects
    {"ef_explosion ef_ring ef_ellipse ef_firework ef_smoke ef_smokeup ef_star ef_spark ef_flare ef_cloud ef_rain "
     "ef_snow", 0},
    // display orientation
    {"display_landscape display_portrait display_landscape_flipped display_portrait_flipped", 0},
    // operating systems
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2, kOldFormat},
    {"os_ios os_android os_symbian os_linux os_winphone os_tizen os_win8native os_wiiu os_3ds os_psvita os_bb10 "
     "os_ps4 os_xboxone os_ps3 os_xbox360 os_uwp", 3},
    {"os_tvos", 20},
    // physics
    {"phy_joint_anchor_1_x phy_joint_anchor_1_y phy_joint_anchor_2_x phy_joint_anchor_2_y "
     "phy_joint_reaction_force_x phy_joint_reaction_force_y phy_joint_reaction_torque", 0},
    {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7},
    {"phy_joint_motor_torque phy_joint_max_motor_torque phy_joint_translation phy_joint_speed "
     "phy_joint_motor_force phy_joint_max_motor_force phy_joint_length_1 phy_joint_length_2 "
     "phy_joint_damping_ratio phy_joint_frequency", 9},
    {"phy_debug_render_shapes", 1}, {"phy_debug_render_joints", 2}, {"phy_debug_render_coms", 4},
    {"phy_debug_render_aabb", 8}, {"phy_debug_render_obb", 16}, {"phy_debug_render_core_shapes", 32},
    {"phy_debug_render_collision_pairs", 64},
    // the audio family once more
    {"audio_falloff_none audio_falloff_inverse_distance audio_falloff_inverse_distance_clamped "
     "audio_falloff_linear_distance audio_falloff_linear_distance_clamped audio_falloff_exponent_distance "
     "audio_falloff_exponent_distance_clamped", 0},
    {"audio_old_system audio_new_system", 0}, {"audio_mono audio_stereo audio_3d", 0},
    // matrices
    {"matrix_view matrix_projection matrix_world", 0},
    // overlay, leaderboards and workshop
    {"ov_friends ov_community ov_players ov_settings ov_gamegroup ov_achievements", 0},
    {"lb_sort_none lb_sort_ascending lb_sort_descending", 0},
    {"lb_disp_none lb_disp_numeric lb_disp_time_sec lb_disp_time_ms", 0},
    {"ugc_result_success", 1}, {"ugc_filetype_community ugc_filetype_microtrans", 0},
    {"ugc_visibility_public ugc_visibility_friends_only ugc_visibility_private", 0},
    {"ugc_query_RankedByVote ugc_query_RankedByPublicationDate ugc_query_AcceptedForGameRankedByAcceptanceDate "
     "ugc_query_RankedByTrend ugc_query_FavoritedByFriendsRankedByPublicationDate "
     "ugc_query_CreatedByFriendsRankedByPublicationDate ugc_query_RankedByNumTimesReported "
     "ugc_query_CreatedByFollowedUsersRankedByPublicationDate ugc_query_NotYetRated "
     "ugc_query_RankedByTotalVotesAsc ugc_query_RankedByVotesUp ugc_query_RankedByTextSearch", 0},
    {"ugc_sortorder_CreationOrderDesc ugc_sortorder_CreationOrderAsc ugc_sortorder_TitleAsc "
     "ugc_sortorder_LastUpdatedDesc ugc_sortorder_SubscriptionDateDesc ugc_sortorder_VoteScoreDesc "
     "ugc_sortorder_ForModeration", 0},
    {"ugc_list_Published ugc_list_VotedOn ugc_list_VotedUp ugc_list_VotedDown ugc_list_WillVoteLater "
     "ugc_list_Favorited ugc_list_Subscribed ugc_list_UsedOrPlayed ugc_list_Followed", 0},
    {"ugc_match_Items ugc_match_Items_Mtx ugc_match_Items_ReadyToUse ugc_match_Collections ugc_match_Artwork "
     "ugc_match_Videos ugc_match_Screenshots ugc_match_AllGuides ugc_match_WebGuides ugc_match_IntegratedGuides "
     "ugc_match_UsableInGame ugc_match_ControllerBindings", 0},
    // time zones
    {"timezone_local timezone_utc", 0},
    // buffers
    {"buffer_fixed buffer_grow buffer_wrap buffer_fast buffer_vbuffer buffer_network", 0},
    {"buffer_u8 buffer_s8 buffer_u16 buffer_s16 buffer_u32 buffer_s32 buffer_f16 buffer_f32 buffer_f64 "
     "buffer_bool buffer_string buffer_u64 buffer_text", 1},
    {"buffer_seek_start buffer_seek_relative buffer_seek_end", 0}, {"buffer_surface_copy", 0},
};

const Run kSecondGroup[] = {
    // operating systems again, without tvOS, and the later ones
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2, kOldFormat},
    {"os_ios os_android os_symbian os_linux os_winphone os_tizen os_win8native os_wiiu os_3ds os_psvita os_bb10 "
     "os_ps4 os_xboxone os_ps3 os_xbox360 os_uwp", 3},
    {"os_amazon", 19},
    {"os_llvm_win32 os_llvm_macosx os_llvm_psp os_llvm_ios os_llvm_android os_llvm_symbian os_llvm_linux "
     "os_llvm_winphone", 65536},
    // devices
    {"device_ios_unknown", -1},
    {"device_ios_iphone device_ios_iphone_retina device_ios_ipad device_ios_ipad_retina device_ios_iphone5", 0},
    {"device_emulator", 256}, {"device_tablet", 2},
    // browsers
    {"browser_not_a_browser", -1},
    {"browser_unknown browser_ie browser_firefox browser_chrome browser_safari browser_safari_mobile browser_opera "
     "browser_android_default browser_windows_store browser_tizen browser_ie_mobile", 0},
    // social and achievement services
    {"of_challenge_win of_challenge_lose of_challenge_tie", 0},
    {"leaderboard_type_number leaderboard_type_time_mins_secs", 0},
    {"achievement_our_info achievement_friends_info achievement_leaderboard_info achievement_achievement_info "
     "achievement_pic_loaded achievement_challenge_completed achievement_challenge_completed_by_remote "
     "achievement_challenge_received achievement_challenge_list_received achievement_challenge_launched", 1002},
    {"achievement_stat_event", 1015},
    {"achievement_filter_all_players achievement_filter_friends_only achievement_filter_favorites_only "
     "achievement_filter_friends_alt", 0},
    {"achievement_type_achievement_challenge achievement_type_achievement_score", 0},
    // asset kinds
    {"asset_unknown", -1},
    {"asset_object asset_sprite asset_sound asset_room asset_background asset_path asset_script asset_font "
     "asset_timeline", 0},
    // data-structure kinds
    {"ds_type_map ds_type_list ds_type_stack ds_type_queue ds_type_grid ds_type_priority", 1},
    // social login modes
    {"fb_login_default fb_login_fallback_to_webview fb_login_no_fallback_to_webview fb_login_forcing_webview "
     "fb_login_use_system_account fb_login_forcing_safari", 0},
    // on-screen keyboard
    {"kbv_type_default kbv_type_ascii kbv_type_url kbv_type_email kbv_type_numbers kbv_type_phone "
     "kbv_type_phone_name", 0, kNewFormat},
    {"kbv_returnkey_default kbv_returnkey_go kbv_returnkey_google kbv_returnkey_join kbv_returnkey_next "
     "kbv_returnkey_route kbv_returnkey_search kbv_returnkey_send kbv_returnkey_yahoo kbv_returnkey_done "
     "kbv_returnkey_continue kbv_returnkey_emergency", 0, kNewFormat},
    {"kbv_autocapitalize_none kbv_autocapitalize_words kbv_autocapitalize_sentences "
     "kbv_autocapitalize_characters", 0, kNewFormat},
};
// clang-format on

bool NewFormat() { return Game_MajorVersion >= 2; }

bool Allowed(Mark mark)
{
    switch (mark) {
    case kNewFormat: return NewFormat();
    case kOldFormat: return !NewFormat();
    case kNoSteam: return !Run_SteamMode;
    default: return true;
    }
}

template <size_t N>
void AddRuns(const Run (&runs)[N])
{
    char name[128];
    for (const Run& run : runs) {
        if (!Allowed(run.mark)) continue;
        double value = run.first;
        for (const char* p = run.names; *p;) {
            const char* end = std::strchr(p, ' ');
            const size_t length = end ? size_t(end - p) : std::strlen(p);
            if (length > 0 && length < sizeof name) {
                std::memcpy(name, p, length);
                name[length] = 0;
                Constant_AddReal(name, value);
                value += 1;
            }
            p += length;
            while (*p == ' ') ++p;
        }
    }
}

bool FoldedEqual(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
        if (!x) return true;
    }
}

// Bytes whose signed value is 32 or less go: blanks, controls and, as
// signed chars, every byte from 0x80 up.
bool Trimmed(char c) { return static_cast<signed char>(c) <= 32; }

std::string Trim(const char* text)
{
    if (!text) return {};
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && Trimmed(*begin)) ++begin;
    while (end > begin && Trimmed(end[-1])) --end;
    return std::string(begin, end);
}

// The invalid-name report: on the main console, and in a message box where
// there is a screen to show one on.
void ShowMessage(const char* text)
{
    g_MainConsole->Output("%s\n", text);
    if (!Run_Headless) Window_ShowMessageBox(text);
}

}  // namespace

void Code_Constant_Register()
{
    Code_Constant_Clear();
    AddRuns(kBuiltIn);
    Vorn_Functions_RegisterConstants();
}

void Vorn_Functions_RegisterConstants() { AddRuns(kSecondGroup); }

bool Code_Constant_Prepare()
{
    for (const GameOptions::Constant& c : g_GameOptions.constants)
        if (!Constant_Define(c.name.c_str(), c.value.c_str())) return false;
    return true;
}

void Code_Constant_Clear()
{
    for (int32_t i = 0; i < g_Count; ++i) {
        MEM_FREE(g_Names[i]);
        Value_Free(&g_Values[i]);
    }
    MEM_FREE(g_Names);
    MEM_FREE(g_Values);
    g_Names = nullptr;
    g_Values = nullptr;
    g_Count = 0;
}

void Constant_Add(const char* name, const Value* value)
{
    // One more entry each time, no spare room: the table is built once.
    g_Names = static_cast<char**>(MEM_REALLOC(g_Names, sizeof(char*) * size_t(g_Count + 1)));
    g_Values = static_cast<Value*>(MEM_REALLOC(g_Values, sizeof(Value) * size_t(g_Count + 1)));
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
    std::memcpy(copy, name, length + 1);
    g_Names[g_Count] = copy;
    Value_Copy(&g_Values[g_Count], value);
    ++g_Count;
}

void Constant_AddReal(const char* name, double number)
{
    Value v;
    v.real = number;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    Constant_Add(name, &v);
}

bool Constant_IsValidName(const char* text)
{
    if (!text || !*text) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text[0])) return false;
    for (const char* p = text + 1; *p; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

bool Constant_Define(const char* name, const char* valueText)
{
    const std::string trimmed = Trim(name);
    if (!Constant_IsValidName(trimmed.c_str())) {
        char text[1024];
        std::snprintf(text, sizeof text, "Constant name %s  is not valid.", trimmed.c_str());
        ShowMessage(text);
        return false;
    }
    const char* valueStart = valueText ? valueText : "";
    Value v;
    double number = 0;
    if (Text_ReadsAsNumber(valueStart, &number)) {
        v.real = number;
        v.flags = 0;
        v.kind = KIND_NUMBER;
    } else {
        Value_InitString(&v, valueStart);
    }
    Constant_Add(trimmed.c_str(), &v);
    Value_Free(&v);
    return true;
}

const Value* Constant_Find(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = g_Count; i-- > 0;)
        if (FoldedEqual(g_Names[i], name)) return &g_Values[i];
    return nullptr;
}

bool Constant_FindExact(const char* name, Value* result)
{
    if (!name) return false;
    for (int32_t i = g_Count; i-- > 0;) {
        if (std::strcmp(g_Names[i], name) != 0) continue;
        Value_Assign(result, &g_Values[i]);
        return true;
    }
    return false;
}

int32_t Constant_Count() { return g_Count; }
const char* Constant_GetName(int32_t index) { return index >= 0 && index < g_Count ? g_Names[index] : nullptr; }
const Value* Constant_GetValue(int32_t index) { return index >= 0 && index < g_Count ? &g_Values[index] : nullptr; }
