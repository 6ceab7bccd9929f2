/*
 * Merges many JSON files into one manifest tree, or fails with a message that names the file at
 * fault. The entry point at the bottom turns the given paths into an ordered list of files, parses
 * each one and hands it to a merger, which sorts its top-level keys by how they combine. Entries
 * that only add to a resource wait until every file has been seen, and then the result is built.
 * Failures inside the merge are thrown and become the caller's error string at one place.
 */
#include "tools/datafile/manifest_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace datafile {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

struct FolderError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw FolderError{message}; }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// These three lists choose the merging rule for each top-level key: given once, merged by resource
// name, or united as a set. A new manifest field must join one of them, or Merger::Add rejects it.
const char* const kSingles[] = {"header", "options", "languages", "room_order", "texture_pages", "extensions"};
const char* const kResources[] = {"objects", "rooms",  "timelines",    "paths", "sprites",
                                  "backgrounds", "sounds", "audio_groups", "fonts", "shaders"};
const char* const kNameSets[] = {"globals", "instance_variables", "scripts", "builtin_variables",
                                 "builtin_functions"};

template <size_t N>
bool In(const char* const (&list)[N], const std::string& key)
{
    return std::find_if(std::begin(list), std::end(list), [&](const char* k) { return key == k; }) !=
           std::end(list);
}

// One resource as declared, with the file each of its fields came from.
struct Declared {
    json entry;
    std::string file;
    // Field name to the file that gave it, so that a second giving can name the first.
    std::map<std::string, std::string> fieldFiles;
    std::map<std::string, std::string> eventFiles;  // event key -> file
};

// An object's event, as the reader will tell it apart from the others.
std::string EventKey(const json& event)
{
    if (!event.is_object()) return {};
    std::string key = event.value("type", json()).dump();
    if (event.contains("object")) key += " object " + event["object"].dump();
    else key += " " + event.value("number", json(0)).dump();
    return key;
}

std::string EventText(const json& event)
{
    std::string text = event.value("type", json("?")).is_string() ? event["type"].get<std::string>() : "?";
    if (event.contains("object")) return text + " with " + event["object"].dump();
    return text + " " + event.value("number", json(0)).dump();
}

// Call Add for each file, then Finish once. The files' names are kept beside what they gave, so
// that a clash can name both sides.
class Merger {
public:
    void Add(const json& file, const std::string& name)
    {
        if (!file.is_object()) Fail(name + ": a manifest file must be a JSON object");
        for (auto it = file.begin(); it != file.end(); ++it) {
            const std::string& key = it.key();
            if (In(kSingles, key)) AddSingle(key, *it, name);
            else if (In(kResources, key)) AddResources(key, *it, name);
            else if (In(kNameSets, key)) AddNames(key, *it, name);
            else Fail(name + ": " + Quote(key) + " is not a field of a manifest");
        }
    }

    json Finish()
    {
        // Additions must come before any output, and only after the last Add, since the declaring
        // file may sort after the one that adds to it.
        for (const Addition& a : additions_) Apply(a);
        json root = json::object();
        for (const auto& [key, value] : singles_) root[key] = value.first;
        for (const auto& [list, entries] : declared_) {
            json& out = root[list] = json::array();
            for (const auto& [entryName, d] : entries) out.push_back(d.entry);
        }
        // Slots run from 0 without gaps across both lists, globals first.
        int64_t slot = 0;
        // The counter lives outside the loop, so with globals b and a and an instance variable a,
        // the slots are a 0, b 1 and then a 2. A name in both lists gets two slots.
        for (const char* list : {"globals", "instance_variables"}) {
            json& out = root[list] = json::array();
            for (const std::string& n : names_[list]) out.push_back({{"name", n}, {"slot", slot++}});
        }
        int64_t index = 0;
        json& scripts = root["scripts"] = json::array();
        for (const std::string& n : names_["scripts"]) scripts.push_back({{"index", index++}, {"name", n}});
        for (const char* list : {"builtin_variables", "builtin_functions"})
            root[list] = json(std::vector<std::string>(names_[list].begin(), names_[list].end()));
        return root;
    }

private:
    struct Addition {
        std::string list;
        json entry;
        std::string file;
    };

    void AddSingle(const std::string& key, const json& value, const std::string& file)
    {
        // emplace keeps the first value when the key exists, so the iterator then points at the
        // file that gave it. Even an equal value given twice is an error.
        auto [it, added] = singles_.emplace(key, std::pair{value, file});
        if (!added) Fail(file + ": " + Quote(key) + " is already given in " + it->second.second);
    }

