// The fifth stage's enemies at a set rank: what each frame makes of an
// object, an instance's alarm, and a field cleared between cases.
#pragma once
#include <map>
#include <set>
#include <vector>

#include "tests/game_enemies/stage_enemy_fixture.h"

class StageFive : public StageEnemies {
protected:
    // Frame by frame over the next `frames`, the instances of an object each
    // frame made (still alive at its end), oldest first.
    static std::map<int, std::vector<CInstance*>> Arrivals(int32_t object, int frames)
    {
        std::map<int, std::vector<CInstance*>> out;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* i : NewOf(object, seen)) out[f].push_back(i);
            seen = Ids();
        }
        return out;
    }
    static std::vector<CInstance*> Flat(const std::map<int, std::vector<CInstance*>>& by_frame)
    {
        std::vector<CInstance*> out;
        for (const auto& [f, list] : by_frame) out.insert(out.end(), list.begin(), list.end());
        return out;
    }
    static int AlarmOf(CInstance* i, int n) { return Inst(i).alarm(n); }
    static void SetAlarm(CInstance* i, int n, int steps) { Inst(i).set_alarm(n, steps); }
    static void ClearField()
    {
        const int32_t kinds[] = {obj::enemy_base, obj::tama_base, obj::enemy_de_base, obj::tamade_base,
                                 obj::enemy_option_base, obj::boss_base};
        for (CInstance* i : Instances())
            for (int32_t kind : kinds)
                if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                    Instance_Destroy(i);
    }
};
