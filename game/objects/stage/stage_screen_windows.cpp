// The side windows of the stage screen. Each row slides in from outside the
// window as its offset in panel_anim decays; contents are placed from the
// window's top-left corner.
#include <cmath>

#include "game/objects/stage/stage_screen.h"

using namespace coderefs;

namespace {
// These four are GameMaker's own values for text alignment and blend modes. They go straight to
// the runtime, so they can't be renumbered.
constexpr int fa_left = 0;
constexpr int fa_right = 2;
constexpr int bm_normal = 0;
constexpr int bm_add = 1;
constexpr double kChallengeMode = 3;
constexpr double kMaxLevel = 4;
constexpr int kFlames = 24;
constexpr double kSlowFps = 58;
constexpr double kVerySlowFps = 55;
constexpr double kShownCap = 99999;

// Both columns read the same offset table, so row n on the right and row n on the left slide in
// step. An offset of 240 puts a right window at 960 and its left partner at -240, and an offset of
// 0 leaves them at 720 and 0. Rounding keeps windows and text on whole pixels.
double RightX(const Script& s, int row) { return 720 + s.call(fn_round, s.global(gvar::panel_anim)[row]).real(); }
double LeftX(const Script& s, int row) { return 0 - s.call(fn_round, s.global(gvar::panel_anim)[row]).real(); }

Val Str(const Script& s, const Val& v) { return s.call(fn_string, v); }
// Two digits at least: 7 shows as "07".
Val TwoDigits(const Script& s, const Val& n) { return n > 9 ? Str(s, n) : Val("0") + Str(s, n); }
bool Challenge(const Script& s) { return Val(s.global(gvar::mode)) == kChallengeMode; }

void Window(Script& s, int32_t sprite, double x, double y, double w, double h)
{
    s.script(tsl_Script_draw_sys_window, sprite, x, y, w, h);
}

void Text(Script& s, double x, double y, const Val& text) { s.call(fn_draw_text, x, y, text); }

// A gauge's frame: the two caps and the middle column stretched between them.
void GaugeFrame(Script& s, double x, double y, double middle)
{
    // The middle starts 16 pixels after the left cap and the right cap follows it directly.
    // Callers draw the fill from x + 32, 8 pixels into the left cap, and 16 wider than the middle:
    // 160 goes with a fill of 176, 128 with one of 144. Change one and the other has to follow.
    s.call(fn_draw_sprite, spr::s_power_g_waku, 0, x + 24, y + 40);
    s.call(fn_draw_sprite, spr::s_power_g_waku, 2, x + 24 + 16 + middle, y + 40);
    // One pixel column, taken at 8 in the sprite, is scaled sideways by the middle's width, so the
    // width needed is also the scale.
    s.call(fn_draw_sprite_part_ext, spr::s_power_g_waku, 1, 8, 0, 1, 24, x + 40, y + 40, middle, 1, screen::kWhite, 1);
}

void ScoreWindow(Script& s)
{
    const double x = RightX(s, 0), y = 4;
    Window(s, spr::s_sys_win, x, y, 240, 144);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_colour, screen::kGrey);
    Text(s, x + 24, y + 24, "HiScore");
    s.call(fn_draw_set_colour, screen::kWhite);
    Text(s, x + 24, y + 72, "Score");

    s.call(fn_draw_set_font, fnt::font_l_score);
    s.call(fn_draw_set_halign, fa_right);
    s.call(fn_draw_set_colour, screen::kGrey);
    const Val shown = s.my(var::dr_score);
    // Once the shown score passes the stored best, both lines show the same number and climb
    // together. The stored best isn't written here.
    const Val best = shown > Val(s.global(gvar::hi_score)) ? shown : Val(s.global(gvar::hi_score));
    Text(s, x + 216, y + 40, s.script(tsl_Script_comma_string, best));
    // White has to be left behind: the player and power windows draw their plain text without
    // setting a colour.
    s.call(fn_draw_set_colour, screen::kWhite);
    Text(s, x + 216, y + 88, s.script(tsl_Script_comma_string, shown));
}

