/*
 * Calls the builtins for sprites, fonts, sounds, backgrounds, timelines, paths and object parents
 * by their script names, then checks the answers, the messages left behind and the records they
 * change. ResourceAssets goes through the shared library fixture, while SpriteUsers adds a small
 * object world and a current room, with its own Call that reduces a result to a double. Both
 * fixtures empty the builtin table and register the resource family again before a test runs.
 * Asset tables and settings are shared by the whole process, so fixtures and tests reset or
 * restore what they touch.
 */
#include <string>

#include "runner/background/background.h"
#include "runner/library/constants.h"
#include "runner/library/resource_functions.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/object/bare_world.h"
#include "runner/object/object_table.h"
#include "runner/object/path.h"
#include "runner/run/rooms.h"
#include "runner/run/timelines.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"
#include "runner/text/runtime_font.h"
#include "sprite/sprite_fixture.h"
#include "tests/library/library_fixture.h"

namespace {

// Each test starts with exactly one appended sprite, whose index is in glyphs_; indices a little
// above it serve as non-existing ones.
class ResourceAssets : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The table is emptied before the family is registered, so its rows do not pile up on
        // those of an earlier test.
        Builtin_FreeAll();
        Resource_Functions_Register();
        Font_Init();
        Sprite_Init();
        // Two frames of 6 by 2, origin (1, 1).
        glyphs_ = Sprite_Append(MakeSprite({{"..##..", "..##.."}, {".####.", ".####."}}, 1, 1), "spr_glyphs");
        // The audio switch is a global that one test flips, so its value is kept here and put back
        // in TearDown.
        savedNewAudio_ = g_AudioNewAudio;
    }
    void TearDown() override
    {
        g_AudioNewAudio = savedNewAudio_;
        Font_Init();
        Sprite_Init();
        LibraryTest::TearDown();
    }
    // A substring search: the message may stand among other reported text. An earlier report can
    // therefore satisfy a later check unless ClearReport runs in between.
    bool Reports(const char* text) { return Reported().find(text) != std::string::npos; }
    void ClearReport()
    {
        // The string is released before the pointer is dropped; setting it to null keeps the next
        // report from building on a released string.
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }

    int32_t glyphs_ = -1;
    bool savedNewAudio_ = false;
};

TEST_F(ResourceAssets, SpriteGettersAnswerMinusOneForBadIndices)
{
    // The expected values follow from the fixture's sprite: 2 frames, 6 wide, 2 high, origin (1,
    // 1).
    const struct {
        const char* name;
        double good;
    } getters[] = {{"sprite_get_number", 2}, {"sprite_get_width", 6}, {"sprite_get_height", 2},
                   {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1}, {"sprite_exists", 1}};
    for (const auto& g : getters) {
        EXPECT_EQ(RealOf(Call(g.name, {Num(glyphs_)})), g.good) << g.name;
        // sprite_exists answers a bad index with 0, a plain no, so it leaves the loop before the
        // checks for -1.
        if (std::string(g.name) == "sprite_exists") {
            EXPECT_EQ(RealOf(Call(g.name, {Num(-1)})), 0);
            continue;
        }
        EXPECT_EQ(RealOf(Call(g.name, {Num(-1)})), -1) << g.name;
        EXPECT_EQ(RealOf(Call(g.name, {Num(glyphs_ + 1)})), -1) << g.name << " past the table";
    }
    // Even the yes-or-no getters answer -1 here, which keeps a bad index apart from a real 0 or 1.
    for (const char* flag : {"sprite_get_transparent", "sprite_get_smooth", "sprite_get_preload",
                             "sprite_get_precise", "sprite_get_bbox_mode", "sprite_get_bbox_left"})
        EXPECT_EQ(RealOf(Call(flag, {Num(99)})), -1) << flag;
    EXPECT_EQ(TextOfResult(Call("sprite_get_name", {Num(glyphs_)})), "spr_glyphs");
    // The name getters have no number to give, so a bad index yields the text <undefined>.
    EXPECT_EQ(TextOfResult(Call("sprite_name", {Num(-1)})), "<undefined>");
}

