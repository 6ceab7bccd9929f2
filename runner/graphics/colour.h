// Script colours (0x00BBGGRR) to and from hue-saturation-value triples, and
// the per-channel blend of two colours.
#pragma once
#include <cstdint>

// Three bytes. As HSV: hue (0..255 for 0..360 degrees), saturation, value.
// As the RGB the HSV conversion gives: blue, green, red.
struct ColourTriple {
    uint8_t b[3];
};

void ColourTriple_Set(ColourTriple* t, uint8_t a, uint8_t b, uint8_t c);
void ColourTriple_SetReversed(ColourTriple* t, uint8_t a, uint8_t b, uint8_t c);
uint32_t ColourTriple_Pack(const ColourTriple& t);

// colour is 0x00RRGGBB.
void Colour_RGBToHSV(ColourTriple* out, uint32_t colour);
void Colour_HSVToRGB(ColourTriple* out, const ColourTriple& hsv);
void Colour_ToHSV(ColourTriple* out, uint32_t scriptColour);
uint32_t Colour_FromHSV(const ColourTriple& hsv);
// The amount is not clamped; channels round to nearest, ties to even.
uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float amount);
