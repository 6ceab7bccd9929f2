// Skeleton sprites and instance states against the test runtime: loading,
// posing, tracks, skins, attachments, bones, bounds, copies, events, drawing.
#include <cmath>

#include "skeleton/skeleton_fixture.h"

namespace {

// Reads the time of track 0 in seconds straight from the runtime, so a test can check it without
// the engine's own conversion to frames. Frame 5 at 30 frames a second is about 0.1667.
float TrackTime(const SkeletonRuntime* r, SkeletonInstance* si) { return r->trackTime(si->state, 0); }

// Bones are given by index: 0 is the root and 1 the arm, whose parent is the root. The values are
// those of the last pose that was really computed, so a pose must come before the call.
SkrBoneWorld World(const SkeletonRuntime* r, SkeletonInstance* si, int32_t bone)
{
    SkrBoneWorld w{};
    r->boneGetWorld(si->skeleton, bone, &w);
    return w;
}

using Skeleton = SkeletonFixture;

TEST(SkeletonScramble, TheDataFileScrambleIsUndoneBytewise)
{
    // Holds both ends of the byte range, 0 and 255, and a run of equal bytes that would expose a
    // scramble with a constant key.
    std::vector<uint8_t> bytes = {'a', 'b', 'c', 0, 255, 'z', 'z', 'z'};
    const std::vector<uint8_t> original = bytes;
    datafile::sprt::SkeletonScramble(bytes.data(), bytes.size(), false);
    EXPECT_NE(bytes, original);
    // Equal bytes scramble differently: the generator moves on each byte.
    EXPECT_FALSE(bytes[5] == bytes[6] && bytes[6] == bytes[7]);
    datafile::sprt::SkeletonScramble(bytes.data(), bytes.size(), true);
    EXPECT_EQ(bytes, original);
    // The first byte moves by the low byte of the seed, the second by that of
    // seed * (seed + 1).
    uint8_t two[2] = {0, 0};
    // Zeros go in, so what comes out is the generator's own sequence. The call starts again from
    // the seed, whatever the calls above did.
    datafile::sprt::SkeletonScramble(two, 2, false);
    constexpr uint32_t seed = datafile::sprt::kSkeletonScrambleSeed;
    EXPECT_EQ(two[0], uint8_t(seed & 0xFF));
    // The product wraps in 32 bits, which leaves its low byte unchanged. A seed whose low byte is
    // 3, for example, would give 3 * 4 = 12 here.
    EXPECT_EQ(two[1], uint8_t((seed * (seed + 1)) & 0xFF));
}

TEST_F(Skeleton, ADataFileBlockLoadsAValidSpriteAndADamagedOneDoesNot)
{
    const SkeletonSprite* good = Sprite_Skeleton(Sprite_Data(skeleton_));
    ASSERT_NE(good, nullptr);
    // These are walk and jump, at indexes 0 and 1. The mix checks further down use the same
    // indexes.
    EXPECT_EQ(runtime_->animationCount(good->data), 2);

    // The JSON is well formed but has no "skeleton" key. The sprite still gets an index, and only
    // Sprite_Skeleton tells that it cannot be used.
    const int32_t bad = AddSkeletonSprite("spr_bad", "{\"nothing\": 1}");
    EXPECT_EQ(Sprite_Skeleton(Sprite_Data(bad)), nullptr);
    EXPECT_NE(stdoutText().find("Spine Error:No skeleton in the data\n"), std::string::npos) << stdoutText();
    // An instance of an invalid skeleton sprite has no state.
    Object_Find(1)->sprite_index = bad;
    // Object 1 had the plain sprite until the line above, so this instance is the first to use the
    // damaged one.
    EXPECT_EQ(State(Make(1)), nullptr);
}

TEST_F(Skeleton, AnInstanceStartsOnTheFirstAnimationWithTheDefaultSkin)
{
    CInstance* i = Make();
    SkeletonInstance* si = State(i);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(SkeletonInstance_GetAnimationName(si, 0), "walk");
    EXPECT_EQ(SkeletonInstance_GetSkinName(si), "default");
    // The slots start from the setup pose: body holds an attachment and hand is empty, which reads
    // as an empty name and not as an error.
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "body"), "body");
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "hand"), "");
    // The image count is the frames of track 0: one second at 30 frames.
    EXPECT_EQ(CInstance_GetImageNumber(i), 30);
    // The animation is looked up by name and need not be playing. Jump lasts half a second, so it
    // has 0.5 * 30 = 15 frames while walk is still on the track.
    EXPECT_EQ(SkeletonInstance_GetAnimationFrames(si, "jump"), 15);
    EXPECT_FLOAT_EQ(SkeletonInstance_GetAnimationDuration(si, "jump"), 0.5f);
    // An unknown name counts as 0 frames and prints a warning, so callers that divide by the count
    // have to allow for 0.
    EXPECT_EQ(SkeletonInstance_GetAnimationFrames(si, "fly"), 0);
    EXPECT_NE(stdoutText().find("WARNING: Could not find animation \"fly\"\n"), std::string::npos);
}

