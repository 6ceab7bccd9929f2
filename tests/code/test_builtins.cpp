/*
 * Tests the table of built-in functions: registering entries, finding them by name next to scripts
 * and extension functions, and calling them by index. The table, the bare world and the compiled
 * flag are global, so the fixture empties them before and after each test. Small handlers stand in
 * for real builtins and note what they were given in g_Seen, which the test reads once the call is
 * over. The last test registers the real families and compares what they print with a fixed order.
 */
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/extension/extension.h"
#include "runner/object/bare_world.h"
#include "runner/code/scripts.h"
#include "runner/app/register_builtins.h"
#include "tests/code/value_fixture.h"
#include "tests/support/extn_chunk.h"

namespace {

class BuiltinTest : public ValueFixture {
protected:
    void SetUp() override
    {
        // Indices follow the order of registration, so a test that expects index 0 needs an empty
        // table.
        Builtin_FreeAll();
        World_BareClear();
        Code_IsCompiled = false;
        // The fetchers' text list is made once; make it before counting.
        Value warm = Num(1);
        const size_t mark = Arg_TextMark();
        Arg_GetString(&warm, 0);
        Arg_ReleaseTexts(mark);
        // Runs after the warm-up above, and its counterpart in TearDown runs after the table is
        // freed, so neither disturbs the base fixture's counting.
        ValueFixture::SetUp();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        World_BareClear();
        Code_IsCompiled = false;
        ValueFixture::TearDown();
    }
};

// Two handlers with the same empty body; the tests tell entries apart by comparing their
// addresses.
void Noop(Value*, CInstance*, CInstance*, int32_t, Value*) {}
void Other(Value*, CInstance*, CInstance*, int32_t, Value*) {}

TEST_F(BuiltinTest, RegistrationOrderGivesTheIndicesAndTheFirstOfANameWins)
{
    Builtin_Register("abs", Noop, 1, 1);
    Builtin_Register("draw_self", Noop, 0, 0);
    // A repeated name is not refused: it takes index 2 and adds to the count, but lookup by name
    // goes on finding index 0.
    Builtin_Register("abs", Other, 2, 0);
    EXPECT_EQ(Builtin_Count(), 3);
    EXPECT_EQ(Builtin_Capacity(), 500);

    // A value that no lookup returns, so the checks show that the id is written on success and set
    // to -1 on failure.
    int32_t id = -5;
    EXPECT_TRUE(Code_FindFunction("abs", &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Code_FindFunction("draw_self", &id));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(Code_FindFunction("Abs", &id)) << "names compare exactly";
    EXPECT_EQ(id, -1);

    Builtin_SetFunction("abs", Other);
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(0, nullptr, &fn, nullptr, nullptr);
    EXPECT_EQ(fn, Other);
    Builtin_SetFunction("abs", Noop);
    Builtin_GetEntry(2, nullptr, &fn, nullptr, nullptr);
    EXPECT_EQ(fn, Other) << "only the first entry of the name is replaced";
    Builtin_SetFunction("no_such_builtin", Noop);  // ignored
}

TEST_F(BuiltinTest, EntryQueryFillsOnlyForValidIndices)
{
    Builtin_Register("array_length", Other, 1, 1);
    BuiltinFunction* entry = nullptr;
    BuiltinFn fn = nullptr;
    int32_t count = -9, flag = -9;
    Builtin_GetEntry(0, &entry, &fn, &count, &flag);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "array_length");
    EXPECT_EQ(fn, Other);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(flag, 1);
    // One below the range, the first index past the single entry, and the table's capacity. Index
    // 1 has room in the table but no entry, so the limit has to be the count. All outputs keep
    // their old values.
    for (int32_t bad : {-1, 1, 500}) {
        BuiltinFunction* e = nullptr;
        int32_t c = -9, f = -9;
        BuiltinFn g = nullptr;
        Builtin_GetEntry(bad, &e, &g, &c, &f);
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(g, nullptr);
        EXPECT_EQ(c, -9);
        EXPECT_EQ(f, -9);
    }
}

TEST_F(BuiltinTest, GrowsByDoublingAndKeepsSixtyFourCharacterNames)
{
    const std::string longest(64, 'q');
    Builtin_Register(longest.c_str(), Noop, -1, 0);
    // The long name plus these 500 make 501 entries, one more than the first 500 places, so the
    // table doubles to 1000. The next loop brings it to 1001 and doubles it again.
    for (int i = 1; i < 501; ++i) Builtin_Register(("f" + std::to_string(i)).c_str(), Noop, 0, 0);
    EXPECT_EQ(Builtin_Count(), 501);
    EXPECT_EQ(Builtin_Capacity(), 1000);
    for (int i = 501; i < 1001; ++i) Builtin_Register(("f" + std::to_string(i)).c_str(), Noop, 0, 0);
    EXPECT_EQ(Builtin_Capacity(), 2000);
    int32_t id = -1;
    // Found at index 0 after two growths, so entries keep their places and a name of 64 characters
    // is stored whole.
    EXPECT_TRUE(Code_FindFunction(longest.c_str(), &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Code_FindFunction("f500", &id));
    EXPECT_EQ(id, 500);
    Builtin_FreeAll();
    EXPECT_EQ(Builtin_Count(), 0);
    EXPECT_EQ(Builtin_Capacity(), 0);
}

TEST_F(BuiltinTest, ScriptsShadowExtensionsWhichShadowBuiltins)
{
    // Two of these names are registered again below, play_se as a script and ext_call as an
    // extension function, so that a lookup has to choose between them.
    Builtin_Register("play_se", Noop, 1, 0);
    Builtin_Register("script_execute", Noop, -1, 0);
    Builtin_Register("ext_call", Noop, 1, 0);
    // Two scripts, as a SCPT chunk holds them: count, references, records
    // {name, code index}, then each name behind its length.
    std::vector<uint8_t> chunk;
    // Appends a word with its lowest byte first.
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) chunk.push_back(uint8_t(v >> (8 * i)));
    };
    // Writes the length, the characters and a closing zero, then pads to four bytes so that the
    // next length word is aligned.
    auto text = [&](const std::string& t) {
        put(uint32_t(t.size()));
        chunk.insert(chunk.end(), t.begin(), t.end());
        chunk.push_back(0);
        while (chunk.size() % 4) chunk.push_back(0);
    };
    // Seven words take 28 bytes: the count, two record offsets (12 and 20) and two records. The
    // first name's length lies at 28 and its text at 32. Its six bytes are padded to 40, so the
    // second text starts at 44. Changing a name's length can shift these offsets.
    for (uint32_t w : {2u, 12u, 20u, 32u, 0u, 44u, 1u}) put(w);
    text("scr_a");
    text("play_se");
    Script_Init();
    Script_LoadChunk(chunk.data(), uint32_t(chunk.size()), chunk.data());
    ASSERT_EQ(Script_FindByName("play_se"), 1);
    // One package whose file offers "x0" (id 0) and "ext_call" (id 1).
    const std::vector<uint8_t> extn = Test_ExtnChunk("nowhere.so", {{"x0", "x0", 0, {}}, {"ext_call", "f", 1, {}}});
    ASSERT_TRUE(Extension_LoadChunk(extn.data(), uint32_t(extn.size()), extn.data()));
    struct Case {
        const char* name;
        bool found;
        int32_t id;
    };
    // A script's id is 100000 plus its index and an extension function's is 500000 plus its id, so
    // play_se, script 1, gives 100001 in spite of the builtin of that name. script_execute gets an
    // id of its own, 499999, in place of its table index 1.
    const Case interpreted[] = {
        {"play_se", true, 100001}, {"ext_call", true, 500001}, {"script_execute", true, 499999},
        {"scr_a", true, 100000},   {"nothing", false, -1},      {"", false, -1},
    };
    for (const Case& c : interpreted) {
        int32_t id = 7;
        EXPECT_EQ(Code_FindFunction(c.name, &id), c.found) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    int32_t id = 7;
    EXPECT_FALSE(Code_FindFunction(nullptr, &id));
    EXPECT_EQ(id, -1);
    Code_IsCompiled = true;
    EXPECT_TRUE(Code_FindFunction("script_execute", &id));
    EXPECT_EQ(id, 1) << "compiled games find the builtin";
    // The fixture does not reset scripts or extensions, so this test clears what it loaded.
    Script_Init();
    Extension_Reset();
}

// ---- calls ----

struct Seen {
    // The starting values are ones a call would not leave behind, such as an argc of -1. Tests
    // assign a fresh Seen before they call.
    int calls = 0;
    int32_t argc = -1;
    const char* argText = nullptr;
    int32_t argCount = 0;
    uint32_t resultKind = 0;
    BuiltinFunction* current = nullptr;
    BuiltinFunction* currentAfterInner = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    size_t textMark = 0;
} g_Seen;

// Tells Outer which table index to call; the test sets it after registering the inner handler.
int32_t g_InnerIndex = -1;

void Inner(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    result->real = 42;
    result->kind = KIND_NUMBER;
}

// Records how it was called, then calls a second builtin from inside, to show that the current
// builtin is set back afterwards and that the inner result can be passed on.
void Outer(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
{
    ++g_Seen.calls;
    g_Seen.argc = argc;
    g_Seen.self = self;
    g_Seen.other = other;
    g_Seen.resultKind = Value_Kind(result);
    g_Seen.current = CurrentBuiltin;
    if (argc > 0 && Value_Kind(&args[0]) == KIND_STRING) {
        // Keeps the raw pointer, so the test can tell a shared string from a copied one.
        g_Seen.argText = args[0].str->text;
        g_Seen.argCount = args[0].str->count;
    }
    // A text made for a number argument lives until the call ends.
    Value n = Num(3);
    // Taken before the number's text is made, so it should equal the mark the test took before the
    // call.
    g_Seen.textMark = Arg_TextMark();
    Arg_GetString(&n, 0);
    Value inner = MakeKind(KIND_UNDEFINED);
    VM_CallBuiltinById(self, other, &inner, 0, g_InnerIndex, nullptr);
    g_Seen.currentAfterInner = CurrentBuiltin;
    Value_Assign(result, &inner);
}

TEST_F(BuiltinTest, CallByIndexCopiesArgumentsAndNestsTheCurrentBuiltin)
{
    Builtin_Register("outer", Outer, -1, 0);
    Builtin_Register("inner", Inner, 0, 0);
    g_InnerIndex = 1;
    g_Seen = Seen();
    Value text = Str("hello");
    Value number = Num(2);
    Value* args[] = {&text, &number};
    Value result = Str("old result");
    SharedString* old = result.str;
    // Without this extra reference the record would be freed during the call and its count could
    // not be read afterwards. The test gives the reference back at the end.
    ++old->count;  // watch the old result's record
    // Made-up addresses that are compared and passed along but not followed: Outer stores them and
    // Inner ignores them.
    auto* self = reinterpret_cast<CInstance*>(0x10);
    auto* other = reinterpret_cast<CInstance*>(0x20);
    const size_t mark = Arg_TextMark();

    EXPECT_EQ(VM_CallBuiltinById(self, other, &result, 2, 0, args), &result);

    EXPECT_EQ(g_Seen.calls, 1);
    EXPECT_EQ(g_Seen.argc, 2);
    EXPECT_EQ(g_Seen.self, self);
    EXPECT_EQ(g_Seen.other, other);
    EXPECT_EQ(g_Seen.resultKind, KIND_UNDEFINED) << "the result arrives undefined";
    EXPECT_EQ(g_Seen.argText, text.str->text) << "arguments are shallow copies";
    EXPECT_EQ(g_Seen.argCount, 1) << "no count is taken for them";
    EXPECT_STREQ(g_Seen.current->name, "outer");
    EXPECT_EQ(g_Seen.currentAfterInner, g_Seen.current) << "the inner call puts the outer builtin back";
    // The outermost call leaves no current builtin behind, just as there was none before it.
    EXPECT_EQ(CurrentBuiltin, nullptr);
    EXPECT_EQ(Value_Kind(&result), KIND_NUMBER);
    EXPECT_EQ(result.real, 42);
    EXPECT_EQ(old->count, 1) << "the old result's string was let go";
    EXPECT_EQ(Arg_TextMark(), mark) << "texts the fetchers made were released";
    EXPECT_EQ(g_Seen.textMark, mark);
    EXPECT_EQ(text.str->count, 1);
    SharedString_Release(old);
    Release(&text);
}

void Echo(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Reads its argument after the result was handed over empty.
    if (argc > 0 && Value_Kind(&args[0]) == KIND_STRING) Value_SetString(result, args[0].str->text);
}

// Source and result are the same value. The call must empty the result before the handler runs,
// yet keep the old string alive until the handler has read it through its argument copy.
TEST_F(BuiltinTest, AResultThatIsAlsoTheArgumentStaysReadable)
{
    Builtin_Register("string_copy", Echo, 1, 0);
    Value x = Str("kept");
    Value* args[] = {&x};
    VM_CallBuiltinById(nullptr, nullptr, &x, 1, 0, args);
    ASSERT_EQ(Value_Kind(&x), KIND_STRING);
    EXPECT_STREQ(TextOf(x), "kept");
    Release(&x);
}

void CountArgs(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    result->real = argc;
    result->kind = KIND_NUMBER;
    // Used as a flag: non-null when the handler was given an argument pointer.
    g_Seen.argText = args ? "args" : nullptr;
}

// With a count of 0 the handler receives a null argument pointer, so it must look at argc before
// touching args. The string held by the result is replaced by the number 0.
TEST_F(BuiltinTest, NoArgumentsPassAnEmptyArray)
{
    Builtin_Register("instance_count", CountArgs, 0, 0);
    Value r = Str("was a string");
    g_Seen = Seen();
    VM_CallBuiltinById(nullptr, nullptr, &r, 0, 0, nullptr);
    EXPECT_EQ(Value_Kind(&r), KIND_NUMBER);
    EXPECT_EQ(r.real, 0);
    EXPECT_EQ(g_Seen.argText, nullptr);
}

// ---- the families at start-up ----

class CollectingConsole : public tagIConsole {
public:
    // Formats into 512 bytes, cutting longer text, and appends it, so output that comes in several
    // pieces reads as one line.
    void Output(const char* format, ...) override
    {
        char buffer[512];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buffer, sizeof buffer, format, ap);
        va_end(ap);
        text += buffer;
    }
    std::string text;
};

TEST_F(BuiltinTest, FamiliesRegisterInTheirFixedOrder)
{
    CollectingConsole console;
    tagIConsole* saved = g_StartupConsole;
    // The global points at a local object from this line on, so the saved console is put back
    // before the comparison and before the local one is destroyed.
    g_StartupConsole = &console;
    Run_RegisterBuiltins();
    g_StartupConsole = saved;
    // Compared as a whole, so a family that is added, dropped or moved fails the test. The order
    // matters because indices are given out in order of registration.
    EXPECT_EQ(console.text,
              "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound.."
              "Physics..Gamepad..Buffers..Networking..Shaders..Vorn..Fini\n");
}

}  // namespace
