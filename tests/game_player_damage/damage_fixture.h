// A stage of the tests' own: the run-state globals as a run sets them, the
// input object with nothing held, a player placed by the test, bullets and
// items made where the test wants them, and the builtin calls of each frame
// recorded.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/game_bullets/bullet_fixture.h"

struct Called {
    std::string name;
    std::vector<double> args;  // numbers; anything else is 0
};

inline std::vector<Called>& CallLog()
{
    static std::vector<Called> log;
    return log;
}

class PlayerRoom : public BulletRoom {
protected:
    void SetUp() override
    {
        BulletRoom::SetUp();
        if (HasFatalFailure()) return;
        CallLog().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Called c{name, {}};
            for (int32_t k = 0; k < argc; ++k) c.args.push_back(Value_Kind(args[k]) == KIND_STRING ? 0 : args[k]->real);
            CallLog().push_back(c);
        };
        Run(tsl_Script_game_setting_init, keeper_);
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::stage, 0);
        SetGlobal(gvar::mode, 0);
        SetGlobal(gvar::replay, 0);
        SetGlobal(gvar::pause_type, -1);
        SetGlobal(gvar::shader_enabled, 0);
    }

    // No script error ended the game.
    void TearDown() override
    {
        EXPECT_TRUE(exits().empty()) << stdoutText();
        BulletRoom::TearDown();
    }

    // The character at the start position, vulnerable unless asked not to be.
    CInstance* MakePlayer(int32_t object = obj::player_eldy, bool vulnerable = true)
    {
        player_ = Instance_Create(object, 240, 432);
        if (player_ && vulnerable) Inst(player_).my(var::muteki) = -1;
        return player_;
    }

    // A bullet past its appearance, standing still.
    CInstance* Bullet(double x, double y, int32_t object = obj::tama_m_ao)
    {
        CInstance* b = Fire(object, x, y, 0, 0);
        if (!b) return nullptr;
        Inst(b).my(var::mf_mode) = 0;
        Inst(b).set_alarm(11, -1);
        return b;
    }

    // One frame, with the calls made during it kept apart.
    std::vector<Called> Step()
    {
        CallLog().clear();
        Run_FrameStep();
        std::vector<Called> out = CallLog();
        CallLog().clear();
        return out;
    }

    static std::vector<Called> Named(const std::vector<Called>& calls, const std::string& name)
    {
        std::vector<Called> out;
        for (const Called& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The sounds started, in order.
    static std::vector<int> Sounds(const std::vector<Called>& calls)
    {
        std::vector<int> out;
        for (const Called& c : Named(calls, "audio_play_sound")) out.push_back(int(c.args.at(0)));
        return out;
    }
    // Instances made, by object.
    static int Made(const std::vector<Called>& calls, int32_t object)
    {
        int n = 0;
        for (const Called& c : Named(calls, "instance_create"))
            if (c.args.size() == 3 && int(c.args[2]) == object) ++n;
        return n;
    }
    static int Count(int32_t object)
    {
        int n = 0;
        for (CInstance* i : Instances())
            if (!i->marked && i->object_index == object) ++n;
        return n;
    }
    double P(Var v) const { return VarOf(player_, v).real(); }
    static double G(Var v) { return Global(v).real(); }

    CInstance* player_ = nullptr;
};
