// A boss fight in a 480 x 512 field: the game's gauge made by the gauge
// scripts, phases of a fixture boss made as a chain makes them, the spell
// list of the game's language pack, frames stepped one at a time, and the
// builtin calls of the game recorded.
#pragma once
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// What a phase is made with.
struct PhaseSpec {
    double special_id = -1;
    double time = 30;
    double hp = 1000;
    double next_instance = -4;
    double next_boss = -4;
    double timer_flag = 0;
};

class BossRoom : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream list(std::string(SHMUP_SOURCE_DIR) + "/game/assets/language/jpn/sp_list", std::ios::binary);
        std::ostringstream text;
        text << list.rdbuf();
        ASSERT_FALSE(text.str().empty());
        WriteSaved("language/jpn/sp_list", text.str());
        Math_SetSeed(11);
        Start();
        GameCalls().clear();
        Made().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            CallLine line{name, {}, {}};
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
        SetGlobal(gvar::mode, 0);
        SetGlobal(gvar::replay, 0);
        SetGlobal(gvar::challenge_clear, -1);
        SetGlobal(gvar::lang_folder, "language/jpn/");
        keeper_ = First(obj::sound_manager);
        ASSERT_NE(keeper_, nullptr);
        Run(tsl_Script_bullet_reset, keeper_);
    }
    void TearDown() override
    {
        Game_CallHook = nullptr;
        SaveGame::TearDown();
    }

    // The gauge as a stage sets it up: a name and one pattern per list of
    // kind and weight pairs, pattern 0 first.
    CInstance* Gauge(const char* name, const std::vector<std::vector<double>>& patterns)
    {
        Run(tsl_Script_gauge_create, keeper_);
        Run(tsl_Script_gauge_set_name, keeper_, name);
        for (size_t p = 0; p < patterns.size(); ++p) {
            std::vector<Val> values{Val(double(p))};
            for (double v : patterns[p]) values.emplace_back(v);
            std::vector<Value*> args;
            for (Val& v : values) args.push_back(v.get());
            Val result;
            tsl_Script_gauge_setting(keeper_, keeper_, result.get(), int(args.size()), args.data());
        }
        Run(tsl_Script_gauge_setting_end, keeper_);
        const auto gauges = All(obj::boss_gauge);  // a replaced one may still be listed
        return gauges.empty() ? nullptr : gauges.back();
    }

    // What the fixture phases made from now on are made with.
    static void Configure(const PhaseSpec& p)
    {
        SetGlobal(gvar::fx_special_id, p.special_id);
        SetGlobal(gvar::fx_time, p.time);
        SetGlobal(gvar::fx_hp, p.hp);
        SetGlobal(gvar::fx_next_instance, p.next_instance);
        SetGlobal(gvar::fx_next_boss, p.next_boss);
        SetGlobal(gvar::fx_timer_flag, p.timer_flag);
    }
    static CInstance* Phase(const PhaseSpec& p, double x = 240, double y = 160)
    {
        Configure(p);
        return Make(obj::boss_fx_phase, x, y);
    }
    static CInstance* Make(int32_t object, double x, double y)
    {
        CInstance* i = Instance_Create(object, float(x), float(y));
        if (i) Made()[i] = i->id;
        return i;
    }
    static void Frames(int n)
    {
        for (int k = 0; k < n; ++k) Run_FrameStep();
    }
    static void Draw(CInstance* i) { PerformInstanceEvent(i, i, kEventDraw, 0); }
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
    static std::string Text(CInstance* i, Var v)
    {
        const Val value = VarOf(i, v);
        return value.text() ? value.text() : "";
    }
    static void Set(CInstance* i, Var v, const Val& value) { Inst(i).my(v) = value; }
    static double At(CInstance* i, Var v, int index)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), index);
        return out.real();
    }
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
    // A key of the score map, undefined when it is not there.
    static Val ScoreKey(const std::string& key)
    {
        return Call("ds_map_find_value", VarOf(First(obj::savedata), var::map), key.c_str());
    }

    // The instances of an object made since the last call, in order.
    std::vector<CInstance*> NewOf(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : All(object))
            if (seen_.insert(i->id).second) out.push_back(i);
        return out;
    }

    static std::map<const CInstance*, int32_t>& Made()
    {
        static std::map<const CInstance*, int32_t> ids;
        return ids;
    }

    CInstance* keeper_ = nullptr;
    std::set<int32_t> seen_;
};
