#include "runner/extension/extension.h"

#include <cstdio>
#include <string_view>

#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/random.h"
#include "runner/extension/dll.h"
#include "runner/extension/extn_layout.h"
#include "runner/library/constants.h"
#include "runner/object/instance.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/code/scripts.h"

namespace {

namespace extn = datafile::extn;

constexpr int32_t kKindDll = 0;
constexpr int32_t kKindUnbound = -1;
// The maker's own package: never bound.
constexpr const char* kMakerPackage = "Vornworks";

std::vector<std::unique_ptr<CExtensionPackage>> g_Packages;
int32_t g_MaxId = 0;
std::vector<int32_t> g_DllIds = {-1};
std::vector<int32_t> g_Kinds = {kKindUnbound};
std::vector<CExtensionFunction*> g_Functions = {nullptr};

template <typename T>
void Resize(std::vector<std::unique_ptr<T>>* list, size_t count)
{
    const size_t before = list->size();
    list->resize(count);
    for (size_t i = before; i < count; ++i) (*list)[i] = std::make_unique<T>();
}

// Every function of every file of every package left in the table, in order.
template <typename F>
void ForEachFunction(F visit)
{
    for (const auto& package : g_Packages) {
        if (!package) continue;
        for (const auto& file : package->files) {
            if (!file) continue;
            for (const auto& f : file->functions)
                if (f) visit(*package, *file, *f);
        }
    }
}

// Reads the records of the chunk; every field is checked against the file.
class ChunkReader {
public:
    ChunkReader(const uint8_t* body, uint32_t length, const uint8_t* data)
        : file_(data, GameData_FileSize(body, length, data)), base_(size_t(body - data)), length_(length)
    {
    }

    bool Read()
    {
        uint32_t count = 0;
        if (length_ < 4 || !file_.U32(base_, &count) || uint64_t(count) * 4 > uint64_t(length_) - 4)
            return Fail("the package list runs past its chunk");
        Resize(&g_Packages, 0);
        g_Packages.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t at = 0;
            file_.U32(base_ + extn::kPackages + size_t(i) * 4, &at);
            if (at == 0) continue;
            auto package = std::make_unique<CExtensionPackage>();
            if (!ReadPackage(at, package.get())) return false;
            g_Packages[i] = std::move(package);
        }
        return true;
    }

private:
    bool Fail(const char* what)
    {
        g_MainConsole->Output("EXTN: %s\n", what);
        return false;
    }

    bool Text(size_t at, std::string* out)
    {
        uint32_t reference = 0;
        if (!file_.U32(at, &reference)) return false;
        if (reference == 0) {
            out->clear();
            return true;
        }
        std::string_view text;
        if (!file_.Text(reference, &text)) return false;
        out->assign(text);
        return true;
    }

    // A count of words at `at` that must fit in the file.
    bool Count(size_t at, size_t wordsEach, uint32_t* count)
    {
        if (!file_.U32(at, count)) return false;
        return file_.Contains(at + 4, size_t(*count) * wordsEach * 4);
    }

    bool ReadPackage(uint32_t at, CExtensionPackage* p)
    {
        uint32_t files = 0;
        if (!Text(at + extn::package::kName, &p->name) || !Text(at + extn::package::kSecondText, &p->secondText) ||
            !Text(at + extn::package::kThirdText, &p->thirdText))
            return Fail("a package's texts lie outside the data file");
        if (!Count(at + extn::package::kFileCount, 1, &files)) return Fail("a package's file list runs past the data file");
        p->ResizeFiles(files);
        for (uint32_t i = 0; i < files; ++i) {
            uint32_t fileAt = 0;
            file_.U32(at + extn::package::kFiles + size_t(i) * 4, &fileAt);
            if (fileAt == 0) continue;
            if (!ReadFile(fileAt, p->files[i].get())) return false;
        }
        return true;
    }

