/*
 * Carries extension packages between the manifest's JSON list, the bytes of the EXTN chunk and
 * dump text. The manifest side reads objects through Fields, which rejects wrong types and unknown
 * keys; the chunk side writes nested offset lists and follows them back with ChunkReader. Inner
 * readers report problems by throwing, and the two public read functions turn that into false and
 * a message, assigning the result only on success. An empty package or file slot keeps its
 * position in all forms: null in the manifest, offset 0 in the chunk, an empty optional in memory.
 */
#include "tools/datafile/extensions.h"

#include <set>

#include <nlohmann/json.hpp>

#include "runner/extension/extn_layout.h"

namespace datafile {

namespace {

using json = nlohmann::json;

// The only type ReadExtensionManifest catches. The readers therefore test a value's JSON type
// before calling get, whose own exceptions would pass straight through.
struct ExtensionError {
    std::string message;
};

// Puts the path of the offending entry first, as in "extensions[0].files[1].file: is required".
// Being noreturn, it can end a function that has to return a value, as Type does.
[[noreturn]] void Fail(const std::string& where, const std::string& message)
{
    throw ExtensionError{where + ": " + message};
}

// One object of the list: typed reads, and no field left unread.
class Fields {
public:
    // Keeps a reference to the JSON object, which must outlive this reader. The object test comes
    // first because the later lookups and the walk over keys depend on it.
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where))
    {
        if (!j.is_object()) Fail(where_, "must be an object");
    }
    const std::string& Where() const { return where_; }

    // Passing nullopt as the default makes the field required. An empty string as default is
    // different: the field may then be left out.
    std::string Text(const char* field, const std::optional<std::string>& def)
    {
        const json* v = Get(field);
        if (!v) {
            if (!def) Fail(where_ + "." + field, "is required");
            return *def;
        }
        if (!v->is_string()) Fail(where_ + "." + field, "must be a string");
        const std::string s = v->get<std::string>();
        // JSON can carry a NUL inside a string, and code that takes the text as NUL-terminated
        // would see it cut short.
        if (s.find('\0') != std::string::npos) Fail(where_ + "." + field, "must not hold a NUL character");
        return s;
    }
    uint32_t Word(const char* field, std::optional<uint32_t> def)
    {
        const json* v = Get(field);
        if (!v) {
            if (!def) Fail(where_ + "." + field, "is required");
            return *def;
        }
        // A value such as 1.0 fails because it is not stored as an integer. Unsigned values too
        // large for int64_t turn negative in the conversion, so 18446744073709551615 becomes -1
        // and is refused by the lower bound.
        if (!v->is_number_integer() || v->get<int64_t>() < 0 || v->get<int64_t>() > int64_t(UINT32_MAX))
            Fail(where_ + "." + field, "must be an integer from 0 to 4294967295");
        return uint32_t(v->get<int64_t>());
    }
    // "real" (0), "string" (1), or the stored number itself.
    static uint32_t Type(const json& v, const std::string& where)
    {
        // Static because it also serves array elements, which are not fields. Numbers other than 0
        // and 1 are kept as they are, so a stored 7 stays 7.
        if (v.is_string() && v.get<std::string>() == "real") return 0;
        if (v.is_string() && v.get<std::string>() == "string") return 1;
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= int64_t(UINT32_MAX))
            return uint32_t(v.get<int64_t>());
        Fail(where, "must be \"real\", \"string\" or a type number");
    }
    uint32_t TypeField(const char* field)
    {
        const json* v = Get(field);
        return v ? Type(*v, where_ + "." + field) : 0;
    }
    const json& List(const char* field)
    {
        // Returned by reference when the field is absent, so it has to outlive the call; hence
        // static.
        static const json kEmpty = json::array();
        const json* v = Get(field);
        if (!v) return kEmpty;
        if (!v->is_array()) Fail(where_ + "." + field, "must be an array");
        return *v;
    }
    // Call this after the last read, since it accepts just the names asked for until then. A
    // misspelt "argumnts" would otherwise be ignored silently and the function would end up
    // without arguments.
    void Finish() const
    {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!read_.count(it.key())) Fail(where_ + "." + it.key(), "is not a field of this entry");
    }

private:
    // The name is recorded before the lookup, so a key that is present but null counts as read.
    // Such a null is treated as absent: it yields the default, or an error if the field is
    // required.
    const json* Get(const char* field)
    {
        read_.insert(field);
        auto it = j_.find(field);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }

    const json& j_;
    std::string where_;
    std::set<std::string> read_;
};

ExtensionFunction ReadFunction(const json& j, const std::string& where)
{
    Fields e(j, where);
    ExtensionFunction f;
    f.name = e.Text("name", std::nullopt);
    f.id = e.Word("id", std::nullopt);
    // Defaults to the script name, so the name must be read before this line.
    f.externalName = e.Text("external", f.name);
    f.callingKind = e.Word("calling", 12);
    f.resultType = e.TypeField("result");
    const json& arguments = e.List("arguments");
    for (size_t i = 0; i < arguments.size(); ++i)
        f.argumentTypes.push_back(Fields::Type(arguments[i], e.Where() + ".arguments[" + std::to_string(i) + "]"));
    e.Finish();
    return f;
}

