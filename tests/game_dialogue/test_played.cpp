// The dialogue room played by the play harness: a conversation driven by a
// recorded input, with the name plate's strips, and the spell background's drawing read from the calls
// of the trace (the arrival ring, the opening disc with its edge rings, the
// full picture, and the boss ring copied into the picture).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_names.h"
#include "tests/support/input_record.h"
#include "tests/support/play_trace.h"

namespace {

constexpr uint32_t kSeed = 7;
constexpr int kZ = 90;
constexpr double kWhite = 16777215;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kTriangleList = 4, kTriangleStrip = 5;
constexpr double kBackX = 240, kBackY = 160;  // where the room's spell background stands
// Positions and angles are single-precision instance values.
constexpr double kPlace = 1e-3;

// Runs the room for `frames` frames; `scripts` go into the save area's
// language folder first.
HarnessTrace PlayRoom(int frames, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& scripts = {})
{
    return Test_PlayHarness(PLAY_DIALOGUE, frames, kSeed, args, [&](const std::string& folder) {
        const std::filesystem::path jpn = std::filesystem::path(folder) / "shmup/language/jpn";
        std::filesystem::create_directories(jpn);
        for (const auto& [name, text] : scripts) std::ofstream(jpn / name, std::ios::binary) << text;
    });
}

// ---- a conversation from a recorded input ----

const char* const kTwoLines =
    "[chara0_0]\ntag=<show_p><talker_p>\nmessage=The ferry waits for nobody\n"
    "[chara0_1]\ntag=<show_e><talker_e><name_0>\nmessage=Then it will wait for me\n"
    "[chara0_2]\ntag=<end>\n"
    "[name_0]\ntitle=Keeper of the Ford\nname=Tansy\nspell=of the reeds\ncolor=7\n";

TEST(PlayedConversation, ARecordedAcceptAdvancesFromEachLinesFifteenthStep)
{
    // Z held alone in steps 13, 15, 28 and 30 (a record's entry k is step k + 1):
    // line 0 begins with the room, line 1 in step 15.
    std::vector<std::vector<int>> held(40);
    for (int step : {13, 15, 28, 30}) held[size_t(step - 1)] = {kZ};
    char folder[] = "/tmp/played_recordXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string record = std::string(folder) + "/input.rec";
    Test_WriteInputRecord(record, held);
    const HarnessTrace t =
        PlayRoom(40,
                 {"talk=t_two", "shaders=1", "-playback", record, "-watch-each", "talk_base.talk_count",
                  "-watch-each", "stand_board.active", "-watch-each", "stand_board.stand_id", "-calls", "20-20",
                  "shader_set,shader_reset,sprite_get_texture,draw_text_ext_transformed_colour"},
                 {{"t_two", kTwoLines}});
    std::filesystem::remove_all(folder);
    ASSERT_EQ(t.status, 0) << t.errors;

    auto line = [&](long frame) {
        const std::map<int, std::string> v = t.EachOf(frame, "talk_base.talk_count");
        return v.size() == 1 ? std::strtod(v.begin()->second.c_str(), nullptr) : -1.0;
    };
    for (long f = 1; f <= 14; ++f) EXPECT_EQ(line(f), 1) << "the press in step 13 comes too early; " << f;
    for (long f = 15; f <= 29; ++f) EXPECT_EQ(line(f), 2) << "step 28 is the new line's 13th; " << f;
    EXPECT_EQ(line(30), -1) << "the end line ends the conversation in its own step";
    long gone = -1;
    for (const auto& [frame, list] : t.destroyed)
        for (const auto& [id, object] : list)
            if (object == "talk_base") gone = frame;
    EXPECT_EQ(gone, 30);

    std::vector<long> advanced;
    for (const auto& [frame, sounds] : t.sounds)
        for (const std::string& s : sounds)
            if (s == "se_player_shot") advanced.push_back(frame);
    EXPECT_EQ(advanced, (std::vector<long>{15, 30}));

    // The player's portrait from the start, the opponent's from line 1, which
    // takes the word; the end sends both back.
    auto active = [&](long frame, const std::string& slot) {
        const std::map<int, std::string> ids = t.EachOf(frame, "stand_board.stand_id");
        const std::map<int, std::string> on = t.EachOf(frame, "stand_board.active");
        for (const auto& [id, s] : ids)
            if (s == slot && on.count(id)) return on.at(id);
        return std::string("none");
    };
    EXPECT_EQ(active(14, "0"), "1");
    EXPECT_EQ(active(14, "1"), "none");
    EXPECT_EQ(active(15, "0"), "0");
    EXPECT_EQ(active(15, "1"), "1");
    EXPECT_EQ(active(30, "0"), "0");
    EXPECT_EQ(active(30, "1"), "0");

    // The plate that line 1 brought: title and subtitle through the white
    // strip, the name through frame 7 of the names' strip.
    EXPECT_EQ(t.Count(20, "talk_name"), 1);
    std::map<std::string, std::string> strips;
    std::string strip = "none";
    bool strip_next = false;
    for (const std::string& c : t.calls.at(20)) {
        std::istringstream words(c);
        std::string name;
        words >> name;
        if (name == "shader_set") strip_next = true;
        if (name == "shader_reset") strip = "none";
        if (name == "sprite_get_texture" && strip_next) {
            long sprite = 0, frame = 0;
            words >> sprite >> frame;
            strip = std::to_string(sprite) + ":" + std::to_string(frame);
            strip_next = false;
        }
        if (name != "draw_text_ext_transformed_colour") continue;
        const size_t open = c.find('"'), close = c.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos) strips[c.substr(open + 1, close - open - 1)] = strip;
    }
    const std::string white = std::to_string(spr::s_grad_white) + ":0";
    EXPECT_EQ(strips["Keeper of the Ford"], white);
    EXPECT_EQ(strips["Tansy"], std::to_string(spr::s_grad_bossname) + ":7");
    EXPECT_EQ(strips["of the reeds"], white);
    EXPECT_EQ(strips["Then it will wait for me"], white) << "the line itself";
}

