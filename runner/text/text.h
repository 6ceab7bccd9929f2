// Text state, line splitting, measuring and drawing in the current font.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CFontZK;

constexpr int32_t kNoWrap = 10000000;

// The lines of one call: each line starts at an index of the owned buffer and
// ends at the 0 written in place of its break.
struct TStringList {
    std::vector<uint16_t> buffer;
    std::vector<int32_t> starts;
    int32_t Count() const { return int32_t(starts.size()); }
    const uint16_t* Line(int32_t i) const { return buffer.data() + starts[size_t(i)]; }
};

void TStringList_Clear(TStringList* list);
int32_t UTF16_Length(const uint16_t* text);

void Text_Init();
void Text_Shutdown();
void Text_SetFont(int32_t font);
void Text_SetHAlign(int32_t align);
void Text_SetVAlign(int32_t align);
int32_t Text_GetFont();
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
// The font text is drawn and measured with: the current font, else the
// built-in default font.
CFontZK* Text_ResolveFont();

// Splits a UTF-8 text measured with `font`; never writes to `text`.
void Text_SplitLines(const char* text, int32_t wrapWidth, TStringList* list, CFontZK* font);
int32_t Text_Width(const char* text, int32_t separation, int32_t wrapWidth);
int32_t Text_Height(const char* text, int32_t separation, int32_t wrapWidth);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t wrapWidth);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t wrapWidth,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha);

// Line drawing of one font; colours are script colours, alpha 0..1.
void CFontZK_DrawString(CFontZK* f, float x, float y, const uint16_t* line, uint32_t colour, float alpha);
void CFontZK_DrawStringTransformed(CFontZK* f, float x, float y, const uint16_t* line, float xs, float ys,
                                   float angle, uint32_t colour, float alpha);
void CFontZK_DrawStringColour(CFontZK* f, float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2,
                              uint32_t c3, uint32_t c4, float alpha);
void CFontZK_DrawStringTransformedColour(CFontZK* f, float x, float y, const uint16_t* line, float xs, float ys,
                                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                         float alpha);
void Text_RegisterFunctions();