    bool ReadFile(uint32_t at, CExtensionFile* f)
    {
        uint32_t kind = 0, functions = 0;
        if (!Text(at + extn::file::kName, &f->fileName) || !Text(at + extn::file::kFinalisation, &f->finalisationName) ||
            !Text(at + extn::file::kInitialisation, &f->initialisationName))
            return Fail("a file's texts lie outside the data file");
        if (!file_.U32(at + extn::file::kKind, &kind) || !Count(at + extn::file::kFunctionCount, 1, &functions))
            return Fail("a file's function list runs past the data file");
        f->kind = int32_t(kind);
        f->ResizeFunctions(functions);
        for (uint32_t i = 0; i < functions; ++i) {
            uint32_t functionAt = 0;
            file_.U32(at + extn::file::kFunctions + size_t(i) * 4, &functionAt);
            if (functionAt == 0) continue;
            if (!ReadFunction(functionAt, f->functions[i].get())) return false;
        }
        return true;
    }

    bool ReadFunction(uint32_t at, CExtensionFunction* f)
    {
        uint32_t id = 0, callingKind = 0, resultType = 0, arguments = 0;
        if (!Text(at + extn::function::kName, &f->scriptName) || !Text(at + extn::function::kExternalName, &f->externalName))
            return Fail("a function's names lie outside the data file");
        if (!file_.U32(at + extn::function::kId, &id) || !file_.U32(at + extn::function::kCallingKind, &callingKind) ||
            !file_.U32(at + extn::function::kResultType, &resultType) ||
            !Count(at + extn::function::kArgumentCount, 1, &arguments))
            return Fail("a function's record runs past the data file");
        // Ids index the tables: one beyond any sane game is damage.
        if (id > kMaxExtensionId) return Fail("a function's extension id is out of range");
        f->id = int32_t(id);
        f->callingKind = int32_t(callingKind);
        f->resultType = int32_t(resultType);
        f->argumentCount = int32_t(arguments);
        for (uint32_t i = 0; i < arguments; ++i) {
            uint32_t type = 0;
            file_.U32(at + extn::function::kArgumentTypes + size_t(i) * 4, &type);
            f->SetArgumentType(int32_t(i), int32_t(type));
        }
        return true;
    }

    static constexpr uint32_t kMaxExtensionId = 1u << 20;

    datafile::Reader file_;
    size_t base_;
    uint32_t length_;
};

// Runs one initialisation or finalisation function by name: a script of that
// name, else an extension function of the same package.
bool RunNamed(const CExtensionPackage& package, const std::string& name, const char* missing)
{
    CInstance* temporary = new CInstance(0, 0, 0, 0, false);
    bool ok = true;
    const int32_t script = Script_FindByName(name.c_str());
    if (script >= 0) {
        SharedString* before = Error_Last;
        if (before) ++before->count;
        const bool occurred = Error_Occurred;
        Error_Occurred = false;
        Value result;
        result.real = 0;
        result.flags = 0;
        result.kind = KIND_NUMBER;
        Script_Execute(script, temporary, temporary, 0, &result, nullptr);
        Value_Free(&result);
        if ((Error_Occurred || Error_Last != before) && Error_Last && Error_Last->text) {
            SharedString* last = Error_Last;
            ++last->count;
            Error_Show(last->text, true);
            SharedString_Release(last);
            ok = false;
        }
        Error_Occurred = Error_Occurred || occurred;
        SharedString_Release(before);
    } else {
        int32_t id = -1;
        ForEachFunction([&](const CExtensionPackage& owner, const CExtensionFile&, const CExtensionFunction& f) {
            if (id < 0 && &owner == &package && f.scriptName == name) id = f.id;
        });
        if (id < 0) {
            char text[1200];
            std::snprintf(text, sizeof text, missing, name.c_str());
            Error_Show(text, true);
            ok = false;
        } else {
            Value result;
            result.real = 0;
            result.flags = 0;
            result.kind = KIND_NUMBER;
            Extension_Call(id, 0, nullptr, &result);
            Value_Free(&result);
        }
    }
    delete temporary;
    return ok;
}

bool RunAll(bool initialise)
{
    for (const auto& package : g_Packages) {
        if (!package) continue;
        for (const auto& file : package->files) {
            if (!file) continue;
            const std::string& name = initialise ? file->initialisationName : file->finalisationName;
            if (name.empty()) continue;
            if (!RunNamed(*package, name,
                          initialise ? "Could not locate initialization function %s"
                                     : "Could not locate finalization function %s"))
                return false;
        }
    }
    return true;
}

}  // namespace

