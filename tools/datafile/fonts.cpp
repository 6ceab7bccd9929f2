// Fonts from their face files: every wanted character the face has is
// measured by the runner's glyph rules and drawn into one image per font,
// glyphs in rows a few pixels apart so that filtering never reaches a
// neighbour.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "runner/text/glyph_raster.h"
#include "tools/datafile/texture_pages.h"

namespace datafile {

namespace {

// Empty pixels LayOut leaves to the right of and below a glyph. It enters both the area estimate
// and the pen's steps, so the two agree on how much room a glyph takes.
constexpr int32_t kGap = 2;
// Where Debian's font packages put their faces.
const char* const kSystemFonts = "/usr/share/fonts/truetype";

// Owns the FreeType library. BuildFonts declares it before any Face, so it is destroyed after
// them; FT_Done_FreeType also frees the faces still open, and a later FT_Done_Face would then work
// on freed memory.
struct Library {
    FT_Library handle = nullptr;
    ~Library()
    {
        if (handle) FT_Done_FreeType(handle);
    }
};

// Owns one open face for one turn of the font loop. A null handle means there is nothing to close.
struct Face {
    FT_Face handle = nullptr;
    ~Face()
    {
        if (handle) FT_Done_Face(handle);
    }
};

// An absolute path is tried alone; a relative one is tried beside the manifest first and then in
// the system folder, so a game's own face wins over an installed one of the same name.
bool ReadFace(const std::string& file, const std::string& manifestDir, std::vector<uint8_t>* out)
{
    std::vector<std::filesystem::path> candidates;
    if (std::filesystem::path(file).is_absolute()) {
        candidates.push_back(file);
    } else {
        candidates.push_back(std::filesystem::path(manifestDir) / file);
        candidates.push_back(std::filesystem::path(kSystemFonts) / file);
    }
    // The first candidate that is a regular file decides the result: if it turns out unreadable or
    // empty the search ends with false and does not go on to the next folder.
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
        return !out->empty();
    }
    return false;
}

// Rows no wider than about the square root of the glyphs' area, and never
// wider than `maxWidth` unless one glyph is.
void LayOut(std::vector<FontGlyph>* glyphs, int32_t maxWidth, int32_t* width, int32_t* height)
{
    int64_t area = 0;
    int32_t widest = 1;
    for (const FontGlyph& g : *glyphs)
        if (g.width > 0 && g.height > 0) {
            area += int64_t(g.width + kGap) * int64_t(g.height + kGap);
            widest = std::max<int32_t>(widest, g.width);
        }
    // Ten glyphs of 10 x 14 count as 12 x 16 each, 1920 in all, so rows are 44 wide. The pen
    // stands at 0, 12, 24 and 36; the fourth glyph would end at 46 and starts a new row at y 16.
    // Four rows give an image 34 wide and 62 high.
    int32_t rowWidth = std::max(widest, int32_t(std::ceil(std::sqrt(double(area)))));
    if (maxWidth > 0) rowWidth = std::min(rowWidth, std::max(widest, maxWidth));
    int32_t x = 0, y = 0, rowHeight = 0;
    *width = *height = 1;
    for (FontGlyph& g : *glyphs) {
        // Skipped glyphs keep their record, so the glyph list stays in step with the indices
        // BuildFonts collects.
        if (g.width == 0 || g.height <= 0) continue;  // nothing to draw: stays at (0, 0)
        if (x > 0 && x + g.width > rowWidth) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        g.x = uint16_t(x);
        g.y = uint16_t(y);
        x += g.width + kGap;
        rowHeight = std::max<int32_t>(rowHeight, g.height);
        *width = std::max(*width, int32_t(g.x) + g.width);
        *height = std::max(*height, int32_t(g.y) + g.height);
    }
}

}  // namespace

