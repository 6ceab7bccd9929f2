// Sprites from their frame images: size, bounding box and packed masks.
#include <algorithm>
#include <map>

#include "tools/datafile/texture_pages.h"

namespace datafile {

namespace {

bool Opaque(const RgbaImage& image, int x, int y) { return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] != 0; }

// One packed mask of the pixels set in any of the frames.
void PackMask(Sprite* s, const std::vector<const RgbaImage*>& frames)
{
    const size_t rowBytes = (size_t(s->width) + 7) / 8;
    const size_t start = s->masks.size();
    s->masks.resize(start + rowBytes * size_t(s->height), 0);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            for (const RgbaImage* f : frames)
                if (Opaque(*f, x, y)) {
                    s->masks[start + size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
                    break;
                }
    ++s->maskCount;
}

}  // namespace

bool BuildSprites(Game* game, const std::vector<RgbaImage>& images, std::string* error)
{
    std::map<std::string, uint32_t> byName;
    for (size_t i = 0; i < images.size(); ++i) byName[images[i].name] = uint32_t(i);
    for (size_t index = 0; index < game->data.sprites.size(); ++index) {
        auto& slot = game->data.sprites[index];
        if (!slot || index >= game->spriteSpecs.size()) continue;
        Sprite& s = *slot;
        const SpriteSpec& wanted = game->spriteSpecs[index];
        std::vector<const RgbaImage*> frames;
        s.frames.clear();
        for (const std::string& name : wanted.frames) {
            const auto it = byName.find(name);
            if (it == byName.end()) {
                *error = "sprite " + s.name + ": no image " + name;
                return false;
            }
            s.frames.push_back(it->second);
            frames.push_back(&images[it->second]);
        }
        if (frames.empty()) continue;
        s.width = frames[0]->width;
        s.height = frames[0]->height;
        for (const RgbaImage* f : frames)
            if (f->width != s.width || f->height != s.height) {
                *error = "sprite " + s.name + ": frame " + f->name + " is not the size of the first";
                return false;
            }
        if (s.bboxMode == 1) {
            s.bboxLeft = 0, s.bboxTop = 0, s.bboxRight = s.width - 1, s.bboxBottom = s.height - 1;
        } else if (s.bboxMode == 0) {
            int l = s.width, t = s.height, r = -1, b = -1;
            for (const RgbaImage* f : frames)
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        if (Opaque(*f, x, y)) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            if (r < 0) l = t = r = b = 0;
            s.bboxLeft = l, s.bboxTop = t, s.bboxRight = r, s.bboxBottom = b;
        }
        s.masks.clear();
        s.maskCount = 0;
        if (s.collisionKind != 1) continue;
        if (wanted.separateMasks) {
            for (const RgbaImage* f : frames) PackMask(&s, {f});
        } else {
            PackMask(&s, frames);
        }
    }
    return true;
}

}  // namespace datafile
