/*
 * A game data file is built in memory, its bytecode is loaded, and the tests check the rewritten
 * instruction words, the error texts and the exit codes that the loader asks for. Image lays out
 * texts, code and chunk bodies, which refer to one another by byte offset, so whatever a body
 * points at is written before it. References are bound after the code that holds them is loaded.
 * The script tests go on to chain calls between several units, load scripts and run the result.
 * Loader state is global, so the fixtures set it up and reset it around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "code/vm_assembler.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/code/vm_load.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/object/objectbase.h"
#include "runner/app/game_data.h"
#include "runner/core/options.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"

namespace {

// A data file in memory: texts, code and chunk bodies at known offsets.
class Image {
public:
    // Eight leading bytes keep texts away from offset 0, because a zero name offset ends the
    // entries of a VARI chunk.
    Image() { bytes.resize(8, 0); }
    std::vector<uint8_t> bytes;

    uint32_t Here() const { return uint32_t(bytes.size()); }
    void Align()
    {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    // Returns the offset of the first character, not of the length word in front of it; names and
    // sources are referred to this way. A zero byte and padding to a multiple of 4 follow the
    // text.
    uint32_t Text(const std::string& s)
    {
        Align();
        U32(uint32_t(s.size()));
        const uint32_t at = Here();
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        Align();
        return at;
    }
    uint32_t Code(const VmAsm& a)
    {
        Align();
        const uint32_t at = Here();
        bytes.insert(bytes.end(), a.bytes.begin(), a.bytes.end());
        return at;
    }
    void U32(uint32_t v) { Put(v); }
    void I32(int32_t v) { Put(v); }
    void U16(uint16_t v) { Put(v); }
    // The four bytes at this offset must already exist, since patching does not grow the image.
    // Copying by memcpy allows any alignment.
    void Patch(uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    uint32_t Word(uint32_t at) const
    {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }

    struct Entry {
        std::string name;
        uint32_t code;  // offset of the instruction bytes
        uint32_t length;
        uint16_t locals = 0;
        uint16_t argumentWord = 0;
        // Where in the code the entry begins to run. It is nonzero for a child, which shares the
        // code bytes of its parent.
        uint32_t start = 0;
    };
    // A CODE body in the current layout (or the old one); returns its offset.
    uint32_t CodeChunk(const std::vector<Entry>& entries, bool current = true)
    {
        // The body is a count followed by the offsets of the records, so the records are written
        // first. Each name goes in just ahead of its record, and the record's offset is noted only
        // after that.
        std::vector<uint32_t> records;
        for (const Entry& e : entries) {
            const uint32_t name = Text(e.name);
            records.push_back(Here());
            U32(name);
            U32(e.length);
            if (current) {
                U16(e.locals);
                U16(e.argumentWord);
                // The code offset is stored relative to this field itself. With 8 bytes of code at
                // offset 8 and an entry named "main", the field lands at 40 and holds 8 - 40 =
                // -32.
                const uint32_t field = Here();
                I32(int32_t(e.code) - int32_t(field));
                U32(e.start);
            }
        }
        const uint32_t body = Here();
        U32(uint32_t(entries.size()));
        for (uint32_t r : records) U32(r);
        return body;
    }

private:
    template <class T>
    void Put(T v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(&bytes[at], &v, sizeof v);
    }
};

class VmLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        version_ = Game_Header.formatVersion;
        // Selects the layout that CodeChunk writes by default. The previous version is kept and
        // put back in TearDown.
        Game_Header.formatVersion = 16;
        Error_Catching = false;
        Error_Aborted = true;  // reports stay quiet; exits are recorded
        Run_GameChangeMark = 0;
        exits().clear();
        // The hook returns instead of ending the process, so the loader carries on after a fatal
        // error and the test can look at the codes afterwards.
        Error_ExitHook = [](int code) { exits().push_back(code); };
        VM_ClearLastError();
        // With one string loaded, 0 is the only valid index; the "missing string" case below
        // relies on 7 being out of range.
        Game_Strings = {"text"};
    }
    void TearDown() override
    {
        Error_ExitHook = nullptr;
        Error_Aborted = false;
        Run_GameChangeMark = 0;
        Run_PendingRoom = kPendingNone;
        Game_Header.formatVersion = version_;
        Bytecode_Reset();
        Variable_FreeNameTables();
        Variable_FreeCodeLocals();
        Variable_UseOldNames = false;
        Game_Strings.clear();
    }
    // The exit hook captures nothing and cannot reach the fixture, so the list it fills is static.
    // SetUp empties it for each test.
    static std::vector<int>& exits()
    {
        static std::vector<int> e;
        return e;
    }
    // Takes the chunk to reach from body to the end of the image, so the body must be the last
    // thing written. Tests that append further chunks note the end themselves.
    bool LoadCode(Image& image, uint32_t body, std::string* error)
    {
        return Bytecode_LoadCode(image.bytes.data(), image.bytes.size(), body, image.Here() - body, error);
    }
    int version_ = 0;
};

// A VARI body in the current layout: header, then {name, scope, id, count, first}.
struct VariRecord {
    std::string name;
    int32_t scope, id;
    uint32_t occurrences, first;
};
uint32_t VariChunk(Image& image, uint32_t globals, uint32_t instances, uint32_t locals,
                   const std::vector<VariRecord>& records)
{
    // All names go in before the body: a text written between the records would break their fixed
    // step of 20 bytes.
    std::vector<uint32_t> names;
    for (const VariRecord& r : records) names.push_back(image.Text(r.name));
    const uint32_t body = image.Here();
    image.U32(globals);
    image.U32(instances);
    image.U32(locals);
    for (size_t i = 0; i < records.size(); ++i) {
        image.U32(names[i]);
        image.I32(records[i].scope);
        image.I32(records[i].id);
        image.U32(records[i].occurrences);
        image.U32(records[i].first);
    }
    image.U32(0);  // a zero name ends the entries
    // Fills the end mark up to the size of a whole entry.
    for (int k = 0; k < 4; ++k) image.U32(0);
    return body;
}

TEST_F(VmLoadTest, VariableChainsBindAndKeepTheirFlagBits)
{
    VmAsm a;
    // One link whose distance (garbage) must never be followed, flags 29 and 31 set.
    a.Op(0xC0, kVMVariable, 0, uint16_t(-1));
    a.Word(kVarInstanceInField | kVarNoIndex | 0x0ABCDEF);
    // Two links: the first's distance leads to the second.
    a.Op(0xC0, kVMVariable, 0, uint16_t(-5));
    // These two accesses start at 8 and 24, so the distance is 16. It shares its word with the
    // flags, and binding replaces the distance by the slot number while the flags stay: "score"
    // has id 2, so both words end in kVariableSlotBase + 2.
    a.Word(kVarInstanceInField | kVarNoIndex | 16);
    a.Popz(kVMVariable);
    a.Popz(kVMVariable);
    a.Op(0xC0, kVMVariable, 0, uint16_t(-5));
    a.Word(kVarInstanceInField | kVarNoIndex | kVarClearFlag | 0x0FFFFFFF);
    a.Popz(kVMVariable);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t body = image.CodeChunk({{"main", code, uint32_t(a.bytes.size())}});
    // Noted before VariChunk appends more, or the size given for CODE would take in the VARI data
    // too.
    const uint32_t bodyEnd = image.Here();
    const uint32_t vari = VariChunk(image, 3, 0, 5,
                                    {{"hp", -1, 1, 1, code}, {"score", -5, 2, 2, code + 8}});
    std::string error;
    ASSERT_TRUE(Bytecode_LoadCode(image.bytes.data(), image.bytes.size(), body, bodyEnd - body, &error)) << error;
    ASSERT_TRUE(Bytecode_BindVariables(image.bytes.data(), image.bytes.size(), vari, image.Here() - vari, &error))
        << error;
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(image.Word(code + 4), kVarInstanceInField | kVarNoIndex | uint32_t(kVariableSlotBase + 1));
    EXPECT_EQ(image.Word(code + 12), kVarInstanceInField | kVarNoIndex | uint32_t(kVariableSlotBase + 2));
    EXPECT_EQ(image.Word(code + 28),
              kVarInstanceInField | kVarNoIndex | kVarClearFlag | uint32_t(kVariableSlotBase + 2));
    EXPECT_EQ(g_InstanceSlotCount, 2);  // an instance count of 0 is taken as 2
    EXPECT_EQ(g_GlobalSlotCount, 3);
    EXPECT_EQ(VM_LocalCount(), 5);
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetGlobal, kVariableSlotBase + 2), "score");
}

TEST_F(VmLoadTest, ArgumentsAndBuiltinVariablesBindByName)
{
    VmAsm a;
    a.Op(0xC0, kVMVariable, 0, uint16_t(-1));
    a.Word(kVarInstanceInField | kVarNoIndex);
    a.Op(0xC0, kVMVariable, 0, uint16_t(-1));
    a.Word(kVarInstanceInField | kVarNoIndex);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t body = image.CodeChunk({{"main", code, uint32_t(a.bytes.size())}});
    const uint32_t bodyEnd = image.Here();
    // The name is looked up while the variables are bound, so it has to be registered before that.
    Variable_AddBuiltin("room_speed", nullptr, nullptr);
    const uint32_t vari = VariChunk(image, 1, 1, 0,
                                    {{"arguments", -1, -6, 1, code}, {"room_speed", -1, -6, 1, code + 8}});
    std::string error;
    ASSERT_TRUE(Bytecode_LoadCode(image.bytes.data(), image.bytes.size(), body, bodyEnd - body, &error)) << error;
    ASSERT_TRUE(Bytecode_BindVariables(image.bytes.data(), image.bytes.size(), vari, image.Here() - vari, &error));
    // Both entries carry the id -6, so the number found here must come from the name and not from
    // the entry. The mask leaves out the flag bits.
    EXPECT_EQ(image.Word(code + 4) & kVarIdMask, 10100000u);
    EXPECT_EQ(image.Word(code + 12) & kVarIdMask, uint32_t(Variable_FindBuiltin("room_speed")));
    Variable_FreeBuiltins();
}

TEST_F(VmLoadTest, UnknownNamesEndTheProcessOrOnlyAChildGame)
{
    VmAsm a;
    a.Call(0, 0);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t body = image.CodeChunk({{"main", code, uint32_t(a.bytes.size())}});
    const uint32_t bodyEnd = image.Here();
    const uint32_t name = image.Text("no_such_function");
    const uint32_t func = image.Here();
    // A FUNC body holds a count, then for each function its name, number of calls and the offset
    // of the first call, and last the count of code locals. That makes five words here, the 20
    // bytes passed below.
    image.U32(1);
    image.U32(name);
    image.U32(1);
    image.U32(code);
    image.U32(0);  // no code locals
    // The variable has no uses in the code at all, and the loader must still report it.
    const uint32_t vari = VariChunk(image, 1, 1, 0, {{"nowhere", 7, 0, 0, 0}});
    std::string error;
    ASSERT_TRUE(Bytecode_LoadCode(image.bytes.data(), image.bytes.size(), body, bodyEnd - body, &error)) << error;
    // Binding returns true although the function is missing; the failure shows only in the
    // recorded exit and the last error text.
    EXPECT_TRUE(Bytecode_BindFunctions(image.bytes.data(), image.bytes.size(), func, 20, &error));
    EXPECT_EQ(exits(), std::vector<int>{1});
    EXPECT_STREQ(VM_LastErrorText(), "Error on load\nUnable to find function no_such_function\n");

    exits().clear();
    // With the mark set, an error of this kind asks for the end of the game through
    // Run_PendingRoom, and no exit is recorded.
    Run_GameChangeMark = 1;
    Bytecode_BindVariables(image.bytes.data(), image.bytes.size(), vari, image.Here() - vari, &error);
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    EXPECT_STREQ(VM_LastErrorText(), "Error on load\nUnable to find variable nowhere\n");
}

TEST_F(VmLoadTest, ShortVariableChunkIsNotRead)
{
    Image image;
    const uint32_t vari = image.Here();
    // Seven words cover the header of 12 bytes but not a whole entry of 20 after it. Binding then
    // fails without a message and empties the string it was given.
    for (int k = 0; k < 7; ++k) image.U32(0);
    std::string error = "x";
    EXPECT_FALSE(Bytecode_BindVariables(image.bytes.data(), image.bytes.size(), vari, 28, &error));
    EXPECT_TRUE(error.empty());
}

TEST_F(VmLoadTest, OldLayoutIsRewrittenInPlace)
{
    Game_Header.formatVersion = 14;
    VmAsm a;
    a.PushD(2);
    a.PushD(2);
    // Two pushes of 12 bytes come first, so this word sits at 24 and the next two at 28 and 32.
    a.Word(0x13000000u | (kVMDouble << 20) | (kVMDouble << 16));  // old "equal"
    a.Word(0x9F020000u);                                           // old popz of an int32
    a.Word(0x1C000000u | (kVMDouble << 16));                       // old "ret"? index 28 -> 27 (popenv)
    // Old entries: name, length and the instruction bytes right behind them.
    Image image;
    const uint32_t name = image.Text("old");
    const uint32_t record = image.Here();
    image.U32(name);
    image.U32(uint32_t(a.bytes.size()));
    // The record ends on a multiple of 4, so no padding is added and the instructions follow it
    // directly, as the old layout needs.
    const uint32_t code = image.Code(a);
    const uint32_t body = image.Here();
    image.U32(1);
    image.U32(record);
    std::string error;
    ASSERT_TRUE(LoadCode(image, body, &error)) << error;
    // In the old form the opcode itself says which comparison is meant. The rewrite makes it
    // kOpSet and puts the kind, 3 for equal, into the second byte.
    const uint32_t set = image.Word(code + 24);
    EXPECT_EQ(VM_Index(set), uint32_t(kOpSet));
    EXPECT_EQ((set >> 8) & 0xff, 3u);
    EXPECT_EQ(VM_Opcode(image.Word(code + 28)), 0x9Fu);
    EXPECT_EQ(VM_Index(image.Word(code + 32)), 27u);

    // The rewritten code runs: 2 == 2 pushes a bool, the old popz drops it.
    const BytecodeEntry* e = Bytecode_Entry(0);
    ASSERT_NE(e, nullptr);
    // Each old word becomes exactly one new word, so the length stays at 36 bytes and offsets into
    // the code still hold.
    EXPECT_EQ(e->length, int32_t(a.bytes.size()));
}

TEST_F(VmLoadTest, DamagedBytecodeIsRefusedNamingChunkAndEntry)
{
    // Each case writes an image with a single fault and returns the offset of its CODE body. The
    // whole message is compared, since chunk, entry number and name lead a reader to the damage.
    // The name is missing only in the first case, where the record itself cannot be read.
    struct Case {
        const char* what;
        std::function<uint32_t(Image&)> build;
        const char* message;
    } cases[] = {
        {"entry outside the file",
         [](Image& im) {
             const uint32_t body = im.Here();
             im.U32(1);
             im.U32(0x7fffff00);
             return body;
         },
         "Bytecode chunk CODE, entry 0: the entry lies outside the file"},
        {"code outside the file",
         [](Image& im) { return im.CodeChunk({{"far", 0x100000, 8}}); },
         "Bytecode chunk CODE, entry 0 (far): its code lies outside the file"},
        {"operand past the end",
         [](Image& im) {
             VmAsm a;
             a.PushD(1);
             const uint32_t code = im.Code(a);
             // The push takes 12 bytes but the entry claims 8, which cuts its double in half.
             return im.CodeChunk({{"cut", code, 8}});
         },
         "Bytecode chunk CODE, entry 0 (cut): an operand runs past the end of its code"},
        {"branch into an operand",
         [](Image& im) {
             VmAsm a;
             a.PushD(1);
             // Offset 4 is inside the code but also inside the push, whose operand covers bytes 4
             // to 11. A target must be the start of an instruction, not merely lie in range.
             a.BranchTo(0xB6, 4);
             const uint32_t code = im.Code(a);
             return im.CodeChunk({{"jump", code, uint32_t(a.bytes.size())}});
         },
         "Bytecode chunk CODE, entry 0 (jump): a branch leads outside its code's instructions"},
        {"branch past the end",
         [](Image& im) {
             VmAsm a;
             // The code is a single branch of 4 bytes, so a target of 64 is far behind its end.
             a.BranchTo(0xB6, 64);
             const uint32_t code = im.Code(a);
             return im.CodeChunk({{"far", code, uint32_t(a.bytes.size())}});
         },
         "Bytecode chunk CODE, entry 0 (far): a branch leads outside its code's instructions"},
        {"missing string",
         [](Image& im) {
             VmAsm a;
             a.PushS(7);
             const uint32_t code = im.Code(a);
             return im.CodeChunk({{"str", code, uint32_t(a.bytes.size())}});
         },
         "Bytecode chunk CODE, entry 0 (str): a string constant names no string"},
        {"child start inside an operand",
         [](Image& im) {
             VmAsm a;
             a.PushD(1);
             a.PushD(2);
             const uint32_t code = im.Code(a);
             // Both entries share 24 bytes, two pushes starting at 0 and 12. A start of 4 belongs
             // to neither, and the message must name entry 1, not the parent.
             return im.CodeChunk({{"parent", code, 24}, {"child", code, 24, 0, 0, 4}});
         },
         "Bytecode chunk CODE, entry 1 (child): its start is no instruction of the code it points at"},
    };
    for (const Case& c : cases) {
        Image image;
        const uint32_t body = c.build(image);
        std::string error;
        EXPECT_FALSE(LoadCode(image, body, &error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }

    // A reference chain must land on instructions with an operand.
    VmAsm a;
    a.PushI(1);
    a.Popz(kVMInt32);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t body = image.CodeChunk({{"main", code, uint32_t(a.bytes.size())}});
    const uint32_t bodyEnd = image.Here();
    // PushI keeps its value in the instruction word itself, so there is no operand word that a
    // slot number could go into. The code loads without complaint; the fault can only appear once
    // the chain is bound.
    const uint32_t vari = VariChunk(image, 1, 1, 0, {{"hp", -1, 0, 1, code}});
    std::string error;
    ASSERT_TRUE(Bytecode_LoadCode(image.bytes.data(), image.bytes.size(), body, bodyEnd - body, &error));
    EXPECT_FALSE(Bytecode_BindVariables(image.bytes.data(), image.bytes.size(), vari, image.Here() - vari, &error));
    EXPECT_EQ(error, "Bytecode chunk VARI, entry 0 (hp): a reference does not lead to an instruction with an operand");
}

TEST_F(VmLoadTest, ChildEntriesAreNotWalkedButStartInsideTheirParent)
{
    VmAsm a;
    a.PushD(1);
    a.Conv(kVMDouble, kVMVariable);
    a.Ret(kVMVariable);
    // The push, conversion and ret before this point take 12 + 4 + 4 bytes, so the child starts at
    // 20. Both entries name the same code and the same length, and only the start tells them
    // apart.
    const int32_t child = a.Here();
    a.PushD(5);
    a.Conv(kVMDouble, kVMVariable);
    a.Ret(kVMVariable);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t len = uint32_t(a.bytes.size());
    const uint32_t body = image.CodeChunk({{"parent", code, len}, {"inner", code, len, 0, 0, uint32_t(child)}});
    std::string error;
    ASSERT_TRUE(LoadCode(image, body, &error)) << error;
    ASSERT_EQ(Bytecode_EntryCount(), 2);
    EXPECT_EQ(Bytecode_Entry(1)->startOffset, child);
}

}  // namespace

namespace {

// Adds what running needs to the loading fixture: bytecode mode, the script table, a global object
// and a way to load several units that call one another. The image is a member here, because
// Game_Data keeps pointing into it while the scripts run.
class VmScriptsTest : public VmLoadTest {
protected:
    void SetUp() override
    {
        // The base comes first because it turns Error_Catching off, and these tests need it on.
        VmLoadTest::SetUp();
        Error_Catching = true;
        compiled_ = Code_IsCompiled;
        Code_IsCompiled = false;
        Game_HasBytecode = true;
        Script_Init();
    }
    void TearDown() override
    {
        // Takes things down in reverse: units first, then the scripts, and the base last, since it
        // resets the bytecode and the name tables.
        for (CCode* u : units_) CCode_Destroy(u);
        Script_Free();
        Game_HasBytecode = false;
        Code_IsCompiled = compiled_;
        Game_Data = nullptr;
        Game_DataSize = 0;
        Error_Catching = false;
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        QXObjectBase_FreePool();
        VM_FreeStackPool();
        VmLoadTest::TearDown();
    }
    // One code entry and the calls it makes, by function name.
    struct Unit {
        std::string name;
        VmAsm a;
        std::vector<std::pair<std::string, uint32_t>> calls;
        void Call(const std::string& function, int16_t n)
        {
            // The offset is noted before the call is written, so it is where the instruction
            // starts. The function id of 0 is only a filler: Load puts chain distances there and
            // binding puts in the real id.
            calls.push_back({function, uint32_t(a.Here())});
            a.Call(0, n);
        }
    };
    // Lays the units out as code entries in order, chains their calls in FUNC
    // and adds the scripts {name, code index}; then loads all as the runner does.
    bool Load(const std::vector<Unit*>& units, const std::vector<std::pair<std::string, int32_t>>& scripts)
    {
        Image& image = image_;
        std::vector<Image::Entry> entries;
        // Kept in order of first use, so that position i means the same function in chains and in
        // names. A chain is created together with its first call and is therefore not empty when
        // FUNC is written.
        std::vector<std::pair<std::string, std::vector<uint32_t>>> chains;
        for (Unit* u : units) {
            const uint32_t at = image.Code(u->a);
            entries.push_back({u->name, at, uint32_t(u->a.bytes.size())});
            for (auto& [function, offset] : u->calls) {
                auto c = std::find_if(chains.begin(), chains.end(), [&](auto& x) { return x.first == function; });
                if (c == chains.end()) c = chains.insert(chains.end(), {function, {}});
                // Turns the offset within the unit into an offset within the image.
                c->second.push_back(at + offset);
            }
        }
        const uint32_t code = image.CodeChunk(entries);
        const uint32_t codeEnd = image.Here();
        // The operand of a call, 4 bytes in, receives the distance to the next call of the same
        // function: calls at 40 and 100 put 60 into the first. The last one keeps its 0, as the
        // count in FUNC ends the chain. Units are laid out in order, so the offsets rise and the
        // unsigned subtraction cannot wrap.
        for (auto& c : chains)
            for (size_t k = 0; k + 1 < c.second.size(); ++k)
                image.Patch(c.second[k] + 4, c.second[k + 1] - c.second[k]);
        std::vector<uint32_t> names;
        for (auto& c : chains) names.push_back(image.Text(c.first));
        const uint32_t func = image.Here();
        image.U32(uint32_t(chains.size()));
        for (size_t i = 0; i < chains.size(); ++i) {
            image.U32(names[i]);
            image.U32(uint32_t(chains[i].second.size()));
            image.U32(chains[i].second[0]);
        }
        image.U32(0);
        const uint32_t funcEnd = image.Here();
        std::vector<uint32_t> records;
        for (auto& [name, index] : scripts) {
            const uint32_t n = image.Text(name);
            records.push_back(image.Here());
            image.U32(n);
            image.I32(index);
        }
        const uint32_t scpt = image.Here();
        image.U32(uint32_t(records.size()));
        for (uint32_t r : records) image.U32(r);
        const uint32_t scptEnd = image.Here();

        // The address is taken only after the last write, because a growing vector may move its
        // bytes.
        Game_Data = image.bytes.data();
        Game_DataSize = image.bytes.size();
        std::string error;
        if (!Bytecode_LoadCode(Game_Data, Game_DataSize, code, codeEnd - code, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        // Scripts have to be loaded and prepared before the functions are bound, since FUNC refers
        // to them by name and an unknown name is a fatal load error.
        if (!Script_LoadChunk(Game_Data + scpt, scptEnd - scpt, Game_Data) || !Script_Prepare()) return false;
        if (!Bytecode_BindFunctions(Game_Data, Game_DataSize, func, funcEnd - func, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        // Binding also returns true when a function was not found, so the recorded exits are
        // checked separately.
        if (!exits().empty()) return false;
        // Four slots, enough for the globals that ReturnFormsOfACalledScript writes.
        g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
        return true;
    }
    bool compiled_ = false;
    std::vector<CCode*> units_;
    Image image_;
};

// Calls through FUNC-bound ids: a script of one argument, script_execute, a
// recursion deep enough to grow the stack, and a script without bytecode.
TEST_F(VmScriptsTest, ScriptsCallScriptsAndGrowTheStack)
{
    Unit twice{"scr_twice"};
    // Target -13 with index 0 reads the first argument of the script.
    twice.a.PushV(-13, 0);
    twice.a.PushI(2);
    twice.a.Binary(kOpMul, kVMInt32, kVMVariable);
    twice.a.Ret(kVMVariable);

    // scr_deep(n) = n <= 0 ? 0 : scr_deep(n - 1) + 1
    Unit deep{"scr_deep"};
    deep.a.PushV(-13, 0);
    deep.a.PushI(0);
    deep.a.Conv(kVMInt32, kVMVariable);
    // Comparison 2 is "less than or equal". The 0xB8 branch is taken when it is false, so an n
    // above 0 skips the part that returns 0.
    deep.a.Set(2, kVMVariable, kVMVariable);
    const int32_t recurse = deep.a.Branch(0xB8);
    deep.a.PushI(0);
    deep.a.Conv(kVMInt32, kVMVariable);
    deep.a.Ret(kVMVariable);
    deep.a.BindHere(recurse);
    deep.a.PushV(-13, 0);
    deep.a.PushI(1);
    // The difference already has variable type, so it can be passed as an argument without the
    // conversion that plain integers need.
    deep.a.Binary(kOpSub, kVMInt32, kVMVariable);
    deep.Call("scr_deep", 1);
    deep.a.PushI(1);
    deep.a.Binary(kOpAdd, kVMInt32, kVMVariable);
    deep.a.Ret(kVMVariable);

    Unit main{"main"};
    main.a.PushI(21);
    main.a.Conv(kVMInt32, kVMVariable);
    main.Call("scr_twice", 1);
    // Arguments are pushed last one first. The 5 is meant for scr_twice, and the script index
    // pushed after it is the first argument of script_execute.
    main.a.PushI(5);
    main.a.Conv(kVMInt32, kVMVariable);
    main.a.PushI(0);  // script index 0: scr_twice
    main.a.Conv(kVMInt32, kVMVariable);
    main.Call("script_execute", 2);
    main.a.Binary(kOpAdd, kVMVariable, kVMVariable);
    main.a.PushI(3000);
    main.a.Conv(kVMInt32, kVMVariable);
    main.Call("scr_deep", 1);
    main.a.Binary(kOpAdd, kVMVariable, kVMVariable);
    main.a.PushI(7);
    main.a.Conv(kVMInt32, kVMVariable);
    main.Call("scr_none", 1);
    main.a.Binary(kOpAdd, kVMVariable, kVMVariable);
    main.a.Ret(kVMVariable);

    // Scripts: 0 scr_twice, 1 scr_deep, 2 scr_none (code index 9: no bytecode).
    ASSERT_TRUE(Load({&twice, &deep, &main}, {{"scr_twice", 0}, {"scr_deep", 1}, {"scr_none", 9}}));
    // Entries are numbered in the order given to Load, which makes main number 2.
    CCode* unit = CCode_Create(2, 0);
    units_.push_back(unit);
    ASSERT_NE(unit->vm, nullptr);
    EXPECT_STREQ(unit->name, "main");
    Value result;
    Value_SetUndefined(&result);
    const uint64_t returns = VM_ReturnCount;
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, &result, 0));
    EXPECT_STREQ(VM_LastErrorText(), "");
    ASSERT_EQ(Value_Kind(&result), KIND_NUMBER);
    // The terms stand for scr_twice(21), scr_twice(5) by way of script_execute, scr_deep(3000) and
    // scr_none(7). The last has no bytecode, and calling it gives 0 and no error.
    EXPECT_EQ(result.real, 42.0 + 10.0 + 3000.0 + 0.0);
    // scr_twice returns twice and scr_deep 3001 times, for n from 3000 down to 0, which makes 3003
    // before the ret of main is counted.
    EXPECT_GE(VM_ReturnCount - returns, 3003u);
}

// What a called script gives back by the way it ends.
TEST_F(VmScriptsTest, ReturnFormsOfACalledScript)
{
    Unit fall{"scr_fall"};  // no ret: a real 0
    fall.a.PushD(5);
    fall.a.Popz(kVMDouble);
    Unit leave{"scr_exit"};  // exit: a real 0
    // The 5 is still on the stack when the script exits and must not be taken for its result.
    leave.a.PushD(5);
    leave.a.Conv(kVMDouble, kVMVariable);
    leave.a.Exit();
    Unit empty{"scr_empty"};  // ret with the empty type: undefined
    empty.a.RetByte(kVMEmpty);
    Unit odd{"scr_odd"};  // a type byte above 15 returns nothing: undefined here
    odd.a.PushD(5);
    odd.a.RetByte(0xF0);
    Unit main{"main"};
    const char* names[] = {"scr_fall", "scr_exit", "scr_empty", "scr_odd"};
    for (int k = 0; k < 4; ++k) {
        // The arguments run from 1 to 4, so one left on the stack in place of the result could not
        // pass for the expected 0 or undefined.
        main.a.PushI(int16_t(k + 1));  // an argument that the result replaces
        main.a.Conv(kVMInt32, kVMVariable);
        main.Call(names[k], 1);
        main.a.PopV(kTargetGlobal, kVariableSlotBase + k);
    }
    ASSERT_TRUE(Load({&fall, &leave, &empty, &odd, &main},
                     {{"scr_fall", 0}, {"scr_exit", 1}, {"scr_empty", 2}, {"scr_odd", 3}}));
    // No VARI chunk is loaded here to set the number of globals, so the test sets it before
    // running main.
    g_GlobalSlotCount = 4;
    CCode* unit = CCode_Create(4, 0);
    units_.push_back(unit);
    Value result;
    Value_SetUndefined(&result);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, &result, 0));
    EXPECT_STREQ(VM_LastErrorText(), "");
    const uint32_t kinds[] = {KIND_NUMBER, KIND_NUMBER, KIND_UNDEFINED, KIND_UNDEFINED};
    for (int k = 0; k < 4; ++k) {
        // Slots are counted from 0 here, while the bytecode names the same globals from
        // kVariableSlotBase upwards.
        const Value* v = QXObjectBase_GetVarSlot(g_GlobalObject, k);
        EXPECT_EQ(Value_Kind(v), kinds[k]) << names[k];
        if (kinds[k] == KIND_NUMBER) EXPECT_EQ(v->real, 0.0) << names[k];
    }
}

}  // namespace

namespace {

// The debug file gives a unit its line table and source; reports name the line.
TEST_F(VmLoadTest, DebugFileLinesReachTheErrorReport)
{
    VmAsm a;
    a.PushD(1);
    a.Popz(kVMDouble);
    a.PushI(1);
    a.PushI(0);
    a.Binary(kOpDiv, kVMInt32, kVMInt32);
    Image image;
    const uint32_t code = image.Code(a);
    const uint32_t body = image.CodeChunk({{"obj_ship_step", code, uint32_t(a.bytes.size())}});
    std::string error;
    ASSERT_TRUE(LoadCode(image, body, &error)) << error;

    Image debug;
    const uint32_t source = debug.Text("speed = 1;\nhp = 1 / 0;\n");
    const uint32_t table = debug.Here();
    // A line table is a count of words followed by the words, so 4 here becomes a length of 16
    // bytes. The pairs are {0, 0} and {16, 13}: the push and popz take 12 + 4 bytes, and position
    // 13 lies in "hp = 1 / 0;", which starts at 11.
    debug.U32(4);
    debug.U32(0);
    debug.U32(0);
    debug.U32(16);
    debug.U32(13);
    const uint32_t dbgi = debug.Here();
    // DBGI and SCPT are lists of offsets into the debug file, one to the line table and one to the
    // source text. With one unit, each list has a single word.
    debug.U32(table);
    const uint32_t scpt = debug.Here();
    debug.U32(source);
    // Set only once the debug image is complete, as further writes could move its bytes.
    Debug_File = debug.bytes.data();
    Debug_FileSize = debug.bytes.size();
    Debug_DBGI = Debug_File + dbgi;
    Debug_DBGICount = 1;
    Debug_SCPT = Debug_File + scpt;
    Debug_SCPTCount = 1;
    const bool compiled = Code_IsCompiled;
    Code_IsCompiled = false;
    Game_HasBytecode = true;
    CCode* unit = CCode_Create(0, 0);
    // CCode_Create has done its lookup by now. The globals point into a local image, so they are
    // cleared before a failed assertion can leave the test early.
    Debug_File = nullptr;
    Debug_DBGI = Debug_SCPT = nullptr;
    Debug_DBGICount = Debug_SCPTCount = 0;
    ASSERT_NE(unit->debug, nullptr);
    EXPECT_EQ(unit->debug->length, 16);
    ASSERT_NE(unit->source, nullptr);

    static std::string report;
    report.clear();
    // SetUp keeps reports quiet; this test needs the text, so it lets them through to the sink.
    Error_Aborted = false;
    g_Options.errorDialogs = false;
    Console_StdoutSink = [](const char* text, size_t length) { report.append(text, length); };
    VM_ExecuteBytecode(unit, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    Console_StdoutSink = nullptr;
    g_Options.errorDialogs = true;
    // This fixture keeps no list of units, so the test destroys its own, while the code and debug
    // images are still in scope.
    CCode_Destroy(unit);
    Game_HasBytecode = false;
    Code_IsCompiled = compiled;
    QXObjectBase_FreePool();
    // An error while running asks for exit code -1, unlike the 1 of a failed load.
    EXPECT_EQ(exits(), std::vector<int>{-1});
    EXPECT_NE(report.find("at obj_ship_step (line 2) - hp = 1 / 0;"), std::string::npos) << report;
}

}  // namespace
