// Packing images onto texture pages: each image is trimmed of its transparent
// border, the trimmed rectangles are packed (with padding against filtering
// bleed) onto pages of one size, those no longer than a sixteenth of a page
// first, and the pages are encoded as PNG. The same images give the same
// bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/model.h"

namespace datafile {

// 8-bit RGBA pixels, rows top to bottom.
struct RgbaImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool embedded = false;
    bool trim = true;  // false: packed whole, its transparent border kept
};

bool PackImages(const std::vector<RgbaImage>& images, int pageSize, int padding, TexturePages* out,
                std::string* error);
// Reads the manifest's PNG files (relative paths from baseDir) and packs
// them; the decoded images, in the manifest's order, when asked.
// Images made by the builder itself (`more`) follow them.
bool PackTexturePages(const TexturePageSpec& pages, const std::string& baseDir, TexturePages* out, std::string* error,
                      std::vector<RgbaImage>* decoded = nullptr, const std::vector<RgbaImage>& more = {});

// Fills the game's sprites from their frame images (the manifest's images,
// in order): size, automatic or full box, packed masks of precise sprites.
bool BuildSprites(Game* game, const std::vector<RgbaImage>& images, std::string* error);

// Rasterises the game's fonts whose manifest names a face file: one image
// per font (appended to `images`), its glyph records and its page entry,
// counted from `firstEntry`, the entry of the first image appended. Face
// files are looked for beside the manifest, then in the system's font folder.
bool BuildFonts(Game* game, const std::string& manifestDir, uint32_t firstEntry, std::vector<RgbaImage>* images,
                std::string* error);

// PNG in memory, both ways (8-bit RGBA); false on a damaged file.
bool EncodePng(const RgbaImage& image, std::vector<uint8_t>* out);
bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out);
// The length of the PNG file at data (through its IEND chunk), 0 when none
// lies whole within size bytes; its width and height when asked.
size_t PngLength(const uint8_t* data, size_t size, int* width = nullptr, int* height = nullptr);

}  // namespace datafile
