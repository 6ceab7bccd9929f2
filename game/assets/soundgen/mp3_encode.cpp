/*
 * Splits the interleaved frames into two planes, runs them through one LAME encoder at 128 kbit/s
 * into a single buffer sized in advance, then overwrites the start of that buffer with the
 * finished tag frame.
 */
#include "mp3_encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace soundgen {

std::vector<uint8_t> EncodeMp3(int rate, int channels, const std::vector<float>& frames)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 1);
    // The channel test runs before the division by channels below, so zero never reaches it.
    if (channels < 1 || channels > 2 || lame_init_params(lame) < 0) {
        std::fprintf(stderr, "soundgen: the MP3 encoder refused %d channels at %d Hz\n", channels, rate);
        std::exit(1);
    }
    const size_t count = frames.size() / size_t(channels);
    std::vector<float> left(count), right(count);
    for (size_t i = 0; i < count; ++i) {
        left[i] = frames[i * size_t(channels)];
        // For mono, channels - 1 is 0, so right repeats left; for stereo it picks the second
        // sample.
        right[i] = frames[i * size_t(channels) + size_t(channels - 1)];
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200; the other 16384 leave the flush room.
    // One second at 44100 Hz gets 78709 bytes.
    std::vector<uint8_t> out(size_t(1.25 * double(count)) + 7200 + 16384);
    int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), int(count), out.data(), int(out.size()));
    if (n < 0) {
        std::fprintf(stderr, "soundgen: the MP3 encoder failed (%d)\n", n);
        std::exit(1);
    }
    size_t used = size_t(n);
    n = lame_encode_flush(lame, out.data() + used, int(out.size() - used));
    used += size_t(n > 0 ? n : 0);
    out.resize(used);
    // The tag frame at the start now carries the final counts.
    std::vector<uint8_t> tag(8192);
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + long(tagSize), out.begin());
    lame_close(lame);
    return out;
}

}  // namespace soundgen
