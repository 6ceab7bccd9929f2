// The compiled half's generated sources: the code table and the assembly
// that embeds the data file.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/model.h"

namespace datafile {

// Symbols of the embedded data file, defined by the generated assembly.
constexpr const char* kEmbeddedBeginSymbol = "g_EmbeddedDataFile";
constexpr const char* kEmbeddedEndSymbol = "g_EmbeddedDataFileEnd";

// C++ source defining CodeTable_Describe, the code entries in code-index
// order (each compiled function declared, so a missing one fails to link),
// the variable and function reference lists and the script-frame head.
// Builtin records are reachable from game code as coderefs::var_<name> and
// coderefs::fn_<name>. With embedded false the table names no data file.
std::string GenerateCodeTable(const Game& game, const std::string& manifestName, bool embedded);

// C++ header of the names compiled game code uses: resource indices
// (obj::, rm::, scr::, tl::, path::, spr::, bg::, snd::, agrp::, fnt::, sh::;
// a C++ keyword with a trailing underscore), game variables as Var slots (var::
// every name, a name that is both global and instance variable at its
// instance slot; gvar:: every global at its global slot), the builtin
// records of the code table (coderefs::var_<name>, coderefs::fn_<name>) and
// every compiled body.
std::string GenerateNamesHeader(const Game& game, const std::string& manifestName);

// The same header as sections of declarations, each keyed by the name it
// declares, so that a header built on another can declare only the rest.
struct HeaderSection {
    const char* space;  // "" for the global namespace
    std::string comment;
    std::vector<std::pair<std::string, std::string>> lines;  // name, declaration
};
std::vector<HeaderSection> NamesHeaderSections(const Game& game);
// The header's text; includes (whole #include lines) follow the standard ones.
std::string NamesHeaderText(const std::vector<HeaderSection>& sections, const std::string& manifestName,
                            const std::string& includes);

// GNU assembly that places the data file's bytes in read-only data between
// the two embedded-data symbols. False for a path .incbin cannot carry.
bool GenerateEmbedAssembly(const std::string& dataFilePath, std::string* out, std::string* error);

}  // namespace datafile
