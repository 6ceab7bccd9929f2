// The bullet room with what the start-up leaves for lasers (the shared
// zero tables), and helpers that read a bending laser's point table.
#pragma once
#include <cmath>
#include <set>

#include "tests/game_bullets/bullet_fixture.h"

constexpr int kTemplates = 6;
constexpr int kTemplateRows = 30;
constexpr int kTableColumns = 12;

class LaserRoom : public BulletRoom {
protected:
    void SetUp() override
    {
        BulletRoom::SetUp();
        if (HasFatalFailure()) return;
        // As the start-up object leaves them: template k has rows 0 to
        // 30 (k + 1), all 0 but the segment column, which names no one.
        Val tables;
        for (int k = 0; k < kTemplates; ++k) {
            Val table;
            for (int row = 0; row <= kTemplateRows * (k + 1); ++row)
                for (int column = 0; column < kTableColumns; ++column)
                    Ref(table.get()).at(row, column) = column == 8 ? -4 : 0;
            Ref(tables.get())[k] = table;
        }
        SetGlobal(gvar::laserlist, tables);
    }

    // A bending laser made as attack code makes one: the parameter set
    // filled, the laser created, then given its motion.
    CInstance* Bend(int32_t object, double x, double y, double direction, double speed, int length,
                    double scale = 1)
    {
        Run(tsl_Script_bullet_set_laser, keeper_, length, scale);
        CInstance* laser = Instance_Create(object, float(x), float(y));
        if (!laser) return nullptr;
        Inst(laser).set_direction(direction);
        Inst(laser).set_speed(speed);
        return laser;
    }

    static Val Cell(CInstance* laser, int row, int column)
    {
        return Val(Inst(laser).my(var::list).at(row, column));
    }
    // The shown flags of positions 0 to n - 1.
    static std::vector<int> Shown(CInstance* laser, int n)
    {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(Cell(laser, i, 9).i32());
        return out;
    }
    // The run lengths down to the closing -1.
    static std::vector<int> Runs(CInstance* laser)
    {
        std::vector<int> out;
        for (int r = 0; r < 400; ++r) {
            out.push_back(Cell(laser, r, 11).i32());
            if (out.back() == -1) break;
        }
        return out;
    }
    static std::vector<CInstance*> Live(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i : Instances())
            if (i->object_index == object && !i->marked) out.push_back(i);
        return out;
    }
    static int Count(int32_t object) { return int(Live(object).size()); }
    // A cutter over the whole play field, idle until asked.
    static CInstance* Cutter()
    {
        CInstance* cutter = Spawn(obj::laser_cutter, 0, 256);
        Inst(cutter).set_image_xscale(480);
        Inst(cutter).set_image_yscale(256);
        Inst(cutter).my(var::order) = 0;
        Inst(cutter).my(var::cut_event) = 0;
        Inst(cutter).my(var::cut_pos) = 0;
        Inst(cutter).my(var::cut_radius) = 0;
        return cutter;
    }
    static CInstance* Spawn(int32_t object, double x, double y) { return Instance_Create(object, float(x), float(y)); }
};
