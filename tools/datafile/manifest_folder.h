// A manifest spread over a folder: every "*.json" file under it, in path
// order, merged into one manifest before it is read.
//
// - header, options, languages and room_order are given by one file.
// - A resource entry with an index declares the resource; a resource (or an
//   index) declared twice is an error. An entry with a name and no index adds
//   fields to the resource declared elsewhere: an object's events gather from
//   every file (one event twice is an error), any other field is given once.
// - globals, instance_variables, scripts, builtin_variables and
//   builtin_functions are lists of names merged as sets. Variables get their
//   slots in name order, globals first; scripts their indices in name order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/datafile/model.h"

namespace datafile {

// Files given by name are read whatever their extension. Every folder's
// files together must make at least one.
bool MergeManifestFolder(const std::vector<std::string>& paths, nlohmann::json* root, std::string* error);

// The steps of reading one manifest file, shared with the folder reader:
// JSON text to a tree (no key twice in one object), and a tree to a game.
bool ParseManifestJson(std::string_view text, const std::string& fileName, nlohmann::json* root,
                       std::string* error);
bool ReadManifest(const nlohmann::json& root, const std::string& fileName, Game* game, std::string* error);

}  // namespace datafile
