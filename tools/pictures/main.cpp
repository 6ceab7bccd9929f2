// draw_pictures [--sheet FILE] OUT FACES LIST...: draws every picture of the
// asset lists (JSON files of {"pictures": [...]}, and of {"cast": {...}}, the
// characters that pictures name) as one PNG file a frame into OUT, with
// glyphs from the font faces in FACES, and writes OUT/pictures.json, the
// manifest fragment that names them as texture-page images and gives the
// sprites their frames. The fragment is written last, every time: the build
// waits on it as the mark of a whole set. With --sheet, it also writes FILE,
// every frame of every picture on one sheet for review.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/pictures/paint.h"
#include "tools/pictures/picture_list.h"

namespace {

bool ReadFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string sheet;
    if (argc > 2 && std::string(argv[1]) == "--sheet") {
        sheet = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: draw_pictures [--sheet FILE] OUT FACES LIST...\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<pictures::Picture> all;
    pictures::Cast cast;
    std::string error;
    for (int i = 3; i < argc; ++i) {
        std::string text;
        if (!ReadFile(argv[i], &text)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        if (!pictures::ReadPictureList(text, argv[i], &all, &error, &cast)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    if (!pictures::ResolveCast(cast, &all, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::set<std::string> names;
    for (const pictures::Picture& p : all)
        if (!names.insert(p.name).second) {
            std::fprintf(stderr, "%s: drawn twice\n", p.name.c_str());
            return 1;
        }
    pictures::Faces faces(argv[2]);
    std::vector<uint8_t> png;
    for (const pictures::Picture& p : all)
        for (int f = 0; f < p.frames; ++f) {
            if (!pictures::PaintFrame(p, f, &faces, &png, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            const std::string path = out + "/" + pictures::FrameName(p, f) + ".png";
            if (!WriteFile(path, std::string(png.begin(), png.end()))) {
                std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
                return 1;
            }
        }
    if (!sheet.empty()) {
        if (!pictures::ContactSheet(all, &faces, &png, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!WriteFile(sheet, std::string(png.begin(), png.end()))) {
            std::fprintf(stderr, "%s: cannot be written\n", sheet.c_str());
            return 1;
        }
    }
    if (!WriteFile(out + "/pictures.json", pictures::ManifestFragment(all).dump(1) + "\n")) {
        std::fprintf(stderr, "%s/pictures.json: cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}
