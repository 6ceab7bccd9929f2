// Paths: control points with a speed factor each, joined by straight lines or
// a smooth curve, open or closed; the table of the game's paths; and an
// instance following a path.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"
#include <cstdint>
#include <vector>

struct CInstance;
namespace datafile {
class Reader;
}

struct PathPoint {
    float x, y, speed;  // speed: percent of the instance's path speed
};
struct PathComputedPoint {
    float x, y, speed;
    float distance;  // path length from the start to this point
};

struct CGamePath {
    std::vector<PathPoint> points;
    std::vector<PathComputedPoint> computed;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = true;
    int32_t precision = 4;
    float length = 0;
    float time = 0;  // sum of segment length / (mean speed factor / 100)
};

// Every edit below rebuilds the computed points, length and time at once.
void CGamePath_Recompute(CGamePath* path);
void CGamePath_ComputeLength(CGamePath* path);
// Reads the entry at offset entry; false (the path left empty) when any part
// lies outside the file.
bool CGamePath_LoadEntry(CGamePath* path, const datafile::Reader& file, uint32_t entry);
void CGamePath_Assign(CGamePath* path, const CGamePath* source);
void CGamePath_Clear(CGamePath* path);
int32_t CGamePath_AddPoint(CGamePath* path, float x, float y, float speed);
void CGamePath_InsertPoint(CGamePath* path, int32_t index, float x, float y, float speed);
void CGamePath_ChangePoint(CGamePath* path, int32_t index, float x, float y, float speed);
void CGamePath_DeletePoint(CGamePath* path, int32_t index);
// (0, 0, 1) outside the points.
PathPoint CGamePath_GetPoint(const CGamePath* path, int32_t index);
void CGamePath_SetKind(CGamePath* path, int32_t kind);
void CGamePath_SetClosed(CGamePath* path, bool closed);
void CGamePath_SetPrecision(CGamePath* path, int32_t precision);
inline float CGamePath_GetLength(const CGamePath* p) { return p->length; }
inline float CGamePath_GetTime(const CGamePath* p) { return p->time; }
inline int32_t CGamePath_GetKind(const CGamePath* p) { return p->kind; }
inline bool CGamePath_GetClosed(const CGamePath* p) { return p->closed; }
inline int32_t CGamePath_GetPrecision(const CGamePath* p) { return p->precision; }
inline int32_t CGamePath_GetNumber(const CGamePath* p) { return int32_t(p->points.size()); }
// The point at fraction t of the length: (x, y, speed).
PathPoint CGamePath_GetPosition(const CGamePath* path, float t);
float CGamePath_GetX(const CGamePath* path, float t);
float CGamePath_GetY(const CGamePath* path, float t);
float CGamePath_GetSpeed(const CGamePath* path, float t);
void CGamePath_Reverse(CGamePath* path);
void CGamePath_Shift(CGamePath* path, float dx, float dy);
// About the centre of the control points' bounding box.
void CGamePath_Mirror(CGamePath* path);
void CGamePath_Flip(CGamePath* path);
void CGamePath_Rotate(CGamePath* path, float angle);
void CGamePath_Rescale(CGamePath* path, float sx, float sy);
void CGamePath_Append(CGamePath* path, const CGamePath* other);
void CGamePath_Draw(const CGamePath* path, float x, float y, bool absolute);

// ---- the path table ----
bool Path_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
void Path_InitTable();
void Path_FreeAll();
int32_t Path_Count();
bool Path_Exists(int32_t index);
CGamePath* Path_Get(int32_t index);
// "<undefined>" for a bad index or an empty slot; a nameless path is "".
const char* Path_GetName(int32_t index);
int32_t Path_FindByName(const char* name);
int32_t Path_Add();
int32_t Path_Duplicate(int32_t index);
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);

// ---- an instance on a path ----
void CInstance_SetPathPosition(CInstance* instance, float value);
void CInstance_SetPathPositionPrevious(CInstance* instance, float value);
void CInstance_SetPathSpeed(CInstance* instance, float value);
void CInstance_StartPath(CInstance* instance, int32_t path, float speed, float scale, float orientation,
                         bool relative, int32_t endAction);
// True when the end was passed this step with a non-zero path speed.
bool CInstance_StepPath(CInstance* instance);

// path_start and path_end.
const NamedBuiltin* Path_Builtins(size_t* count);
