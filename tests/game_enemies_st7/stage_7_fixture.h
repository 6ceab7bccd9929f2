// The extra stage's enemies played one at a time at a set rank: what each
// frame made, where, and the sounds of each frame.
#pragma once
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tests/game_enemies/stage_enemy_fixture.h"

class StageSeven : public StageEnemies {
protected:
    // An instance as the frame that made it left it; it may be gone since.
    struct Entry {
        CInstance* it;
        int32_t id;
        int frame;
        double xstart, ystart, direction, entry_speed;
    };
    // The instances of an object made in each of the next `frames` frames;
    // the entry speed is what a braking enemy took in its first step, else
    // the speed it was made with.
    static std::vector<Entry> Entries(int32_t object, int frames, bool braking = true)
    {
        std::vector<Entry> out;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* e : NewOf(object, seen)) {
                out.push_back({e, e->id, f, e->xstart, e->ystart, e->direction,
                               braking ? Number(e, var::minus_speed) : e->speed});
                seen.insert(e->id);
            }
        }
        return out;
    }
    // The frames of the next `frames` that played a sound, with how often.
    static std::map<int, int> SoundFrames(int32_t sound, int frames)
    {
        std::map<int, int> out;
        for (int f = 1; f <= frames; ++f) {
            const int before = Sounds(sound);
            Frames(1);
            if (Sounds(sound) > before) out[f] = Sounds(sound) - before;
        }
        return out;
    }
    static void Clear(int32_t kind)
    {
        for (CInstance* i : Instances())
            if (!i->marked && (i->object_index == kind || Object_IsDescendantOf(i->object_index, kind)))
                Instance_Destroy(i);
    }
    static void ClearField()
    {
        for (int32_t kind : {obj::enemy_base, obj::tama_base, obj::enemy_de_base, obj::item_de, obj::ef_pow_charge})
            Clear(kind);
        GameCalls().clear();
    }
    // Its death, without the items it would drop.
    static void Kill(CInstance* e)
    {
        StageEnemies::Kill(e);
        Clear(obj::item_de);
    }
    static std::pair<double, double> Directions(const std::vector<Shot>& v)
    {
        double lo = 1e9, hi = -1e9;
        for (const auto& b : v) {
            lo = std::min(lo, b.direction);
            hi = std::max(hi, b.direction);
        }
        return {lo, hi};
    }
    static std::vector<double> Sorted(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    // A boss of the first stage stands in for any boss on stage.
    static CInstance* Boss() { return Make(obj::boss_st1_m_n1, 240, 100); }
    static std::vector<int> Every(int first, int step, int n)
    {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) out.push_back(first + step * k);
        return out;
    }
};
