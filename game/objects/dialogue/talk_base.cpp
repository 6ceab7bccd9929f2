// The dialogue engine: one conversation read from the language folder,
// played line by line in a speech balloon that opens over a few steps, and
// each line's tags changing the scene when the line begins.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kNoone = kTargetNoone;
// Character versions are numbered 1 to 3 in section names; 0 stands for the common lines.
constexpr int kVersions = 3;
constexpr int kNameRecords = 4;
constexpr int kFaces = 12;
constexpr int kSlots = 4;
constexpr double kOpenPerStep = 48;
constexpr double kLineSpacing = 1.5;
constexpr double kMinHeight = 16;
constexpr int kWaitSteps = 200;
constexpr int kEndHook = 3;
constexpr double kPlateRise = 120;
constexpr double kAppearSteps = 90;
constexpr double kRestingDepth = -2500, kSpeakingDepth = -2501;
constexpr int kFirstPlayerDelay = 1, kSecondPlayerDelay = 30;

// The position in this list is the slot number. It is stored in each board's stand_id, indexes
// kSlotVars and doubles as the balloon place in text_id, so the two tables must keep the same
// order.
const char* const kSlotNames[kSlots] = {"p", "e", "bp", "be"};

struct SlotVars {
    Var sprite, face;
};
const SlotVars kSlotVars[kSlots] = {
    {var::sprite_p, var::face_p}, {var::sprite_e, var::face_e}, {var::sprite_bp, var::face_bp},
    {var::sprite_be, var::face_be}};

// The closing bracket is part of the search text, which keeps numbers apart: "<face_p1>" isn't
// found inside "<face_p11>".
std::string Tag(const char* head, const std::string& arg) { return std::string("<") + head + arg + ">"; }
std::string Tag(const char* head, int n) { return Tag(head, std::to_string(n)); }

// Looks for the tag at any position, so neither its place in the string nor a repeat matters. The
// order of effects is set by ApplyTags alone.
bool Has(const Script& s, const Val& tags, const std::string& tag)
{
    return s.call(fn_string_count, tag.c_str(), tags) > Val(0);
}

std::string Section(int version, int line) { return "chara" + std::to_string(version) + "_" + std::to_string(line); }

// The message "error" is what a missing key reads as; it shows as no text.
Val Blanked(const Script& s, const Val& message)
{
    // Containing "error" and being exactly as long as it means being equal to it. A real message
    // such as "error 5" is longer and is kept.
    if (s.call(fn_string_count, "error", message) > Val(0) &&
        s.call(fn_string_length, message) == s.call(fn_string_length, "error"))
        return "";
    return message;
}

// Fixes the balloon's height for the whole line and resets its width to 0, from where Step opens
// it. The text must be set before this runs.
void Measure(Script& s)
{
    // GameMaker measures text in the current draw font, so the font has to be chosen before the
    // height is taken.
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    s.my(var::talk_width) = 0;
    // The -1 means no wrapping width, so only line breaks in the text itself add height. Lines are
    // 1.5 font sizes apart.
    const Val height = s.call(fn_string_height_ext, Val(s.my(var::text)),
                              Val(kLineSpacing) * s.global(gvar::font_size), -1);
    s.my(var::talk_height) = s.call(fn_round, s.call(fn_max, kMinHeight, height * s.my(var::font_rate)));
}

// Whether the script held name-plate record i.
bool RecordExists(const Script& s, int i)
{
    const Val names = s.my(var::name);
    // Records may be skipped in the file. If only record 2 was read, the array has three rows, but
    // rows 0 and 1 are empty, so both the row count and the row length are checked.
    if (!(s.call(fn_array_height_2d, names) > Val(i))) return false;
    return s.call(fn_array_length_2d, names, i) > Val(0);
}

// Replaces the slot's portrait: an old board with this stand_id goes first, so that later tags
// addressing the slot find one board and not two.
void ShowSlot(Script& s, int slot)
{
    for ([[maybe_unused]] CInstance* board : s.with(obj::stand_board))
        if (Val(s.my(var::stand_id)) == Val(slot)) s.call(fn_instance_destroy);
    // Sprite and face are read here, because inside the loop below s.my refers to the new board.
    const Val sprite = s.my(kSlotVars[slot].sprite);
    const Val face = s.my(kSlotVars[slot].face);
    const Val board = s.call(fn_instance_create, 0, 0, obj::stand_board);
    for ([[maybe_unused]] CInstance* it : s.with(board.i32())) {
        s.my(var::stand_id) = slot;
        s.set_sprite_index(sprite);
        s.my(var::face_sprite_index) = face;
        s.event_user(11);
    }
}

