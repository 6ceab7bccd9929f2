// Damaged counts, references and code indices in the ROOM, SCPT, TMLN and
// GLOB chunks: each gives a message naming what is wrong and a neutral
// result, and nothing is read outside the file (the address checker sees
// every read).
#include <gtest/gtest.h>

#include <functional>

#include "runner/code/code_unit.h"
#include "runner/object/path.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These helpers return offsets from the start of the file, read from the bytes as they are now.
// Once a reference has been damaged, the helper that follows it returns the damaged value, so take
// the offset first.
uint32_t Room0(const Bytes& b) { return ListEntry(b, "ROOM", 0); }
uint32_t Script0(const Bytes& b) { return ListEntry(b, "SCPT", 0); }
uint32_t Timeline0(const Bytes& b) { return ListEntry(b, "TMLN", 0); }
uint32_t Path1(const Bytes& b) { return ListEntry(b, "PATH", 1); }
// The action list of moment m of timeline 0.
uint32_t MomentList(const Bytes& b, uint32_t m) { return Word(b, Timeline0(b) + 8 + 8 * m + 4); }
// An action list starts with its count, so the first reference is 4 bytes in. The list itself is
// found through the moment table, which starts 8 bytes into the timeline with 8 bytes per moment:
// a time, then the list's offset. For moment 1 that offset is at 8 + 8 + 4 = 20.
uint32_t FirstAction(const Bytes& b, uint32_t m) { return Word(b, MomentList(b, m) + 4); }
// The offset of the room's instance list, not of its first entry: the count is at + 0, the
// reference to entry 0 at + 4 and to entry 1 at + 8.
uint32_t InstanceList(const Bytes& b) { return Word(b, Room0(b) + 48); }

// One way to break the fixture: damage patches the intact bytes, message is text the console must
// contain after loading, and check looks at what the runner made of the rest.
struct Case {
    const char* what;
    std::function<void(Bytes*)> damage;
    const char* message;
    std::function<void()> check;
};

using DamagedFileTest = LoadedGame;

