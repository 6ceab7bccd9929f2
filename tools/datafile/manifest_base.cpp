/*
 * Fits a manifest built on top of a base game to that base's numbering, then writes a names header
 * holding just what the base's header does not already give. RebaseManifest edits the JSON in
 * place, list by list: most resources are checked against the base's indices, while rooms,
 * variables and scripts are renumbered and builtin names are joined. Its helpers report trouble by
 * throwing BaseError, which RebaseManifest turns into a false result and a message.
 * GenerateNamesHeaderOnBase works on Game structures instead, and refuses a name whose value
 * differs between the two games.
 */
#include "tools/datafile/manifest_base.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/datafile/codegen.h"

namespace datafile {

namespace {

using json = nlohmann::json;

// Thrown by the helpers and caught in RebaseManifest, so it does not leave this file. Exceptions
// of the JSON library are of other types and pass through that handler.
struct BaseError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw BaseError{message}; }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Scripts are absent here because RebaseNumbers gives them new indices instead of checking the
// written ones.
const char* const kResources[] = {"objects", "rooms",  "timelines",    "paths", "sprites",
                                  "backgrounds", "sounds", "audio_groups", "fonts", "shaders"};

// A missing list reads as an empty one. The result is a reference, either into root or to the
// static empty array, so it must not be used after that list in root is replaced.
const json& List(const json& root, const char* list)
{
    static const json kNone = json::array();
    auto it = root.find(list);
    return it == root.end() ? kNone : *it;
}

int64_t Number(const json& entry, const char* field, const std::string& where)
{
    auto it = entry.find(field);
    if (it == entry.end() || !it->is_number_integer()) Fail(where + ": " + field + ": must be an integer");
    return it->get<int64_t>();
}

std::string NameOf(const json& entry, const std::string& where)
{
    auto it = entry.find("name");
    if (it == entry.end() || !it->is_string()) Fail(where + ": must have a name");
    return it->get<std::string>();
}

// A name shared with the base must carry the base's index, and a new name must not take an index
// the base uses. Rooms are exempt from both checks: a shared room takes the base's index whatever
// was written, and new rooms are numbered after the base's highest.
void RebaseResources(const json& base, json* root, const char* list)
{
    std::map<std::string, int64_t> baseIndex;
    std::map<int64_t, std::string> baseName;
    int64_t next = 0;
    for (const json& e : List(base, list)) {
        std::string where = std::string("base: ") + list;
        std::string name = NameOf(e, where);
        int64_t index = Number(e, "index", where + " " + Quote(name));
        baseIndex.emplace(name, index);
        baseName.emplace(index, name);
        next = std::max(next, index + 1);
    }
    auto found = root->find(list);
    if (found == root->end()) return;
    const bool rooms = std::string(list) == "rooms";
    // The pointers stay valid because no element is added to or removed from the list while they
    // are held.
    std::vector<std::pair<int64_t, json*>> own;  // the fixture's own rooms by their written index
    for (json& e : *found) {
        std::string name = NameOf(e, list);
        std::string where = std::string(list) + " " + Quote(name);
        int64_t index = Number(e, "index", where);
        if (auto b = baseIndex.find(name); b != baseIndex.end()) {
            if (rooms) e["index"] = b->second;
            else if (index != b->second)
                Fail(where + ": index " + std::to_string(index) + ", but the base gives it " +
                     std::to_string(b->second) + ": a game's numbers must hold in what is built on it");
        } else if (rooms) {
            own.push_back({index, &e});
        } else if (auto taken = baseName.find(index); taken != baseName.end()) {
            Fail(where + ": index " + std::to_string(index) + " is the base's " + Quote(taken->second) +
                 ": a game's numbers must hold in what is built on it");
        }
    }
    // Written indices decide only the order of the new rooms. With base rooms 0 to 2 and new ones
    // written as 5 and 0, next is 3, so the room written 0 becomes 3 and the one written 5 becomes
    // 4.
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [written, e] : own) (*e)["index"] = next++;
}