ExtensionFile ReadFile(const json& j, const std::string& where)
{
    Fields e(j, where);
    ExtensionFile f;
    f.fileName = e.Text("file", std::nullopt);
    f.kind = e.Word("kind", 1);
    f.initialisation = e.Text("initialisation", std::string());
    f.finalisation = e.Text("finalisation", std::string());
    const json& functions = e.List("functions");
    // A null element is not an empty slot here: it reaches Fields and fails with "must be an
    // object". Only packages and files may be null.
    for (size_t i = 0; i < functions.size(); ++i)
        f.functions.push_back(ReadFunction(functions[i], e.Where() + ".functions[" + std::to_string(i) + "]"));
    e.Finish();
    return f;
}

ExtensionPackage ReadPackage(const json& j, const std::string& where)
{
    Fields e(j, where);
    ExtensionPackage p;
    p.name = e.Text("name", std::nullopt);
    p.secondText = e.Text("second_text", std::string());
    p.thirdText = e.Text("third_text", std::string());
    const json& files = e.List("files");
    for (size_t i = 0; i < files.size(); ++i) {
        // A null still takes up a place, so the files after it keep their positions.
        if (files[i].is_null()) p.files.emplace_back();
        else p.files.emplace_back(ReadFile(files[i], e.Where() + ".files[" + std::to_string(i) + "]"));
    }
    e.Finish();
    return p;
}

// Writes a list of offsets and then each record, patching its offset.
template <typename T, typename F>
void WriteOffsets(Writer& w, const std::vector<T>& items, F writeItem)
{
    // Every slot is reserved before the first record is written, because the list must be
    // contiguous. T may be an optional or a pointer: it is tested for a value and then
    // dereferenced.
    std::vector<size_t> slots;
    for (size_t i = 0; i < items.size(); ++i) slots.push_back(w.Reserve32());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // The offset is the writer's current size, so it must be patched before writeItem adds
        // bytes. It counts from the start of the writer, which matches the file positions
        // ChunkReader follows.
        w.Patch32(slots[i], uint32_t(w.Size()));
        writeItem(*items[i]);
    }
}

struct ChunkError {
    std::string message;
};

// Offsets are positions in the whole file. The chunk length limits only the package list; records
// and texts are checked against the end of the file.
class ChunkReader {
public:
    ChunkReader(const Reader& r, size_t body, uint32_t length) : r_(r), body_(body), length_(length) {}

    ExtensionPackages Read()
    {
        const uint32_t count = Count(body_);
        // The list needs four bytes for the count and four for each offset: 3 packages need 16
        // bytes, so a chunk of 12 is refused. The arithmetic is done in size_t so that a huge
        // count cannot wrap in 32 bits.
        if (size_t(count) * 4 + 4 > length_) throw ChunkError{"the package list runs past the chunk"};
        ExtensionPackages packages(count);
        for (uint32_t i = 0; i < count; ++i)
            if (const uint32_t at = Word(body_ + extn::kPackages + size_t(i) * 4)) packages[i] = Package(at);
        return packages;
    }

private:
    uint32_t Word(size_t at) const
    {
        uint32_t v = 0;
        if (!r_.U32(at, &v)) throw ChunkError{"a record runs past the end of the file"};
        return v;
    }
    // Checks that the n words after the count lie in the file before a caller sizes a vector by n,
    // so a damaged count fails here instead of causing an enormous allocation.
    uint32_t Count(size_t at) const
    {
        const uint32_t n = Word(at);
        if (!r_.Contains(at + 4, size_t(n) * 4)) throw ChunkError{"a list runs past the end of the file"};
        return n;
    }
    std::string Text(size_t at) const
    {
        const uint32_t ref = Word(at);
        // Reference 0 stands for no text and reads as an empty string.
        if (ref == 0) return {};
        std::string_view text;
        if (!r_.Text(ref, &text)) throw ChunkError{"a text lies outside the file"};
        return std::string(text);
    }

    ExtensionPackage Package(size_t at) const
    {
        ExtensionPackage p;
        p.name = Text(at + extn::package::kName);
        p.secondText = Text(at + extn::package::kSecondText);
        p.thirdText = Text(at + extn::package::kThirdText);
        const uint32_t files = Count(at + extn::package::kFileCount);
        // The resize creates empty slots, and an offset of 0 leaves its slot empty.
        p.files.resize(files);
        for (uint32_t i = 0; i < files; ++i)
            if (const uint32_t f = Word(at + extn::package::kFiles + size_t(i) * 4)) p.files[i] = File(f);
        return p;
    }
    ExtensionFile File(size_t at) const
    {
        ExtensionFile f;
        f.fileName = Text(at + extn::file::kName);
        f.finalisation = Text(at + extn::file::kFinalisation);
        f.initialisation = Text(at + extn::file::kInitialisation);
        f.kind = Word(at + extn::file::kKind);
        const uint32_t functions = Count(at + extn::file::kFunctionCount);
        // Unlike files, functions have no empty slots: an offset of 0 is dropped and later
        // functions move up.
        for (uint32_t i = 0; i < functions; ++i)
            if (const uint32_t g = Word(at + extn::file::kFunctions + size_t(i) * 4)) f.functions.push_back(Function(g));
        return f;
    }
    ExtensionFunction Function(size_t at) const
    {
        ExtensionFunction f;
        f.name = Text(at + extn::function::kName);
        f.id = Word(at + extn::function::kId);
        f.callingKind = Word(at + extn::function::kCallingKind);
        f.resultType = Word(at + extn::function::kResultType);
        f.externalName = Text(at + extn::function::kExternalName);
        const uint32_t arguments = Count(at + extn::function::kArgumentCount);
        // Argument types are stored in the record itself, one word each, not through offsets.
        for (uint32_t i = 0; i < arguments; ++i)
            f.argumentTypes.push_back(Word(at + extn::function::kArgumentTypes + size_t(i) * 4));
        return f;
    }

