// The game started in a 480 x 512 play field with a sound manager, bullets
// made as attack code makes them, frames stepped one at a time, and the
// sounds the game asks for recorded.
#pragma once
#include <string>
#include <vector>

#include "runner/library/math_functions.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/run/room.h"
#include "tests/game_savedata/save_fixture.h"

inline std::vector<std::string>& PlayedSounds()
{
    static std::vector<std::string> played;
    return played;
}

class BulletRoom : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        if (HasFatalFailure()) return;
        Math_SetSeed(7);
        Start();
        PlayedSounds().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            if (std::string(name) == "audio_play_sound" && argc > 0)
                PlayedSounds().push_back(std::to_string(int(args[0]->real)));
        };
        keeper_ = First(obj::sound_manager);
        ASSERT_NE(keeper_, nullptr);
        Run(tsl_Script_bullet_reset, keeper_);
    }
    void TearDown() override
    {
        Game_CallHook = nullptr;
        SaveGame::TearDown();
    }

    // A bullet as a shot pattern fires it: made, given its motion, and its
    // flash set up again with the real speed.
    CInstance* Fire(int32_t object, double x, double y, double direction, double speed, int flash = 8)
    {
        CInstance* b = Instance_Create(object, float(x), float(y));
        if (!b) return nullptr;
        Inst(b).set_direction(direction);
        Inst(b).set_speed(speed);
        Inst(b).my(var::mf_change_frame) = flash;
        Inst(b).my(var::mf_set_speed_rate) = 0.5;
        Run(tsl_Script_bullet_setting, b);
        return b;
    }
    static void Frames(int n)
    {
        for (int k = 0; k < n; ++k) Run_FrameStep();
    }
    // The instance's draw event, as the room's draw pass performs it.
    static void Draw(CInstance* i) { PerformInstanceEvent(i, i, kEventDraw, 0); }
    static bool Alive(int32_t id)
    {
        CInstance* i = Instance_Find(id);
        return i && !i->marked;
    }
    static double Number(CInstance* i, Var v) { return VarOf(i, v).real(); }

    CInstance* keeper_ = nullptr;
};
