// A FONT chunk built in memory, and a font of known advances for layout.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/text/font.h"

// The fields stand in the order of the file's glyph record, so Write() can copy them straight
// across. The last three are signed; an offset may be negative.
struct GlyphSpec {
    uint16_t character;
    uint16_t x, y, width;
    int16_t height, shift, offset;
};

struct FontSpec {
    std::string name = "fnt";
    std::string face = "Face";
    int32_t size = 12;
    // Packed: the first character is in the low 16 bits, the character set in the next byte and
    // the antialias value in the top byte.
    uint32_t range = 32;
    int32_t last = 127;
    float xScale = 1, yScale = 1;
    std::vector<GlyphSpec> glyphs;
    // When false, nothing is written for the font and its slot in the offset table stays 0.
    bool present = true;
    // When false, the entry's page offset is written as 0.
    bool pageEntry = true;
    int16_t texture = 0;  // the page entry's texture id
};

// Builds the bytes front to back in one growing vector. Offsets stored in it count from the start
// of the file, not from the chunk body 8 bytes later, so Load() hands over both.
class FontFile {
public:
    // The data file: a FORM-like 8-byte header, the chunk body, then entries.
    explicit FontFile(const std::vector<FontSpec>& fonts)
    {
        bytes_.assign(8, 0);
        Put32(uint32_t(fonts.size()));
        const size_t table = bytes_.size();
        // Reserves the offset table and 512 zero bytes after it. The body length is taken here,
        // before any entry is written: one font gives 4 + 4 + 512 = 520, and the entries lie
        // beyond the body.
        bytes_.resize(bytes_.size() + fonts.size() * 4 + 512, 0);
        bodyLength_ = uint32_t(bytes_.size() - 8);
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (!fonts[i].present) continue;
            // Write() grows the vector and may move its storage, so the table's address is worked
            // out only after it returns.
            const uint32_t entry = Write(fonts[i]);
            std::memcpy(bytes_.data() + table + i * 4, &entry, 4);
        }
    }
    const uint8_t* Data() const { return bytes_.data(); }
    const uint8_t* Body() const { return bytes_.data() + 8; }
    uint32_t BodyLength() const { return bodyLength_; }
    size_t Size() const { return bytes_.size(); }
    bool Load() const { return Font_LoadFONT(Body(), BodyLength(), Data(), Size()); }
    // Points a glyph offset of the last written font past the end of the file.
    void BreakGlyph(size_t index) { std::memcpy(bytes_.data() + lastGlyphTable_ + index * 4, &kFar, 4); }

private:
    // Far larger than any file built here, yet still positive when read as a signed 32-bit number.
    static constexpr uint32_t kFar = 0x7FFFFFF0u;
    // Returns the offset of the value it appended, which Write() uses as the entry's address.
    uint32_t Put32(uint32_t v)
    {
        const uint32_t at = uint32_t(bytes_.size());
        bytes_.resize(at + 4);
        std::memcpy(bytes_.data() + at, &v, 4);
        return at;
    }
    uint32_t PutText(const std::string& t)
    {
        const uint32_t at = uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), t.begin(), t.end());
        bytes_.push_back(0);
        return at;
    }
    // Strings and page entry come before the entry that holds their offsets; the glyph table and
    // records follow it. The padding starts the entry on a multiple of 4 after texts of any length
    // and the 22-byte page.
    uint32_t Write(const FontSpec& f)
    {
        const uint32_t name = PutText(f.name), face = PutText(f.face);
        uint32_t page = 0;
        if (f.pageEntry) {
            while (bytes_.size() % 4) bytes_.push_back(0);
            page = uint32_t(bytes_.size());
            const int16_t e[11] = {0, 0, 256, 128, 0, 0, 256, 128, 256, 128, f.texture};
            bytes_.resize(page + 22);
            std::memcpy(bytes_.data() + page, e, 22);
        }
        while (bytes_.size() % 4) bytes_.push_back(0);
        const uint32_t entry = Put32(name);
        Put32(face);
        Put32(uint32_t(f.size));
        Put32(0);
        Put32(0);
        Put32(f.range);
        Put32(uint32_t(f.last));
        Put32(page);
        uint32_t bits;
        std::memcpy(&bits, &f.xScale, 4);
        Put32(bits);
        std::memcpy(&bits, &f.yScale, 4);
        Put32(bits);
        Put32(uint32_t(f.glyphs.size()));
        // Overwritten by each font written, which is why BreakGlyph() reaches only the last one.
        lastGlyphTable_ = bytes_.size();
        bytes_.resize(bytes_.size() + f.glyphs.size() * 4);
        for (size_t i = 0; i < f.glyphs.size(); ++i) {
            const GlyphSpec& g = f.glyphs[i];
            // Eight 16-bit fields make up the 16 bytes copied below.
            const GlyphRecord r{g.character, g.x, g.y, g.width, g.height, g.shift, g.offset, 0};
            const uint32_t at = uint32_t(bytes_.size());
            bytes_.resize(at + 16);
            std::memcpy(bytes_.data() + at, &r, 16);
            std::memcpy(bytes_.data() + lastGlyphTable_ + i * 4, &at, 4);
        }
        return entry;
    }

    std::vector<uint8_t> bytes_;
    uint32_t bodyLength_ = 0;
    size_t lastGlyphTable_ = 0;
};

// Letters advance 10, the space 5, 'W' 30; no glyph for the line feed.
inline std::vector<GlyphSpec> LayoutGlyphs()
{
    // The characters are listed out of code order on purpose for the lookup: the loader has to
    // sort them.
    std::vector<GlyphSpec> g;
    g.push_back({'W', 0, 0, 30, 16, 30, 0});
    for (char c = 'z'; c >= 'a'; --c) g.push_back({uint16_t(c), 0, 0, 9, 16, 10, 0});
    g.push_back({' ', 0, 0, 5, 16, 5, 0});
    g.push_back({'#', 0, 0, 9, 16, 10, 0});
    return g;
}
