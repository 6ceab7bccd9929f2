// The game started in a 480 x 512 play field with a sound manager, enemies
// made as stage code makes them, a test shot that hits them as the player's
// shots do, frames stepped one at a time, and the sounds and builtin calls
// of the game recorded.
#pragma once
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/library/math_functions.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/run/room.h"
#include "tests/game_savedata/save_fixture.h"

struct CallLine {
    std::string name;
    std::vector<double> args;
    std::vector<std::string> texts;  // the string arguments
};

inline std::vector<CallLine>& GameCalls()
{
    static std::vector<CallLine> calls;
    return calls;
}

class EnemyRoom : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        if (HasFatalFailure()) return;
        Math_SetSeed(11);
        Start();
        GameCalls().clear();
        Made().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            CallLine line{name, {}};
            // Textures and other handles are kept as not-a-number.
            for (int k = 0; k < argc; ++k) {
                const Val v(*args[k]);
                line.args.push_back(v.is_number() ? v.real() : std::nan(""));
                if (v.is_string()) line.texts.push_back(v.text());
            }
            GameCalls().push_back(line);
        };
        SetGlobal(gvar::parent, -4);
        SetGlobal(gvar::now_score, 0);
        SetGlobal(gvar::rank, 1);
        SetGlobal(gvar::rank_min, 1);
        SetGlobal(gvar::rank_max, 16);
        SetGlobal(gvar::rank_count, 0);
        SetGlobal(gvar::rank_next, 100);
        keeper_ = First(obj::sound_manager);
        ASSERT_NE(keeper_, nullptr);
        Run(tsl_Script_bullet_reset, keeper_);
    }
    void TearDown() override
    {
        Game_CallHook = nullptr;
        SaveGame::TearDown();
    }

    static CInstance* Make(int32_t object, double x, double y)
    {
        CInstance* i = Instance_Create(object, float(x), float(y));
        if (i) Made()[i] = i->id;
        return i;
    }
    // A shot over the enemy, hitting it in this frame's collision pass.
    static CInstance* Shot(CInstance* enemy, double damage, double rare_add = 0)
    {
        CInstance* shot = Make(obj::enemy_test_shot, enemy->x, enemy->y);
        Inst(shot).my(var::damage) = damage;
        Inst(shot).my(var::rare_add) = rare_add;
        return shot;
    }
    static void Frames(int n)
    {
        for (int k = 0; k < n; ++k) Run_FrameStep();
    }
    static void Draw(CInstance* i) { PerformInstanceEvent(i, i, kEventDraw, 0); }
    // By the id it was made with: a destroyed instance may be freed.
    static bool Alive(const CInstance* i)
    {
        auto it = Made().find(i);
        return it != Made().end() && Alive(it->second);
    }
    static bool Alive(int32_t id)
    {
        CInstance* i = Instance_Find(id);
        return i && !i->marked;
    }
    static double Number(CInstance* i, Var v) { return VarOf(i, v).real(); }
    static void Set(CInstance* i, Var v, const Val& value) { Inst(i).my(v) = value; }
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : Instances())
            if (i->object_index == object && !i->marked) out.push_back(i);
        return out;
    }
    static std::vector<CallLine> CallsNamed(const std::string& name)
    {
        std::vector<CallLine> out;
        for (const CallLine& c : GameCalls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    static int Sounds(int32_t sound)
    {
        int n = 0;
        for (const CallLine& c : CallsNamed("audio_play_sound"))
            if (!c.args.empty() && int(c.args[0]) == sound) ++n;
        return n;
    }

    static std::map<const CInstance*, int32_t>& Made()
    {
        static std::map<const CInstance*, int32_t> ids;
        return ids;
    }

    CInstance* keeper_ = nullptr;
};
