// The controller mapping lines: parsing, the listing, which line wins, and
// the file from the save area.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "runner/app/run.h"
#include "tests/gamepad/gamepad_fixture.h"

namespace {

// Feeds controller mapping lines through the parser and checks the records that come out. Line()
// puts a GUID and a pad name in front of the fields under test, Mapping_ParseLine turns the result
// into a record at the head of one shared list, and the lookup and listing tests then read that
// list. Problems are reported as text collected in main_.lines, so a test that counts or searches
// reports clears it first.
constexpr const char* kGuid = "03000000de280000ff11000001000000";

class MappingTest : public GamepadTest {
protected:
    // Mapping_ElementNames and the elements of a record share one index, so the position of the
    // name picks the element. The comparison here is case-sensitive, unlike the parser's.
    static const MappingElement& El(const GamepadMapping* m, const char* key)
    {
        for (int e = 0; e < kMappingElements; ++e)
            if (std::string(Mapping_ElementNames[e]) == key) return m->elements[e];
        // Static because a reference is returned: an unknown key records a failure and the caller
        // can still read a default element.
        static MappingElement none;
        ADD_FAILURE() << "no element " << key;
        return none;
    }
    static std::string Line(const std::string& fields) { return std::string(kGuid) + ",Test Pad," + fields; }
};

TEST_F(MappingTest, ValuesByKind)
{
    struct Case {
        const char* value;
        int32_t kind, index, mask;
    };
    // Digits are read up to the first other character, so "a1~" gives 1 and a bare "b" gives 0. A
    // leading sign is no kind letter and leaves the element unbound with index -1. Kinds other
    // than hats keep mask -1, and after the two-digit hat index in "h10.1" the expected mask is 0.
    const Case cases[] = {{"b3", kMapButton, 3, -1},  {"a12", kMapAxis, 12, -1}, {"h0.1", kMapHat, 0, 1},
                          {"h1.4", kMapHat, 1, 4},    {"h10.1", kMapHat, 10, 0}, {"b", kMapButton, 0, -1}, {"b-2", kMapButton, -2, -1},
                          {"a1~", kMapAxis, 1, -1},   {"+a1", kMapUnbound, -1, -1}, {"-a1", kMapUnbound, -1, -1},
                          {"x3", kMapUnbound, -1, -1}};
    for (const Case& c : cases) {
        // Otherwise a report from an earlier case would still be in the list when this value is
        // looked up.
        main_.lines.clear();
        const GamepadMapping* m = Mapping_ParseLine(Line(std::string("a:") + c.value).c_str());
        ASSERT_NE(m, nullptr) << c.value;
        const MappingElement& a = El(m, "a");
        EXPECT_EQ(a.kind, c.kind) << c.value;
        EXPECT_EQ(a.index, c.index) << c.value;
        EXPECT_EQ(a.mask, c.mask) << c.value;
        const bool reported = c.kind == kMapUnbound;
        EXPECT_EQ(main_.Has(std::string("Unable to parse gamepad mapping value - ") + c.value), reported) << c.value;
    }
}

TEST_F(MappingTest, LinesAndTheirFields)
{
    // The unknown key "nosuch" is passed over without ending the line, since START behind it still
    // binds.
    const GamepadMapping* m = Mapping_ParseLine(Line("platform:WINDOWS,b:b2,nosuch:b1,x:,b:b5,START:b7").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->guidText, kGuid);
    EXPECT_EQ(m->name, "Test Pad");
    EXPECT_EQ(m->platform, kPlatformWindows);
    EXPECT_EQ(El(m, "b").index, 5) << "the same element twice takes the second";
    EXPECT_EQ(El(m, "x").kind, kMapUnbound) << "an empty value is ignored";
    EXPECT_EQ(El(m, "start").index, 7) << "keys ignore case";
    EXPECT_EQ(Mapping_Head(), m) << "the newest record heads the list";

    struct Platform {
        const char* value;
        int32_t want;
    };
    // An unrecognised platform name does not reject the line: "Plan9" gives 0, the same value as
    // Windows.
    for (const Platform& p : {Platform{"Windows", 0}, Platform{"Mac OS X", 1}, Platform{"LINUX", 6},
                              Platform{"Plan9", 0}}) {
        const GamepadMapping* q = Mapping_ParseLine(Line(std::string("platform:") + p.value).c_str());
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->platform, p.want) << p.value;
    }

