// The menu over a stopped stage: its layout, chosen by why the stage
// stopped, its help lines from the language file and its starting state.
#include <vector>

#include "game_names.h"

using namespace coderefs;

namespace {
// Marks a layout without a title of its own: the continue menu, the Yes/No question and an unknown
// type.
constexpr int kNoTitle = -4;
// No layout has more than four entries, so clearing five check_flag slots covers each index a menu
// can use, whichever layout was chosen.
constexpr int kEntriesCleared = 5;
constexpr double kGrey = 8421504;
constexpr int kContinueMaker = 1;

// Help lines by kind of entry, in the order help_org keeps them.
enum Help { kResume, kContinue, kQuit, kSaveReplay, kRetry, kReplayAgain, kNoHelp };
// Indexed by the Help value, so the two orders must match. kNoHelp has no key here, and the
// reading loop in Create ends before it.
const char* const kHelpKeys[] = {"resume", "continue", "quit", "save_replay", "retry", "replay_again"};

struct Entry {
    const char* label;
    bool confirm;
    Help help;
};
// now is the index of the entry the cursor starts on, counted from 0.
struct Layout {
    int title;
    int now;
    std::vector<Entry> entries;
};

// The ordinary pause and the game-over menu; a run that used a continue
// cannot be saved, so it has no "Save Replay".
Layout PauseLayout(int type, bool replayEnable)
{
    const Entry first = type == 0 ? Entry{"Resume", false, kResume} : Entry{"Continue", false, kContinue};
    const int title = type == 0 ? 2 : kNoTitle;
    if (replayEnable)
        return {title, 0, {first, {"Quit", true, kQuit}, {"Save Replay", false, kSaveReplay}, {"Retry", true, kRetry}}};
    return {title, 0, {first, {"Quit", true, kQuit}, {"Retry", true, kRetry}}};
}

Layout EndLayout(int title, int now)
{
    // Types 4 and 6 pass now as 1 and start on Quit; type 5 passes 0 and starts on Retry.
    return {title, now, {{"Retry", false, kRetry}, {"Quit", false, kQuit}, {"Save Replay", false, kSaveReplay}}};
}

Layout LayoutOf(const Val& type, bool replayEnable)
{
    if (type == 0) return PauseLayout(0, replayEnable);
    if (type == 1) return PauseLayout(1, replayEnable);
    if (type == 3) return {3, 0, {{"Quit", false, kQuit}, {"Replay Again", false, kReplayAgain}}};
    if (type == 4) return EndLayout(1, 1);
    if (type == 5) return EndLayout(0, 0);
    if (type == 6) return EndLayout(1, 1);
    if (type == 7) return {kNoTitle, 0, {{"Yes", false, kNoHelp}, {"No", false, kNoHelp}}};
    // Other values, 2 among them, give an empty menu: menu_num becomes 0 and the loops that fill
    // the lists do nothing.
    return {kNoTitle, 0, {}};
}
}  // namespace

void tsl_Object_pause_menu_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::move_flag) = 0;

    // The help texts are read from the ini file opened here, so the loop has to stay between the
    // open and the close.
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    for (int k = 0; k <= kReplayAgain; ++k) {
        Val text = s.script(tsl_Script_ini_read_string_return, "pause", kHelpKeys[k]);
        // The number is joined straight to the end of the text, so with continue_rest at 2 the
        // line ends in "2".
        if (k == kContinue) text = text + s.call(fn_string, s.global(gvar::continue_rest));
        s.my(var::help_org)[k] = text;
    }
    s.call(fn_ini_close);

    s.my(var::menu_type) = Val(s.global(gvar::pause_type));
    s.my(var::replay_enable) = 1;
    if (Val(s.global(gvar::continue_flag)) > 0.5) s.my(var::replay_enable) = 0;
    s.my(var::menu_num) = 0;
    s.my(var::title) = kNoTitle;

    // menu_type and replay_enable must have their final values by now, since they choose the
    // layout. Only types 0 and 1 look at replay_enable.
    const Layout layout = LayoutOf(s.my(var::menu_type), bool(s.my(var::replay_enable)));
    s.my(var::menu_num) = int(layout.entries.size());
    s.my(var::title) = layout.title;
    s.my(var::now) = layout.now;
    if (Val(s.my(var::menu_type)) == kContinueMaker) s.call(fn_instance_create, 480, 150, obj::yeah_maker);

    s.my(var::item_height) = 32;
    s.my(var::disable_color) = kGrey;
    s.my(var::selected_color) = s.call(fn_make_colour_rgb, 180, 240, 255);
    s.my(var::child_id) = -1;
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_y) = s.y() + 16;

    for (int k = int(layout.entries.size()) - 1; k >= 0; --k) s.my(var::space_list)[k] = 0;
    for (int k = 0; k < kEntriesCleared; ++k) s.my(var::check_flag)[k] = 0;
    for (size_t k = 0; k < layout.entries.size(); ++k) {
        const Entry& e = layout.entries[k];
        s.my(var::tex_list)[int(k)] = e.label;
        if (e.confirm) s.my(var::check_flag)[int(k)] = 1;
        // kNoHelp is tested first because it is one past the last index filled in help_org.
        s.my(var::help)[int(k)] = e.help == kNoHelp ? Val("") : Val(s.my(var::help_org)[e.help]);
    }
}
