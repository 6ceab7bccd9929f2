// Loads the data file that the test program's own game embeds, the way the
// runner loads it at start: a writable copy run through the chunk loop.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/embedded_game_data.h"

inline void Test_LoadEmbeddedGame()
{
    ASSERT_TRUE(EmbeddedGame_Load());
}

// Frees the copy and the code table, and the sound, sprite, font, shader and
// background tables that point into the copy; what the other chunks made is the caller's.
inline void Test_FreeEmbeddedGame() { EmbeddedGame_Free(); }