// Copies the music to a separate player and sets that player's alarm, so the conversation doesn't
// have to wait for the delay itself.
void StartPlayer(Script& s, int delay)
{
    const Val music = s.my(var::change_bgm);
    const Val player = s.call(fn_instance_create, 0, 0, obj::talk_bgm_player);
    for ([[maybe_unused]] CInstance* it : s.with(player.i32())) {
        s.my(var::change_bgm) = music;
        s.set_alarm(0, delay);
    }
}

// Creates the entrance at its start point and sends it to its resting point over 90 steps. The
// conversation doesn't wait for the arrival. Without an entrance the tag does nothing.
void Appear(Script& s)
{
    if (Val(s.my(var::appear_instance)) == Val(kNoone)) return;
    const Val to_x = s.my(var::appear_x), to_y = s.my(var::appear_y);
    const Val entrance = s.call(fn_instance_create, Val(s.my(var::appear_start_x)), Val(s.my(var::appear_start_y)),
                                Val(s.my(var::appear_instance)));
    for ([[maybe_unused]] CInstance* it : s.with(entrance.i32()))
        s.script(tsl_Script_move_set_pos_frame, to_x, to_y, kAppearSteps);
}

void ShowPlate(Script& s, int record)
{
    // The old plate goes before the record is checked, so a tag for a missing record still clears
    // the plate on screen.
    for ([[maybe_unused]] CInstance* plate : s.with(obj::talk_name)) s.call(fn_instance_destroy);
    if (!RecordExists(s, record)) return;
    const Val title = s.my(var::name).at(record, 0), name = s.my(var::name).at(record, 1);
    const Val spell = s.my(var::name).at(record, 2), colour = s.my(var::name).at(record, 3);
    const Val x = s.my(var::tx).at(1, 0), y = Val(s.my(var::ty).at(1, 0)) - Val(kPlateRise);
    const Val plate = s.call(fn_instance_create, x, y, obj::talk_name);
    for ([[maybe_unused]] CInstance* it : s.with(plate.i32())) {
        s.my(var::boss_title) = title;
        s.my(var::boss_name) = name;
        s.my(var::boss_spell) = spell;
        // The record's colour is used as the plate's image index, not as a colour value.
        s.set_image_index(colour);
    }
}

// Every portrait steps back, dimmed; the one of `slot` (if any) speaks.
void Speaker(Script& s, int slot)
{
    for ([[maybe_unused]] CInstance* board : s.with(obj::stand_board)) {
        s.my(var::active) = 0;
        s.set_depth(kRestingDepth);
        if (Val(s.my(var::stand_id)) == Val(slot)) {
            s.my(var::active) = 1;
            s.set_depth(kSpeakingDepth);
        }
    }
}

// Changes the face image of the slot's board and has no effect while the slot has none, which is
// why faces are applied after the show tags.
void SetFace(Script& s, int slot, int face)
{
    for ([[maybe_unused]] CInstance* board : s.with(obj::stand_board))
        if (Val(s.my(var::stand_id)) == Val(slot)) s.my(var::face_image_index) = face;
}

