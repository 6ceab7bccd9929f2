// The checks a manifest's JSON text passes before it is read as a tree: well
// formed, no key twice in one object, every number within a double's range.
// One pass over the text, linear in its length.
#pragma once
#include <string>
#include <string_view>

namespace datafile {

// False with a message naming the file (and, for a number out of range, the
// entry and field: "game.json: rooms[0]: instances[3]: x: ...").
bool CheckManifestJson(std::string_view text, const std::string& fileName, std::string* error);

}  // namespace datafile
