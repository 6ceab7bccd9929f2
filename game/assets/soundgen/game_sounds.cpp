// The game's own sounds, synthesised at build time with no clock and fixed
// seeds: the 56 effects as 16-bit WAV and the 22 music loops as Ogg Vorbis,
// plus the music room's track list, written from the same table that sets
// each piece's tempo.
//
//   game_sounds <sound folder> <language folder>
//
// Writes <name>.wav and <name>.ogg into the sound folder, "bgm_list" into
// the language folder and last a file "made" into the sound folder, which
// the build waits for.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound_encode.h"

namespace {

// Every sound is a sum of layers, and RenderLayer is the one place where a layer becomes samples.
// RenderEffect adds up the layers of a table row in mono, while RenderPiece composes notes from a
// seeded generator and has a Song place them on a circular stereo loop. Both finish in Normalise,
// so levels inside a sound matter only relative to each other. Seeds come from a row's place in
// its table, so moving rows changes the noise and, for music, the tune.
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 44100;
constexpr double kMusicQuality = 0.1;

// ---------------------------------------------------------------- effects

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One voice of an effect. The pitch glides exponentially from `from` to
// `to` over the layer; `step` > 0 multiplies it by `ratio` every `step`
// seconds (a chirp or an arpeggio). Noise holds a new random value at each
// cycle of its pitch, so a low pitch gives a rough rumble and a high one a
// hiss. `decay` > 0 is an exponential fall with that time constant, else
// the level holds; every layer fades out over its last 5 ms, so nothing
// clicks.
struct Layer {
    Wave wave = Wave::Sine;
    // Seconds from the start of the effect, or from the start of the loop when a Song places the
    // layer.
    double start = 0;
    double length = 0.1;
    // Both pitches are in Hz and must be above zero, since the glide raises their ratio to a
    // power.
    double from = 440;
    double to = 440;
    double amp = 1;
    // Seconds of straight rise from silence. The decay starts counting only when this is over.
    double attack = 0.002;
    // After this many seconds of falling, the level is at about 37 percent of its top.
    double decay = 0;
    double step = 0;
    double ratio = 1;
    double vibrato = 0;  // Hz
    double depth = 0;    // fraction of the pitch
    // At 1 the filter would never leave zero and the layer would be silent.
    double smooth = 0;   // one-pole low-pass amount, 0 (none) to below 1
};

// `peak` is how loud the effect is: the largest sample after mixing. The
// big moments are near full scale; what sounds many times a second
// (shots, grazes, items) stays well below, so it never buries the rest.
struct Effect {
    const char* name;
    // The length of the finished sound. A layer that runs past it is cut off there.
    double seconds;
    double peak;
    // An empty list gives silence of the full length, whatever the peak.
    std::vector<Layer> layers;
};

using W = Wave;

// The rows are built on the first call and shared afterwards. A row's name becomes its file name.
// The named fields must stand in the order in which Layer declares them, or the code does not
// compile; those left out keep Layer's defaults.
const std::vector<Effect>& Effects()
{
    static const std::vector<Effect> effects = {
        // A slot the game keeps for "no sound": silence.
        {"se_dummy", 0.05, 0, {}},
        {"se_cursor", 0.06, 0.45, {{.wave = W::Square, .length = 0.06, .from = 1320, .to = 1320, .decay = 0.02}}},
        {"se_cancel", 0.14, 0.5,
         {{.wave = W::Square, .length = 0.07, .from = 660, .to = 660, .decay = 0.04},
          {.wave = W::Square, .start = 0.06, .length = 0.08, .from = 440, .to = 440, .decay = 0.04}}},
        {"se_accept", 0.2, 0.55,
         {{.wave = W::Square, .length = 0.07, .from = 880, .to = 880, .decay = 0.05},
          {.wave = W::Square, .start = 0.06, .length = 0.14, .from = 1320, .to = 1320, .decay = 0.06}}},
        {"se_ng", 0.22, 0.55,
         {{.wave = W::Square, .length = 0.22, .from = 150, .to = 120, .decay = 0.12},
          {.wave = W::Saw, .length = 0.22, .from = 156, .to = 124, .amp = 0.6, .decay = 0.12}}},
        {"se_angewind", 0.9, 0.5,
         {{.wave = W::Noise, .length = 0.9, .from = 3000, .to = 9000, .attack = 0.3, .decay = 0.35, .smooth = 0.85},
          {.wave = W::Sine, .length = 0.9, .from = 500, .to = 1600, .amp = 0.3, .attack = 0.3, .decay = 0.3,
           .vibrato = 7, .depth = 0.02}}},
        {"se_attack", 0.3, 0.55,
         {{.wave = W::Triangle, .length = 0.3, .from = 1800, .to = 2400, .decay = 0.1, .step = 0.05, .ratio = 1.26},
          {.wave = W::Sine, .length = 0.3, .from = 3600, .to = 4800, .amp = 0.4, .decay = 0.08}}},
        {"se_break_boss", 1.2, 0.85,
         {{.wave = W::Noise, .length = 1.2, .from = 1200, .to = 200, .decay = 0.35},
          {.wave = W::Sine, .length = 0.8, .from = 110, .to = 40, .amp = 0.8, .decay = 0.25},
          {.wave = W::Square, .length = 0.4, .from = 220, .to = 55, .amp = 0.3, .decay = 0.12}}},
        {"se_break_boss_big", 2.2, 0.95,
         {{.wave = W::Noise, .length = 2.2, .from = 1500, .to = 120, .attack = 0.004, .decay = 0.7},
          {.wave = W::Sine, .length = 1.4, .from = 90, .to = 30, .decay = 0.5},
          {.wave = W::Noise, .start = 0.25, .length = 1.6, .from = 600, .to = 80, .amp = 0.6, .decay = 0.6},
          {.wave = W::Square, .length = 0.6, .from = 180, .to = 40, .amp = 0.3, .decay = 0.2}}},
        {"se_break_bug", 0.25, 0.45,
         {{.wave = W::Noise, .length = 0.25, .from = 5000, .to = 1500, .decay = 0.07},
          {.wave = W::Square, .length = 0.12, .from = 900, .to = 300, .amp = 0.4, .decay = 0.05}}},
        {"se_break_burn", 0.8, 0.8,
         {{.wave = W::Noise, .length = 0.8, .from = 900, .to = 150, .decay = 0.25, .smooth = 0.3},
          {.wave = W::Sine, .length = 0.4, .from = 140, .to = 45, .amp = 0.8, .decay = 0.15}}},
        {"se_break_fairy", 0.35, 0.5,
         {{.wave = W::Noise, .length = 0.35, .from = 4000, .to = 800, .decay = 0.1},
          {.wave = W::Triangle, .length = 0.2, .from = 1200, .to = 400, .amp = 0.5, .decay = 0.06}}},
        {"se_alarm", 0.12, 0.6, {{.wave = W::Square, .length = 0.12, .from = 1000, .to = 1000, .decay = 0.08}}},
        {"se_alarm_hi", 0.16, 0.7,
         {{.wave = W::Square, .length = 0.16, .from = 1500, .to = 1500, .decay = 0.1},
          {.wave = W::Square, .length = 0.16, .from = 1503, .to = 1503, .amp = 0.5, .decay = 0.1}}},
        {"se_break_obj", 0.3, 0.5,
         {{.wave = W::Noise, .length = 0.3, .from = 2500, .to = 600, .decay = 0.08},
          {.wave = W::Square, .length = 0.1, .from = 300, .to = 150, .amp = 0.5, .decay = 0.04}}},
        {"se_shot_s", 0.08, 0.3, {{.wave = W::Square, .length = 0.08, .from = 1400, .to = 700, .decay = 0.03}}},
        {"se_shot_m", 0.1, 0.32,
         {{.wave = W::Square, .length = 0.1, .from = 1000, .to = 450, .decay = 0.035},
          {.wave = W::Noise, .length = 0.04, .from = 8000, .to = 8000, .amp = 0.3, .decay = 0.015}}},
        {"se_buster", 1.0, 0.9,
         {{.wave = W::Saw, .length = 1.0, .from = 120, .to = 960, .attack = 0.01, .decay = 0.5, .vibrato = 12,
           .depth = 0.03},
          {.wave = W::Noise, .length = 1.0, .from = 2000, .to = 6000, .amp = 0.5, .decay = 0.4, .smooth = 0.5},
          {.wave = W::Sine, .length = 0.5, .from = 80, .to = 50, .amp = 0.7, .decay = 0.2}}},
        {"se_shot_kira", 0.18, 0.35,
         {{.wave = W::Sine, .length = 0.18, .from = 2600, .to = 3400, .decay = 0.06, .step = 0.03, .ratio = 1.19},
          {.wave = W::Triangle, .length = 0.18, .from = 5200, .to = 5200, .amp = 0.3, .decay = 0.04}}},
        {"se_shot_shara", 0.22, 0.32,
         {{.wave = W::Noise, .length = 0.22, .from = 11000, .to = 7000, .decay = 0.08},
          {.wave = W::Sine, .length = 0.22, .from = 3000, .to = 3600, .amp = 0.4, .decay = 0.05, .step = 0.025,
           .ratio = 1.12}}},
        {"se_camera", 0.25, 0.6,
         {{.wave = W::Noise, .length = 0.05, .from = 9000, .to = 9000, .decay = 0.015},
          {.wave = W::Noise, .start = 0.12, .length = 0.1, .from = 6000, .to = 4000, .decay = 0.03},
          {.wave = W::Square, .start = 0.12, .length = 0.05, .from = 2000, .to = 2000, .amp = 0.4, .decay = 0.02}}},
        {"se_dead", 1.0, 0.9,
         {{.wave = W::Square, .length = 0.7, .from = 900, .to = 80, .decay = 0.3},
          {.wave = W::Noise, .length = 1.0, .from = 3000, .to = 200, .amp = 0.8, .decay = 0.3},
          {.wave = W::Sine, .length = 0.5, .from = 100, .to = 35, .amp = 0.7, .decay = 0.2}}},
        {"se_extend", 0.7, 0.85,
         {{.wave = W::Square, .length = 0.7, .from = 523.25, .to = 523.25, .decay = 0.4, .step = 0.08,
           .ratio = 1.25992},
          {.wave = W::Triangle, .length = 0.7, .from = 1046.5, .to = 1046.5, .amp = 0.5, .decay = 0.4, .step = 0.08,
           .ratio = 1.25992}}},
        {"se_flowering", 0.6, 0.5,
         {{.wave = W::Sine, .length = 0.6, .from = 700, .to = 1400, .attack = 0.05, .decay = 0.2, .vibrato = 9,
           .depth = 0.04},
          {.wave = W::Triangle, .start = 0.05, .length = 0.5, .from = 1750, .to = 2100, .amp = 0.4, .decay = 0.15}}},
        {"se_laser", 0.6, 0.5,
         {{.wave = W::Saw, .length = 0.6, .from = 2400, .to = 300, .attack = 0.01, .decay = 0.25, .smooth = 0.4},
          {.wave = W::Square, .length = 0.6, .from = 1200, .to = 150, .amp = 0.4, .decay = 0.25}}},
        {"se_gauge", 0.3, 0.5,
         {{.wave = W::Triangle, .length = 0.3, .from = 400, .to = 1600, .decay = 0.15},
          {.wave = W::Square, .length = 0.3, .from = 402, .to = 1606, .amp = 0.3, .decay = 0.15}}},
        {"se_graze", 0.05, 0.28, {{.wave = W::Noise, .length = 0.05, .from = 12000, .to = 9000, .decay = 0.015}}},
        {"se_grazes", 0.09, 0.34,
         {{.wave = W::Noise, .length = 0.09, .from = 12000, .to = 7000, .decay = 0.03},
          {.wave = W::Sine, .length = 0.05, .from = 4200, .to = 4200, .amp = 0.3, .decay = 0.015}}},
        {"se_id_1", 0.5, 0.55,
         {{.wave = W::Sine, .length = 0.5, .from = 220, .to = 880, .attack = 0.02, .decay = 0.2, .vibrato = 20,
           .depth = 0.05},
          {.wave = W::Triangle, .length = 0.5, .from = 330, .to = 1320, .amp = 0.4, .decay = 0.2}}},
        {"se_id_2", 0.7, 0.6,
         {{.wave = W::Saw, .length = 0.7, .from = 880, .to = 440, .attack = 0.02, .decay = 0.3, .smooth = 0.6},
          {.wave = W::Sine, .length = 0.7, .from = 1320, .to = 660, .amp = 0.5, .decay = 0.3, .vibrato = 6,
           .depth = 0.03}}},
        {"se_input", 0.05, 0.45, {{.wave = W::Square, .length = 0.05, .from = 1760, .to = 1760, .decay = 0.015}}},
        {"se_item_l", 0.16, 0.4,
         {{.wave = W::Triangle, .length = 0.16, .from = 1568, .to = 1568, .decay = 0.07, .step = 0.04,
           .ratio = 1.33484}}},
        {"se_item_m", 0.12, 0.35,
         {{.wave = W::Triangle, .length = 0.12, .from = 1760, .to = 1760, .decay = 0.05, .step = 0.04,
           .ratio = 1.49831}}},
        {"se_item_s", 0.07, 0.3, {{.wave = W::Triangle, .length = 0.07, .from = 2093, .to = 2349, .decay = 0.03}}},
        {"se_pause", 0.3, 0.6,
         {{.wave = W::Square, .length = 0.08, .from = 988, .to = 988, .decay = 0.05},
          {.wave = W::Square, .start = 0.08, .length = 0.08, .from = 784, .to = 784, .decay = 0.05},
          {.wave = W::Square, .start = 0.16, .length = 0.14, .from = 1319, .to = 1319, .decay = 0.07}}},
        {"se_physical", 0.25, 0.6,
         {{.wave = W::Sine, .length = 0.25, .from = 180, .to = 60, .decay = 0.08},
          {.wave = W::Noise, .length = 0.12, .from = 1500, .to = 500, .amp = 0.6, .decay = 0.04}}},
        {"se_player_shot", 0.05, 0.25,
         {{.wave = W::Square, .length = 0.05, .from = 2200, .to = 1600, .decay = 0.015},
          {.wave = W::Noise, .length = 0.03, .from = 10000, .to = 10000, .amp = 0.3, .decay = 0.01}}},
        {"se_pow_charge", 0.8, 0.5,
         {{.wave = W::Triangle, .length = 0.8, .from = 200, .to = 1600, .attack = 0.4, .vibrato = 16, .depth = 0.03},
          {.wave = W::Noise, .length = 0.8, .from = 4000, .to = 9000, .amp = 0.3, .attack = 0.5, .smooth = 0.7}}},
        {"se_powa", 0.5, 0.6,
         {{.wave = W::Saw, .length = 0.5, .from = 600, .to = 1200, .decay = 0.2, .smooth = 0.5},
          {.wave = W::Sine, .length = 0.5, .from = 1200, .to = 2400, .amp = 0.5, .decay = 0.15}}},
        {"se_powerup", 0.5, 0.7,
         {{.wave = W::Square, .length = 0.5, .from = 392, .to = 392, .decay = 0.3, .step = 0.06, .ratio = 1.12246},
          {.wave = W::Triangle, .length = 0.5, .from = 784, .to = 784, .amp = 0.5, .decay = 0.3, .step = 0.06,
           .ratio = 1.12246}}},
        {"se_rank_down", 0.4, 0.55,
         {{.wave = W::Square, .length = 0.4, .from = 880, .to = 880, .decay = 0.2, .step = 0.1, .ratio = 0.8409}}},
        {"se_rank_up", 0.4, 0.6,
         {{.wave = W::Square, .length = 0.4, .from = 660, .to = 660, .decay = 0.2, .step = 0.1, .ratio = 1.18921}}},
        {"se_shot_d", 0.12, 0.32,
         {{.wave = W::Saw, .length = 0.12, .from = 700, .to = 250, .decay = 0.04, .smooth = 0.3}}},
        {"se_shot_f", 0.14, 0.32,
         {{.wave = W::Triangle, .length = 0.14, .from = 1600, .to = 500, .decay = 0.05},
          {.wave = W::Noise, .length = 0.06, .from = 6000, .to = 3000, .amp = 0.3, .decay = 0.02}}},
        {"se_shot_fire", 0.3, 0.35,
         {{.wave = W::Noise, .length = 0.3, .from = 2500, .to = 900, .decay = 0.1, .smooth = 0.4},
          {.wave = W::Sine, .length = 0.15, .from = 300, .to = 120, .amp = 0.5, .decay = 0.05}}},
        {"se_shot_hit", 0.04, 0.25,
         {{.wave = W::Noise, .length = 0.04, .from = 7000, .to = 4000, .decay = 0.012},
          {.wave = W::Square, .length = 0.03, .from = 500, .to = 350, .amp = 0.4, .decay = 0.01}}},
        {"se_shot_msl", 0.35, 0.35,
         {{.wave = W::Noise, .length = 0.35, .from = 1800, .to = 4000, .attack = 0.03, .decay = 0.12, .smooth = 0.5},
          {.wave = W::Saw, .length = 0.2, .from = 300, .to = 500, .amp = 0.4, .decay = 0.08, .smooth = 0.5}}},
        {"se_spark", 0.2, 0.5,
         {{.wave = W::Noise, .length = 0.2, .from = 14000, .to = 6000, .decay = 0.05},
          {.wave = W::Square, .length = 0.1, .from = 3000, .to = 2000, .amp = 0.4, .decay = 0.03, .step = 0.02,
           .ratio = 1.5}}},
        {"se_appear", 0.5, 0.55,
         {{.wave = W::Sine, .length = 0.5, .from = 1800, .to = 300, .attack = 0.03, .decay = 0.2, .vibrato = 25,
           .depth = 0.06},
          {.wave = W::Noise, .length = 0.5, .from = 5000, .to = 1500, .amp = 0.3, .attack = 0.05, .decay = 0.15,
           .smooth = 0.6}}},
        // Heard while the settings screen changes the effect volume.
        {"se_volume", 0.1, 0.6, {{.wave = W::Sine, .length = 0.1, .from = 1000, .to = 1000, .decay = 0.04}}},
        {"se_unused_50", 0.05, 0, {}},
        {"se_unused_51", 0.05, 0, {}},
        {"se_unused_52", 0.05, 0, {}},
        {"se_throw", 0.25, 0.45,
         {{.wave = W::Noise, .length = 0.25, .from = 2000, .to = 5000, .attack = 0.02, .decay = 0.08, .smooth = 0.6},
          {.wave = W::Sine, .length = 0.2, .from = 400, .to = 900, .amp = 0.4, .decay = 0.07}}},
        {"se_unused_54", 0.05, 0, {}},
        {"se_chainring", 0.15, 0.4,
         {{.wave = W::Sine, .length = 0.15, .from = 2637, .to = 2637, .decay = 0.06},
          {.wave = W::Sine, .length = 0.15, .from = 3951, .to = 3951, .amp = 0.5, .decay = 0.04},
          {.wave = W::Noise, .length = 0.03, .from = 9000, .to = 9000, .amp = 0.3, .decay = 0.01}}},
    };
    return effects;
}

// xorshift32: the same noise on every build.
struct Noise {
    // Must not be zero: the shifts below turn zero into zero, and the noise would be stuck at -1.
    uint32_t state;
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Brings a state of 1 to 2^32 - 1 into the range from just above -1 to just below 1; a
        // state of 2^31 gives exactly 0.
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Expects a phase from 0 to below 1, counted in cycles. The triangle starts at -1, crosses zero at
// 0.25 and peaks at 0.5, where its two halves meet.
double Shape(Wave wave, double phase)
{
    switch (wave) {
    case Wave::Sine: return std::sin(2.0 * M_PI * phase);
    case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2.0 * phase - 1.0;
    case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    // Noise has no shape that depends on phase alone; RenderLayer takes it from its generator and
    // does not come here for it.
    case Wave::Noise: break;
    }
    return 0;
}

// The layer's own samples, from its start; the caller places them.
std::vector<double> RenderLayer(const Layer& l, uint32_t seed, int rate)
{
    Noise noise{seed};
    // The first value is drawn before the loop, because a low pitch may need many samples before
    // its first cycle ends.
    double held = noise.Next();
    // At 44100 samples a second a length of 0.1 gives 4410 samples. A negative length gives an
    // empty layer instead of a huge unsigned size.
    std::vector<double> out(size_t(std::max(0L, std::lround(l.length * rate))));
    double phase = 0, smoothed = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The glide is even in musical steps, not in Hz: from 100 to 400 the pitch is 200 halfway
        // through. Equal ends give a ratio of 1 and a steady pitch.
        double hz = l.from * std::pow(l.to / l.from, t / l.length);
        // In "se_extend", 0.17 s into the sound, floor(0.17 / 0.08) is 2, so 523.25 Hz is
        // multiplied by 1.25992 twice and becomes about 830.6 Hz.
        if (l.step > 0) hz *= std::pow(l.ratio, std::floor(t / l.step));
        if (l.vibrato > 0) hz *= 1.0 + l.depth * std::sin(2.0 * M_PI * l.vibrato * t);
        // The phase is summed sample by sample. Computing it as pitch times time would make the
        // wave jump whenever the pitch changes.
        phase += hz / rate;
        // Must be read before the next line removes the whole cycles. A noise pitch at or above
        // the sample rate wraps on every sample and so draws a new value each time.
        const bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);
        double v;
        if (l.wave == Wave::Noise) {
            if (wrapped) held = noise.Next();
            v = held;
        } else {
            v = Shape(l.wave, phase);
        }
        // Moves part of the way to the new value: all of it with smooth 0, 15 percent of it with
        // 0.85. The envelope is applied afterwards, so smoothing does not blur the attack or the
        // final fade.
        smoothed += (1.0 - l.smooth) * (v - smoothed);
        double level = l.amp;
        // With an attack of 0 this test is false from the first sample, so the division by zero is
        // not reached.
        if (t < l.attack) level *= t / l.attack;
        else if (l.decay > 0) level *= std::exp(-(t - l.attack) / l.decay);
        const double left = l.length - t;
        // The fade multiplies whatever level the decay has left. It also closes layers with no
        // decay, which would otherwise stop at full level.
        if (left < 0.005) level *= std::max(0.0, left / 0.005);
        out[i] = smoothed * level;
    }
    return out;
}

