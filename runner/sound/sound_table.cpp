// The legacy sound table: the data file's sounds when the game leaves the
// audio engine off, and sounds added from files at run time.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/datafile_format.h"
#include "runner/sound/audio.h"
#include "runner/sound/legacy_sound.h"

namespace {

// Nine 4-byte fields, at offsets 0 to 32. One Contains check over this size covers all the field
// reads in Sound_Init.
constexpr size_t kRecordSize = 36;

// The number of slots, empty ones included. It doubles as the next id that Sound_Add hands out.
int32_t g_Count = 0;
std::vector<std::unique_ptr<LegacySound>> g_Records;
// Parallel to the records; a name without a record is kept as it is.
std::vector<std::unique_ptr<std::string>> g_Names;

// Both vectors change size together, so an index that is valid for one is valid for the other.
void Resize(size_t count)
{
    g_Records.resize(count);
    g_Names.resize(count);
}

// Tests the range alone: the slot may still be empty, which Sound_Exists checks as well.
bool Good(int32_t id) { return id >= 0 && id < g_Count && size_t(id) < g_Records.size(); }

}  // namespace

void Sound_Reset()
{
    g_Records.clear();
    g_Names.clear();
    g_Count = 0;
}

bool Sound_Init(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize)
{
    g_MainConsole->Output("Sound_Init()\n");
    const datafile::Reader file(fileStart, fileSize);
    const size_t at = size_t(body - fileStart);
    uint32_t count = 0;
    // The size < 4 test comes first so that size - 4 cannot wrap. A 12-byte body has room for (12
    // - 4) / 4 = 2 offsets at most.
    if (size < 4 || !file.U32(at, &count) || count > (size - 4) / 4) {
        g_MainConsole->Output("Format error loading %s\n", "SOND");
        return false;
    }
    g_Count = int32_t(count);
    Resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        file.U32(at + 4 + 4 * size_t(i), &offset);
        // A zero offset leaves the slot empty, so later sounds keep the ids the file gives them.
        if (offset == 0) continue;
        if (!file.Contains(offset, kRecordSize)) {
            g_MainConsole->Output("Format error loading %s\n", "SOND");
            return false;
        }
        uint32_t nameRef = 0, typeRef = 0, fileRef = 0, preload = 0;
        LegacySoundRecord r;
        file.U32(offset, &nameRef);
        file.I32(offset + 4, &r.kind);
        file.U32(offset + 8, &typeRef);
        file.U32(offset + 12, &fileRef);
        file.I32(offset + 16, &r.effects);
        file.F32(offset + 20, &r.volume);
        file.F32(offset + 24, &r.pan);
        file.U32(offset + 28, &preload);
        file.I32(offset + 32, &r.audioIndex);
        r.preload = preload != 0;
        std::string_view name;
        file.Text(typeRef, &r.extension);
        file.Text(fileRef, &r.fileName);
        file.Text(nameRef, &name);
        g_Records[i] = std::make_unique<LegacySound>();
        g_Records[i]->LoadFromChunk(r);
        g_Names[i] = std::make_unique<std::string>(name);
    }
    return true;
}

// Needs the records that Sound_Init made: each one looks up its wave by the audioIndex read there.
bool Wave_Init(const uint8_t* body, uint32_t size, const uint8_t* fileStart, size_t fileSize)
{
    g_MainConsole->Output("Wave_Init()\n");
    AudioWaveTable table;
    if (!AudioWaveTable_Open(&table, body, size, fileStart, fileSize)) return false;
    for (auto& r : g_Records)
        if (r) AudioWaveTable_Find(table, r->audioIndex, &r->wave);
    return true;
}

bool Sound_PrepareAll()
{
    for (int32_t i = 0; i < g_Count && size_t(i) < g_Records.size(); ++i)
        if (g_Records[size_t(i)]) g_Records[size_t(i)]->Restore();
    return true;
}

int32_t Sound_GetCount() { return g_Count; }

bool Sound_Exists(int32_t id) { return Good(id) && g_Records[size_t(id)]; }

LegacySound* Sound_GetRecord(int32_t id) { return Good(id) ? g_Records[size_t(id)].get() : nullptr; }

const char* Sound_GetName(int32_t id)
{
    if (!Sound_Exists(id) || size_t(id) >= g_Names.size() || !g_Names[size_t(id)]) return "<undefined>";
    return g_Names[size_t(id)]->c_str();
}

int32_t Sound_Find(const char* name)
{
    if (!name) return -1;
    // Linear search; among equal names the lowest id wins. Deleted slots have neither record nor
    // name and are passed over.
    for (int32_t i = 0; i < g_Count && size_t(i) < g_Records.size(); ++i)
        if (g_Records[size_t(i)] && g_Names[size_t(i)] && *g_Names[size_t(i)] == name) return i;
    return -1;
}

// The new slot goes at the end and stays taken even when the load fails and -1 is returned, so the
// next call gets a higher id. A null file name is stored as an empty name.
int32_t Sound_Add(const char* fileName, int32_t kind, bool preload)
{
    const int32_t id = g_Count++;
    Resize(size_t(g_Count));
    g_Names[size_t(id)] = std::make_unique<std::string>(fileName ? fileName : "");
    g_Records[size_t(id)] = std::make_unique<LegacySound>();
    return g_Records[size_t(id)]->LoadFromFile(fileName, kind, preload) ? id : -1;
}

// Also fills an empty slot, since Good does not ask for a record. The old record is destroyed
// before the new file is loaded, and the slot's name stays as it was.
bool Sound_Replace(int32_t id, const char* fileName, int32_t kind, bool preload)
{
    if (!Good(id)) return false;
    g_Records[size_t(id)] = std::make_unique<LegacySound>();
    return g_Records[size_t(id)]->LoadFromFile(fileName, kind, preload);
}

bool Sound_Replace(int32_t id, const char* fileName)
{
    // Takes kind and preload from the old record while it still exists; an empty slot falls back
    // to kind 0 with preloading.
    const LegacySound* old = Sound_GetRecord(id);
    return Sound_Replace(id, fileName, old ? old->kind : 0, old ? old->preload : true);
}

// Empties the slot without lowering g_Count, so the other ids stay valid and this one is not
// handed out again by Sound_Add.
bool Sound_Delete(int32_t id)
{
    if (!Sound_Exists(id)) return false;
    g_Records[size_t(id)].reset();
    g_Names[size_t(id)].reset();
    return true;
}

void Sound_Shutdown() { Sound_Reset(); }
