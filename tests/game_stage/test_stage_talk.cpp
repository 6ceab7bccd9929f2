// A conversation inside a running stage: the one before the extra stage's
// last boss sets the stage rising as it ends.
#include "tests/game_stage/stage_fixture.h"

namespace {

class StageConversation : public StageRun {};

TEST_F(StageConversation, TheLastBossesConversationSetsTheStageRisingAtItsEnd)
{
    StartRun(0, 1, 0);
    roomInput = true;
    Enter(rm::rm_stage_1);
    CInstance* stage = Controller();
    ASSERT_NE(stage, nullptr);
    Inst(First(obj::player)).my(var::muteki) = 1e9;
    Frames(5);
    const float before = stage->vspeed;
    EXPECT_NE(before, -0.2f);

    const int32_t id = Call("instance_create", 0, 0, obj::talk_st7_b).i32();
    CInstance* talk = First(obj::talk_st7_b);
    ASSERT_NE(talk, nullptr);
    // Lines by time alone, quickly.
    Inst(talk).my(var::button_flag) = 0;
    Inst(talk).my(var::auto_frame) = 3;
    int steps = 0;
    while (Instance_Find(id) && steps < 3000) {
        Frame();
        ++steps;
        if (Instance_Find(id)) EXPECT_EQ(stage->vspeed, before) << "step " << steps;
    }
    ASSERT_EQ(Instance_Find(id), nullptr) << "the conversation ends";
    EXPECT_FLOAT_EQ(stage->vspeed, -0.2f);
    EXPECT_NE(First(obj::st7_bg_changer), nullptr);
    ExpectNoError();
}

}  // namespace
