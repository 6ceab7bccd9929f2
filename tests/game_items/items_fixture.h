// A play field of the tests' own: the game's tables and code, the input
// object with nothing held, a player placed where a test wants one, items and
// effects made directly, and every builtin call of a frame recorded with its
// numbers and texts.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game_player_damage/damage_fixture.h"

struct Logged {
    std::string name;
    std::vector<double> args;  // numbers; anything else is not-a-number
    std::vector<std::string> texts;
};

inline std::vector<Logged>& ItemsLog()
{
    static std::vector<Logged> log;
    return log;
}

class ItemsRoom : public PlayerRoom {
protected:
    static constexpr double kCx = 240, kCy = 256;

    void SetUp() override
    {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        ItemsLog().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Logged l{name, {}, {}};
            for (int32_t k = 0; k < argc; ++k) {
                const Val v(*args[k]);
                l.args.push_back(v.is_number() ? v.real() : std::nan(""));
                if (v.is_string()) l.texts.push_back(v.text());
            }
            ItemsLog().push_back(l);
        };
    }

    static CInstance* Make(int32_t object, double x, double y) { return Instance_Create(object, float(x), float(y)); }

    // Frames stepped, with the calls made in them kept.
    static std::vector<Logged> Play(int frames = 1)
    {
        ItemsLog().clear();
        for (int k = 0; k < frames; ++k) Run_FrameStep();
        std::vector<Logged> out = ItemsLog();
        ItemsLog().clear();
        return out;
    }
    // One draw event, with the calls it made.
    static std::vector<Logged> DrawOf(CInstance* i)
    {
        ItemsLog().clear();
        Draw(i);
        std::vector<Logged> out = ItemsLog();
        ItemsLog().clear();
        return out;
    }
    static std::vector<Logged> Only(const std::vector<Logged>& calls, const std::string& name)
    {
        std::vector<Logged> out;
        for (const Logged& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The live instances of exactly this object, oldest first.
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : Instances())
            if (i->object_index == object && !i->marked) out.push_back(i);
        std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return out;
    }
    static double N(CInstance* i, Var v) { return Number(i, v); }
    static void SetN(CInstance* i, Var v, double value) { Inst(i).my(v) = value; }
    static double Random(double n) { return Call("random", n).real(); }

    // The player, in play and out of harm's way.
    CInstance* Player(double x = 240, double y = 432)
    {
        CInstance* p = MakePlayer(obj::player_eldy, false);
        if (p) {
            Inst(p).set_position(x, y);
            Inst(p).my(var::muteki) = 100000;
        }
        Play();
        return p;
    }
};
