#include "runner/io/ini.h"

#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

namespace {

struct Parser {
    const char* text;
    size_t len;
    size_t pos = 0;
    int* line;

    bool AtEnd() const { return pos >= len; }
    char Peek() const { return text[pos]; }

    // Skips blanks and comments; true when a line feed was crossed.
    bool SkipBlanks()
    {
        bool crossedLine = false;
        while (!AtEnd()) {
            char c = Peek();
            if (c == '#' || c == ';') {
                while (!AtEnd() && Peek() != '\n') ++pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (c == '\n') {
                    ++*line;
                    crossedLine = true;
                }
                ++pos;
            } else {
                break;
            }
        }
        return crossedLine;
    }

    // Reads "[name]"; false when no complete header follows.
    bool ReadSection(std::string* name)
    {
        SkipBlanks();
        while (!AtEnd() && Peek() != '[') ++pos;
        if (AtEnd()) return false;
        const size_t start = ++pos;
        while (!AtEnd() && Peek() != ']') ++pos;
        if (AtEnd()) return false;
        name->assign(text + start, pos - start);
        ++pos;
        return true;
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ';'; }

    // Reads one key; false when there is none here.
    bool ReadKey(IniKey* key, bool* dropped)
    {
        *dropped = false;
        SkipBlanks();
        if (AtEnd() || Peek() == '[') return false;
        const size_t start = pos;
        while (!AtEnd() && Peek() != '=') ++pos;
        if (AtEnd()) return false;
        size_t end = pos;
        while (end > start && IsBlank(text[end - 1])) --end;
        key->name.assign(text + start, end - start);
        ++pos;  // '='
        if (SkipBlanks()) {
            *dropped = true;  // nothing on the key's own line
            return true;
        }
        if (AtEnd()) {
            key->value.clear();
            return true;
        }
        const char q = Peek();
        if (q == '"' || q == '\'') {
            const size_t vs = ++pos;
            while (!AtEnd() && Peek() != q && Peek() != '\n' && Peek() != '\r') ++pos;
            key->value.assign(text + vs, pos - vs);
            while (!AtEnd() && Peek() != '\n') ++pos;
        } else {
            const size_t vs = pos;
            while (!AtEnd() && Peek() != '#' && Peek() != ';' && Peek() != '\r' && Peek() != '\n') ++pos;
            size_t ve = pos;
            while (ve > vs && (text[ve - 1] == ' ' || text[ve - 1] == '\t')) --ve;
            key->value.assign(text + vs, ve - vs);
        }
        return true;
    }
};

void Parse(IniFile* ini, const char* text, size_t len)
{
    Parser p{text, len, 0, &ini->line};
    if (len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) p.pos = 3;
    std::string name;
    if (!p.ReadSection(&name)) return;
    ini->sections.insert(ini->sections.begin(), IniSection{name, {}});
    while (!p.AtEnd()) {
        IniKey key;
        bool dropped;
        if (p.ReadKey(&key, &dropped)) {
            if (!dropped) {
                auto& keys = ini->sections.front().keys;
                keys.insert(keys.begin(), std::move(key));
            }
            continue;
        }
        if (p.AtEnd() || p.Peek() != '[') break;
        if (!p.ReadSection(&name)) break;
        ini->sections.insert(ini->sections.begin(), IniSection{name, {}});
    }
}

IniSection* FindSection(IniFile* ini, const char* section)
{
    for (IniSection& s : ini->sections)
        if (s.name == section) return &s;
    return nullptr;
}

// Double quotes as the format writes them; a value that holds a double quote
// takes single quotes (or none) so it reads back as written.
std::string QuoteValue(const std::string& v)
{
    if (v.find('"') == std::string::npos) return '"' + v + '"';
    if (v.find('\'') == std::string::npos && v.find_first_of("\r\n") == std::string::npos) return '\'' + v + '\'';
    return v;
}

}  // namespace

IniFile* IniFile_Create() { return new IniFile; }

IniFile* IniFile_OpenText(const char* text)
{
    IniFile* ini = IniFile_Create();
    if (text) Parse(ini, text, std::strlen(text));
    return ini;
}

IniFile* IniFile_Open(const char* fileName, bool load)
{
    IniFile* ini = IniFile_Create();
    ini->fileName = fileName ? fileName : "";
    if (load && fileName) {
        size_t size = 0;
        unsigned char* data = LoadSave_FileExistsForWrite(fileName) ? LoadSave_ReadSaveFile(fileName, &size)
                                                                    : LoadSave_ReadFile(fileName, &size);
        if (data) {
            Parse(ini, reinterpret_cast<const char*>(data), size);
            MEM_FREE(data);
        }
    }
    return ini;
}

void IniFile_Free(IniFile* ini) { delete ini; }

const char* Ini_GetValue(const IniFile* ini, const char* section, const char* key)
{
    if (!ini || !section || !key) return nullptr;
    for (const IniSection& s : ini->sections) {
        if (s.name != section) continue;
        for (const IniKey& k : s.keys)
            if (k.name == key) return k.value.c_str();
        return nullptr;
    }
    return nullptr;
}

const char* Ini_GetString(const IniFile* ini, const char* section, const char* key, const char* def)
{
    const char* v = Ini_GetValue(ini, section, key);
    return v ? v : def;
}

int Ini_GetInt(const IniFile* ini, const char* section, const char* key, int def)
{
    const char* v = Ini_GetValue(ini, section, key);
    return v ? std::atoi(v) : def;
}

bool Ini_WriteString(IniFile* ini, const char* section, const char* key, const char* value)
{
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            MEM_FREE(Ini_ToText(ini));
        return true;
    }
    if (!section || !key) return false;
    IniSection* s = FindSection(ini, section);
    if (!s) {
        ini->sections.insert(ini->sections.begin(), IniSection{section, {}});
        s = &ini->sections.front();
    }
    IniKey* k = nullptr;
    for (IniKey& each : s->keys)
        if (each.name == key) {
            k = &each;
            break;
        }
    if (!k) {
        s->keys.insert(s->keys.begin(), IniKey{key, {}});
        k = &s->keys.front();
    }
    k->value = value ? value : "";
    ini->dirty = true;
    return true;
}

bool Ini_DeleteKey(IniFile* ini, const char* section, const char* key)
{
    if (!section || !key) return false;
    IniSection* s = FindSection(ini, section);
    if (!s) return false;
    for (auto it = s->keys.begin(); it != s->keys.end(); ++it)
        if (it->name == key) {
            s->keys.erase(it);
            ini->dirty = true;
            return true;
        }
    return false;
}

bool Ini_DeleteSection(IniFile* ini, const char* section)
{
    if (!section) return false;
    for (auto it = ini->sections.begin(); it != ini->sections.end(); ++it)
        if (it->name == section) {
            ini->sections.erase(it);
            ini->dirty = true;
            return true;
        }
    return false;
}

char* Ini_ToText(IniFile* ini)
{
    std::string out;
    for (const IniSection& s : ini->sections) {
        out += "[" + s.name + "]\r\n";
        for (const IniKey& k : s.keys) out += k.name + "=" + QuoteValue(k.value) + "\r\n";
    }
    if (ini->dirty && !ini->fileName.empty()) {
        if (LoadSave_WriteFile(ini->fileName.c_str(), out.data(), out.size())) ini->dirty = false;
    }
    char* text = static_cast<char*>(MEM_ALLOC_NOCLEAR(out.size() + 1));
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}