// The icons bob with a period of 60 steps, each 10 steps behind its left one.
void PlayerWindow(Script& s)
{
    // Each y is the previous window's y plus its height: 4 + 144 = 148, then 244, 364 and 460,
    // ending at 540. A changed height moves all the windows below it.
    const double x = RightX(s, 1), y = 148;
    Window(s, spr::s_sys_win, x, y, 240, 96);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 24, y + 24, "Player");
    s.call(fn_draw_set_font, fnt::font_l);
    // This mode shows a fixed text in place of the count and icons. Returning here leaves the text
    // right-aligned in the large font, which is harmless to the next window because it sets both
    // itself.
    if (Challenge(s)) {
        s.call(fn_draw_set_halign, fa_right);
        Text(s, x + 216, y + 40, "Only this");
        return;
    }
    // The count is held to 0 to 99, so a negative value draws "00" and no icons, and the number
    // stays two digits wide.
    Val n = s.call(fn_max, 0, Val(s.global(gvar::rest)));
    if (n > 99) n = 99;
    Text(s, x + 24, y + 40, TwoDigits(s, n));
    // Icons stand 24 apart until the row would pass 140 pixels, then close up. Six take 5 * 24 =
    // 120, seven get 140 / 6 = 23.3, and 99 get about 1.4. The inner max avoids dividing by zero
    // for one icon and by a negative number for none.
    const double spacing = std::min(24.0, 140 / std::max(1.0, n.real() - 1));
    const double count = Val(s.my(var::count)).real();
    for (int i = 0; Val(i) < n; ++i) {
        const Val xi = s.call(fn_floor, x + 52 + i * spacing);
        s.call(fn_draw_sprite, spr::s_rest_icon, 1, xi, y + 59);
        // Frame 1 stays fixed at y + 59 while frame 0 swings up to 4 pixels either side of y + 56.
        // The angle falls 6 degrees a count, which gives the 60-count period.
        const Val bob = s.call(fn_lengthdir_y, 4, 60.0 * i - 6 * count);
        s.call(fn_draw_sprite, spr::s_rest_icon, 0, xi, s.call(fn_round, Val(y + 56) + bob));
    }
}

Val Padded(const Script& s, const Val& n, int width) { return s.call(fn_string_format, n, width, 0); }

void PowerWindow(Script& s)
{
    const double x = RightX(s, 2), y = 244;
    Window(s, spr::s_sys_win, x, y, 240, 120);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 24, y + 24, "Power");
    GaugeFrame(s, x, y, 160);

    // Entry 0 is the amount for the whole gauge, and entries 1 and 2 are what the first two levels
    // take. The gauge value isn't reset at a new level, so the marks are running sums. With
    // entries 100, 20 and 30 they would stand 35 and 88 pixels into the 176-pixel fill.
    const Ref need = s.global(gvar::need_item);
    const Val total = need[0];
    const Val first = need[1];
    const Val second = need[2];
    s.call(fn_draw_sprite, spr::s_power_g_marker, 0, s.call(fn_floor, Val(x + 32) + Val(176) * first / total), y + 40);
    s.call(fn_draw_sprite, spr::s_power_g_marker, 0,
           s.call(fn_floor, Val(x + 32) + Val(176) * (first + second) / total), y + 40);
    const Val level = s.global(gvar::pow_level);
    const Val gauge = s.global(gvar::pow_gauge);
    // The fill's frame follows the level, from 0 at level 1 to 3 at level 4.
    s.call(fn_draw_sprite_ext, spr::s_power_g, std::trunc((level - 1).real()), x + 32, y + 40,
           Val(176) * gauge / total, 1, 0, screen::kWhite, 1);

    // A level no run reaches (from a damaged replay) shows no next step.
    Val next = "---";
    // The targets are running sums too, so they compare directly with the gathered amount beside
    // them. Padding to three characters matches the width of "---".
    if (level <= 1) next = Padded(s, first, 3);
    if (level == 2) next = Padded(s, first + second, 3);
    if (level == 3) next = Padded(s, total, 3);
    if (level == kMaxLevel) next = "---";
    const Val gathered = level == kMaxLevel ? Val("MAX") : Str(s, gauge);
    s.call(fn_draw_set_halign, fa_right);
    Text(s, x + 216, y + 64, gathered + " / Next " + next);
    s.call(fn_draw_set_halign, fa_left);
    Text(s, x + 24, y + 80, Val("Level ") + Str(s, level));

    // A bomb can be used: the notice burns behind a row of spinning flames.
    s.call(fn_draw_set_blend_mode, bm_add);
    // The same level, 2, lights the first cell of the bomb gauge in the field. Challenge mode
    // keeps the notice grey whatever the level.
    if (level > 1 && !Challenge(s)) {
        const double count = Val(s.my(var::count)).real();
        // The flames spread from x + 120 to x + 216, dividing by 23 so that the last lands on the
        // end. Frames run from 1 to 15 along the row. Each flame is turned 60 degrees from its
        // neighbour and spins back 60 degrees a count.
        for (int i = 0; i < kFlames; ++i)
            s.call(fn_draw_sprite_ext, spr::s_fire_firered, std::trunc(1 + 15.0 * i / 24), x + 120 + 96.0 * i / 23,
                   y + 88, 0.85, 0.85, 60.0 * i - 60 * count, screen::kWhite, s.image_alpha());
        // Each branch returns to normal blending before its text. Additive blending would
        // otherwise carry over into the text and whatever is drawn next.
        s.call(fn_draw_set_blend_mode, bm_normal);
        s.call(fn_draw_text_color, x + 120, y + 80, "BUSTER!!", screen::kPale, screen::kPale, screen::kPale,
               screen::kPale, 1);
    } else {
        s.call(fn_draw_set_blend_mode, bm_normal);
        s.call(fn_draw_text_color, x + 120, y + 80, "BUSTER!!", screen::kGrey, screen::kGrey, screen::kGrey,
               screen::kGrey, 1);
    }
    s.script(tsl_Script_align_reset);
}

