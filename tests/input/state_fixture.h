// A clean input state in live mode, with the system's shift keys and cursor
// stood in for by the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/core/options.h"

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Options.record = g_Options.playback = false;
        IO_SystemKeyDown = [](int key) { return (key == 160 && s_leftShift) || (key == 161 && s_rightShift); };
        IO_SystemCursor = [](int* x, int* y) {
            *x = 1234;
            *y = -56;
        };
        s_leftShift = s_rightShift = false;
        std::memset(&IO_Frame, 0, sizeof IO_Frame);
        std::memset(&IO_Live, 0, sizeof IO_Live);
        IO_Init();
        IO_Update();  // the first snapshot takes the frame state back into the live one
    }
    void TearDown() override { IO_Shutdown(); }

    static void KeyDown(int key, bool repeat = false) { IO_OnKeyDown(key, repeat); }
    static void KeyUp(int key) { IO_OnKeyUp(key); }
    static void Type(const char16_t* units)
    {
        for (; *units; ++units) IO_OnChar(uint16_t(*units));
    }

    static inline bool s_leftShift = false;
    static inline bool s_rightShift = false;
};
