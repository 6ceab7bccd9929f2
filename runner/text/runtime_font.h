// Fonts rasterised at run time from a font file: every character of the
// face's Unicode map has a record, and a glyph's image is drawn into a cache
// texture the first time it is looked up. Main thread only.
#pragma once
#include <cstdint>

class CFontZK;
struct GlyphRecord;
struct RuntimeFace;

constexpr uint16_t kNotCached = 0xFFFF;

// The starting edge of cache textures; values below 1 are refused.
bool RuntimeFont_SetTextureSize(int32_t size);
int32_t RuntimeFont_GetTextureSize();
void RuntimeFont_SetAntialias(bool on);
bool RuntimeFont_GetAntialias();

void RuntimeFont_InitLibrary();
// Loads the face into the font; on failure the font keeps no glyphs.
void RuntimeFont_Load(CFontZK* f, const char* file, int32_t size, bool bold, bool italic, int32_t first,
                      int32_t last);
// Puts a looked-up glyph into the cache when it is not there yet.
void RuntimeFont_Touch(CFontZK* f, GlyphRecord* g);
void RuntimeFont_Destroy(RuntimeFace* face);
// Cells and edge of a font's cache (0 without one).
int32_t RuntimeFont_CellCount(const CFontZK* f);
int32_t RuntimeFont_TextureEdge(const CFontZK* f);