// ---- the spell background's drawing ----

// One primitive as the calls drew it, with what was in effect for it.
struct Primitive {
    int kind = -1;
    std::string texture;  // "surface", or "sprite N"
    int blend = 0;
    long strip = -1;       // the colour strip's sprite while the shader is set, else -1
    bool on_surface = false;
    std::vector<std::vector<double>> vertices;  // x, y, u, v, colour, alpha
};

std::vector<Primitive> Primitives(const HarnessTrace& t, long frame)
{
    std::vector<Primitive> out;
    const auto f = t.calls.find(frame);
    if (f == t.calls.end()) return out;
    std::string texture;
    int blend = kBlendNormal;
    long strip = -1;
    bool on_surface = false, strip_next = false;
    Primitive* open = nullptr;
    for (const std::string& c : f->second) {
        std::istringstream words(c);
        std::string name;
        words >> name;
        std::vector<double> n;
        for (std::string w; words >> w;) n.push_back(w == "ptr" ? NAN : std::strtod(w.c_str(), nullptr));
        if (name == "surface_set_target") on_surface = true;
        if (name == "surface_reset_target") on_surface = false;
        if (name == "draw_set_blend_mode") blend = int(n.at(0));
        if (name == "shader_set") strip_next = true;
        if (name == "shader_reset") strip = -1;
        if (name == "sprite_get_texture") {
            if (strip_next) strip = long(n.at(0));
            else texture = "sprite " + std::to_string(long(n.at(0)));
            strip_next = false;
        }
        if (name == "surface_get_texture") texture = "surface";
        if (name == "draw_primitive_begin_texture") {
            out.push_back({int(n.at(0)), texture, blend, strip, on_surface, {}});
            open = &out.back();
        }
        if (name == "draw_vertex_texture_colour" && open) open->vertices.push_back(n);
        if (name == "draw_primitive_end") open = nullptr;
    }
    return out;
}

std::vector<Primitive> Textured(const std::vector<Primitive>& all, const std::string& texture)
{
    std::vector<Primitive> out;
    for (const Primitive& p : all)
        if (p.texture == texture) out.push_back(p);
    return out;
}

std::string SpriteTexture(int32_t sprite) { return "sprite " + std::to_string(sprite); }

double Radians(double degrees) { return degrees * M_PI / 180; }

// A ring of `strips` strips about (cx, cy): strip j runs from `start` - j x
// 360 / strips in `pairs` steps of 360 / strips / (pairs - 1) degrees the
// other way round, each step an inner and an outer vertex.
void ExpectRing(const std::vector<Primitive>& ring, double cx, double cy, double inner, double outer, double start,
                int pairs, double colour, double alpha, const std::string& what)
{
    SCOPED_TRACE(what);
    const double span = 360.0 / double(ring.size()), step = span / double(pairs - 1);
    for (size_t j = 0; j < ring.size(); ++j) {
        const Primitive& p = ring[j];
        EXPECT_EQ(p.kind, kTriangleStrip);
        ASSERT_EQ(p.vertices.size(), size_t(2 * pairs)) << j;
        for (int k = 0; k < pairs; ++k) {
            const double a = Radians(start - double(j) * span - double(k) * step);
            for (int side = 0; side < 2; ++side) {
                const std::vector<double>& v = p.vertices[size_t(2 * k + side)];
                const double r = side == 0 ? inner : outer;
                EXPECT_NEAR(v[0], cx + r * std::cos(a), kPlace) << j << "," << k << "," << side;
                EXPECT_NEAR(v[1], cy - r * std::sin(a), kPlace) << j << "," << k << "," << side;
                EXPECT_EQ(v[4], colour);
                EXPECT_NEAR(v[5], alpha, 1e-6);
            }
        }
    }
}