int32_t CExtensionFunction::ArgumentType(int32_t position) const
{
    return position >= 0 && position < kMaxArguments ? argumentTypes_[position] : kUnsetType;
}

void CExtensionFunction::SetArgumentType(int32_t position, int32_t type)
{
    if (position >= 0 && position < kMaxArguments) argumentTypes_[position] = type;
}

void CExtensionFile::ResizeFunctions(size_t count) { Resize(&functions, count); }
void CExtensionFile::ResizeConstants(size_t count) { Resize(&constants, count); }
void CExtensionPackage::ResizeFiles(size_t count) { Resize(&files, count); }

CExtensionPackage::CExtensionPackage() : name("temp" + std::to_string(Random_Int(999))) {}

void Extension_Reset()
{
    g_Packages.clear();
    g_MaxId = 0;
    g_DllIds.assign(1, -1);
    g_Kinds.assign(1, kKindUnbound);
    g_Functions.assign(1, nullptr);
}

bool Extension_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    Extension_Reset();
    if (ChunkReader(body, length, data).Read()) return true;
    Extension_Reset();
    return false;
}

bool Extension_Prepare()
{
    for (auto& package : g_Packages)
        if (package && package->name == kMakerPackage) package.reset();

    for (const auto& package : g_Packages) {
        if (!package) continue;
        for (const auto& file : package->files) {
            if (!file) continue;
            for (const auto& k : file->constants)
                if (k) Constant_Define(k->name.c_str(), k->value.c_str());
        }
    }

    int32_t maxId = 0;
    ForEachFunction([&](const CExtensionPackage&, const CExtensionFile&, const CExtensionFunction& f) {
        if (f.id > maxId) maxId = f.id;
    });
    g_MaxId = maxId;
    g_DllIds.assign(size_t(maxId) + 1, -1);
    g_Kinds.assign(size_t(maxId) + 1, kKindUnbound);
    g_Functions.assign(size_t(maxId) + 1, nullptr);

    ForEachFunction([](const CExtensionPackage& package, const CExtensionFile& file, CExtensionFunction& f) {
        if (f.id < 0) return;
        f.package = &package;
        g_Functions[size_t(f.id)] = &f;
        // Past the 17 flags DLL_Define refuses the count before reading types.
        int32_t types[CExtensionFunction::kMaxArguments + 1];
        for (int32_t i = 0; i <= CExtensionFunction::kMaxArguments; ++i)
            types[i] = f.ArgumentType(i) == 1 ? kDllArgString : kDllArgReal;
        g_DllIds[size_t(f.id)] = DLL_Define(file.fileName.c_str(), f.externalName.c_str(), f.callingKind == 12 ? 0 : 1,
                                            f.argumentCount, types, f.resultType == 1 ? kDllArgString : kDllArgReal);
        g_Kinds[size_t(f.id)] = kKindDll;
    });
    return true;
}

int32_t Extension_FindFunction(const char* name)
{
    if (!name) return -1;
    int32_t id = -1;
    ForEachFunction([&](const CExtensionPackage&, const CExtensionFile&, const CExtensionFunction& f) {
        if (id < 0 && f.scriptName == name) id = f.id;
    });
    return id;
}

bool Extension_Call(int32_t id, int32_t argumentCount, Value* arguments, Value* result)
{
    if (id < 0 || id > g_MaxId) return false;
    if (g_Kinds[size_t(id)] != kKindDll) return false;
    DLL_Call(g_DllIds[size_t(id)], argumentCount, arguments, result);
    return true;
}

bool Extension_Initialise() { return RunAll(true); }
bool Extension_Finalise() { return RunAll(false); }

const std::vector<std::unique_ptr<CExtensionPackage>>& Extension_Packages() { return g_Packages; }
int32_t Extension_MaxId() { return g_MaxId; }
int32_t Extension_DllId(int32_t id) { return id >= 0 && id <= g_MaxId ? g_DllIds[size_t(id)] : -1; }
int32_t Extension_Kind(int32_t id) { return id >= 0 && id <= g_MaxId ? g_Kinds[size_t(id)] : kKindUnbound; }
const CExtensionFunction* Extension_Function(int32_t id)
{
    return id >= 0 && id <= g_MaxId ? g_Functions[size_t(id)] : nullptr;
}
