// The zero-filled band tables the start-up object leaves for the bending
// lasers, for fixtures whose runs begin in a room of their own: table k
// holds rows 0 to 30 (k + 1), every field 0 but the owner, which is none.
#pragma once
#include "game/script.h"
#include "game_names.h"

inline void Test_LaserTemplates(Script& s)
{
    constexpr int kTemplates = 6, kTemplateRows = 30, kColumns = 12, kOwner = 8;
    Val tables;
    for (int k = 0; k < kTemplates; ++k) {
        Val table;
        for (int row = 0; row <= kTemplateRows * (k + 1); ++row)
            for (int column = 0; column < kColumns; ++column)
                Ref(table.get()).at(row, column) = column == kOwner ? -4 : 0;
        Ref(tables.get())[k] = table;
    }
    s.global(gvar::laserlist) = tables;
}
