// background_get_texture and background_get_uvs as a game calls them: a data
// file whose code asks for them on its own background, on two made at run
// time and on an index that holds none, played by the bare runner.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/bytecode/bytecode_fixture.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"

namespace {

// show_uvs(label, uvs): one line of the label and every coordinate with six
// decimals. Scripts also run once without arguments when the game starts.
const char* const kShowUvs = R"(.args 2
    push.v self.argument_count
    push.i.i 0
    conv.i.v
    set.v.v eq
    bt skip
    push.v self.argument0
    pop.v.v local.line
    push.i.i 0
    conv.i.v
    pop.v.v local.i
top:
    push.v local.i
    push.v self.argument1
    call.i array_length_1d 1
    set.v.v lt
    bf done
    push.v local.line
    push.s " "
    conv.s.v
    add.v.v
    push.i.i 6
    conv.i.v
    push.i.i 0
    conv.i.v
    push.v local.i
    push.v self.argument1
    call.i array_get 2
    call.i string_format 3
    add.v.v
    pop.v.v local.line
    push.v local.i
    push.i.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.line
    call.i show_debug_message 1
    popz.v
skip:
    push.i.i 0
    conv.i.v
    ret.v
)";

// The create event's report on one background (`push` leaves its index on
// the stack): its coordinates, those of its texture handle, and the handle's
// kind and whether it is a texture id.
std::string Report(const std::string& label, const std::string& push)
{
    return "    push.i.i 0\n    conv.i.v\n" + push + "    call.i background_get_uvs 2\n    push.s \"" + label +
           "\"\n    conv.s.v\n    call.i show_uvs 2\n    popz.v\n" + push +
           "    call.i background_get_texture 1\n    call.i texture_get_uvs 1\n    push.s \"" + label +
           " handle\"\n    conv.s.v\n    call.i show_uvs 2\n    popz.v\n    push.s \"" + label +
           " pointer \"\n    conv.s.v\n" + push +
           "    call.i background_get_texture 1\n    call.i is_ptr 1\n    call.i string 1\n    add.v.v\n"
           "    push.s \" id \"\n    conv.s.v\n    add.v.v\n" +
           push +
           "    call.i background_get_texture 1\n    call.i texture_exists 1\n    call.i string 1\n    add.v.v\n"
           "    call.i show_debug_message 1\n    popz.v\n";
}

std::string Line(const std::string& label, const std::vector<double>& values)
{
    std::string line = label;
    for (double v : values) {
        char text[64];
        std::snprintf(text, sizeof text, " %.6f", v);
        line += text;
    }
    return line;
}

struct Ending {
    const char* what;
    const char* code;  // the create event's last lines
    int exitCode;      // -1: any failure
    const char* message;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

class BackgroundTextureGame : public BytecodeGame, public ::testing::WithParamInterface<Ending> {
protected:
    // A 40 x 30 image whose opaque part is 30 x 20, 4 pixels from the left
    // and 6 from the top: the page keeps it trimmed, with offsets.
    void WriteSky()
    {
        datafile::RgbaImage sky{"sky", 40, 30, std::vector<uint8_t>(40 * 30 * 4, 0)};
        for (int y = 6; y < 26; ++y)
            for (int x = 4; x < 34; ++x)
                for (int k = 0; k < 4; ++k) sky.rgba[(size_t(y) * 40 + size_t(x)) * 4 + size_t(k)] = 0xC0;
        std::vector<uint8_t> png;
        ASSERT_TRUE(datafile::EncodePng(sky, &png));
        WriteText("sky.png", std::string(png.begin(), png.end()));
    }

