// What a game start and a game end put back.
#include <gtest/gtest.h>

#include "runner/text/text.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/object/commands.h"
#include "runner/library/game_variables.h"
#include "runner/run/room.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

using GameStart = LoadedGame;

TEST_F(GameStart, ScoreLivesCursorSpriteAndTransitionStartOver)
{
    Load(FixtureBytes());
    // Each value set here differs from the one expected after the start, so a start that left it
    // alone would fail.
    Run_Score = 5;
    Run_Lives = 3;
    Run_Health = 20;
    Run_CursorSprite = 2;
    Run_TransitionKind = 4;
    Run_StartGame();
    EXPECT_EQ(Run_Score, 0);
    EXPECT_EQ(Run_Lives, -1);
    EXPECT_EQ(Run_CursorSprite, -1);
    EXPECT_EQ(Run_TransitionKind, 0);
    EXPECT_EQ(Run_Health, 20) << "health is the run's, not the game's";
    // Colour and alignment are changed first so that their reset can be seen. The font is not
    // touched, so that line checks just the value it ends with.
    Graphics_SetColour(0x123456);
    Text_SetHAlign(2);
    Run_End();
    EXPECT_EQ(Text_GetFont(), -1);
    EXPECT_EQ(Text_GetHAlign(), 0) << "the text state is reset at the end";
    // The mask compares the low 24 bits and ignores anything above them.
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 0u) << "the draw colour is reset at the end";
}

}  // namespace
