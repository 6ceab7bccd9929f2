// Feeds arbitrary text to the ini reader the way options.ini and a game's own
// ini files reach it, and checks that the writer gives back what was read and
// what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/memory.h"
#include "runner/io/ini.h"
#include "runner/core/options.h"

namespace {

std::string ToText(IniFile* ini)
{
    char* t = Ini_ToText(ini);
    std::string s = t;
    MEM_FREE(t);
    return s;
}

// Reading the written text stores everything in the opposite order.
bool SameReversed(const IniFile* a, const IniFile* b)
{
    const size_t n = a->sections.size();
    if (b->sections.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const IniSection& x = a->sections[i];
        const IniSection& y = b->sections[n - 1 - i];
        if (x.name != y.name || x.keys.size() != y.keys.size()) return false;
        const size_t m = x.keys.size();
        for (size_t j = 0; j < m; ++j)
            if (x.keys[j].name != y.keys[m - 1 - j].name || x.keys[j].value != y.keys[m - 1 - j].value) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    IniFile* ini = IniFile_OpenText(text.c_str());
    Run_ReadOptionsIni(ini);
    IniFile* back = IniFile_OpenText(ToText(ini).c_str());
    if (!SameReversed(ini, back)) std::abort();
    IniFile_Free(back);

    // The input's NUL-separated pieces as a section, key and value to write:
    // accepted means it reads back exactly.
    std::string piece[3];
    size_t at = 0;
    for (std::string& p : piece) {
        if (at > size) break;
        size_t end = text.find('\0', at);
        if (end == std::string::npos) end = size;
        p = text.substr(at, end - at);
        at = end + 1;
    }
    IniFile* fresh = IniFile_Create();
    // The command section is not stored.
    if (piece[0] != "SYSTEM_COMMAND" && Ini_WriteString(fresh, piece[0].c_str(), piece[1].c_str(), piece[2].c_str())) {
        IniFile* read = IniFile_OpenText(ToText(fresh).c_str());
        const char* got = Ini_GetValue(read, piece[0].c_str(), piece[1].c_str());
        if (!got || piece[2] != got) std::abort();
        IniFile_Free(read);
    }
    IniFile_Free(fresh);
    IniFile_Free(ini);
    return 0;
}
