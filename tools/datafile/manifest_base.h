// A manifest built on a base: a test fixture made of a game's tables and
// pieces of its own. The game's code is compiled once against the game's
// names header, so every number the game alone gives a name must hold in the
// fixture too, and the fixture's own names come after the game's.
//
// Both manifests are merged as folders are (manifest_folder.h). Then:
// - Every variable and script of the base keeps its slot or index, whether
//   or not the fixture names it; the fixture's own follow in name order,
//   globals before instance variables. The base's builtin lists join the
//   fixture's, since the game's code refers to them all.
// - A resource named as in the base keeps the base's index; giving it
//   another is an error, as is a resource of the fixture's own at an index
//   the base uses.
// - Rooms are the exception: a fixture lists the game's rooms as it wants
//   them (empty, or with instances of its own), so a room named as in the
//   base is placed at the base's index whatever index the fixture wrote,
//   and the fixture's own rooms follow the base's last room in the order of
//   the indices they were written with. The start room is the room order's
//   first, never a matter of index.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "tools/datafile/model.h"

namespace datafile {

// Renumbers the merged manifest root as above. On failure the message names
// the list, the entry and both numbers.
bool RebaseManifest(const nlohmann::json& base, nlohmann::json* root, std::string* error);

// The names header of a game built on a base: it includes the base's header
// (by baseHeader, as an #include name) and declares only what the base's
// does not. Fails, naming the name, where one constant would need two values.
bool GenerateNamesHeaderOnBase(const Game& game, const Game& base, const std::string& manifestName,
                               const std::string& baseHeader, std::string* out, std::string* error);

}  // namespace datafile
