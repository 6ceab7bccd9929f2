// The mixer: pan table, source gains, linear-interpolation resampling with a
// 14-bit fraction, gain ramps, the float mix and its 16-bit conversion, and
// the advance step that moves cursors through loops and queues.
#include "runner/sound/mixer/alu.h"

#include <cmath>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"
#include "runner/sound/mixer/alc_device.h"

namespace {

// Turns the playing sources of the current context into one block of device samples, then moves
// their cursors on. For each source ALu_MixBlock computes target gains, resamples into a scratch
// buffer and adds the result to a shared float buffer, which is converted to 16 bits once all
// sources are in. Mixing leaves the cursors alone; ALu_AdvanceSources moves them afterwards with
// the same step, so the two must be called in that order with the same frame count. They also
// share startOffsetFrames, which mixing sets for a source that began part-way through a block.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// One source frame is 16384 units, so a cursor is a whole frame index plus a fraction from 0 to
// 16383.
constexpr int kFractionBits = 14;
constexpr uint64_t kFractionMask = (1u << kFractionBits) - 1;
// Beyond this rate ratio the cursor would skip whole buffers per frame;
// the bound keeps the step and the frames it adds per block in range.
constexpr float kMaxRateRatio = 65536.0f;

// Library-wide, used only under the context lock.
float* g_MixBuffer = nullptr;
size_t g_MixFloats = 0;
float* g_Scratch = nullptr;
size_t g_ScratchFloats = 0;

// Sizes are counted in floats and only ever go up. The old contents are dropped, not copied, so
// callers must refill the buffer. A need of 0 returns at once and may leave the pointer null.
void Grow(float*& buffer, size_t& have, size_t need, int line)
{
    if (need <= have) return;
    MEM_FREE(buffer);
    buffer = static_cast<float*>(MemoryManager_Alloc(need * sizeof(float), "ALu", line, true));
    have = need;
}

void Normalise(float* v)
{
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN, which matters for a source placed exactly
    // at the listener or one without a direction.
    if (len > 0.0f) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Attenuation(const ALsource* s, float distance)
{
    const float r = s->referenceDistance;
    const float m = s->maxDistance;
    const float f = s->rolloffFactor;
    const ALenum model = s->distanceModel;
    float d = distance;
    if (model == AL_INVERSE_DISTANCE_CLAMPED || model == AL_LINEAR_DISTANCE_CLAMPED ||
        model == AL_EXPONENT_DISTANCE_CLAMPED) {
        // An inverted range can't be clamped to, so the source plays unattenuated.
        if (m < r) return 1.0f;
        d = std::fmin(std::fmax(distance, r), m);
    }
    switch (model) {
    case AL_INVERSE_DISTANCE:
    case AL_INVERSE_DISTANCE_CLAMPED: {
        const float denominator = r + f * (d - r);
        // With reference 100, rolloff 1 and distance 300 this gives 100 / (100 + 200), a third. A
        // zero or negative denominator means no attenuation rather than a division by zero or a
        // flipped sign.
        return r > 0.0f && denominator > 0.0f ? r / denominator : 1.0f;
    }
    case AL_LINEAR_DISTANCE:
    case AL_LINEAR_DISTANCE_CLAMPED:
        d = std::fmin(d, m);
        // With reference 100, maximum 500, rolloff 1 and distance 200 the gain is 0.75. A rolloff
        // above 1 can take it below zero; the minGain limit in ALu_CalcSourceGains is applied
        // after that.
        return m == r ? 1.0f : 1.0f - f * (d - r) / (m - r);
    case AL_EXPONENT_DISTANCE:
    case AL_EXPONENT_DISTANCE_CLAMPED:
        return d > 0.0f && r > 0.0f ? std::pow(d / r, -f) : 1.0f;
    default:
        return 1.0f;
    }
}

// ---- resampling ----

template <int Bytes>
float SampleAt(const uint8_t* p)
{
    if constexpr (Bytes == 1) {
        // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.99.
        return (float(p[0]) - 128.0f) / 128.0f;
    } else if constexpr (Bytes == 2) {
        int16_t v;
        // Copied rather than read through a cast pointer, so the sample data needs no particular
        // alignment.
        std::memcpy(&v, p, 2);
        return float(v) / 32768.0f;
    } else {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// Brings a cursor at or past the end of its buffer back inside: round the
// loop, or on into the queue. False when the data has run out, or when the
// queue goes on in another layout than the one being read.
bool SettleCursor(const ALbuffer*& b, uint64_t& index, bool looping, int channels, int bytes)
{
    while (index >= b->frames) {
        if (looping) {
            // Without this test an empty loop would make the modulo below divide by zero.
            if (b->loopStart >= b->frames) return false;
            const uint64_t len = b->frames - b->loopStart;
            // The overshoot is kept, whatever number of rounds it covers. With 1000 frames, a loop
            // start of 100 and index 1050, the result is 100 + 950 % 900 = 150.
            index = b->loopStart + (index - b->loopStart) % len;
            return true;
        }
        index -= b->frames;
        b = b->queueNext;
        // The fetch routine is compiled for one layout, so a queued buffer with other channels or
        // sample size can't be read in the same call.
        if (!b || FormatChannels(b->format) != channels || FormatBytesPerSample(b->format) != bytes) return false;
        index += b->loopStart;
    }
    return true;
}

uint64_t NextIndex(const ALbuffer* b, uint64_t index, bool looping)
{
    const uint64_t n = index + 1;
    if (n < b->frames) return n;
    // The neighbour for interpolation must stay inside the buffer. At the last frame a looping
    // source blends towards its loop start, while any other source repeats the last frame, even if
    // another buffer is queued behind it.
    return looping ? b->loopStart + (n - b->frames) : index;
}

using FetchFn = int (*)(float* out, int count, const ALbuffer* buffer, const ALsource* source, int64_t step);

// Resamples up to count frames starting at the source's cursor, working on local copies so that
// the source stays unchanged until ALu_AdvanceSources. A result below count means the data ran out
// or the queue changed layout; 0 means there was nothing to read at all.
template <int Channels, int Bytes>
int Fetch(float* out, int count, const ALbuffer* buffer, const ALsource* source, int64_t step)
{
    const ALbuffer* b = buffer;
    uint64_t index = source->positionFrames;
    uint64_t fraction = source->fraction;
    const bool looping = source->looping != 0;
    // The cursor may have been set past the end by an offset.
    if (!SettleCursor(b, index, looping, Channels, Bytes)) return 0;
    uint64_t next = NextIndex(b, index, looping);
    for (int i = 0; i < count; ++i) {
        const float t = float(fraction) / 16384.0f;
        const uint8_t* cur = b->data + index * uint64_t(b->frameBytes);
        const uint8_t* nxt = b->data + next * uint64_t(b->frameBytes);
        for (int c = 0; c < Channels; ++c)
            out[i * Channels + c] = (1.0f - t) * SampleAt<Bytes>(cur + c * Bytes) + t * SampleAt<Bytes>(nxt + c * Bytes);
        // Whole frames are carried out of the fraction into the index. A step of 8192 yields two
        // output frames per source frame, the second halfway between neighbours; a step of 32768
        // skips every other source frame.
        fraction += uint64_t(step);
        index += fraction >> kFractionBits;
        fraction &= kFractionMask;
        if (index >= b->frames && !SettleCursor(b, index, looping, Channels, Bytes)) return i;
        next = NextIndex(b, index, looping);
    }
    return count;
}

FetchFn FetchFor(int channels, int bytes)
{
    static const FetchFn table[2][3] = {
        {Fetch<1, 1>, Fetch<1, 2>, Fetch<1, 4>},
        {Fetch<2, 1>, Fetch<2, 2>, Fetch<2, 4>},
    };
    // Null stands for a layout without a routine, and ALu_MixBlock then leaves the source out of
    // the block.
    if (channels < 1 || channels > 2) return nullptr;
    switch (bytes) {
    case 1: return table[channels - 1][0];
    case 2: return table[channels - 1][1];
    case 4: return table[channels - 1][2];
    default: return nullptr;
    }
}

bool Eligible(const ALsource* s, const ALCdevice* device)
{
    // The source is heard only if its listenerMask has at least one bit in common with the
    // device's.
    return s->state == AL_PLAYING && s->currentBuffer && (s->listenerMask & device->listenerMask) != 0;
}

int16_t ToSample16(float mixed)
{
    float v = mixed * 32768.0f;
    // NaN is the one value unequal to itself. It has to be caught before the range checks, which
    // it would pass, because converting it to an integer is undefined.
    if (!(v == v)) v = 0.0f;
    // Full scale 1.0 scales to 32768, one more than 16 bits can hold, so loud sums are clipped
    // here instead of wrapping round to negative.
    if (v > 32767.0f) v = 32767.0f;
    if (v < -32768.0f) v = -32768.0f;
    return int16_t(v);
}

}  // namespace

// Maps 512 table rows to angles, 0 being straight ahead and positive to the right. Each quarter of
// 128 rows is spaced evenly along the side of a diamond, not along a circle, which lets
// ALu_CalcSourceGains find a row without trigonometry. Row 64 is a quarter of pi, row 128 half pi,
// row 256 minus pi and row 384 minus half pi.
float ALu_PanIndexToAngle(int r)
{
    if (r < 128) return float(std::atan(double(r) / double(128 - r)));
    if (r < 256) return kHalfPi + float(std::atan(double(r - 128) / double(256 - r)));
    if (r < 384) return float(std::atan(double(r - 256) / double(384 - r))) - kPi;
    return float(std::atan(double(r - 384) / double(512 - r))) - kHalfPi;
}

void ALu_InitPanning(ALCdevice* device)
{
    // The table is built for the stereo layout every device starts with.
    const float angles[2] = {-kHalfPi, kHalfPi};
    device->speakerCount = 2;
    device->speakerToChannel[0] = 0;
    device->speakerToChannel[1] = 1;
    const int count = device->speakerCount;
    const int* channel = device->speakerToChannel;
    for (int r = 0; r < 512; ++r) {
        float* row = device->panTable[r];
        for (int i = 0; i < 9; ++i) row[i] = 0.0f;
        if (count == 1) {
            row[channel[0]] = 1.0f;
            continue;
        }
        float a = ALu_PanIndexToAngle(r);
        bool placed = false;
        for (int k = 0; k + 1 < count; ++k) {
            if (angles[k] <= a && a < angles[k + 1]) {
                // The angle between two neighbouring speakers is stretched to a quarter turn, so
                // the squares of the two gains add up to 1 and loudness stays even across the pan.
                // Row 0 gives t of a quarter of pi and about 0.707 on both sides.
                const float t = (a - angles[k]) * kHalfPi / (angles[k + 1] - angles[k]);
                row[channel[k]] = std::cos(t);
                row[channel[k + 1]] = std::sin(t);
                placed = true;
                break;
            }
        }
        if (placed) continue;
        const int last = count - 1;
        // What remains is the arc behind the listener, from the last speaker round to the first.
        // Adding a full turn makes it continuous: row 256, at minus pi, becomes pi and again lands
        // midway, at about 0.707 each.
        if (a < angles[0]) a += kTwoPi;
        const float t = (a - angles[last]) * kHalfPi / (angles[0] + kTwoPi - angles[last]);
        row[channel[last]] = std::cos(t);
        row[channel[0]] = std::sin(t);
    }
}

// Works out one gain per speaker from distance, cone and direction. It fills nine entries of
// params, so the array must be at least that long, and it changes nothing in the source. A
// relative source is already in listener space and skips the rotation.
void ALu_CalcSourceGains(const ALsource* s, const ALCcontext* ctx, const ALCdevice* device, float gain, float* params)
{
    float p[3];
    float d[3];
    if (!s->relative) {
        float at[3] = {ctx->listenerAt[0], ctx->listenerAt[1], ctx->listenerAt[2]};
        float up[3] = {ctx->listenerUp[0], ctx->listenerUp[1], ctx->listenerUp[2]};
        Normalise(at);
        Normalise(up);
        // The cross product of forward and up gives the right-hand axis: forward (0, 0, -1) and up
        // (0, 1, 0) give (1, 0, 0). Listener space thus has x to the right and negative z ahead.
        float right[3] = {at[1] * up[2] - at[2] * up[1], at[2] * up[0] - at[0] * up[2], at[0] * up[1] - at[1] * up[0]};
        Normalise(right);
        const float back[3] = {-at[0], -at[1], -at[2]};
        const float rel[3] = {s->position[0] - ctx->listenerPosition[0], s->position[1] - ctx->listenerPosition[1],
                              s->position[2] - ctx->listenerPosition[2]};
        p[0] = Dot(rel, right);
        p[1] = Dot(rel, up);
        p[2] = Dot(rel, back);
        d[0] = Dot(s->direction, right);
        d[1] = Dot(s->direction, up);
        d[2] = Dot(s->direction, back);
    } else {
        for (int i = 0; i < 3; ++i) {
            p[i] = s->position[i];
            d[i] = s->direction[i];
        }
    }

    const float distance = std::sqrt(Dot(p, p));
    float toListener[3] = {-p[0], -p[1], -p[2]};
    Normalise(toListener);
    const float attenuation = Attenuation(s, distance);

    Normalise(d);
    float cosine = Dot(d, toListener);
    // Rounding can push the product of two unit vectors slightly past 1, where acos would return
    // NaN.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    const float angle = std::acos(cosine) * 180.0f / kPi;
    float cone = 1.0f;
    // Beyond the outer angle the outer gain applies, and between the angles the gain is
    // interpolated. With inner 60, outer 120, outer gain 0.5 and an angle of 90 the cone gain is
    // 0.75.
    if (angle > s->coneOuterAngle) cone = s->coneOuterGain;
    else if (angle >= s->coneInnerAngle && s->coneOuterAngle > s->coneInnerAngle)
        cone = 1.0f + (s->coneOuterGain - 1.0f) * (angle - s->coneInnerAngle) / (s->coneOuterAngle - s->coneInnerAngle);

    float g = cone * attenuation * gain;
    // The maximum is applied first, so the minimum wins if the two conflict. The listener's gain
    // comes after both and can still take the result outside them.
    if (g >= s->maxGain) g = s->maxGain;
    if (g <= s->minGain) g = s->minGain;
    g *= ctx->listenerGain;

    for (int i = 0; i < 9; ++i) params[i] = 0.0f;
    const int speakers = device->speakerCount;
    if (s->noSpatialise) {
        for (int i = 0; i < speakers; ++i) params[i] = g;
        return;
    }
    // Inside the reference distance the direction is divided by that distance rather than the true
    // one, so x and z shrink towards zero as the source nears the listener and the panning fades
    // out instead of jumping from side to side.
    const float d2 = std::fmax(distance, s->referenceDistance);
    float x = 0.0f;
    float z = 0.0f;
    if (d2 > 0.0f) {
        x = p[0] / d2;
        z = p[2] / d2;
    }
    const float sum = std::fabs(-z) + std::fabs(x);
    // Finds the row from the ratio of x to z, the inverse of ALu_PanIndexToAngle. Equal parts
    // right and ahead give row 64; the steps below mirror that to 192 for behind right, 320 for
    // behind left and 448 for ahead left.
    int row = sum > 0.0f ? int(128.0f * std::fabs(x) / sum + 0.5f) : 0;
    if (-z < 0.0f) row = 256 - row;
    if (x < 0.0f) row = 512 - row;
    // A source a hair to the left of straight ahead gives 512 - 0, one past the table, and wraps
    // to row 0.
    row %= 512;
    const float dirGain = std::sqrt(x * x + z * z);
    // What the direction lacks in length is spread evenly over the speakers. A source at the
    // listener or straight overhead has dirGain 0 and gets about 0.707 of its gain from each of
    // two speakers.
    const float ambient = (1.0f / std::sqrt(float(speakers))) * (1.0f - dirGain);
    for (int i = 0; i < speakers; ++i)
        params[i] = (device->panTable[row][device->speakerToChannel[i]] * dirGain + ambient) * g;
}

// Source channels keep their side: in the larger layouts each also feeds the outputs 2, 4 or 6
// places further on that belong to its side. Outputs 2 and 3 of the six and eight channel layouts
// take half of both, as does a mono output, so the two halves don't add up to more than full
// scale.
float ALu_StereoRouting(int outputChannels, int c, int o)
{
    switch (outputChannels) {
    case 1:
        return 0.5f;
    case 2:
        return o == c ? 1.0f : 0.0f;
    case 4:
        return (o == c || o == c + 2) ? 1.0f : 0.0f;
    case 6:
        if (o == 2 || o == 3) return 0.5f;
        return (o == c || o == c + 4) ? 1.0f : 0.0f;
    case 8:
        if (o == 2 || o == 3) return 0.5f;
        return (o == c || o == c + 4 || o == c + 6) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// Adds to what is already in out, so the caller clears it once per block. The gain moves in a
// straight line from currentGains to targetGains over rampLength frames and then holds, which
// avoids clicks when a source's volume or place changes.
void ALu_MixChannels(int sourceChannels, const float* samples, int outputChannels, float* out,
                     const float* currentGains, const float* targetGains, int rampLength, int outputOffset, int count)
{
    float* base = out + ptrdiff_t(outputOffset) * outputChannels;
    for (int c = 0; c < sourceChannels; ++c) {
        for (int o = 0; o < outputChannels; ++o) {
            float f;
            if (sourceChannels == 1) f = 1.0f;
            else if (sourceChannels == 2) f = ALu_StereoRouting(outputChannels, c, o);
            else f = 0.0f;
            if (f == 0.0f) continue;
            // Every source channel ramps from the same starting gains.
            float g = currentGains[o] * f;
            // Going from 0.2 to 0.6 over 1600 frames adds 0.00025 per frame. With a rampLength of
            // 0 the current gain is held for the whole block, so the caller must have put the
            // wanted value there.
            const float delta = rampLength >= 1 ? (targetGains[o] * f - g) / float(rampLength) : 0.0f;
            const float* in = samples + c;
            float* dst = base + o;
            int i = 0;
            if (std::fabs(delta) > 1.1920929e-7f) {
                const int n = rampLength < count ? rampLength : count;
                for (; i < n; ++i) {
                    dst[ptrdiff_t(i) * outputChannels] += g * in[ptrdiff_t(i) * sourceChannels];
                    g += delta;
                }
                // Sets the exact target, dropping the rounding error of the repeated additions. If
                // the samples ran out first, the ramp just ends part-way.
                if (n == rampLength) g = targetGains[o] * f;
            }
            // A gain this small is treated as silence and its samples are skipped.
            if (std::fabs(g) > 0.001f) {
                for (; i + 4 <= count; i += 4) {
                    dst[ptrdiff_t(i) * outputChannels] += g * in[ptrdiff_t(i) * sourceChannels];
                    dst[ptrdiff_t(i + 1) * outputChannels] += g * in[ptrdiff_t(i + 1) * sourceChannels];
                    dst[ptrdiff_t(i + 2) * outputChannels] += g * in[ptrdiff_t(i + 2) * sourceChannels];
                    dst[ptrdiff_t(i + 3) * outputChannels] += g * in[ptrdiff_t(i + 3) * sourceChannels];
                }
                for (; i < count; ++i) dst[ptrdiff_t(i) * outputChannels] += g * in[ptrdiff_t(i) * sourceChannels];
            }
        }
    }
}

int64_t ALu_Step(const ALbuffer* buffer, float pitch, uint32_t deviceFrequency)
{
    if (deviceFrequency == 0) return 0;
    float ratio = float(buffer->frequency) * pitch / float(deviceFrequency);
    // Written so that NaN fails the test as well as negative values; either makes the cursor stand
    // still.
    if (!(ratio >= 0.0f)) ratio = 0.0f;
    if (ratio > kMaxRateRatio) ratio = kMaxRateRatio;
    // A 22050 Hz buffer at pitch 1 on a 44100 Hz device gives 8192, half a frame. The cap on the
    // ratio limits the step to 2 to the power of 30.
    return int64_t(ratio * 16384.0f);
}

void ALu_MixBlock(ALCdevice* device, void* out, int frames)
{
    if (frames <= 0) return;
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;

    // A first pass finds the widest eligible source, so the scratch buffer is sized once before
    // any samples are fetched.
    int maxSourceChannels = 0;
    for (const ALsource* s = ctx->sourceHead; s; s = s->next) {
        if (!Eligible(s, device)) continue;
        const int ch = FormatChannels(s->currentBuffer->format);
        if (ch > maxSourceChannels) maxSourceChannels = ch;
    }
    const int outputChannels = FormatChannels(device->format);
    const int outputBytes = FormatBytesPerSample(device->format);
    Grow(g_MixBuffer, g_MixFloats, size_t(outputChannels) * size_t(frames), 401);
    Grow(g_Scratch, g_ScratchFloats, size_t(maxSourceChannels) * size_t(frames), 407);
    if (g_MixBuffer) std::memset(g_MixBuffer, 0, size_t(outputChannels) * size_t(frames) * sizeof(float));

    const int64_t lastMix = ALu_LastMixTime.load();
    for (ALsource* s = ctx->sourceHead; s; s = s->next) {
        if (!Eligible(s, device)) continue;
        const ALbuffer* b = s->currentBuffer;

        // A sound started between two blocks begins at the frame matching the
        // tick that started it.
        int first = 0;
        int count = frames;
        // Cleared for each block, so that ALu_AdvanceSources uses a part-block count only for the
        // block in which the source started.
        s->startOffsetFrames = 0;
        if (s->positionFrames == 0 && lastMix > 0) {
            const int64_t late = int64_t(s->playTime) - lastMix;
            if (late > 0 && late < 1000000) {
                // A sound started 10000 microseconds after the last mix begins 441 frames in at
                // 44100 Hz, leaving 1159 of a 1600-frame block. Starts a second or more after it,
                // or beyond the block, begin at frame 0.
                const int64_t offset = late * int64_t(device->frequency) / 1000000;
                if (offset > 0 && offset < frames) {
                    first = int(offset);
                    count = frames - first;
                    s->startOffsetFrames = count;
                }
            }
        }

        int rampLength = count;
        // A new sound has no earlier gains to ramp from, so its starting gains are computed
        // directly and it begins at full level, keeping its attack.
        if (s->firstMix) {
            s->lastMixedGain = s->gain;
            ALu_CalcSourceGains(s, ctx, device, s->gain, s->params);
            s->firstMix = 0;
            rampLength = 0;
        }
        float target[10] = {};
        ALu_CalcSourceGains(s, ctx, device, s->gain, target);

        const int channels = FormatChannels(b->format);
        const int bytes = FormatBytesPerSample(b->format);
        const FetchFn fetch = FetchFor(channels, bytes);
        if (!fetch) {
            g_MainConsole->Output("no mixing function for %d source channels %d source bytes\n", channels, bytes);
            continue;
        }
        const int got = fetch(g_Scratch, count, b, s, ALu_Step(b, s->pitch, device->frequency));
        // Frames the source couldn't supply get nothing added, so the rest of the block is silent
        // for it.
        ALu_MixChannels(channels, g_Scratch, outputChannels, g_MixBuffer + ptrdiff_t(first) * outputChannels,
                        s->params, target, rampLength, 0, got < count ? got : count);
        // The target becomes the starting point of the next block's ramp, so gains join up across
        // blocks.
        std::memcpy(s->params, target, sizeof target);
        s->lastMixedGain = s->gain;
    }

    if (outputBytes == 2) {
        auto* dst = static_cast<uint8_t*>(out);
        const size_t n = size_t(outputChannels) * size_t(frames);
        for (size_t i = 0; i < n; ++i) {
            const int16_t v = ToSample16(g_MixBuffer[i]);
            std::memcpy(dst + i * 2, &v, 2);
        }
    }
    // The next block measures how late a sound started from this moment. The time isn't updated
    // when there is no context.
    ALu_LastMixTime.store(Clock_Microseconds());
}

void ALu_AdvanceSources(ALCdevice* device, int frames)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    for (ALsource* s = ctx->sourceHead; s; s = s->next) {
        // Unlike Eligible, this doesn't look at listenerMask, so a source this device doesn't play
        // still keeps its place in time.
        if (s->state != AL_PLAYING || !s->currentBuffer) continue;
        const ALbuffer* b = s->currentBuffer;
        const int64_t count = s->startOffsetFrames > 0 ? s->startOffsetFrames : (frames > 0 ? frames : 0);
        // 64 bits: a high pitch times a block overflows 32.
        const uint64_t acc = uint64_t(s->fraction) + uint64_t(ALu_Step(b, s->pitch, device->frequency)) * uint64_t(count);
        // Only the whole frames of the sum move the position; the fraction is kept, so no drift
        // builds up between blocks.
        uint64_t pos = uint64_t(s->positionFrames) + (acc >> kFractionBits);
        s->fraction = uint32_t(acc & kFractionMask);
        while (pos >= b->frames) {
            if (s->looping) {
                // An empty loop would never end.
                if (b->loopStart >= b->frames) {
                    pos = 0;
                    s->state = AL_STOPPED;
                    break;
                }
                pos = b->loopStart + (pos - b->loopStart) % (b->frames - b->loopStart);
                break;
            }
            if (s->queueHead) {
                // The overshoot carries into the next buffer: position 1700 in a 1000-frame buffer
                // becomes 700 in its successor. The loop repeats in case that one is shorter
                // still, and processed goes up once for each buffer left behind.
                pos -= b->frames;
                b = b->queueNext;
                s->currentBuffer = const_cast<ALbuffer*>(b);
                ++s->processed;
                if (b) continue;
            }
            // Reached when there is no queue or it has run out. After a queue currentBuffer is
            // null by now, while a source without one keeps its buffer.
            pos = 0;
            s->state = AL_STOPPED;
            break;
        }
        s->positionFrames = uint32_t(pos);
    }
}