TEST_F(Skeleton, FramesCountAtTheRoomSpeedOrTheGameSpeedInLayeredData)
{
    SkeletonInstance* si = State(Make());
    // Walk lasts exactly one second, so its frame count equals whatever speed is in force. That
    // makes it a direct probe for which speed was picked.
    Run_CurrentRoom->speed = 60;
    EXPECT_EQ(SkeletonInstance_GetTrackFrames(si, 0), 60);
    // The header is a global that SetUp does not reset, so the old values are kept and put back
    // for the tests that follow.
    const uint32_t major = Game_Header.majorVersion;
    const float speed = Game_Header.gameSpeed;
    Game_Header.majorVersion = 2;
    Game_Header.gameSpeed = 24.9f;
    // The speed loses its fraction before it is multiplied. Rounding 24.9 would give 25.
    EXPECT_EQ(SkeletonInstance_GetTrackFrames(si, 0), 24);
    Game_Header.majorVersion = major;
    Game_Header.gameSpeed = speed;
    CGameRoom* room = Run_CurrentRoom;
    // Without a room the count falls back to 30 frames a second. The pointer is kept in room
    // because TearDown deletes the room through Run_CurrentRoom.
    Run_CurrentRoom = nullptr;
    EXPECT_EQ(SkeletonInstance_GetTrackFrames(si, 0), 30);
    // Half-frame durations round: 0.5 s at 25 frames is 12.5, so 13.
    Run_CurrentRoom = room;
    Run_CurrentRoom->speed = 25;
    // The product is rounded, while the speed above was cut down. Swapping the two rules would
    // give 12 here and 25 there.
    EXPECT_EQ(SkeletonInstance_GetAnimationFrames(si, "jump"), 13);
}

TEST_F(Skeleton, PosingAdvancesOncePerFrameChangeAndWrapsForward)
{
    SkeletonInstance* si = State(Make());
    ASSERT_NE(si, nullptr);
    // The first number is the frame, followed by the position, the two scales and the angle. A
    // pose moves the track by the difference from the frame before, so the order of the calls in
    // this test matters.
    SkeletonInstance_Pose(si, 5, 10, 10, 1, 1, 0, nullptr);
    EXPECT_NEAR(TrackTime(runtime_, si), 5 / 30.0, 1e-5);
    SkeletonInstance_Pose(si, 5, 10, 10, 1, 1, 0, nullptr);
    EXPECT_NEAR(TrackTime(runtime_, si), 5 / 30.0, 1e-5) << "same pose, no advance";
    SkeletonInstance_Pose(si, 4, 10, 10, 1, 1, 0, nullptr);
    EXPECT_NEAR(TrackTime(runtime_, si), 4 / 30.0, 1e-5) << "one frame back";
    SkeletonInstance_Pose(si, 29, 10, 10, 1, 1, 0, nullptr);
    const float last = TrackTime(runtime_, si);
    SkeletonInstance_Pose(si, 0, 10, 10, 1, 1, 0, nullptr);
    // Going from 29 to 0 adds a frame of time and does not jump back, so an event near the end or
    // the start is not run over in reverse. Comparing with last keeps the check free of whatever
    // time frame 29 ended on.
    EXPECT_NEAR(TrackTime(runtime_, si) - last, 1 / 30.0, 1e-5) << "last to first is one frame on";
    int32_t frame = -1;
    EXPECT_TRUE(SkeletonInstance_GetTrackFrame(si, 0, &frame));
    // The track's time has run past the end of the animation, yet the frame is counted within it,
    // so it reads 0 again.
    EXPECT_EQ(frame, 0);
    // The animation turned the arm: 90 degrees over the second.
    SkeletonInstance_Pose(si, 15, 10, 10, 1, 1, 0, nullptr);
    // Frame 15 of 30 is half of the turn, hence 45 degrees.
    EXPECT_NEAR(World(runtime_, si, 1).appliedRotation, 45, 1e-3);
}

TEST_F(Skeleton, ANegativeScaleFlipsAndKeepsTheRootScalePositive)
{
    SkeletonInstance* si = State(Make());
    // The x scale is negative and twice the size, so the test can tell the mirroring from the
    // scaling.
    SkeletonInstance_Pose(si, 0, 100, 50, -2, 1, 0, nullptr);
    SkrBoneLocal root{};
    runtime_->boneGetLocal(si->skeleton, 0, &root);
    EXPECT_FLOAT_EQ(root.scaleX, 2);
    EXPECT_FLOAT_EQ(root.scaleY, 1);
    // The arm sits 5 along x from the root, scaled by 2 and mirrored.
    EXPECT_NEAR(World(runtime_, si, 1).worldX, 90, 1e-4);
    // The mirroring shows in the sign of the world transform, as the root's own scale stays 2.
    EXPECT_EQ(World(runtime_, si, 1).worldSignX, -1);
    SkeletonInstance_Pose(si, 0, 100, 50, 2, 1, 0, nullptr);
    // A positive scale has to take the flip back: 100 + 5 * 2 = 110. If the flip stayed on, the
    // arm would remain at 90.
    EXPECT_NEAR(World(runtime_, si, 1).worldX, 110, 1e-4);
}

TEST_F(Skeleton, SettingATrackFrameForcesTheNextPoseToRecompute)
{
    SkeletonInstance* si = State(Make());
    SkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, nullptr);
    SkrBoneLocal arm{};
    runtime_->boneGetLocal(si->skeleton, 1, &arm);
    // Moves the arm's local x from 5 to 50 behind the engine's back. World positions follow only
    // when a pose is recomputed, so this shows whether one was.
    arm.x = 50;
    runtime_->boneSetLocal(si->skeleton, 1, &arm);
    SkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, nullptr);
    EXPECT_NEAR(World(runtime_, si, 1).worldX, 5, 1e-4) << "an unchanged pose is not recomputed";
    // The frame is the one already shown, so nothing but the dirty mark can make the next pose do
    // its work.
    SkeletonInstance_SetTrackFrame(si, 0, 10);
    EXPECT_TRUE(si->dirty);
    SkeletonInstance_Pose(si, 10, 0, 0, 1, 1, 0, nullptr);
    // The 50 survives the pose because the animation turns the arm and does not set its x.
    EXPECT_NEAR(World(runtime_, si, 1).worldX, 50, 1e-4);
    EXPECT_FALSE(si->dirty);
    // Frames wrap into the animation's span.
    SkeletonInstance_SetTrackFrame(si, 0, 35);
    // Walk has 30 frames, so 35 becomes 5, and -1 below becomes 29.
    EXPECT_NEAR(TrackTime(runtime_, si), 5 / 30.0, 1e-5);
    SkeletonInstance_SetTrackFrame(si, 0, -1);
    EXPECT_NEAR(TrackTime(runtime_, si), 29 / 30.0, 1e-5);
}