bool BuildFonts(Game* game, const std::string& manifestDir, uint32_t firstEntry, std::vector<RgbaImage>* images,
                std::string* error)
{
    Library library;
    for (size_t i = 0; i < game->data.fonts.size(); ++i) {
        auto& slot = game->data.fonts[i];
        if (!slot || i >= game->fontWishes.size() || !game->fontWishes[i]) continue;
        // FreeType is started at the first font that has a wish, so a game without font files does
        // not need it at all.
        if (!library.handle && FT_Init_FreeType(&library.handle) != 0) {
            library.handle = nullptr;
            *error = "fonts: FreeType cannot be initialised";
            return false;
        }
        Font& f = *slot;
        const FontWish& wish = *game->fontWishes[i];
        const std::string where = "font " + f.name + ": ";
        // FT_New_Memory_Face reads from this buffer for as long as the face is open and makes no
        // copy. Being declared before the face, the buffer is released after it.
        std::vector<uint8_t> bytes;
        if (!ReadFace(wish.file, manifestDir, &bytes)) {
            *error = where + "no readable font file " + wish.file + " beside the manifest or in " + kSystemFonts;
            return false;
        }
        Face face;
        if (FT_New_Memory_Face(library.handle, bytes.data(), FT_Long(bytes.size()), 0, &face.handle) != 0) {
            face.handle = nullptr;
            *error = where + wish.file + " is not a font file FreeType can read";
            return false;
        }
        // FreeType takes sizes in 64ths of a point. At 96 dots per inch 12 points become 16
        // pixels.
        if (FT_Set_Char_Size(face.handle, 0, FT_F26Dot6(f.size) * 64, 96, 96) != 0) {
            *error = where + wish.file + " cannot be set to " + std::to_string(f.size) + " points";
            return false;
        }
        if (FT_Select_Charmap(face.handle, FT_ENCODING_UNICODE) != 0) {
            *error = where + wish.file + " has no Unicode character map";
            return false;
        }
        f.face = face.handle->family_name ? face.handle->family_name : "";
        f.glyphs.clear();
        // Runs parallel to f.glyphs: entry k is the face's index for glyph k, which the drawing
        // loop needs after the layout is known.
        std::vector<FT_UInt> indices;
        for (uint32_t c : wish.characters) {
            const FT_UInt index = FT_Get_Char_Index(face.handle, c);
            if (index == 0 || FT_Load_Glyph(face.handle, index, 0) != 0) continue;  // the face lacks it
            const GlyphBox box = Glyph_Measure(face.handle);
            f.glyphs.push_back({uint16_t(c), 0, 0, uint16_t(std::max(box.width, 0)),
                                int16_t(std::max(box.height, 0)), int16_t(box.shift), int16_t(box.offset)});
            indices.push_back(index);
        }
        int32_t width = 1, height = 1;
        // A page keeps its padding on both sides, so a 1024 page with padding 2 leaves rows of at
        // most 1020, unless a single glyph is wider.
        LayOut(&f.glyphs, game->pageSpec.size - 2 * game->pageSpec.padding, &width, &height);
        if (width > 32767 || height > 32767) {
            *error = where + "its glyphs do not fit one image of 32767 pixels a side";
            return false;
        }
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), kGlyphClear);
        for (size_t k = 0; k < f.glyphs.size(); ++k) {
            const FontGlyph& g = f.glyphs[k];
            if (g.width > 0 && g.height > 0)
                Glyph_Render(face.handle, indices[k], wish.antialias, pixels.data(), size_t(width), g.x, g.y,
                             g.width, g.height);
        }
        RgbaImage image;
        image.name = "font " + f.name;
        image.width = width;
        image.height = height;
        image.trim = false;  // glyph rectangles count from the image's corner
        image.rgba.reserve(pixels.size() * 4);
        // Splits each pixel into four bytes, lowest first, whatever the byte order of the machine.
        for (uint32_t p : pixels)
            image.rgba.insert(image.rgba.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
        // Has to be taken before push_back: the number of images already in the list is this
        // image's position.
        f.entry = firstEntry + uint32_t(images->size());
        images->push_back(std::move(image));
    }
    return true;
}

}  // namespace datafile
