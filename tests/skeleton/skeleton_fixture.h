// A room with one object and a skeleton sprite read from a data-file block,
// evaluated by the test runtime (see fake_skeleton_runtime.cpp).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/image_codecs.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/object/bare_world.h"
#include "runner/object/collision.h"
#include "runner/code/array.h"
#include "runner/graphics/bitmap.h"
#include "runner/library/game_variables.h"
#include "runner/object/object_table.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "runner/run/rooms.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"
#include "support/draw_recorder.h"

// The text names no bones, slots or animations. Those that the tests rely on, such as walk, jump,
// root and arm, come from the test runtime once it accepts the "skeleton" key.
inline constexpr const char* kSkeletonJson = "{\"skeleton\": {\"hash\": \"x\"}}";
// Two 4 by 4 regions side by side, at x 0 and x 4, so both fit the 8 by 8 page that SkeletonBlock
// encodes.
inline constexpr const char* kSkeletonAtlas = "hero.png\nbody 0 0 4 4\nbody_red 4 0 4 4\n";

// The block a data-file entry hands over: scrambled texts, then the PNG.
inline std::vector<uint8_t> SkeletonBlock(const std::string& json, const std::string& atlas,
                                          std::vector<uint8_t>* png)
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 0xFF);
    unsigned char* bytes = nullptr;
    size_t size = 0;
    // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(PNG_Encode(pixels.data(), 8, 8, &bytes, &size));
    png->assign(bytes, bytes + size);
    std::free(bytes);
    // The scramble works in place, so it runs on copies. Each text is scrambled by its own call,
    // which means a reader has to undo each one separately with its own length.
    std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
    datafile::sprt::SkeletonScramble(j.data(), j.size(), false);
    datafile::sprt::SkeletonScramble(a.data(), a.size(), false);
    // Nothing separates the three parts. A reader finds them by the sizes alone, and those stay
    // right because scrambling keeps the length.
    std::vector<uint8_t> block = j;
    block.insert(block.end(), a.begin(), a.end());
    block.insert(block.end(), png->begin(), png->end());
    return block;
}

class SkeletonFixture : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        recorder_ = new DrawRecorder;
        // SetUp, unlike a constructor, reaches the derived override of WithRuntime, so the variant
        // without a runtime gets null here.
        runtime_ = WithRuntime() ? SkeletonRuntime_Open(FAKE_SKELETON_RUNTIME) : nullptr;
        if (WithRuntime()) ASSERT_NE(runtime_, nullptr);
        // Has to come before AddSkeletonSprite below, since loading a skeleton sprite goes through
        // the chosen runtime.
        Skeleton_UseRuntime(runtime_);
        World_BareClear();
        World_Bare().objects = {{"hero"}, {"plain"}};
        Object_RebuildLists();
        // Restarting the ids makes them independent of earlier tests and keeps them far from the 5
        // that one test uses as a missing instance.
        NextInstanceId = 100000;
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoom->width = 320;
        Run_CurrentRoom->height = 240;
        Run_CurrentRoom->speed = 30;
        Run_CurrentRoomIndex = 0;
        Builtin_FreeAll();
        Skeleton_RegisterFunctions();
        skeleton_ = AddSkeletonSprite("spr_hero");
        plain_ = Sprite_Append(MakePlainSprite(), "spr_plain");
        // The objects get their sprites before a test calls Make, so new instances start with
        // them.
        Object_Find(0)->sprite_index = skeleton_;
        Object_Find(1)->sprite_index = plain_;
    }
    void TearDown() override
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        // A test may have pointed this at a table on its own stack, which is gone by now.
        g_CodeTable = nullptr;
        Code_IsCompiled = false;
        Builtin_FreeAll();
        // The world is cleared before the sprites its instances use, and the sprites are freed
        // while the runtime that loaded them is still chosen.
        World_BareClear();
        Sprite_FreeAll();
        Skeleton_UseRuntime(nullptr);
        delete recorder_;
        ErrorFixture::TearDown();
    }

    virtual bool WithRuntime() const { return true; }

    // The origin is the centre, so at x 111 the sprite covers pixels 109 to 112. The collision
    // test depends on this.
    static CSprite* MakePlainSprite()
    {
        auto* s = new CSprite;
        s->width = s->height = 4;
        s->xorigin = s->yorigin = 2;
        s->frameCount = 1;
        auto* b = new CBitmap32(4, 4, 0xFFFFFFFFu);
        s->bitmaps.push_back(b);
        CSprite_CreateTextures(s);
        CSprite_BuildPageEntries(s);
        return s;
    }

    // The sprite is appended even when its data does not load, so a test can hand a damaged one to
    // an object.
    int32_t AddSkeletonSprite(const char* name, const std::string& json = kSkeletonJson)
    {
        std::vector<uint8_t> png;
        const std::vector<uint8_t> block = SkeletonBlock(json, kSkeletonAtlas, &png);
        auto* s = new CSprite;
        s->kind = kSpriteSkeleton;
        // The largest int32_t, no usable frame count: an instance with a state reports the frames
        // of track 0.
        s->frameCount = 2147483647;
        s->skeleton = new SkeletonSprite;
        SkeletonSprite_LoadFromData(s->skeleton, block.data(), int32_t(json.size()),
                                    int32_t(std::strlen(kSkeletonAtlas)), int32_t(png.size()), 8, 8);
        return Sprite_Append(s, name);
    }

    CInstance* Make(int32_t object = 0, float x = 100, float y = 100)
    {
        CInstance* i = Instance_Create(object, x, y);
        EXPECT_NE(i, nullptr);
        return i;
    }
    // Null for an instance whose sprite is not a valid skeleton.
    static SkeletonInstance* State(CInstance* i) { return Skeleton_ForInstance(i); }