// Carries out a line's tags in a fixed order, whatever their order in the script. Hiding comes
// before showing, and showing before talkers and faces, so a portrait shown on this line can speak
// with the right face at once.
void ApplyTags(Script& s, const Val& tags)
{
    for (int k = 0; k < kSlots; ++k) {
        if (!Has(s, tags, Tag("hide_", kSlotNames[k]))) continue;
        // A hidden board is only marked here. If the same line also shows the slot, ShowSlot
        // destroys the marked board and the new one stays.
        for ([[maybe_unused]] CInstance* board : s.with(obj::stand_board))
            if (Val(s.my(var::stand_id)) == Val(k)) s.my(var::del_flag) = 1;
    }
    for (int k = 0; k < kSlots; ++k)
        if (Has(s, tags, Tag("show_", kSlotNames[k]))) ShowSlot(s, k);
    if (Has(s, tags, "<stop>")) s.script(tsl_Script_stop_bgm);
    // One tag makes two players with the same music, with their alarms set to 1 and 30 steps.
    if (Has(s, tags, "<start>")) StartPlayer(s, kFirstPlayerDelay);
    if (Has(s, tags, "<start>")) StartPlayer(s, kSecondPlayerDelay);
    if (Has(s, tags, "<appear>")) Appear(s);
    for (int i = 0; i < kNameRecords; ++i)
        if (Has(s, tags, Tag("name_", i))) ShowPlate(s, i);
    // While this alarm runs, Step returns early and Draw shows nothing, so the line is a silent
    // pause of 200 steps; the alarm event then starts the next one.
    if (Has(s, tags, "<wait200>")) s.set_alarm(0, kWaitSteps);
    // Marks the conversation as ending and all boards for removal, including those shown on this
    // same line. The end hook itself is run from Step.
    if (Has(s, tags, "<end>")) {
        s.my(var::end_flag) = 1;
        for ([[maybe_unused]] CInstance* board : s.with(obj::stand_board)) {
            s.my(var::active) = 0;
            s.my(var::del_flag) = 1;
        }
    }
    for (int k = 0; k < kSlots; ++k) {
        if (!Has(s, tags, Tag("talker_", kSlotNames[k]))) continue;
        Speaker(s, k);
        // The place is kept until another tag changes it, so a line without a talker or align tag
        // reuses the balloon place of the line before.
        s.my(var::text_id) = k;
    }
    if (Has(s, tags, "<talker_l>")) {
        // No board is given the slot number -1, so every portrait steps back and none speaks. The
        // text goes to place 4, or to place 5 for "<talker_r>".
        Speaker(s, -1);
        s.my(var::text_id) = 4;
    }
    if (Has(s, tags, "<talker_r>")) {
        Speaker(s, -1);
        s.my(var::text_id) = 5;
    }
    for (int n = 0; n < kFaces; ++n)
        if (Has(s, tags, Tag("face_p", n))) SetFace(s, 0, n);
    for (int n = 0; n < kFaces; ++n)
        if (Has(s, tags, Tag("face_e", n))) SetFace(s, 1, n);
    // The align tags come after the talkers and so override the balloon's place, without changing
    // which portrait is lit.
    if (Has(s, tags, "<align_l>")) s.my(var::text_id) = 0;
    if (Has(s, tags, "<align_c>")) s.my(var::text_id) = 1;
    for (int n = 0; n < kFaces; ++n) {
        if (!Has(s, tags, Tag("still_", n))) continue;
        const Val board = s.my(var::still_instance);
        // still_instance starts as kNoone, so the existence check keeps the tag harmless when
        // there is no still picture.
        if (s.call(fn_instance_exists, board)) s.of(board.i32(), var::still_index) = n;
    }
}

}  // namespace

// Sets defaults only and reads no script. A descendant calls this first, puts in its own values
// and then triggers user event 1 to begin.
void tsl_Object_talk_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::script_filename) = "";
    s.my(var::change_bgm) = kNoone;
    s.my(var::appear_instance) = kNoone;
    s.my(var::appear_start_x) = 380;
    s.my(var::appear_start_y) = -16;
    s.my(var::appear_x) = 240;
    s.my(var::appear_y) = 160;
    for (const SlotVars& slot : kSlotVars) {
        s.my(slot.sprite) = kNoone;
        s.my(slot.face) = kNoone;
    }
    s.my(var::still_instance) = kNoone;
    s.my(var::end_flag) = 0;
    s.my(var::button_flag) = 1;
    s.my(var::auto_frame) = 400;
    s.my(var::count) = 0;
    s.my(var::talk_count) = 0;
    s.my(var::push_flag) = 0;
    s.my(var::talk_width) = 0;
    s.my(var::talk_height) = 0;
    s.my(var::wait_frame) = 15;
    s.my(var::text) = "";
    s.my(var::text_id) = 0;
    s.my(var::text_width) = 320;
    s.my(var::font_rate) = 1;
    s.script(tsl_Script_stand_position_setting);
}

// A timed wait is over: the next line begins.
void tsl_Object_talk_base_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_player_shot);
    s.event_user(0);
}

void tsl_Object_talk_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::push_flag) = 0;
    // A running alarm means a timed wait: neither the count nor the player's input moves on until
    // it has fired.
    if (s.alarm(0) >= 0) return;
    s.my(var::count) += 1;
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    const Val plain = s.script(tsl_Script_get_base_string, Val(s.my(var::text)));
    // The balloon opens by 48 a step up to the smaller of text_width and the text's own width. For
    // long text and a limit of 320, step 6 gives 288 and step 7 would give 336, so it stops at
    // 320.
    const Val widest = s.call(fn_min, Val(kOpenPerStep) * s.my(var::count), Val(s.my(var::text_width)),
                              s.call(fn_string_width, plain) * s.my(var::font_rate));
    s.my(var::talk_width) = s.call(fn_round, widest);
    // A press counts only from step wait_frame on, 15 by default, so that the press that ended one
    // line can't also skip the next.
    if (s.my(var::button_flag) && Val(s.my(var::count)) >= Val(s.my(var::wait_frame)) &&
        s.of(obj::input, var::push_accept))
        s.my(var::push_flag) = 1;
    // Time alone also moves the talk on, even where button_flag turns presses off.
    if (Val(s.my(var::count)) >= Val(s.my(var::auto_frame))) s.my(var::push_flag) = 1;
    if (s.my(var::push_flag) && Val(s.my(var::end_flag)) == Val(0)) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        s.event_user(0);
    }
    // The flag is read again here because user event 0 above may just have set it; the end hook
    // then runs in this same step, without waiting for another press.
    if (s.my(var::end_flag)) s.event_user(kEndHook);
}