TEST_F(ResourceAssets, VectorSpritesRefusePreciseCollisionWithoutMasks)
{
    // The record is edited directly to get the one combination that must be refused: a vector
    // sprite without masks. Precise starts as false so that a wrongly accepted call would show.
    CSprite* s = Sprite_Data(glyphs_);
    s->kind = kSpriteVector;
    s->masksReady = false;
    s->precise = false;
    Call("sprite_set_precise", {Num(glyphs_), Num(1)});
    EXPECT_TRUE(Reports("sprite_set_precise: can't set precise collision on vector sprite with no collision "
                        "masks generated"));
    EXPECT_FALSE(s->precise) << "changes nothing";
    // The sprite was built from bitmap frames, so its kind is put back before teardown resets the
    // sprite table.
    s->kind = kSpriteBitmap;
}

TEST_F(ResourceAssets, FontsFromSpritesAndTheirRefusals)
{
    // The frames take consecutive characters from the first one given: frame 0 becomes 'a' (97)
    // and frame 1 becomes 'b' (98).
    const double font = RealOf(Call("font_add_sprite", {Num(glyphs_), Num('a'), Num(0), Num(1)}));
    ASSERT_GE(font, 0);
    EXPECT_EQ(RealOf(Call("font_exists", {Num(font)})), 1);
    EXPECT_EQ(RealOf(Call("font_get_first", {Num(font)})), Font_Data(int32_t(font))->first);
    // Finding 'b' shows that the second frame got a glyph too, not just the character that was
    // passed in.
    EXPECT_NE(CFontZK_FindGlyph(Font_Data(int32_t(font)), 'b'), nullptr);

    EXPECT_EQ(RealOf(Call("font_add_sprite", {Num(glyphs_ + 4), Num('a'), Num(0), Num(1)})), -1);
    EXPECT_TRUE(Reports("Trying to create font from non-existing sprite."));

    // A missing sprite leaves the font as it was.
    ClearReport();
    EXPECT_EQ(RealOf(Call("font_replace_sprite", {Num(font), Num(glyphs_ + 4), Num('q'), Num(0), Num(0)})), 0);
    EXPECT_TRUE(Reports("Trying to replace font from non-existing sprite."));
    // Both lookups are needed: 'a' shows that the old glyphs survive, and the absent 'q' shows
    // that the refused call added nothing.
    EXPECT_NE(CFontZK_FindGlyph(Font_Data(int32_t(font)), 'a'), nullptr);
    EXPECT_EQ(CFontZK_FindGlyph(Font_Data(int32_t(font)), 'q'), nullptr);

    // The _ext form takes its characters from a string instead of a first code, so the two frames
    // stand for 'Q' and 'R'.
    EXPECT_EQ(RealOf(Call("font_replace_sprite_ext", {Num(font), Num(glyphs_), Str("QR"), Num(0), Num(0)})), 1);
    EXPECT_NE(CFontZK_FindGlyph(Font_Data(int32_t(font)), 'R'), nullptr);

    // A missing font is reported, and the replacement still tried (it fails).
    ClearReport();
    // The sprite is valid here and only the font index is wrong, so the report can only be about
    // the font.
    EXPECT_EQ(RealOf(Call("font_replace_sprite", {Num(font + 3), Num(glyphs_), Num('a'), Num(0), Num(0)})), 0);
    EXPECT_TRUE(Reports("Trying to replace non-existing font."));

    // The same index is deleted twice: the first call answers 1, and the second finds nothing
    // there, answers 0 and reports it.
    EXPECT_EQ(RealOf(Call("font_delete", {Num(font)})), 1);
    EXPECT_EQ(RealOf(Call("font_exists", {Num(font)})), 0);
    ClearReport();
    EXPECT_EQ(RealOf(Call("font_delete", {Num(font)})), 0);
    EXPECT_TRUE(Reports("Trying to delete non-existing font."));
}