// Scales the mix so that its largest sample is `peak`.
std::vector<float> Normalise(const std::vector<double>& mix, double peak)
{
    double largest = 0;
    for (double v : mix) largest = std::max(largest, std::fabs(v));
    // A mix that peaks at 1.6 with a wanted peak of 0.8 is halved, and a quieter one is raised. A
    // silent mix gets a gain of 0, which avoids dividing by zero.
    const double gain = largest > 0 ? peak / largest : 0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = float(mix[i] * gain);
    return out;
}

// The layers are summed without any limit on the way, as the last step sets the peak. Each layer
// takes the next seed, so two noise layers of one effect do not start from the same state.
std::vector<float> RenderEffect(const Effect& e, uint32_t seed)
{
    std::vector<double> mix(size_t(std::lround(e.seconds * kEffectRate)), 0.0);
    for (const Layer& l : e.layers) {
        const std::vector<double> samples = RenderLayer(l, seed++, kEffectRate);
        const size_t first = size_t(std::lround(l.start * kEffectRate));
        // The second bound drops what would fall past the end of the effect. The second layer of
        // "se_cancel" starts at 0.06 s, which is sample 2646.
        for (size_t i = 0; i < samples.size() && first + i < mix.size(); ++i) mix[first + i] += samples[i];
    }
    return Normalise(mix, e.peak);
}

