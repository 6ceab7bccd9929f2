/*
 * Parses ini text into sections and keys held in memory, looks them up and edits them there, and
 * turns them back into text. Parse walks the text once with a Parser and appends what it finds, so
 * the newest entry sits last; lookups search from the back and let the last duplicate win. Edits
 * set the dirty flag, and Ini_ToText is where a dirty, named ini reaches its file. Comments are
 * skipped while parsing and do not come back in the written text.
 */
#include "runner/io/ini.h"

#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

namespace {

// A cursor over text that need not end in a zero, so AtEnd has to be checked before Peek. The line
// pointer leads into the IniFile and advances where SkipBlanks crosses a line feed.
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
            // A comment is read up to its line feed, which stays for the next round to count and
            // to report as crossed.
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
        // Whatever stands before the bracket is passed over, so keys above the first section are
        // ignored.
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
        // The bracket is left unread for Parse, which then calls ReadSection.
        if (AtEnd() || Peek() == '[') return false;
        const size_t start = pos;
        while (!AtEnd() && Peek() != '=') ++pos;
        if (AtEnd()) return false;
        size_t end = pos;
        while (end > start && IsBlank(text[end - 1])) --end;
        key->name.assign(text + start, end - start);
        ++pos;  // '='
        // For "a=" followed by a line "b=2", SkipBlanks crosses the line feed, a is dropped and
        // the cursor already stands on b. QuoteValue writes an empty value as two quotes, so it is
        // not lost this way.
        if (SkipBlanks()) {
            *dropped = true;  // nothing on the key's own line
            return true;
        }
        // "a=" at the very end of the text crosses no line feed and is kept with an empty value.
        if (AtEnd()) {
            key->value.clear();
            return true;
        }
        const char q = Peek();
        if (q == '"' || q == '\'') {
            // There are no escapes: the value ends at the same quote or at the line's end, and the
            // rest of the line is ignored.
            const size_t vs = ++pos;
            while (!AtEnd() && Peek() != q && Peek() != '\n' && Peek() != '\r') ++pos;
            key->value.assign(text + vs, pos - vs);
            while (!AtEnd() && Peek() != '\n') ++pos;
        } else {
            // "a= 12 ; note" gives 12: SkipBlanks took the leading space, the scan stops at the
            // semicolon and the space before it is trimmed.
            const size_t vs = pos;
            while (!AtEnd() && Peek() != '#' && Peek() != ';' && Peek() != '\r' && Peek() != '\n') ++pos;
            size_t ve = pos;
            while (ve > vs && (text[ve - 1] == ' ' || text[ve - 1] == '\t')) --ve;
            key->value.assign(text + vs, ve - vs);
        }
        return true;
    }
};

// Appends straight to the lists without setting dirty, so loading alone causes no write. A
// repeated header opens another section of the same name, which hides the earlier one from
// FindNamed.
void Parse(IniFile* ini, const char* text, size_t len)
{
    Parser p{text, len, 0, &ini->line};
    if (len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) p.pos = 3;
    std::string name;
    if (!p.ReadSection(&name)) return;
    ini->sections.push_back(IniSection{name, {}});
    while (!p.AtEnd()) {
        IniKey key;
        bool dropped;
        if (p.ReadKey(&key, &dropped)) {
            if (!dropped) ini->sections.back().keys.push_back(std::move(key));
            continue;
        }
        if (p.AtEnd() || p.Peek() != '[') break;
        if (!p.ReadSection(&name)) break;
        ini->sections.push_back(IniSection{name, {}});
    }
}

// The first match in list order, which is the last one stored.
template <typename List, typename Name>
auto FindNamed(List& list, const Name& name) -> decltype(&list.front())
{
    // The result points into the vector itself, so an append or erase on that list can make it
    // stale.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Double quotes as the format writes them; a value that holds a double quote
// takes single quotes (or none) so it reads back as written.
std::string QuoteValue(const std::string& v)
{
    // Text without double quotes is wrapped in them, say "hi" gets single quotes, and text with
    // both kinds goes out bare. ReadsBack decides whether the result survives parsing.
    if (v.find('"') == std::string::npos) return '"' + v + '"';
    if (v.find('\'') == std::string::npos && v.find_first_of("\r\n") == std::string::npos) return '\'' + v + '\'';
    return v;
}

// Whether a key written out reads back exactly as given; names with a line
// break are refused outright.
bool ReadsBack(const char* section, const char* key, const char* value)
{
    if (std::strpbrk(section, "\r\n") || std::strpbrk(key, "\r\n")) return false;
    // Running the written form through Parse keeps the rules in one place. Key a=b, for example,
    // comes back as key a and is refused.
    const std::string text = std::string("[") + section + "]\r\n" + key + "=" + QuoteValue(value) + "\r\n";
    IniFile probe;
    Parse(&probe, text.data(), text.size());
    return probe.sections.size() == 1 && probe.sections[0].name == section && probe.sections[0].keys.size() == 1 &&
           probe.sections[0].keys[0].name == key && probe.sections[0].keys[0].value == value;
}

}  // namespace

