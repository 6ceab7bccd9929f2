/*
 * Keeps the table of scripts and the list of global set-up code, and runs both. The chunk loaders
 * fill the tables from the data file, Script_Prepare then binds each script to its code and runs
 * the set-up code, and Script_Execute calls a script by index. A script runs either through a
 * function in the code table or through a CCode unit, depending on which one CScript_Prepare
 * attached. Loading has to come before preparing, and a script that has not been prepared has
 * nothing to run.
 */
#include "runner/code/scripts.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/object/world.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"

// The argument list of the script now running. Script_Execute replaces both values for a call and
// puts the caller's back afterwards.
int32_t Script_ArgumentCount = 0;
Value* Script_Arguments = nullptr;

namespace {

// Never destroyed: what the tables hold stays reachable until the process
// ends, whichever way it ends.
std::vector<CScript*>& g_Scripts = *new std::vector<CScript*>();
// Runs parallel to g_Scripts, with the same length and indices. Each script's name field borrows
// the string held here, so slot and name have to be freed together.
std::vector<char*>& g_ScriptNames = *new std::vector<char*>();
std::vector<int32_t>& g_GlobalInitCode = *new std::vector<int32_t>();


// Checks the range only; a slot in range can still be null, which Script_Exists tests as well.
bool Valid(int32_t index) { return index >= 0 && size_t(index) < g_Scripts.size(); }

void FreeSlot(size_t i)
{
    delete g_Scripts[i];
    g_Scripts[i] = nullptr;
    MEM_FREE(g_ScriptNames[i]);
    g_ScriptNames[i] = nullptr;
}

void FreeAll()
{
    for (size_t i = 0; i < g_Scripts.size(); ++i) FreeSlot(i);
    g_Scripts.clear();
    g_ScriptNames.clear();
    g_GlobalInitCode.clear();
}

CInstance* GlobalSelf() { return reinterpret_cast<CInstance*>(g_GlobalObject); }

}  // namespace

// The script owns its code unit and text. Its name belongs to g_ScriptNames and its entry points
// into the code table, so neither is freed here.
CScript::~CScript()
{
    CCode_Destroy(code);
    MEM_FREE(text);
}

void CScript_Load(CScript* script, const uint8_t* data, size_t dataSize, uint32_t record)
{
    const datafile::Reader file(data, dataSize);
    // Earlier contents are released first, so one script can be loaded repeatedly. CScript_Prepare
    // has to run again afterwards, since both code and entry are now null.
    CCode_Destroy(script->code);
    script->code = nullptr;
    script->stream = nullptr;
    script->entry = nullptr;
    MEM_FREE(script->text);
    script->text = nullptr;
    int32_t second = -1;
    file.I32(size_t(record) + datafile::scpt::kCodeIndex, &second);
    script->codeIndex = second;
    if (!Code_IsCompiled && !Game_HasBytecode) {
        // Without any code the second word locates the script's source text.
        std::string_view source;
        // A string_view need not end in a zero byte, so it goes through std::string before being
        // duplicated as a C string.
        if (file.Text(uint32_t(second), &source)) script->text = String_Duplicate(std::string(source).c_str());
    }
}

// Attaches what Script_Execute will run: a code table entry in compiled mode, a new CCode unit in
// bytecode mode. With neither kind of code it returns false and the script keeps only its text.
bool CScript_Prepare(CScript* script)
{
    if (Code_IsCompiled) {
        if (!g_CodeTable || !g_CodeTable->codeEntries || script->codeIndex < 0 ||
            script->codeIndex >= g_CodeTable->codeEntryCount) {
            // Clears any older message, which Script_Prepare would otherwise print as the reason
            // for this failure.
            VM_ClearLastError();
            return false;
        }
        script->entry = &g_CodeTable->codeEntries[script->codeIndex];
        return true;
    }
    if (!Game_HasBytecode) return false;
    CCode_Destroy(script->code);
    script->code = CCode_Create(script->codeIndex, 0);
    return true;
}

CCode* CScript_GetCode(const CScript* script) { return script ? script->code : nullptr; }

const char* CScript_GetText(const CScript* script) { return script && script->text ? script->text : ""; }

bool Script_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const size_t dataSize = GameData_FileSize(body, length, data);
    const datafile::Reader file(data, dataSize);
    // The offset list must lie within the chunk, while records and names may be anywhere in the
    // file, hence two readers with different ends.
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("SCPT: the script list runs past its chunk; no scripts are read\n");
        return false;
    }
    // The vectors hold raw pointers, so shrinking them would lose what the dropped slots own.
    // Going from 10 scripts to 7 frees slots 7 to 9 first.
    for (size_t i = count; i < g_Scripts.size(); ++i) FreeSlot(i);
    g_Scripts.resize(count, nullptr);
    g_ScriptNames.resize(count, nullptr);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        FreeSlot(i);
        uint32_t record = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &record);
        // An offset of 0 marks an unused index. The slot stays null, so later scripts keep their
        // numbers, and this does not count as an error.
        if (record == 0) continue;
        uint32_t nameRef = 0;
        std::string_view name;
        if (!file.Contains(record, datafile::scpt::kRecordSize) ||
            !file.U32(size_t(record) + datafile::scpt::kName, &nameRef) || !file.Text(nameRef, &name)) {
            g_MainConsole->Output(
                "SCPT: script %u: its record or name lies outside the data file; the slot stays empty\n", i);
            ok = false;
            continue;
        }
        g_ScriptNames[i] = String_Duplicate(std::string(name).c_str());
        auto* script = new CScript();
        script->name = g_ScriptNames[i];
        CScript_Load(script, data, dataSize, record);
        g_Scripts[i] = script;
    }
    return ok;
}

