// Writes a playback record for the play harness's -playback: per frame, the
// virtual keys held in it; presses and releases follow from the frame before.
// The encoder reads this program's own input state, which is put back after.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/input_state.h"
#include "runner/core/io.h"

inline void Test_WriteInputRecord(const std::string& path, const std::vector<std::vector<int>>& held)
{
    const InputState kept = IO_Frame;
    std::ofstream out(path, std::ios::binary);
    std::vector<int> before;
    for (const std::vector<int>& keys : held) {
        IO_Frame = InputState{};
        for (int k : keys) {
            IO_Frame.keyHeld[k] = 1;
            bool was = false;
            for (int b : before) was = was || b == k;
            if (!was) IO_Frame.keyPressed[k] = 1;
        }
        for (int b : before) {
            bool still = false;
            for (int k : keys) still = still || b == k;
            if (!still) IO_Frame.keyReleased[b] = 1;
        }
        uint8_t bytes[kInputRecordBytes];
        IO_EncodeRecord(bytes);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        before = keys;
    }
    IO_Frame = kept;
}