// The neutral answer depends on the question: empty text for the face name, 0 for size and bold,
// and -1 for the character bounds, where it cannot be taken for a character code.
TEST_F(ResourceAssets, FontGettersOfAMissingFont)
{
    EXPECT_EQ(TextOfResult(Call("font_get_fontname", {Num(5)})), "");
    EXPECT_EQ(RealOf(Call("font_get_size", {Num(5)})), 0);
    EXPECT_EQ(RealOf(Call("font_get_bold", {Num(5)})), 0);
    EXPECT_EQ(RealOf(Call("font_get_first", {Num(5)})), -1);
    EXPECT_EQ(RealOf(Call("font_get_last", {Num(5)})), -1);
}

TEST_F(ResourceAssets, FontFromAMissingFileStillTakesAnIndex)
{
    // The arguments after the file are size 12, bold 1, italic 0 and the range 32 to 127. The
    // getters below return these requested values although no face could be read.
    const double font = RealOf(
        Call("font_add", {Str("no_such_face.ttf"), Num(12), Num(1), Num(0), Num(32), Num(127)}));
    ASSERT_GE(font, 0);
    EXPECT_EQ(RealOf(Call("font_exists", {Num(font)})), 1);
    EXPECT_EQ(RealOf(Call("font_get_size", {Num(font)})), 12);
    EXPECT_EQ(RealOf(Call("font_get_bold", {Num(font)})), 1);
    EXPECT_EQ(RealOf(Call("font_get_italic", {Num(font)})), 0);
}

TEST_F(ResourceAssets, FontSettingsReadBack)
{
    // Both settings are global and the fixture does not reset them, so the test keeps the old
    // values itself.
    const bool savedAA = RuntimeFont_GetAntialias();
    const int32_t savedSize = RuntimeFont_GetTextureSize();
    // The setting is a truth value: 7 turns it on and reads back as 1, not as 7.
    Call("font_add_enable_aa", {Num(7)});
    EXPECT_EQ(RealOf(Call("font_add_get_enable_aa")), 1);
    Call("font_add_enable_aa", {Num(0)});
    EXPECT_EQ(RealOf(Call("font_add_get_enable_aa")), 0);
    Call("font_set_dynamic_texture_size", {Num(512)});
    EXPECT_EQ(RealOf(Call("font_get_dynamic_texture_size")), 512);
    // The EXPECT checks above do not leave the test when they fail, so these restoring calls are
    // reached in that case too.
    RuntimeFont_SetAntialias(savedAA);
    RuntimeFont_SetTextureSize(savedSize);
}

TEST_F(ResourceAssets, SoundBuiltinsAreInertWithTheNewerEngine)
{
    g_AudioNewAudio = true;
    // The result must have no value at all. Comparing kinds tells that apart from a number such as
    // 0 or -1.
    EXPECT_EQ(Value_Kind(&Call("sound_add", {Str("x.wav"), Num(0), Num(1)})), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Value_Kind(&Call("sound_delete", {Num(0)})), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Reported(), "") << "no report either";
    // The getters still answer numbers under the newer engine: -1 for the kind and 0 for preload.
    EXPECT_EQ(RealOf(Call("sound_get_kind", {Num(0)})), -1);
    EXPECT_EQ(RealOf(Call("sound_get_preload", {Num(0)})), 0);

    // Nothing is registered again after the switch, so the builtins must read the flag at each
    // call. The same delete that was silent above now reports.
    g_AudioNewAudio = false;
    Call("sound_delete", {Num(4000)});
    EXPECT_TRUE(Reports("Trying to delete non-existing sound."));
}

TEST_F(ResourceAssets, BackgroundGettersOfAMissingBackground)
{
    // Indices from both ends are tried, one below zero and one far above the table; only
    // background_exists answers 0 rather than -1.
    EXPECT_EQ(RealOf(Call("background_exists", {Num(-1)})), 0);
    EXPECT_EQ(RealOf(Call("background_get_width", {Num(-1)})), -1);
    EXPECT_EQ(RealOf(Call("background_get_smooth", {Num(9999)})), -1);
}