TEST_F(Skeleton, BoneMapsNameTheParentExceptOnTheRoot)
{
    CInstance* i = Make();
    // The same map serves the whole test, and keys from one call stay for the next. The root is
    // read first because the arm's call adds "parent".
    const int32_t map = DsMap_CreateIndex();
    EXPECT_EQ(Real(Call("skeleton_bone_data_get", i, {Str("root"), Num(map)})), 1);
    EXPECT_FALSE(MapHas(map, "parent"));
    EXPECT_EQ(MapNumber(map, "xscale"), 1);
    EXPECT_EQ(Real(Call("skeleton_bone_data_get", i, {Str("arm"), Num(map)})), 1);
    EXPECT_EQ(MapText(map, "parent"), "root");
    EXPECT_EQ(MapNumber(map, "length"), 10);
    EXPECT_EQ(MapNumber(map, "x"), 5);
    // With a state present, an unknown bone gives 0, and so does an index that is no map. Without
    // a state the answer is -1.
    EXPECT_EQ(Real(Call("skeleton_bone_data_get", i, {Str("tail"), Num(map)})), 0);
    EXPECT_EQ(Real(Call("skeleton_bone_data_get", i, {Str("arm"), Num(map + 50)})), 0);

    // Setting data changes the shared setup pose.
    DsMap_ClearByIndex(map);
    DsMap_AddReal(map, "x", 7);
    EXPECT_EQ(Real(Call("skeleton_bone_data_set", i, {Str("arm"), Num(map)})), 1);
    SkrBoneLocal setup{};
    runtime_->boneGetSetup(State(i)->data, 1, &setup);
    EXPECT_EQ(setup.x, 7);
    EXPECT_EQ(setup.length, 10) << "absent keys keep their values";

    // World values exist only after a pose. The root sits on the position given here, so the map
    // has to show 20 and 30.
    SkeletonInstance_Pose(State(i), 0, 20, 30, 1, 1, 0, nullptr);
    EXPECT_EQ(Real(Call("skeleton_bone_state_get", i, {Str("root"), Num(map)})), 1);
    EXPECT_EQ(MapNumber(map, "worldX"), 20);
    EXPECT_EQ(MapNumber(map, "worldY"), 30);
    EXPECT_FALSE(MapHas(map, "parent"));
    EXPECT_FALSE(MapHas(map, "length"));
    DsMap_DestroyByIndex(map);
}

TEST_F(Skeleton, SkinsAndAttachmentsAreFoundInSkinsThenInMadeOnes)
{
    CInstance* i = Make();
    SkeletonInstance* si = State(i);
    // An attachment of another skin is found too.
    SkeletonInstance_SetAttachment(si, "hand", "glove", false);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "hand"), "glove");
    // No made attachment is called glove, so the search finds nothing and the slot keeps the glove
    // it has.
    SkeletonInstance_SetAttachment(si, "hand", "glove", true);
    SkeletonInstance_SetAttachment(si, "hand", "nothing", false);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "hand"), "glove") << "no match keeps it";
    // An empty name is a request to clear the slot, unlike an unknown name, which changes nothing.
    SkeletonInstance_SetAttachment(si, "body", "", false);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "body"), "");
    // There is no slot called tail. The call has to return quietly, and the test just goes on.
    SkeletonInstance_SetAttachment(si, "tail", "glove", false);
    // Made attachments are found by their own names, also when only they count.
    ASSERT_TRUE(Skeleton_CreateAttachmentFromSprite(si, "patch", plain_, 0, 0, 0, 1, 1, 0));
    SkeletonInstance_SetAttachment(si, "body", "patch", true);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "body"), "patch");
    SkeletonInstance_SetAttachment(si, "body", "body", true);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "body"), "patch") << "skins are not searched";
    EXPECT_EQ(Real(Call("skeleton_skin_set", i, {Str("red"), Num(0)})), 1);
    EXPECT_EQ(Text(Call("skeleton_skin_get", i, {Num(0), Num(0)})), "red");
    // Setting a skin puts the slots back to the setup pose, so patch is dropped from body and the
    // red skin's attachment takes its place.
    EXPECT_EQ(Text(Call("skeleton_attachment_get", i, {Str("body"), Num(0)})), "body_red") << "setup pose";
    // The search is by slot as well as by name: glove belongs to hand and is not found for body.
    EXPECT_TRUE(SkeletonInstance_FindAttachment(si, "hand", "glove"));
    EXPECT_FALSE(SkeletonInstance_FindAttachment(si, "body", "glove"));
}

TEST_F(Skeleton, AttachingASpriteTwiceMakesOneAttachment)
{
    CInstance* i = Make();
    SkeletonInstance* si = State(i);
    // A number in place of a name means a sprite. An attachment named after the sprite is made for
    // it and then set.
    EXPECT_EQ(Real(Call("skeleton_attachment_set", i, {Str("hand"), Num(plain_)})), 1);
    EXPECT_EQ(Real(Call("skeleton_attachment_set", i, {Str("hand"), Num(plain_)})), 1);
    // The second call finds the attachment by its name, spr_plain, and uses it again. Otherwise a
    // game that sets it in each step would grow the list without end.
    ASSERT_EQ(si->created.size(), 1u);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "hand"), "spr_plain");
    // Placed at the sprite's origin less its page offsets, region of the frame.
    EXPECT_EQ(si->created[0].placement.x, 2);
    EXPECT_EQ(si->created[0].region.width, 4);
    // The frame fills its whole texture, so the region's right edge lies at 1.
    EXPECT_EQ(si->created[0].region.u2, 1.0f);
    // An index that is no sprite clears the slot.
    EXPECT_EQ(Real(Call("skeleton_attachment_set", i, {Str("hand"), Num(99)})), 1);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(si, "hand"), "");

    EXPECT_EQ(Real(Call("skeleton_attachment_create",
                        i, {Str("extra"), Num(plain_), Num(0), Num(1), Num(1), Num(2), Num(2), Num(30)})),
              1);
    // A negative frame is refused with -1 and adds nothing, so the list ends with spr_plain and
    // extra.
    EXPECT_EQ(Real(Call("skeleton_attachment_create",
                        i, {Str("neg"), Num(plain_), Num(-1), Num(1), Num(1), Num(2), Num(2), Num(30)})),
              -1);
    EXPECT_EQ(si->created.size(), 2u);
}

