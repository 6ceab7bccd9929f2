/*
 * Turns a game's JSON manifest into the Game structure that the rest of the builder works from.
 * Text passes CheckManifestJson and the parser, several manifests pass MergeManifestFolder, and
 * both ways end in ReadManifest, where a ManifestReader fills the Game. The reader first collects
 * the names and indices of the resources, then reads each entry through Entry, which checks types
 * and ranges and remembers the fields asked for, and at the end numbers the code entries and hands
 * out missing ids. Trouble found on the way is thrown by Fail as a ManifestError; ReadManifest
 * catches it, empties the Game and returns the message.
 */
#include "tools/datafile/manifest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/datafile/extensions.h"
#include "tools/datafile/json_check.h"
#include "tools/datafile/manifest_folder.h"

namespace datafile {

// The position of a name is the event type number that goes into ObjectEvent, so the order is part
// of the format: "Alarm" is 2 and "Draw" is 8. The names also appear in the code entries' names
// built by AssignCode.
const std::array<const char*, 15> kEventTypeNames = {
    "Create", "Destroy",  "Alarm",      "Step",    "Collision", "Keyboard", "Mouse",     "Other",
    "Draw",   "KeyPress", "KeyRelease", "Trigger", "CleanUp",   "Gesture",  "PreCreate",
};

namespace {

using json = nlohmann::json;

// Has to stay the position of "Collision" in kEventTypeNames. Events of this type carry an
// object's index as their number.
constexpr int kCollisionEvent = 4;
// Object indices below this are objects for the runner (above are instance
// ids); no resource list needs more slots.
constexpr int64_t kIndexLimit = 100000;
// The lowest instance id a manifest may give. Ids handed out by AssignCode start one above it, at
// 100001.
constexpr int64_t kFirstInstanceId = 100000;
// Tile ids lie above this number, given or handed out, so the first automatic one is 10000001.
constexpr int64_t kFirstTileId = 10000000;
// Layers of tiles hold at most this many cells (the runner's own limit).
constexpr int64_t kMaxLayerCells = int64_t(1) << 24;
// The header's info flag that makes the game treat objects as values.
constexpr uint32_t kInfoFlagObjectsAsValues = 0x8000;

// Carries a finished message from any depth of the reader up to ReadManifest, which alone catches
// it. It does not derive from std::exception, so a handler for that type would miss it.
struct ManifestError {
    std::string message;
};

// An empty place gives the bare message, for problems that belong to no single field. Because it
// does not return, callers may use it as the last statement of a branch without inventing a value.
[[noreturn]] void Fail(const std::string& where, const std::string& message)
{
    throw ManifestError{where.empty() ? message : where + ": " + message};
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Places grow from the outside in: "rooms[0]" joined with "width" gives "rooms[0]: width", while
// at the top level, where the place is empty, the field stands alone.
std::string Join(const std::string& where, const std::string& field)
{
    return where.empty() ? field : where + ": " + field;
}

// Cannot be mistaken for a decoded character, since code points end at 0x10FFFF.
constexpr uint32_t kBadUtf8 = 0xFFFFFFFFu;

// The code point at `*at`, moving past it; kBadUtf8 for a malformed, overlong
// or surrogate sequence.
uint32_t DecodeUtf8(const std::string& text, size_t* at)
{
    // The position moves only on success; after kBadUtf8 it still points at the lead byte, so a
    // caller has to stop there and not loop on.
    const uint8_t lead = uint8_t(text[*at]);
    int extra = 0;
    uint32_t c = 0, min = 0;
    if (lead < 0x80) {
        ++*at;
        return lead;
    }
    // The lead byte gives the number of bytes to follow, its share of the bits, and the smallest
    // code point that needs this length. E2 82 AC starts with c = 2, becomes 0x82 after the second
    // byte and 0x20AC after the third.
    if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07, min = 0x10000;
    else return kBadUtf8;
    // The difference counts the lead byte too, so a value equal to `extra` already means one byte
    // is missing.
    if (text.size() - *at <= size_t(extra)) return kBadUtf8;
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = uint8_t(text[*at + size_t(k)]);
        if ((b & 0xC0) != 0x80) return kBadUtf8;
        c = c << 6 | (b & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below the 0x80 a two-byte
    // sequence must reach. Surrogate halves are not characters and are refused as well.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kBadUtf8;
    *at += size_t(extra) + 1;
    return c;
}

// Completes the message for a character outside the range a glyph record can hold: 0x1F600 is
// shown as U+1F600, and shorter values are padded to four digits.
std::string AboveSixteenBits(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", c);
    return std::string(text) + " is above U+FFFF: glyph records hold 16-bit characters";
}

// Empty text and a leading digit are refused, as in C++ names. The casts matter: the character
// functions are undefined for negative values, which the bytes of UTF-8 text are where char is
// signed.
bool IsIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(uint8_t(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
}

}  // namespace

// Tells which names could not stand as constants in a C++ header. HeaderName uses it to alter such
// a name and CheckHeaderNames to find the clashes this may cause.
bool IsKeyword(const std::string& s)
{
    // With the alternative operator spellings, which are keywords too.
    static const std::set<std::string> kKeywords = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
        "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "xor_eq",
    };
    return kKeywords.count(s) != 0;
}

// "class" becomes "class_", any other name stays. CheckHeaderNames makes sure that the altered
// form is not already taken by a resource of the same kind.
std::string HeaderName(const std::string& name) { return IsKeyword(name) ? name + "_" : name; }

namespace {

// One JSON object of the manifest: typed field reads with defaults, and a
// final check that no field was left unread (a misspelt key is an error, not
// a silently ignored setting).
class Entry {
public:
    // Keeps a reference to the JSON value, so the tree has to outlive the Entry. Anything but an
    // object is refused here, which lets the other methods look up fields without asking again.
    Entry(const json& j, std::string where) : j_(j), where_(std::move(where))
    {
        if (!j.is_object()) Fail(where_, "must be an object");
    }

    const std::string& Where() const { return where_; }
    void Rename(std::string where) { where_ = std::move(where); }

    // Marks the field as known even when it is absent, and Finish relies on that. The result is
    // null only for an absent field; an explicit JSON null comes back as a value, which the typed
    // reads treat like an absent one.
    const json* Get(const char* field)
    {
        read_.insert(field);
        auto it = j_.find(field);
        return it == j_.end() ? nullptr : &*it;
    }
    // Does not mark the field as read. A field that is only tested with this still has to be read,
    // or Finish refuses it. An explicit null counts as present.
    bool Has(const char* field) const { return j_.contains(field); }
    [[noreturn]] void FieldFail(const char* field, const std::string& message) const
    {
        Fail(Join(where_, field), message);
    }

    // The common path of the 32-bit reads. An absent or null field gives the default, which is not
    // held against the range, or an error when there is none. Besides numbers it takes hexadecimal
    // text such as "0xFF", since JSON has no such notation.
    int64_t Integer(const char* field, int64_t min, int64_t max, std::optional<int64_t> def)
    {
        const json* v = Get(field);
        if (!v || v->is_null()) {
            if (!def) FieldFail(field, "is required");
            return *def;
        }
        int64_t x = 0;
        // Has to be asked before is_number_integer, which is true for unsigned numbers too. The
        // parser stores numbers from 0 up as unsigned, and one above the signed 64-bit range would
        // turn negative in the conversion below.
        if (v->is_number_unsigned()) {
            uint64_t u = v->get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int64_t>::max())) FieldFail(field, "is out of range");
            x = int64_t(u);
        } else if (v->is_number_integer()) {
            x = v->get<int64_t>();
        } else if (v->is_string() && IsHex(v->get<std::string>())) {
            // Skips the "0x". IsHex lets at most 16 digits through, so the conversion itself
            // cannot overflow, but a value with the top bit set still has to be refused.
            uint64_t u = std::strtoull(v->get<std::string>().c_str() + 2, nullptr, 16);
            if (u > uint64_t(std::numeric_limits<int64_t>::max())) FieldFail(field, "is out of range");
            x = int64_t(u);
        } else {
            FieldFail(field, "must be an integer");
        }
        if (x < min || x > max)
            FieldFail(field,
                      std::to_string(x) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        return x;
    }
    int32_t I32(const char* field, std::optional<int32_t> def)
    {
        // The limits given to Integer are those of the result type, so the cast loses nothing.
        return int32_t(Integer(field, INT32_MIN, INT32_MAX, def));
    }
    uint32_t U32(const char* field, std::optional<uint32_t> def)
    {
        return uint32_t(Integer(field, 0, UINT32_MAX, def));
    }
    // Does not go through Integer, whose signed 64-bit values could not hold the upper half of the
    // range: "0xFFFFFFFFFFFFFFFF" is accepted here. A negative number falls through to the error
    // at the end.
    uint64_t U64(const char* field, uint64_t def)
    {
        const json* v = Get(field);
        if (!v || v->is_null()) return def;
        if (v->is_number_unsigned()) return v->get<uint64_t>();
        if (v->is_number_integer() && v->get<int64_t>() >= 0) return uint64_t(v->get<int64_t>());
        if (v->is_string() && IsHex(v->get<std::string>()))
            return std::strtoull(v->get<std::string>().c_str() + 2, nullptr, 16);
        FieldFail(field, "must be an unsigned integer");
    }
    // Takes true and false only; a 0 or 1 is an error and is not converted.
    bool Bool(const char* field, bool def)
    {
        const json* v = Get(field);
        if (!v || v->is_null()) return def;
        if (!v->is_boolean()) FieldFail(field, "must be true or false");
        return v->get<bool>();
    }
    float F32(const char* field, float def)
    {
        const json* v = Get(field);
        if (!v || v->is_null()) return def;
        return Float(*v, Join(where_, field));
    }
    // Empty text counts as given, even for a required field. Callers that need something in it
    // check that themselves.
    std::string String(const char* field, std::optional<std::string> def)
    {
        const json* v = Get(field);
        if (!v || v->is_null()) {
            if (!def) FieldFail(field, "is required");
            return *def;
        }
        if (!v->is_string()) FieldFail(field, "must be a string");
        if (v->get<std::string>().find('\0') != std::string::npos)
            FieldFail(field, "must not hold a NUL character: texts in the data file end at one");
        return v->get<std::string>();
    }
    // Required wherever it is used, as there is no default to pass. The strict form is needed
    // because names end up in code entry names and in the names header.
    std::string Name(const char* field)
    {
        std::string name = String(field, std::nullopt);
        if (!IsIdentifier(name))
            FieldFail(field, Quote(name) + " is not a name of letters, digits and underscores");
        return name;
    }
    // An array field; absent gives an empty array.
    const json& Array(const char* field)
    {
        // Static, so that the reference handed out for an absent field stays valid after the call.
        static const json kEmpty = json::array();
        const json* v = Get(field);
        if (!v || v->is_null()) return kEmpty;
        if (!v->is_array()) FieldFail(field, "must be an array");
        return *v;
    }

    // Has to be the last call on an entry. It compares the keys present with those asked for, so a
    // reader that returns early or takes another branch makes the fields it did not ask for
    // errors.
    void Finish() const
    {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!read_.count(it.key())) Fail(Join(where_, it.key()), "is not a field of this entry");
    }

    // Static, because elements of arrays such as [x, y] have no field name of their own; the
    // caller passes the place.
    static float Float(const json& v, const std::string& where)
    {
        if (!v.is_number()) Fail(where, "must be a number");
        double d = v.get<double>();
        // Checked before narrowing, as converting a double beyond float's range is undefined: 1e39
        // is a fine double but lies above the largest float, about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            Fail(where, "is outside the single-precision range");
        return float(d);
    }

private:
    static bool IsHex(const std::string& s)
    {
        // Two characters of prefix and 1 to 16 digits, which is as much as 64 bits can hold.
        if (s.size() < 3 || s.size() > 18 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
        return std::all_of(s.begin() + 2, s.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    }

    const json& j_;
    std::string where_;
    // The names asked for through Get, present or not; Finish checks the object's keys against it.
    std::set<std::string> read_;
};

// Names of one kind of resource, for references by name.
struct NameTable {
    const char* kind;
    std::map<std::string, int32_t> byName;

    // Gives the index for a name, or -1 when the field is absent or null. Callers for which the
    // reference is required test for a negative result; an unknown name is an error at once.
    int32_t Resolve(Entry& e, const char* field)
    {
        const json* v = e.Get(field);
        if (!v || v->is_null()) return -1;
        if (!v->is_string()) e.FieldFail(field, std::string("must be the name of a ") + kind + " or null");
        auto it = byName.find(v->get<std::string>());
        if (it == byName.end())
            e.FieldFail(field, std::string("unknown ") + kind + " " + Quote(v->get<std::string>()));
        return it->second;
    }
};

// Fills one Game from one manifest tree. The name tables and id sets gather across the whole read,
// so a reader serves a single call of Read.
class ManifestReader {
public:
    explicit ManifestReader(Game* game) : g_(*game) {}

    void Read(const json& root)
    {
        // The empty place makes messages about top-level fields start with the field's own name.
        Entry top(root, "");

        // Resource names first, so that references may point forwards.
        Collect(top, "objects", &objects_, &g_.data.objects);
        Collect(top, "rooms", &rooms_, &g_.data.rooms);
        Collect(top, "scripts", &scripts_, &g_.data.scripts);
        Collect(top, "timelines", &timelines_, &g_.data.timelines);
        Collect(top, "paths", &paths_, &g_.data.paths);
        // For these kinds the first pass makes slots that hold only a name; the content goes
        // elsewhere when the entries are read.
        NamedKinds& k = g_.kinds;
        Collect(top, "sprites", &sprites_, &k.sprites);
        Collect(top, "backgrounds", &backgrounds_, &k.backgrounds);
        Collect(top, "sounds", &sounds_, &k.sounds);
        Collect(top, "audio_groups", &audioGroups_, &k.audioGroups);
        Collect(top, "fonts", &fonts_, &k.fonts);
        Collect(top, "shaders", &shaders_, &k.shaders);

        if (const json* h = top.Get("header")) ReadHeader(*h);
        else Fail("header", "is required");
        if (const json* o = top.Get("options")) ReadOptions(*o);
        if (const json* l = top.Get("languages")) ReadLanguages(*l);
        if (const json* x = top.Get("extensions")) {
            std::string why;
            // The extension reader's message already names the entry and field, so no place is put
            // before it.
            if (!ReadExtensionManifest(*x, &g_.data.extensions, &why)) Fail("", why);
        }
        ReadRoomOrder(top);
        ReadVariables(top);
        // Has to come before the sprites and backgrounds, which look their images up by name in
        // the page list read here.
        if (const json* t = top.Get("texture_pages")) ReadTexturePages(*t);

        // Code indices are positions in the code table: scripts, object events,
        // timeline moments, then room and instance creation code.
        ForEach(top, "scripts", [&](Entry& e, int32_t index) { ReadScript(e, index); });
        ForEach(top, "objects", [&](Entry& e, int32_t index) { ReadObject(e, index); });
        // Needs the parents of all objects, so it cannot be done while a single object is being
        // read.
        CheckParentChains();
        ForEach(top, "timelines", [&](Entry& e, int32_t index) { ReadTimeline(e, index); });
        ForEach(top, "paths", [&](Entry& e, int32_t index) { ReadPath(e, index); });
        ForEach(top, "rooms", [&](Entry& e, int32_t index) { ReadRoom(e, index); });
        ForEach(top, "audio_groups", [&](Entry& e, int32_t index) { ReadAudioGroup(e, index); });
        ForEach(top, "sounds", [&](Entry& e, int32_t index) { ReadSound(e, index); });
        ForEach(top, "sprites", [&](Entry& e, int32_t index) { ReadSprite(e, index); });
        ForEach(top, "fonts", [&](Entry& e, int32_t index) { ReadFont(e, index); });
        ForEach(top, "shaders", [&](Entry& e, int32_t index) { ReadShader(e, index); });
        ForEach(top, "backgrounds", [&](Entry& e, int32_t index) { ReadBackground(e, index); });
        CheckHeaderNames();
        // Needs the events, moments, rooms and instances complete, since the order in which
        // entries are added becomes their code index.
        AssignCode();
        // Comes after AssignCode because the manifest's bytecode is matched against the code entry
        // names made there.
        if (const json* b = top.Get("bytecode")) ReadBytecode(*b);
        // By now each known top-level field has been asked for, present or not, so what is left is
        // a misspelt or unknown one.
        top.Finish();
    }

private:
    void ReadTexturePages(const json& j)
    {
        Entry e(j, "texture_pages");
        TexturePageSpec& pages = g_.pageSpec;
        // These defaults apply when the section is there but the field is not; without the section
        // the Game keeps the values it was made with.
        pages.size = e.I32("size", 1024);
        pages.padding = e.I32("padding", 2);
        if (pages.size < 1 || pages.size > 16384) e.FieldFail("size", "must be 1..16384");
        if (pages.padding < 0 || pages.padding > 64) e.FieldFail("padding", "must be 0..64");
        const json& images = e.Array("images");
        std::set<std::string> names;
        for (size_t i = 0; i < images.size(); ++i) {
            Entry im(images[i], EntryWhere("texture_pages: images", i, images[i]));
            ImageSpec s;
            s.name = im.Name("name");
            s.file = im.String("file", std::nullopt);
            s.embedded = im.Bool("embedded", false);
            // Sprites and backgrounds refer to images by name, so a name given twice would leave
            // open which one is meant.
            if (!names.insert(s.name).second) im.FieldFail("name", "is given to another image");
            im.Finish();
            pages.images.push_back(std::move(s));
        }
        e.Finish();
    }

    // Makes the place shown in messages: the third sprite, named hero, is sprites[2] "hero". The
    // name is added only when it can be read, because this also runs for entries that are yet to
    // be found malformed.
    std::string EntryWhere(const char* list, size_t position, const json& j)
    {
        std::string where = std::string(list) + "[" + std::to_string(position) + "]";
        // The test for the key has to stand before the access: operator[] on a constant object has
        // no defined result for a missing key.
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            where += " " + Quote(j["name"].get<std::string>());
        return where;
    }

    // First pass over a resource list: takes name and index alone and makes the slots. With
    // indices 0 and 3 the list grows to four slots, of which 1 and 2 stay empty, so gaps in the
    // numbering are allowed. Two entries with one index, or one name twice within a kind, are
    // errors.
    template <typename T>
    void Collect(Entry& top, const char* list, NameTable* names, std::vector<std::optional<T>>* slots)
    {
        const json& items = top.Array(list);
        std::map<int64_t, std::string> indices;
        for (size_t i = 0; i < items.size(); ++i) {
            Entry e(items[i], EntryWhere(list, i, items[i]));
            std::string name = e.Name("name");
            int64_t index = e.Integer("index", 0, kIndexLimit - 1, std::nullopt);
            if (auto [it, added] = indices.emplace(index, name); !added)
                e.FieldFail("index", std::to_string(index) + " is already given to " + Quote(it->second));
            if (!names->byName.emplace(name, int32_t(index)).second)
                e.FieldFail("name", Quote(name) + " is already the name of another " + names->kind);
            if (slots->size() <= size_t(index)) slots->resize(size_t(index) + 1);
            (*slots)[size_t(index)].emplace();
            // Kept by position in the list, so that ForEach knows each entry's index without
            // reading and checking it again.
            listIndices_[list].push_back(int32_t(index));
        }
    }

    // Second pass over a list, with its entries in ascending order of index and not as the
    // manifest lists them. Collect must have run for the list before, as the indices come from
    // listIndices_.
    template <typename F>
    void ForEach(Entry& top, const char* list, F read)
    {
        const json& items = top.Array(list);
        std::vector<std::pair<int32_t, size_t>> order;
        for (size_t i = 0; i < items.size(); ++i) order.push_back({listIndices_[list][i], i});
        // Sorts by index first; Collect has refused equal indices, so the position never decides.
        std::sort(order.begin(), order.end());
        for (auto [index, i] : order) {
            Entry e(items[i], EntryWhere(list, i, items[i]));
            // Collect read the index through another Entry. Asking again marks it as known in this
            // one, or Finish would refuse it. The name is read by each reader itself.
            e.Get("index");
            read(e, index);
            e.Finish();
        }
    }

    void ReadAudioGroup(Entry& e, int32_t index)
    {
        const std::string name = e.Name("name");
        *g_.kinds.audioGroups[size_t(index)] = name;
        // Sized to the whole table at the first entry, so that a group's position stays its index
        // even where the manifest leaves gaps.
        g_.data.audioGroups.resize(g_.kinds.audioGroups.size());
        g_.data.audioGroups[size_t(index)] = name;
    }

    // A sound's file is a plain name in the sound folder; the builder reads
    // it after the manifest (LoadSoundFiles).
    void ReadSound(Entry& e, int32_t index)
    {
        Sound s;
        s.name = e.Name("name");
        *g_.kinds.sounds[size_t(index)] = s.name;
        s.kind = e.I32("kind", 101);
        if (s.kind < 0) e.FieldFail("kind", "must not be negative");
        s.volume = e.F32("volume", 1.0f);
        if (!(s.volume >= 0.0f && s.volume <= 1.0f)) e.FieldFail("volume", "must be between 0 and 1");
        s.group = e.I32("group", 0);
        // The groups were collected in the first pass, so a sound may name any of them. An index
        // that falls into a gap of the table is unknown, just like one beyond its end.
        const size_t groups = g_.kinds.audioGroups.size();
        // Group 0 always exists: its waves are the data file's own.
        const bool known = s.group == 0 ||
                           (s.group > 0 && size_t(s.group) < groups && g_.kinds.audioGroups[size_t(s.group)]);
        if (!known) e.FieldFail("group", "unknown audio group " + std::to_string(s.group));
        s.file = e.String("file", std::string());
        if (s.file.find('/') != std::string::npos || s.file.find('\\') != std::string::npos || s.file == "." ||
            s.file == "..")
            e.FieldFail("file", Quote(s.file) + " must be a plain file name");
        // The extension keeps its dot and starts at the last one: "step.ogg" gives ".ogg". A name
        // without a dot leaves the field as it was.
        const size_t dot = s.file.rfind('.');
        if (dot != std::string::npos) s.extension = s.file.substr(dot);
        g_.data.sounds.resize(g_.kinds.sounds.size());
        g_.data.sounds[size_t(index)] = s;
    }

    // The files are relative to the manifest's folder; the builder reads
    // them after the manifest (LoadShaderFiles).
    void ReadShader(Entry& e, int32_t index)
    {
        Shader s;
        s.name = e.Name("name");
        *g_.kinds.shaders[size_t(index)] = s.name;
        ShaderFiles files;
        files.vertex = e.String("vertex", std::string());
        files.fragment = e.String("fragment", std::string());
        // Any ".." in the text is refused, even inside a name such as "a..b"; that is stricter
        // than needed but requires no taking apart of the path.
        for (const auto& [field, file] : {std::pair{"vertex", &files.vertex}, {"fragment", &files.fragment}})
            if (file->find("..") != std::string::npos || (!file->empty() && (*file)[0] == '/'))
                e.FieldFail(field, Quote(*file) + " must lie inside the manifest's folder");
        // Both sources or neither. The message is put on the one that is missing, not on the one
        // that was given.
        if (files.vertex.empty() != files.fragment.empty())
            e.FieldFail(files.vertex.empty() ? "vertex" : "fragment", "is needed with the other source");
        g_.data.shaders.resize(g_.kinds.shaders.size());
        g_.data.shaders[size_t(index)] = s;
        g_.shaderFiles.resize(g_.kinds.shaders.size());
        g_.shaderFiles[size_t(index)] = files;
    }

    void ReadHeader(const json& j)
    {
        Entry e(j, "header");
        Header& h = g_.data.header;
        // Required, and read first because it is also the default for the file name.
        h.gameName = e.String("game_name", std::nullopt);
        h.fileName = e.String("file_name", h.gameName);
        h.configName = e.String("config", std::string("Default"));
        // Tested for null first, so that an absent or null display name leaves the header's value
        // untouched; reading it with a default would always set one.
        if (const json* name = e.Get("display_name"); name && !name->is_null())
            h.displayName = e.String("display_name", std::nullopt);
        // The header stores the opposite of the manifest's field: "debug": true gives 0, and
        // leaving it out gives 1.
        h.debugOff = e.Bool("debug", false) ? 0 : 1;
        h.gameId = e.U32("game_id", 0);
        if (const json* guid = e.Get("guid"); guid && !guid->is_null()) {
            // Anything that is not text becomes an empty string, so the length check reports a
            // wrong type with the same message.
            std::string hex = guid->is_string() ? guid->get<std::string>() : "";
            if (hex.size() != 32 ||
                !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
                e.FieldFail("guid", "must be 32 hexadecimal digits");
            // Two digits make one byte, in the order they are written: a guid starting with "0A1F"
            // gives 0x0A and then 0x1F.
            for (size_t i = 0; i < 16; ++i) h.guid[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        }
        h.minorVersion = e.U32("minor_version", 0);
        h.release = e.U32("release", 0);
        h.build = e.U32("build", 0);
        h.windowWidth = e.U32("window_width", 960);
        h.windowHeight = e.U32("window_height", 540);
        h.infoFlags = e.U32("info_flags", 0);
        h.functionClasses = e.U64("function_classes", 0);
        h.steamAppId = e.U32("steam_app_id", 0);
        h.debuggerPort = e.U32("debugger_port", 0);
        h.lastTileId = e.U32("last_tile_id", 0);
        h.majorVersion = uint32_t(e.Integer("major_version", 1, 2, kWrittenMajorVersion));
        // Uses Has, so that only a speed the manifest really gives is refused. The read after it
        // still sets the default for version 1.
        if (e.Has("game_speed") && h.majorVersion < 2)
            e.FieldFail("game_speed", "is written in headers of major version 2 only");
        h.gameSpeed = e.F32("game_speed", 60);
        // Added to the bits from info_flags, so either way of asking is enough: info_flags 1 with
        // this field gives 0x8001. A false here does not clear a bit set there.
        if (e.Bool("objects_as_values", false)) h.infoFlags |= kInfoFlagObjectsAsValues;
        e.Finish();
    }

    void ReadOptions(const json& j)
    {
        Entry e(j, "options");
        Options& o = g_.data.options;
        // Where the default is the field itself, an absent setting leaves the value the Options
        // structure starts with.
        o.bits = e.U64("bits", o.bits);
        o.scale = e.I32("scale", o.scale);
        o.windowColour = e.U32("window_colour", o.windowColour);
        o.colourDepth = e.I32("colour_depth", 0);
        o.resolution = e.I32("resolution", 0);
        o.frequency = e.I32("frequency", 0);
        o.keptValue36 = e.I32("kept_value_36", 0);
        o.keptValue40 = e.I32("kept_value_40", 0);
        o.flagWord = e.I32("flag_word", o.flagWord);
        const json& constants = e.Array("constants");
        for (size_t i = 0; i < constants.size(); ++i) {
            Entry c(constants[i], "options: constants[" + std::to_string(i) + "]");
            // The name is read as plain text, without the identifier check that resource names go
            // through.
            o.constants.push_back({c.String("name", std::nullopt), c.String("value", std::nullopt)});
            c.Finish();
        }
        e.Finish();
    }

    void ReadLanguages(const json& j)
    {
        Entry e(j, "languages");
        Languages& l = g_.data.languages;
        // Read before the languages, because a language's texts are matched to the keys by
        // position alone.
        l.keys = Strings(e, "keys");
        const json& list = e.Array("languages");
        for (size_t i = 0; i < list.size(); ++i) {
            Entry le(list[i], "languages: languages[" + std::to_string(i) + "]");
            Language language;
            language.name = le.String("name", std::nullopt);
            language.region = le.String("region", std::string());
            language.texts = Strings(le, "texts");
            // One text too few or too many would shift or lose entries without a trace, so the
            // counts must be equal.
            if (language.texts.size() != l.keys.size())
                le.FieldFail("texts", "has " + std::to_string(language.texts.size()) + " texts for " +
                                          std::to_string(l.keys.size()) + " keys");
            l.languages.push_back(std::move(language));
            le.Finish();
        }
        e.Finish();
    }

    // Reads an array of texts; an absent field gives an empty list. Unlike a field, an element may
    // not be null, since leaving it out would shift those that follow.
    std::vector<std::string> Strings(Entry& e, const char* field)
    {
        std::vector<std::string> out;
        const json& list = e.Array(field);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = Join(e.Where(), field) + "[" + std::to_string(i) + "]";
            if (!list[i].is_string()) Fail(where, "must be a string");
            if (list[i].get<std::string>().find('\0') != std::string::npos)
                Fail(where, "must not hold a NUL character: texts in the data file end at one");
            out.push_back(list[i].get<std::string>());
        }
        return out;
    }

    void ReadRoomOrder(Entry& top)
    {
        const json& order = top.Array("room_order");
        // An absent list arrives here as an empty one, so the field is required in effect.
        if (order.empty()) Fail("room_order", "must name at least one room");
        std::set<int32_t> seen;
        for (size_t i = 0; i < order.size(); ++i) {
            std::string where = "room_order[" + std::to_string(i) + "]";
            if (!order[i].is_string()) Fail(where, "must be a room name");
            auto it = rooms_.byName.find(order[i].get<std::string>());
            if (it == rooms_.byName.end()) Fail(where, "unknown room " + Quote(order[i].get<std::string>()));
            // Each room may appear once. Rooms left out of the order are not an error.
            if (!seen.insert(it->second).second)
                Fail(where, "room " + Quote(it->first) + " is already in the order");
            g_.data.header.roomOrder.push_back(it->second);
        }
    }

    // Game variables by slot: every slot from 0 up is one variable's, and a
    // name may be a global and an instance variable at once (two slots, one
    // record).
    void ReadVariables(Entry& top)
    {
        // Shared by both lists, because globals and instance variables are numbered together.
        // Being ordered by slot, it also serves for the gap check below.
        std::map<int64_t, std::string> slots;
        std::set<int64_t> globalSlots;
        for (const char* list : {"globals", "instance_variables"}) {
            const json& items = top.Array(list);
            // Made anew for each list, which is what lets one name stand in both while a
            // repetition within a list is refused.
            std::set<std::string> names;
            for (size_t i = 0; i < items.size(); ++i) {
                Entry e(items[i], EntryWhere(list, i, items[i]));
                std::string name = e.Name("name");
                int64_t slot = e.Integer("slot", 0, kIndexLimit - 1, std::nullopt);
                if (!names.insert(name).second) e.FieldFail("name", Quote(name) + " is listed twice");
                if (auto [it, added] = slots.emplace(slot, name); !added)
                    e.FieldFail("slot", std::to_string(slot) + " is already the slot of " + Quote(it->second));
                if (std::string(list) == "globals") globalSlots.insert(slot);
                e.Finish();
            }
        }
        // Walks the slots in ascending order next to a counter. With slots 0, 1 and 3 the third
        // one meets the expected value 2, and the message names slot 2 as the missing one.
        int64_t expected = 0;
        for (const auto& [slot, name] : slots) {
            if (slot != expected)
                Fail("globals/instance_variables",
                     "slot " + std::to_string(expected) +
                         " is given to no variable; slots must run from 0 without gaps");
            g_.code.slotNames.push_back(name);
            // Grows together with slotNames, so one slot number reads both lists.
            g_.code.globalSlots.push_back(globalSlots.count(slot) != 0);
            ++expected;
        }
        // Built after the slots are known, to refuse a builtin variable that has the name of a
        // game variable: the name alone could not tell them apart.
        std::set<std::string> gameVariables(g_.code.slotNames.begin(), g_.code.slotNames.end());
        g_.code.builtinVariables = Builtins(top, "builtin_variables");
        for (size_t i = 0; i < g_.code.builtinVariables.size(); ++i)
            if (gameVariables.count(g_.code.builtinVariables[i]))
                Fail("builtin_variables[" + std::to_string(i) + "]",
                     Quote(g_.code.builtinVariables[i]) + " is also a game variable");
        g_.code.builtinFunctions = Builtins(top, "builtin_functions");
    }

    // Keeps the manifest's order and returns the names as they stand, after refusing malformed
    // ones and repetitions within the list.
    std::vector<std::string> Builtins(Entry& top, const char* list)
    {
        std::vector<std::string> out = Strings(top, list);
        std::set<std::string> seen;
        for (size_t i = 0; i < out.size(); ++i) {
            std::string where = std::string(list) + "[" + std::to_string(i) + "]";
            if (!IsIdentifier(out[i]))
                Fail(where, Quote(out[i]) + " is not a name of letters, digits and underscores");
            if (!seen.insert(out[i]).second) Fail(where, Quote(out[i]) + " is listed twice");
        }
        return out;
    }

    // The frames are images of the texture pages; sizes, boxes and masks
    // follow from their pixels when the pages are packed.
    void ReadSprite(Entry& e, int32_t index)
    {
        const std::string name = e.Name("name");
        *g_.kinds.sprites[size_t(index)] = name;
        // Grows the lists up to this index only. The condition keeps them from shrinking, and
        // entries in between stay empty.
        if (g_.data.sprites.size() <= size_t(index)) g_.data.sprites.resize(size_t(index) + 1);
        if (g_.spriteWishes.size() <= size_t(index)) g_.spriteWishes.resize(size_t(index) + 1);
        Sprite& s = g_.data.sprites[size_t(index)].emplace();
        SpriteWish& wanted = g_.spriteWishes[size_t(index)];
        s.name = name;
        s.xorigin = e.I32("origin_x", 0);
        s.yorigin = e.I32("origin_y", 0);
        const std::string bbox = e.String("bbox", std::string("automatic"));
        if (bbox == "automatic") s.bboxMode = 0;
        else if (bbox == "full") s.bboxMode = 1;
        else if (bbox == "manual") s.bboxMode = 2;
        else e.FieldFail("bbox", "must be \"automatic\", \"full\" or \"manual\"");
        // The four edges are read in every mode, so a manifest may give them without "manual" and
        // still pass Finish.
        s.bboxLeft = e.I32("bbox_left", 0);
        s.bboxTop = e.I32("bbox_top", 0);
        s.bboxRight = e.I32("bbox_right", 0);
        s.bboxBottom = e.I32("bbox_bottom", 0);
        const std::string collision = e.String("collision", std::string("box"));
        if (collision == "box") s.collisionKind = 0;
        else if (collision == "precise") s.collisionKind = 1;
        else if (collision == "rotated") s.collisionKind = 2;
        else e.FieldFail("collision", "must be \"box\", \"precise\" or \"rotated\"");
        wanted.separateMasks = e.Bool("separate_masks", true);
        // The shape's Entry is made in the call and handed over by value; ReadMaskShape finishes
        // it, so misspelt fields of the mask are found there.
        if (const json* m = e.Get("mask")) ReadMaskShape(Entry(*m, Join(e.Where(), "mask")), &wanted.mask);
        // A skeleton sprite names its skeleton, atlas and page image files.
        if (const json* k = e.Get("skeleton")) {
            Entry sk(*k, Join(e.Where(), "skeleton"));
            wanted.skeletonJson = sk.String("json", std::nullopt);
            wanted.skeletonAtlas = sk.String("atlas", std::nullopt);
            wanted.skeletonTexture = sk.String("texture", std::nullopt);
            for (const auto& [field, value] : {std::pair<const char*, const std::string*>{"json", &wanted.skeletonJson},
                                               {"atlas", &wanted.skeletonAtlas},
                                               {"texture", &wanted.skeletonTexture}})
                if (value->empty()) sk.FieldFail(field, "must name a file");
            s.kind = 2;
            // Leaving here means "vector" and "frames" are not asked for, so ForEach's Finish
            // refuses a sprite that mixes a skeleton with either of them.
            return;
        }
        // A vector sprite has a vector file in place of frames.
        if (e.Has("vector")) {
            wanted.vectorFile = e.String("vector", std::nullopt);
            if (wanted.vectorFile.empty()) e.FieldFail("vector", "must name a vector sprite file");
            s.kind = 1;
            // As with skeletons, the early return makes "frames" an unknown field for a vector
            // sprite.
            return;
        }
        // Filled at the first sprite that needs it. Image names are unique, so once the set is
        // full its size equals the list's and the filling is not repeated.
        if (imageNames_.size() != g_.pageSpec.images.size())
            for (const ImageSpec& im : g_.pageSpec.images) imageNames_.insert(im.name);
        const json& frames = e.Array("frames");
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string where = "frames[" + std::to_string(i) + "]";
            // The type is tested first, because get would throw for anything but text. One image
            // may serve as several frames.
            if (!frames[i].is_string() || !imageNames_.count(frames[i].get<std::string>()))
                e.FieldFail(where.c_str(), "must name an image of texture_pages");
            wanted.frames.push_back(frames[i].get<std::string>());
        }
    }

    // A font with a face file is rasterised when the data file is built; one
    // without is a name only and leaves its slot in the data file empty.
    void ReadFont(Entry& e, int32_t index)
    {
        const std::string name = e.Name("name");
        *g_.kinds.fonts[size_t(index)] = name;
        g_.data.fonts.resize(g_.kinds.fonts.size());
        g_.fontWishes.resize(g_.kinds.fonts.size());
        // Leaves the data slot and the wish empty. Fields such as size are then not asked for, so
        // giving them without a file is an error.
        if (!e.Has("file")) return;
        Font& f = g_.data.fonts[size_t(index)].emplace();
        FontWish& wish = g_.fontWishes[size_t(index)].emplace();
        f.name = name;
        wish.file = e.String("file", std::nullopt);
        if (wish.file.empty()) e.FieldFail("file", "must name a font file");
        f.size = int32_t(e.Integer("size", 1, 1000, 12));
        f.bold = e.Bool("bold", false);
        f.italic = e.Bool("italic", false);
        const uint32_t charset = uint32_t(e.Integer("charset", 0, 255, 0));
        uint32_t antialias = 0;
        // Stored one higher than written, so that 0 can stand for a font that does not say: level
        // 0 becomes 1 and level 3 becomes 4. Only a level above 0 asks for smooth glyphs; without
        // the field the wish keeps its default.
        if (const json* v = e.Get("antialias"); v && !v->is_null()) {
            const int64_t level = e.Integer("antialias", 0, 3, std::nullopt);
            wish.antialias = level > 0;
            antialias = uint32_t(level) + 1;
        }
        uint32_t first = 0, last = 0;
        if (e.Has("characters")) {
            // Both forms set the same character list, so a mixture is refused and neither silently
            // wins.
            if (e.Has("first") || e.Has("last"))
                e.FieldFail("characters", "is given with first or last; a font takes one or the other");
            // A set both sorts and drops repetitions: "banana" leaves a, b and n, so first is 97
            // and last is 110.
            std::set<uint32_t> characters;
            const std::string text = e.String("characters", std::nullopt);
            for (size_t at = 0; at < text.size();) {
                const uint32_t c = DecodeUtf8(text, &at);
                if (c == kBadUtf8) e.FieldFail("characters", "is not valid UTF-8");
                if (c > 0xFFFF) e.FieldFail("characters", AboveSixteenBits(c));
                characters.insert(c);
            }
            if (characters.empty()) e.FieldFail("characters", "must hold at least one character");
            // In ascending order, which makes the first and last elements the bounds stored with
            // the font.
            wish.characters.assign(characters.begin(), characters.end());
            first = wish.characters.front();
            last = wish.characters.back();
        } else {
            // The limit is set wide on purpose: a value above 0xFFFF then gets the message about
            // 16-bit characters and not a bare range error.
            const int64_t from = e.Integer("first", 0, INT32_MAX, 32), to = e.Integer("last", 0, INT32_MAX, 127);
            if (from > 0xFFFF) e.FieldFail("first", AboveSixteenBits(uint32_t(from)));
            if (to > 0xFFFF) e.FieldFail("last", AboveSixteenBits(uint32_t(to)));
            if (to < from) e.FieldFail("last", "must not be below first");
            first = uint32_t(from);
            last = uint32_t(to);
            // The counter is 32 bits wide and the end at most 0xFFFF, so the loop ends even when
            // the last character is the highest one.
            for (uint32_t c = first; c <= last; ++c) wish.characters.push_back(c);
        }
        // Three values in one word: the first character in the low 16 bits, the charset in the
        // next 8 and the antialias number above them. First 32, charset 0 and level 3, stored as
        // 4, give 0x04000020.
        f.range = first | charset << 16 | antialias << 24;
        f.last = int32_t(last);
    }

    // The shape's fit to the frame is checked once the frames' size is known.
    void ReadMaskShape(Entry e, MaskShape* out)
    {
        // The shape decides which of the other fields are asked for. A field of another shape,
        // such as "radius" with "rows", is thus refused by Finish at the end.
        const std::string shape = e.String("shape", std::nullopt);
        if (shape == "disc") {
            out->kind = MaskShape::kDisc;
            out->radius = e.F32("radius", 0);
            // The default of 0 fails this test too, so a disc without a radius is refused without
            // a check of its own.
            if (!(out->radius > 0)) e.FieldFail("radius", "must be above 0");
        } else if (shape == "rows") {
            out->kind = MaskShape::kRows;
            const json& widths = e.Array("widths");
            if (widths.empty()) e.FieldFail("widths", "must give one width per row");
            for (size_t i = 0; i < widths.size(); ++i) {
                const std::string where = "widths[" + std::to_string(i) + "]";
                // The order of the tests matters: get may only be called once the element is known
                // to be a whole number.
                if (!widths[i].is_number_integer() || widths[i].get<int64_t>() < 0 || widths[i].get<int64_t>() > 16384)
                    e.FieldFail(where.c_str(), "must be a whole number 0..16384");
                out->widths.push_back(widths[i].get<int32_t>());
            }
        } else if (shape == "pixels") {
            out->kind = MaskShape::kPixels;
            const json& rows = e.Array("rows");
            if (rows.empty()) e.FieldFail("rows", "must give every row");
            for (size_t i = 0; i < rows.size(); ++i) {
                const std::string where = "rows[" + std::to_string(i) + "]";
                if (!rows[i].is_string() ||
                    rows[i].get<std::string>().find_first_not_of("#.") != std::string::npos)
                    e.FieldFail(where.c_str(), "must be a text of '#' (set) and '.' (clear)");
                out->pixels.push_back(rows[i].get<std::string>());
            }
        } else if (shape == "rectangle") {
            out->kind = MaskShape::kRectangle;
            out->left = e.I32("left", std::nullopt);
            out->top = e.I32("top", std::nullopt);
            out->right = e.I32("right", std::nullopt);
            out->bottom = e.I32("bottom", std::nullopt);
            // Equal edges pass, so a rectangle may be as narrow as its edges allow; only a
            // reversed pair is refused.
            if (out->left > out->right || out->top > out->bottom)
                e.FieldFail("right", "the rectangle must not be turned inside out");
        } else {
            e.FieldFail("shape", "must be \"disc\", \"rows\", \"pixels\" or \"rectangle\"");
        }
        e.Finish();
    }

    // The image is one of the texture pages'; its entry has the image's index.
    void ReadBackground(Entry& e, int32_t index)
    {
        const std::string name = e.Name("name");
        *g_.kinds.backgrounds[size_t(index)] = name;
        if (g_.data.backgrounds.size() <= size_t(index)) g_.data.backgrounds.resize(size_t(index) + 1);
        Background& b = g_.data.backgrounds[size_t(index)].emplace();
        b.name = name;
        b.transparent = e.Bool("transparent", false);
        b.smooth = e.Bool("smooth", false);
        b.preload = e.Bool("preload", true);
        const std::string image = e.String("image", std::string());
        // A background without an image is allowed; it keeps its name and settings and the entry
        // it was made with.
        if (image.empty()) return;
        const auto& images = g_.pageSpec.images;
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i].name == image) b.entry = int32_t(i);
        // The position in the image list is the entry. One that is still negative after the search
        // means that no image has this name.
        if (b.entry < 0) e.FieldFail("image", "must name an image of texture_pages");
    }

    void ReadScript(Entry& e, int32_t index)
    {
        // Collect made the slot. Nothing but the name is read here; the code index follows in
        // AssignCode.
        Script& s = *g_.data.scripts[size_t(index)];
        s.name = e.Name("name");
    }

    void ReadObject(Entry& e, int32_t index)
    {
        Object& o = *g_.data.objects[size_t(index)];
        o.name = e.Name("name");
        // Names of all objects and sprites are known by now, so a parent or sprite may come later
        // in the manifest, and an absent one is stored as -1.
        o.parent = objects_.Resolve(e, "parent");
        o.sprite = sprites_.Resolve(e, "sprite");
        o.mask = sprites_.Resolve(e, "mask");
        o.depth = e.I32("depth", 0);
        o.visible = e.Bool("visible", true);
        o.solid = e.Bool("solid", false);
        o.persistent = e.Bool("persistent", false);
        if (const json* p = e.Get("physics"); p && !p->is_null())
            ReadPhysics(Entry(*p, e.Where() + ": physics"), &o);
        const json& events = e.Array("events");
        for (size_t i = 0; i < events.size(); ++i) {
            Entry ev(events[i], e.Where() + ": events[" + std::to_string(i) + "]");
            std::string type = ev.String("type", std::nullopt);
            // Compared letter by letter, case included: "Create" is found, "create" is an unknown
            // type.
            auto name = std::find_if(kEventTypeNames.begin(), kEventTypeNames.end(),
                                     [&](const char* n) { return type == n; });
            if (name == kEventTypeNames.end()) ev.FieldFail("type", "unknown event type " + Quote(type));
            ObjectEvent event;
            event.type = int32_t(name - kEventTypeNames.begin());
            if (event.type == kCollisionEvent) {
                if (ev.Has("number")) ev.FieldFail("number", "a collision event names its object instead");
                if (!ev.Has("object")) ev.FieldFail("object", "is required for a collision event");
                event.number = objects_.Resolve(ev, "object");
                // Has is satisfied by an explicit null, which Resolve turns into -1, so the result
                // has to be tested as well.
                if (event.number < 0) ev.FieldFail("object", "is required for a collision event");
            } else {
                event.number = int32_t(ev.Integer("number", 0, 255, 0));
            }
            // Type and number together identify an event. Two equal pairs would also give two code
            // entries of the same name.
            for (const ObjectEvent& other : o.events)
                if (other.type == event.type && other.number == event.number)
                    Fail(ev.Where(),
                         "the event " + type + " " + std::to_string(event.number) + " is listed twice");
            o.events.push_back(event);
            ev.Finish();
        }
        // Sorted before AssignCode runs, so the code indices follow type and number and do not
        // depend on the order in the manifest.
        std::sort(o.events.begin(), o.events.end(), [](const ObjectEvent& a, const ObjectEvent& b) {
            return a.type != b.type ? a.type < b.type : a.number < b.number;
        });
    }

    void ReadPhysics(Entry e, Object* o)
    {
        // Set by the section being there at all; an object without one keeps the structure's
        // defaults in the fields below.
        o->usesPhysics = true;
        o->sensor = e.Bool("sensor", false);
        static const char* const kShapes[] = {"circle", "box", "polygon"};
        std::string shape = e.String("shape", std::nullopt);
        auto it = std::find(std::begin(kShapes), std::end(kShapes), shape);
        if (it == std::end(kShapes)) e.FieldFail("shape", "must be \"circle\", \"box\" or \"polygon\"");
        // The position in kShapes is the number stored: circle 0, box 1, polygon 2. The order of
        // that list is therefore fixed.
        o->shape = int32_t(it - std::begin(kShapes));
        o->density = e.F32("density", 0);
        o->restitution = e.F32("restitution", 0);
        o->group = e.I32("group", 0);
        o->linearDamping = e.F32("linear_damping", 0);
        o->angularDamping = e.F32("angular_damping", 0);
        o->friction = e.F32("friction", 0.2f);
        o->awake = e.Bool("awake", true);
        o->kinematic = e.Bool("kinematic", false);
        const json& vertices = e.Array("vertices");
        for (size_t i = 0; i < vertices.size(); ++i) {
            std::string where = e.Where() + ": vertices[" + std::to_string(i) + "]";
            if (!vertices[i].is_array() || vertices[i].size() != 2) Fail(where, "must be [x, y]");
            // Both coordinates report the same place, since an element of a pair has no name.
            // Float checks their type and range.
            o->vertices.push_back({Entry::Float(vertices[i][0], where), Entry::Float(vertices[i][1], where)});
        }
        e.Finish();
    }

    // A parent chain that comes back to an object would make every walk up
    // the chain endless.
    void CheckParentChains()
    {
        for (size_t i = 0; i < g_.data.objects.size(); ++i) {
            if (!g_.data.objects[i]) continue;
            // Starts with the object itself, so a parent that is the object is found at the first
            // step. With A under B, B under C and C under B, the walk from A adds B and C, meets B
            // again and stops there, so loops that do not pass through the start are found too.
            std::set<int32_t> seen{int32_t(i)};
            for (int32_t p = g_.data.objects[i]->parent; p >= 0; p = g_.data.objects[size_t(p)]->parent)
                if (!seen.insert(p).second)
                    Fail("objects " + Quote(g_.data.objects[i]->name),
                         "parent: the parent chain comes back to " + Quote(g_.data.objects[size_t(p)]->name));
        }
    }

    void ReadTimeline(Entry& e, int32_t index)
    {
        Timeline& t = *g_.data.timelines[size_t(index)];
        t.name = e.Name("name");
        const json& moments = e.Array("moments");
        for (size_t i = 0; i < moments.size(); ++i) {
            std::string where = e.Where() + ": moments[" + std::to_string(i) + "]";
            if (!moments[i].is_number_integer()) Fail(where, "must be a step number");
            int64_t step = moments[i].get<int64_t>();
            if (step < 0 || step > INT32_MAX)
                Fail(where, "step " + std::to_string(step) + " is outside 0.." + std::to_string(INT32_MAX));
            // Strictly ascending, so two moments cannot share a step. The comparison with the last
            // one is enough, because the list has been in order up to there.
            if (!t.moments.empty() && step <= t.moments.back().step)
                Fail(where, "step " + std::to_string(step) + " must come after step " +
                                std::to_string(t.moments.back().step) + ": moments are in ascending order");
            // -1 stands for no code yet; AssignCode puts the index in.
            t.moments.push_back({int32_t(step), -1});
        }
    }

    void ReadPath(Entry& e, int32_t index)
    {
        Path& p = *g_.data.paths[size_t(index)];
        p.name = e.Name("name");
        std::string kind = e.String("kind", std::string("straight"));
        if (kind != "straight" && kind != "smooth") e.FieldFail("kind", "must be \"straight\" or \"smooth\"");
        // Only the two known words get this far, so everything but "smooth" means straight.
        p.kind = kind == "smooth" ? 1 : 0;
        p.closed = e.Bool("closed", true);
        p.precision = int32_t(e.Integer("precision", 0, 8, 4));
        const json& points = e.Array("points");
        for (size_t i = 0; i < points.size(); ++i) {
            std::string where = e.Where() + ": points[" + std::to_string(i) + "]";
            const json& q = points[i];
            if (!q.is_array() || q.size() < 2 || q.size() > 3) Fail(where, "must be [x, y] or [x, y, speed]");
            // The third number is optional: [10, 20] becomes a point at 10, 20 with speed 100.
            PathPoint point{Entry::Float(q[0], where), Entry::Float(q[1], where),
                            q.size() == 3 ? Entry::Float(q[2], where) : 100.0f};
            p.points.push_back(point);
        }
    }

    void ReadRoom(Entry& e, int32_t index)
    {
        Room& r = *g_.data.rooms[size_t(index)];
        r.name = e.Name("name");
        r.caption = e.String("caption", std::string());
        r.width = e.I32("width", 640);
        r.height = e.I32("height", 480);
        r.speed = e.I32("speed", 30);
        r.persistent = e.Bool("persistent", false);
        r.colour = e.U32("colour", 0xC0C0C0);
        r.showColour = e.Bool("show_colour", true);
        // Only noted here, under the room's index. The entry itself is added in AssignCode,
        // because room code has to follow that of scripts, objects and timelines.
        roomCreation_[index] = e.Bool("creation_code", false);
        r.flags = 0;
        if (e.Bool("views_enabled", false)) r.flags |= 0x1;
        if (e.Bool("clear_view_background", false)) r.flags |= 0x2;
        // The third bit has the opposite sense of its field: it is set when the manifest says the
        // display is not to be cleared. With views enabled and clear_display false the flags are
        // 0x5.
        if (!e.Bool("clear_display", true)) r.flags |= 0x4;
        const json& backgrounds = e.Array("backgrounds");
        // A room has a fixed array of slots, and writing past it has to be ruled out before the
        // loop. Slots the manifest does not fill keep their defaults.
        if (backgrounds.size() > r.backgrounds.size())
            e.FieldFail("backgrounds", "a room has at most 8 backgrounds");
        for (size_t i = 0; i < backgrounds.size(); ++i) {
            Entry b(backgrounds[i], e.Where() + ": backgrounds[" + std::to_string(i) + "]");
            RoomBackground& g = r.backgrounds[i];
            g.visible = b.Bool("visible", false) ? 1 : 0;
            g.foreground = b.Bool("foreground", false) ? 1 : 0;
            g.background = backgrounds_.Resolve(b, "background");
            g.x = b.I32("x", 0);
            g.y = b.I32("y", 0);
            g.tileX = b.Bool("tile_x", true) ? 1 : 0;
            g.tileY = b.Bool("tile_y", true) ? 1 : 0;
            g.speedX = b.I32("speed_x", 0);
            g.speedY = b.I32("speed_y", 0);
            g.stretch = b.Bool("stretch", false) ? 1 : 0;
            b.Finish();
        }
        const json& tiles = e.Array("tiles");
        for (size_t i = 0; i < tiles.size(); ++i) {
            Entry t(tiles[i], e.Where() + ": tiles[" + std::to_string(i) + "]");
            RoomTile tile;
            tile.background = backgrounds_.Resolve(t, "background");
            if (tile.background < 0) t.FieldFail("background", "is required");
            tile.x = t.I32("x", 0);
            tile.y = t.I32("y", 0);
            tile.left = t.I32("left", 0);
            tile.top = t.I32("top", 0);
            tile.width = t.I32("width", 0);
            tile.height = t.I32("height", 0);
            if (tile.width < 0 || tile.height < 0) t.FieldFail("width", "a tile's size may not be negative");
            tile.depth = t.I32("depth", 0);
            if (t.Has("id")) {
                // Ids may be left out; AssignCode then fills them in. A given id has to be unique
                // in the whole game and not just in its room, so tileIds_ is kept across rooms.
                tile.id = int32_t(t.Integer("id", kFirstTileId + 1, INT32_MAX, std::nullopt));
                if (!tileIds_.insert(tile.id).second)
                    t.FieldFail("id", std::to_string(tile.id) + " is already the id of another tile");
            }
            tile.scaleX = t.F32("scale_x", 1);
            tile.scaleY = t.F32("scale_y", 1);
            tile.colour = t.U32("colour", 0xFFFFFFFF);
            r.tiles.push_back(tile);
            t.Finish();
        }
        const json& views = e.Array("views");
        if (views.size() > r.views.size()) e.FieldFail("views", "a room has at most 8 views");
        for (size_t i = 0; i < views.size(); ++i) {
            Entry v(views[i], e.Where() + ": views[" + std::to_string(i) + "]");
            RoomView& w = r.views[i];
            w.visible = v.Bool("visible", false) ? 1 : 0;
            // The view's own value serves as the default here and below, so fields left out keep
            // what RoomView starts with.
            w.viewX = v.I32("x", w.viewX);
            w.viewY = v.I32("y", w.viewY);
            w.viewWidth = v.I32("width", w.viewWidth);
            w.viewHeight = v.I32("height", w.viewHeight);
            w.portX = v.I32("port_x", w.portX);
            w.portY = v.I32("port_y", w.portY);
            w.portWidth = v.I32("port_width", w.portWidth);
            w.portHeight = v.I32("port_height", w.portHeight);
            w.borderX = v.I32("border_x", w.borderX);
            w.borderY = v.I32("border_y", w.borderY);
            w.speedX = v.I32("speed_x", w.speedX);
            w.speedY = v.I32("speed_y", w.speedY);
            w.object = objects_.Resolve(v, "object");
            v.Finish();
        }
        const json& instances = e.Array("instances");
        for (size_t i = 0; i < instances.size(); ++i) {
            Entry n(instances[i], e.Where() + ": instances[" + std::to_string(i) + "]");
            RoomInstance inst;
            inst.object = objects_.Resolve(n, "object");
            // Resolve gives -1 for an absent or null object, and an instance cannot be without
            // one.
            if (inst.object < 0) n.FieldFail("object", "is required");
            inst.x = n.I32("x", 0);
            inst.y = n.I32("y", 0);
            if (n.Has("id")) {
                // Lowest accepted id is 100000, which keeps instance ids apart from object
                // indices. Like tile ids they are unique across all rooms.
                inst.id = int32_t(n.Integer("id", kFirstInstanceId, INT32_MAX, std::nullopt));
                if (!instanceIds_.insert(inst.id).second)
                    n.FieldFail("id", std::to_string(inst.id) + " is already the id of another instance");
            }
            inst.scaleX = n.F32("scale_x", 1);
            inst.scaleY = n.F32("scale_y", 1);
            inst.colour = n.U32("colour", 0xFFFFFFFF);
            inst.rotation = n.F32("rotation", 0);
            // Noted by room and position, not by id, because an instance without an id only gets
            // one in AssignCode.
            if (n.Bool("creation_code", false)) instanceCreation_.insert({index, int32_t(i)});
            r.instances.push_back(inst);
            n.Finish();
        }
        const json& layers = e.Array("layers");
        // The default follows from the content: 2 when the room has layers, 0 when not. Only a
        // version written out and too low for layers leads to the error below.
        const int64_t format = e.Integer("format_version", 0, 0x7FFF, layers.empty() ? 0 : 2);
        if (!layers.empty() && format < 2) e.FieldFail("layers", "are written in rooms of format version 2 on");
        // The version goes into the upper half of the flags, above the three bits set earlier:
        // version 2 adds 0x20000. The limit of 0x7FFF leaves the top bit clear.
        r.flags |= uint32_t(format) << 16;
        std::set<int32_t> layerIds;
        for (size_t i = 0; i < layers.size(); ++i) {
            Entry l(layers[i], e.Where() + ": layers[" + std::to_string(i) + "]");
            // Called after the instances are read, because instance layers are checked against
            // their number. The default id is the position counted from 1.
            RoomLayer layer = ReadRoomLayer(l, int32_t(i) + 1, r);
            // Given and default ids share one set: if the first layer is given id 2 and the second
            // has none, the second also gets 2 and is refused. Other rooms may use the same ids.
            if (!layerIds.insert(layer.id).second)
                l.FieldFail("id", std::to_string(layer.id) + " is already the id of another layer of this room");
            r.layers.push_back(std::move(layer));
            l.Finish();
        }
        if (const json* p = e.Get("physics"); p && !p->is_null()) {
            Entry ph(*p, e.Where() + ": physics");
            r.physicsWorld = true;
            r.gravityX = ph.F32("gravity_x", 0);
            r.gravityY = ph.F32("gravity_y", 0);
            // Asked with Has, so that a missing scale gets its own message and not the one about
            // the value 0.
            if (!ph.Has("pixels_to_metres")) ph.FieldFail("pixels_to_metres", "is required");
            r.pixelsToMetres = ph.F32("pixels_to_metres", 0);
            if (!(r.pixelsToMetres > 0)) ph.FieldFail("pixels_to_metres", "must be above 0");
            ph.Finish();
        }
    }

    // Instance layers name the room's instances by their place in its list;
    // the ids are filled in once every instance has one.
    RoomLayer ReadRoomLayer(Entry& l, int32_t defaultId, const Room& room)
    {
        RoomLayer layer;
        layer.name = l.String("name", std::string());
        layer.id = l.I32("id", defaultId);
        const std::string type = l.String("type", std::nullopt);
        const char* const kTypes[] = {"background", "instances", "assets", "tiles"};
        const auto found = std::find(std::begin(kTypes), std::end(kTypes), type);
        if (found == std::end(kTypes))
            l.FieldFail("type", Quote(type) + " is not background, instances, assets or tiles");
        // Types count from 1: background 1, instances 2, assets 3, tiles 4. The cases below and
        // the test for type 2 in AssignCode depend on the order of kTypes.
        layer.type = int32_t(found - std::begin(kTypes)) + 1;
        layer.depth = l.I32("depth", 0);
        layer.x = l.F32("x", 0);
        layer.y = l.F32("y", 0);
        layer.speedX = l.F32("speed_x", 0);
        layer.speedY = l.F32("speed_y", 0);
        layer.visible = l.Bool("visible", true);
        // Fields of the other types are refused by Finish.
        switch (layer.type) {
        case 1:
            layer.backgroundVisible = l.Bool("background_visible", true);
            layer.foreground = l.Bool("foreground", false);
            // A background layer takes a sprite, unlike a room's old backgrounds. Without one the
            // index is -1.
            layer.sprite = sprites_.Resolve(l, "sprite");
            layer.tileX = l.Bool("tile_x", false);
            layer.tileY = l.Bool("tile_y", false);
            layer.stretch = l.Bool("stretch", false);
            layer.colour = l.U32("colour", 0xFFFFFFFF);
            layer.frame = l.F32("frame", 0);
            layer.speed = l.F32("speed", 1);
            layer.speedType = int32_t(l.Integer("speed_type", 0, 1, 0));
            break;
        case 2: {
            const json& places = l.Array("instances");
            for (size_t k = 0; k < places.size(); ++k) {
                const std::string where = l.Where() + ": instances[" + std::to_string(k) + "]";
                // The upper bound is needed because AssignCode uses the place as an index into the
                // room's instances without testing it again.
                if (!places[k].is_number_integer() || places[k].get<int64_t>() < 0 ||
                    places[k].get<int64_t>() >= int64_t(room.instances.size()))
                    Fail(where, "must be the place of one of the room's " + std::to_string(room.instances.size()) +
                                    " instances");
                // Holds places for now, not ids: 0 means the room's first instance until
                // AssignCode replaces it with that instance's id, for example 100001.
                layer.instanceIds.push_back(int32_t(places[k].get<int64_t>()));
            }
            break;
        }
        case 3: {
            const json& tiles = l.Array("tiles");
            for (size_t k = 0; k < tiles.size(); ++k) {
                Entry t(tiles[k], l.Where() + ": tiles[" + std::to_string(k) + "]");
                RoomTile tile;
                // In an asset layer the tile's background field carries a sprite index, so the
                // same record serves both kinds of tile.
                tile.background = sprites_.Resolve(t, "sprite");
                tile.x = t.I32("x", 0);
                tile.y = t.I32("y", 0);
                tile.left = t.I32("left", 0);
                tile.top = t.I32("top", 0);
                tile.width = t.I32("width", 0);
                tile.height = t.I32("height", 0);
                if (tile.width < 0 || tile.height < 0) t.FieldFail("width", "a tile's size may not be negative");
                tile.depth = t.I32("depth", 0);
                // Ids of tiles in layers are taken as written, 0 by default. They do not enter
                // tileIds_, and AssignCode hands out ids only to the room's own tiles.
                tile.id = t.I32("id", 0);
                tile.scaleX = t.F32("scale_x", 1);
                tile.scaleY = t.F32("scale_y", 1);
                tile.colour = t.U32("colour", 0xFFFFFFFF);
                layer.tiles.push_back(tile);
                t.Finish();
            }
            const json& sprites = l.Array("sprites");
            for (size_t k = 0; k < sprites.size(); ++k) {
                Entry t(sprites[k], l.Where() + ": sprites[" + std::to_string(k) + "]");
                RoomLayerSprite sprite;
                sprite.name = t.String("name", std::string());
                sprite.sprite = sprites_.Resolve(t, "sprite");
                sprite.x = t.I32("x", 0);
                sprite.y = t.I32("y", 0);
                sprite.scaleX = t.F32("scale_x", 1);
                sprite.scaleY = t.F32("scale_y", 1);
                sprite.colour = t.U32("colour", 0xFFFFFFFF);
                sprite.speed = t.F32("speed", 1);
                sprite.speedType = int32_t(t.Integer("speed_type", 0, 1, 0));
                sprite.frame = t.F32("frame", 0);
                sprite.rotation = t.F32("rotation", 0);
                layer.sprites.push_back(sprite);
                t.Finish();
            }
            break;
        }
        case 4: {
            layer.tileset = backgrounds_.Resolve(l, "tileset");
            layer.cellsWide = int32_t(l.Integer("width", 0, kMaxLayerCells, std::nullopt));
            layer.cellsHigh = int32_t(l.Integer("height", 0, kMaxLayerCells, std::nullopt));
            // Multiplied in 64 bits: each side may be up to 16777216, so the product could far
            // exceed 32 bits. A layer of 4096 x 4096 cells is just at the limit.
            if (int64_t(layer.cellsWide) * layer.cellsHigh > kMaxLayerCells)
                l.FieldFail("width", "a tile layer holds at most " + std::to_string(kMaxLayerCells) + " cells");
            const json& cells = l.Array("cells");
            const size_t count = size_t(layer.cellsWide) * size_t(layer.cellsHigh);
            // The count has to match exactly. A layer with a side of 0 has no cells, so the field
            // may then be left out.
            if (cells.size() != count)
                l.FieldFail("cells", "has " + std::to_string(cells.size()) + " cells for " +
                                         std::to_string(layer.cellsWide) + " x " + std::to_string(layer.cellsHigh));
            for (size_t k = 0; k < cells.size(); ++k) {
                const std::string where = l.Where() + ": cells[" + std::to_string(k) + "]";
                if (!cells[k].is_number_integer() || cells[k].get<int64_t>() < 0 ||
                    cells[k].get<int64_t>() > int64_t(UINT32_MAX))
                    Fail(where, "must be a cell word from 0 to " + std::to_string(UINT32_MAX));
                layer.cells.push_back(uint32_t(cells[k].get<int64_t>()));
            }
            break;
        }
        }
        return layer;
    }

    // A keyword is written with a trailing underscore in the names header;
    // that must not make it another constant of the same namespace.
    void CheckHeaderNames()
    {
        // Looks within one kind only: a sprite named "new" next to a sprite "new_" is a clash,
        // next to a sound "new_" it is not.
        auto check = [](const char* kind, const std::map<std::string, int32_t>& byName) {
            for (const auto& [name, index] : byName)
                if (IsKeyword(name) && byName.count(name + "_"))
                    Fail("", std::string(kind) + " " + Quote(name) + " is written " + Quote(name + "_") +
                                 " in the names header, which is already the name of another " + kind);
        };
        for (const NameTable* t : {&objects_, &rooms_, &scripts_, &timelines_, &paths_, &sprites_, &backgrounds_,
                                   &sounds_, &audioGroups_, &fonts_, &shaders_})
            check(t->kind, t->byName);
        std::map<std::string, int32_t> variables;
        // A name that is both a global and an instance variable occurs twice in slotNames; emplace
        // keeps the first, which is enough because only the names are compared.
        for (size_t i = 0; i < g_.code.slotNames.size(); ++i) variables.emplace(g_.code.slotNames[i], int32_t(i));
        check("variable", variables);
    }

    // Every code entry as assembly text; the format version picks the layout.
    void ReadBytecode(const json& j)
    {
        Entry e(j, "bytecode");
        BytecodeSpec& spec = g_.bytecodeSpec;
        spec.present = true;
        const int64_t version = e.Integer("format_version", 14, kWrittenFormatVersion, kWrittenFormatVersion);
        // Integer has only checked the bounds, so versions between the two known ones are ruled
        // out here.
        if (version != 14 && version != kWrittenFormatVersion)
            e.FieldFail("format_version", "must be 14 (the old layout) or " + std::to_string(kWrittenFormatVersion));
        spec.oldLayout = version < 15;
        g_.data.header.formatVersion = uint8_t(version);
        const json* code = e.Get("code");
        if (!code || !code->is_object()) e.FieldFail("code", "must be an object of code entry names");
        for (auto it = code->begin(); it != code->end(); ++it) {
            // A key has to be one of the names made by AssignCode. Together with the loop at the
            // end, which looks for entries without bytecode, this makes the two sets equal.
            if (!codeNames_.count(it.key())) e.FieldFail("code", Quote(it.key()) + " names no code entry");
            BytecodeSource& s = spec.code[it.key()];
            // Plain text is the short form for an object that has nothing but "text".
            if (it->is_string()) {
                s.text = it->get<std::string>();
                continue;
            }
            Entry c(*it, "bytecode: code: " + it.key());
            // Equal answers mean both or neither was given; exactly one of the two is wanted.
            if (c.Has("text") == c.Has("file")) c.FieldFail("text", "give the assembly as text or as a file");
            s.text = c.String("text", "");
            s.file = c.String("file", "");
            if (c.Has("source") && c.Has("source_file")) c.FieldFail("source", "give source or source_file");
            // Read only if present, so an entry without source text keeps the field's initial
            // state and does not receive an empty text.
            if (c.Has("source")) s.source = c.String("source", "");
            s.sourceFile = c.String("source_file", "");
            c.Finish();
        }
        for (const CodeFunction& f : g_.code.entries)
            if (!spec.code.count(f.name)) e.FieldFail("code", "the code entry " + Quote(f.name) + " has no bytecode");
        e.Finish();
    }

    // Appends an entry and returns its position, which is the code index stored in its owner. The
    // order of the calls is thus the order of the code table.
    int32_t AddCode(std::string name, bool script)
    {
        // Names from different owners can meet: a room "r_Instance_100001" with creation code and
        // the instance 100001 of a room "r" would both be tsl_Room_r_Instance_100001_Create.
        if (!codeNames_.insert(name).second)
            Fail("", "two code entries would both be named " + Quote(name) + "; rename one of their owners");
        g_.code.entries.push_back({std::move(name), script});
        return int32_t(g_.code.entries.size() - 1);
    }

    // Numbers the code in the fixed order of scripts, object events, timeline moments and rooms.
    // The ids are completed between the last two steps, because the names of instance code contain
    // them and instance layers refer to them.
    void AssignCode()
    {
        DataFileContent& d = g_.data;
        for (auto& s : d.scripts)
            if (s) s->codeIndex = AddCode("tsl_Script_" + s->name, true);
        for (auto& o : d.objects) {
            if (!o) continue;
            // An object "hero" with alarm 2 gives tsl_Object_hero_Alarm_2. For collisions the
            // number is the other object's index.
            for (ObjectEvent& ev : o->events)
                ev.codeIndex = AddCode("tsl_Object_" + o->name + "_" + kEventTypeNames[size_t(ev.type)] + "_" +
                                           std::to_string(ev.number),
                                       false);
        }
        for (auto& t : d.timelines) {
            if (!t) continue;
            // Timeline names count the moments by position, not by step: a moment at step 30 that
            // comes second ends in _1.
            for (size_t m = 0; m < t->moments.size(); ++m)
                t->moments[m].codeIndex = AddCode("Timeline_" + t->name + "_" + std::to_string(m), false);
        }
        // Instance ids the manifest leaves open continue above every given one.
        int64_t nextId = instanceIds_.empty() ? kFirstInstanceId : *instanceIds_.rbegin();
        for (auto& r : d.rooms) {
            if (!r) continue;
            for (RoomInstance& inst : r->instances) {
                if (inst.id != 0) continue;
                // Tested before the increment, so the cast to 32 bits cannot overflow.
                if (nextId >= INT32_MAX) Fail("rooms", "instance ids run past " + std::to_string(INT32_MAX));
                inst.id = int32_t(++nextId);
            }
        }
        // A pass of its own, after all rooms have their ids. It overwrites each place with an id,
        // so it must run exactly once; a second run would use ids as positions.
        for (auto& r : d.rooms) {
            if (!r) continue;
            for (RoomLayer& l : r->layers)
                if (l.type == 2)
                    for (int32_t& place : l.instanceIds) place = r->instances[size_t(place)].id;
        }
        // Starts at the base, so a game without instances still records 100000 as its last id.
        uint32_t lastId = uint32_t(kFirstInstanceId);
        for (size_t ri = 0; ri < d.rooms.size(); ++ri) {
            auto& r = d.rooms[ri];
            if (!r) continue;
            // The room's own code comes before that of its instances, and rooms are taken by
            // index, not in the order of play.
            if (roomCreation_[int32_t(ri)]) r->creationCode = AddCode("tsl_Room_" + r->name + "_Create", false);
            for (size_t i = 0; i < r->instances.size(); ++i) {
                RoomInstance& inst = r->instances[i];
                lastId = std::max(lastId, uint32_t(inst.id));
                // Position i is the one noted by ReadRoom, which holds because the instances have
                // kept their order in the list since.
                if (instanceCreation_.count({int32_t(ri), int32_t(i)}))
                    inst.creationCode = AddCode(
                        "tsl_Room_" + r->name + "_Instance_" + std::to_string(inst.id) + "_Create", false);
            }
        }
        d.header.lastInstanceId = lastId;
        // Tile ids likewise continue above every given one and the header's.
        int64_t nextTile = std::max<int64_t>({kFirstTileId, int64_t(d.header.lastTileId),
                                               tileIds_.empty() ? 0 : int64_t(*tileIds_.rbegin())});
        for (auto& r : d.rooms) {
            if (!r) continue;
            for (RoomTile& t : r->tiles) {
                if (t.id != 0) continue;
                if (nextTile >= INT32_MAX) Fail("rooms", "tile ids run past " + std::to_string(INT32_MAX));
                t.id = int32_t(++nextTile);
            }
        }
        // The header's value is raised, never lowered. In a game where no tile has an id and the
        // header's number is not above the base, it stays as the manifest gave it.
        if (!tileIds_.empty() || nextTile > kFirstTileId)
            d.header.lastTileId = std::max<uint32_t>(d.header.lastTileId, uint32_t(nextTile));
    }

    Game& g_;
    // The text is the word for this kind in messages such as unknown object "x"; the map is filled
    // by Collect.
    NameTable objects_{"object", {}};
    NameTable rooms_{"room", {}};
    NameTable scripts_{"script", {}};
    NameTable timelines_{"timeline", {}};
    NameTable paths_{"path", {}};
    NameTable sprites_{"sprite", {}};
    std::set<std::string> imageNames_;  // of the texture pages, for sprite frames
    NameTable backgrounds_{"background", {}};
    NameTable sounds_{"sound", {}};
    NameTable audioGroups_{"audio group", {}};
    NameTable fonts_{"font", {}};
    NameTable shaders_{"shader", {}};
    // Whether a room asked for creation code, by room index; noted by ReadRoom and used by
    // AssignCode.
    std::map<int32_t, bool> roomCreation_;
    std::set<std::pair<int32_t, int32_t>> instanceCreation_;  // room index, instance position
    // Ids the manifest itself gives, over all rooms. Ordered, since AssignCode continues from the
    // largest.
    std::set<int32_t> instanceIds_;
    std::set<int32_t> tileIds_;
    // Names of all code entries so far, to refuse repetitions and to check the keys of the
    // bytecode section.
    std::set<std::string> codeNames_;
    std::map<std::string, std::vector<int32_t>> listIndices_;  // per resource list, by position
};

}  // namespace

bool ParseManifestJson(std::string_view text, const std::string& fileName, nlohmann::json* root,
                       std::string* error)
{
    // Two equal keys in one object would silently drop one of them, and a
    // number beyond a double's range cannot be read at all.
    if (!CheckManifestJson(text, fileName, error)) return false;
    // The parser throws on failure; the exception is turned into a message here, so callers only
    // deal with the result.
    try {
        *root = json::parse(text);
    } catch (const json::exception& e) {
        *error = fileName + ": malformed JSON: " + e.what();
        return false;
    }
    return true;
}

bool ParseManifest(std::string_view text, const std::string& fileName, Game* game, std::string* error)
{
    *game = Game{};
    // The Game has been emptied above already, so it holds nothing from an earlier use even when
    // the text is not valid JSON.
    json root;
    if (!ParseManifestJson(text, fileName, &root, error)) return false;
    return ReadManifest(root, fileName, game, error);
}

// The entry point for a tree that is already parsed. The Game is emptied before reading and again
// on failure, so a caller gets either a whole game or an empty one and not a half-filled one.
bool ReadManifest(const nlohmann::json& root, const std::string& fileName, Game* game, std::string* error)
{
    *game = Game{};
    try {
        // Tested here, so the message speaks of the manifest as a whole; Entry would report it
        // without naming what must be an object.
        if (!root.is_object()) Fail("", "the manifest must be a JSON object");
        ManifestReader(game).Read(root);
    } catch (const ManifestError& e) {
        *error = fileName + ": " + e.message;
        *game = Game{};
        return false;
    }
    return true;
}

bool LoadManifests(const std::string& first, const std::vector<std::string>& more, Game* game, std::string* error)
{
    // The first path goes in front and the others keep their order, so MergeManifestFolder sees
    // them as they were given.
    std::vector<std::string> paths{first};
    paths.insert(paths.end(), more.begin(), more.end());
    json root;
    // If merging fails the Game is left as it was, because only ReadManifest empties it.
    if (!MergeManifestFolder(paths, &root, error)) return false;
    // Messages about the merged tree carry the first path as their file name, whichever manifest
    // the entry came from.
    return ReadManifest(root, first, game, error);
}

bool LoadManifest(const std::string& path, Game* game, std::string* error)
{
    struct stat st {};
    // A folder is treated as a set of manifests and merged. A path that stat cannot find goes on
    // to the open below, which then reports it.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return LoadManifests(path, {}, game, error);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a real read error counts here. An empty file gives empty text, which then fails as
    // malformed JSON with its own message.
    if (in.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    return ParseManifest(text.str(), path, game, error);
}

}  // namespace datafile