// Instances live in a room of the stand-in world, whose blocks outlive one
// test's count.
class SpriteUsers : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        Builtin_FreeAll();
        Resource_Functions_Register();
        World_BareClear();
        // Object 0 is the only object and has no parent; tests that need a family replace this
        // list.
        World_Bare().objects = {{"holder"}};
        // The lists are derived from the objects, so they must be rebuilt whenever the objects are
        // replaced.
        Object_RebuildLists();
        Sprite_Init();
        glyphs_ = Sprite_Append(MakeSprite({{"..##..", "..##.."}}), "spr_users");
        // The fixture owns this room. It does not come from the room builtins, so TearDown deletes
        // it by hand.
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
    }
    void TearDown() override
    {
        delete Run_CurrentRoom;
        // The global would otherwise point at the deleted room, which a later test could pick up
        // as the current one.
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        World_BareClear();
        Sprite_Init();
        Builtin_FreeAll();
        ErrorFixture::TearDown();
    }
    // Runs a builtin by name without a self or other instance and gives its numeric answer, or
    // -999 for a result of another kind.
    double Call(const char* name, std::initializer_list<Value> args)
    {
        std::vector<Value> values(args);
        // Pointers are taken only after the vector holds all its values, since growing it would
        // move them.
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value result;
        // A builtin that sets no result leaves this undefined value in place, and the caller then
        // sees -999.
        Value_SetUndefined(&result);
        VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), Test_BuiltinIndex(name),
                           pointers.data());
        // The number is copied out before the result is released.
        const double answer = Value_Kind(&result) == KIND_NUMBER ? result.real : -999;
        Release(&result);
        for (Value& v : values) Release(&v);
        return answer;
    }

    int32_t glyphs_ = -1;
};

TEST_F(SpriteUsers, SettingASpriteRefreshesTheBoxesOfItsInstances)
{
    // The two instances are created with the same arguments, so the sprite index set below is the
    // only difference that matters.
    CInstance* user = Room_CreateInstance(Run_CurrentRoom, 0, 0, 0);
    CInstance* other = Room_CreateInstance(Run_CurrentRoom, 0, 0, 0);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(other, nullptr);
    user->sprite_index = glyphs_;
    other->sprite_index = -1;

    for (int step = 0; step < 3; ++step) {
        // The flags are cleared in every round, so each of the three setters has to raise the flag
        // by itself and cannot profit from the one before.
        user->bbox_dirty = 0;
        other->bbox_dirty = 0;
        if (step == 0) Call("sprite_set_precise", {Num(glyphs_), Num(1)});
        if (step == 1) Call("sprite_set_offset", {Num(glyphs_), Num(3), Num(0)});
        if (step == 2) Call("sprite_set_bbox", {Num(glyphs_), Num(0), Num(0), Num(2), Num(1)});
        EXPECT_EQ(user->bbox_dirty, 1) << step;
        EXPECT_EQ(other->bbox_dirty, 0) << "an instance of another sprite is left alone";
    }
    const CSprite* s = Sprite_Data(glyphs_);
    // The setters must also have stored their values: precise on, x origin 3, and a box with right
    // edge 2 and bottom edge 1.
    EXPECT_TRUE(s->precise);
    EXPECT_EQ(s->xorigin, 3);
    EXPECT_EQ(s->bboxRight, 2);
    EXPECT_EQ((Call("sprite_get_bbox_bottom", {Num(glyphs_)})), 1);
    Call("sprite_set_precise", {Num(glyphs_), Num(0)});
    EXPECT_EQ((Call("sprite_get_precise", {Num(glyphs_)})), 0);
}


