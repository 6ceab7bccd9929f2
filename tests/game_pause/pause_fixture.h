// A stage room with its input object, keys held through the window's
// messages, and the sounds the game starts.
#pragma once
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/input/io.h"
#include "runner/run/run.h"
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
    static std::string Text(const Val& v) { return v.text() ? v.text() : ""; }
    static double Of(CInstance* i, Var v) { return VarOf(i, v).real(); }
};
