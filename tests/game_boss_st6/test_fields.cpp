// The stage-6 boss's last fields as drawn and as they play: the disc onto
// the scrolling pattern and its turning ring, the surface lost or refused,
// the survival field's spirals, radius, stages and dissolving, and the
// final field's growth and the volleys its card starts.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr double kGrey = 8421504, kWhite = 16777215;
constexpr double kTileSprite = 450;  // s_tb_back_b
const std::string kDrawCalls = "draw_,surface_,shader_,texture_";

// One field's draw as its calls show it.
struct FieldDraw {
    bool found = false, created = false, targeted = false, reset = false;
    double target = -1;
    std::vector<std::vector<double>> clears, tiles;
    std::vector<std::vector<double>> disc;               // x y u v colour alpha
    std::vector<std::vector<std::vector<double>>> ring;  // strips of vertices
    int shader_sets = 0, shader_resets = 0;
    std::vector<double> blends;
    long first_clear = -1, disc_begins = -1, disc_ends = -1, first_shader = -1, first_reset_shader = -1;
    std::vector<std::string> calls;
};

bool Named(const std::string& call, const std::string& name) { return call.rfind(name, 0) == 0; }

// From the background surface's check up to the normal blend after the ring.
FieldDraw ReadFieldDraw(const HarnessTrace& t, long frame, double surface)
{
    FieldDraw d;
    const auto it = t.calls.find(frame);
    if (it == t.calls.end()) return d;
    const std::vector<std::string>& calls = it->second;
    const std::string exists = "surface_exists " + std::to_string(long(surface));
    size_t k = 0;
    for (; k + 1 < calls.size(); ++k)
        if (calls[k] == exists &&
            (Named(calls[k + 1], "surface_create 512 512") || Named(calls[k + 1], "surface_set_target ")))
            break;
    if (k + 1 >= calls.size()) return d;
    d.found = true;
    int mode = 0;  // 0 none, 4 disc, 5 ring strip
    bool added = false;
    for (; k < calls.size(); ++k) {
        const std::string& c = calls[k];
        const std::vector<double> a = CallArgs(c);
        const long at = long(d.calls.size());
        d.calls.push_back(c);
        if (Named(c, "surface_create ")) d.created = true;
        else if (Named(c, "surface_set_target ")) {
            d.targeted = true;
            d.target = a.at(0);
        } else if (Named(c, "surface_reset_target")) d.reset = true;
        else if (Named(c, "draw_clear_alpha ")) {
            if (d.first_clear < 0) d.first_clear = at;
            d.clears.push_back(a);
        } else if (Named(c, "draw_sprite_tiled_ext ")) d.tiles.push_back(a);
        else if (Named(c, "draw_primitive_begin_texture ")) {
            mode = int(a.at(0));
            if (mode == 4) d.disc_begins = at;
            if (mode == 5) d.ring.emplace_back();
        } else if (Named(c, "draw_primitive_end")) {
            if (mode == 4) d.disc_ends = at;
            mode = 0;
        } else if (Named(c, "draw_vertex_texture_colour ")) {
            if (mode == 4) d.disc.push_back(a);
            if (mode == 5) d.ring.back().push_back(a);
        } else if (Named(c, "shader_set ")) {
            if (d.first_shader < 0) d.first_shader = at;
            ++d.shader_sets;
        } else if (Named(c, "shader_reset")) {
            if (d.first_reset_shader < 0) d.first_reset_shader = at;
            ++d.shader_resets;
        } else if (Named(c, "draw_set_blend_mode ")) {
            d.blends.push_back(a.at(0));
            if (a.at(0) == 1) added = true;
            if (a.at(0) == 0 && added) break;
        }
    }
    return d;
}

double Distance(const std::vector<double>& v, double x, double y) { return std::hypot(v.at(0) - x, v.at(1) - y); }