TEST_F(SpriteUsers, AncestorsAlongAParentChain)
{
    // c's parent is b, b's parent is a.
    World_Bare().objects = {{"a"}, {"b", 0}, {"c", 1}, {"lone"}};
    Object_RebuildLists();
    // The walk goes from 2 to 1 to 0, so a grandparent counts as well as the direct parent.
    EXPECT_EQ(Call("object_is_ancestor", {Num(2), Num(0)}), 1);
    EXPECT_EQ(Call("object_is_ancestor", {Num(2), Num(1)}), 1);
    EXPECT_EQ(Call("object_is_ancestor", {Num(2), Num(2)}), 0) << "not its own ancestor";
    EXPECT_EQ(Call("object_is_ancestor", {Num(0), Num(2)}), 0);
    EXPECT_EQ(Call("object_is_ancestor", {Num(3), Num(0)}), 0);
    EXPECT_EQ(Call("object_is_ancestor", {Num(77), Num(0)}), 0) << "a missing object";
    EXPECT_EQ(Call("object_get_parent", {Num(2)}), 1);

    // Object 2 already descends from 0, so this would close the ring 0, 2, 1, 0; it is refused
    // with a message.
    Call("object_set_parent", {Num(0), Num(2)});
    EXPECT_NE(LastKept().find("Creating a cycle in the parent relation."), std::string::npos);
    EXPECT_EQ(Call("object_get_parent", {Num(0)}), -1) << "left unchanged";
    Call("object_set_parent", {Num(3), Num(50)});
    EXPECT_NE(LastKept().find("Setting a non-existing parent."), std::string::npos);
    EXPECT_EQ(Call("object_get_parent", {Num(3)}), -1);

    // With 2 as its parent, object 3 reaches 0 through 2 and 1.
    Call("object_set_parent", {Num(3), Num(2)});
    EXPECT_EQ(Call("object_is_ancestor", {Num(3), Num(0)}), 1);
    // A negative parent means none and is stored as -1, whatever the negative number was.
    Call("object_set_parent", {Num(3), Num(-5)});
    EXPECT_EQ(Call("object_get_parent", {Num(3)}), -1);

    // A cycle made behind the builtins' back still ends the walk.
    Object_Find(0)->parent_index = 2;
    // The parents now run 2, 1, 0, 2 and so on, and 3 is not among them. The walk has to give up
    // and answer 0 instead of going round forever.
    EXPECT_EQ(Call("object_is_ancestor", {Num(2), Num(3)}), 0);
}

TEST_F(SpriteUsers, AssetsByNameThenConstants)
{
    Code_Constant_Register();
    // Object 1 deliberately shares its name with the fixture's sprite, which makes the order of
    // the search visible.
    World_Bare().objects = {{"obj_ship"}, {"spr_users"}};
    Object_RebuildLists();
    // No asset has this name yet, so the lookup falls through to the constants, where c_red is
    // 255.
    EXPECT_EQ(Call("asset_get_index", {Str("c_red")}), 255);
    EXPECT_EQ(Call("asset_get_index", {Str("C_RED")}), -1) << "constants compare case and all";
    EXPECT_EQ(Call("asset_get_index", {Str("obj_ship")}), 0);
    EXPECT_EQ(Call("asset_get_index", {Str("nothing_of_that_name")}), -1);
    // A sprite comes before an object of the same name here, and after it
    // for the kind.
    EXPECT_EQ(Call("asset_get_index", {Str("spr_users")}), glyphs_);
    // The kind lookup finds the object first and answers 0, the same kind as for obj_ship below;
    // the sprite kind would be 1.
    EXPECT_EQ(Call("asset_get_type", {Str("spr_users")}), 0);
    EXPECT_EQ(Call("asset_get_type", {Str("obj_ship")}), 0);
    EXPECT_EQ(Call("asset_get_type", {Str("c_red")}), -1) << "no constants for the kind";

    const int32_t red = Sprite_Append(MakeSprite({{"#"}}), "c_red");
    EXPECT_EQ(Call("asset_get_index", {Str("c_red")}), red) << "a sprite of that name wins";
    EXPECT_EQ(Call("asset_get_type", {Str("c_red")}), 1);
    // The fixture registers no constants and does not clear them, so the test removes its own.
    Code_Constant_Clear();
}

}  // namespace

namespace {

TEST_F(ResourceAssets, BackgroundsMadeCopiedAndDeleted)
{
    // ResourceAssets does not reset backgrounds, so the test empties that table itself, here and
    // at its end.
    Background_FreeAll();
    const double made = RealOf(Call("background_create_colour", {Num(8), Num(4), Num(0x0000FF)}));
    ASSERT_GE(made, 0);
    EXPECT_EQ(RealOf(Call("background_get_width", {Num(made)})), 8);
    EXPECT_EQ(RealOf(Call("background_get_height", {Num(made)})), 4);
    const double copy = RealOf(Call("background_duplicate", {Num(made)}));
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, made);
    EXPECT_EQ(RealOf(Call("background_get_width", {Num(copy)})), 8);

