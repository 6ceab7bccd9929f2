// MP3 files of synthesised frames through libmp3lame. Frames are floats in
// [-1, 1], channels interleaved; mono or stereo.
#pragma once
#include <cstdint>
#include <vector>

namespace soundgen {

// Constant bit rate, with the encoder's tag frame so a decoder can drop its
// start-up delay and padding. Exits with a message when the encoder refuses
// the format.
std::vector<uint8_t> EncodeMp3(int rate, int channels, const std::vector<float>& frames);

}  // namespace soundgen