// ------------------------------------------------------------------ music

// How a piece moves: a calm piece has a slow arpeggio and soft beats, a
// stage drives with eighth-note bass and sixteenth arpeggios, a boss piece
// pushes harder still, a menu bounces lightly.
enum class Style { Calm, Menu, Stage, Boss };

// One row per music sound, in sound order; the row's place + 1 is the
// track number of the music room.
struct Piece {
    const char* name;
    const char* title;
    int bpm;
    // 45 is the A at 110 Hz. The melody is placed one octave above this note and the arpeggio two.
    int root;  // MIDI note of the key's tonic, bass octave
    // Chooses both the scale and the set of chord progressions.
    bool minor;
    Style style;
    // Bars of four beats. The chords repeat every four bars, so a multiple of four ends the loop
    // on a complete progression.
    int bars;
};

// The size is part of the type: a row too many does not compile, but a row too few leaves a zeroed
// last piece with a null name and a tempo of 0. When adding or removing a row, change the number
// with it.
const std::array<Piece, 22> kPieces = {{
    {"bgm_title", "First Light on Glass Towers", 128, 45, false, Style::Menu, 4},
    {"bgm_select", "Choosing the Way", 116, 43, false, Style::Menu, 4},
    {"bgm_tutorial", "Practice Flight", 110, 41, false, Style::Calm, 4},
    {"bgm_st_01", "Wind Across the Barley", 150, 45, true, Style::Stage, 4},
    {"bgm_st_01b", "The Scarecrow Stands Up", 164, 40, true, Style::Boss, 4},
    {"bgm_st_02", "Lantern Market at Dusk", 144, 43, true, Style::Stage, 4},
    {"bgm_st_02b", "Paper Kites in a Storm", 168, 38, true, Style::Boss, 4},
    {"bgm_st_03", "Under the Mossy Bridge", 138, 41, false, Style::Stage, 4},
    {"bgm_st_03b", "Riverbed of Copper Coins", 160, 42, true, Style::Boss, 4},
    {"bgm_st_04", "Clockwork Orchard", 152, 44, true, Style::Stage, 4},
    {"bgm_st_04b", "Gears That Bloom", 172, 39, true, Style::Boss, 4},
    {"bgm_st_05", "Salt Flats at Noon", 146, 46, false, Style::Stage, 4},
    {"bgm_st_05b", "Mirage of a Thousand Bells", 170, 41, true, Style::Boss, 4},
    {"bgm_st_06", "Stairway of Falling Ash", 156, 40, true, Style::Stage, 4},
    {"bgm_st_06b", "The Keeper of the Kiln", 174, 45, true, Style::Boss, 4},
    {"bgm_st_06b2", "Embers Remember", 180, 43, true, Style::Boss, 4},
    {"bgm_st_07", "Beyond the Last Cloud", 158, 42, false, Style::Stage, 4},
    {"bgm_st_07b", "Crown of Quiet Stars", 176, 38, true, Style::Boss, 4},
    {"bgm_challenge", "One More Trial", 162, 44, true, Style::Boss, 4},
    {"bgm_over", "Wings Folded", 84, 41, true, Style::Calm, 4},
    {"bgm_ed", "Homeward on Warm Wind", 96, 43, false, Style::Calm, 4},
    {"bgm_staff", "Names in the Evening Sky", 120, 45, false, Style::Menu, 4},
}};