TEST_F(Skeleton, ACopyKeepsAnimationSkinAttachmentsAndMixes)
{
    CInstance* i = Make();
    SkeletonInstance* si = State(i);
    // The state is moved away from its defaults in each respect checked below. A copy that was
    // merely created afresh would show walk and the default skin.
    SkeletonInstance_SetAnimation(si, "jump");
    SkeletonInstance_SetSkin(si, "red");
    ASSERT_TRUE(Skeleton_CreateAttachmentFromSprite(si, "patch", plain_, 0, 1, 1, 1, 1, 0));
    SkeletonInstance_SetAttachment(si, "hand", "patch", false);
    SkeletonInstance_SetMix(si, "walk", "jump", 0.25f);
    si->drawCollision = true;
    SkeletonInstance_Pose(si, 7, 40, 50, 1, 1, 0, nullptr);

    SkeletonInstance* copy = SkeletonInstance_Copy(si);
    EXPECT_EQ(SkeletonInstance_GetAnimationName(copy, 0), "jump");
    EXPECT_EQ(SkeletonInstance_GetSkinName(copy), "red");
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(copy, "hand"), "patch");
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(copy, "body"), "body_red");
    ASSERT_EQ(copy->created.size(), 1u);
    // The copy makes its own attachment and does not borrow the pointer, so freeing either state
    // leaves the other whole.
    EXPECT_NE(copy->created[0].attachment, si->created[0].attachment);
    // 0 and 1 are the indexes of walk and jump.
    EXPECT_EQ(runtime_->getMixDuration(copy->stateData, 0, 1), 0.25f);
    EXPECT_TRUE(copy->drawCollision);
    EXPECT_EQ(copy->frame, 7);
    float x = 0, y = 0;
    runtime_->getPosition(copy->skeleton, &x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // The copy has already been posed like the original, so it can be drawn or tested without
    // another pose.
    EXPECT_FALSE(copy->dirty);
    // This copy belongs to no instance, so the test has to free it.
    SkeletonInstance_Free(copy);

    // Instance copies carry their own state.
    CInstance* twin = Make();
    // Assigning one instance to another goes through the same copying. The two must not share a
    // state, as each instance lets go of its own.
    CInstance_Assign(twin, i, false);
    ASSERT_NE(twin->skeleton, nullptr);
    EXPECT_NE(twin->skeleton, i->skeleton);
    EXPECT_EQ(SkeletonInstance_GetAttachmentName(State(twin), "hand"), "patch");
}

// Event handlers are plain functions without access to the fixture, so they leave what they saw in
// globals. -2 differs from -1, the value of Run_EventData outside an event.
int32_t g_EventData = -2;
std::string g_EventName, g_EventString;
double g_EventInt = 0, g_EventFloat = 0, g_EventTrack = -1;
int g_Updates = 0, g_Steps = 0;
// The map exists only while the handler runs, so its values are copied out here. The index is kept
// too, so the test can check later that the map is gone.
void OnStep(CInstance*, CInstance*)
{
    ++g_Steps;
    g_EventData = Run_EventData;
    g_EventName = SkeletonFixture::MapText(Run_EventData, "name");
    g_EventString = SkeletonFixture::MapText(Run_EventData, "string");
    g_EventInt = SkeletonFixture::MapNumber(Run_EventData, "integer");
    g_EventFloat = SkeletonFixture::MapNumber(Run_EventData, "float");
    g_EventTrack = SkeletonFixture::MapNumber(Run_EventData, "track");
}
void OnUpdate(CInstance*, CInstance*) { ++g_Updates; }
// The position in this array is the code index passed to GiveEvent: 0 runs OnStep and 1 runs
// OnUpdate.
const CodeEntry kEntries[] = {{"step", OnStep}, {"update", OnUpdate}};
ScriptFrame* g_Frames = nullptr;

