// Extension packages: named groups of library files whose functions scripts
// call by id (500000 + the extension id), with initialisation and
// finalisation functions run when the game starts and ends.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/extension/extension_call.h"

struct Value;
class CExtensionPackage;

class CExtensionFunction {
public:
    static constexpr int32_t kMaxArguments = 16;
    // Neither real nor string: what every type starts as.
    static constexpr int32_t kUnsetType = 2;

    std::string scriptName;
    std::string externalName;
    int32_t callingKind = 0;
    int32_t id = -1;
    int32_t argumentCount = 0;
    int32_t resultType = kUnsetType;
    const CExtensionPackage* package = nullptr;

    int32_t ArgumentType(int32_t position) const;
    // Positions of 16 and more are ignored.
    void SetArgumentType(int32_t position, int32_t type);

private:
    int32_t argumentTypes_[kMaxArguments] = {kUnsetType, kUnsetType, kUnsetType, kUnsetType, kUnsetType, kUnsetType,
                                             kUnsetType, kUnsetType, kUnsetType, kUnsetType, kUnsetType, kUnsetType,
                                             kUnsetType, kUnsetType, kUnsetType, kUnsetType};
};

struct CExtensionConstant {
    std::string name;
    std::string value;
};

class CExtensionFile {
public:
    std::string fileName;
    int32_t kind = 0;
    std::string initialisationName;
    std::string finalisationName;
    std::vector<std::unique_ptr<CExtensionFunction>> functions;
    std::vector<std::unique_ptr<CExtensionConstant>> constants;

    // Objects beyond the new size are deleted, new slots get empty objects.
    void ResizeFunctions(size_t count);
    void ResizeConstants(size_t count);
};

class CExtensionPackage {
public:
    // Named "temp<n>" with n drawn from the shared generator (0 to 998).
    CExtensionPackage();

    std::string name;
    std::string secondText;
    std::string thirdText;
    std::vector<std::unique_ptr<CExtensionFile>> files;

    void ResizeFiles(size_t count);
};

// Forgets every package and table (before a game's chunks are read).
void Extension_Reset();
// Reads the EXTN chunk; false, with a line naming the chunk, when a record,
// count or text lies outside the data file.
bool Extension_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
// Drops the maker's own package, defines the constants and binds every
// function to its library.
bool Extension_Prepare();
// The extension id of the first function of that script name; -1 when none.
int32_t Extension_FindFunction(const char* name);
// Run the initialisation or finalisation functions in package, file order;
// false after a fatal error for one that cannot be found or fails.
bool Extension_Initialise();
bool Extension_Finalise();

// The package table and the per-id tables, for inspection.
const std::vector<std::unique_ptr<CExtensionPackage>>& Extension_Packages();
int32_t Extension_MaxId();
int32_t Extension_DllId(int32_t id);
int32_t Extension_Kind(int32_t id);
const CExtensionFunction* Extension_Function(int32_t id);
