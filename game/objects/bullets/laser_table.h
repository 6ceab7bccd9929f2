// The point table of a bending laser. Rows of columns 0 to 8 are ring
// slots, rows of columns 9 and 10 are positions counted from the head, rows
// of column 11 are runs; Laser_Slot turns a position into its slot.
#pragma once

namespace laser_table {
constexpr int kX = 0, kY = 1;
constexpr int kBack = 2;      // direction + 180 when the point was recorded
constexpr int kStep = 3;      // distance moved in that step
constexpr int kEdgeAX = 4, kEdgeAY = 5;  // corner towards direction - 90 (v = 0)
constexpr int kEdgeBX = 6, kEdgeBY = 7;  // corner towards direction + 90 (v = 1)
constexpr int kSegment = 8;   // the hit segment made with the point
constexpr int kShown = 9;     // by position
constexpr int kGrazed = 10;   // by position
constexpr int kRun = 11;      // by run: alternating shown and hidden lengths, -1 ends them
constexpr int kRunEnd = -1;
}  // namespace laser_table

// The slot holding position i (0 the newest point) once the end step has
// advanced list_start; during the end step pass list_start + 1.
inline int Laser_Slot(int list_start, int length, int i)
{
    const int k = (list_start - 1 - i) % length;
    return k < 0 ? k + length : k;
}