// Note 69 is 440 Hz and 12 notes make an octave, so 45 is two octaves lower, 110 Hz.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The scale degree's semitones above the tonic, any degree (negative too).
int Degree(int degree, bool minor)
{
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    // Division in C++ rounds toward zero, so negative degrees need their own form to round down.
    // Degree -1 gives octave -1 and place 6, which in major is -12 + 11 = -1 semitone; degree 9
    // gives octave 1 and place 2, which is 16.
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int within = degree - 7 * octave;
    return 12 * octave + (minor ? kMinor : kMajor)[within];
}

// Holds one stereo loop while it is being filled. Times come in as beats and are turned into
// seconds here, so the composing code needs no tempo. Every sound goes through Place, which adds
// to what is already there, so the order of the notes affects only the noise seeds and tiny
// rounding.
struct Song {
    explicit Song(const Piece& p)
        : beat(60.0 / p.bpm),
          frames(size_t(std::lround(p.bars * 4 * 60.0 * kMusicRate / p.bpm))),
          left(frames, 0.0),
          right(frames, 0.0)
    {}

    // A note in beats; its envelope closes before its end, so no note
    // reaches past the loop.
    void Note(Wave wave, double atBeat, double beats, double midi, double amp, double pan, double decay,
              double vibrato = 0)
    {
        Layer l;
        l.wave = wave;
        l.start = atBeat * beat;
        l.length = beats * beat;
        l.from = l.to = MidiHz(midi);
        l.amp = amp;
        l.attack = 0.004;
        l.decay = decay;
        // The argument is the depth, as a fraction of the pitch, while the speed stays at 5.5 Hz.
        // The melody passes 0.012, a swing of 1.2 percent either way.
        l.vibrato = vibrato > 0 ? 5.5 : 0;
        l.depth = vibrato;
        // Saw and square waves are full of high overtones, so they are dulled; the softer waves
        // pass unchanged.
        l.smooth = wave == Wave::Saw || wave == Wave::Square ? 0.55 : 0;
        Place(l, pan);
    }