IniFile* IniFile_Create() { return new IniFile; }

// The ini gets no file name, so Ini_ToText returns its text but writes no file.
IniFile* IniFile_OpenText(const char* text)
{
    IniFile* ini = IniFile_Create();
    if (text) Parse(ini, text, std::strlen(text));
    return ini;
}

// A file that cannot be read leaves an empty ini that still has its name, so later changes can be
// saved under it.
IniFile* IniFile_Open(const char* fileName, bool load)
{
    IniFile* ini = IniFile_Create();
    ini->fileName = fileName ? fileName : "";
    if (load && fileName) {
        size_t size = 0;
        unsigned char* data = LoadSave_ReadSaveOrGameFile(fileName, &size);
        if (data) {
            Parse(ini, reinterpret_cast<const char*>(data), size);
            MEM_FREE(data);
        }
    }
    return ini;
}

void IniFile_Free(IniFile* ini) { delete ini; }

// The pointer belongs to the ini: use it before the ini is next changed or freed.
const char* Ini_GetValue(const IniFile* ini, const char* section, const char* key)
{
    if (!ini || !section || !key) return nullptr;
    const IniSection* s = FindNamed(ini->sections, section);
    if (!s) return nullptr;
    const IniKey* k = FindNamed(s->keys, key);
    return k ? k->value.c_str() : nullptr;
}

const char* Ini_GetString(const IniFile* ini, const char* section, const char* key, const char* def)
{
    const char* v = Ini_GetValue(ini, section, key);
    return v ? v : def;
}

// The default covers a missing key only; a value is read by its leading digits, so 12abc gives 12
// and abc gives 0.
int Ini_GetInt(const IniFile* ini, const char* section, const char* key, int def)
{
    const char* v = Ini_GetValue(ini, section, key);
    return v ? std::atoi(v) : def;
}

bool Ini_WriteString(IniFile* ini, const char* section, const char* key, const char* value)
{
    // This section name is a command channel and is not stored. The flush command calls Ini_ToText
    // for its file write and discards the text.
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            MEM_FREE(Ini_ToText(ini));
        return true;
    }
    if (!section || !key) return false;
    if (!value) value = "";
    // What cannot be read back as written (a section or key a line break,
    // bracket or equals sign would split) is refused, not written raw.
    if (!ReadsBack(section, key, value)) return false;
    IniSection* s = FindNamed(ini->sections, section);
    if (!s) {
        // The pointer is taken after the append, which may move the vector's elements.
        ini->sections.push_back(IniSection{section, {}});
        s = &ini->sections.back();
    }
    IniKey* k = FindNamed(s->keys, key);
    if (!k) {
        s->keys.push_back(IniKey{key, {}});
        k = &s->keys.back();
    }
    k->value = value;
    ini->dirty = true;
    return true;
}

// Removes the newest match only; an older duplicate from the parsed text becomes visible
// afterwards.
bool Ini_DeleteKey(IniFile* ini, const char* section, const char* key)
{
    if (!section || !key) return false;
    IniSection* s = FindNamed(ini->sections, section);
    IniKey* k = s ? FindNamed(s->keys, key) : nullptr;
    if (!k) return false;
    // The pointer's distance from the start of the data gives the index to erase.
    s->keys.erase(s->keys.begin() + (k - s->keys.data()));
    ini->dirty = true;
    return true;
}

bool Ini_DeleteSection(IniFile* ini, const char* section)
{
    if (!section) return false;
    IniSection* s = FindNamed(ini->sections, section);
    if (!s) return false;
    ini->sections.erase(ini->sections.begin() + (s - ini->sections.data()));
    ini->dirty = true;
    return true;
}

char* Ini_ToText(IniFile* ini)
{
    std::string out;
    // List order: the newest first.
    for (auto s = ini->sections.rbegin(); s != ini->sections.rend(); ++s) {
        out += "[" + s->name + "]\r\n";
        for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k) out += k->name + "=" + QuoteValue(k->value) + "\r\n";
    }
    // The flag is cleared only after a successful write, so a failed save is tried again by the
    // next call.
    if (ini->dirty && !ini->fileName.empty()) {
        if (LoadSave_WriteFile(ini->fileName.c_str(), out.data(), out.size())) ini->dirty = false;
    }
    // The extra byte takes the terminating zero from c_str.
    char* text = static_cast<char*>(MEM_ALLOC_NOCLEAR(out.size() + 1));
    std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}