// Five digits are the most these narrow windows show: 123456 appears as 99999. The stored value
// stays as it is.
Val Capped(const Script& s, const Val& v) { return Str(s, s.call(fn_min, v, kShownCap)); }

void ExtendAndGrazeWindows(Script& s)
{
    // This pair and the pair below it share row 3, so all four half-width windows slide in as one
    // block.
    const double x = RightX(s, 3), y = 364;
    // Each animation frame is held for three counts.
    const Val frame = std::trunc(Val(s.my(var::count)).real() / 3);
    Window(s, spr::s_sys_win, x, y, 120, 96);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 24, y + 24, "Extend");
    s.call(fn_draw_sprite, spr::s_item_green_s, frame, x + 28, y + 48);
    s.call(fn_draw_set_halign, fa_right);
    Text(s, x + 96, y + 40, Capped(s, s.global(gvar::item_num_ext)));
    Val next = "/-----";
    const Val given = s.global(gvar::extend_num);
    // The number already given is also the index of the next threshold, so this test keeps the
    // lookup inside the table. Once the maximum is reached, the dashes stay.
    if (given < Val(s.global(gvar::extend_num_max))) {
        const Val at = s.global(gvar::extend_table)[int(std::trunc(given.real()))];
        // The space stands in for a missing fifth digit: "/ 5000" and "/10000" are both six
        // characters, as is "/-----".
        next = at > 9999 ? Val("/") + Str(s, at) : Val("/ ") + Str(s, at);
    }
    Text(s, x + 96, y + 56, next);

    Window(s, spr::s_sys_win, x + 120, y, 120, 96);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 144, y + 24, "Graze");
    s.call(fn_draw_set_halign, fa_right);
    s.call(fn_draw_set_font, fnt::font_l);
    Text(s, x + 216, y + 40, Capped(s, s.global(gvar::graze)));
}

void RateAndFrameRateWindows(Script& s)
{
    const double x = RightX(s, 3), y = 460;
    const Val frame = std::trunc(Val(s.my(var::count)).real() / 3);
    Window(s, spr::s_sys_win, x, y, 120, 80);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_sprite, spr::s_item_green_s, frame, x + 28, y + 32);
    Text(s, x + 37, y + 24, "Rate");
    s.call(fn_draw_sprite, spr::s_item_white, frame, x + 22, y + 48);
    s.call(fn_draw_set_halign, fa_right);
    Text(s, x + 96, y + 40, Str(s, s.global(gvar::item_score)));

    Window(s, spr::s_sys_win, x + 120, y, 120, 80);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 144, y + 24, "FPS");
    s.call(fn_draw_set_halign, fa_right);
    const Val fps = s.builtin(var_fps);
    double colour = screen::kWhite;
    // The order matters because the second test overrides the first: 58 stays white, 57 turns
    // yellow, and 55 passes both tests and ends red.
    if (fps < kSlowFps) colour = screen::kYellow;
    if (fps <= kVerySlowFps) colour = screen::kRed;
    s.call(fn_draw_set_colour, colour);
    Text(s, x + 216, y + 40, Capped(s, fps));
    s.call(fn_draw_set_colour, screen::kWhite);
    s.script(tsl_Script_align_reset);
}

void PortraitWindow(Script& s)
{
    const double x = LeftX(s, 0), y = 4;
    s.call(fn_draw_sprite, spr::s_panel_chara_u, std::trunc(Val(s.global(gvar::chara)).real()), x, y);
    // The window goes over the portrait, so its frame covers the picture's edges. The lower
    // portrait uses the same order.
    Window(s, spr::s_sys_win_c, x, y, 240, 240);
}

