// Writes one synthesised sound as WAV (8- or 16-bit PCM), Ogg Vorbis or MP3.
//
//   soundgen <out.wav|out.ogg|out.mp3> [key=value]...
//     rate=44100 channels=1 bits=16 seconds=1 samples=N (overrides seconds)
//     tone=HZ amp=0.5 noise=AMP square=1 attack=S release=S
//     notes=HZ:S,HZ:S,...   (a sequence; each note gets the envelope)
//     quality=0.4           (Ogg only)
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mp3_encode.h"

namespace {

struct Note {
    double hz;
    double seconds;
};

struct Recipe {
    int rate = 44100;
    int channels = 1;
    int bits = 16;
    long samples = 44100;
    double amp = 0.5;
    double noise = 0;
    bool square = false;
    double attack = 0;
    double release = 0;
    double quality = 0.4;
    std::vector<Note> notes;
};

double Envelope(const Recipe& r, double t, double length)
{
    double e = 1.0;
    if (r.attack > 0 && t < r.attack) e = t / r.attack;
    if (r.release > 0 && length - t < r.release) e = std::fmin(e, std::fmax(0.0, (length - t) / r.release));
    return e;
}

// Frames as floats in [-1, 1], interleaved.
std::vector<float> Synthesise(const Recipe& r)
{
    std::vector<float> out(size_t(r.samples) * size_t(r.channels));
    uint32_t seed = 0x2545F491u;
    size_t note = 0;
    double noteStart = 0, phase = 0;
    for (long i = 0; i < r.samples; ++i) {
        const double t = double(i) / r.rate;
        while (note + 1 < r.notes.size() && t >= noteStart + r.notes[note].seconds) noteStart += r.notes[note++].seconds;
        const Note& n = r.notes.empty() ? Note{0, 0} : r.notes[note];
        const double length = r.notes.size() > 1 ? n.seconds : double(r.samples) / r.rate;
        phase += n.hz / r.rate;
        phase -= std::floor(phase);
        double v = r.square ? (phase < 0.5 ? 1.0 : -1.0) : std::sin(2.0 * M_PI * phase);
        v *= r.amp;
        if (r.noise > 0) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            v += r.noise * (double(seed) / 2147483648.0 - 1.0);
        }
        v *= Envelope(r, t - noteStart, length);
        for (int c = 0; c < r.channels; ++c) out[size_t(i) * size_t(r.channels) + size_t(c)] = float(std::fmax(-1.0, std::fmin(1.0, v)));
    }
    return out;
}

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Wav(const Recipe& r, const std::vector<float>& pcm)
{
    std::vector<uint8_t> data;
    for (float f : pcm) {
        if (r.bits == 8)
            data.push_back(uint8_t(std::lround(f * 127.0) + 128));
        else
            Put(data, uint32_t(uint16_t(int16_t(std::lround(f * 32767.0)))), 2);
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put(b, uint32_t(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, uint32_t(r.channels), 2);
    Put(b, uint32_t(r.rate), 4);
    Put(b, uint32_t(r.rate * r.channels * r.bits / 8), 4);
    Put(b, uint32_t(r.channels * r.bits / 8), 2);
    Put(b, uint32_t(r.bits), 2);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    Put(b, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<uint8_t> Ogg(const Recipe& r, const std::vector<float>& pcm)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, r.channels, r.rate, float(r.quality)) != 0) {
        std::fprintf(stderr, "soundgen: the encoder refused %d channels at %d Hz\n", r.channels, r.rate);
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
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    std::vector<uint8_t> out;
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
    const long chunk = 1024;
    long written = 0;
    for (;;) {
        const long n = std::min(chunk, r.samples - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < r.channels; ++c) buffer[c][i] = pcm[size_t(written + i) * size_t(r.channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            written += n;
        } else {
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

std::vector<Note> ParseNotes(const std::string& text)
{
    std::vector<Note> notes;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "soundgen: a note is HZ:SECONDS, not %s\n", item.c_str());
            std::exit(2);
        }
        notes.push_back({std::atof(item.substr(0, colon).c_str()), std::atof(item.substr(colon + 1).c_str())});
        at = end + 1;
    }
    return notes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen <out.wav|out.ogg|out.mp3> [key=value]...\n");
        return 2;
    }
    Recipe r;
    double seconds = 1.0;
    long samples = -1;
    double tone = 440;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "soundgen: expected key=value, got %s\n", argv[i]);
            return 2;
        }
        const std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
        const double v = std::atof(value.c_str());
        if (key == "rate") r.rate = int(v);
        else if (key == "channels") r.channels = int(v);
        else if (key == "bits") r.bits = int(v);
        else if (key == "seconds") seconds = v;
        else if (key == "samples") samples = long(v);
        else if (key == "tone") tone = v;
        else if (key == "amp") r.amp = v;
        else if (key == "noise") r.noise = v;
        else if (key == "square") r.square = v != 0;
        else if (key == "attack") r.attack = v;
        else if (key == "release") r.release = v;
        else if (key == "quality") r.quality = v;
        else if (key == "notes") r.notes = ParseNotes(value);
        else {
            std::fprintf(stderr, "soundgen: unknown key %s\n", key.c_str());
            return 2;
        }
    }
    if (r.notes.empty()) r.notes.push_back({tone, seconds});
    if (samples < 0) {
        double total = 0;
        for (const Note& n : r.notes) total += n.seconds;
        samples = long(std::lround((r.notes.size() > 1 ? total : seconds) * r.rate));
    }
    r.samples = samples;
    if (r.rate < 1000 || r.channels < 1 || r.channels > 8 || (r.bits != 8 && r.bits != 16) || r.samples < 0) {
        std::fprintf(stderr, "soundgen: bad rate, channels, bits or length\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<float> pcm = Synthesise(r);
    const bool ogg = out.size() > 4 && out.substr(out.size() - 4) == ".ogg";
    const bool mp3 = out.size() > 4 && out.substr(out.size() - 4) == ".mp3";
    const std::vector<uint8_t> bytes =
        mp3 ? soundgen::EncodeMp3(r.rate, r.channels, pcm) : ogg ? Ogg(r, pcm) : Wav(r, pcm);
    const std::string temp = out + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", out.c_str());
        return 1;
    }
    return std::rename(temp.c_str(), out.c_str()) == 0 ? 0 : 1;
}
