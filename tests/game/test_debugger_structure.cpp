// The debugger's description of the real game: the game-structure packet
// built from the loaded game walks field by field to its last byte.
#include <string>

#include <gtest/gtest.h>

#include "fixture_names.h"
#include "runner/code/code_unit.h"
#include "runner/debug/debugger.h"
#include "runner/io/buffer.h"
#include "runner/object/game_object.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "tests/support/embedded_game.h"

namespace {

// Reads a packet's fields in order; a field past the end marks it bad.
class Walk {
public:
    // Only a reference is kept, so the string must outlive the Walk. The test below holds the
    // packet in a local variable for this reason.
    explicit Walk(const std::string& bytes) : s_(bytes) {}
    uint32_t U32()
    {
        uint32_t v = 0;
        // Take has already moved the position past the field, so its bytes start 4 back. When Take
        // refuses, the result stays 0 and nothing is read.
        if (Take(4)) std::memcpy(&v, s_.data() + at_ - 4, 4);
        return v;
    }
    uint64_t U64()
    {
        uint64_t v = 0;
        if (Take(8)) std::memcpy(&v, s_.data() + at_ - 8, 8);
        return v;
    }
    // The length counts the closing zero byte: "abc" is stored as 4, then four bytes, and comes
    // back as three characters. A length of 0 is therefore bad, and so is a last byte that isn't
    // zero. A failed length read gives 0 and ends up here too.
    std::string Text()
    {
        const uint32_t n = U32();
        if (n == 0 || !Take(n) || s_[at_ - 1] != '\0') {
            ok_ = false;
            return {};
        }
        return s_.substr(at_ - n, n - 1);
    }
    void Bytes()
    {
        const uint32_t n = U32();
        // The block is padded to a multiple of 4: a length of 5 skips 5 + 3 bytes, and a length of
        // 8 skips just 8, because the outer % 4 turns a padding of 4 into 0.
        Take(n + (4 - n % 4) % 4);
    }
    bool ok() const { return ok_; }
    size_t at() const { return at_; }

private:
    bool Take(size_t n)
    {
        // The position never passes the end, so the subtraction can't wrap round. Once a read
        // fails, each later one fails as well, so a single ok() at the end covers the whole walk.
        if (!ok_ || n > s_.size() - at_) return ok_ = false;
        at_ += n;
        return true;
    }
    const std::string& s_;
    size_t at_ = 0;
    bool ok_ = true;
};

class GameDescription : public ::testing::Test {
protected:
    void SetUp() override { Test_LoadEmbeddedGame(); }
    void TearDown() override
    {
        Object_FreeLists();
        Path_FreeAll();
        Test_FreeEmbeddedGame();
    }
};

TEST_F(GameDescription, TheGameStructurePacketDescribesTheLoadedGame)
{
    IBuffer reply(64, kBufferGrow, 1);
    Debug_SendGameStructure(nullptr, &reply);
    const std::string packet(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
    Walk w(packet);
    EXPECT_EQ(w.U32(), 0xbe11c0deu);
    // The second field is the size of the whole packet, header included.
    EXPECT_EQ(w.U32(), packet.size());
    EXPECT_EQ(w.U32(), 2u);
    EXPECT_EQ(w.U32(), 0x5645525Fu);
    EXPECT_EQ(w.U32(), 9u);
    EXPECT_EQ(w.U32(), 0u);

    EXPECT_EQ(w.U32(), 0x434F4445u);
    const uint32_t units = w.U32();
    EXPECT_EQ(units, uint32_t(CCode_Count()));
    // Counts come from the packet itself, so the loops also stop at the first bad read. Otherwise
    // a wrong count could spin through billions of empty rounds.
    for (uint32_t i = 0; i < units && w.ok(); ++i) {
        w.U32();
        w.Text();
        w.Bytes();
    }

    EXPECT_EQ(w.U32(), 0x4F424A5Fu);
    const uint32_t objects = w.U32();
    uint32_t present = 0;
    // Object indices can have gaps, so the expected number is that of the indices where an object
    // is found, not Object_Count().
    for (int32_t i = 0; i < Object_Count(); ++i) present += Object_Find(i) ? 1 : 0;
    EXPECT_EQ(objects, present);
    bool sawBullet = false;
    for (uint32_t i = 0; i < objects && w.ok(); ++i) {
        const uint32_t index = w.U32();
        // Fields that aren't checked must still be read, in order and at their right width, or the
        // fields after them would be read from the wrong place.
        w.U32();
        w.U32();
        w.U32();
        w.U32();
        const uint32_t parent = w.U32();
        const std::string name = w.Text();
        if (int32_t(index) == obj::tama_m_ao) {
            sawBullet = true;
            EXPECT_EQ(name, "tama_m_ao");
            EXPECT_EQ(int32_t(parent), obj::tama_base);
        }
        // An event count follows for each kind, even when it is 0, so the number of rounds is
        // fixed and doesn't come from the packet.
        for (int kind = 0; kind < kEventTypeCount && w.ok(); ++kind) {
            const uint32_t events = w.U32();
            for (uint32_t e = 0; e < events && w.ok(); ++e) {
                w.U32();
                w.U32();
                EXPECT_EQ(w.U64(), 0u) << "compiled code has no bytecode";
                w.Text();
            }
        }
    }
    EXPECT_TRUE(sawBullet);

    EXPECT_EQ(w.U32(), 0x53435254u);
    const uint32_t scripts = w.U32();
    EXPECT_EQ(scripts, uint32_t(Script_Count()));
    for (uint32_t i = 0; i < scripts && w.ok(); ++i) {
        // The two 64-bit fields are there only when this number isn't negative. The name follows
        // in both cases.
        if (int32_t(w.U32()) >= 0) {
            w.U64();
            w.U64();
        }
        EXPECT_EQ(w.Text(), Script_Exists(int32_t(i)) ? Script_GetName(int32_t(i)) : "<undefined>");
    }

    EXPECT_EQ(w.U32(), 0x46554E43u);
    const uint32_t builtins = w.U32();
    for (uint32_t i = 0; i < builtins && w.ok(); ++i) w.Text();
    // This list is in the packet only when the rooms aren't layered. The same condition guards the
    // string list further down, and both must agree with the sender.
    if (!Run_LayeredRooms) {
        const uint32_t variables = w.U32();
        for (uint32_t i = 0; i < variables && w.ok(); ++i) w.Text();
    }
    for (int list = 0; list < 2; ++list) {
        const uint32_t names = w.U32();
        for (uint32_t i = 0; i < names && w.ok(); ++i) {
            w.U32();
            w.Text();
        }
    }
    const uint32_t records = w.U32();
    for (uint32_t r = 0; r < records && w.ok(); ++r) {
        w.Text();
        const uint32_t locals = w.U32();
        for (uint32_t j = 0; j < locals && w.ok(); ++j) {
            // Locals are numbered from 200000 in each record: the first is 200000, the second
            // 200001.
            EXPECT_EQ(w.U32(), 200000 + j);
            w.Text();
        }
    }
    if (!Run_LayeredRooms) {
        w.U64();
        const uint32_t strings = w.U32();
        for (uint32_t i = 0; i < strings && w.ok(); ++i) w.Text();
    }

    EXPECT_EQ(w.U32(), 0x43434F44u);
    const uint32_t rooms = w.U32();
    EXPECT_EQ(rooms, uint32_t(Room_Count()));
    for (uint32_t i = 0; i < rooms && w.ok(); ++i) {
        const std::string name = w.Text();
        if (const CGameRoom* room = Room_Get(int32_t(i)); room && room->name) EXPECT_EQ(name, room->name);
        // All bits set means that no 64-bit field follows.
        if (w.U32() != 0xFFFFFFFFu) w.U64();
        const uint32_t codes = w.U32();
        for (uint32_t k = 0; k < codes && w.ok(); ++k) {
            w.U32();
            w.U64();
            w.Text();
            w.U32();
        }
    }

    EXPECT_EQ(w.U32(), 0x544D4C4Eu);
    const uint32_t timelines = w.U32();
    EXPECT_EQ(timelines, uint32_t(TimeLine_Count()));
    for (uint32_t i = 0; i < timelines && w.ok(); ++i) {
        EXPECT_EQ(w.Text(), TimeLine_GetName(int32_t(i)));
        const uint32_t moments = w.U32();
        for (uint32_t m = 0; m < moments && w.ok(); ++m) {
            w.U32();
            w.U32();
            w.U64();
        }
    }
    EXPECT_TRUE(w.ok());
    // ok() shows that no read went past the end, and this shows that no bytes are left over. Both
    // are needed to prove that the layout matches.
    EXPECT_EQ(w.at(), packet.size()) << "nothing follows the last section";
    // The counts above are compared with the runner's own tables, which would also agree if both
    // were empty. These lower bounds rule that out.
    EXPECT_GT(objects, 100u);
    EXPECT_GT(timelines, 0u);
}

}  // namespace