// Begins line `talk_count`. A line the script never had (no "<end>" before
// it, or no file) ends the conversation, with a line on the console.
void tsl_Object_talk_base_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::push_flag) = 0;
    s.my(var::count) = 0;
    const int32_t line = Val(s.my(var::talk_count)).i32();
    // These defaults, an end tag and an empty text, stand when the line number is past the last
    // one read, so the conversation closes through the normal path.
    Val tags = "<end>";
    s.my(var::text) = "";
    if (line < Val(s.my(var::num)).i32()) {
        tags = s.my(var::list).at(line, 0);
        s.my(var::text) = Val(s.my(var::list).at(line, 1));
    } else {
        s.call(fn_show_debug_message, Val("dialogue \"") + s.my(var::script_filename) + "\" has no line " +
                                          s.call(fn_string, line) + "; the conversation ends there");
    }
    Measure(s);
    ApplyTags(s, tags);
    s.my(var::talk_count) += 1;
}

// Reads the script: the version of the chosen character where the file has
// one, the common lines otherwise, up to the first missing line.
void tsl_Object_talk_base_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + s.my(var::script_filename));
    s.my(var::list).at(0, 0) = "";
    // Character 1 looks for "chara2_0". If that section is missing, or the number is outside 1 to
    // 3, version 0 is used and the lines come from "chara0_0", "chara0_1" and so on.
    int version = Val(s.global(gvar::chara)).i32() + 1;
    if (version < 1 || version > kVersions || !s.call(fn_ini_section_exists, Section(version, 0).c_str())) version = 0;
    // If no section is found, num stays 0, and the first call of user event 0 ends the talk.
    s.my(var::num) = 0;
    for (int n = 0; s.call(fn_ini_section_exists, Section(version, n).c_str()); ++n) {
        const Val section = Section(version, n).c_str();
        s.my(var::list).at(n, 0) = s.script(tsl_Script_ini_read_string_return, section, "tag");
        s.my(var::list).at(n, 1) = Blanked(s, s.script(tsl_Script_ini_read_string_return, section, "message"));
        s.my(var::num) = n + 1;
    }
    for (int i = 0; i < kNameRecords; ++i) {
        const std::string section = "name_" + std::to_string(i);
        // Unlike the lines, name records may have gaps; a missing one is passed over and
        // RecordExists later reports it as absent.
        if (!s.call(fn_ini_section_exists, section.c_str())) continue;
        s.my(var::name).at(i, 0) = s.call(fn_ini_read_string, section.c_str(), "title", "");
        s.my(var::name).at(i, 1) = s.call(fn_ini_read_string, section.c_str(), "name", "");
        s.my(var::name).at(i, 2) = s.call(fn_ini_read_string, section.c_str(), "spell", "");
        s.my(var::name).at(i, 3) = s.call(fn_ini_read_real, section.c_str(), "color", 0);
    }
    s.call(fn_ini_close);
    s.event_user(0);
}

// The end hook: the name plate and the conversation go.
void tsl_Object_talk_base_Other_13(CInstance* self_, CInstance* other_)
{
    // Descendants do their own work first and call this version last, since it destroys the
    // conversation whose variables they read.
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* plate : s.with(obj::talk_name)) s.call(fn_instance_destroy);
    s.call(fn_instance_destroy);
}

void tsl_Object_talk_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.alarm(0) >= 0) return;
    // A line without text, such as one that only carries tags, shows no balloon, although its
    // height is never below kMinHeight.
    if (s.call(fn_string_length, Val(s.my(var::text))) == Val(0)) return;
    const int32_t place = Val(s.my(var::text_id)).i32();
    const Val width = s.my(var::talk_width);
    const Val y = s.my(var::by)[place];
    Val x = s.my(var::bx)[place];
    int side = 1;
    // Odd places (e, be, "<align_c>" and "<talker_r>") anchor the balloon by its right edge. With
    // bx at 400 and a width of 96 it starts at 304, so it grows leftwards as it opens, while even
    // places grow to the right.
    if (place % 2 != 0) {
        x = x - width;
        side = 2;
    }
    s.script(tsl_Script_draw_baloon, x, y, width, Val(s.my(var::talk_height)), side, spr::s_baloon);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, x, y, Val(s.my(var::text)), Val(s.my(var::font_rate)), -2, kLineSpacing,
             width, 0, 1);
    s.script(tsl_Script_draw_reset_shader);
}