    // The double comma makes an empty field. Parsing stops there but the record is kept, with a
    // bound and b untouched.
    const GamepadMapping* cut = Mapping_ParseLine(Line("a:b0,,b:b1").c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(El(cut, "a").index, 0);
    EXPECT_EQ(El(cut, "b").kind, kMapUnbound) << "a field without a colon ends the line";

    // Both the GUID and the name must be closed by a comma, or no record is made.
    EXPECT_EQ(Mapping_ParseLine("guid only"), nullptr);
    EXPECT_EQ(Mapping_ParseLine("guid,name without comma"), nullptr);
}

TEST_F(MappingTest, TextsSkipCommentsAndAcceptEitherLineEnd)
{
    // A # starts a comment only in the first column, so the line with a space before it is parsed
    // and reported. The blank line is silent, and the last mapping needs no line end.
    const std::string text = std::string("# comment\r\n") + kGuid + ",One,a:b0\r\n\r\n #not a comment\n" + kGuid +
                             ",Two,a:b1";
    EXPECT_EQ(Mapping_ParseText(text.data(), text.size()), 2);
    EXPECT_TRUE(main_.Has("Unable to parse mapping string -  #not a comment\n"));
    EXPECT_EQ(main_.lines.size(), 1u) << "the comment reports nothing";
    EXPECT_EQ(Mapping_Head()->name, "Two");
    EXPECT_EQ(Mapping_ParseText(nullptr, 10), 0);

    Mapping_FreeAll();
    main_.lines.clear();
    EXPECT_EQ(Mapping_ParseText(Mapping_BuiltinText, std::strlen(Mapping_BuiltinText)), 0);
    EXPECT_TRUE(main_.lines.empty()) << "the shipped text is its comment line";
}

TEST_F(MappingTest, LookupTakesTheNewestLineOfThisPlatform)
{
    uint8_t guid[16];
    // Two hex digits make one byte: for i = 4 the digits "de" give 0xde.
    for (int i = 0; i < 16; ++i) guid[i] = uint8_t(std::strtoul(std::string(kGuid + 2 * i, 2).c_str(), nullptr, 16));
    EXPECT_EQ(Mapping_FindForGuid(guid), nullptr);

    Mapping_ParseLine(Line("a:b0,").c_str());  // no platform field: never found
    EXPECT_EQ(Mapping_FindForGuid(guid), nullptr);
    Mapping_ParseLine((std::string(kGuid) + ",Older,platform:Linux,a:b1").c_str());
    Mapping_ParseLine((std::string("03000000DE280000FF11000001000000") + ",Newer,platform:linux,a:b2").c_str());
    // This record is newest and heads the list, so the search has to step over it to reach
    // "Newer".
    Mapping_ParseLine((std::string(kGuid) + ",Elsewhere,platform:Windows,a:b3").c_str());
    const GamepadMapping* m = Mapping_FindForGuid(guid);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Newer") << "later wins; the GUID compares without case; other platforms never match";
    // Changes only the last byte, from 0x00 to 0x01, which shows that the comparison reaches the
    // end of the GUID.
    guid[15] ^= 1;
    EXPECT_EQ(Mapping_FindForGuid(guid), nullptr);
}

TEST_F(MappingTest, ListingPutsFieldsInElementOrder)
{
    EXPECT_EQ(Mapping_ListText(), "");
    Mapping_ParseLine(Line("righty:a3,dpup:h0.1,back:b6,a:b0,platform:linux,lefttrigger:a4").c_str());
    Mapping_ParseLine("abc,Plain,");
    // Records come newest first, and unbound elements are left out. The platform is written even
    // where the line had none, as Windows.
    EXPECT_EQ(Mapping_ListText(),
              "abc,Plain,platform:Windows,\n" + std::string(kGuid) +
                  ",Test Pad,platform:linux,a:b0,lefttrigger:a4,dpup:h0.1,righty:a3,back:b6,\n");
}

TEST_F(MappingTest, TheFileIsReadFromTheSaveArea)
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/mappingXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const std::string savedName = Game_Name;
    Game_Name = "padtest";
    // The save path is remembered once worked out, so it is dropped after each change of
    // Game_Name, here and again after the restore.
    Win32_ForgetSavePrefix();
    std::system(("mkdir -p '" + dir + "/padtest'").c_str());
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir + "/padtest/gamecontrollerdb.txt") << "# pads\n" << kGuid << ",Saved,platform:Linux,a:b4\n"
                                                        << kGuid << ",Second,platform:Linux,a:b5\n";
    EXPECT_EQ(Mapping_LoadFile("gamecontrollerdb.txt"), 2);
    EXPECT_EQ(Mapping_Head()->name, "Second");
    EXPECT_EQ(Mapping_LoadFile("absent.txt"), 0);
    Game_Name = savedName;
    Win32_ForgetSavePrefix();
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