public:
    // Calls a registered builtin as compiled code does.
    static Value Call(const char* name, CInstance* self, std::vector<Value> args)
    {
        Value result;
        Value_SetUndefined(&result);
        int32_t index = -1;
        if (!Code_FindFunction(name, &index)) {
            // The test fails but goes on, and Real or Text turn the undefined result into their
            // marker values.
            ADD_FAILURE() << "no builtin " << name;
            return result;
        }
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        fn(&result, self, self, int32_t(args.size()), args.data());
        // Call consumes its arguments. The result belongs to the caller, and Real, Text and Row
        // free it after reading.
        for (Value& v : args) Value_Free(&v);
        return result;
    }
    static Value Num(double d)
    {
        Value v;
        v.kind = KIND_NUMBER;
        v.real = d;
        return v;
    }
    static Value Str(const char* text)
    {
        Value v;
        Value_InitString(&v, text);
        return v;
    }
    static std::string Text(Value v)
    {
        // A wrong kind gives a marker and not "", because "" is a proper answer of several
        // builtins.
        std::string out = v.kind == KIND_STRING && v.str && v.str->text ? v.str->text : "<not text>";
        Value_Free(&v);
        return out;
    }
    static double Real(Value v)
    {
        // -12345 marks a result that is no number. 0 and -1 would not do, as the builtins return
        // both.
        const double d = v.kind == KIND_NUMBER ? v.real : -12345;
        Value_Free(&v);
        return d;
    }
    // The first row of an array result, numbers as numbers and texts as text.
    static std::vector<std::string> Row(Value v)
    {
        std::vector<std::string> out;
        if (v.kind == KIND_ARRAY && v.arr && v.arr->rowCount > 0) {
            const ArrayRow& r = v.arr->rows[0];
            for (int32_t k = 0; k < r.length; ++k) {
                const Value& e = r.items[k];
                if (e.kind == KIND_STRING) out.push_back(e.str && e.str->text ? e.str->text : "");
                else {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%g", e.real);
                    out.push_back(buf);
                }
            }
        }
        Value_Free(&v);
        return out;
    }
    static bool MapHas(int32_t map, const char* key)
    {
        Value k;
        Value_InitString(&k, key);
        const bool has = DsMap_FindValue(DsMap_GetByIndex(map), &k) != nullptr;
        Value_Free(&k);
        return has;
    }
    static double MapNumber(int32_t map, const char* key)
    {
        Value k;
        Value_InitString(&k, key);
        const DsMapNode* n = DsMap_FindValue(DsMap_GetByIndex(map), &k);
        // The key only serves the search, so it can go before the node is read: the node belongs
        // to the map.
        Value_Free(&k);
        return n && n->value.kind == KIND_NUMBER ? n->value.real : -12345;
    }
    static std::string MapText(int32_t map, const char* key)
    {
        Value k;
        Value_InitString(&k, key);
        const DsMapNode* n = DsMap_FindValue(DsMap_GetByIndex(map), &k);
        Value_Free(&k);
        // Differs from "(none)", the text a slot map holds for an empty slot.
        return n && n->value.kind == KIND_STRING && n->value.str ? n->value.str->text : "<none>";
    }
protected:
    static void GiveEvent(int32_t object, int32_t type, int32_t sub, int32_t code)
    {
        EventArray& a = Object_Find(object)->events[type];
        // The subtype is the index. Giving 59 to an empty array makes 60 entries, and a later 58
        // then fits without growing. Callers rebuild the object lists afterwards.
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            // Reallocated memory is not cleared, so the entries below the new one are set to null
            // to mean no event.
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }

    DrawRecorder* recorder_ = nullptr;
    const SkeletonRuntime* runtime_ = nullptr;
    int32_t skeleton_ = -1, plain_ = -1;
};
