// The bomb input: who starts a bomb, what it costs, and what it refuses.
#include "tests/game_bombs/bomb_trace.h"

namespace {
TEST(BombStart, SmokeEldy)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "level=2", "bomb=1"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(1, "buster_eldy"), 1);
}
}  // namespace
