/*
 * Keeps a fixed table of names and scores in memory and converts it to and from a small tagged
 * binary file. HighScore_LoadFile feeds the file to HighScore_Decode, and HighScore_SaveIfChanged
 * writes what HighScore_Encode builds. The table owns its name texts, so replacing an entry goes
 * through Store or frees the old text by hand. Only HighScore_Add raises the changed flag, while
 * loading and saving lower it.
 */
#include "runner/run/highscore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

namespace {

constexpr const char* kFileName = "hiscore.dat";
constexpr uint32_t kTag = 0x43534948;  // "HISC"
constexpr uint32_t kLongestName = 256;
constexpr uint8_t kPadding = 0xF0;

struct Entry {
    char* name = nullptr;  // memory-manager text, or null
    int32_t score = 0;
};
Entry g_Entries[kHighScoreEntries];
bool g_Changed = false;
// The last load found a file it could not read whole.
bool g_FileDamaged = false;

struct Texts {
    SharedString* font = nullptr;
    SharedString* caption = nullptr;
    SharedString* empty = nullptr;
    SharedString* closeHint = nullptr;
    Texts()
    {
        font = SharedString_New("Times New Roman");
        caption = SharedString_New("Top Ten Players");
        empty = SharedString_New("<nobody>");
        closeHint = SharedString_New("press <Escape> to close");
    }
    void Release()
    {
        for (SharedString** s : {&font, &caption, &empty, &closeHint}) *s = SharedString_Release(*s);
    }
};
// Built before first use and released once, at process exit.
Texts& TableTexts()
{
    // The block lives on the heap and is never deleted, so it still exists when the exit handler
    // runs HighScore_Free.
    static Texts* texts = [] {
        auto* t = new Texts;
        std::atexit(HighScore_Free);
        return t;
    }();
    return *texts;
}

bool InRange(int32_t i) { return i >= 1 && i <= kHighScoreEntries; }

char* Copy(const char* text) { return String_Concat(text ? text : "", nullptr); }

// Takes ownership of name, which must be null or memory-manager text, and frees the one it
// replaces.
void Store(Entry* e, char* name, int32_t score)
{
    MEM_FREE(e->name);
    e->name = name;
    e->score = score;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out->push_back(uint8_t(v >> (8 * k)));
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

void HighScore_Set(int32_t i, const char* name, int32_t score)
{
    if (!InRange(i)) return;
    // The copy is made before Store frees the old text, so a name that came from this same entry
    // works.
    Store(&g_Entries[i - 1], Copy(name), score);
}

int32_t HighScore_GetValue(int32_t i) { return InRange(i) ? g_Entries[i - 1].score : 0; }

const char* HighScore_GetName(int32_t i) { return InRange(i) ? g_Entries[i - 1].name : ""; }

void HighScore_Clear()
{
    for (int32_t i = 1; i <= kHighScoreEntries; ++i) HighScore_Set(i, HighScore_DefaultName(), 0);
}

void HighScore_Add(const char* name, int32_t score)
{
    // Passing equal scores puts a tie below the older entry: with 50, 40, 40, 10 a new 40 goes to
    // position 3, counted from 0.
    int32_t p = 0;
    while (p < kHighScoreEntries && g_Entries[p].score >= score) ++p;
    if (p == kHighScoreEntries) return;
    MEM_FREE(g_Entries[kHighScoreEntries - 1].name);
    // Moves the name pointers without copying their texts. Slot p is then overwritten without a
    // free, because its old text has moved down or, for the last slot, is already gone.
    for (int32_t k = kHighScoreEntries - 1; k > p; --k) g_Entries[k] = g_Entries[k - 1];
    g_Entries[p].name = Copy(name);
    g_Entries[p].score = score;
    g_Changed = true;
}

void HighScore_Show() {}

bool HighScore_Changed() { return g_Changed; }

void HighScore_SetDefaultName(const char* name)
{
    Texts& t = TableTexts();
    SharedString_Release(t.empty);
    t.empty = SharedString_New(name ? name : "");
}

const char* HighScore_DefaultName()
{
    const SharedString* s = TableTexts().empty;
    return s && s->text ? s->text : "";
}

std::vector<uint8_t> HighScore_Encode()
{
    std::vector<uint8_t> out;
    PutU32(&out, kTag);
    // Holds the place of the total size, which is known only at the end.
    PutU32(&out, 0);
    for (const Entry& e : g_Entries) {
        if (!e.name) {
            PutU32(&out, 0);
            PutU32(&out, 0);
            continue;
        }
        const auto length = uint32_t(std::strlen(e.name));
        PutU32(&out, length);
        // A 5-byte name takes 4 + 5 + 3 padding + 4 bytes, 16 in all, so each entry starts on a
        // multiple of 4.
        out.insert(out.end(), e.name, e.name + length);
        while (out.size() % 4 != 0) out.push_back(kPadding);
        PutU32(&out, uint32_t(e.score));
    }
    const auto total = uint32_t(out.size());
    for (int k = 0; k < 4; ++k) out[size_t(4 + k)] = uint8_t(total >> (8 * k));
    return out;
}

bool HighScore_Decode(const uint8_t* bytes, size_t size)
{
    g_Changed = false;
    if (!bytes || size < 8 || GetU32(bytes) != kTag || GetU32(bytes + 4) > size) return false;
    size_t at = 8;
    for (Entry& e : g_Entries) {
        if (size - at < 4) return false;
        const uint32_t length = GetU32(bytes + at);
        if (length > kLongestName) return false;
        // Rounds up to a multiple of 4 as the encoder does: 5 gives 8, and 8 stays 8.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (size - at - 4 < padded + 4) return false;
        char* name = nullptr;
        if (length > 0) {
            name = static_cast<char*>(MEM_ALLOC(length + 1));
            std::memcpy(name, bytes + at + 4, length);
            name[length] = 0;
        }
        at += 4 + padded;
        // Entries before a fault are already replaced when it is met; later ones keep their old
        // contents.
        Store(&e, name, int32_t(GetU32(bytes + at)));
        at += 4;
    }
    return true;
}

void HighScore_LoadFile()
{
    g_FileDamaged = false;
    size_t size = 0;
    unsigned char* bytes = LoadSave_ReadSaveFile(kFileName, &size);
    if (!bytes) {
        g_Changed = false;
        return;
    }
    g_FileDamaged = !HighScore_Decode(bytes, size);
    MEM_FREE(bytes);
}

void HighScore_SaveIfChanged()
{
    if (!g_Changed) return;
    g_Changed = false;
    if (g_FileDamaged) {
        const std::string path = LoadSave_ResolveWritePath(kFileName);
        // The damaged mark falls only when the rename succeeds; otherwise the next changed save
        // tries it again.
        if (std::rename(path.c_str(), (path + ".damaged").c_str()) == 0) g_FileDamaged = false;
    }
    const std::vector<uint8_t> bytes = HighScore_Encode();
    LoadSave_WriteFile(kFileName, bytes.data(), bytes.size());
}

void HighScore_Free()
{
    for (Entry& e : g_Entries) Store(&e, nullptr, 0);
    TableTexts().Release();
}