    static nlohmann::json Game(const std::string& ending)
    {
        nlohmann::json j = nlohmann::json::parse(R"({
          "header": {"game_name": "background_handles"},
          "room_order": ["rm"],
          "globals": [{"name": "copy", "slot": 0}, {"name": "made", "slot": 1}],
          "texture_pages": {"size": 64, "padding": 2, "images": [{"name": "sky", "file": "sky.png"}]},
          "backgrounds": [{"index": 0, "name": "bg_sky", "image": "sky"}],
          "scripts": [{"index": 0, "name": "show_uvs"}],
          "objects": [{"index": 0, "name": "obj", "events": [{"type": "Create"}]}],
          "rooms": [{"index": 0, "name": "rm", "instances": [{"object": "obj"}]}]
        })");
        const std::string setUp =
            "    push.i.i 0\n    conv.i.v\n    call.i background_duplicate 1\n    pop.v.v global.copy\n"
            "    push.i.i 255\n    conv.i.v\n    push.i.i 16\n    conv.i.v\n    push.i.i 24\n    conv.i.v\n"
            "    call.i background_create_colour 3\n    pop.v.v global.made\n";
        j["bytecode"]["code"]["tsl_Script_show_uvs"] = kShowUvs;
        j["bytecode"]["code"]["tsl_Object_obj_Create_0"] =
            setUp + Report("file", "    push.i.i 0\n    conv.i.v\n") + Report("copy", "    push.v global.copy\n") +
            Report("made", "    push.v global.made\n") + ending;
        return j;
    }

    // The data file's background: its entry's coordinates on its page.
    std::vector<double> FileUvs(const std::string& name)
    {
        const std::vector<uint8_t> bytes = Read(name + ".dat");
        datafile::DecodedFile f;
        EXPECT_TRUE(datafile::ReadDataFile(bytes.data(), bytes.size(), &f));
        const datafile::Background& b = *f.content.backgrounds.at(0);
        const datafile::PageEntry& e = f.content.pages.entries.at(size_t(b.entry));
        datafile::RgbaImage page;
        const std::vector<uint8_t>& png = f.content.pages.pngs.at(size_t(e.page));
        EXPECT_TRUE(datafile::DecodePng(png.data(), png.size(), &page));
        EXPECT_EQ(e.xOffset, 4);
        EXPECT_EQ(e.width, 30);
        const double w = page.width, h = page.height;
        return {e.x / w,
                e.y / h,
                (e.x + e.targetWidth) / w,
                (e.y + e.targetHeight) / h,
                double(e.xOffset),
                double(e.yOffset),
                double(e.width) / e.fullWidth,
                double(e.height) / e.fullHeight};
    }
};

TEST_P(BackgroundTextureGame, HandlesAndCoordinatesOfFileAndRunTimeBackgrounds)
{
    const Ending& ending = GetParam();
    WriteSky();
    std::string error, output;
    ASSERT_TRUE(Build(Game(ending.code), "game", &error)) << error;
    const int code = Play("game", &output);
    if (ending.exitCode >= 0) {
        EXPECT_EQ(code, ending.exitCode) << output;
    } else {
        EXPECT_NE(code, 0) << output;
    }

    const std::vector<double> file = FileUvs("game");
    const std::vector<double> whole = {0, 0, 1, 1, 0, 0, 1, 1};
    // The data file's background hands out its page entry, which is no
    // texture id; one made at run time, a duplicate included, its texture id
    // and the whole texture.
    ExpectInOrder(output, {Line("file", file), Line("file handle", file), "file pointer 1 id 0",
                           Line("copy", whole), Line("copy handle", whole), "copy pointer 1 id 1",
                           Line("made", whole), Line("made handle", whole), "made pointer 1 id 1"});
    if (*ending.message) {
        EXPECT_NE(output.find(ending.message), std::string::npos) << output;
    }
    EXPECT_EQ(output.find("Unable to find function"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BackgroundTextureGame,
    ::testing::Values(
        Ending{"end", "    call.i game_end 0\n    popz.v\n", 0, ""},
        Ending{"texture of a missing index", "    push.i.i 7\n    conv.i.v\n    call.i background_get_texture 1\n    popz.v\n",
               -1, "Trying to get texture from non-existing background."},
        Ending{"coordinates of a deleted background",
               "    push.v global.made\n    call.i background_delete 1\n    popz.v\n    push.i.i 0\n    conv.i.v\n"
               "    push.v global.made\n    call.i background_get_uvs 2\n    popz.v\n",
               -1, "Trying to get texture from non-existing background."}),
    [](const ::testing::TestParamInfo<Ending>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
