/*
 * Turns images into texture pages and converts between pixels and PNG bytes. PackTexturePages
 * decodes the manifest's files, puts the builder's own images behind them and passes the list to
 * PackImages, which trims each image, packs one page after another until none is left, copies the
 * pixels with Blit and encodes each page. Entries keep the order of the images whatever page they
 * land on, and sprites and fonts refer to them by that position. EncodePng uses libpng's classic
 * interface with a jump on errors, DecodePng its simplified one, and PngLength only walks the
 * chunks.
 */
#include "tools/datafile/texture_pages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <png.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace datafile {

namespace {

// The defaults describe the single top-left pixel that stands for a fully transparent image.
struct Trimmed {
    int left = 0, top = 0, width = 1, height = 1;
};

// The smallest rectangle holding every pixel whose alpha is not 0; a fully
// transparent image keeps its top-left pixel.
Trimmed Trim(const RgbaImage& image)
{
    if (!image.trim) return {0, 0, image.width, image.height};
    int l = image.width, t = image.height, r = -1, b = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] != 0) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    if (r < 0) return {};
    // r and b are the last column and row with a visible pixel, hence the + 1: columns 3 to 7 are
    // 5 wide.
    return {l, t, r - l + 1, b - t + 1};
}

// Copies the trimmed rectangle to (x, y) of the page and repeats its edge
// pixels into the padding around it, so that filtering at the edges samples
// the image's own colours.
void Blit(const RgbaImage& image, const Trimmed& t, int padding, int x, int y, int pageSize, std::vector<uint8_t>* page)
{
    // The loops cover the padding too, and the clamp maps it to the nearest edge pixel. With a
    // width of 3 and a padding of 2, dx runs from -2 to 4 and reads columns 0, 0, 0, 1, 2, 2, 2.
    for (int dy = -padding; dy < t.height + padding; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= pageSize) continue;
        const int sy = t.top + std::clamp(dy, 0, t.height - 1);
        for (int dx = -padding; dx < t.width + padding; ++dx) {
            const int px = x + dx;
            if (px < 0 || px >= pageSize) continue;
            const int sx = t.left + std::clamp(dx, 0, t.width - 1);
            std::memcpy(page->data() + (size_t(py) * pageSize + px) * 4,
                        image.rgba.data() + (size_t(sy) * image.width + sx) * 4, 4);
        }
    }
}