TEST_F(Skeleton, AnimationEventsReachTheDrawnInstanceWithEventData)
{
    // The table lives on the stack and g_CodeTable points to it. TearDown sets the pointer back to
    // null.
    CodeTable table{};
    table.codeEntryCount = 2;
    table.codeEntries = kEntries;
    table.scriptFrameHead = &g_Frames;
    g_CodeTable = &table;
    Code_IsCompiled = true;
    // Subtype 59 is raised for an event in the animation, and 58 once for each pose made by
    // drawing.
    GiveEvent(0, kEventOther, 59, 0);
    GiveEvent(0, kEventOther, 58, 1);
    // The events were added after SetUp built the lists, so they are built again before an
    // instance is made.
    Object_RebuildLists();
    g_Steps = g_Updates = 0;
    CInstance* i = Make();
    // Frame 10 is a third of a second in. The animation's event lies at half a second, so only the
    // update handler runs.
    i->image_index = 10;
    Graphics_DrawSelf(i);
    EXPECT_EQ(g_Updates, 1);
    EXPECT_EQ(g_Steps, 0);
    // Frame 20 is two thirds of a second in.
    i->image_index = 20;  // crosses half a second
    Graphics_DrawSelf(i);
    EXPECT_EQ(g_Updates, 2);
    ASSERT_EQ(g_Steps, 1);
    EXPECT_GE(g_EventData, 0);
    EXPECT_EQ(g_EventName, "step");
    EXPECT_EQ(g_EventString, "thud") << "the data's default string";
    EXPECT_EQ(g_EventInt, 3);
    EXPECT_EQ(g_EventFloat, 1.5);
    EXPECT_EQ(g_EventTrack, 0);
    // The index is put back after the event, so code outside a handler does not see a map that no
    // longer exists.
    EXPECT_EQ(Run_EventData, -1);
    EXPECT_EQ(DsMap_GetByIndex(g_EventData), nullptr) << "the map is destroyed";
    // Collision tests pose without the update event.
    CInstance_RefreshBoundingBox(i);
    EXPECT_TRUE(CInstance_CollisionPoint(i, 100, 100, true));
    // Still 2: the precise test needs a pose, but game code must not run from inside a collision
    // check.
    EXPECT_EQ(g_Updates, 2);
}

TEST_F(Skeleton, DrawingSendsRegionsAndMeshesWithSlotColours)
{
    CInstance* i = Make();
    // Take hands over what was recorded and empties the recorder, so only later draws are counted.
    recorder_->Take();
    // Without a current instance the sprite is drawn with no instance state involved.
    Skeleton_CurrentInstance = nullptr;
    SkeletonSprite_Draw(Sprite_Data(skeleton_), "walk", "", 0, 10, 20, 1, 1, 0, 0x0000FF, 1, nullptr);
    std::vector<RecordedDraw> draws = recorder_->Take();
    // Vertices are added up over the draws, so the check does not depend on how they are grouped.
    // A region is two triangles, which makes 6.
    size_t vertices = 0;
    for (const RecordedDraw& d : draws) vertices += DrawRecorder::Count(d);
    ASSERT_EQ(vertices, 6u) << "one region: the box is not drawn";
    // Red from the colour, green halved by the slot: 0xFF, 0x00, 0x00.
    EXPECT_EQ(DrawRecorder::Colour(draws[0], 0), 0xFFFF0000u);
    // Corner 1 first: the top left of the 4 x 4 region about (10, 20), y down.
    EXPECT_NEAR(DrawRecorder::Float(draws[0], 0, 0), 8, 1e-4);
    EXPECT_NEAR(DrawRecorder::Float(draws[0], 0, 1), 18, 1e-4);

    EXPECT_EQ(Real(Call("skeleton_skin_set", i, {Str("red"), Num(0)})), 1);
    SkeletonInstance_SetAttachment(State(i), "hand", "glove", false);
    // The skin and the glove were changed on the state directly, so it is posed before its slots
    // are drawn.
    SkeletonInstance_Pose(State(i), 0, 0, 0, 1, 1, 0, nullptr);
    SkeletonInstance_DrawSlots(State(i), 0xFFFFFF, 0.5f);
    draws = recorder_->Take();
    vertices = 0;
    for (const RecordedDraw& d : draws) vertices += DrawRecorder::Count(d);
    EXPECT_EQ(vertices, 6u + 3u) << "the body region and the glove mesh";
    // The last vertex belongs to the glove, as hand comes after body. Half of 255 is 127.5, and
    // the fraction is dropped.
    EXPECT_EQ(DrawRecorder::Colour(draws.back(), int(DrawRecorder::Count(draws.back())) - 1) >> 24, 127u);
}

