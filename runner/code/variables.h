// Variables by id: the builtin variable registry, reads and writes by id on
// one instance and through a target, the global variables, and the tables
// that turn variable names into slots and back.
#pragma once
#include <cstdint>

struct Value;
struct CInstance;
struct QXObjectBase;

// Variable ids: a builtin variable's registry index below 10000; an instance
// or global variable slot plus 100000.
constexpr int32_t kVariableSlotBase = 100000;
constexpr int32_t kMaxBuiltinVariables = 500;
// Targets.
constexpr int32_t kTargetSelf = -1;
constexpr int32_t kTargetOther = -2;
constexpr int32_t kTargetAll = -3;
constexpr int32_t kTargetNoone = -4;
constexpr int32_t kTargetGlobal = -5;
constexpr int32_t kTargetBuiltin = -6;
constexpr int32_t kTargetLocal = -7;

using BuiltinVarGetter = bool (*)(CInstance* self, int32_t arrayIndex, Value* out);
using BuiltinVarSetter = bool (*)(CInstance* self, int32_t arrayIndex, Value* value);

struct BuiltinVariable {
    char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;  // null: read-only
    uint8_t canSet;
};

// The global object (null before a game is bound) and the slot counts the
// code table gave.
extern QXObjectBase* g_GlobalObject;
extern int32_t g_GlobalSlotCount;
extern int32_t g_InstanceSlotCount;
// Objects-as-values mode (header info flag 0x8000); off for this game.
extern bool ObjectsAsValues;
// Where the game-wide block of builtin variables begins; those below it are
// per instance.
extern int32_t Variable_GameBlockStart;
// Set by reads through a target that find no instance.
extern uint8_t Variable_NoInstance;

// ---- builtin variable registry ----
void Variable_AddBuiltin(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter);
int32_t Variable_FindBuiltin(const char* name);
const char* Variable_GetBuiltinName(int32_t index);
int32_t Variable_BuiltinCount();
const BuiltinVariable* Variable_GetBuiltin(int32_t index);
void Variable_FreeBuiltins();

// ---- one instance (the compiled game's hot path) ----
bool Variable_Get(CInstance* instance, int32_t id, int32_t arrayIndex, Value* out);
bool Variable_Set(CInstance* instance, int32_t id, int32_t arrayIndex, Value* value);

// ---- through a target: -3 all, an object index or an instance id ----
bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, Value* out);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, Value* out);
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, Value* value);
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, Value* value);
const char* Target_GetObjectName(int32_t target);

// ---- globals ----
bool Variable_GetGlobal(int32_t id, int32_t arrayIndex, Value* out);
void Variable_SetGlobal(int32_t id, int32_t arrayIndex, Value* value);
void Variable_InitGlobalFlags();
uint8_t Variable_GetGlobalFlag(int32_t id);
int32_t Variable_GlobalFlagCount();
// Replaces the flag table with count bytes (a loaded saved game).
void Variable_SetGlobalFlags(const uint8_t* bytes, int32_t count);

// ---- scope chain (objects-as-values mode; the interpreter's handlers) ----
// The chain's head; each object links the next through outer_scope.
extern QXObjectBase* ScopeChain;
bool Variable_GetInScope(int32_t id, int32_t arrayIndex, Value* out);
void Variable_SetInScope(int32_t id, int32_t arrayIndex, Value* value);
bool Variable_DeleteInScope(int32_t id, int32_t arrayIndex);
// The first object of the chain from head holding the variable set, and its
// cell; null when none does.
QXObjectBase* Variable_FindInChain(QXObjectBase* head, int32_t id, Value** cell);
// The operations above on the chain that starts at head. A store into a
// variable that no object of the chain holds goes to head when addToHead is
// set, and answers false otherwise.
bool Variable_GetInChain(QXObjectBase* head, int32_t id, int32_t arrayIndex, Value* out);
bool Variable_SetInChain(QXObjectBase* head, int32_t id, int32_t arrayIndex, Value* value, bool addToHead);
bool Variable_DeleteInChain(QXObjectBase* head, int32_t id, int32_t arrayIndex);

// ---- names and slots ----
void Variable_InitNameTables(int32_t globalCount, int32_t instanceCount);
void Variable_FreeNameTables();
int32_t Variable_Define(const char* name, int32_t scope, int32_t slot);
int32_t Variable_FindSlot(QXObjectBase* object, const char* name);
int32_t Variable_FindOrAddSlot(QXObjectBase* object, const char* name);
int32_t Variable_FindName(const char* name);
int32_t Variable_FindGlobalName(const char* name);
// kind 0 globals, 1 instance variables, 2 locals, 3 all.
int32_t Variable_FindForDebugger(const char* name, int32_t kind);
const char* Variable_GetName(const char* scopeName, int32_t scope, int32_t id);
// The older single table (bytecode before version 15).
extern bool Variable_UseOldNames;
int32_t Variable_AddName(const char* name);
int32_t Variable_FindOrAddId(const char* name);
// The code units' local names from the data file: words of the chunk
// (wordCount of them) whose name offsets point into the data file.
bool Variable_LoadCodeLocals(const uint32_t* words, uint32_t wordCount, const uint8_t* dataFile,
                             uint32_t dataFileSize);
void Variable_FreeCodeLocals();
// The name tables as they stand, slot by slot; null for a slot without a name.
const char* Variable_GlobalSlotName(int32_t slot);
const char* Variable_InstanceSlotName(int32_t slot);
// The code-locals records in data-file order: the code's name and its
// locals' names by position (null where the file gave none).
int32_t Variable_CodeLocalsCount();
const char* Variable_CodeLocalsCode(int32_t record);
int32_t Variable_CodeLocalsLength(int32_t record);
const char* Variable_CodeLocalName(int32_t record, int32_t position);
