// The records screen: two pages read from the score map every frame, the
// best scores of every character at every difficulty, then the running and
// playing time and the play counts. Left and right turn the page and the
// values slide in again; cancel fades back to the title.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215, kBlack = 0;
constexpr int kRight = 2;
// Both label arrays follow the difficulty digit of the save keys: entry 3 labels the values whose
// key ends in 3.
constexpr const char* kDifficulties[] = {"Easy", "Normal", "Hard", "Lunatic", "Extra"};
constexpr const char* kCountColumns[] = {"Easy", "Norm", "Hard", "Luna", "Extra"};

// Keeps text on whole pixels, since positions multiplied by the sliding interval are mostly
// fractions.
Val Round(Script& s, const Val& v) { return s.call(fn_round, v); }

// "prefix" followed by the character and the difficulty: "score02".
Val Key(Script& s, const char* prefix, int chara, int def)
{
    // The digits are joined without a separator, which stays unambiguous because both numbers have
    // one digit: character 1 at difficulty 3 gives "score13".
    return Val(prefix) + s.call(fn_string, chara) + s.call(fn_string, def);
}

// Draws page 0, one block of five rows per character. Names and difficulty labels stand still;
// only the scores move with interval. Alpha is left as the Draw event set it, so the page fades
// with the screen.
void DrawScores(Script& s, const Val& dx, const Val& dy, const Val& interval, const Val& yellow)
{
    constexpr int kPitch = 100, kTop = 48;
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_text, Round(s, dx - 240), Round(s, dy), "High Score");
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_halign, kRight);
    s.call(fn_draw_set_colour, yellow);
    // Filled anew each frame and read back in the loop below, so it needs no setup in Create.
    for (int j = 0; j < 5; ++j) s.my(var::def_list)[j] = kDifficulties[j];
    for (int i = 0; i < 3; ++i) {
        s.call(fn_draw_set_colour, yellow);
        s.call(fn_draw_text, Round(s, dx - 150), Round(s, dy + kTop + kPitch * i), Val(s.my(var::name_list)[i]));
        for (int j = 0; j < 5; ++j) {
            s.call(fn_draw_set_colour, yellow);
            s.call(fn_draw_text, Round(s, dx - 30), Round(s, dy + kTop + kPitch * i + 16 * j),
                   Val(s.my(var::def_list)[j]));
            s.call(fn_draw_set_colour, kWhite);
            // The offset from the first row is scaled by interval, so the scores fan out from that
            // row. For i = 2 and j = 3 the offset is 248: with dy at 128 the score is at 176 when
            // interval is 0, at 300 when it is 0.5 and at 424 when it is 1.
            s.call(fn_draw_text, Round(s, dx + 120), Round(s, dy + kTop + Val(kPitch * i + 16 * j) * interval),
                   s.call(fn_string, s.script(tsl_Script_get_save, Key(s, "score", i, j), 0)));
        }
    }
}

// Draws page 1. It changes font, alignment and colour as it goes, so each half starts again from
// align_reset and its own font.
void DrawTimesAndCounts(Script& s, const Val& dx, const Val& dy, const Val& interval, const Val& yellow)
{
    constexpr int kTimeRow = 80, kCountTable = 176;
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_text, Round(s, dx - 240), Round(s, dy + 32), "Total Time");
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_halign, kRight);
    s.call(fn_draw_set_colour, yellow);
    // The time row stays put while the counts slide in.
    const Val timeY = Round(s, dy + kTimeRow + Val(0) * interval);
    s.call(fn_draw_text, Round(s, dx - 200), timeY, "Running");
    s.call(fn_draw_text, Round(s, dx - 0), timeY, "Played");
    s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 255, 255, 255));
    s.call(fn_draw_text, Round(s, dx - 100), timeY, s.script(tsl_Script_time_string, s.script(tsl_Script_get_save, "run_time", 0)));
    s.call(fn_draw_text, Round(s, dx + 100), timeY, s.script(tsl_Script_time_string, s.script(tsl_Script_get_save, "play_time", 0)));

    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_text, Round(s, dx - 240), Round(s, dy + 128), "Play Count");
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_halign, kRight);
    s.call(fn_draw_set_colour, yellow);
    // Rounded once and shared by the names and the columns. With dx at 480 it is 280, and the
    // right edges of the five columns fall at 360, 440, 520, 600 and 680.
    const Val left = Round(s, dx - 200);
    for (int j = 0; j < 5; ++j) s.call(fn_draw_text, left + 80 * (j + 1), Round(s, dy) + kCountTable, kCountColumns[j]);
    for (int i = 0; i < 3; ++i) {
        s.call(fn_draw_set_colour, yellow);
        s.call(fn_draw_text, left + 0, Round(s, dy + kCountTable + 32 + 32 * i), Val(s.my(var::name_list)[i]));
        for (int j = 0; j < 5; ++j) {
            s.call(fn_draw_set_colour, kWhite);
            // Only the row part slides. With dy at 128 the counts of all three characters start at
            // 336, and those of the last one end at 400, level with its name.
            s.call(fn_draw_text, left + 80 * (j + 1), Round(s, dy + kCountTable + 32 + Val(32 * i) * interval),
                   s.script(tsl_Script_get_save, Key(s, "chara_count", i, j), 0));
        }
    }
}
}  // namespace

