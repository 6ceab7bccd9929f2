// The stage-1 boss's phases in the boss room: a player where the tests put
// it, the rank and difficulty set, and what each step made.
#pragma once
#include <algorithm>

#include "tests/game_boss/midboss_fixture.h"

class BossSt1 : public Midboss {
protected:
    void SetUp() override
    {
        Midboss::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::flag, 0);
        SetGlobal(gvar::col, 0);
    }

    static void Def(double d) { SetGlobal(gvar::def, d); }

    // The steps, counted from 1, on which instances of each object were made.
    std::map<int32_t, std::vector<int>> MadeOn(const std::vector<int32_t>& objects, int steps)
    {
        std::map<int32_t, std::vector<int>> out;
        for (int32_t o : objects) NewOf(o);
        for (int step = 1; step <= steps; ++step) {
            Frames(1);
            for (int32_t o : objects)
                for (size_t n = NewOf(o).size(); n > 0; --n) out[o].push_back(step);
        }
        return out;
    }
    static std::vector<int> Distinct(std::vector<int> steps)
    {
        steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
        return steps;
    }
    // Ends a phase and everything it left, so the next case starts clean.
    void Clear()
    {
        for (CInstance* i : Instances())
            if (Call("object_is_ancestor", i->object_index, obj::enemy_base).real() > 0.5 ||
                Call("object_is_ancestor", i->object_index, obj::tamade_base).real() > 0.5 ||
                Call("object_is_ancestor", i->object_index, obj::tama_base).real() > 0.5 ||
                i->object_index == obj::ef_pow_charge || i->object_index == obj::bossback_shal ||
                i->object_index == obj::cutin)
                Instance_Destroy(i);
        Frames(1);
        for (int32_t o : {obj::laser_de, obj::sv_st1_b, obj::sv_st1_c, obj::sv_st1_d, obj::ef_pow_charge})
            NewOf(o);
        Run(tsl_Script_bullet_reset, keeper_);
    }
    // Bullets already counted only slow the run down.
    static void DropBullets()
    {
        for (CInstance* i : Instances())
            if (Call("object_is_ancestor", i->object_index, obj::tama_base).real() > 0.5) Instance_Destroy(i);
    }
    static double Wrap(double d) { return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0); }
};
