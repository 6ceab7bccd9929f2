// A run started as the select menu starts one (mode, difficulty and
// character, then stage_move_setting), its stage rooms entered directly, and
// frames stepped one at a time.
#pragma once
#include <string>
#include <vector>

#include "runner/code/variables.h"
#include "runner/object/world.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "tests/game_rules/rules_fixture.h"

class StageRun : public RulesGame {
protected:
    void SetUp() override
    {
        RulesGame::SetUp();
        roomInput = false;
        if (HasFatalFailure()) return;
        SetGlobal(gvar::quit_flag, 0);
        SetGlobal(gvar::demo, 0);
        SetGlobal(gvar::back_room, rm::rm_title);
        // As the game's first room leaves them, for the waves that fire.
        SetGlobal(gvar::parent, -4);
        Run(tsl_Script_bullet_reset, nullptr);
        // The conversations the stages open read their scripts from here.
        SetGlobal(gvar::lang_folder, "language/jpn/");
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
    }

    // A live (recorded) run of mode, difficulty and character; the start
    // fade is dropped, the test enters the rooms itself.
    void StartRun(int mode, int def, int chara, int stage = 0)
    {
        SetGlobal(gvar::mode, mode);
        SetGlobal(gvar::def, def);
        SetGlobal(gvar::chara, chara);
        Run(tsl_Script_stage_move_setting, Saver(), stage, 0);
        Call("instance_destroy", obj::fade_out);
    }
    static void Enter(int32_t room)
    {
        Call("room_goto", room);
        SwitchRoom(Run_PendingRoom);
        if (roomInput && !First(obj::input)) Call("instance_create", 0, 0, obj::input);
    }
    // Whether entering a stage makes the room's input, as the stage rooms'
    // creation code does, so that a player there reads no menu press.
    static inline bool roomInput = false;
    // One frame, and the room change it asked for, as the main loop does.
    static void Frame()
    {
        Run_FrameStep();
        if (Run_PendingRoom >= 0) SwitchRoom(Run_PendingRoom);
    }
    static void Frames(int n)
    {
        for (int k = 0; k < n; ++k) Frame();
    }
    static CInstance* Controller() { return First(obj::stage_base); }
    static CInstance* First(int32_t object)
    {
        for (CInstance* i : Instances())
            if (!i->marked && (i->object_index == object || Object_IsDescendantOf(i->object_index, object))) return i;
        return nullptr;
    }
    static int32_t Manager() { return First(obj::replay_manager) ? First(obj::replay_manager)->id : -4; }
    static Val RepMap() { return VarOf(First(obj::replay_manager), var::map); }
    static Val Rep(const std::string& key) { return Call("ds_map_find_value", RepMap(), key.c_str()); }
    static bool RepHas(const std::string& key) { return bool(Call("ds_map_exists", RepMap(), key.c_str())); }
    static double Number(CInstance* i, Var v) { return VarOf(i, v).real(); }
    static double BackgroundY()
    {
        Val out;
        Variable_Get(nullptr, Variable_FindBuiltin("background_y"), 0, out.get());
        return out.real();
    }
};
