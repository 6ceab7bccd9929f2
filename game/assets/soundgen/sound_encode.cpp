/*
 * Turns float frames into complete WAV or Ogg Vorbis files in memory, and puts finished bytes on
 * disk. The WAV path converts the samples first, because the header states their size. The Ogg
 * path feeds libvorbis in chunks and collects the pages as they fill. Both encoders return a byte
 * vector, which the file writer takes without knowing the format.
 */
#include "sound_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace soundgen {

namespace {

// Lowest byte first, as RIFF wants: 0x1234 in 2 bytes becomes 34 12.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& b, const char* text)
{
    for (; *text; ++text) b.push_back(uint8_t(*text));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeWav(int rate, int channels, int bits, const std::vector<float>& frames)
{
    std::vector<uint8_t> data;
    for (float f : frames) {
        // 8-bit WAV is unsigned around 128, so -1, 0 and 1 become 1, 128 and 255. 16-bit is
        // signed, -32767 to 32767. Neither branch clamps: frames must already be in [-1, 1].
        if (bits == 8)
            data.push_back(uint8_t(std::lround(f * 127.0) + 128));
        else
            Put(data, uint32_t(uint16_t(int16_t(std::lround(f * 32767.0)))), 2);
    }
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    Put(b, uint32_t(36 + data.size()), 4);
    PutText(b, "WAVEfmt ");
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, uint32_t(channels), 2);
    Put(b, uint32_t(rate), 4);
    Put(b, uint32_t(rate * channels * bits / 8), 4);
    Put(b, uint32_t(channels * bits / 8), 2);
    Put(b, uint32_t(bits), 2);
    PutText(b, "data");
    Put(b, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> EncodeOgg(int rate, int channels, double quality, const std::vector<float>& frames)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, float(quality)) != 0) {
        std::fprintf(stderr, "soundgen: the encoder refused %d channels at %d Hz\n", channels, rate);
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order. The flush below ends their
    // last page early, so that audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    std::vector<uint8_t> out;
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    const long total = long(frames.size() / size_t(channels));
    const long chunk = 1024;
    long written = 0;
    for (;;) {
        // 2500 frames go in as 1024, 1024 and 452; the fourth pass gets n = 0 and ends the stream.
        const long n = std::min(chunk, total - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = frames[size_t(written + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            written += n;
        } else {
            // Zero samples tell libvorbis that the input is over, so it releases its last blocks
            // and marks the final packet.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) AppendPage(out, page);
            }
        }
        // Tested only after the drain above, or the blocks released by the end mark would be lost.
        if (n <= 0) break;
    }
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped for it.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports errors from flushing buffered bytes.
    if (std::fclose(f) != 0 || !written) return false;
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace soundgen
