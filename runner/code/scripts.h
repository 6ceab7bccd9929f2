// Scripts: the game's named functions, read from the SCPT chunk, bound to
// their compiled bodies and run by index. GLOB lists the code that runs once
// at start-up to set up globals.
#pragma once
#include <cstddef>
#include <cstdint>

struct CCode;
struct CInstance;
struct CodeEntry;
struct Value;

struct CScript {
    virtual ~CScript();

    void* stream = nullptr;            // never set here
    CCode* code = nullptr;             // made only when the game brings bytecode
    const CodeEntry* entry = nullptr;  // the compiled body, once prepared
    int32_t codeIndex = -1;            // the record's second word
    const char* name = "";             // the table's copy of the name
    int32_t reserved = 0;
    char* text = nullptr;  // source text, kept only when the file has no code at all
};

void CScript_Load(CScript* script, const uint8_t* data, size_t dataSize, uint32_t record);
bool CScript_Prepare(CScript* script);
CCode* CScript_GetCode(const CScript* script);
// The kept source text; "" when none was kept (always so for compiled code).
const char* CScript_GetText(const CScript* script);

bool Script_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Global_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
// Deletes every script and forgets the global set-up code (before the chunks).
void Script_Init();
void Script_Free();
bool Script_Prepare();

int32_t Script_Count();
bool Script_Exists(int32_t index);
// "<undefined>" when the script does not exist.
const char* Script_GetName(int32_t index);
// The used slot with that name nearest the end (a later script of the same
// name wins); -1 when none.
int32_t Script_FindByName(const char* name);
CScript* Script_Get(int32_t index);

// Runs a script with count arguments. The arguments are the caller's array
// of values; they are freed (and left undefined) when the script returns.
void Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t count, Value* result, Value* arguments);

// The arguments of the script call that is running (argument0..., the
// argument count), set around each Script_Execute.
extern int32_t Script_ArgumentCount;
extern Value* Script_Arguments;