// After a rank change the number blinks: shown 3 steps, hidden 3.
void RankWindow(Script& s)
{
    const double x = LeftX(s, 1), y = 244;
    Window(s, spr::s_sys_win, x, y, 240, 104);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 24, y + 24, "Rank");
    GaugeFrame(s, x, y, 128);

    const Val rank = s.global(gvar::rank);
    const Val top = s.global(gvar::rank_max);
    const Val counted = s.global(gvar::rank_count);
    const Val needed = s.global(gvar::rank_next);
    // Below the top rank the fill is the share of the count needed for the next one. At the top it
    // is full width in another frame, and rank_next is not used as a divisor.
    if (rank < top)
        s.call(fn_draw_sprite_ext, spr::s_power_g, 0, x + 32, y + 40, Val(144) * counted / needed, 1, 0,
               screen::kWhite, 1);
    else
        s.call(fn_draw_sprite_ext, spr::s_power_g, 3, x + 32, y + 40, 144, 1, 0, screen::kWhite, 1);

    // Even groups of three show the number: 7 / 3 floors to 2 and is shown, 4 / 3 floors to 1 and
    // is hidden. A counter at rest on 0 therefore leaves it visible.
    const double blink = std::floor(Val(s.global(gvar::panel_flash)).real() / 3);
    if (std::fmod(blink, 2) == 0) {
        s.call(fn_draw_set_font, fnt::font_l);
        s.call(fn_draw_set_halign, fa_right);
        if (rank == top) s.call(fn_draw_set_colour, screen::kPale);
        Text(s, x + 216, y + 32, TwoDigits(s, rank));
        s.call(fn_draw_set_colour, screen::kWhite);
    }
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_halign, fa_right);
    // The label "/ Next" has no space after it, since the four-character field supplies one: 120
    // gives "/ Next 120", and 1000 gives "/ Next1000".
    const Val next = rank < top ? Padded(s, needed, 4) : Val(" ---");
    const Val shown = rank == top ? Val("MAX") : Str(s, counted);
    Text(s, x + 216, y + 64, shown + " / Next" + next);
    s.call(fn_draw_set_halign, fa_left);
}

const char* const kDifficulties[] = {"Easy", "Normal", "Hard", "Lunatic", "Extra"};

void ModeWindow(Script& s)
{
    const double x = LeftX(s, 2), y = 348;
    Window(s, spr::s_sys_win, x, y, 240, 80);
    s.call(fn_draw_set_halign, fa_left);
    s.call(fn_draw_set_font, fnt::font_m);
    Text(s, x + 24, y + 24, "Mode");
    s.call(fn_draw_set_halign, fa_right);
    const double def = std::trunc(Val(s.global(gvar::def)).real());
    // The range test comes before the lookup, so a value outside 0 to 4 never indexes the table.
    Val label = def >= 0 && def < 5 ? kDifficulties[int(def)] : "";
    if (Challenge(s)) label = "Challenge";
    // A replay puts its own word above the mode in the medium font. A demo shows one large word
    // and drops the label. The demo flag counts only while the replay flag is set.
    if (Val(s.global(gvar::replay)) > 0.5) {
        if (Val(s.global(gvar::demo)) == 0) {
            Text(s, x + 216, y + 24, "Replay");
            Text(s, x + 216, y + 40, label);
        } else {
            s.call(fn_draw_set_font, fnt::font_l);
            Text(s, x + 216, y + 24, "Demo");
        }
    } else {
        s.call(fn_draw_set_font, fnt::font_l);
        Text(s, x + 216, y + 24, label);
    }
}

void LowerPortraitWindow(Script& s)
{
    const double x = LeftX(s, 3), y = 428;
    s.call(fn_draw_sprite, spr::s_panel_chara_d, std::trunc(Val(s.global(gvar::chara)).real()), x, y);
    Window(s, spr::s_sys_win_c, x, y, 240, 112);
    s.script(tsl_Script_align_reset);
}

// A played-back replay marks the frames that ran slowly when it was made.
void SlowNotice(Script& s)
{
    if (!(Val(s.global(gvar::slow_flag)) > 0.5)) return;
    s.call(fn_draw_set_halign, fa_right);
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_colour, screen::kYellow);
    // This sits at the field's lower right corner, not in a window, so it takes no offset and
    // doesn't slide.
    Text(s, 720, 510, "Slow!!");
    s.call(fn_draw_set_colour, screen::kWhite);
    s.script(tsl_Script_align_reset);
}
}  // namespace

namespace screen {

void DrawRightColumn(Script& s)
{
    // The windows don't overlap, but they share the draw colour, font and alignment. The score
    // window goes first because it leaves the colour white for the next two.
    ScoreWindow(s);
    PlayerWindow(s);
    PowerWindow(s);
    ExtendAndGrazeWindows(s);
    RateAndFrameRateWindows(s);
}

void DrawLeftColumn(Script& s)
{
    // The rank and mode windows write in whatever colour is current, so white has to be set before
    // this call.
    PortraitWindow(s);
    RankWindow(s);
    ModeWindow(s);
    LowerPortraitWindow(s);
    SlowNotice(s);
}

}  // namespace screen
