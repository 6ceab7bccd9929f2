/*
 * Colours cross between packed integers and byte triples here. Colour_ToHSV swaps red and blue and
 * hands over to Colour_RGBToHSV; Colour_FromHSV runs Colour_HSVToRGB and packs its blue, green,
 * red triple back into a script colour. Floats in 0..1 carry the sums between, and ToByte brings
 * results back to bytes. Colour_Merge stands apart and works on the channels directly.
 */
#include "runner/graphics/colour.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t ToByte(double x)
{
    // Halves round up, and the clamp comes before the cast because a double outside 0..255 has no
    // defined conversion to uint8_t.
    const double v = std::floor(x + 0.5);
    return uint8_t(std::clamp(v, 0.0, 255.0));
}
}  // namespace

void ColourTriple_Set(ColourTriple* t, uint8_t a, uint8_t b, uint8_t c)
{
    t->b[0] = a;
    t->b[1] = b;
    t->b[2] = c;
}

void ColourTriple_SetReversed(ColourTriple* t, uint8_t a, uint8_t b, uint8_t c) { ColourTriple_Set(t, c, b, a); }

uint32_t ColourTriple_Pack(const ColourTriple& t) { return uint32_t(t.b[0]) * 65536 + uint32_t(t.b[1]) * 256 + t.b[2]; }

void Colour_RGBToHSV(ColourTriple* out, uint32_t colour)
{
    const float r = float((colour >> 16) & 0xff) / 255.0f;
    const float g = float((colour >> 8) & 0xff) / 255.0f;
    const float b = float(colour & 0xff) / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float value = mx;
    const float saturation = mx == 0 ? 0.0f : (mx - mn) / mx;
    float hue = 0;
    if (saturation != 0) {
        const float d = mx - mn;
        if (r == mx) hue = (g - b) * 60 / d;
        else if (g == mx) hue = (b - r) * 60 / d + 120;
        else hue = (r - g) * 60 / d + 240;
        // Reds that lean to blue come out negative: red 255, green 0, blue 128 gives about -30, so
        // 330 degrees, stored as 234.
        if (hue < 0) hue += 360;
    }
    ColourTriple_Set(out, ToByte(double(hue) * 255 / 360), ToByte(double(saturation) * 255),
                     ToByte(double(value) * 255));
}

void Colour_HSVToRGB(ColourTriple* out, const ColourTriple& hsv)
{
    float h = float(hsv.b[0]) * 360 / 255;
    // Byte 255 means 360 degrees, the same red as byte 0; without the wrap it would reach sector
    // 6.
    if (h >= 360) h = 0;
    const float s = float(hsv.b[1]) / 255, v = float(hsv.b[2]) / 255;
    float red = v, green = v, blue = v;
    if (s != 0) {
        h /= 60;
        const int i = int(h);
        const float f = h - float(i);
        const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
        case 0: red = v, green = t, blue = p; break;
        case 1: red = q, green = v, blue = p; break;
        case 2: red = p, green = v, blue = t; break;
        case 3: red = p, green = q, blue = v; break;
        case 4: red = t, green = p, blue = v; break;
        default: red = v, green = p, blue = q; break;
        }
    }
    ColourTriple_Set(out, ToByte(double(blue) * 255), ToByte(double(green) * 255), ToByte(double(red) * 255));
}

void Colour_ToHSV(ColourTriple* out, uint32_t scriptColour)
{
    const uint32_t rgb = ((scriptColour & 0xff) << 16) | (scriptColour & 0xff00) | ((scriptColour >> 16) & 0xff);
    Colour_RGBToHSV(out, rgb);
}

uint32_t Colour_FromHSV(const ColourTriple& hsv)
{
    ColourTriple rgb;
    Colour_HSVToRGB(&rgb, hsv);
    return uint32_t(rgb.b[0]) * 65536 + uint32_t(rgb.b[1]) * 256 + rgb.b[2];
}

uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float amount)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = double((c1 >> shift) & 0xff), b = double((c2 >> shift) & 0xff);
        const double v = std::nearbyint(a * (1 - double(amount)) + b * double(amount));
        // Kept to 8 bits; an amount outside 0..1 may leave the range.
        const int64_t n = std::isfinite(v) ? int64_t(std::clamp(v, -1e15, 1e15)) : 0;
        // The mask wraps and does not saturate: 0 and 200 merged by 2 give 400, stored as 144.
        out |= uint32_t(n & 0xff) << shift;
    }
    return out;
}