// Begin steps of the room counted from 1: the background darkens through
// step 39, opens from step 40 (its size k (k + 1) / 4 after k opening steps)
// and covers the field from step 99. A boss ring stands at (200.3, 99.6).
const HarnessTrace& Arrival(bool shaders)
{
    static HarnessTrace runs[2];
    static bool played[2] = {false, false};
    const int k = shaders ? 1 : 0;
    if (!played[k]) {
        std::vector<std::string> args{"talk=none", "ring=200.3:99.6", "-watch-each", "bossback_shal.image_angle",
                                      "-watch-each", "boss_ring.image_alpha", "-watch-each", "boss_ring.image_angle"};
        if (shaders) args.push_back("shaders=1");
        for (const char* frame : {"20-20", "50-50", "80-80", "100-100"}) {
            args.insert(args.end(), {"-calls", frame,
                                     "draw_primitive,draw_vertex,draw_set_blend_mode,draw_surface,sprite_get_texture,"
                                     "surface_,shader_set,shader_reset"});
        }
        runs[k] = PlayRoom(100, args);
        played[k] = true;
    }
    return runs[k];
}

double EachNumber(const HarnessTrace& t, long frame, const std::string& expression)
{
    const std::map<int, std::string> v = t.EachOf(frame, expression);
    return v.size() == 1 ? std::strtod(v.begin()->second.c_str(), nullptr) : NAN;
}

// Step 20: the arrival ring, radius 400 - 10 x 20 and half-width 200 - 5 x
// 20, grey 127, added, through the holy strip; no disc yet.
TEST(SpellBackDrawing, TheArrivalRingShrinksOntoTheBoss)
{
    const HarnessTrace& t = Arrival(true);
    ASSERT_EQ(t.status, 0) << t.errors;
    const double angle = EachNumber(t, 20, "bossback_shal.image_angle");
    ASSERT_FALSE(std::isnan(angle));
    const std::vector<Primitive> all = Primitives(t, 20);
    std::vector<Primitive> ring;
    for (const Primitive& p : Textured(all, SpriteTexture(spr::s_bossback_ring))) {
        EXPECT_FALSE(p.on_surface);
        EXPECT_EQ(p.blend, kBlendAdd);
        EXPECT_EQ(p.strip, spr::s_grad_bholy);
        ring.push_back(p);
    }
    ASSERT_EQ(ring.size(), 3u) << "three repeats round the circle";
    ExpectRing(ring, kBackX, kBackY, 100, 300, angle, 13, 127 * 65793.0, 1, "arrival ring");
    EXPECT_TRUE(Textured(all, "surface").empty()) << "no disc while it darkens";
}