    // Pan runs from -1 (left) to 1 (right), and the two gains add up to 2 throughout: 0.35 gives
    // 0.65 on the left and 1.35 on the right.
    void Place(const Layer& l, double pan)
    {
        const std::vector<double> samples = RenderLayer(l, seed++, kMusicRate);
        const size_t first = size_t(std::lround(l.start * kMusicRate));
        for (size_t i = 0; i < samples.size(); ++i) {
            // Start and length are rounded separately, so a note that ends on the loop's end can
            // come out a sample too long. The remainder puts that sample at the start instead of
            // past the array.
            const size_t at = (first + i) % frames;
            left[at] += samples[i] * (1.0 - pan);
            right[at] += samples[i] * (1.0 + pan);
        }
    }

    void Kick(double atBeat, double amp)
    {
        // The fast drop from 140 to 40 Hz makes the thump. The cap of one beat takes effect only
        // above about 272 beats a minute, where 0.22 s would be longer than a beat.
        Place({.wave = Wave::Sine, .start = atBeat * beat, .length = std::min(0.22, beat), .from = 140, .to = 40,
                .amp = amp, .attack = 0.001, .decay = 0.07},
               0);
    }
    void Snare(double atBeat, double amp)
    {
        // Two sounds make the snare: this burst of noise, set slightly to the right, and a short
        // low tone in the centre at half the strength.
        Place({.wave = Wave::Noise, .start = atBeat * beat, .length = std::min(0.2, beat), .from = 9000,
                .to = 5000, .amp = amp, .attack = 0.001, .decay = 0.05},
               0.1);
        Place({.wave = Wave::Triangle, .start = atBeat * beat, .length = 0.08, .from = 200, .to = 160,
                .amp = amp * 0.5, .attack = 0.001, .decay = 0.03},
               0);
    }
    void Hat(double atBeat, double amp)
    {
        // The short decay leaves a tick of a few hundredths of a second, set to the left, away
        // from the snare's noise.
        Place({.wave = Wave::Noise, .start = atBeat * beat, .length = 0.05, .from = 16000, .to = 16000,
                .amp = amp, .attack = 0.001, .decay = 0.012},
               -0.3);
    }

