// How the bombs draw: subtractive circles over the field, and the blend
// mode put back to normal before every draw event ends.
#include <sstream>

#include "tests/game_bombs/bomb_trace.h"

namespace {
// One logged call taken apart: the name, then its arguments in logged order. For draw_sprite_ext
// argument 0 is the sprite and 4 the horizontal scale.
struct Call {
    std::string name;
    std::vector<double> args;
};

std::vector<Call> DrawCalls(const PlayerTrace& t, long frame)
{
    std::vector<Call> out;
    const auto f = t.calls.find(frame);
    // A frame without logged calls gives an empty list, so a caller's loop over it checks nothing;
    // the count taken after the loop is what fails then.
    if (f == t.calls.end()) return out;
    for (const std::string& line : f->second) {
        std::istringstream in(line);
        Call c;
        in >> c.name;
        for (std::string w; in >> w;) c.args.push_back(std::atof(w.c_str()));
        out.push_back(c);
    }
    return out;
}

// Gives -1 when frame 1 has no such note or the note is too short; a caller must rule that out
// before comparing it with drawn sprites.
double SpriteId(const PlayerTrace& t, size_t k)
{
    const std::vector<NoteLine> ids = NotesAt(t, 1, "sprites");
    return ids.empty() || ids[0].values.size() <= k ? -1 : ids[0].values[k];
}

TEST(BombDrawing, CirclesDarkenSubtractivelyAndTheBlendIsNormalAfterEveryDraw)
{
    struct Case {
        const char* chara;
        size_t sprite;      // of the "sprites" note
        size_t per_frame;   // subtractive draws of the bomb
        double scale_rate;  // the circle's growth per step
    };
    for (const Case& c : {Case{"eldy", 0, 2, 0.3}, Case{"diana", 1, 1, 0.2}}) {
        SCOPED_TRACE(c.chara);
        const PlayerTrace t = PlayPlayer(
            12, {std::string("chara=") + c.chara, "level=2", "bomb=1", "-calls", "draw_set_blend_mode,draw_sprite_ext"});
        ASSERT_EQ(t.status, 0);
        const double sprite = SpriteId(t, c.sprite);
        ASSERT_GE(sprite, 0);
        // The bomb is made in frame 1 and first steps in frame 2, so frame f shows it after f - 1
        // steps.
        for (long f = 2; f <= 12; ++f) {
            SCOPED_TRACE(f);
            const std::vector<Call> calls = DrawCalls(t, f);
            double mode = 0;
            size_t subtractive = 0;
            bool pending = false;
            for (const Call& call : calls) {
                if (call.name == "draw_set_blend_mode") {
                    mode = call.args.at(0);
                    // Any mode but normal leaves this set until a later call puts 0 back, so after
                    // the loop it tells how the frame ended.
                    pending = mode != 0;
                } else if (call.name == "draw_sprite_ext" && call.args.at(0) == sprite) {
                    EXPECT_EQ(mode, 3);
                    ++subtractive;
                    // The bomb's own scale after f - 1 steps.
                    const double scale = c.scale_rate * (f - 1);
                    const double drawn = call.args.at(4);
                    // Each circle is drawn at the bomb's scale or at four times it. In frame 12
                    // the first case has taken 11 steps: 0.3 * 11 = 3.3, or 13.2.
                    EXPECT_TRUE(std::abs(drawn - scale) < 1e-4 || std::abs(drawn - 4 * scale) < 1e-4) << drawn;
                }
            }
            EXPECT_EQ(subtractive, c.per_frame);
            EXPECT_FALSE(pending) << "the frame ended in blend mode " << mode;
        }
    }
}

TEST(BombDrawing, TheWindAndTheBlotDrawSubtractiveDiscs)
{
    const PlayerTrace t =
        PlayPlayer(3, {"make=ange_wind:240:200", "make=diana_buster_shadow:100:100", "-calls",
                       "draw_set_blend_mode,draw_sprite_ext"});
    ASSERT_EQ(t.status, 0);
    const double disc = SpriteId(t, 1);
    size_t discs = 0;
    double mode = 0;
    // The mode carries over from call to call, so each disc is checked against the latest setting
    // before it, and the last one must be normal.
    for (const Call& call : DrawCalls(t, 2)) {
        if (call.name == "draw_set_blend_mode") mode = call.args.at(0);
        if (call.name == "draw_sprite_ext" && call.args.at(0) == disc) {
            EXPECT_EQ(mode, 3);
            ++discs;
        }
    }
    EXPECT_EQ(discs, 2u);
    EXPECT_EQ(mode, 0);
}
}  // namespace
