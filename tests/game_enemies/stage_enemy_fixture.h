// Stage enemies played at a set rank: made with their motion as their
// creators make them, stepped frame by frame, and the bullets of their
// volleys read back.
#pragma once
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "runner/library/actions.h"
#include "tests/game_enemies/enemy_fixture.h"

class StageEnemies : public EnemyRoom {
protected:
    static void Rank(double rank) { SetGlobal(gvar::rank, rank); }
    // Speed and direction set before its Create runs.
    CInstance* Launch(int32_t object, double x, double y, double speed, double direction)
    {
        std::set<int32_t> before = Ids();
        Action_CreateInstanceMoving(keeper_, object, float(x), float(y), float(speed), float(direction));
        for (CInstance* i : Instances())
            if (!i->marked && !before.count(i->id) && i->object_index == object) {
                Made()[i] = i->id;
                return i;
            }
        return nullptr;
    }
    static std::set<int32_t> Ids()
    {
        std::set<int32_t> out;
        for (CInstance* i : Instances())
            if (!i->marked) out.insert(i->id);
        return out;
    }
    // The live instances of an object made since `before`, oldest first.
    static std::vector<CInstance*> NewOf(int32_t object, const std::set<int32_t>& before)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : All(object))
            if (!before.count(i->id)) out.push_back(i);
        std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return out;
    }
    // An enemy as its first frame left it.
    struct Entry {
        CInstance* it;
        int frame;
        double xstart, ystart, direction, entry_speed;
    };
    // The enemies of an object made in each of the next `frames` frames.
    static std::vector<Entry> Entries(int32_t object, int frames)
    {
        std::vector<Entry> out;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* e : NewOf(object, seen)) {
                out.push_back({e, f, e->xstart, e->ystart, e->direction, Number(e, var::minus_speed)});
                seen.insert(e->id);
            }
        }
        return out;
    }
    // The enemy base's death, as its life running out raises it.
    static void Kill(CInstance* e) { PerformInstanceEvent(e, e, kEventOther, 20); }
    static void KillAll(int32_t object)
    {
        for (CInstance* i : All(object)) Instance_Destroy(i);
    }
    // The full speed a bullet takes after its appearing phase.
    static double BulletSpeed(CInstance* b) { return Number(b, var::mf_orig_speed); }
    static void ExpectCleanBulletSet()
    {
        EXPECT_EQ(Global(gvar::bl_add_speed), 0);
        EXPECT_EQ(Global(gvar::bl_hide_frame), 0);
        EXPECT_EQ(Global(gvar::bl_parent), -4);
    }
    static double Global(Var v) { return Val(*QXObjectBase_GetVarSlot(g_GlobalObject, v.slot)).real(); }
    // The direction from one point to another, as the player's aim is meant.
    static double DirectionTo(double x0, double y0, double x1, double y1)
    {
        double d = std::atan2(-(y1 - y0), x1 - x0) * 180 / M_PI;
        return d < 0 ? d + 360 : d;
    }
    // How far a direction lies from another, -180 to 180.
    static double Turn(double from, double to) { return std::fmod(to - from + 540.0, 360.0) - 180; }
    static CInstance* Player(double x, double y) { return Make(obj::player_test_stand_in, x, y); }

    // A bullet as it was in the frame that made it; it may be gone since.
    struct Shot {
        int32_t id;
        double xstart, ystart, direction, speed;
    };
    // Frame by frame over the next `frames`, the bullets of an object each
    // frame made, oldest first.
    static std::map<int, std::vector<Shot>> ByFrame(int32_t bullet, int frames)
    {
        std::map<int, std::vector<Shot>> out;
        std::set<int32_t> seen = Ids();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            for (CInstance* b : NewOf(bullet, seen)) {
                out[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
                seen.insert(b->id);
            }
        }
        return out;
    }
    static std::vector<int> Keys(const std::map<int, std::vector<Shot>>& m)
    {
        std::vector<int> out;
        for (const auto& [k, v] : m) out.push_back(k);
        return out;
    }
};