    // The gradient is 3 by 5, unlike the 8 by 4 copy, so the assignment below shows in both
    // dimensions.
    const double gradient = RealOf(Call("background_create_gradient", {Num(3), Num(5), Num(0), Num(0xFFFFFF), Num(1)}));
    // Assigning overwrites the background at an existing index; the index in copy stays valid and
    // now gives the new size.
    Call("background_assign", {Num(copy), Num(gradient)});
    EXPECT_EQ(RealOf(Call("background_get_width", {Num(copy)})), 3);
    EXPECT_EQ(RealOf(Call("background_get_height", {Num(copy)})), 5);

    // From here on the index in made stands for a background that no longer exists.
    EXPECT_EQ(RealOf(Call("background_delete", {Num(made)})), 1);
    EXPECT_EQ(RealOf(Call("background_exists", {Num(made)})), 0);
    const struct {
        const char* name;
        const char* message;
    } missing[] = {{"background_delete", "Trying to delete non-existing background."},
                   {"background_duplicate", "Trying to duplicate non-existing background."}};
    for (const auto& m : missing) {
        // Cleared in each round, so every message must come from its own call.
        ClearReport();
        Call(m.name, {Num(made)});
        EXPECT_TRUE(Reports(m.message)) << m.name;
    }
    ClearReport();
    EXPECT_EQ(RealOf(Call("background_replace", {Num(made), Str("x.png"), Num(0), Num(0)})), 0);
    EXPECT_TRUE(Reports("Trying to replace non-existing background."));
    Background_FreeAll();
}

}  // namespace

namespace {

TEST_F(SpriteUsers, TimelineMomentsAndMissingPaths)
{
    // SpriteUsers does not set up timelines, so the test starts and frees that table itself.
    TimeLine_Init();
    const double t = Call("timeline_add", {});
    ASSERT_GE(t, 0);
    // An empty timeline answers 0 and a non-existing one -1, so the two can be told apart.
    EXPECT_EQ(Call("timeline_max_moment", {Num(t)}), 0) << "an empty timeline";
    EXPECT_EQ(Call("timeline_max_moment", {Num(t + 7)}), -1);
    // The steps are added as 30, 10, 30. The second 30 joins the existing moment, which leaves two
    // moments in step order: 10, then 30.
    Call("timeline_moment_add_script", {Num(t), Num(30), Num(0)});
    Call("timeline_moment_add_script", {Num(t), Num(10), Num(0)});
    Call("timeline_moment_add_script", {Num(t), Num(30), Num(1)});
    EXPECT_EQ(Call("timeline_size", {Num(t)}), 2) << "one moment per step";
    EXPECT_EQ(Call("timeline_max_moment", {Num(t)}), 30);
    // The 1 passed here is a position, not a step: position 0 is step 10 and position 1 is step
    // 30. Its script is 1, from the later of the two adds.
    EXPECT_EQ(Moment_Script(CTimeLine_GetMomentEvent(TimeLine_Get(int32_t(t)), 1)), 1);
    // Clearing goes by step number, so only step 10 is left and becomes the maximum.
    Call("timeline_moment_clear", {Num(t), Num(30)});
    EXPECT_EQ(Call("timeline_max_moment", {Num(t)}), 10);
    EXPECT_EQ(Call("timeline_delete", {Num(t)}), 1);
    EXPECT_EQ(Call("timeline_delete", {Num(t)}), 0);
    EXPECT_NE(LastKept().find("Trying to delete non-existing timeline."), std::string::npos);
    TimeLine_Free();

    Path_FreeAll();
    // A refused duplicate answers 0 here, so the test also looks for the kept message.
    EXPECT_EQ(Call("path_duplicate", {Num(3)}), 0);
    EXPECT_NE(LastKept().find("Trying to duplicate non-existing path."), std::string::npos);
    const double p = Call("path_add", {});
    const double copy = Call("path_duplicate", {Num(p)});
    EXPECT_NE(copy, p);
    EXPECT_EQ(Call("path_exists", {Num(copy)}), 1);
    Path_FreeAll();
}

}  // namespace