// Slots (or indices) of name lists: the base's kept, the rest after them.
void RebaseNumbers(const json& base, json* root, const std::vector<const char*>& lists, const char* number)
{
    // The list is part of the key, so a name that is a global in the base and an instance variable
    // here counts as new and gets a number of its own.
    std::map<std::pair<std::string, std::string>, int64_t> kept;  // (list, name) -> number
    // One counter serves all the lists passed in, which keeps slots unique across globals and
    // instance variables. With base globals at 0 and 2 and an instance variable at 1, a new global
    // gets 3 and a new instance variable after it 4.
    int64_t next = 0;
    for (const char* list : lists)
        for (const json& e : List(base, list)) {
            std::string where = std::string("base: ") + list;
            std::string name = NameOf(e, where);
            int64_t n = Number(e, number, where + " " + Quote(name));
            kept.emplace(std::pair{std::string(list), name}, n);
            next = std::max(next, n + 1);
        }
    std::map<std::string, std::vector<std::pair<int64_t, std::string>>> out;
    for (const auto& [key, n] : kept) out[key.first].push_back({n, key.second});
    for (const char* list : lists) {
        // The merger numbered the fixture's names in name order; that order
        // is kept among its own.
        std::vector<std::pair<int64_t, std::string>> mine;
        for (const json& e : List(*root, list)) {
            std::string name = NameOf(e, list);
            if (!kept.count({list, name}))
                mine.push_back({Number(e, number, std::string(list) + " " + Quote(name)), name});
        }
        std::sort(mine.begin(), mine.end());
        for (const auto& [written, name] : mine) out[list].push_back({next++, name});
    }
    for (const char* list : lists) {
        // Replaces the list outright, which is possible only now that the loop above has read them
        // all. The base's entries appear even if the manifest did not have them, and of each entry
        // just the name and number remain.
        json& entries = (*root)[list] = json::array();
        auto& numbered = out[list];
        std::sort(numbered.begin(), numbered.end());
        for (const auto& [n, name] : numbered) entries.push_back({{"name", name}, {number, n}});
    }
}

// Builtin records the base's code names are defined by every code table.
void JoinBuiltins(const json& base, json* root, const char* list)
{
    // The set drops names found on both sides and makes the joined list sorted, whatever order the
    // two manifests used.
    std::set<std::string> names;
    for (const json* from : {&List(base, list), &List(*root, list)})
        for (const json& n : *from)
            if (n.is_string()) names.insert(n.get<std::string>());
    (*root)[list] = json(std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace

// On failure root may already be partly rewritten, since the lists are handled one after another;
// it should then be discarded.
bool RebaseManifest(const json& base, json* root, std::string* error)
{
    try {
        if (!base.is_object() || !root->is_object()) Fail("a manifest must be a JSON object");
        for (const char* list : kResources) RebaseResources(base, root, list);
        // Both variable lists go in one call because they share one run of slots; scripts get a
        // separate call and so their own count.
        RebaseNumbers(base, root, {"globals", "instance_variables"}, "slot");
        RebaseNumbers(base, root, {"scripts"}, "index");
        for (const char* list : {"builtin_variables", "builtin_functions"}) JoinBuiltins(base, root, list);
    } catch (const BaseError& e) {
        *error = e.message;
        return false;
    }
    return true;
}

// Lines the base gives with the same value are left out, as the written header includes
// baseHeader. On a conflict it returns before out is touched.
bool GenerateNamesHeaderOnBase(const Game& game, const Game& base, const std::string& manifestName,
                               const std::string& baseHeader, std::string* out, std::string* error)
{
    std::vector<HeaderSection> sections = NamesHeaderSections(game);
    const std::vector<HeaderSection> baseSections = NamesHeaderSections(base);
    // Sections are paired by position, so NamesHeaderSections must return the same sections in the
    // same order for both games.
    for (size_t i = 0; i < sections.size(); ++i) {
        std::map<std::string, std::string> given(baseSections[i].lines.begin(), baseSections[i].lines.end());
        std::vector<std::pair<std::string, std::string>> rest;
        for (auto& line : sections[i].lines) {
            auto it = given.find(line.first);
            if (it == given.end()) {
                rest.push_back(std::move(line));
            } else if (it->second != line.second) {
                std::string space = *sections[i].space ? std::string(sections[i].space) + "::" : "";
                *error = manifestName + ": " + space + line.first + " would be \"" + line.second +
                         "\" here but is \"" + it->second + "\" in the base: " +
                         (std::string(sections[i].space) == "var"
                              ? "a name the base has as one kind of variable cannot be made both a global and an "
                                "instance variable; choose another name"
                              : "the base's numbers must hold");
                return false;
            }
        }
        sections[i].lines = std::move(rest);
    }
    // Empty sections can go only after the loop, since removing one earlier would shift the
    // pairing with baseSections.
    std::erase_if(sections, [](const HeaderSection& s) { return s.lines.empty(); });
    *out = NamesHeaderText(sections, manifestName, "#include \"" + baseHeader + "\"\n");
    return true;
}

}  // namespace datafile