    // A circular echo: what falls past the end comes round to the start, so
    // the loop stays seamless.
    void Echo(double beats, double amount)
    {
        // At 150 beats a minute a beat is 0.4 s, so an echo of 0.75 beats is 0.3 s or 13230
        // frames.
        const size_t delay = size_t(std::lround(beats * beat * kMusicRate)) % frames;
        // Reading from copies keeps the echo to one repeat; reading the arrays being written would
        // echo the echoes too.
        const std::vector<double> l0 = left, r0 = right;
        for (size_t i = 0; i < frames; ++i) {
            const size_t to = (i + delay) % frames;
            // The channels are crossed, so a note on the left is answered from the right.
            left[to] += amount * r0[i];
            right[to] += amount * l0[i];
        }
    }

    const double beat;
    // Must stay declared before left and right: members are initialised in the order of
    // declaration, and both arrays take their size from it.
    const size_t frames;
    std::vector<double> left, right;
    // Place moves this on with every sound, so repeated drum hits do not all use the same noise.
    uint32_t seed = 0x9E3779B9u;
};

std::vector<float> RenderPiece(const Piece& p, uint32_t pieceSeed)
{
    Song s(p);
    // Unsigned multiplication wraps, which is well defined. Piece 1 starts from seed 8, as the two
    // constants differ in a single bit.
    s.seed ^= pieceSeed * 2654435761u;
    // Musical choices have a generator of their own, so adding a drum or a layer leaves the tune
    // alone. Adding or removing a pick changes every choice after it.
    Noise choose{0x1234567u + pieceSeed * 7919u};
    // Gives 0 to n - 1: a draw of 0 with n = 3 becomes 1.5 and then 1.
    auto pick = [&](int n) { return int(std::floor((choose.Next() + 1.0) * 0.5 * n)) % n; };

    // Chord roots as scale degrees, one a bar.
    static constexpr int kMinorWays[3][4] = {{0, 5, 2, 6}, {0, 3, 6, 2}, {0, 5, 3, 4}};
    // Degrees count from 0, so {0, 4, 5, 3} is the progression usually written I, V, vi, IV.
    static constexpr int kMajorWays[3][4] = {{0, 4, 5, 3}, {0, 3, 1, 4}, {0, 5, 3, 4}};
    // Drawn once, so the whole piece keeps one progression.
    const int* chords = p.minor ? kMinorWays[pick(3)] : kMajorWays[pick(3)];
    const bool calm = p.style == Style::Calm, boss = p.style == Style::Boss;

    // Melody rhythms in eighths, one bar each.
    static const std::vector<std::vector<int>> kRhythms = {
        {2, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {3, 1, 2, 2}, {2, 2, 1, 1, 1, 1}, {1, 2, 1, 2, 2}, {4, 2, 2}};
    int melody = 7 + 2;  // scale degree, starting on the third above the tonic
    for (int bar = 0; bar < p.bars; ++bar) {
        const int chord = chords[bar % 4];
        const double at = bar * 4.0;
        // Bass.
        const double bassNote = p.root + Degree(chord, p.minor);
        if (calm) {
            s.Note(Wave::Triangle, at, 2, bassNote, 0.5, 0, 0.8);
            // Odd bars move to the fifth, seven semitones up, for their second half; even bars
            // repeat the root.
            s.Note(Wave::Triangle, at + 2, 2, bassNote + (bar % 2 ? 7 : 0), 0.45, 0, 0.8);
        } else {
            const double length = boss ? 0.25 : 0.5;
            // The steps 0.25 and 0.5 are exact in binary, so b reaches 4 without drift and a bar
            // gets exactly 16 or 8 notes.
            for (double b = 0; b < 4; b += length) {
                // In boss pieces every second bass note jumps an octave up.
                const bool up = boss && int(b / length) % 2 == 1;
                s.Note(Wave::Square, at + b, length, bassNote + (up ? 12 : 0), 0.32, 0, boss ? 0.08 : 0.15);
            }
        }
        // Arpeggio over the chord's tones.
        const double step = calm ? 0.5 : (p.style == Style::Menu ? 0.5 : 0.25);
        // Steps above the chord's root: root, third, fifth and octave. Eighth notes play the shape
        // once a bar, sixteenths twice.
        static constexpr int kShape[8] = {0, 2, 4, 7, 4, 2, 4, 7};
        int n = 0;
        for (double b = 0; b < 4; b += step, ++n) {
            // The steps are added before the scale lookup, so each chord becomes major or minor as
            // the key demands. With root 45 in minor, chord 5 and step 2 give degree 7, or 12
            // semitones, and so note 81.
            const double note = p.root + 24 + Degree(chord + kShape[n % 8], p.minor);
            s.Note(calm ? Wave::Sine : Wave::Square, at + b, step, note, calm ? 0.18 : 0.1, -0.4,
                   calm ? 0.3 : 0.09);
        }
        // Melody: chord tones on strong beats, steps between, a rest now
        // and then; the last bar comes home to the tonic.
        const std::vector<int>& rhythm = kRhythms[size_t(pick(int(kRhythms.size())))];
        // Each rhythm adds up to 8 eighths, so b ends at 4. A new rhythm must do the same, or the
        // bar has a gap or runs into the next one.
        double b = 0;
        for (size_t k = 0; k < rhythm.size(); ++k) {
            const double beats = rhythm[k] * 0.5;
            // True on whole beats. The rhythm {3, 1, 2, 2} starts its notes at 0, 1.5, 2 and 3, so
            // only the second one is weak.
            const bool strong = std::fmod(b, 1.0) == 0.0;
            if (strong) {
                static constexpr int kTones[3] = {0, 2, 4};
                // The chord tone's octave nearest to where the tune is.
                const int target = chord + kTones[pick(3)];
                // The candidates lie 7 degrees, one octave, apart, from two octaves below the
                // target to two above. With the tune at 8 and a target of 2, the choice is 9, one
                // step away, so the melody avoids wide leaps.
                int nearest = target - 14;
                for (int k = target - 7; k <= target + 14; k += 7)
                    if (std::abs(k - melody) < std::abs(nearest - melody)) nearest = k;
                melody = nearest;
            } else {
                melody += pick(2) ? 1 : -1;
            }
            // Keeps the tune in a range of under two octaves. A chord tone outside it is moved to
            // the nearest limit, which may not belong to the chord.
            melody = std::clamp(melody, 5, 16);
            if (bar == p.bars - 1 && k + 1 == rhythm.size()) melody = 7;
            // The generator is drawn only for weak notes. A rest still moves the melody and takes
            // up its time, so the tune goes on from where the silent note would have been.
            const bool rest = !strong && pick(8) == 0;
            if (!rest)
                s.Note(calm ? Wave::Triangle : Wave::Saw, at + b, beats, p.root + 12 + Degree(melody, p.minor),
                       calm ? 0.35 : 0.3, 0.35, calm ? 0.9 : 0.35, 0.012);
            b += beats;
        }
        // Beats.
        for (int q = 0; q < 4; ++q) {
            if (calm) {
                if (q == 0) s.Kick(at, 0.35);
                continue;
            }
            // Boss pieces kick on all four beats, together with the snare on the second and
            // fourth; the others alternate kick and snare.
            if (q % 2 == 0 || boss) s.Kick(at + q, 0.7);
            if (q % 2 == 1) s.Snare(at + q, 0.45);
            s.Hat(at + q + 0.5, 0.18);
            // The two extra hats fill the remaining sixteenths around the off-beat one.
            if (boss) s.Hat(at + q + 0.25, 0.1), s.Hat(at + q + 0.75, 0.1);
        }
    }
    // Has to follow the last note, since only what is already in the loop gets an echo.
    s.Echo(0.75, calm ? 0.3 : 0.18);

    std::vector<double> frames(s.frames * 2);
    for (size_t i = 0; i < s.frames; ++i) {
        frames[2 * i] = s.left[i];
        frames[2 * i + 1] = s.right[i];
    }
    // Both channels are scaled by one gain, which keeps the balance between left and right.
    return Normalise(frames, calm ? 0.6 : 0.75);
}

// ------------------------------------------------------------ track list

std::string TrackList()
{
    std::string text = "; The music room's tracks, in the order of the music sounds.\n";
    // Section numbers start at 1, so the first piece is listed under [bgm_1] with a bpm of 128,
    // the value its notes were timed with.
    for (size_t i = 0; i < kPieces.size(); ++i)
        text += "[bgm_" + std::to_string(i + 1) + "]\ntitle=" + kPieces[i].title +
                "\nbpm=" + std::to_string(kPieces[i].bpm) + "\n";
    return text;
}

// Reports the path that failed; the caller only has to stop.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (soundgen::WriteFileAtomically(path, bytes)) return true;
    std::fprintf(stderr, "game_sounds: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: game_sounds <sound folder> <language folder>\n");
        return 2;
    }
    const std::string sounds = argv[1], language = argv[2];
    // Starts at 1 because the noise generator cannot run from a zero seed.
    uint32_t seed = 1;
    for (const Effect& e : Effects())
        if (!Write(sounds + "/" + e.name + ".wav", soundgen::EncodeWav(kEffectRate, 1, 16, RenderEffect(e, seed++))))
            return 1;
    for (size_t i = 0; i < kPieces.size(); ++i)
        if (!Write(sounds + "/" + kPieces[i].name + ".ogg",
                   soundgen::EncodeOgg(kMusicRate, 2, kMusicQuality, RenderPiece(kPieces[i], uint32_t(i + 1)))))
            return 1;
    const std::string list = TrackList();
    if (!Write(language + "/bgm_list", std::vector<uint8_t>(list.begin(), list.end()))) return 1;
    // An empty file is enough as a mark. It comes after all the other writes, and each of those
    // ends the program with 1 on failure, so a failed run does not write it.
    return Write(sounds + "/made", {}) ? 0 : 1;
}
