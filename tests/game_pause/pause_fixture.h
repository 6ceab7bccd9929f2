// A stage room with its input object, keys held through the window's
// messages, and the sounds the game starts.
#pragma once
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/io.h"
#include "runner/app/run.h"
#include "tests/game_stage/stage_fixture.h"

class PauseGame : public StageRun {
protected:
    static constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kShift = 16, kEscape = 27;
    static constexpr int kZ = 90, kX = 88;

    void SetUp() override
    {
        StageRun::SetUp();
        if (HasFatalFailure()) return;
        Run_Fps = 60;
        // The menu's help lines come from the language pack, as in a run.
        SetGlobal(gvar::lang_folder, "language/jpn/");
        Sounds().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            if (std::string(name) == "audio_play_sound" && argc > 0) Sounds().push_back(int(Value_ToReal(args[0])));
        };
    }
    void TearDown() override
    {
        Game_CallHook = nullptr;
        IO_ClearKeys();
        StageRun::TearDown();
    }
    static std::vector<int>& Sounds()
    {
        static std::vector<int> played;
        return played;
    }
    static bool Played(int sound)
    {
        for (int s : Sounds())
            if (s == sound) return true;
        return false;
    }

    // A live run of stage 1 (normal, first character) with the room's input
    // object made as the room's creation code makes it.
    CInstance* EnterStage(bool withPlayer = false)
    {
        StartRun(0, 1, 0);
        Enter(rm::rm_stage_1);
        return AfterEnter(withPlayer);
    }
    CInstance* AfterEnter(bool withPlayer)
    {
        if (!withPlayer) Call("instance_destroy", obj::player);
        const Val made = Call("instance_create", 0, 0, obj::input);
        return Instance_Find(made.i32());
    }
    static CInstance* Make(int32_t object, double x, double y)
    {
        return Instance_Find(Call("instance_create", x, y, object).i32());
    }
    static void Hold(std::initializer_list<int> keys)
    {
        IO_ClearKeys();
        for (int k : keys) IO_OnKeyDown(k, false);
    }
    static void Release() { IO_ClearKeys(); }
    // One frame with exactly these keys held, the others up.
    static void Press(std::initializer_list<int> keys)
    {
        Hold(keys);
        Frame();
    }
    // The pause menu as its set-up leaves it for a pause type: the layouts'
    // entries, the ones that ask first, the title and the first entry.
    struct Layout {
        std::vector<const char*> entries;
        std::vector<int> confirm;
        int title, now;
    };
    static Layout LayoutOf(int type, bool replayEnable)
    {
        switch (type) {
        case 0:
            return replayEnable ? Layout{{"Resume", "Quit", "Save Replay", "Retry"}, {1, 3}, 2, 0}
                                : Layout{{"Resume", "Quit", "Retry"}, {1, 2}, 2, 0};
        case 1:
            return replayEnable ? Layout{{"Continue", "Quit", "Save Replay", "Retry"}, {1, 3}, -4, 0}
                                : Layout{{"Continue", "Quit", "Retry"}, {1, 2}, -4, 0};
        case 3: return {{"Quit", "Replay Again"}, {}, 3, 0};
        case 4: return {{"Retry", "Quit", "Save Replay"}, {}, 1, 1};
        case 5: return {{"Retry", "Quit", "Save Replay"}, {}, 0, 0};
        case 6: return {{"Retry", "Quit", "Save Replay"}, {}, 1, 1};
        default: return {{"Yes", "No"}, {}, -4, 0};
        }
    }
    // The menu's own Create lays it out (and makes the continue display's
    // maker for the game-over menu); the test's copy of the layout is set on
    // top so that the entries' texts can be named in tests.
    static CInstance* OpenMenu(int type)
    {
        SetGlobal(gvar::pause_type, type);
        const bool replayEnable = !(G(gvar::continue_flag) > 0.5);
        CInstance* menu = Make(obj::pause_menu, 272, 256);
        if (!menu) return nullptr;
        const Layout layout = LayoutOf(type, replayEnable);
        Inst m(menu);
        m.my(var::menu_type) = type;
        m.my(var::replay_enable) = replayEnable ? 1 : 0;
        m.my(var::menu_num) = int(layout.entries.size());
        m.my(var::title) = layout.title;
        m.my(var::now) = layout.now;
        m.my(var::count) = 0;
        m.my(var::state) = 0;
        m.my(var::move_flag) = 0;
        m.my(var::item_height) = 32;
        m.my(var::disable_color) = 8421504;
        m.my(var::selected_color) = Call("make_colour_rgb", 180, 240, 255);
        m.my(var::child_id) = -1;
        m.my(var::cursor_x) = 272 - 16;
        m.my(var::cursor_y) = 0;
        m.my(var::draw_cursor_x) = 272 - 16;
        m.my(var::draw_cursor_y) = 256 + 16;
        for (int k = 0; k < 5; ++k) m.my(var::check_flag)[k] = 0;
        for (int k = int(layout.entries.size()) - 1; k >= 0; --k) m.my(var::space_list)[k] = 0;
        for (size_t k = 0; k < layout.entries.size(); ++k) {
            m.my(var::tex_list)[int(k)] = layout.entries[k];
            m.my(var::help)[int(k)] = layout.entries[k];
        }
        for (int k : layout.confirm) m.my(var::check_flag)[k] = 1;
        return menu;
    }
    // A stage stopped as a pause stops it: its objects stand still, a new
    // input object serves the menus, and the pause drawer (when asked) sits
    // behind them.
    CInstance* Paused(bool withDrawer)
    {
        CInstance* input = EnterStage();
        if (!input) return nullptr;
        Press({});
        Call("instance_deactivate_object", obj::stage_base);
        Call("instance_deactivate_object", input->id);
        Make(obj::input, 0, 0);
        if (!withDrawer) return nullptr;
        // The drawer as it stands once the pause screen is up.
        CInstance* drawer = Make(obj::pause_drawer, 0, 0);
        Inst d(drawer);
        d.my(var::blur) = 2;
        d.my(var::flag) = 1;
        d.my(var::bgm_resume_flag) = 0;
        d.my(var::blackout_flag) = 0;
        d.set_alarm(0, -1);  // the tests open the menu themselves
        return drawer;
    }
    // Taps a key: held for one frame, then one frame with nothing held.
    static void Tap(std::initializer_list<int> keys)
    {
        Press(keys);
        Press({});
    }
    static bool Active(CInstance* i) { return i && Instance_IsActive(i); }
    static int Count(int32_t object) { return int(OfObject(object).size()); }
    static std::string Text(const Val& v) { return v.text() ? v.text() : ""; }
    static double Of(CInstance* i, Var v) { return VarOf(i, v).real(); }
};
