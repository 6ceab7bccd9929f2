// Code units: every body of game code the runner can run (an object event,
// a timeline moment, a room's or room instance's creation code), made from
// a code index into the compiled game's code table.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

struct CInstance;
struct CodeEntry;
struct VMBuffer;

enum CodeKind : int32_t {
    kCodeNone = 0,
    kCodeRun = 1,
    kCodeRunFlagged = 2,  // made with flag 1; runs the same way
    kCodeConstant = 3,    // its result is the constant value
};

struct CCode {
    CCode* next;       // the list of all units, newest first
    int32_t kind;
    const char* text;  // the empty text for compiled code
    Value constant;
    const char* name;  // the code-table entry's name; null for none
    int32_t index;     // the code index it was made from
    const CodeEntry* entry;
    VMBuffer* vm;          // bytecode; null for compiled code
    VMBuffer* debug;       // {offset, position} pairs of the debug file, or null
    const char* source;    // the debug file's source text, or null
};

// A unit for a code index (-1: none) on the heap, listed among all units.
CCode* CCode_Create(int32_t index, int flag);
void CCode_Destroy(CCode* unit);
int32_t CCode_Count();
// The newest unit; each unit's next is the one made before it.
CCode* CCode_First();

// The table of units that room records index.
int32_t Code_Add(int32_t index, int flag);
// Places a unit made elsewhere at the end of the table; its position.
int32_t Code_AddUnit(CCode* unit);
CCode* Code_GetByIndex(int32_t position);
int32_t Code_TableCount();
int32_t Code_TableCapacity();
// Frees every unit of the table and empties it (shutdown).
void Code_FreeTable();

// Runs a unit for self and other. False when a script error was met inside
// (the code-error flag stays set for the caller).
bool Code_Execute(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags);
// The same, reporting a caught error as a non-fatal script error.
bool Code_ExecuteReporting(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags);
// The same, with the result the string "ERROR" after an error.
bool Code_ExecuteOrErrorText(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags);
void Code_Shutdown();
