/*
 * Saves a sample map with ds_map_secure_save and its buffer form, loads it back, and checks the
 * stored bytes. These are an 80-character tag followed by the map's JSON in base64. The tag is
 * worked out from what DsSecure_MachineGuid returns, and since that is a replaceable function, a
 * test can act as another machine. Loading under a different tag, or from data too short to hold
 * one, gives -1 without a VM error.
 */
#include <gmock/gmock.h>

#include "runner/io/json.h"
#include "tests/io/buffer_builtins_fixture.h"

namespace {

class SecureSave : public BufferBuiltinTest {
protected:
    // Holds a number, a string and a nested list, so a round trip covers all three. The list is
    // added with its mark; without it only its index would be saved.
    int32_t SampleMap()
    {
        const int32_t m = NewMap();
        Call("ds_map_add", {Num(m), Str("score"), Num(12345)});
        Call("ds_map_add", {Num(m), Str("name"), Str("kiri")});
        const int32_t l = NewList();
        Call("ds_list_add", {Num(l), Num(1), Num(2)});
        Call("ds_map_add_list", {Num(m), Str("stages"), Num(l)});
        return m;
    }
    void ExpectSample(int32_t m)
    {
        // A failed load gives -1 and stops this helper here, but the test that called it goes on.
        ASSERT_GE(m, 0);
        EXPECT_EQ(CallReal("ds_map_find_value", {Num(m), Str("score")}), 12345);
        EXPECT_EQ(TextOfResult(Call("ds_map_find_value", {Num(m), Str("name")})), "kiri");
        const int32_t l = int32_t(CallReal("ds_map_find_value", {Num(m), Str("stages")}));
        EXPECT_EQ(CallReal("ds_list_size", {Num(l)}), 2);
    }
};

TEST_F(SecureSave, TheTagIs80HexDigitsOfTheIdentifierAlone)
{
    const std::string a = DsSecure_MachineTag("machine-a");
    EXPECT_EQ(a.size(), 80u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The same identifier gives the same tag again, so nothing random or time-based goes into it;
    // a load can work the tag out anew and compare.
    EXPECT_EQ(DsSecure_MachineTag("machine-a"), a);
    EXPECT_NE(DsSecure_MachineTag("machine-b"), a);
    EXPECT_NE(a.substr(0, 40), a.substr(40)) << "two different digests";
}

TEST_F(SecureSave, FileRoundTripOnOneMachine)
{
    const int32_t m = SampleMap();
    const std::string path = SavePath("scores.dat");
    EXPECT_EQ(CallReal("ds_map_secure_save", {Num(m), Str("scores.dat")}), 0);
    const std::string bytes = ReadWhole(path);
    ASSERT_GT(bytes.size(), 80u);
    EXPECT_EQ(bytes.substr(0, 80), DsSecure_MachineTag(DsSecure_MachineGuid()));
    EXPECT_EQ(bytes.find("kiri"), std::string::npos) << "the JSON travels as base64";
    const int32_t back = int32_t(CallReal("ds_map_secure_load", {Str("scores.dat")}));
    // Loading makes a new map and leaves the saved one alone, which is why both are checked.
    EXPECT_NE(back, m);
    ExpectSample(back);
    ExpectSample(m);
}

TEST_F(SecureSave, ABadMapSavesAnEmptyObject)
{
    const std::string path = SavePath("empty.dat");
    // There is no map 40. The save still writes a file, and its payload decodes to the three bytes
    // "{ }", so loading gives an empty map and not -1.
    CallReal("ds_map_secure_save", {Num(40), Str("empty.dat")});
    EXPECT_EQ(ReadWhole(path).substr(80), "eyB9") << "the base64 of { }";
    const int32_t back = int32_t(CallReal("ds_map_secure_load", {Str("empty.dat")}));
    ASSERT_GE(back, 0);
    EXPECT_EQ(CallReal("ds_map_size", {Num(back)}), 0);
}

TEST_F(SecureSave, OtherMachinesChangedTagsAndShortFilesAreRefused)
{
    const int32_t m = SampleMap();
    const std::string path = SavePath("bound.dat");
    CallReal("ds_map_secure_save", {Num(m), Str("bound.dat")});
    const std::string bytes = ReadWhole(path);

    // Replaces the identifier for the whole program, so it has to be put back. The value set two
    // lines down must equal the one in force at the save, or the load after it would fail.
    DsSecure_MachineGuid = [] { return std::string("another machine"); };
    EXPECT_EQ(CallReal("ds_map_secure_load", {Str("bound.dat")}), -1);
    DsSecure_MachineGuid = [] { return std::string("11111111-2222-3333-4444-555555555555"); };
    EXPECT_GE(CallReal("ds_map_secure_load", {Str("bound.dat")}), 0);

    // Picks the first character, one in the second 40-digit half and the last, to show that the
    // whole tag counts. Swapping between 'a' and 'b' always gives a different character.
    for (size_t i : {size_t(0), size_t(41), size_t(79)}) {
        std::string changed = bytes;
        changed[i] = changed[i] == 'a' ? 'b' : 'a';
        WriteWhole(path, changed);
        EXPECT_EQ(CallReal("ds_map_secure_load", {Str("bound.dat")}), -1) << "character " << i;
    }
    // One character short of a full tag.
    WriteWhole(path, bytes.substr(0, 79));
    EXPECT_EQ(CallReal("ds_map_secure_load", {Str("bound.dat")}), -1);
    EXPECT_EQ(CallReal("ds_map_secure_load", {Str("never-written.dat")}), -1);
    EXPECT_EQ(VmError(), "");
}

TEST_F(SecureSave, BufferRoundTripFromThePosition)
{
    const int32_t m = SampleMap();
    // The byte written first moves the position to 1, so the save has to start there and grow the
    // 4-byte block to fit.
    const int32_t b = NewBuffer(4, kBufferGrow);
    Call("buffer_write", {Num(b), Num(kBufferU8), Num(9)});
    const double code = CallReal("ds_map_secure_save_buffer", {Num(m), Num(b)});
    EXPECT_EQ(code, 0);
    const IBuffer* buffer = Buffer_GetByIndex(b);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->data) + 1, 80),
              DsSecure_MachineTag(DsSecure_MachineGuid()))
        << "written as text after the byte";
    // The save left the position after its text, so it goes back to where the tag begins.
    Call("buffer_seek", {Num(b), Num(kSeekStart), Num(1)});
    // The grow buffer doubled past the text; its zero tail ends the base64.
    ExpectSample(int32_t(CallReal("ds_map_secure_load_buffer", {Num(b)})));
    EXPECT_EQ(CallReal("ds_map_secure_load_buffer", {Num(b)}), -1) << "nothing left at the position";
    EXPECT_EQ(CallReal("ds_map_secure_load_buffer", {Num(30)}), -1);

    EXPECT_EQ(CallReal("ds_map_secure_save_buffer", {Num(m), Num(30)}), -1);
    EXPECT_EQ(VmError(), "Illegal Buffer Index 30");
    // Ten fixed bytes can't hold even the 80-character tag, and this buffer can't grow.
    const int32_t small = NewBuffer(10, kBufferFixed);
    EXPECT_EQ(CallReal("ds_map_secure_save_buffer", {Num(m), Num(small)}), kBufferNoRoom);
}

}  // namespace
