// The builder's side of the EXTN chunk: the manifest's "extensions" list, the
// chunk's layout, reading it back and its dump.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runner/core/datafile_format.h"
#include "tools/datafile/extension_model.h"

namespace datafile {

// False with a message naming the entry and field when the list is malformed.
bool ReadExtensionManifest(const nlohmann::json& list, ExtensionPackages* out, std::string* error);

// Writes the chunk body; stringRef appends a reference to a text of the
// string table.
void WriteExtensionChunk(Writer& w, const ExtensionPackages& packages,
                         const std::function<void(const std::string&)>& stringRef);

// Reads a chunk body back, every offset and count checked against the file.
bool ReadExtensionChunk(const Reader& r, size_t body, uint32_t length, ExtensionPackages* out, std::string* error);

// The dump's lines for the chunk.
std::vector<std::string> ExtensionDumpLines(const ExtensionPackages& packages);

}  // namespace datafile