void tsl_Object_play_data_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::state) = 0;
    s.my(var::active) = 1;
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "title", "play_data");
    s.call(fn_ini_close);
    s.script(tsl_Script_play_bgm, snd::bgm_title);
    s.my(var::now_page) = 0;
    s.my(var::page_num) = 2;
    for (int i = 0; i < 3; ++i) s.my(var::name_list)[i] = s.script(tsl_Script_player_name_list, i);
    // Only the name of a character not yet opened is hidden.
    if (!(s.script(tsl_Script_get_save, "chara_open_flag", 0) > 0.5)) s.my(var::name_list)[2] = "??????";
    // Starting at 0 makes the first page slide in just as a turned page does.
    s.my(var::interval) = 0;
    s.call(fn_draw_set_font, fnt::font_m);
    // The origin of both pages; the offsets in the two page functions count from this point.
    s.my(var::dx) = 480;
    s.my(var::dy) = 128;
}

void tsl_Object_play_data_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Each step covers 30 percent of what is left: 0.3, 0.51, 0.657. The value nears 1 from below
    // without passing it, so it needs no limit. This runs before the active test, so a slide under
    // way still finishes after cancel.
    s.my(var::interval) += (Val(1) - Val(s.my(var::interval))) * 0.3;
    s.my(var::state) += 0.03;
    // 34 steps of 0.03 make 1.02, so the limit is needed to keep alpha and panel scale at 1.
    if (s.my(var::state) > 1) s.my(var::state) = 1;
    // Once cancel has cleared active no input is read, so the fade to the title is asked for only
    // once.
    if (!(s.my(var::active) == 1)) return;

    if (Val(s.of(obj::input, var::push_cancel)) > 0) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::active) = 0;
        s.script(tsl_Script_room_fadeouter, rm::rm_title);
        // Leaving here keeps a page turn pressed in the same step from taking effect.
        return;
    }
    if (s.of(obj::input, var::repeat_left)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::interval) = 0;
        // From page 0 this passes -1 with a count of 2, which wraps round to page 1.
        s.my(var::now_page) = s.script(tsl_Script_normaling, Val(s.my(var::now_page)) - 1, Val(s.my(var::page_num)));
    }
    // Not an else: with both directions set in one step the page goes back and forth and ends
    // where it was, but the values slide in again.
    if (s.of(obj::input, var::repeat_right)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::interval) = 0;
        s.my(var::now_page) = s.script(tsl_Script_normaling, Val(s.my(var::now_page)) + 1, Val(s.my(var::page_num)));
    }
}

void tsl_Object_play_data_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    s.call(fn_action_color, kWhite);
    s.call(fn_draw_set_halign, 1);
    s.call(fn_draw_set_font, fnt::font_title);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_copper, 0);
    s.call(fn_draw_text_transformed_colour, 480, 32, "PLAY DATA", 0.75, 0.75, 0, kWhite, kWhite, kWhite, kWhite,
           Val(1) * state);
    // The colour strip is applied by a shader that stays set until this reset, so each strip is
    // paired with one.
    s.script(tsl_Script_draw_reset_shader);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, 480, 80, Val(s.my(var::help)), 0.66, -2, 1, 600, 1, Val(1) * state);
    s.script(tsl_Script_draw_reset_shader);
    // A black panel that opens from its middle line as the screen fades in.
    s.call(fn_draw_sprite_ext, spr::s_defback, 0, 480, 318, 15, Val(100) * state, 0, kBlack, Val(0.75) * state);
    // The draw alpha holds for everything drawn after it. The page functions rely on this for
    // their fade, and it has to be put back to 1 afterwards.
    s.call(fn_draw_set_alpha, Val(1) * state);

    const Val dx = s.my(var::dx), dy = s.my(var::dy), interval = s.my(var::interval);
    const Val yellow = s.call(fn_make_colour_rgb, 255, 255, 64);
    if (s.my(var::now_page) == 0) DrawScores(s, dx, dy, interval, yellow);
    if (s.my(var::now_page) == 1) DrawTimesAndCounts(s, dx, dy, interval, yellow);

    // The page indicator never fades.
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_font, fnt::font_m);
    // now_page counts from 0, so the first page reads "Page 1/ 2".
    s.call(fn_draw_text, 540, 520,
           Val("<  Page ") + s.call(fn_string, Val(s.my(var::now_page)) + 1) + "/ " +
               s.call(fn_string, Val(s.my(var::page_num))) + "  >");
}
