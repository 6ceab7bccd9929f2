// Ini text: [sections] of key=value lines, with # and ; comments.
#pragma once
#include <string>
#include <vector>

struct IniKey {
    std::string name;
    std::string value;
};
struct IniSection {
    std::string name;
    std::vector<IniKey> keys;  // oldest first; list order is the reverse
};

struct IniFile {
    std::string fileName;  // empty: none
    std::vector<IniSection> sections;  // oldest first; list order is the reverse
    bool dirty = false;
    int line = 0;
};

IniFile* IniFile_Create();
// With load, reads the file from the save area, else beside the game.
IniFile* IniFile_Open(const char* fileName, bool load);
IniFile* IniFile_OpenText(const char* text);
void IniFile_Free(IniFile* ini);

const char* Ini_GetValue(const IniFile* ini, const char* section, const char* key);
const char* Ini_GetString(const IniFile* ini, const char* section, const char* key, const char* def);
int Ini_GetInt(const IniFile* ini, const char* section, const char* key, int def);
// False for a null section or key, and for a section, key or value that would
// not read back exactly as given.
bool Ini_WriteString(IniFile* ini, const char* section, const char* key, const char* value);
bool Ini_DeleteKey(IniFile* ini, const char* section, const char* key);
bool Ini_DeleteSection(IniFile* ini, const char* section);
// The serialised text (free with MEM_FREE); also writes the file when dirty
// and named.
char* Ini_ToText(IniFile* ini);

// The scripts' one current ini (the ini_* builtins), also called directly by
// compiled game code. Opening closes the current one first, writing it when
// it changed.
void Ini_Open(const char* fileName);
void Ini_OpenFromText(const char* text);
double Ini_ReadReal(const char* section, const char* key, double def);
void Ini_WriteReal(const char* section, const char* key, double value);
// Frees the current ini without writing it.
void Ini_Drop();