// The angle at which the ring's texture starts: its first strip's first
// edge, on the side away from the centre.
double RingStart(const FieldDraw& d, double x, double y)
{
    const auto& strip = d.ring.at(0);
    const auto& far = Distance(strip.at(0), x, y) > Distance(strip.at(1), x, y) ? strip.at(0) : strip.at(1);
    return HeadingOf(x, y, far.at(0), far.at(1));
}

enum class Frame { kPainted, kSurfaceFreed, kTargetRefused, kNoSize, kNoAlpha };

struct BaseCase {
    long n;  // steps since the field was made
    Frame kind;
};

const BaseCase kBaseCases[] = {
    {1, Frame::kPainted},       {2, Frame::kPainted},   {20, Frame::kSurfaceFreed}, {21, Frame::kPainted},
    {30, Frame::kTargetRefused}, {31, Frame::kPainted}, {40, Frame::kNoSize},       {127, Frame::kPainted},
    {128, Frame::kPainted},     {129, Frame::kPainted}, {130, Frame::kNoAlpha},
};
constexpr long kBaseSteps = 130;
constexpr double kFx = 240, kFy = 160;

std::string At(long n) { return std::to_string(kAt + n); }

// The final card's field, which keeps still, drawn with the shaders off:
// its pattern offsets and ring angle by its age, a surface freed between
// frames made again and painted before the disc, a refused target leaving
// the screen and the target stack untouched, and no size or no alpha
// leaving only the ring.
TEST(TbFieldBase, ItsDrawFrameByFrame)
{
    const HarnessTrace t = PlayMade(
        "tb_field_sp6", kFx, kFy, kBaseSteps,
        {Rank(1), "free_surface=" + At(20), "jam=" + At(30), "set=" + At(40) + ":tb_field_sp6:size=0",
         "set=" + At(130) + ":tb_field_sp6:image_alpha=0", "-calls", At(1) + "-" + At(kBaseSteps), kDrawCalls,
         "-watch", "global.back_surface", "-watch-each", "tb_field_sp6.count", "-watch-each", "tb_field_sp6.size",
         "-watch-each", "st6_jam_off.jam_pushed", "-watch-each", "st6_jam_off.jam_popped", "-watch-each",
         "st6_jam_off.jam_balanced"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made field = t.MadeOf("tb_field_sp6").at(0);
    for (const BaseCase& c : kBaseCases) {
        SCOPED_TRACE("step " + std::to_string(c.n));
        const long f = kAt + c.n;
        const double n = double(c.n);
        EXPECT_EQ(t.EachNumber(f, "tb_field_sp6.count", field.id), n);
        const double surface = std::strtod(t.Watched(f - 1, "global.back_surface").c_str(), nullptr);
        const double now = std::strtod(t.Watched(f, "global.back_surface").c_str(), nullptr);
        const FieldDraw d = ReadFieldDraw(t, f, surface);
        ASSERT_TRUE(d.found);
        const double size = c.kind == Frame::kNoSize ? 0 : std::min(8 + n, 100.0);

        // The ring always: three strips at full alpha from size - 16 to
        // size + 16, its texture starting at 32 degrees a step.
        ASSERT_EQ(d.ring.size(), 3u);
        double outer = 0;
        for (const auto& strip : d.ring)
            for (const auto& v : strip) {
                EXPECT_EQ(v.at(5), 1);
                outer = std::max(outer, Distance(v, kFx, kFy));
            }
        EXPECT_NEAR(outer, size + 16, 1e-3);
        EXPECT_LT(Apart(RingStart(d, kFx, kFy), Wrap360(32 * n)), 1e-3);
        // No shaders; the blend mode additive for the ring, normal after.
        EXPECT_EQ(d.shader_sets, 0);
        EXPECT_EQ(d.blends, (std::vector<double>{1, 0}));

        if (c.kind == Frame::kTargetRefused) {
            // Neither the grey nor the pattern nor the disc, and no reset
            // of a target this draw never set: the stack ends as deep as it
            // began.
            EXPECT_TRUE(d.targeted);
            EXPECT_TRUE(d.clears.empty());
            EXPECT_TRUE(d.tiles.empty());
            EXPECT_FALSE(d.reset);
            EXPECT_TRUE(d.disc.empty());
            const auto pushed = t.EachOf(f, "st6_jam_off.jam_pushed"), popped = t.EachOf(f, "st6_jam_off.jam_popped");
            ASSERT_EQ(pushed.size(), 1u);
            EXPECT_GT(std::stod(pushed.begin()->second), 0);
            EXPECT_EQ(pushed.begin()->second, popped.begin()->second);
            EXPECT_EQ(t.EachOf(f, "st6_jam_off.jam_balanced").begin()->second, "1");
            continue;
        }

        // Painted into the background surface, made again when it was lost.
        EXPECT_EQ(d.created, c.kind == Frame::kSurfaceFreed);
        if (c.kind == Frame::kSurfaceFreed) {
            EXPECT_EQ(t.CallsNamed(f, "surface_free").size(), 1u);
            EXPECT_NE(now, surface);
        }
        EXPECT_EQ(d.target, now);
        ASSERT_EQ(d.clears.size(), 1u);
        EXPECT_EQ(d.clears[0], (std::vector<double>{kGrey, 1}));
        ASSERT_EQ(d.tiles.size(), 3u);
        const std::vector<double> layers[] = {
            {kTileSprite, 0, std::fmod(n, 128) - 128, std::fmod(n / 2, 128) - 128, 1, 1, kWhite, 1},
            {kTileSprite, 0, std::fmod(n / 3, 128) - 128, 0, 1, 1, kWhite, 1},
            {kTileSprite, 0, 128 - std::fmod(n / 2, 128), 128 - std::fmod(n, 128), 1, 1, kWhite, 0.5},
        };
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_EQ(d.tiles[k].size(), layers[k].size());
            for (size_t a = 0; a < layers[k].size(); ++a) EXPECT_NEAR(d.tiles[k][a], layers[k][a], 1e-9) << k << a;
        }
        EXPECT_TRUE(d.reset);

        // The disc after the painting: 36 triangles from the centre, each
        // point showing the surface at its room position + 16 in x.
        EXPECT_GT(d.disc_begins, d.first_clear);
        ASSERT_EQ(d.disc.size(), 108u);
        const double alpha = c.kind == Frame::kNoAlpha ? 0 : 1;
        for (size_t v = 0; v < d.disc.size(); ++v) {
            const auto& p = d.disc[v];
            EXPECT_NEAR(p.at(2), (p.at(0) + 16) / 512, 1e-9);
            EXPECT_NEAR(p.at(3), p.at(1) / 512, 1e-9);
            EXPECT_EQ(p.at(4), kWhite);
            EXPECT_EQ(p.at(5), alpha);
            const size_t corner = v % 3;
            EXPECT_NEAR(Distance(p, kFx, kFy), corner == 0 ? 0 : size, 1e-3) << v;
            if (corner != 0 && size > 0) {
                const double a = 10.0 * double(v / 3 + corner - 1);
                EXPECT_LT(Apart(HeadingOf(kFx, kFy, p.at(0), p.at(1)), Wrap360(a)), 1e-3) << v;
            }
        }
    }
}

// The mean colour of a square round (x, y).
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanOf(const SavedFrame& f, double x, double y, double half)
{
    Mean m;
    int n = 0;
    for (double v = y - half; v < y + half; ++v)
        for (double u = x - half; u < x + half; ++u, ++n) {
            const uint32_t c = f.At(u, v);
            m.r += SavedFrame::Red(c);
            m.g += SavedFrame::Green(c);
            m.b += SavedFrame::Blue(c);
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

// With the shaders on the disc and the ring go through the gradient map:
// the pattern in reds, the ring in blues; without them the pattern shows
// grey. Either way the draw leaves the blend normal and no shader set.
TEST(TbFieldBase, ItsColoursWithAndWithoutShaders)
{
    const long steps = 100, f = kAt + steps;
    SavedFrame on, off;
    for (bool shaders : {true, false}) {
        std::vector<std::string> tokens = {Rank(1), "-calls", At(steps) + "-" + At(steps), kDrawCalls, "-watch",
                                           "global.back_surface", "--shot", std::to_string(f)};
        if (shaders) tokens.push_back("shaders=1");
        SavedFrame* shot = shaders ? &on : &off;
        const HarnessTrace t = PlayMade("tb_field_sp6", kFx, kFy, steps, tokens, [&](const std::string& folder) {
            *shot = SavedFrame::Read(folder, f, SavedFrame::kStageScreen);
        });
        ASSERT_EQ(t.status, 0) << t.errors;
        const FieldDraw d =
            ReadFieldDraw(t, f, std::strtod(t.Watched(f, "global.back_surface").c_str(), nullptr));
        ASSERT_TRUE(d.found);
        ASSERT_FALSE(d.calls.empty());
        EXPECT_EQ(d.calls.back(), "draw_set_blend_mode 0");
        if (shaders) {
            // The strip set round the disc, and again round the ring.
            EXPECT_EQ(d.shader_sets, 2);
            EXPECT_EQ(d.shader_resets, 2);
            EXPECT_LT(d.first_shader, d.disc_begins);
            EXPECT_GT(d.first_reset_shader, d.disc_ends);
            EXPECT_EQ(d.calls[d.calls.size() - 2], "shader_reset");
        } else {
            EXPECT_EQ(d.shader_sets + d.shader_resets, 0);
        }
        ASSERT_FALSE(shot->Empty());
    }
    // Inside the disc, away from the ring.
    const Mean red = MeanOf(on, kFx + 40, kFy + 20, 10), grey = MeanOf(off, kFx + 40, kFy + 20, 10);
    EXPECT_GT(red.r, red.g + 25) << red.r << " " << red.g << " " << red.b;
    EXPECT_GT(red.r, red.b + 25);
    EXPECT_LT(std::fabs(grey.r - grey.g), 12) << grey.r << " " << grey.g << " " << grey.b;
    EXPECT_LT(std::fabs(grey.g - grey.b), 12);
    EXPECT_GT(grey.r, 40);
    // The ring on the rim, straight above the centre.
    const Mean ring = MeanOf(on, kFx, kFy - 100, 3);
    EXPECT_GT(ring.b, ring.r) << ring.r << " " << ring.g << " " << ring.b;
}

// ---- the survival cards' field ----

std::string MakeAt(long frame, const std::string& what) { return "make=" + std::to_string(frame) + ":" + what; }

// Made alone with a circling radius: its spirals from step 10, its radius
// and fade-in, its first stage at step 480 with the second set 1499 steps
// on, and its circling out to 120 in 480 steps.
TEST(TbFieldSp5, ItsSpiralsRadiusAndFirstStage)
{
    const long steps = 965, kCalled = 40;
    const std::string w = "tb_field_sp5.";
    const HarnessTrace t = PlaySt6(
        int(kAt + steps), {MakeAt(kAt, "tb_field_sp5:240:256:max_length=120"), Rank(1), "-calls",
                           At(1) + "-" + At(kCalled), "instance_create", "-watch-each", w + "size",
                           "-watch-each", w + "image_alpha", "-watch-each", w + "flag", "-watch-each", w + "length",
                           "-watch-each", w + "alarm[2]"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made field = t.MadeOf("tb_field_sp5").at(0);
    const int id = field.id;
    auto at = [&](const std::string& name, long n) { return t.EachNumber(kAt + n, w + name, id); };
    EXPECT_EQ(SoundsIn(t, kAt, "se_id_1"), 1);
    EXPECT_EQ(SoundsIn(t, kAt, "se_appear"), 1);

    // Six bullets on the rim every 2 steps from step 10, the spirals
    // turning apart by 2.7 degrees a volley. The rim lies off the view at
    // first, so the bullets are read as they are made.
    const double dirs[] = {0, -2.7, 5.4, -8.1, 10.8, -13.5};
    for (long f = kAt + 1; f <= kAt + kCalled; ++f) {
        const long k = (f - kAt - 10) / 2;
        const bool volley = f >= kAt + 10 && (f - kAt) % 2 == 0;
        const std::vector<std::string> made = t.CallsNamed(f, "instance_create");
        EXPECT_EQ(made.size(), volley ? 6u : 0u) << f;
        if (!volley || k >= 6) continue;
        const double size = t.EachNumber(f - 1, w + "size", id);
        double nearest = 360;
        for (const std::string& call : made) {
            const std::vector<double> a = CallArgs(call);
            ASSERT_GE(a.size(), 3u);
            EXPECT_NEAR(std::hypot(a[0] - 240, a[1] - 256), size, 1e-3) << f;
            nearest = std::min(nearest, Apart(HeadingOf(240, 256, a[0], a[1]), Wrap360(dirs[k])));
        }
        EXPECT_LT(nearest, 1e-3) << f;
    }
    const std::vector<long> volleys = FramesMaking(t, "tama_pyun_red");
    ASSERT_FALSE(volleys.empty());
    EXPECT_EQ(volleys.back(), kAt + steps - steps % 2);
    // A sound with the first volley; the next, 2 steps on, is too soon.
    EXPECT_EQ(SoundsIn(t, kAt + 10, "se_shot_m"), 1);
    EXPECT_EQ(SoundsIn(t, kAt + 12, "se_shot_m"), 0);
    for (long f : FramesSounding(t, "se_shot_m"))
        EXPECT_TRUE(f >= kAt + 10 && (f - kAt) % 2 == 0) << f;

    // From radius 512 down to 120 in 392 steps; alpha 1 after 50.
    const struct {
        long n;
        double size;
    } sizes[] = {{1, 511}, {100, 412}, {391, 121}, {392, 120}, {479, 120}, {900, 120}};
    for (const auto& s : sizes) EXPECT_EQ(at("size", s.n), s.size) << s.n;
    EXPECT_NEAR(at("image_alpha", 1), 0.02, 1e-6);
    EXPECT_LT(at("image_alpha", 49), 1);
    EXPECT_NEAR(at("image_alpha", 50), 1, 1e-6);
    EXPECT_EQ(at("image_alpha", 300), 1);

    // Stage 1 at 480, heard, with stage 2 due 1499 steps later; the field
    // moves out by 0.25 a step while circling clockwise.
    EXPECT_EQ(at("flag", 479), 0);
    EXPECT_EQ(at("flag", 480), 1);
    EXPECT_EQ(at("alarm[2]", 480), 1499);
    EXPECT_EQ(SoundsIn(t, kAt + 480, "se_appear"), 1);
    EXPECT_EQ(at("length", 479), 0);
    EXPECT_EQ(at("length", 480), 0.25);
    EXPECT_EQ(at("length", 958), 119.75);
    EXPECT_EQ(at("length", 959), 120);
    EXPECT_EQ(at("length", steps), 120);
    for (long n : {700L, 959L, steps}) {
        double x, y;
        ASSERT_TRUE(StoodAt(t, kAt + n, id, &x, &y));
        EXPECT_NEAR(std::hypot(x - 240, y - 256), at("length", n), 1e-3) << n;
        EXPECT_LT(Apart(HeadingOf(240, 256, x, y), Wrap360(-0.5 * double(n - 1))), 0.01) << n;
    }
}

struct StageCase {
    double max_length;
};
const StageCase kStageCases[] = {{120}, {0}};

class TbFieldSp5Stages : public testing::TestWithParam<StageCase> {};

// Its later stages brought forward: stage 2 brings the field back by 0.35
// a step with stage 3 due 479 steps later; stage 3 clears every enemy
// bullet, turns the Hard servants to their spirals 16 steps on or brings
// the others' volleys 20 steps sooner, and shrinks the field by 0.12 a
// step to 40. An interlude stands in as the servants' owner, without which
// they would go at once.
TEST_P(TbFieldSp5Stages, ItsLaterStages)
{
    const StageCase& c = GetParam();
    const bool circles = c.max_length > 0.5;
    const std::string w = "tb_field_sp5.";
    const long stage1 = 5, stage2 = 10, stage3 = 361, steps = 420;
    std::vector<std::string> tokens = {
        MakeAt(kAt, "tb_field_sp5:240:256:max_length=" + std::to_string(int(c.max_length))),
        "set=" + At(stage1 - 1) + ":tb_field_sp5:alarm[1]=1",
        "set=" + At(stage1 - 1) + ":tb_field_sp5:image_xscale=120",
        MakeAt(kAt + 340, "boss_st6_wait:240:-100"),
        "set=" + At(stage2 - 1) + ":tb_field_sp5:alarm[2]=1",
        MakeAt(kAt + 350, "sv_st6_sp5b:80:80"),
        MakeAt(kAt + 350, "sv_st6_sp5b:400:80"),
        MakeAt(kAt + 350, "sv_st6_sp5a:32:32"),
        "set=" + At(stage3 - 1) + ":tb_field_sp5:alarm[3]=1",
        "set=" + At(400) + ":tb_field_sp5:image_xscale=40.1",
        Rank(1), "-watch-each", w + "size", "-watch-each", w + "flag", "-watch-each", w + "length", "-watch-each",
        w + "alarm[3]", "-watch-each", "sv_st6_sp5b.alarm[0]", "-watch-each", "sv_st6_sp5b.alarm[1]",
        "-watch-each", "sv_st6_sp5a.next_base", "-watch-each", "sv_st6_sp5a.alarm[0]"};
    if (circles) tokens.push_back("set=" + At(stage2 - 1) + ":tb_field_sp5:length=120");
    const HarnessTrace t = PlaySt6(int(kAt + steps), tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int id = t.MadeOf("tb_field_sp5").at(0).id;
    auto at = [&](const std::string& name, long n) { return t.EachNumber(kAt + n, w + name, id); };

    EXPECT_EQ(at("flag", stage1), 1);
    EXPECT_EQ(at("flag", stage2), 2);
    EXPECT_EQ(at("alarm[3]", stage2), 479);
    EXPECT_EQ(SoundsIn(t, kAt + stage1, "se_appear"), circles ? 1 : 0);
    EXPECT_EQ(SoundsIn(t, kAt + stage2, "se_appear"), circles ? 1 : 0);
    if (circles) {
        // From 120 back to the centre in 343 steps, the last one clamped.
        EXPECT_NEAR(at("length", stage2), 119.65, 1e-9);
        EXPECT_NEAR(at("length", stage2 + 341), 0.3, 1e-9);
        EXPECT_EQ(at("length", stage2 + 342), 0);
        EXPECT_EQ(at("length", stage2 + 350), 0);
    } else {
        EXPECT_EQ(at("length", stage2 + 100), 0);
    }
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + stage3, id, &x, &y));
    EXPECT_NEAR(x, 240, 1e-3);
    EXPECT_NEAR(y, 256, 1e-3);

    // Stage 3: every bullet cancelled, with both sounds.
    EXPECT_EQ(at("flag", stage3 - 1), 2);
    EXPECT_EQ(at("flag", stage3), 3);
    EXPECT_EQ(SoundsIn(t, kAt + stage3, "se_appear"), 1);
    EXPECT_EQ(SoundsIn(t, kAt + stage3, "se_break_fairy"), 1);
    EXPECT_GT(t.Count(kAt + stage3 - 1, "tama_pyun_red"), 0);
    EXPECT_EQ(t.Count(kAt + stage3, "tama_pyun_red"), 0);
    const std::vector<Made> hard = t.MadeOf("sv_st6_sp5b"), easy = t.MadeOf("sv_st6_sp5a");
    ASSERT_EQ(hard.size(), 2u);
    ASSERT_EQ(easy.size(), 1u);
    EXPECT_EQ(t.EachNumber(kAt + stage3, "sv_st6_sp5a.next_base", easy[0].id), circles ? 240 : 220);
    for (const Made& s : hard) {
        if (circles) {
            EXPECT_EQ(t.EachNumber(kAt + stage3, "sv_st6_sp5b.alarm[0]", s.id), -1);
            EXPECT_EQ(t.EachNumber(kAt + stage3, "sv_st6_sp5b.alarm[1]", s.id), 16);
        } else {
            EXPECT_EQ(t.EachNumber(kAt + stage3, "sv_st6_sp5b.alarm[1]", s.id), -1);
        }
    }
    // The radius from 120 down by 0.12 a step, held at 40.
    EXPECT_NEAR(at("size", stage3), 119.88, 1e-4);
    EXPECT_NEAR(at("size", stage3 + 10), 118.68, 1e-3);
    EXPECT_EQ(at("size", 401), 40);
    EXPECT_EQ(at("size", steps), 40);

    // The Hard servants' spirals: six small blue bullets one way, six
    // orange the other, 64 out, turning 4.7 degrees apart every 20 steps.
    const std::vector<long> spirals = FramesMaking(t, "tama_tiger_s_ao");
    if (!circles) {
        EXPECT_TRUE(spirals.empty());
        return;
    }
    ASSERT_GE(spirals.size(), 2u);
    EXPECT_EQ(spirals[0], kAt + stage3 + 16);
    EXPECT_EQ(spirals[1], spirals[0] + 20);
    for (size_t k = 0; k < 2; ++k)
        for (const Made& s : hard) {
            std::vector<Made> blue, orange;
            for (const Made& b : MadeIn(t, "tama_tiger_s_ao", spirals[k]))
                if (std::hypot(b.x - s.x, b.y - s.y) < 65) blue.push_back(b);
            for (const Made& b : MadeIn(t, "tama_km_dai", spirals[k]))
                if (std::hypot(b.x - s.x, b.y - s.y) < 65) orange.push_back(b);
            ASSERT_EQ(blue.size(), 6u);
            ASSERT_EQ(orange.size(), 6u);
            const double turn = 4.7 * double(k);
            double nb = 360, no = 360;
            for (size_t j = 0; j < 6; ++j) {
                EXPECT_NEAR(std::hypot(blue[j].x - s.x, blue[j].y - s.y), 64, 1e-2);
                nb = std::min(nb, Apart(HeadingOf(s.x, s.y, blue[j].x, blue[j].y), Wrap360(turn)));
                no = std::min(no, Apart(HeadingOf(s.x, s.y, orange[j].x, orange[j].y), Wrap360(-turn)));
            }
            EXPECT_LT(nb, 0.01) << k;
            EXPECT_LT(no, 0.01) << k;
        }
}

INSTANTIATE_TEST_SUITE_P(Radii, TbFieldSp5Stages, testing::ValuesIn(kStageCases),
                         [](const testing::TestParamInfo<StageCase>& i) {
                             return i.param.max_length > 0.5 ? std::string("Circling") : std::string("Still");
                         });

// An orange bullet exactly on the rim dissolves; one a hundredth of a pixel farther, and any other kind inside, does not.
TEST(TbFieldSp5, ItDissolvesOrangeBulletsWithinItsRadius)
{
    const long steps = 10;
    const HarnessTrace t = PlaySt6(
        int(kAt + steps), {MakeAt(kAt, "tb_field_sp5:240:-256"), MakeAt(kAt, "tama_km_dai:240:256:speed=3"),
                           MakeAt(kAt, "tama_km_dai:240:256.01:speed=3"), MakeAt(kAt, "tama_km_dai:240:120"),
                           MakeAt(kAt, "tama_km_ao:240:100"), Rank(1), "-watch-each", "tama_km_dai.speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> orange = t.MadeOf("tama_km_dai"), blue = t.MadeOf("tama_km_ao");
    ASSERT_GE(orange.size(), 3u);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(t.DestroyedAt(orange[0].id), kAt + 1) << "on the rim";
    EXPECT_EQ(t.DestroyedAt(orange[1].id), -1) << "just outside";
    EXPECT_EQ(t.DestroyedAt(orange[2].id), kAt + 1) << "inside";
    EXPECT_EQ(t.DestroyedAt(blue[0].id), -1);
    EXPECT_NEAR(t.EachNumber(kAt + steps, "tama_km_dai.speed", orange[1].id), 3, 1e-6);
    // Each leaves its break where it was.
    std::vector<std::pair<double, double>> breaks;
    for (const Made& b : MadeIn(t, "ef_bullet_break2", kAt + 1)) breaks.emplace_back(b.x, b.y);
    std::sort(breaks.begin(), breaks.end());
    EXPECT_EQ(breaks, (std::vector<std::pair<double, double>>{{240, 120}, {240, 256}}));
}

// ---- the final card's field ----

struct Sp6Case {
    int rank;
    size_t bullets;
    double speed;
};
const Sp6Case kSp6Cases[] = {{1, 2, 3}, {7, 3, 3.6}, {16, 4, 4}};

class TbFieldSp6 : public testing::TestWithParam<Sp6Case> {};

// It grows from 8 to 100 in 92 steps and keeps still; it fires only once
// its alarm is set, then every 3 steps a ring on its rim by the rank, the
// bullets standing 10 steps and then turning a quarter to fly along it.
TEST_P(TbFieldSp6, ItGrowsAndFiresOnceStarted)
{
    const Sp6Case& c = GetParam();
    const long start = 100, steps = 180;
    const HarnessTrace t = PlaySt6(
        int(kAt + steps), {MakeAt(kAt, "tb_field_sp6:240:160"), "set=" + At(start) + ":tb_field_sp6:alarm[0]=60",
                           Rank(c.rank), "-watch-each", "tb_field_sp6.size", "-watch-each",
                           "tama_tiger_ki.mf_orig_speed", "-watch-each", "tama_tiger_ki.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made field = t.MadeOf("tb_field_sp6").at(0);
    EXPECT_EQ(SoundsIn(t, kAt, "se_id_1"), 1);
    EXPECT_EQ(SoundsIn(t, kAt, "se_appear"), 1);
    for (long n : {1L, 50L, 91L, 92L, 93L, steps})
        EXPECT_EQ(t.EachNumber(kAt + n, "tb_field_sp6.size", field.id), std::min(8.0 + double(n), 100.0)) << n;
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + steps, field.id, &x, &y));
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 160);

    const std::vector<long> volleys = FramesMaking(t, "tama_tiger_ki");
    ASSERT_FALSE(volleys.empty());
    EXPECT_EQ(volleys[0], kAt + start + 60);
    for (size_t k = 1; k < volleys.size(); ++k) EXPECT_EQ(volleys[k], volleys[k - 1] + 3);
    EXPECT_EQ(SoundsIn(t, volleys[0], "se_shot_m"), 1);
    for (size_t k = 0; k < 3; ++k) {
        const std::vector<Made> ring = MadeIn(t, "tama_tiger_ki", volleys[k]);
        ASSERT_EQ(ring.size(), c.bullets);
        double nearest = 360;
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - 240, b.y - 160), 100, 1e-2);
            EXPECT_NEAR(t.EachNumber(volleys[k], "tama_tiger_ki.mf_orig_speed", b.id), c.speed, 1e-6);
            nearest = std::min(nearest, Apart(HeadingOf(240, 160, b.x, b.y), Wrap360(8.3 * double(k))));
        }
        EXPECT_LT(nearest, 0.01) << k;
    }
    // A quarter turn after the wait, along the rim.
    const Made first = MadeIn(t, "tama_tiger_ki", volleys[0]).at(0);
    const double out = HeadingOf(240, 160, first.x, first.y);
    EXPECT_LT(Apart(t.EachNumber(volleys[0], "tama_tiger_ki.direction", first.id), out), 1e-3);
    EXPECT_LT(Apart(t.EachNumber(volleys[0] + 12, "tama_tiger_ki.direction", first.id), Wrap360(out + 90)), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ranks, TbFieldSp6, testing::ValuesIn(kSp6Cases),
                         [](const testing::TestParamInfo<Sp6Case>& i) { return "Rank" + std::to_string(i.param.rank); });

}  // namespace
