// Writes one synthesised sound as WAV (8- or 16-bit PCM), Ogg Vorbis or MP3.
//
//   soundgen <out.wav|out.ogg|out.mp3> [key=value]...
//     rate=44100 channels=1 bits=16 seconds=1 samples=N (overrides seconds)
//     tone=HZ amp=0.5 noise=AMP square=1 attack=S release=S
//     notes=HZ:S,HZ:S,...   (a sequence; each note gets the envelope)
//     quality=0.4           (Ogg only)
#include "sound_encode.h"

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

// What main gathers from the command line and Synthesise reads. samples counts frames, not single
// channel values.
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

// Gain from 0 to 1 at t seconds into a note of the given length. Where attack and release overlap
// the lower ramp wins. With release 0.2 and length 1, t = 0.9 gives 0.5. A ramp of zero length is
// skipped, which also avoids dividing by zero.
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
    // A fixed seed makes the noise the same on every run. It must not be zero, since the xorshift
    // below would then stay at zero.
    uint32_t seed = 0x2545F491u;
    size_t note = 0;
    double noteStart = 0, phase = 0;
    for (long i = 0; i < r.samples; ++i) {
        // Time comes from the index, so rounding errors don't add up. The loop below can pass
        // several short notes at once but never leaves the last one. With notes of 0.5 s each, t =
        // 0.5 moves to the second and sets noteStart to 0.5.
        const double t = double(i) / r.rate;
        while (note + 1 < r.notes.size() && t >= noteStart + r.notes[note].seconds) noteStart += r.notes[note++].seconds;
        const Note& n = r.notes.empty() ? Note{0, 0} : r.notes[note];
        // A lone note lasts for the whole sound, so its release ends at the last frame even when
        // samples= sets the length.
        const double length = r.notes.size() > 1 ? n.seconds : double(r.samples) / r.rate;
        // Phase is counted in cycles and kept in [0, 1). It carries over from note to note, so a
        // change of pitch causes no jump in the wave.
        phase += n.hz / r.rate;
        phase -= std::floor(phase);
        double v = r.square ? (phase < 0.5 ? 1.0 : -1.0) : std::sin(2.0 * M_PI * phase);
        v *= r.amp;
        if (r.noise > 0) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // Dividing by 2^31 and taking away 1 maps the 32-bit state to between -1 and 1.
            v += r.noise * (double(seed) / 2147483648.0 - 1.0);
        }
        v *= Envelope(r, t - noteStart, length);
        // Tone plus noise can pass 1, for example amp 0.8 with noise 0.5, and the WAV conversion
        // relies on the clamp. Every channel gets the same value.
        for (int c = 0; c < r.channels; ++c) out[size_t(i) * size_t(r.channels) + size_t(c)] = float(std::fmax(-1.0, std::fmin(1.0, v)));
    }
    return out;
}

// "440:0.5,880:0.25" gives two notes. Empty text gives none, and a trailing comma adds none, but
// an empty item between commas has no colon and exits.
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
    // -1 means that no length in samples was given; a negative samples= value counts as not given
    // too.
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
    // Worked out after all the arguments are read, so rate= may come after seconds= or notes=.
    // Notes of 0.5 s and 0.25 s at 44100 Hz make 33075 frames.
    if (samples < 0) {
        double total = 0;
        for (const Note& n : r.notes) total += n.seconds;
        samples = long(std::lround((r.notes.size() > 1 ? total : seconds) * r.rate));
    }
    r.samples = samples;
    // Synthesise divides by rate and sizes its buffer from samples and channels, so this must come
    // first. A negative seconds= is caught here through samples. The encoders may be stricter:
    // three channels pass here, but EncodeMp3 exits.
    if (r.rate < 1000 || r.channels < 1 || r.channels > 8 || (r.bits != 8 && r.bits != 16) || r.samples < 0) {
        std::fprintf(stderr, "soundgen: bad rate, channels, bits or length\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<float> pcm = Synthesise(r);
    // The length test keeps substr in range. The match is case-sensitive, and any other ending
    // gives a WAV.
    const bool ogg = out.size() > 4 && out.substr(out.size() - 4) == ".ogg";
    const bool mp3 = out.size() > 4 && out.substr(out.size() - 4) == ".mp3";
    const std::vector<uint8_t> bytes =
        mp3   ? soundgen::EncodeMp3(r.rate, r.channels, pcm)
        : ogg ? soundgen::EncodeOgg(r.rate, r.channels, r.quality, pcm)
              : soundgen::EncodeWav(r.rate, r.channels, r.bits, pcm);
    // The bytes are complete by now, so an encoder that exits leaves an existing target untouched.
    if (!soundgen::WriteFileAtomically(out, bytes)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