bool Global_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const datafile::Reader chunk(data, base + length);
    // Cleared before the checks, so a rejected chunk leaves no set-up code from an earlier load to
    // run.
    g_GlobalInitCode.clear();
    uint32_t count = 0;
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("GLOB: the code list runs past its chunk; no global set-up code is read\n");
        return false;
    }
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t code = -1;
        chunk.I32(base + 4 + size_t(i) * 4, &code);
        // Only compiled mode has a table to check against; in bytecode mode the index is stored
        // unchecked. A rejected index leaves no gap, and the others keep their order.
        if (Code_IsCompiled && (!g_CodeTable || code < 0 || code >= g_CodeTable->codeEntryCount)) {
            g_MainConsole->Output("GLOB: code index %d is not in the code table; it is not run\n", code);
            ok = false;
            continue;
        }
        g_GlobalInitCode.push_back(code);
    }
    return ok;
}

void Script_Init() { FreeAll(); }
void Script_Free() { FreeAll(); }

// Every script is bound before any set-up code runs, because that code may call scripts by index.
// The first script that cannot be prepared stops everything, and no set-up code runs.
bool Script_Prepare()
{
    for (size_t i = 0; i < g_Scripts.size(); ++i) {
        CScript* script = g_Scripts[i];
        if (!script || CScript_Prepare(script)) continue;
        char text[1024 + 256];
        const char* reason = VM_LastErrorText();
        if (!reason || !reason[0]) reason = Code_IsCompiled ? "its code index is not in the code table" : "no code";
        std::snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", script->name, reason);
        Error_Show(text, true);
        return false;
    }
    // Set-up units run once, in list order, with the global object as both self and other. Each
    // unit is destroyed right after its run.
    for (int32_t index : g_GlobalInitCode) {
        CCode* unit = CCode_Create(index, 0);
        Value result;
        Value_SetUndefined(&result);
        Code_ExecuteReporting(GlobalSelf(), GlobalSelf(), unit, &result, 0);
        Value_Free(&result);
        CCode_Destroy(unit);
    }
    if (ObjectsAsValues) {
        for (size_t i = 0; i < g_Scripts.size(); ++i) {
            // Only scripts with a CCode unit get this extra run. In compiled mode code stays null,
            // so the loop passes over them all.
            if (!g_Scripts[i] || !g_Scripts[i]->code) continue;
            Value result;
            Value_SetUndefined(&result);
            Script_Execute(int32_t(i), GlobalSelf(), GlobalSelf(), 0, &result, nullptr);
            Value_Free(&result);
        }
    }
    return true;
}

int32_t Script_Count() { return int32_t(g_Scripts.size()); }

bool Script_Exists(int32_t index) { return Valid(index) && g_Scripts[size_t(index)]; }

const char* Script_GetName(int32_t index)
{
    if (!Script_Exists(index) || !g_ScriptNames[size_t(index)]) return "<undefined>";
    return g_ScriptNames[size_t(index)];
}

int32_t Script_FindByName(const char* name)
{
    if (!name) return -1;
    // Searches from the end, so of two scripts with the same name the higher index wins. The
    // decrement inside the test lets the unsigned counter reach 0 without wrapping: a size of 3
    // visits 2, 1, 0.
    for (size_t i = g_Scripts.size(); i-- > 0;)
        if (g_Scripts[i] && g_ScriptNames[i] && std::strcmp(g_ScriptNames[i], name) == 0) return int32_t(i);
    return -1;
}

CScript* Script_Get(int32_t index) { return Valid(index) ? g_Scripts[size_t(index)] : nullptr; }

// Takes over the argument values: after the call they are freed and undefined, so a caller that
// still needs one must keep its own copy. A negative count or a null array means no arguments. An
// index without a script returns at once and leaves result and arguments untouched.
void Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t count, Value* result, Value* arguments)
{
    CScript* script = Script_Get(index);
    if (!script) return;
    if (count < 0 || !arguments) count = 0;
    // Scripts call other scripts, so the outer call's arguments have to come back once the inner
    // one ends.
    const int32_t savedCount = Script_ArgumentCount;
    Value* const savedArguments = Script_Arguments;
    Script_ArgumentCount = count;
    Script_Arguments = arguments;

    if (!script->code) {
        if (script->entry && script->entry->function) {
            Value* inline_[16];
            // Compiled functions take an array of pointers to values, not the values themselves.
            // Up to 16 pointers fit on the stack; a call with 17 allocates the array and frees it
            // after the call.
            Value** pointers = count <= 16 ? inline_ : static_cast<Value**>(MEM_ALLOC(sizeof(Value*) * size_t(count)));
            for (int32_t i = 0; i < count; ++i) pointers[i] = &arguments[i];
            CodeEntry_Script(script->entry)(self, other, result, count, pointers);
            if (pointers != inline_) MEM_FREE(pointers);
        }
    } else if (!Code_ExecuteOrErrorText(self, other, script->code, result, 0)) {
        char text[1024];
        const char* reason = VM_LastErrorText();
        // The reason is copied into text before Error_Last is released, so it may point into that
        // very string.
        std::snprintf(text, sizeof text, "In script %s:\n%s", script->name, reason ? reason : "");
        SharedString* kept = SharedString_New(text);
        SharedString_Release(Error_Last);
        Error_Last = kept;
    }

    for (int32_t i = 0; i < count; ++i) {
        Value_Free(&arguments[i]);
        // Leaves each slot as a valid undefined value, so the array holds no reference to what was
        // just freed.
        Value_SetUndefined(&arguments[i]);
    }
    Script_ArgumentCount = savedCount;
    Script_Arguments = savedArguments;
}
