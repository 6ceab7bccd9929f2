/*
 * Writes instances to bytes with CInstance_SaveState, reads them back with CInstance_LoadState,
 * and checks both the restored state and the refusal of damaged records. The tests take a record
 * from Save, peek at it or patch it at 4-byte field positions, and hand it to Load, which fills a
 * fresh instance. The fixture owns those loaded instances and deletes them in TearDown, before the
 * instances made through the game fixture are dropped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/value_serialise.h"
#include "runner/core/console.h"
#include "runner/io/buffer.h"
#include "runner/object/instance_save.h"
#include "tests/object/game_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Index of the variable count: fields 0 to 63 come before it, so the count sits at byte 256 and
// the variable cells follow it.
constexpr int kFieldsBeforeVariables = 64;

// Field 10, for example, is bytes 40 to 43. There is no range check, so the record must be long
// enough for the field asked for.
int32_t S32At(const Bytes& b, int field)
{
    int32_t v;
    std::memcpy(&v, b.data() + 4 * field, 4);
    return v;
}
float F32At(const Bytes& b, int field)
{
    float v;
    std::memcpy(&v, b.data() + 4 * field, 4);
    return v;
}

// Compares pointers, not ids, because a loaded copy carries the same id as the instance it was
// saved from.
bool OnObjectList(const CInstance* i)
{
    for (InstanceNode* n = i->object ? i->object->instances.head : nullptr; n; n = n->next)
        if (n->instance == i) return true;
    return false;
}

class InstanceSave : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Sprite 0 fixes the box numbers below: at x 200 the box starts at 200 - 16 = 184 and ends
        // at 184 + 31 = 215; at y 300 it runs from 284 to 315.
        World_Bare().sprites = {{SpriteShape{32, 32, 16, 16, 0, 0, 31, 31, 4, false}}};
    }
    void TearDown() override
    {
        for (CInstance* i : loaded_) delete i;
        loaded_.clear();
        DropAll();
        GameFixture::TearDown();
    }
    static Bytes Save(CInstance* i)
    {
        // The 64 bytes are only a start: the 65 fields up to the variable count already take 260,
        // so the buffer has to grow.
        IBuffer buffer(64, kBufferGrow, 1);
        CInstance_SaveState(i, &buffer);
        return Bytes(buffer.data, buffer.data + buffer.position);
    }
    CInstance* Load(const Bytes& bytes, bool addToLists, bool* ok)
    {
        // An empty record still gets a one-byte block, which the cut at 0 relies on.
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size() ? bytes.size() : 1));
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        IBuffer buffer(block, int32_t(bytes.size()), kBufferFixed, 1, true);
        SaveReader in(&buffer);
        auto* i = new CInstance(0, 0, 0, -1, false);
        // Kept before loading, so that a refused instance is deleted too.
        loaded_.push_back(i);
        *ok = CInstance_LoadState(i, &in, addToLists);
        return i;
    }
    std::vector<CInstance*> loaded_;
};

TEST_F(InstanceSave, TheRecordHoldsItsFieldsInOrderWithTheBoxRecomputed)
{
    CInstance* i = Make(obj::obj_base, 100, 50);
    CInstance_SetSprite(i, 0);
    CInstance_SetPosition(i, 200, 300);
    i->image_blend = 0xFFEEDDCCu;
    i->alarm[0] = 7;
    i->alarm[11] = -1;
    i->layer = 9;
    // The stored box must be stale here, or the numbers below would not show that saving
    // recomputes it.
    ASSERT_TRUE(i->bbox_dirty);
    const Bytes b = Save(i);
    ASSERT_EQ(b.size() % 4, 0u);
    EXPECT_EQ(S32At(b, 0), i->id);
    EXPECT_EQ(S32At(b, 1), 0);
    EXPECT_EQ(S32At(b, 2), obj::obj_base);
    EXPECT_EQ(S32At(b, 3), 0);
    EXPECT_EQ(uint32_t(S32At(b, 10)), 0xFFEEDDCCu) << "the blend colour as unsigned 32 bits";
    EXPECT_EQ(F32At(b, 14), 200.0f);
    EXPECT_EQ(F32At(b, 15), 300.0f);
    // Left, right, top, bottom of the box recomputed at the new place.
    EXPECT_EQ(S32At(b, 27), 184);
    EXPECT_EQ(S32At(b, 28), 215);
    EXPECT_EQ(S32At(b, 29), 284);
    EXPECT_EQ(S32At(b, 30), 315);
    EXPECT_EQ(S32At(b, 34), 7);
    // The alarms start at field 34, so alarm 11 is field 34 + 11 = 45.
    EXPECT_EQ(S32At(b, 45), -1);
    EXPECT_EQ(S32At(b, 63), 9);
    EXPECT_EQ(S32At(b, kFieldsBeforeVariables), g_InstanceSlotCount);
}

TEST_F(InstanceSave, LoadingRestoresTheStateAndMarksTheBoxDirty)
{
    CInstance* i = Make(obj::obj_base, 10, 20);
    i->speed = 3;
    i->path_index = 1;
    i->path_position = 0.25f;
    i->timeline_running = 1;
    i->persistent = 1;
    i->alarm[3] = 12;
    Value text;
    text.flags = 0;
    Value_InitString(&text, "carried");
    Value_Assign(i->GetVarSlot(0), &text);
    Value_Free(&text);
    Value* cell = Array_ElementForWrite(i->GetVarSlot(1), Array_PackIndex(1, 2));
    cell->real = 6.5;
    cell->kind = KIND_NUMBER;
    const Bytes b = Save(i);

    bool ok = false;
    CInstance* back = Load(b, true, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back->id, i->id);
    EXPECT_EQ(back->object_index, obj::obj_base);
    EXPECT_EQ(back->speed, 3);
    EXPECT_EQ(back->path_index, 1);
    EXPECT_EQ(back->path_position, 0.25f);
    EXPECT_EQ(back->timeline_running, 1);
    EXPECT_EQ(back->persistent, 1);
    EXPECT_EQ(back->alarm[3], 12);
    EXPECT_EQ(back->bbox_left, i->bbox_left);
    EXPECT_TRUE(back->bbox_dirty) << "the first use recomputes the box";
    EXPECT_TRUE(OnObjectList(back));
    EXPECT_STREQ(Value_StringText(back->GetVarSlot(0)), "carried");
    Value* array = back->GetVarSlot(1);
    ASSERT_EQ(Value_Kind(array), uint32_t(KIND_ARRAY));
    // The owner has to be the loaded slot, not the slot the array was saved from.
    EXPECT_EQ(array->arr->owner, array);
    EXPECT_EQ(array->arr->rows[1].items[2].real, 6.5);
    EXPECT_EQ(Save(back), b) << "saved again, the same bytes";
}

TEST_F(InstanceSave, ADeactivatedInstanceIsNotAddedToItsObjectsLists)
{
    CInstance* i = Make(obj::obj_base);
    // Only the flag is set, and Load is asked to add to the lists, so it is the flag read from the
    // record that keeps the copy off them.
    i->deactivated = 1;
    bool ok = false;
    CInstance* back = Load(Save(i), true, &ok);
    i->deactivated = 0;
    ASSERT_TRUE(ok);
    EXPECT_EQ(back->deactivated, 1);
    EXPECT_FALSE(OnObjectList(back));
}

TEST_F(InstanceSave, AVariableCountThatDiffersIsReportedAndRead)
{
    CInstance* i = Make(obj::obj_base);
    Bytes b = Save(i);
    // One slot fewer than the game has: its cell is dropped from the record.
    int32_t fewer = g_InstanceSlotCount - 1;
    // Count and length are lowered together, so the record agrees with itself and differs only
    // from the game.
    std::memcpy(b.data() + 4 * kFieldsBeforeVariables, &fewer, 4);
    b.resize(b.size() - 4);
    stdoutText().clear();
    bool ok = false;
    CInstance* back = Load(b, false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(stdoutText().find("WARNING! game_load variable mismatch - unpredictable results!\n"), std::string::npos);
    EXPECT_EQ(back->id, i->id);
}

TEST_F(InstanceSave, ACutRecordIsRefused)
{
    CInstance* i = Make(obj::obj_base);
    const Bytes b = Save(i);
    // Nothing at all, an end just before the object index, byte 162 in the middle of field 40, and
    // a record one byte short.
    for (size_t cut : {size_t(0), size_t(8), size_t(4 * 40 + 2), b.size() - 1}) {
        bool ok = true;
        Load(Bytes(b.begin(), b.begin() + long(cut)), false, &ok);
        EXPECT_FALSE(ok) << cut;
    }
    Bytes stranger = b;
    const int32_t noObject = 9999;
    std::memcpy(stranger.data() + 8, &noObject, 4);
    bool refused = true;
    Load(stranger, false, &refused);
    EXPECT_FALSE(refused) << "an object index that names no object";
    Bytes huge = b;
    // At 4 bytes a cell this count would need 2^30 bytes.
    const int32_t many = 0x10000000;
    std::memcpy(huge.data() + 4 * kFieldsBeforeVariables, &many, 4);
    bool ok = true;
    Load(huge, false, &ok);
    EXPECT_FALSE(ok) << "a variable count beyond the bytes left";
}

}  // namespace