    const Reader& r_;
    size_t body_;
    uint32_t length_;
};

// Matches the model's rule that any type other than 1 is real, so a stored 7 also prints as
// "real".
const char* TypeName(uint32_t type) { return type == 1 ? "string" : "real"; }

}  // namespace

bool ReadExtensionManifest(const nlohmann::json& list, ExtensionPackages* out, std::string* error)
{
    try {
        if (!list.is_array()) Fail("extensions", "must be an array");
        ExtensionPackages packages;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].is_null()) packages.emplace_back();
            else packages.emplace_back(ReadPackage(list[i], "extensions[" + std::to_string(i) + "]"));
        }
        *out = std::move(packages);
        return true;
    } catch (const ExtensionError& e) {
        *error = e.message;
        return false;
    }
}

// The order of the writes is the record layout and must agree with the extn offsets ChunkReader
// uses; finalisation comes before initialisation. The stringRef callback has to append exactly one
// 32-bit word to w, or the fields after it shift.
void WriteExtensionChunk(Writer& w, const ExtensionPackages& packages,
                         const std::function<void(const std::string&)>& stringRef)
{
    w.U32(uint32_t(packages.size()));
    WriteOffsets(w, packages, [&](const ExtensionPackage& p) {
        stringRef(p.name);
        stringRef(p.secondText);
        stringRef(p.thirdText);
        w.U32(uint32_t(p.files.size()));
        WriteOffsets(w, p.files, [&](const ExtensionFile& f) {
            stringRef(f.fileName);
            stringRef(f.finalisation);
            stringRef(f.initialisation);
            w.U32(f.kind);
            w.U32(uint32_t(f.functions.size()));
            // Functions are plain values, so pointers to them are passed to give WriteOffsets
            // something it can test and dereference. None is null, so every slot gets patched.
            std::vector<const ExtensionFunction*> functions;
            for (const ExtensionFunction& g : f.functions) functions.push_back(&g);
            WriteOffsets(w, functions, [&](const ExtensionFunction& g) {
                stringRef(g.name);
                w.U32(g.id);
                w.U32(g.callingKind);
                w.U32(g.resultType);
                stringRef(g.externalName);
                w.U32(uint32_t(g.argumentTypes.size()));
                for (uint32_t type : g.argumentTypes) w.U32(type);
            });
        });
    });
}

bool ReadExtensionChunk(const Reader& r, size_t body, uint32_t length, ExtensionPackages* out, std::string* error)
{
    try {
        *out = ChunkReader(r, body, length).Read();
        return true;
    } catch (const ChunkError& e) {
        *error = e.message;
        return false;
    }
}

// Returns lines without newlines, which the caller adds. Packages and files show their slot
// position, while functions show their id, as in: function 3 "a" = "b" (real, string) -> real,
// calling 12.
std::vector<std::string> ExtensionDumpLines(const ExtensionPackages& packages)
{
    std::vector<std::string> lines;
    lines.push_back("  " + std::to_string(packages.size()) + " extension packages");
    for (size_t i = 0; i < packages.size(); ++i) {
        if (!packages[i]) continue;
        const ExtensionPackage& p = *packages[i];
        lines.push_back("  package " + std::to_string(i) + " \"" + p.name + "\": " + std::to_string(p.files.size()) +
                        " files");
        for (size_t k = 0; k < p.files.size(); ++k) {
            if (!p.files[k]) continue;
            const ExtensionFile& f = *p.files[k];
            lines.push_back("    file " + std::to_string(k) + " \"" + f.fileName + "\": kind " + std::to_string(f.kind) +
                            ", initialisation \"" + f.initialisation + "\", finalisation \"" + f.finalisation + "\"");
            for (const ExtensionFunction& g : f.functions) {
                std::string arguments;
                for (uint32_t type : g.argumentTypes) arguments += std::string(arguments.empty() ? "" : ", ") + TypeName(type);
                lines.push_back("      function " + std::to_string(g.id) + " \"" + g.name + "\" = \"" + g.externalName +
                                "\" (" + arguments + ") -> " + TypeName(g.resultType) + ", calling " +
                                std::to_string(g.callingKind));
            }
        }
    }
    return lines;
}

}  // namespace datafile