// Step 50, the 11th opening step: the disc of radius 33 is a window onto
// the picture, and two rings edge it, at 33 and 66 with half-width 33.
TEST(SpellBackDrawing, TheOpeningDiscShowsThePictureInsideItsEdgeRings)
{
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "with shaders" : "without shaders");
        const HarnessTrace& t = Arrival(shaders);
        ASSERT_EQ(t.status, 0) << t.errors;
        const double angle = EachNumber(t, 50, "bossback_shal.image_angle");
        const std::vector<Primitive> all = Primitives(t, 50);

        const std::vector<Primitive> disc = Textured(all, "surface");
        ASSERT_EQ(disc.size(), 1u);
        const Primitive& d = disc[0];
        EXPECT_EQ(d.kind, kTriangleList);
        EXPECT_FALSE(d.on_surface);
        EXPECT_EQ(d.blend, kBlendNormal);
        EXPECT_EQ(d.strip, shaders ? spr::s_bossgrad_shal : -1);
        ASSERT_EQ(d.vertices.size(), 108u);
        for (int i = 0; i < 36; ++i) {
            const double corners[3][2] = {
                {kBackX, kBackY},
                {kBackX + 33 * std::cos(Radians(10 * i)), kBackY - 33 * std::sin(Radians(10 * i))},
                {kBackX + 33 * std::cos(Radians(10 * (i + 1))), kBackY - 33 * std::sin(Radians(10 * (i + 1)))}};
            for (int c = 0; c < 3; ++c) {
                const std::vector<double>& v = d.vertices[size_t(3 * i + c)];
                EXPECT_NEAR(v[0], corners[c][0], kPlace) << i << "," << c;
                EXPECT_NEAR(v[1], corners[c][1], kPlace) << i << "," << c;
                // Each vertex samples the picture where it stands in the room.
                EXPECT_NEAR(v[2], (v[0] + 16) / 512, 1e-9) << i << "," << c;
                EXPECT_NEAR(v[3], v[1] / 512, 1e-9) << i << "," << c;
                EXPECT_EQ(v[4], kWhite);
                EXPECT_EQ(v[5], 1);
            }
        }
        // The corners fixed by the numbers alone.
        EXPECT_EQ(d.vertices[1][0], 273);
        EXPECT_EQ(d.vertices[1][2], 289.0 / 512);
        EXPECT_NEAR(d.vertices[3 * 8 + 2][1], 127, 1e-9);

        std::vector<Primitive> edges;
        for (const Primitive& p : Textured(all, SpriteTexture(spr::s_bossback_ring))) {
            EXPECT_FALSE(p.on_surface);
            EXPECT_EQ(p.blend, kBlendAdd);
            EXPECT_EQ(p.strip, shaders ? spr::s_grad_byellow : -1);
            edges.push_back(p);
        }
        ASSERT_EQ(edges.size(), 6u);
        ExpectRing({edges.begin(), edges.begin() + 3}, kBackX, kBackY, 0, 66, angle, 13, kWhite, 1, "inner ring");
        ExpectRing({edges.begin() + 3, edges.end()}, kBackX, kBackY, 33, 99, angle, 13, 192 * 65793.0, 1,
                   "outer ring");
    }
}

// Step 100: the whole picture laid at (-16, 0) through the member's strip,
// neither disc nor rings.
TEST(SpellBackDrawing, TheFullPictureCoversTheFieldThroughItsStrip)
{
    const HarnessTrace& t = Arrival(true);
    ASSERT_EQ(t.status, 0) << t.errors;
    const auto& calls = t.calls.at(100);
    long strip = -1;
    bool strip_next = false;
    std::vector<std::string> shown;
    for (const std::string& c : calls) {
        if (c.rfind("shader_set", 0) == 0) strip_next = true;
        if (c.rfind("sprite_get_texture ", 0) == 0 && strip_next) {
            strip = std::strtol(c.c_str() + 19, nullptr, 10);
            strip_next = false;
        }
        if (c.rfind("shader_reset", 0) == 0) strip = -1;
        if (c.rfind("draw_surface ", 0) == 0) shown.push_back(c.substr(c.find(' ', 13)) + " strip " + std::to_string(strip));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{" -16 0 strip " + std::to_string(spr::s_bossgrad_shal)}));
    const std::vector<Primitive> all = Primitives(t, 100);
    EXPECT_TRUE(Textured(all, "surface").empty());
    EXPECT_TRUE(Textured(all, SpriteTexture(spr::s_bossback_ring)).empty()) << "no edge rings";
}

// The boss ring goes into the picture at its surface position, as a band
// 16 wide at half its alpha and one 64 wide at a quarter turning the
// other way; in step 50 the ring is still transparent, in step 80 it is
// 0.105 opaque and turned by 120 degrees.
TEST(SpellBackDrawing, TheBossRingIsCopiedIntoThePictureAtHalfAndAQuarterOfItsAlpha)
{
    const HarnessTrace& t = Arrival(false);
    ASSERT_EQ(t.status, 0) << t.errors;
    const struct {
        long frame;
        double alpha, angle;
    } cases[] = {{50, 0, 75}, {80, 0.105, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_NEAR(EachNumber(t, c.frame, "boss_ring.image_alpha"), c.alpha, 1e-6);
        EXPECT_NEAR(EachNumber(t, c.frame, "boss_ring.image_angle"), c.angle, 1e-6);
        const std::vector<Primitive> copies = Textured(Primitives(t, c.frame), SpriteTexture(spr::s_boss_ring));
        ASSERT_EQ(copies.size(), 4u) << "two repeats for each of the two bands";
        for (const Primitive& p : copies) {
            EXPECT_TRUE(p.on_surface);
            EXPECT_EQ(p.blend, kBlendAdd);
        }
        // round(200.3 + 16), round(99.6): surface x is room x + 16.
        ExpectRing({copies.begin(), copies.begin() + 2}, 216, 100, 212, 228, c.angle, 19, kWhite, c.alpha * 0.5,
                   "narrow band");
        ExpectRing({copies.begin() + 2, copies.end()}, 216, 100, 188, 252, -c.angle, 19, kWhite, c.alpha * 0.25,
                   "wide band");
    }
}

}  // namespace