TEST_F(Skeleton, AnotherSkeletonDrawnFromADrawEventLeavesTheInstanceStateAlone)
{
    const int32_t other = AddSkeletonSprite("spr_other");
    CInstance* i = Make();
    SkeletonInstance* own = State(i);
    SkeletonInstance_Pose(own, 4, 100, 100, 1, 1, 0, nullptr);
    recorder_->Take();
    // Imitates a draw event, in which the drawing instance is current. The sprite drawn is not the
    // instance's own, so its state must not be used.
    Skeleton_CurrentInstance = i;
    SkeletonSprite_DrawForInstance(Sprite_Data(other), 9, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    Skeleton_CurrentInstance = nullptr;
    // Had the draw borrowed the state, the frame would now be 9. The 6 vertices below show that
    // something was drawn all the same.
    EXPECT_EQ(own->frame, 4);
    size_t vertices = 0;
    for (const RecordedDraw& d : recorder_->Take()) vertices += DrawRecorder::Count(d);
    EXPECT_EQ(vertices, 6u);
}

TEST_F(Skeleton, BoundsAndCollisionsComeFromTheBoundingPolygon)
{
    // The bounding polygon reaches 10 to each side of the instance, so its box runs from 90 to 110
    // both ways.
    CInstance* i = Make(0, 100, 100);
    CInstance_RefreshBoundingBox(i);
    EXPECT_EQ(i->bbox_left, 90);
    EXPECT_EQ(i->bbox_top, 90);
    EXPECT_EQ(i->bbox_right, 110);
    EXPECT_EQ(i->bbox_bottom, 110);
    EXPECT_TRUE(CInstance_CollisionPoint(i, 105, 95, true));
    EXPECT_FALSE(CInstance_CollisionPoint(i, 111, 95, true));
    EXPECT_TRUE(CInstance_CollisionLine(i, 80, 100, 120, 100, true));
    EXPECT_TRUE(CInstance_CollisionRectangle(i, 85, 85, 95, 95, true));
    // A rectangle wholly inside crosses no edge.
    EXPECT_FALSE(CInstance_CollisionRectangle(i, 98, 98, 102, 102, true));

    // Its box runs from 105 to 125 across and from 95 to 115 down, so the polygons overlap. The
    // far one starts at 190.
    CInstance* other = Make(0, 115, 105);
    CInstance_RefreshBoundingBox(other);
    EXPECT_TRUE(CInstance_CollisionInstance(i, other, true));
    CInstance* far = Make(0, 200, 100);
    CInstance_RefreshBoundingBox(far);
    EXPECT_FALSE(CInstance_CollisionInstance(i, far, true));

    // Against a sprite: its solid pixels must fall in the polygon.
    CInstance* block = Make(1, 111, 100);
    CInstance_RefreshBoundingBox(block);
    EXPECT_TRUE(CInstance_CollisionInstance(i, block, true));
    EXPECT_TRUE(CInstance_CollisionInstance(block, i, true));
    // One step to the right, the pixels start at 110, on the polygon's edge, which does not count
    // as inside. The boxes still share that column, so the precise test alone gives the answer.
    CInstance_SetPosition(block, 112, 100);
    CInstance_RefreshBoundingBox(block);
    EXPECT_LE(block->bbox_left, i->bbox_right) << "the boxes still meet";
    EXPECT_FALSE(CInstance_CollisionInstance(i, block, true));

    // The ellipse has its centre at 115, 115 and a radius of 10. The polygon's corner at 110, 110
    // is about 7.1 away, so it is hit.
    EXPECT_TRUE(CInstance_CollisionEllipse(i, 105, 105, 125, 125, true));
    // With the centre at 118, 118 the corner is about 11.3 away, beyond the radius, although the
    // boxes overlap.
    EXPECT_FALSE(CInstance_CollisionEllipse(i, 108, 108, 128, 128, true));
    // Twice the width puts the left edge at 100 - 20 = 80. The ellipse below reaches x 84, which
    // would miss the unscaled edge at 90.
    i->image_xscale = 2;
    CInstance_ComputeBoundingBox(i, false);
    EXPECT_EQ(i->bbox_left, 80);
    EXPECT_TRUE(CInstance_CollisionEllipse(i, 70, 95, 84, 105, true)) << "scaled, the polygon reaches x 80";
    // The scale is put back because the numbers below are those of the unscaled box.
    i->image_xscale = 1;
    CInstance_ComputeBoundingBox(i, false);

    EXPECT_EQ(Real(Call("skeleton_get_num_bounds", i, {})), 1);
    EXPECT_EQ(Row(Call("skeleton_get_minmax", i, {})), (std::vector<std::string>{"90", "90", "110", "110"}));
    const std::vector<std::string> bounds = Row(Call("skeleton_get_bounds", i, {Num(0)}));
    // A count, a name and then x and y for each of the 4 corners: 2 + 8 = 10 entries.
    ASSERT_EQ(bounds.size(), 10u);
    EXPECT_EQ(bounds[0], "4");
    EXPECT_EQ(bounds[1], "box");
    // An index past the last polygon gives a count of 0 and an empty name, so a script can read
    // the first two entries without a check.
    EXPECT_EQ(Row(Call("skeleton_get_bounds", i, {Num(1)})), (std::vector<std::string>{"0", ""}));
}

TEST_F(Skeleton, TrackBuiltinsReadAndSetTheirTracks)
{
    CInstance* i = Make();
    // A value other than 0, so that a reset of the image index can be seen.
    i->image_index = 5;
    EXPECT_EQ(Real(Call("skeleton_animation_set_ext", i, {Str("jump"), Num(1)})), 1);
    EXPECT_EQ(i->image_index, 5) << "only track 0 resets the image index";
    EXPECT_EQ(Text(Call("skeleton_animation_get_ext", i, {Num(1)})), "jump");
    EXPECT_EQ(Text(Call("skeleton_animation_get", i, {})), "walk");
    EXPECT_EQ(Real(Call("skeleton_animation_set", i, {Str("jump")})), 1);
    EXPECT_EQ(i->image_index, 0);
    EXPECT_EQ(Text(Call("skeleton_animation_get", i, {})), "jump");
    // Nothing plays on track 4. -1 tells that apart from a track standing on frame 0.
    EXPECT_EQ(Real(Call("skeleton_animation_get_frame", i, {Num(4)})), -1);
    EXPECT_EQ(Real(Call("skeleton_animation_set_frame", i, {Num(0), Num(6)})), 0);
    EXPECT_EQ(Real(Call("skeleton_animation_get_frame", i, {Num(0)})), 6);
    EXPECT_EQ(Real(Call("skeleton_animation_clear", i, {Num(1)})), 0);
    // Clearing empties the track, and its name then reads as an empty text.
    EXPECT_EQ(Text(Call("skeleton_animation_get_ext", i, {Num(1)})), "");
    EXPECT_EQ(Real(Call("skeleton_animation_mix", i, {Str("walk"), Str("jump"), Num(0.5)})), 1);
    EXPECT_EQ(runtime_->getMixDuration(State(i)->stateData, 0, 1), 0.5f);
    EXPECT_EQ(Real(Call("skeleton_animation_get_duration", i, {Str("walk")})), 1);
    EXPECT_EQ(Real(Call("skeleton_collision_draw_set", i, {Num(1)})), 1);
    EXPECT_TRUE(State(i)->drawCollision);
}

// Every instance builtin's answer without a skeleton state.
void ExpectNoStateResults(CInstance* i, int32_t plain)
{
    using F = SkeletonFixture;
    // Setting an animation on track 0 resets this to 0 when there is a state. The 3 has to survive
    // the calls below, which do nothing.
    i->image_index = 3;
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_set", i, {F::Str("walk")})), 0);
    EXPECT_EQ(i->image_index, 3);
    // The answer for failure differs between the builtins: 0 from the plain form above, -1 from
    // this one. Scripts can see the difference, so the values are kept one by one here.
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_set_ext", i, {F::Str("walk"), F::Num(0)})), -1);
    EXPECT_EQ(i->image_index, 3);
    EXPECT_EQ(F::Text(F::Call("skeleton_animation_get", i, {})), "");
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_mix", i, {F::Str("walk"), F::Str("jump"), F::Num(1)})), -1);
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_clear", i, {F::Num(0)})), 0);
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_get_duration", i, {F::Str("walk")})), 0);
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_get_frames", i, {F::Str("walk")})), 0);
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_get_frame", i, {F::Num(0)})), -1);
    EXPECT_EQ(F::Real(F::Call("skeleton_animation_set_frame", i, {F::Num(0), F::Num(4)})), 0);
    EXPECT_EQ(F::Real(F::Call("skeleton_skin_set", i, {F::Str("red"), F::Num(0)})), -1);
    EXPECT_EQ(F::Text(F::Call("skeleton_skin_get", i, {F::Num(0), F::Num(0)})), "");
    EXPECT_EQ(F::Text(F::Call("skeleton_attachment_get", i, {F::Str("body"), F::Num(0)})), "");
    // The attachment can be given by name or by sprite index. Both forms have to give up in the
    // same way.
    EXPECT_EQ(F::Real(F::Call("skeleton_attachment_set", i, {F::Str("body"), F::Str("body")})), -1);
    EXPECT_EQ(F::Real(F::Call("skeleton_attachment_set", i, {F::Str("body"), F::Num(plain)})), -1);
    EXPECT_EQ(F::Real(F::Call("skeleton_attachment_create", i,
                              {F::Str("a"), F::Num(plain), F::Num(0), F::Num(0), F::Num(0), F::Num(1), F::Num(1),
                               F::Num(0)})),
              -1);
    EXPECT_EQ(F::Real(F::Call("skeleton_collision_draw_set", i, {F::Num(1)})), -1);
    // -1 means no state. A bone or a map that is not found gives 0 instead.
    for (const char* bone : {"skeleton_bone_data_get", "skeleton_bone_data_set", "skeleton_bone_state_get",
                             "skeleton_bone_state_set"})
        EXPECT_EQ(F::Real(F::Call(bone, i, {F::Str("root"), F::Num(0)})), -1) << bone;
    EXPECT_EQ(F::Real(F::Call("skeleton_get_num_bounds", i, {})), 0);
    EXPECT_EQ(F::Row(F::Call("skeleton_get_minmax", i, {})), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(F::Row(F::Call("skeleton_get_bounds", i, {F::Num(0)})), (std::vector<std::string>{"0", ""}));
    // None of the calls may leave a state behind on an instance that cannot have one.
    EXPECT_EQ(i->skeleton, nullptr);
}

TEST_F(Skeleton, AnInstanceWithoutASkeletonGetsTheNoStateResults)
{
    CInstance* i = Make(1);
    ExpectNoStateResults(i, plain_);
    EXPECT_EQ(CInstance_GetImageNumber(i), 1);
}

class SkeletonWithoutRuntime : public SkeletonFixture {
protected:
    // Read by the fixture's SetUp, which then chooses a null runtime and loads the same sprite
    // without one.
    bool WithRuntime() const override { return false; }
};

TEST_F(SkeletonWithoutRuntime, SpritesLoadInvalidDrawNothingAndBuiltinsHaveNoState)
{
    const CSprite* s = Sprite_Data(skeleton_);
    ASSERT_NE(s, nullptr);
    // The sprite keeps its kind though its data did not load, so code has to ask Sprite_Skeleton
    // and not go by the kind.
    EXPECT_EQ(s->kind, kSpriteSkeleton);
    EXPECT_EQ(Sprite_Skeleton(s), nullptr);
    CInstance* i = Make(0);
    ExpectNoStateResults(i, plain_);
    recorder_->Take();
    Graphics_DrawSelf(i);
    // This builtin also gives -1 when it draws, so the result says nothing about failure. The
    // empty recording further down is what proves that nothing was drawn.
    EXPECT_EQ(Real(Call("draw_skeleton", i, {Num(skeleton_), Str(""), Str(""), Num(0), Num(0), Num(0), Num(1),
                                             Num(1), Num(0), Num(0xFFFFFF), Num(1)})),
              -1);
    EXPECT_EQ(Real(Call("draw_skeleton_time", i, {Num(skeleton_), Str(""), Str(""), Num(0), Num(0), Num(0),
                                                  Num(1), Num(1), Num(0), Num(0xFFFFFF), Num(1)})),
              -1);
    EXPECT_EQ(Real(Call("draw_skeleton_collision",
                        i, {Num(skeleton_), Str(""), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)})),
              -1);
    EXPECT_TRUE(recorder_->Take().empty());
    // The box is the sprite's own: no polygon answers.
    CInstance_RefreshBoundingBox(i);
    EXPECT_EQ(i->skeleton, nullptr);
}

TEST(SkeletonSearch, AnAbsentRuntimeIsReportedOnce)
{
    Console_BeginCapture();
    // Forgetting makes the next request search again. Choosing null would not do, as that counts
    // as a choice and starts no search.
    Skeleton_ForgetRuntime();
    EXPECT_EQ(Skeleton_Runtime(), nullptr);
    // The failed search has to be remembered, or the message would come back with each request.
    EXPECT_EQ(Skeleton_Runtime(), nullptr);
    const std::string said = Console_TakeCapture();
    const std::string line = "Skeletal animation runtime libskeletonruntime.so not found";
    const size_t first = said.find(line);
    ASSERT_NE(first, std::string::npos) << said;
    // Searching on from one past the first match finds a second copy of the line if there is one.
    EXPECT_EQ(said.find(line, first + 1), std::string::npos);
    // Leaves a settled choice of no runtime for the tests that follow.
    Skeleton_UseRuntime(nullptr);
}

TEST_F(Skeleton, ListsAppendNamesAndSlotMapsAndRefuseOtherSprites)
{
    CInstance* i = Make();
    const int32_t list = DsList_CreateIndex();
    // The list builtins return -1 on success as well, so the contents of the list are what is
    // checked.
    EXPECT_EQ(Real(Call("skeleton_animation_list", i, {Num(skeleton_), Num(list)})), -1);
    EXPECT_EQ(Real(Call("skeleton_skin_list", i, {Num(skeleton_), Num(list)})), -1);
    CDS_List* l = DsList_GetByIndex(list);
    // Two animations and then two skins: the second call appends and does not clear the list
    // first.
    ASSERT_EQ(CDS_List_Size(l), 4);
    EXPECT_STREQ(CDS_List_GetItem(l, 0)->str->text, "walk");
    EXPECT_STREQ(CDS_List_GetItem(l, 1)->str->text, "jump");
    EXPECT_STREQ(CDS_List_GetItem(l, 3)->str->text, "red");
    DsList_ClearByIndex(list);
    Call("skeleton_slot_data", i, {Num(skeleton_), Num(list)});
    ASSERT_EQ(CDS_List_Size(l), 3);
    // Each entry is the index of a map that describes one slot. Slot 1 is hand.
    const int32_t hand = int32_t(CDS_List_GetItem(l, 1)->real);
    EXPECT_EQ(MapText(hand, "name"), "hand");
    EXPECT_EQ(MapText(hand, "bone"), "arm");
    EXPECT_EQ(MapText(hand, "attachment"), "(none)");

    Call("skeleton_skin_list", i, {Num(plain_), Num(list)});
    // ASSERT, because the next line reads through the pointer.
    ASSERT_NE(Error_Last, nullptr);
    EXPECT_NE(std::string(Error_Last->text).find("skeleton_skin_list: Sprite is not a Skeleton"), std::string::npos);
    Call("skeleton_slot_data", i, {Num(plain_), Num(list)});
    // The message says skeleton_slot_map although the builtin is called skeleton_slot_data. A
    // search for the error text has to use the former.
    EXPECT_NE(std::string(Error_Last->text).find("skeleton_slot_map: Sprite is not a Skeleton"), std::string::npos);
    Call("skeleton_animation_list", i, {Num(skeleton_), Num(list + 40)});
    EXPECT_NE(std::string(Error_Last->text).find("Data structure with index does not exist."), std::string::npos);
    // Still the 3 slot maps: the refused calls added nothing.
    EXPECT_EQ(CDS_List_Size(l), 3);
}

TEST_F(Skeleton, DrawInstanceNamesAMissingInstanceAndOneWithoutState)
{
    CInstance* plain = Make(1);
    // There is no calling instance. The one to draw is found by the id in the first argument, and
    // 5 is below the first id given out.
    Call("draw_skeleton_instance", nullptr, {Num(5), Str(""), Str(""), Num(0), Num(0), Num(0), Num(1), Num(1),
                                             Num(0), Num(0xFFFFFF), Num(1)});
    EXPECT_NE(stdoutText().find("skeleton_draw_instance: could not find specified instance 5\n"), std::string::npos);
    Call("draw_skeleton_instance", nullptr, {Num(plain->id), Str(""), Str(""), Num(0), Num(0), Num(0), Num(1),
                                             Num(1), Num(0), Num(0xFFFFFF), Num(1)});
    EXPECT_NE(stdoutText().find("does not have skeleton data\n"), std::string::npos);

    CInstance* hero = Make();
    recorder_->Take();
    // -1 is the answer after a successful draw too, so the vertices are counted.
    EXPECT_EQ(Real(Call("draw_skeleton_instance", nullptr, {Num(hero->id), Str(""), Str(""), Num(0), Num(0),
                                                            Num(0), Num(1), Num(1), Num(0), Num(0xFFFFFF),
                                                            Num(1)})),
              -1);
    size_t vertices = 0;
    for (const RecordedDraw& d : recorder_->Take()) vertices += DrawRecorder::Count(d);
    EXPECT_EQ(vertices, 6u);
    // Drawing by sprite with the instance poses its own state.
    EXPECT_EQ(Real(Call("draw_skeleton", hero, {Num(skeleton_), Str("jump"), Str(""), Num(3), Num(0), Num(0),
                                                Num(1), Num(1), Num(0), Num(0xFFFFFF), Num(1)})),
              -1);
    // The draw was given the instance's own sprite, so it used the instance's state and changed it
    // for good: jump replaces walk, and the frame is now 3.
    EXPECT_EQ(SkeletonInstance_GetAnimationName(State(hero), 0), "jump");
    EXPECT_EQ(State(hero)->frame, 3);
}

TEST(SkeletonAbsent, WithoutTheRuntimeNothingLoadsAndNothingIsMade)
{
    EXPECT_EQ(SkeletonRuntime_Open("/nonexistent/libskeletonruntime.so"), nullptr);
    Skeleton_UseRuntime(nullptr);
    SkeletonSprite s;
    const uint8_t block[8] = {};
    // The two text sizes, 4 and 4, cover the 8 bytes exactly, and the image has none.
    EXPECT_FALSE(SkeletonSprite_LoadFromData(&s, block, 4, 4, 0, 0, 0));
    EXPECT_FALSE(SkeletonSprite_IsValid(&s));
    EXPECT_FALSE(SkeletonSprite_LoadFromFile(&s, "hero.json"));
    // Without a sprite a state is still returned, only with nothing in it. Callers check its
    // skeleton and not the pointer, and they free it as usual.
    SkeletonInstance* si = SkeletonInstance_Create(nullptr);
    EXPECT_EQ(si->skeleton, nullptr);
    SkeletonInstance_Free(si);
}

}  // namespace
