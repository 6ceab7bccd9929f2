// The extension packages of a data file (its EXTN chunk): packages of
// library files, each offering functions that scripts call by id.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

struct ExtensionFunction {
    std::string name;  // what scripts call it
    uint32_t id = 0;   // the extension id; scripts reach it as 500000 + id
    uint32_t callingKind = 12;
    uint32_t resultType = 0;  // 1 string, any other value real
    std::string externalName;  // the library's exported name
    std::vector<uint32_t> argumentTypes;
    bool operator==(const ExtensionFunction&) const = default;
};

struct ExtensionFile {
    std::string fileName;
    std::string finalisation;
    std::string initialisation;
    uint32_t kind = 1;
    std::vector<ExtensionFunction> functions;
    bool operator==(const ExtensionFile&) const = default;
};

// An empty slot in either list is written as offset 0.
struct ExtensionPackage {
    std::string name;
    std::string secondText;
    std::string thirdText;
    std::vector<std::optional<ExtensionFile>> files;
    bool operator==(const ExtensionPackage&) const = default;
};

using ExtensionPackages = std::vector<std::optional<ExtensionPackage>>;

}  // namespace datafile
