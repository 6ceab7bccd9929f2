// The fifth stage's enemies at a set rank: what each frame makes of an
// object, an instance's alarm, and a field cleared between cases.
#pragma once
#include <map>
#include <set>
#include <vector>

#include "tests/game_enemies/stage_enemy_fixture.h"

class StageFive : public StageEnemies {
protected:
    // An instance as the end of the frame that made it left it; it may be
    // gone since.
    struct Arrival {
        int32_t id;
        double xstart, ystart, direction, speed;
    };
    using ByArrival = std::map<int, std::vector<Arrival>>;
    // Frame by frame over the next `frames`, the instances of an object each
    // frame made, oldest first.
    static ByArrival Arrivals(int32_t object, int frames)
    {
        ByArrival out;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* i : NewOf(object, seen)) out[f].push_back({i->id, i->xstart, i->ystart, i->direction, i->speed});
            seen = Ids();
        }
        return out;
    }
    static std::vector<Arrival> Flat(const ByArrival& by_frame)
    {
        std::vector<Arrival> out;
        for (const auto& [f, list] : by_frame) out.insert(out.end(), list.begin(), list.end());
        return out;
    }
    static std::vector<int> FramesOf(const ByArrival& by_frame)
    {
        std::vector<int> out;
        for (const auto& [f, list] : by_frame) out.push_back(f);
        return out;
    }
    static int AlarmOf(CInstance* i, int n) { return Inst(i).alarm(n); }
    static void SetAlarm(CInstance* i, int n, int steps) { Inst(i).set_alarm(n, steps); }
    static void ClearField()
    {
        const int32_t kinds[] = {obj::enemy_base, obj::tama_base, obj::enemy_de_base, obj::tamade_base,
                                 obj::enemy_option_base, obj::boss_base, obj::item_de, obj::item_base};
        for (CInstance* i : Instances())
            for (int32_t kind : kinds)
                if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                    Instance_Destroy(i);
    }
};