// All cases share one SetUp, so the loop at the end renews the bytes, the console text and the
// recorded calls itself. To add a case, add a row to the table.
TEST_F(DamagedFileTest, EachDamageIsNamedAndLeavesANeutralResult)
{
    const Case cases[] = {
        {"room count beyond the chunk",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "ROOM"), 0x40000000); },
         "ROOM: the room list runs past its chunk; no rooms are read",
         [] { EXPECT_EQ(Room_Count(), 0); }},
        {"room record beyond the file",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "ROOM") + 4, uint32_t(b->size() + 100)); },
         "ROOM: room 0: its record lies outside the data file; the slot stays empty",
         [] {
             // The bad room keeps its slot, so room 1 is still found under its own index and
             // references to it by number stay right.
             EXPECT_FALSE(Room_Exists(0));
             EXPECT_TRUE(Room_Exists(1));
         }},
        {"room record running over the end",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "ROOM") + 4, uint32_t(b->size() - 40)); },
         "ROOM: room 0: its record lies outside the data file", [] { EXPECT_FALSE(Room_Exists(0)); }},
        {"room name reference beyond the file",
         [](Bytes* b) { SetWord(b, Room0(*b), 0xFFFFFFF0); },
         "ROOM: room 0: its name lies outside the data file; it is left empty",
         [] {
             // A bad name costs the name alone: the room still exists and its width is read as
             // usual. A bad record, by contrast, leaves the slot empty.
             EXPECT_TRUE(Room_Exists(0));
             EXPECT_STREQ(Room_GetName(0), "");
             EXPECT_EQ(Room_Get(0)->width, 960);
         }},
        {"instance list beyond the file",
         [](Bytes* b) { SetWord(b, Room0(*b) + 48, 0xFFFFFF00); },
         "ROOM: room 0: its instance list runs past the end of the data file; it is left empty",
         [] {
             // The speed shows that the rest of the record is still read when one of its lists
             // cannot be.
             EXPECT_TRUE(Room_Get(0)->instanceEntries.empty());
             EXPECT_EQ(Room_Get(0)->speed, 60);
         }},
        {"instance count beyond the file",
         [](Bytes* b) { SetWord(b, InstanceList(*b), 0x7FFFFFFF); },
         "ROOM: room 0: its instance list runs past the end of the data file",
         [] { EXPECT_TRUE(Room_Get(0)->instanceEntries.empty()); }},
        {"instance entry beyond the file",
         [](Bytes* b) { SetWord(b, InstanceList(*b) + 8, uint32_t(b->size() - 20)); },
         "ROOM: room 0: instance entry 1 lies outside the data file; it is left out",
         [] {
             // The damaged word was the reference to entry 1, at list + 8, so 100010 from entry 0
             // is the one that remains.
             ASSERT_EQ(Room_Get(0)->instanceEntries.size(), 1u);
             EXPECT_EQ(Room_Get(0)->instanceEntries[0].id, 100010);
         }},
        {"instance entry reference 0",
         [](Bytes* b) { SetWord(b, InstanceList(*b) + 4, 0); },
         "ROOM: room 0: instance entry 0 lies outside the data file; it is left out",
         [] {
             // Offset 0 lies inside the file as a number, yet it counts as no entry. The kept
             // entries close up: 100011 was entry 1 and is now at index 0.
             ASSERT_EQ(Room_Get(0)->instanceEntries.size(), 1u);
             EXPECT_EQ(Room_Get(0)->instanceEntries[0].id, 100011);
         }},
        {"more backgrounds than a room has",
         [](Bytes* b) { SetWord(b, Word(*b, Room0(*b) + 40), 9); },
         "ROOM: room 0: 9 background entries, of which only the first 8 are read",
         [] { EXPECT_EQ(Room_Get(0)->backgrounds[7].index, -1); }},
        {"tile list beyond the file",
         [](Bytes* b) { SetWord(b, Room0(*b) + 52, uint32_t(b->size())); },
         "ROOM: room 0: its tile list runs past the end of the data file",
         [] { EXPECT_TRUE(Room_Get(0)->tileEntries.empty()); }},
        {"room creation code outside the code table",
         [](Bytes* b) { SetWord(b, Room0(*b) + 32, 5000); },
         "ROOM: room 0: the room's creation code index 5000 is not in the code table; it runs nothing",
         [] { EXPECT_EQ(Room_Get(0)->creationCode, nullptr); }},
        {"instance creation code outside the code table",
         [](Bytes* b) { SetWord(b, Word(*b, InstanceList(*b) + 4) + 16, uint32_t(-7)); },
         "ROOM: room 0: an instance's creation code index -7 is not in the code table; it runs nothing",
         [] {
             // The index becomes -1, which stands for no code, and the instance itself is kept:
             // both entries are still there.
             EXPECT_EQ(Room_Get(0)->instanceEntries[0].creationCode, -1);
             EXPECT_EQ(Room_Get(0)->instanceEntries.size(), 2u);
         }},
        {"script count beyond the chunk",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "SCPT"), 0x40000001); },
         "SCPT: the script list runs past its chunk; no scripts are read",
         [] {
             // At 4 bytes a reference, 0x40000001 entries take 0x100000004 bytes, which wraps to 4
             // in 32 bits. A bounds check that multiplied in 32 bits would let this count through.
             EXPECT_EQ(Script_Count(), 0);
             // Having no scripts is not a failure: preparing an empty list succeeds.
             EXPECT_TRUE(Script_Prepare());
         }},
        {"script record beyond the file",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "SCPT") + 4, uint32_t(b->size() - 4)); },
         "SCPT: script 0: its record or name lies outside the data file; the slot stays empty",
         [] {
             // The record was moved to the last 4 bytes of the file, where its start fits but not
             // the whole of it. Script 2 keeps its index.
             EXPECT_FALSE(Script_Exists(0));
             EXPECT_TRUE(Script_Exists(2));
         }},
        {"script name beyond the file",
         [](Bytes* b) { SetWord(b, Script0(*b), uint32_t(b->size() + 8)); },
         "SCPT: script 0: its record or name lies outside the data file",
         [] { EXPECT_EQ(Script_FindByName("scr_sum"), -1); }},
        {"timeline count beyond the chunk",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "TMLN"), 0xFFFFFFFF); },
         "TMLN: the timeline list runs past its chunk; no timelines are read",
         [] { EXPECT_EQ(TimeLine_Count(), 0); }},
        {"timeline name beyond the file",
         [](Bytes* b) { SetWord(b, Timeline0(*b), 0x7FFFFFFF); },
         "TMLN: timeline 0: its record or name lies outside the data file; the slot stays empty",
         [] {
             // The name of a timeline is treated as part of it: without one the slot stays empty,
             // where a room would be kept with an empty name.
             EXPECT_FALSE(TimeLine_Exists(0));
             EXPECT_TRUE(TimeLine_Exists(1));
         }},
        {"moment count beyond the file",
         [](Bytes* b) { SetWord(b, Timeline0(*b) + 4, 0x20000000); },
         "TMLN: timeline 0: its moment list runs past the end of the data file; it has no moments",
         [] {
             // The timeline survives without moments. A moment takes 8 bytes, so 0x20000000 of
             // them come to 0x100000000 bytes, which is 0 in 32 bits. The assertion guards the
             // lookup on the next line.
             ASSERT_TRUE(TimeLine_Exists(0));
             EXPECT_EQ(CTimeLine_GetMomentCount(TimeLine_Get(0)), 0);
         }},
        {"moment action list beyond the file",
         [](Bytes* b) { SetWord(b, Timeline0(*b) + 8 + 8 + 4, uint32_t(b->size() - 2)); },
         "TMLN: timeline 0, moment 1: its actions lie outside the data file; it runs nothing",
         [] {
             const CTimeLine* t = TimeLine_Get(0);
             // Moment 1 stays in the list with its time of 30 and gets event 0, which runs
             // nothing. Dropping it would shift moment 2 to index 1; instead moment 2 keeps its
             // place and its code.
             EXPECT_EQ(CTimeLine_GetMomentCount(t), 3);
             EXPECT_EQ(CTimeLine_GetMomentTime(t, 1), 30);
             EXPECT_EQ(CTimeLine_GetMomentEvent(t, 1), 0u);
             EXPECT_NE(CTimeLine_GetMomentEvent(t, 2), 0u);
         }},
        {"moment action record beyond the file",
         [](Bytes* b) { SetWord(b, MomentList(*b, 2) + 4, uint32_t(b->size() - 35)); },
         "TMLN: timeline 0, moment 2: its actions lie outside the data file; it runs nothing",
         [] { EXPECT_EQ(CTimeLine_GetMomentEvent(TimeLine_Get(0), 2), 0u); }},
        {"moment code outside the code table",
         [](Bytes* b) { SetWord(b, FirstAction(*b, 0) + 32, 5000); },
         "TMLN: timeline 0, moment 0: code index 5000 is not in the code table; it runs nothing",
         [] {
             EXPECT_EQ(CTimeLine_GetMomentEvent(TimeLine_Get(0), 0), 0u);
             // Running the moment proves that event 0 is harmless when used. The calls were
             // cleared before the load, so an empty list means no body was reached.
             TimeLine_RunMoment(nullptr, nullptr, 0, 0);
             EXPECT_TRUE(BodyCalls().empty());
         }},
        {"path count beyond the chunk",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "PATH"), 0x40000000); },
         "PATH: the path list runs past its chunk; no paths are read",
         [] { EXPECT_EQ(Path_Count(), 0); }},
        {"path entry beyond the file",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "PATH") + 8, uint32_t(b->size() - 8)); },
         "PATH: path 1: its record lies outside the data file; the slot stays empty",
         [] {
             // The patched word is at body + 8, the reference to path 1, so path 0 must be
             // untouched.
             EXPECT_TRUE(Path_Exists(0));
             EXPECT_FALSE(Path_Exists(1));
             // Asking for the name of an empty slot gives a placeholder text, not a null pointer.
             EXPECT_STREQ(Path_GetName(1), "<undefined>");
         }},
        {"path name beyond the file",
         [](Bytes* b) { SetWord(b, Path1(*b), 0xFFFFFF00); },
         "PATH: path 1: its name lies outside the data file; the slot stays empty",
         [] { EXPECT_EQ(Path_FindByName("pth_curve"), -1); }},
        {"path point count beyond the file",
         [](Bytes* b) { SetWord(b, Path1(*b) + 16, 0x10000000); },
         "PATH: path 1: its points lie outside the data file; the slot stays empty",
         [] {
             EXPECT_FALSE(Path_Exists(1));
             // The empty slot still counts, so the number of paths stays 2 and later indices would
             // not move.
             EXPECT_EQ(Path_Count(), 2);
         }},
        {"negative path point count",
         [](Bytes* b) { SetWord(b, Path1(*b) + 16, uint32_t(-3)); },
         "PATH: path 1: its points lie outside the data file; the slot stays empty",
         [] { EXPECT_FALSE(Path_Exists(1)); }},
        {"path precision beyond the deepest subdivision",
         [](Bytes* b) { SetWord(b, Path1(*b) + 12, 0x7FFFFFFF); },
         "",  // not an error: the depth is bounded
         [] {
             ASSERT_TRUE(Path_Exists(1));
             // The huge precision is brought down to 8 and the path is kept. The empty message of
             // this case is found in any text, so this check alone decides the outcome.
             EXPECT_EQ(CGamePath_GetPrecision(Path_Get(1)), 8);
         }},
        {"global code count beyond the chunk",
         [](Bytes* b) { SetWord(b, ChunkBody(*b, "GLOB"), 0x40000000); },
         "GLOB: the code list runs past its chunk; no global set-up code is read",
         [] {
             // With the global list dropped, preparing the scripts still succeeds and runs no
             // set-up code. The count is again one whose size, 4 * 0x40000000, wraps to 0 in 32
             // bits.
             EXPECT_TRUE(Script_Prepare());
             EXPECT_TRUE(BodyCalls().empty());
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure in this pass, including those raised inside check.
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so one damage does not add to another.
        Bytes bytes = FixtureBytes();
        c.damage(&bytes);
        // Cleared before the load because the messages are written during it; text from the case
        // before could otherwise satisfy this one.
        console_.clear();
        BodyCalls().clear();
        Load(bytes);
        // A substring search, so a row may give just the beginning of a long message.
        EXPECT_NE(console_.find(c.message), std::string::npos) << console_;
        // An ASSERT that fails in check leaves that lambda alone, and the loop goes on to the next
        // case.
        c.check();
    }
}

// The counterpart to the table above: the whole console text is compared, so a loader that
// complained about sound data would fail here.
TEST_F(DamagedFileTest, AnIntactFileLoadsWithoutMessages)
{
    Load(FixtureBytes());
    // The fixture leaves the audio engine off: only the legacy sound table's
    // loader lines are written.
    EXPECT_EQ(console_, "Sound_Init()\nWave_Init()\n");
}

}  // namespace