// libpng hands over the file in pieces; the pointer given to png_set_write_fn is the output vector
// they are appended to.
void PngWriteTo(png_structp png, png_bytep bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}
void PngNoFlush(png_structp) {}
// libpng requires that its error function does not return, so this jumps back to the setjmp in
// EncodePng. The message is dropped and the caller only sees false.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

}  // namespace

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>* out)
{
    out->clear();
    // The exact size check is what keeps the row pointers built below inside the pixel buffer.
    if (image.width < 1 || image.height < 1 || image.rgba.size() != size_t(image.width) * image.height * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Built before the setjmp, so that a jump back does not pass over the vector's construction or
    // leave it half made.
    std::vector<png_bytep> rows(size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(image.rgba.data() + size_t(y) * image.width * 4);
    // setjmp returns 0 at first and a second time, with 1, when a later libpng call fails; both
    // structs are freed here in that case. The output may then hold part of a file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, PngWriteTo, PngNoFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out)
{
    png_image image;
    // The simplified interface expects a cleared struct with only the version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // Asking for RGBA between the two read calls makes libpng convert palette, grey and 16-bit
    // files to 4 bytes a pixel. PNG_IMAGE_SIZE depends on it, so it must be set before the buffer
    // is sized.
    image.format = PNG_FORMAT_RGBA;
    // The sides are checked before memory is taken: 16384 x 16384 pixels already need 1 GiB.
    // Leaving between begin and finish requires png_image_free.
    if (image.width < 1 || image.height < 1 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

size_t PngLength(const uint8_t* data, size_t size, int* width, int* height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 0;
    size_t at = 8;
    // 12 bytes are the length, type and checksum of an empty chunk. at never passes size, because
    // a chunk is skipped only after it was found to lie whole within the data, so the subtraction
    // cannot wrap.
    while (size - at >= 12) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12) return 0;
        if (std::memcmp(data + at + 4, "IHDR", 4) == 0 && length >= 8) {
            auto be = [&](size_t p) {
                return int(uint32_t(data[p]) << 24 | uint32_t(data[p + 1]) << 16 | uint32_t(data[p + 2]) << 8 |
                           data[p + 3]);
            };
            if (width) *width = be(at + 8);
            if (height) *height = be(at + 12);
        }
        at += 12 + length;
        // at is already behind the chunk, so its type is at - length - 8. An IHDR of 13 bytes at 8
        // moves at to 33, and 33 - 13 - 8 = 12 is where its type stands.
        if (std::memcmp(data + at - length - 8, "IEND", 4) == 0) return at;
    }
    return 0;
}

bool PackImages(const std::vector<RgbaImage>& images, int pageSize, int padding, TexturePages* out,
                std::string* error)
{
    *out = TexturePages{};
    // No images means no pages and success, whatever the page size says.
    if (images.empty()) return true;
    if (pageSize < 1 || pageSize > 16384 || padding < 0 || padding > 64) {
        *error = "texture pages: size must be 1..16384 and padding 0..64";
        return false;
    }
    std::vector<Trimmed> trims;
    for (const RgbaImage& image : images) {
        // Full sizes are stored in the entries as int16_t, which sets the limit of 32767.
        if (image.width < 1 || image.height < 1 || image.width > SHRT_MAX || image.height > SHRT_MAX ||
            image.rgba.size() != size_t(image.width) * image.height * 4) {
            *error = "image " + image.name + ": not a picture of 1..32767 pixels a side";
            return false;
        }
        trims.push_back(Trim(image));
        // An image that passes fits an empty page on its own, so a fresh page can take at least
        // one of those left.
        if (trims.back().width + 2 * padding > pageSize || trims.back().height + 2 * padding > pageSize) {
            *error = "image " + image.name + ": does not fit a texture page of " + std::to_string(pageSize) +
                     " pixels with its padding";
            return false;
        }
    }
    out->entries.resize(images.size());
    std::vector<size_t> left(images.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    for (int page = 0; !left.empty(); ++page) {
        // Small images (bullets, glyphs, sparks) are packed first, so that
        // they share as few pages as they fit: drawn mixed together, a batch
        // holds many of them only while they come from one page.
        std::vector<stbrp_rect> rects, large;
        for (size_t i : left) {
            // The side is measured after trimming and without padding: on a page of 2048, an image
            // up to 128 pixels long is small, since 128 * 16 = 2048. The id keeps the image's
            // index through the packing.
            const stbrp_rect r{int(i), trims[i].width + 2 * padding, trims[i].height + 2 * padding, 0, 0, 0};
            (std::max(trims[i].width, trims[i].height) * 16 <= pageSize ? rects : large).push_back(r);
        }
        const int small = int(rects.size());
        // With as many nodes as the page is wide, stb_rect_pack cannot run out of them and miss a
        // place that would fit.
        std::vector<stbrp_node> nodes(static_cast<size_t>(pageSize));
        stbrp_context context;
        stbrp_init_target(&context, pageSize, pageSize, nodes.data(), int(nodes.size()));
        if (small) stbrp_pack_rects(&context, rects.data(), small);
        // The same context is used again, so the large images are placed around the small ones on
        // this page.
        if (!large.empty()) stbrp_pack_rects(&context, large.data(), int(large.size()));
        rects.insert(rects.end(), large.begin(), large.end());
        std::vector<uint8_t> pixels(size_t(pageSize) * pageSize * 4, 0);
        std::vector<size_t> next;
        for (const stbrp_rect& r : rects) {
            const size_t i = size_t(r.id);
            if (!r.was_packed) {
                next.push_back(i);
                continue;
            }
            const Trimmed& t = trims[i];
            // The packed rectangle includes the padding, so the image itself starts that far
            // inside it.
            const int x = r.x + padding, y = r.y + padding;
            Blit(images[i], t, padding, x, y, pageSize, &pixels);
            PageEntry& e = out->entries[i];
            e.x = int16_t(x);
            e.y = int16_t(y);
            e.width = e.targetWidth = int16_t(t.width);
            e.height = e.targetHeight = int16_t(t.height);
            // The offsets say where the trimmed part lay in the full image, so that it can be
            // drawn in its old place.
            e.xOffset = int16_t(t.left);
            e.yOffset = int16_t(t.top);
            e.fullWidth = int16_t(images[i].width);
            e.fullHeight = int16_t(images[i].height);
            e.page = int16_t(page);
        }
        // A page that took nothing would be followed by the same attempt for ever.
        if (next.size() == left.size()) {
            *error = "texture pages: the images cannot be packed";
            return false;
        }
        // What is left was gathered small images first; sorting brings it back to the order of the
        // images for the next page.
        std::sort(next.begin(), next.end());
        left = std::move(next);
        RgbaImage pageImage{"page", pageSize, pageSize, std::move(pixels), false};
        out->pngs.emplace_back();
        if (!EncodePng(pageImage, &out->pngs.back())) {
            *error = "texture pages: a page cannot be encoded";
            return false;
        }
    }
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].embedded) out->embedded.push_back({images[i].name, uint32_t(i)});
    return true;
}

bool PackTexturePages(const TexturePageSpec& pages, const std::string& baseDir, TexturePages* out, std::string* error,
                      std::vector<RgbaImage>* decoded, const std::vector<RgbaImage>& more)
{
    std::vector<RgbaImage> images;
    for (const ImageSpec& s : pages.images) {
        // An absolute file path replaces baseDir in this join.
        const std::filesystem::path path = std::filesystem::path(baseDir) / s.file;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        RgbaImage image;
        // A file that cannot be opened gives no bytes and so gets the same message as a damaged
        // one.
        if (bytes.empty() || !DecodePng(bytes.data(), bytes.size(), &image)) {
            *error = "image " + s.name + ": " + path.string() + " is not a readable PNG file";
            return false;
        }
        image.name = s.name;
        image.embedded = s.embedded;
        images.push_back(std::move(image));
    }
    // The builder's images start at entry pages.images.size(), which is the number their users
    // must count from.
    images.insert(images.end(), more.begin(), more.end());
    if (!PackImages(images, pages.size, pages.padding, out, error)) return false;
    // Moved out only after packing, which still reads the pixels; on failure the caller's vector
    // is untouched.
    if (decoded) *decoded = std::move(images);
    return true;
}

}  // namespace datafile