    void AddResources(const std::string& list, const json& entries, const std::string& file)
    {
        if (!entries.is_array()) Fail(file + ": " + list + ": must be an array");
        for (size_t i = 0; i < entries.size(); ++i) {
            const json& e = entries[i];
            std::string where = file + ": " + list + "[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
                Fail(where + ": must be an object with a name");
            std::string name = e["name"].get<std::string>();
            where += " " + Quote(name);
            // The missing index alone marks an entry as an addition.
            if (!e.contains("index")) {
                additions_.push_back({list, e, file});
                continue;
            }
            // From here on this name hides the parameter; e still refers to the file's own array.
            auto& entries = declared_[list];
            if (auto it = entries.find(name); it != entries.end())
                Fail(where + ": is already declared in " + it->second.file);
            // Indices are compared as JSON text and per list, so an object and a room may both
            // have index 3. Their type is not checked here.
            std::string indexKey = e["index"].dump();
            auto [at, fresh] = indices_[list].emplace(indexKey, std::pair{name, file});
            if (!fresh)
                Fail(where + ": index " + indexKey + " is already given to " + Quote(at->second.first) + " in " +
                     at->second.second);
            Declared d{e, file, {}, {}};
            for (auto f = e.begin(); f != e.end(); ++f) d.fieldFiles[f.key()] = file;
            if (list == "objects" && e.contains("events") && e["events"].is_array())
                for (const json& ev : e["events"]) NoteEvent(&d, ev, file, where);
            entries.emplace(name, std::move(d));
        }
    }

    // Records the event for its object and fails if the same key was noted before, be it from the
    // same entry or another file.
    void NoteEvent(Declared* d, const json& event, const std::string& file, const std::string& where)
    {
        std::string key = EventKey(event);
        if (key.empty()) return;  // the reader names what is wrong with it
        auto [it, added] = d->eventFiles.emplace(key, file);
        if (!added) Fail(where + ": the event " + EventText(event) + " is already given in " + it->second);
    }

    void Apply(const Addition& a)
    {
        // AddResources queues only entries whose name is a string, so this needs no check.
        std::string name = a.entry["name"].get<std::string>();
        std::string where = a.file + ": " + a.list + " " + Quote(name);
        auto& entries = declared_[a.list];
        auto it = entries.find(name);
        if (it == entries.end()) Fail(where + ": adds to nothing: no file declares it with an index");
        Declared& d = it->second;
        for (auto f = a.entry.begin(); f != a.entry.end(); ++f) {
            const std::string& field = f.key();
            // The declaration has recorded its own name as a given field, so letting this one
            // through would fail every addition.
            if (field == "name") continue;
            if (a.list == "objects" && field == "events" && f->is_array()) {
                // Looking up a missing field creates it as null, which the next line turns into an
                // empty list.
                json& events = d.entry["events"];
                if (events.is_null()) events = json::array();
                if (!events.is_array()) Fail(where + ": events: must be an array");
                for (const json& ev : *f) {
                    NoteEvent(&d, ev, a.file, where);
                    events.push_back(ev);
                }
                continue;
            }
            if (auto given = d.fieldFiles.find(field); given != d.fieldFiles.end())
                Fail(where + ": " + field + ": is already given in " + given->second);
            // Recorded so that a further addition of the same field fails too.
            d.fieldFiles[field] = a.file;
            d.entry[field] = *f;
        }
    }

    void AddNames(const std::string& list, const json& names, const std::string& file)
    {
        if (!names.is_array()) Fail(file + ": " + list + ": must be an array of names");
        for (size_t i = 0; i < names.size(); ++i) {
            if (!names[i].is_string())
                Fail(file + ": " + list + "[" + std::to_string(i) +
                     "]: must be a name: in a folder the builder gives slots and indices in name order");
            names_[list].insert(names[i].get<std::string>());
        }
    }

    std::map<std::string, std::pair<json, std::string>> singles_;
    // Declared resources by list and name; the order of the output does not
    // matter to the reader, which places each at its index.
    std::map<std::string, std::map<std::string, Declared>> declared_;
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> indices_;
    std::vector<Addition> additions_;
    // The sorted order decides slots and indices, so adding one name shifts the numbers of those
    // after it; a new global shifts every instance variable.
    std::map<std::string, std::set<std::string>> names_;
};

}  // namespace

// The root is assigned only after the whole merge succeeds, so a failure leaves it as it was. A
// file reached twice, by name and through its folder, is read twice, and its resource declarations
// then clash.
bool MergeManifestFolder(const std::vector<std::string>& paths, json* root, std::string* error)
{
    std::vector<fs::path> files;
    for (const std::string& path : paths) {
        std::error_code ec;
        // A path that does not exist also lands here as a file, and fails when it is opened.
        if (!fs::is_directory(path, ec)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> found;
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(it->path());
        if (ec) {
            *error = path + ": cannot be read: " + ec.message();
            return false;
        }
        // Directory iteration has no fixed order; sorting makes the order of gathered events and
        // the first error reported repeatable. Each folder is sorted by itself, and the paths keep
        // the order they were given in.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty()) {
        *error = paths.size() == 1 ? paths.front() + ": holds no manifest file (*.json)"
                                   : "the manifests given hold no manifest file (*.json)";
        return false;
    }
    try {
        Merger merger;
        for (const fs::path& path : files) {
            std::string name = path.string();
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // A failed open is caught here. An empty file is not: copying nothing marks only the
            // text stream as failed, so the empty text goes on to the parser.
            if (!in || in.bad()) Fail(name + ": cannot be read");
            json file;
            if (!ParseManifestJson(text.str(), name, &file, error)) return false;
            merger.Add(file, name);
        }
        *root = merger.Finish();
    } catch (const FolderError& e) {
        *error = e.message;
        return false;
    }
    return true;
}

}  // namespace datafile
