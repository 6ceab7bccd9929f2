/*
 * Paints one frame of a picture per call on a cairo context, inside a frame that starts at the
 * context's origin and has the picture's width and height. A Paint function picks a drawing by
 * kind or pose, turns the frame number into a phase, row or index, sets a scale and hands over to
 * shape functions that work in body heights, a unit box or pixels. Characters, fairies and doll
 * bodies all go through Person, which takes proportions from BodyFrame and a Stance and layers the
 * figure from back to front. Pen widths are chosen in pixels and divided by the scale, because
 * cairo scales the pen too. The order of drawing calls is the order of depth, so moving a call
 * changes what covers what.
 */
#include "tools/pictures/looks.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "tools/pictures/draw_kit.h"

namespace pictures {

// Gives the kinds a look knows, as a reference that stays valid for the rest of the program. These
// names are the same strings the Paint functions compare with, so a kind added here also needs a
// branch there: a creature or scenery kind without one draws nothing. Looks without a case of
// their own get the empty list.
const std::vector<std::string>& KindsOf(Look look)
{
    // One declaration defines all the lists, built once on the first call and then shared by every
    // caller.
    static const std::vector<std::string> kNone, kFairy{"", "maid", "wing"},
        kCreature{"pumpkin", "hat", "glove", "hand", "seed", "leaves", "crawler", "turtle", "shell", "fruit", "eye",
                  "roller", "claw", "limb", "lotus", "bud", "wilted", "caterpillar_side", "caterpillar_front",
                  "caterpillar_back", "serpent", "bat", "shard", "sack", "note", "beast", "orb", "servant", "flower",
                  "feather_wing"},
        kScenery{"tree", "conifer", "bush", "rock", "wall", "stain"},
        kLettering{"heading", "left", "right", "pieces"},
        kIcon{"pointer", "hitpoint", "heart", "life", "bomb_cell", "bomb_empty", "marker", "needle", "star", "menu", "power",
              "extend", "rate", "link", "link_shadow", "jewel", "blade", "plate", "vase", "vase_flowers", "tablet",
              "pot", "bell", "emblem", "runner"},
        kItem{"power", "point", "coin", "leaf", "extend", "food", "burst"},
        kBackdrop{"band", "ripples", "reeds", "circle", "glass", "glints", "lanterns", "eaves", "script", "script_ring",
                  "shelves", "meadow", "seed_head", "crystals", "wheel", "dial", "clock", "streak", "upside_sky", "rays",
                  "hanging_town", "rock_wall", "rock_stream", "cloth", "plate", "stills", "night", "dusk", "motes",
                  "shadow_wheel"};
    switch (look) {
    case Look::kFairy: return kFairy;
    case Look::kCreature: return kCreature;
    case Look::kScenery: return kScenery;
    case Look::kLettering: return kLettering;
    case Look::kIcon: return kIcon;
    case Look::kItem: return kItem;
    case Look::kBackdrop: return kBackdrop;
    default: return kNone;
    }
}

namespace {

// The colour of the picture, or of its palette's entry i when it has one.
Rgb Pal(const Picture& p, size_t i, const Rgb& otherwise)
{
    // With a palette of two colours, i = 1 gives the second and i = 2 gives `otherwise`, so a
    // short palette is not read past its end and callers may ask for any entry.
    return i < p.palette.size() ? p.palette[i] : otherwise;
}

// ---------------------------------------------------------------- people --

// How a body stands in one frame.
struct Stance {
    // Person turns this into a tilt of up to 0.16 radians about the feet and a narrowing of up to
    // 18 percent; BackHair swings the hair the other way.
    double lean = 0;      // -1 banked left .. 1 banked right
    // Added to y, which grows downwards, so a positive value lowers the figure.
    double bob = 0;       // up and down, in body heights
    // Above 0.01 this overrides the character's own way of holding the arms, see ArmOf. Person
    // gives the right arm only half of it until it passes 0.6.
    double arms = 0;      // 0 at the sides .. 1 raised
    // Read by Face alone. Values share features: 3 and 6 have the same narrowed eyes but different
    // mouths, 2 and 7 the same open mouth but different eyes.
    int mood = 0;         // 0 calm, 1 smile, 2 surprise, 3 anger, 4 sorrow, 5 eyes closed, 6 resolve, 7 hurt
    bool chibi = false;   // a small sprite: large head, short body
    bool head = true;     // false: the body without its head
    bool body = true;     // false: the head alone
    bool apron = false;   // a maid's apron over the dress
    // PaintDollPart clears this together with `head`, so that Person draws only the part the
    // separate arms are pinned to.
    bool arms_on = true;  // false: arms drawn apart, as a doll's jointed parts
};

// Heights of a body from the top of its hair (0) to its feet (1).
struct Frame {
    // The Y fields are heights and headY is the head's centre. The W fields are half widths,
    // measured from the body's middle line: a shoulderW of 0.15 makes shoulders 0.3 of a body
    // height across.
    double headY, headR, shoulderY, shoulderW, waistY, waistW, hemY, hemW, footY;
};

// A build changes the proportions: slim and tall ones narrower with a
// smaller head, small ones with a larger head and a shorter body.
Frame BodyFrame(bool chibi, const std::string& build = "normal")
{
    // The values follow the field order of Frame. The small figure has nearly twice the head
    // radius, 0.185 against 0.1, while both stand at 0.985, so feet land at the same height
    // whichever is drawn.
    Frame f = chibi ? Frame{0.21, 0.185, 0.41, 0.15, 0.58, 0.1, 0.8, 0.24, 0.985}
                    : Frame{0.125, 0.1, 0.25, 0.15, 0.43, 0.085, 0.68, 0.23, 0.985};
    // Small sprites ignore the build, so the factors below apply to the full-sized proportions
    // only.
    if (chibi) return f;
    // Each branch is one statement of assignments joined by commas; a semicolon in the middle
    // would end the branch and break the else that follows. For "slim", shoulderW goes from 0.15
    // to 0.129.
    if (build == "slim") f.shoulderW *= 0.86, f.waistW *= 0.85, f.hemW *= 0.8;
    else if (build == "tall") f.headY = 0.105, f.headR = 0.085, f.shoulderY = 0.215, f.shoulderW *= 0.95,
                              f.waistY = 0.41, f.hemY = 0.7, f.hemW *= 1.05;
    else if (build == "small") f.headY = 0.14, f.headR = 0.118, f.shoulderY = 0.285, f.shoulderW *= 0.92,
                               f.waistY = 0.46, f.hemY = 0.7, f.hemW *= 0.95;
    else if (build == "broad") f.shoulderW *= 1.15, f.waistW *= 1.12, f.hemW *= 1.1;
    // "normal" and any name not listed come through with the base proportions.
    return f;
}

// Builds the hair behind the head as one path for the character's style and fills it at the end.
// Person calls it before the body and head, which then cover its middle, so the shapes may run
// straight across the face. A style that matches no name gets the short cut.
void BackHair(cairo_t* cr, const Character& c, const Frame& f, const Stance& s, double lw)
{
    // The sign is reversed so that hair trails the movement: a lean of 0.7 to the right gives
    // -0.035, moving the ends to the left.
    const double r = f.headR, y = f.headY, swing = -s.lean * 0.05;
    // Everything on the path is filled together below, so anything left from earlier drawing has
    // to go first.
    cairo_new_path(cr);
    if (c.style == "long") {
        cairo_move_to(cr, -r * 1.05, y);
        // Only the lower points take `swing`; the roots at the head stay put, so the hair bends
        // and does not slide.
        cairo_curve_to(cr, -r * 1.3, f.shoulderY, -r * 1.4 + swing, f.waistY, -r * 0.9 + swing, f.waistY + 0.06);
        cairo_line_to(cr, r * 0.9 + swing, f.waistY + 0.06);
        cairo_curve_to(cr, r * 1.4 + swing, f.waistY, r * 1.3, f.shoulderY, r * 1.05, y);
        cairo_close_path(cr);
    } else if (c.style == "twin") {
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, side * r * 0.8, y - r * 0.6);
            // The middle of the tail moves by `swing` and the tip below by twice that, which curls
            // the tail as the figure leans.
            cairo_curve_to(cr, side * r * 2.0, y - r * 0.2, side * r * 1.7 + swing, f.shoulderY + 0.1,
                           side * r * 1.2 + swing * 2, f.waistY + 0.05);
            cairo_curve_to(cr, side * r * 1.1 + swing, f.shoulderY, side * r * 1.0, y + r * 0.2, side * r * 0.7, y - r * 0.3);
            cairo_close_path(cr);
        }
    } else if (c.style == "bob") {
        RoundedRect(cr, -r * 1.2, y - r, r * 2.4, r * 2.15, r * 0.7);
    } else if (c.style == "wild") {
        cairo_move_to(cr, -r * 1.1, y - r * 0.3);
        for (int i = 0; i <= 6; ++i) {
            // Seven spikes fan from lower left to lower right. At i = 0 the angle is 162 degrees
            // and the tip is at x = -1.52 r; at i = 3 it is 90 degrees, pointing straight down
            // since y grows downwards.
            const double a = kPi * (0.9 - i / 6.0 * 0.8);
            cairo_line_to(cr, std::cos(a) * r * 1.6 + swing, y + r * 0.5 + std::sin(a) * r * 1.6);
            // The notch between two spikes lies closer in, at 1.1 r against the tip's 1.6 r, and
            // slightly further along the fan, so the outline comes back before the next tip.
            cairo_line_to(cr, std::cos(a - 0.07) * r * 1.1, y + r * 0.4 + std::sin(a - 0.07) * r * 1.1);
        }
        cairo_close_path(cr);
    } else if (c.style == "bun") {
        for (double side : {-1.0, 1.0}) Ellipse(cr, side * r * 0.85, y - r * 0.85, r * 0.42, r * 0.42);
        RoundedRect(cr, -r * 1.1, y - r * 0.6, r * 2.2, r * 1.5, r * 0.6);
    } else {  // short
        RoundedRect(cr, -r * 1.1, y - r * 0.8, r * 2.2, r * 1.55, r * 0.8);
    }
    // A little ink is mixed in so that the back hair looks shaded next to FrontHair, which uses
    // the plain colour.
    FillEdged(cr, Mix(c.hair, kInk, 0.15), lw);
    // Strands down the back hair.
    if (c.style == "long" || c.style == "bob") {
        // The strands stop just short of the hair's own edge: 0.04 below the waist where long hair
        // ends at 0.06, and 1.1 r below the head's centre where the bob ends at 1.15 r.
        const double bottom = c.style == "long" ? f.waistY + 0.04 : y + r * 1.1;
        for (double k : {-0.8, -0.4, 0.4, 0.8}) {
            cairo_move_to(cr, k * r, y + r * 0.9);
            cairo_curve_to(cr, k * r * 1.2, (y + bottom) / 2, k * r * 1.1 + swing, bottom - 0.03, k * r * 1.05 + swing, bottom);
        }
        // All four strands are on one path and stroked once, so the half-transparent ink does not
        // darken where lines meet.
        Source(cr, Mix(c.hair, kInk, 0.5), 0.5);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
    }
}

// Draws the cap of hair with its fringe, then side locks and a sheen. It has to follow Face, since
// the fringe is meant to lie over the brow, and it leaves the path empty for Extra.
void FrontHair(cairo_t* cr, const Character& c, const Frame& f, double lw)
{
    const double r = f.headR, y = f.headY;
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 1.1, y + r * 0.25);
    // With y downwards, angles from pi to 2 pi run over the top of the head. The arc starts a
    // little below the left side and ends as far below the right, so the cap hugs the temples.
    cairo_arc(cr, 0, y - r * 0.05, r * 1.1, kPi * 0.95, kPi * 2.05);
    cairo_line_to(cr, r * 1.1, y + r * 0.25);
    // The fringe, locks pointing down across the brow.
    const int locks = 5;
    // The arc ended on the right, so the fringe is walked back from right to left: i = 5 is x = r
    // and i = 0 is x = -r.
    for (int i = locks; i >= 0; --i) {
        const double x = -r + 2 * r * i / locks;
        cairo_line_to(cr, x, y - r * 0.12 + (i % 2) * r * 0.05);
        // The tip sits half way to the next root, 0.2 r from a spacing of 0.4 r, and alternates
        // between 0.2 r and 0.28 r below the centre. The last root has no tip, because it would
        // fall outside the face at -1.2 r.
        if (i > 0) cairo_line_to(cr, x - r / locks, y + r * (0.2 + 0.08 * ((i + 1) % 2)));
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - r, 0, y + r * 0.3);
    Stop(g, 0, Mix(c.hair, kWhite, 0.25), 1);
    Stop(g, 1, c.hair, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference to the pattern, so ours can be dropped at once. The
    // same pairing is used for every gradient in these drawings.
    cairo_pattern_destroy(g);
    Source(cr, Mix(c.hair, kInk, 0.65), 1);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Side locks framing the face.
    if (c.style != "short" && c.style != "wild") {
        // Each lock hangs from the temple to one head radius below the centre. Short and wild hair
        // go without them.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, side * r * 1.08, y - r * 0.1);
            cairo_curve_to(cr, side * r * 1.15, y + r * 0.5, side * r * 1.0, y + r * 0.8, side * r * 0.8, y + r * 1.0);
            cairo_line_to(cr, side * r * 0.78, y + r * 0.1);
            cairo_close_path(cr);
            FillEdged(cr, c.hair, lw);
        }
    }
    // A sheen across the crown.
    cairo_new_path(cr);
    // This stretch runs from the upper left to the top of the head, the side on which Person also
    // puts the light of the face.
    cairo_arc(cr, 0, y - r * 0.05, r * 0.8, kPi * 1.2, kPi * 1.5);
    Source(cr, kWhite, 0.35);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
}

// Draws the one ornament named by the character, over the finished head. Sizes are multiples of
// the head's radius, so they follow the build and the large head of small sprites. An unknown name
// draws nothing.
void Extra(cairo_t* cr, const Character& c, const Frame& f, double lw)
{
    const double r = f.headR, y = f.headY;
    if (c.extra == "ribbon") {
        // Two triangles share the knot at 0.55 r right of the middle, so the bow sits on one side
        // of the head.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, r * 0.55, y - r * 0.95);
            cairo_line_to(cr, r * 0.55 + side * r * 0.55, y - r * 1.25);
            cairo_line_to(cr, r * 0.55 + side * r * 0.5, y - r * 0.6);
            cairo_close_path(cr);
            FillEdged(cr, c.trim, lw);
        }
    } else if (c.extra == "hat") {
        // The brim comes first, the crown covers its middle, and the band hides the seam between
        // them.
        Ellipse(cr, 0, y - r * 0.75, r * 1.45, r * 0.28);
        FillEdged(cr, c.outfit, lw);
        cairo_move_to(cr, -r * 0.8, y - r * 0.8);
        cairo_curve_to(cr, -r * 0.7, y - r * 1.6, r * 0.7, y - r * 1.6, r * 0.8, y - r * 0.8);
        cairo_close_path(cr);
        FillEdged(cr, c.outfit, lw);
        cairo_rectangle(cr, -r * 0.78, y - r * 1.0, r * 1.56, r * 0.18);
        FillEdged(cr, c.trim, lw * 0.6);
    } else if (c.extra == "halo") {
        Ellipse(cr, 0, y - r * 1.35, r * 0.8, r * 0.22);
        Source(cr, Mix(c.trim, kWhite, 0.5), 0.9);
        // A halo is stroked only, leaving the ring open so that the background shows through.
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
    } else if (c.extra == "horns") {
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, side * r * 0.5, y - r * 0.85);
            cairo_curve_to(cr, side * r * 0.7, y - r * 1.5, side * r * 1.1, y - r * 1.6, side * r * 1.2, y - r * 1.7);
            cairo_curve_to(cr, side * r * 1.0, y - r * 1.3, side * r * 0.9, y - r * 1.0, side * r * 0.85, y - r * 0.7);
            cairo_close_path(cr);
            FillEdged(cr, c.trim, lw);
        }
    } else if (c.extra == "band") {
        cairo_new_path(cr);
        // The stroke is 0.2 r wide round a radius of 1.02 r, so it covers 0.92 r to 1.12 r and
        // just reaches over the hair's edge at 1.1 r.
        cairo_arc(cr, 0, y - r * 0.05, r * 1.02, kPi * 1.12, kPi * 1.88);
        Source(cr, c.trim, 1);
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke(cr);
    }
}

// Draws eyes, mouth and cheeks for a mood, without touching the skin, which Person has filled
// already. All positions hang on the head's centre and radius, so the same face fits every build.
void Face(cairo_t* cr, const Character& c, const Frame& f, int mood, double lw)
{
    const double r = f.headR, y = f.headY + r * 0.2;
    for (double side : {-1.0, 1.0}) {
        const double x = side * r * 0.42;
        // These eyes have no white or iris, so the rest of the loop is skipped for them.
        if (mood == 5 || mood == 1) {  // closed or smiling eyes: arcs
            cairo_new_path(cr);
            cairo_arc(cr, x, y + r * 0.08, r * 0.17, kPi * 1.1, kPi * 1.9);
            Source(cr, kInk, 1);
            cairo_set_line_width(cr, std::max(lw, r * 0.07));
            cairo_stroke(cr);
            continue;
        }
        // The eye's half height carries much of the expression: 0.3 r wide open for surprise, 0.2
        // r narrowed for anger and resolve, 0.26 r for the others.
        const double ry = mood == 2 ? r * 0.3 : mood == 3 || mood == 6 ? r * 0.2 : r * 0.26;
        Ellipse(cr, x, y, r * 0.17, ry);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
        // White, iris, pupil and highlight are stacked in that order. The iris is lowered and a
        // little smaller: it begins 0.75 ry above the centre where the white begins at ry, so a
        // rim of white shows above it.
        Ellipse(cr, x, y + ry * 0.1, r * 0.14, ry * 0.85);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y - ry, 0, y + ry);
        Stop(g, 0, Mix(c.eyes, kInk, 0.5), 1);
        Stop(g, 1, Mix(c.eyes, kWhite, 0.25), 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        Ellipse(cr, x, y + ry * 0.1, r * 0.06, ry * 0.4);
        Source(cr, kInk, 1);
        cairo_fill(cr);
        // The shift to the right is not multiplied by `side`: both eyes catch the light from the
        // same direction.
        Ellipse(cr, x + r * 0.05, y - ry * 0.35, r * 0.045, r * 0.06);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
        // Upper lash, slanted by the mood.
        const double tilt = mood == 3 || mood == 6 ? 0.12 : mood == 4 ? -0.1 : 0;
        cairo_move_to(cr, x - side * r * 0.2, y - ry + side * tilt * r * 0 - tilt * r);
        cairo_line_to(cr, x + side * r * 0.2, y - ry + tilt * r);
        Source(cr, kInk, 1);
        // The second value keeps the line in proportion on large faces; the first keeps it from
        // getting thinner than the outlines on small ones.
        cairo_set_line_width(cr, std::max(lw, r * 0.07));
        cairo_stroke(cr);
    }
    // Mouth.
    const double my = f.headY + r * 0.65;
    cairo_new_path(cr);
    // As y grows downwards, the arc from 0.15 pi to 0.85 pi is the lower part of the circle, a
    // smile, while 1.2 pi to 1.8 pi further down is the upper part, a frown. The cleared path
    // matters, since cairo_arc would otherwise draw a line from the last point.
    if (mood == 1 || mood == 5) cairo_arc(cr, 0, my - r * 0.05, r * 0.14, kPi * 0.15, kPi * 0.85);
    else if (mood == 2 || mood == 7) Ellipse(cr, 0, my, r * 0.07, r * 0.1);
    else if (mood == 4 || mood == 3) cairo_arc(cr, 0, my + r * 0.1, r * 0.1, kPi * 1.2, kPi * 1.8);
    else {
        cairo_move_to(cr, -r * 0.07, my);
        cairo_line_to(cr, r * 0.07, my);
    }
    Source(cr, Mix(c.skin, kInk, 0.6), 1);
    cairo_set_line_width(cr, std::max(lw, r * 0.05));
    cairo_stroke(cr);
    // Cheeks.
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, side * r * 0.55, f.headY + r * 0.55, r * 0.14, r * 0.07);
        Source(cr, {1.0, 0.5, 0.55}, 0.35);
        cairo_fill(cr);
    }
}

// A limb segment: a stroke of the colour with a dark edge, round at its ends.
void Segment(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgb& c, double lw)
{
    // Round ends make two segments that share a point join without a gap at the elbow.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Source(cr, Mix(c, kInk, 0.65), 1);
    // The same path is stroked twice, first wider by lw on each side in the dark colour and then
    // at its true width, which leaves an edge of lw all round.
    cairo_set_line_width(cr, width + lw * 2);
    cairo_stroke_preserve(cr);
    Source(cr, c, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    // Strokes drawn after a segment, such as the cuffs in Arm, count on square ends, so the cap
    // goes back to cairo's default.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A hand at (x, y), its fingers pointing along `angle`: a palm with a thumb,
// skin edged only lightly.
void Hand(cairo_t* cr, const Character& c, double x, double y, double angle, double size, double side, double lw)
{
    // Inside the save and restore the fingers point along +x, so the shapes need no trigonometry
    // of their own.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The palm reaches from 0.27 of `size` behind (x, y) to 0.97 in front of it, so the hand
    // overlaps the cuff and no gap shows at the wrist.
    Ellipse(cr, size * 0.35, 0, size * 0.62, size * 0.42);
    // `side` decides which edge of the palm carries the thumb, which mirrors the hand for the
    // other arm.
    Ellipse(cr, size * 0.05, -side * size * 0.42, size * 0.3, size * 0.16);
    Source(cr, c.skin, 1);
    cairo_fill_preserve(cr);
    Source(cr, Mix(c.skin, kInk, 0.4), 1);
    cairo_set_line_width(cr, lw * 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Positions are in body heights with x = 0 on the body's middle line, the same coordinates that
// Person draws in.
struct ArmPose {
    double ex, ey, hx, hy;  // elbow and hand
    bool front;             // over the body
};

// Where an arm's elbow and hand go: by the character's way of standing in
// portraits, or lifted by `raise` in play.
ArmPose ArmOf(const Character& c, const Frame& f, const Stance& s, double side, double raise)
{
    // The arm starts inside the shoulder's edge and its length follows the torso. In the normal
    // build the upper arm is (0.43 - 0.25) * 0.62, about 0.112, and the forearm about 0.106.
    const double sx = side * f.shoulderW * 0.85, sy = f.shoulderY + 0.02, upper = (f.waistY - f.shoulderY) * 0.62;
    const double lower = upper * 0.95;
    // Small sprites and raised arms drop the portrait pose, as only the "side" case below uses
    // `raise`.
    std::string way = s.chibi || raise > 0.01 ? "side" : c.arms;
    // In the open pose only the left arm is held out; the right one hangs.
    if (way == "open" && side > 0) way = "side";
    double a1, a2;  // angles from straight down, outwards positive
    bool front = false;
    // The forearm's angle is absolute and not relative to the upper arm. Here the elbow goes out
    // to x = 0.204 in the normal build, and the negative second angle brings the hand back to
    // 0.100, beside the waist's 0.085.
    if (way == "akimbo") a1 = 0.75, a2 = -1.35, front = false;
    else if (way == "clasped") a1 = 0.15, a2 = -1.05, front = true;
    else if (way == "open") a1 = 0.6, a2 = 0.95;
    else a1 = 0.22 + raise * 1.9, a2 = 0.08 + raise * 1.2;
    // Multiplying only the sine by `side` mirrors the arm and keeps its height. Once an angle
    // passes a quarter turn the cosine is negative and the arm rises: a raise of 1 gives a1 =
    // 2.12, which puts the elbow above the shoulder.
    const double ex = sx + side * std::sin(a1) * upper, ey = sy + std::cos(a1) * upper;
    const double hx = ex + side * std::sin(a2) * lower, hy = ey + std::cos(a2) * lower;
    return {ex, ey, hx, hy, front};
}

// Draws one arm in layers: upper sleeve, lower sleeve with its cuff, a puffed shoulder if there is
// one, and the hand last, over the end of the cuff.
void Arm(cairo_t* cr, const Character& c, const Frame& f, const ArmPose& a, double side, double lw)
{
    // The shoulder point repeats the formula in ArmOf. The two must stay the same, or the sleeve
    // would start away from the point the elbow was worked out from.
    const double sx = side * f.shoulderW * 0.85, sy = f.shoulderY + 0.02, w = f.shoulderW * 0.42;
    const Rgb sleeve = c.top == "jacket" || c.top == "coat" ? c.outfit : Mix(c.outfit, kWhite, 0.08);
    Segment(cr, sx, sy, a.ex, a.ey, w, sleeve, lw);
    // (ux, uy) is the forearm's direction. Its length l is above zero because every build has the
    // waist below the shoulders, so the division holds.
    const double fx = a.hx - a.ex, fy = a.hy - a.ey, l = std::hypot(fx, fy), ux = fx / l, uy = fy / l;
    const double wx = a.ex + fx * 0.82, wy = a.ey + fy * 0.82;  // the wrist
    if (c.sleeves == "wide") {
        // A sleeve hanging open from the elbow, wider at the wrist.
        Segment(cr, a.ex, a.ey, wx, wy, w * 0.9, sleeve, lw);
        // (px, py) is the forearm's direction turned a quarter, so it points across the sleeve.
        // The conditional a few lines on picks whichever corner has the larger y, the lower one on
        // screen, and changes that variable in place.
        const double px = -uy, py = ux, open = w * 1.1;
        // The opening across the wrist, its lower corner hanging lower.
        double ax = wx + px * open, ay = wy + py * open, bx = wx - px * open, by = wy - py * open;
        (ay > by ? ay : by) += 0.35 * w;
        cairo_move_to(cr, a.ex + px * w * 0.45, a.ey + py * w * 0.45);
        cairo_line_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, a.ex - px * w * 0.45, a.ey - py * w * 0.45);
        cairo_close_path(cr);
        FillEdged(cr, sleeve, lw);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        Source(cr, c.trim, 1);
        cairo_set_line_width(cr, w * 0.18);
        cairo_stroke(cr);
    } else {
        Segment(cr, a.ex, a.ey, wx, wy, w * (c.sleeves == "fitted" ? 0.8 : 0.9), sleeve, lw);
        // The cuff covers the last stretch before the wrist, as a short line whose stroke width
        // spans the arm. Its square ends depend on Segment having reset the line cap.
        cairo_move_to(cr, wx - ux * w * 0.35, wy - uy * w * 0.35);
        cairo_line_to(cr, wx, wy);
        Source(cr, c.trim, 1);
        cairo_set_line_width(cr, w * 0.95);
        cairo_stroke(cr);
    }
    // The puff is laid over the top of the sleeve already drawn and hides the round end at the
    // shoulder. Below it the arm is the ordinary one.
    if (c.sleeves == "puff") {
        Ellipse(cr, sx + side * w * 0.15, sy + w * 0.1, w * 0.75, w * 0.6);
        FillShaded(cr, sleeve, sy - w * 0.5, sy + w * 0.7, lw);
    }
    Hand(cr, c, wx, wy, std::atan2(uy, ux), f.shoulderW * 0.3, side, lw);
}

// A leg from the hip to the foot, tapering to the ankle, and its shoe.
void Leg(cairo_t* cr, const Character& c, double x, double top, double foot, double width, double side, const Rgb& colour, double lw)
{
    // `width` is half the thickness at the hip; the outline comes in to half of that just above
    // the foot.
    const double knee = top + (foot - top) * 0.5;
    cairo_move_to(cr, x - width, top);
    cairo_curve_to(cr, x - width * 1.05, knee - 0.02, x - width * 0.7, knee + 0.02, x - width * 0.5, foot - 0.03);
    cairo_line_to(cr, x + width * 0.5, foot - 0.03);
    cairo_curve_to(cr, x + width * 0.75, knee + 0.02, x + width * 1.05, knee - 0.02, x + width, top);
    cairo_close_path(cr);
    FillEdged(cr, colour, lw);
    // A shoe pointing a little outwards, with its sole.
    cairo_move_to(cr, x - width * 0.8, foot - 0.045);
    // The toe reaches 1.5 widths towards `side`, so left and right shoes point away from each
    // other. The shoe starts 0.045 above the floor and the leg ends at 0.03, which hides the join.
    cairo_curve_to(cr, x - width * 0.9, foot - 0.005, x + side * width * 0.2, foot, x + side * width * 1.5, foot - 0.008);
    cairo_curve_to(cr, x + side * width * 1.6, foot - 0.03, x + width * 0.5, foot - 0.05, x + width * 0.8, foot - 0.045);
    cairo_close_path(cr);
    FillShaded(cr, c.shoes, foot - 0.05, foot, lw);
}

// Draws a whole figure in body heights, with x = 0 in its middle and y from 0 at the hair to 1
// below the feet. The caller sets position and scale beforehand and gives lw in the same units.
// The order from back hair to ornament is what makes limbs and clothes overlap properly, and the
// context's state is restored at the end.
void Person(cairo_t* cr, const Character& c, const Stance& s, double lw)
{
    const Frame f = BodyFrame(s.chibi, c.build);
    cairo_save(cr);
    cairo_translate(cr, 0, s.bob);
    // Banking: the figure narrows and tilts about its feet.
    cairo_translate(cr, 0, f.footY);
    // The moves around this turn bring the feet to the origin and back again, so they stay where
    // they are while the top swings. At a lean of 1 the figure is tilted 0.16 radians and 82
    // percent as wide.
    cairo_rotate(cr, s.lean * 0.16);
    cairo_scale(cr, 1 - 0.18 * std::abs(s.lean), 1);
    cairo_translate(cr, 0, -f.footY);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (s.head) BackHair(cr, c, f, s, lw);
    if (s.body) {
        // A cape hangs from the shoulders behind everything.
        if (c.caped) {
            // The cape ends 0.06 above the feet and spreads wider than the skirt, so it shows on
            // both sides of everything drawn over it.
            const double bottom = f.footY - 0.06, spread = f.hemW * 1.25 + 0.02 * std::abs(s.lean);
            cairo_move_to(cr, -f.shoulderW * 0.8, f.shoulderY);
            cairo_curve_to(cr, -f.shoulderW * 1.6, f.waistY, -spread, bottom - 0.1, -spread, bottom);
            // Nine points from left to right, every second one raised by 0.03, give the lower edge
            // its zigzag.
            for (int i = 0; i <= 8; ++i) cairo_line_to(cr, -spread + 2 * spread * i / 8, bottom + (i % 2 ? -0.03 : 0));
            cairo_curve_to(cr, spread, bottom - 0.1, f.shoulderW * 1.6, f.waistY, f.shoulderW * 0.8, f.shoulderY);
            cairo_close_path(cr);
            FillShaded(cr, c.cape, f.shoulderY, bottom, lw);
        }
        const bool trousers = c.lower == "legs";
        // Legs start above the garment's lower edge, 0.08 under a skirt's hem, so that the skirt
        // painted afterwards covers their flat tops.
        const double legTop = trousers ? f.waistY + 0.02 : f.hemY - 0.08;
        if (c.lower != "robe")
            for (double side : {-1.0, 1.0}) {
                // The lean moves both legs by the same amount away from or towards the middle, so
                // the stance widens to one side and closes to the other.
                const double x = side * f.waistW * 0.55 + s.lean * 0.02 * side;
                Leg(cr, c, x, legTop, f.footY, f.waistW * (trousers ? 0.5 : 0.36), side,
                    trousers ? Mix(c.outfit, kInk, 0.35) : Mix(c.skin, kWhite, 0.2), lw);
            }
        // A long coat's tails fall behind the legs or skirt, open at the front.
        if (c.top == "coat") {
            // The tails go 45 percent of the way from hem to feet: 0.68 + 0.305 * 0.45, about
            // 0.817 in the normal build. They are painted after the legs and before the skirt,
            // which covers their top.
            const double tail = f.hemY + (f.footY - f.hemY) * 0.45, w = f.hemW * 1.05;
            cairo_move_to(cr, -f.waistW, f.waistY);
            cairo_line_to(cr, -w, tail);
            cairo_line_to(cr, -w * 0.25, tail - 0.02);
            cairo_line_to(cr, 0, f.waistY + 0.04);
            cairo_line_to(cr, w * 0.25, tail - 0.02);
            cairo_line_to(cr, w, tail);
            cairo_line_to(cr, f.waistW, f.waistY);
            cairo_close_path(cr);
            FillShaded(cr, Mix(c.outfit, kInk, 0.15), f.waistY, tail, lw);
        }
        // Skirt, robe or the short tunic over trousers.
        const double hem = c.lower == "robe" ? f.footY - 0.02 : trousers ? f.waistY + 0.1 : f.hemY;
        // Over trousers the garment ends 0.1 below the waist and stays narrow; a robe goes nearly
        // to the floor and is slimmer than a skirt.
        const double hemW = trousers ? f.waistW * 1.5 : c.lower == "robe" ? f.hemW * 0.85 : f.hemW;
        // Under a coat or jacket the skirt is 65 percent trim colour, which sets it apart from the
        // garment above.
        const Rgb skirt = c.top == "coat" || c.top == "jacket" ? Mix(c.trim, c.outfit, 0.35) : c.outfit;
        cairo_move_to(cr, -f.waistW, f.waistY);
        cairo_curve_to(cr, -f.waistW * 1.5, (f.waistY + hem) / 2, -hemW, hem - 0.05, -hemW, hem);
        // Seven points across the hem, every second one 0.015 lower, make it wave.
        for (int i = 0; i <= 6; ++i) cairo_line_to(cr, -hemW + 2 * hemW * i / 6, hem + (i % 2 ? 0.015 : 0));
        cairo_curve_to(cr, hemW, hem - 0.05, f.waistW * 1.5, (f.waistY + hem) / 2, f.waistW, f.waistY);
        cairo_close_path(cr);
        FillShaded(cr, skirt, f.waistY, hem, lw);
        for (double k : {-0.6, -0.2, 0.2, 0.6}) {  // folds falling from the waist
            cairo_move_to(cr, k * f.waistW, f.waistY + 0.01);
            cairo_curve_to(cr, k * f.waistW * 1.3, (f.waistY + hem) / 2, k * hemW * 0.9, hem - 0.06, k * hemW * 0.95, hem - 0.01);
        }
        // The four folds are stroked together in a darker tone of the skirt's own colour, so they
        // suit any outfit.
        Source(cr, Mix(skirt, kInk, 0.5), 0.45);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, -hemW * 0.98, hem - 0.02);
        cairo_line_to(cr, hemW * 0.98, hem - 0.02);
        Source(cr, c.trim, 1);
        cairo_set_line_width(cr, 0.022);
        cairo_stroke(cr);
        if (s.apron) {
            // The apron covers 80 percent of the skirt's length. It is painted before the torso
            // and arms, which overlap its upper edge.
            RoundedRect(cr, -f.waistW * 0.9, f.waistY, f.waistW * 1.8, (hem - f.waistY) * 0.8, 0.02);
            FillEdged(cr, kWhite, lw);
        }
        // Both poses are worked out before either arm is drawn, because their `front` flag decides
        // whether an arm goes before or after the torso. Index 0 is the left arm and 1 the right.
        ArmPose arms[2];
        for (int i = 0; i < 2; ++i) {
            const double side = i ? 1 : -1;
            // Up to 0.6 the right arm rises half as far, which keeps a small gesture uneven: 0.5
            // gives 0.5 and 0.25. Above that both go up alike, as in a fairy's 0.8.
            arms[i] = ArmOf(c, f, s, side, side < 0 ? s.arms : s.arms * (s.arms > 0.6 ? 1 : 0.5));
        }
        // Arms behind the body unless they rest in front of it.
        if (s.arms_on)
            for (int i = 0; i < 2; ++i)
                if (!arms[i].front) Arm(cr, c, f, arms[i], i ? 1 : -1, lw);
        // The torso.
        cairo_move_to(cr, -f.shoulderW, f.shoulderY);
        // The sides run from the shoulders to exactly the waist points where the skirt begins, so
        // the two shapes meet without a gap.
        cairo_curve_to(cr, -f.shoulderW, f.shoulderY + 0.1, -f.waistW, f.waistY - 0.06, -f.waistW, f.waistY);
        cairo_line_to(cr, f.waistW, f.waistY);
        cairo_curve_to(cr, f.waistW, f.waistY - 0.06, f.shoulderW, f.shoulderY + 0.1, f.shoulderW, f.shoulderY);
        cairo_curve_to(cr, f.shoulderW * 0.5, f.shoulderY - 0.02, -f.shoulderW * 0.5, f.shoulderY - 0.02,
                       -f.shoulderW, f.shoulderY);
        cairo_close_path(cr);
        FillShaded(cr, c.outfit, f.shoulderY, f.waistY, lw);
        if (c.top == "coat" || c.top == "jacket") {
            // An open front over a shirt of the trim, lapels turned back, buttons.
            cairo_move_to(cr, -f.waistW * 0.35, f.waistY);
            cairo_line_to(cr, -f.shoulderW * 0.35, f.shoulderY);
            cairo_line_to(cr, f.shoulderW * 0.35, f.shoulderY);
            cairo_line_to(cr, f.waistW * 0.35, f.waistY);
            cairo_close_path(cr);
            FillEdged(cr, Mix(c.trim, kWhite, 0.3), lw);
            // The lapels go over the edges of the shirt, and the buttons follow so that they are
            // not covered.
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(cr, side * f.shoulderW * 0.35, f.shoulderY);
                cairo_line_to(cr, side * f.shoulderW * 0.7, f.shoulderY + 0.02);
                cairo_line_to(cr, side * f.waistW * 0.45, f.shoulderY + (f.waistY - f.shoulderY) * 0.55);
                cairo_close_path(cr);
                FillEdged(cr, Mix(c.outfit, kWhite, 0.2), lw);
                for (int b = 0; b < 3; ++b) {
                    // Three buttons a side, at 55, 70 and 85 percent of the way from shoulder to
                    // waist.
                    Ellipse(cr, side * f.waistW * 0.55, f.shoulderY + (f.waistY - f.shoulderY) * (0.55 + b * 0.15), 0.008, 0.008);
                    Source(cr, c.trim, 1);
                    cairo_fill(cr);
                }
            }
        } else if (c.top == "robe") {
            // Fronts crossed over one another, and a wide sash.
            cairo_move_to(cr, -f.shoulderW * 0.5, f.shoulderY - 0.005);
            cairo_line_to(cr, f.waistW * 0.5, f.waistY);
            cairo_move_to(cr, f.shoulderW * 0.5, f.shoulderY - 0.005);
            // The second front stops at 55 percent of the height, about where it meets the first:
            // in the normal build that line is at x = -0.010 there. So one front seems tucked
            // under the other.
            cairo_line_to(cr, 0, f.shoulderY + (f.waistY - f.shoulderY) * 0.55);
            Source(cr, c.trim, 1);
            cairo_set_line_width(cr, 0.02);
            cairo_stroke(cr);
            cairo_rectangle(cr, -f.waistW * 1.05, f.waistY - 0.045, 2.1 * f.waistW, 0.05);
            FillEdged(cr, c.trim, lw);
        }
        // The robe has its sash already and a jacket hangs open without a belt, so neither is in
        // this list.
        if (c.top == "dress" || c.top == "tunic" || c.top == "coat") {
            cairo_rectangle(cr, -f.waistW, f.waistY - 0.02, 2 * f.waistW, 0.025);
            FillEdged(cr, c.top == "coat" ? Mix(c.outfit, kInk, 0.4) : c.trim, lw * 0.7);
        }
        // What is worn at the throat.
        const double ny = f.shoulderY;
        // A bow sits on a collar, so both names draw this part and only the bow goes on to the
        // loops.
        if (c.neck == "bow" || c.neck == "collar") {
            cairo_move_to(cr, -f.shoulderW * 0.55, ny - 0.005);
            cairo_line_to(cr, 0, ny + 0.06);
            cairo_line_to(cr, f.shoulderW * 0.55, ny - 0.005);
            cairo_close_path(cr);
            FillEdged(cr, Mix(c.trim, kWhite, 0.3), lw);
        }
        // The loop is the whole body of this if, and the else below belongs to the if. Adding a
        // statement after the loop would need braces.
        if (c.neck == "bow")
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(cr, 0, ny + 0.05);
                cairo_line_to(cr, side * 0.05, ny + 0.025);
                cairo_line_to(cr, side * 0.05, ny + 0.085);
                cairo_close_path(cr);
                FillEdged(cr, c.trim, lw);
            }
        else if (c.neck == "tie") {
            cairo_move_to(cr, -0.012, ny + 0.01);
            cairo_line_to(cr, 0.012, ny + 0.01);
            cairo_line_to(cr, 0.02, ny + 0.11);
            cairo_line_to(cr, 0, ny + 0.13);
            cairo_line_to(cr, -0.02, ny + 0.11);
            cairo_close_path(cr);
            FillEdged(cr, Mix(c.outfit, kInk, 0.5), lw);
        } else if (c.neck == "scarf") {
            // The wrap round the neck comes first and the loose end hangs from it, to the right of
            // the middle.
            Ellipse(cr, 0, ny + 0.005, f.shoulderW * 0.6, 0.03);
            FillShaded(cr, c.trim, ny - 0.02, ny + 0.03, lw);
            cairo_move_to(cr, f.shoulderW * 0.3, ny + 0.01);
            cairo_curve_to(cr, f.shoulderW * 0.6, ny + 0.08, f.shoulderW * 0.5, ny + 0.14, f.shoulderW * 0.7, ny + 0.2);
            cairo_line_to(cr, f.shoulderW * 0.45, ny + 0.2);
            cairo_curve_to(cr, f.shoulderW * 0.35, ny + 0.12, f.shoulderW * 0.3, ny + 0.07, f.shoulderW * 0.1, ny + 0.02);
            cairo_close_path(cr);
            FillShaded(cr, c.trim, ny, ny + 0.2, lw);
        } else if (c.neck == "jewel") {
            // The jewel takes the colour of the eyes, lightened, and not the trim.
            Ellipse(cr, 0, ny + 0.035, 0.022, 0.022);
            FillShaded(cr, Mix(c.eyes, kWhite, 0.2), ny + 0.015, ny + 0.055, lw);
        }
        if (s.arms_on)
            for (int i = 0; i < 2; ++i)
                if (arms[i].front) Arm(cr, c, f, arms[i], i ? 1 : -1, lw);
    }
    if (s.head) {
        Ellipse(cr, 0, f.headY, f.headR, f.headR * 1.02);
        // The lit centre is shifted up and to the left by 0.3 of the radius, which makes the head
        // look round. The outer circle reaches 1.2 radii, so the gradient does not run out inside
        // the head.
        cairo_pattern_t* g = cairo_pattern_create_radial(-f.headR * 0.3, f.headY - f.headR * 0.3, 0, 0, f.headY, f.headR * 1.2);
        Stop(g, 0, Mix(c.skin, kWhite, 0.4), 1);
        Stop(g, 1, c.skin, 1);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, Mix(c.skin, kInk, 0.55), 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        // The order matters: hair covers the upper face, and an ornament covers the hair.
        Face(cr, c, f, s.mood, lw);
        FrontHair(cr, c, f, lw);
        Extra(cr, c, f, lw);
    }
    cairo_restore(cr);
}

// What a character pose shows of the body: the band of heights, the frame's
// scale and where the band sits, so that a portrait fills its frame.
struct View {
    // All three are in body heights. `width` is how much must fit across the frame, with the
    // body's middle line at its centre.
    double top, bottom, width;
};

// A top below zero leaves room over the hair for ornaments. "full", "face" and the play poses
// share the last line; as "face" and "full" get the same view, a face fits exactly over the
// standing figure.
View ViewOf(const std::string& pose)
{
    if (pose == "bust") return {-0.01, 0.48, 0.62};
    if (pose == "lower") return {0.4, 1.0, 0.6};
    if (pose == "head") return {-0.1, 0.27, 0.36};
    if (pose == "torso") return {0.22, 1.0, 0.6};
    if (pose == "pair") return {-0.07, 1.0, 0.62};
    if (pose == "cutin") return {-0.06, 0.72, 0.6};
    return {-0.02, 1.0, 0.62};
}

// Turns a pose's name and the frame number into a Stance. Looping poses use the phase, so the step
// from the last frame to the first is as even as the others, while "play" reads the frame number
// as a row and a column.
Stance StanceOf(const Picture& p, int frame)
{
    Stance s;
    const std::string& pose = p.pose;
    const double t = Phase(p, frame), wave = std::sin(2 * kPi * t);
    // These are the poses for small sprites; the others keep portrait proportions and the
    // character's own way of holding the arms.
    s.chibi = pose == "play" || pose == "idle" || pose == "move" || pose == "attack" || pose == "sit";
    if (pose == "play") {
        // Rows of four: level, leaning right, leaned right, leaning left, leaned left.
        const int row = frame / 4, i = frame % 4;
        // Runs through 0.25, 0.5, 0.75 and 1, so a row that leans ends exactly where the row of
        // full lean starts. Frame 5, the second of row 1, has a lean of 0.5.
        const double into = (i + 1) / 4.0;
        const double leans[] = {0, into, 1, -into, -1};
        // Rows past the fifth stand level, which also keeps the index inside the array.
        s.lean = row < 5 ? leans[row] : 0;
        // Over the four columns this gives 0, 0.012, 0 and -0.012, so each row can loop by itself.
        s.bob = 0.012 * std::sin(kPi * i / 2);
    } else if (pose == "idle") {
        s.bob = 0.015 * wave;
    } else if (pose == "move") {
        s.lean = 0.7;
        s.bob = 0.01 * wave;
    } else if (pose == "attack") {
        // Counting from frame + 1 over frames + 1 leaves out the resting ends of the swing. With
        // three frames the arms are at 0.85, 1 and 0.85, lifted from the first frame on.
        s.arms = 0.5 + 0.5 * std::sin(kPi * (frame + 1) / (p.frames + 1));
        s.mood = 6;
    } else if (pose == "bust" || pose == "full" || pose == "head" || pose == "face" || pose == "cutin" ||
               pose == "pair") {
        // Frames beyond the cast's are expressions.
        s.mood = p.cast.size() > 1 ? 0 : frame % 8;
    }
    // Only "torso" leaves the head out, so that a separate head picture can be set on it.
    s.head = pose != "torso";
    // A face is the head of the whole figure where that figure has it, to be
    // laid over the standing portrait of the same size.
    s.body = pose != "head" && pose != "face";
    return s;
}

}  // namespace

namespace {

// A jointed doll's parts, each about the point it hangs from (the origin):
// the body stands on it with a small figure's proportions, its shoulders
// `shoulder` pixels above; an arm, frame 0 the left and 1 the right, hangs
// from its shoulder down and outwards, the way a doll's arms are spread.
void PaintDollPart(cairo_t* cr, const Picture& p, const Character& c, int frame)
{
    const Frame f = BodyFrame(true);
    constexpr double kShoulder = 132;  // the head and arms are pinned this far above the feet
    // The scale follows from the pinning height: 132 / (0.985 - 0.41) is about 230 pixels for a
    // body height. Changing the small figure's proportions rescales the doll but keeps its
    // shoulders at 132.
    const double scale = kShoulder / (f.footY - f.shoulderY);
    // The pen is at least one pixel, here about 2.1, and then converted to body heights because
    // the context is scaled below.
    const double lw = std::max(1.0, scale / 110) / scale;
    cairo_save(cr);
    cairo_translate(cr, p.originX, p.originY);
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (p.pose == "doll_body") {
        // Lifts the figure so that its feet, and not the top of its hair, are at the origin.
        cairo_translate(cr, 0, -f.footY);
        Stance s;
        s.chibi = true;
        s.head = false;
        s.arms_on = false;
        Person(cr, c, s, lw);
    } else {
        // Frame 0 is the left arm, and every other frame draws the right one.
        const double side = frame == 0 ? -1 : 1;
        const double length = (f.waistY - f.shoulderY) * 1.6;
        // A quarter turn is straight down. The right arm points at about 0.72 radians, down and to
        // the right, and the left at its mirror image.
        const double angle = kPi / 2 - side * 0.85;  // from straight down, swung out
        const double hx = std::cos(angle) * length, hy = std::sin(angle) * length;
        // A puffed shoulder, the sleeve, its cuff and the hand.
        Ellipse(cr, 0, 0, f.shoulderW * 0.38, f.shoulderW * 0.32);
        FillEdged(cr, c.outfit, lw);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, hx, hy);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, Mix(c.outfit, kInk, 0.65), 1);
        cairo_set_line_width(cr, f.shoulderW * 0.5 + lw * 2);
        // As in Segment, a wider dark stroke under a narrower one leaves an edge of lw on both
        // sides.
        cairo_stroke_preserve(cr);
        Source(cr, c.outfit, 1);
        cairo_set_line_width(cr, f.shoulderW * 0.5);
        cairo_stroke(cr);
        // The cuff lies between 78 and 93 percent of the arm and the hand starts where it ends.
        // The line cap is still round here and is reset only after this stroke.
        cairo_move_to(cr, hx * 0.78, hy * 0.78);
        cairo_line_to(cr, hx * 0.93, hy * 0.93);
        Source(cr, c.trim, 1);
        cairo_set_line_width(cr, f.shoulderW * 0.52);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        Hand(cr, c, hx * 0.93, hy * 0.93, std::atan2(hy, hx), f.shoulderW * 0.34, -side, lw);
    }
    cairo_restore(cr);
}

}  // namespace

// Draws a cast member in the picture's pose: doll parts go to PaintDollPart, and everything else
// is a view of Person scaled to the frame. A picture without a cast leaves the frame empty.
void PaintCharacter(cairo_t* cr, const Picture& p, int frame)
{
    if (p.cast.empty()) return;
    // A single character serves every frame. With more, the frame number is the index into the
    // cast, so there must be no more frames than characters.
    const Character& c = p.cast[p.cast.size() == 1 ? 0 : size_t(frame)];
    if (p.pose == "doll_body" || p.pose == "doll_arm") {
        PaintDollPart(cr, p, c, frame);
        return;
    }
    const View v = ViewOf(p.pose);
    const double w = p.width, h = p.height;
    // The smaller factor wins, so the band fits in both directions. A bust in a 300 by 300 frame
    // could be scaled by 612 for its height but gets 484 for its width.
    const double scale = std::min(h / (v.bottom - v.top), w / v.width);
    cairo_save(cr);
    // Feet on the frame's floor for whole figures; portraits centred; a
    // pair stands side by side, each frame one of them at its own place.
    const double x = p.pose == "pair" ? w * (0.52 + 0.3 * frame / std::max(1, p.frames - 1)) : w / 2;
    // Height left over goes above the figure, which puts the band's lower end on the frame's
    // floor; a bust has it split in two. In the 300 by 300 example 63 pixels remain, and the bust
    // starts 31 down. A pair of two frames stands at 0.52 and 0.82 of the width.
    cairo_translate(cr, x, (h - (v.bottom - v.top) * scale) / (p.pose == "bust" ? 2 : 1));
    if (p.pose == "cutin") cairo_rotate(cr, -0.05);
    cairo_scale(cr, scale, scale);
    // Applied last and so first to the drawing: it moves the top of the band to y = 0, before
    // scaling.
    cairo_translate(cr, 0, -v.top);
    // The pen is one pixel or a 110th of a body height, whichever is more, given in body heights
    // as Person expects.
    Person(cr, c, StanceOf(p, frame), std::max(1.0, scale / 110) / scale);
    cairo_restore(cr);
}

// --------------------------------------------------------------- fairies --

namespace {

// `open` spreads the two leaves apart: at 1 they point 0.5 radians up and 0.45 down, and near 0
// they lie on each other. Callers mirror the context for a left wing.
void Wing(cairo_t* cr, const Rgb& colour, double length, double open, double lw)
{
    // A pair of veined leaves from the root at the origin, spreading to +x.
    for (int k = 0; k < 2; ++k) {
        const double a = (k == 0 ? -0.5 : 0.45) * open, l = length * (k == 0 ? 1.0 : 0.7);
        cairo_save(cr);
        cairo_rotate(cr, a);
        // The ellipse is shifted by half its length so that it begins at the root, the point the
        // leaf turns about.
        Ellipse(cr, l / 2, 0, l / 2, l * 0.22);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, l, 0);
        Stop(g, 0, Mix(colour, kWhite, 0.7), 0.75);
        Stop(g, 1, Mix(colour, kWhite, 0.3), 0.45);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, Mix(colour, kInk, 0.3), 0.8);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, l * 0.9, 0);
        Source(cr, kWhite, 0.7);
        // The vein uses the line width still set from the outline.
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Makes a character out of the picture's one colour, so a fairy can go through Person like the
// cast. What is not set here keeps the defaults of Character.
Character FairyCast(const Picture& p)
{
    Character c;
    c.hair = Mix(p.colour, kInk, 0.25);
    c.outfit = Mix(p.colour, kWhite, 0.15);
    c.trim = kWhite;
    c.eyes = Mix(p.colour, kInk, 0.4);
    c.style = p.kind == "maid" ? "bob" : "short";
    c.lower = "skirt";
    c.extra = p.kind == "maid" ? "band" : "";
    if (p.pose == "pale") c.skin = {0.72, 0.8, 0.68};
    return c;
}

}  // namespace

// Draws a lone wing, or a small flying figure from a sheet with four frames to a row: the column
// drives the wing beat and the row the stance.
void PaintFairy(cairo_t* cr, const Picture& p, int frame)
{
    const double w = p.width, h = p.height, lw = std::max(0.6, std::min(w, h) / 40);
    if (p.kind == "wing") {
        // One wing, its root at the middle of the left edge.
        cairo_save(cr);
        cairo_translate(cr, 1, h / 2);
        // The wing opens with the frame's shape, up to 1: a frame twice as wide as high gets 0.45,
        // which keeps the leaves from spreading past its edges.
        Wing(cr, p.colour, w - 2, std::min(1.0, (h / w) * 0.9), lw);
        cairo_restore(cr);
        return;
    }
    const int row = frame / 4, i = frame % 4;
    // The four columns give 1, 0.55, 0.1 and 0.55, a beat that closes and opens again and joins up
    // at the row's end.
    const double flap = 0.55 + 0.45 * std::cos(2 * kPi * i / 4);
    // Wings behind the body, flapping through the row's four frames.
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, w / 2 + side * w * 0.05, h * 0.42);
        // Mirroring before the turn makes the same angle of -0.35 lift both wings.
        cairo_scale(cr, side, 1);
        cairo_rotate(cr, -0.35);
        Wing(cr, p.colour, w * 0.46, 0.3 + flap, lw);
        cairo_restore(cr);
    }
    Stance s;
    s.chibi = true;
    // The rows are level, leaning left, leaning right, and level with raised arms; the remainder
    // below repeats them for longer sheets.
    const double leans[] = {0, -0.6, 0.6, 0};
    s.lean = leans[row % 4];
    s.arms = row == 3 ? 0.8 : 0.1;
    s.bob = 0.02 * std::sin(2 * kPi * i / 4);
    s.apron = p.kind == "maid";
    s.mood = p.pose == "pale" ? 7 : 0;
    // The figure takes 80 percent of the height and starts at 8 percent, so its feet end at about
    // 87 percent and the bob has room.
    const double scale = h * 0.8;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.08);
    cairo_scale(cr, scale, scale);
    Person(cr, FairyCast(p), s, lw / scale);
    cairo_restore(cr);
}

// ------------------------------------------------------------- creatures --

namespace {

// A creature drawn in a unit box: x -0.5..0.5, y -0.5..0.5.
struct Unit {
    cairo_t* cr;
    double lw;
};

// Draws a pair of eyes at x - spread and x + spread. A spread of nearly zero puts both in one
// place, which is how callers get a single eye.
void Eyes(cairo_t* cr, double x, double y, double spread, double r, const Rgb& iris, bool open = true)
{
    for (double side : {-1.0, 1.0}) {
        if (!open) {
            // A closed eye is a flat line as wide as the open one.
            cairo_move_to(cr, x + side * spread - r, y);
            cairo_line_to(cr, x + side * spread + r, y);
            Source(cr, kInk, 1);
            cairo_set_line_width(cr, r * 0.4);
            cairo_stroke(cr);
            continue;
        }
        Ellipse(cr, x + side * spread, y, r, r * 1.2);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
        Ellipse(cr, x + side * spread, y + r * 0.15, r * 0.6, r * 0.8);
        Source(cr, iris, 1);
        cairo_fill(cr);
        Ellipse(cr, x + side * spread + r * 0.25, y - r * 0.35, r * 0.25, r * 0.25);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
    }
}

void Pumpkin(cairo_t* cr, const Rgb& c, double t, double lw)
{
    // Width is multiplied and height divided by the same factor, so the pumpkin bounces without
    // seeming to grow: 1.05 across goes with 0.952 upwards.
    const double squash = 1 + 0.05 * std::sin(2 * kPi * t);
    cairo_save(cr);
    cairo_scale(cr, squash, 1 / squash);
    // Five overlapping ribs drawn from left to right; the outer ones are narrower and up to 16
    // percent darker, which rounds the body.
    for (int k = -2; k <= 2; ++k) {
        Ellipse(cr, k * 0.09, 0.04, 0.2 - std::abs(k) * 0.02, 0.36);
        FillShaded(cr, Mix(c, kInk, std::abs(k) * 0.08), -0.3, 0.4, lw);
    }
    cairo_rectangle(cr, -0.04, -0.4, 0.08, 0.1);
    FillEdged(cr, {0.3, 0.45, 0.2}, lw);
    const Rgb glow{1.0, 0.93, 0.45};
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 0.16, -0.06);
        cairo_line_to(cr, side * 0.06, 0.06);
        cairo_line_to(cr, side * 0.24, 0.06);
        cairo_close_path(cr);
    }
    cairo_move_to(cr, -0.22, 0.16);
    // The grin's upper edge has nine points. Every second one drops by 0.05 for the teeth, and the
    // sine lowers the middle by up to 0.06.
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, -0.22 + 0.44 * i / 8, 0.16 + (i % 2 ? 0.05 : 0) + 0.06 * std::sin(kPi * i / 8));
    cairo_curve_to(cr, 0.15, 0.32, -0.15, 0.32, -0.22, 0.16);
    cairo_close_path(cr);
    Source(cr, glow, 1);
    cairo_fill_preserve(cr);
    Source(cr, Mix(c, kInk, 0.7), 1);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Hat(cairo_t* cr, const Rgb& c, double t, double lw)
{
    // Drawn standing on the frame's bottom edge (its origin).
    cairo_save(cr);
    cairo_translate(cr, 0, 0.45);
    // Turning after the move to the bottom edge makes the hat rock on its brim.
    cairo_rotate(cr, 0.12 * std::sin(2 * kPi * t));
    Ellipse(cr, 0, -0.06, 0.48, 0.08);
    FillEdged(cr, c, lw);
    cairo_move_to(cr, -0.26, -0.08);
    cairo_curve_to(cr, -0.2, -0.5, 0.05, -0.8, 0.3, -0.85);
    cairo_curve_to(cr, 0.12, -0.6, 0.2, -0.3, 0.26, -0.08);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.8, 0, lw);
    cairo_rectangle(cr, -0.25, -0.2, 0.5, 0.08);
    FillEdged(cr, {0.85, 0.55, 0.2}, lw);
    cairo_restore(cr);
}

void Glove(cairo_t* cr, const Rgb& c, double t, double lw, bool mirror)
{
    cairo_save(cr);
    if (mirror) cairo_scale(cr, -1, 1);
    // Goes from 0 for an open hand to 1 for a closed one, and starts the loop half way.
    const double curl = 0.5 + 0.5 * std::sin(2 * kPi * t);
    for (int k = 0; k < 4; ++k) {
        // Four fingers fan 0.38 radians apart around straight up, from -0.57 to 0.57. Closing
        // shortens them from 0.3 to 0.18.
        const double a = -kPi / 2 + (k - 1.5) * 0.38, l = 0.3 - 0.12 * curl;
        cairo_move_to(cr, std::cos(a) * 0.12, std::sin(a) * 0.12);
        cairo_line_to(cr, std::cos(a) * (0.12 + l), std::sin(a) * (0.12 + l));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, Mix(c, kInk, 0.6), 1);
        cairo_set_line_width(cr, 0.13 + lw * 2);
        cairo_stroke_preserve(cr);
        Source(cr, c, 1);
        cairo_set_line_width(cr, 0.13);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, -0.15, 0.05);
    // The thumb is on the left unless mirrored, and comes down towards the palm as the hand
    // closes.
    cairo_line_to(cr, -0.33, -0.12 + 0.1 * curl);
    Source(cr, Mix(c, kInk, 0.6), 1);
    cairo_set_line_width(cr, 0.13 + lw * 2);
    cairo_stroke_preserve(cr);
    Source(cr, c, 1);
    cairo_set_line_width(cr, 0.13);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The palm is painted after the fingers and thumb to cover their round roots, and the cuff
    // then covers the palm's lower edge.
    Ellipse(cr, 0, 0.08, 0.2, 0.18);
    FillShaded(cr, c, -0.1, 0.26, lw);
    cairo_rectangle(cr, -0.16, 0.22, 0.32, 0.12);
    FillEdged(cr, Mix(c, kInk, 0.2), lw);
    cairo_restore(cr);
}

void Seed(cairo_t* cr, const Rgb& c, double t, double lw)
{
    cairo_save(cr);
    // One full turn over the loop, so the frame after the last is the first again.
    cairo_rotate(cr, 2 * kPi * t);
    cairo_move_to(cr, 0, -0.45);
    cairo_curve_to(cr, 0.35, -0.1, 0.3, 0.4, 0, 0.42);
    cairo_curve_to(cr, -0.3, 0.4, -0.35, -0.1, 0, -0.45);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.45, 0.45, lw);
    for (double x : {-0.12, 0.0, 0.12}) {
        cairo_move_to(cr, x * 0.5, -0.35);
        cairo_curve_to(cr, x * 1.8, -0.1, x * 1.8, 0.2, x, 0.38);
        Source(cr, Mix(c, kWhite, 0.45), 0.8);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Leaves(cairo_t* cr, const Rgb& c, double t, double lw)
{
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_scale(cr, side, 1);
        // The mirroring comes before the turn, so both leaves beat up and down together.
        cairo_rotate(cr, -0.15 + 0.2 * std::sin(2 * kPi * t));
        cairo_move_to(cr, 0, 0.1);
        cairo_curve_to(cr, 0.15, -0.35, 0.4, -0.3, 0.48, -0.05);
        cairo_curve_to(cr, 0.35, 0.15, 0.15, 0.2, 0, 0.1);
        cairo_close_path(cr);
        FillShaded(cr, c, -0.3, 0.2, lw);
        cairo_move_to(cr, 0.02, 0.08);
        cairo_curve_to(cr, 0.2, -0.12, 0.35, -0.12, 0.46, -0.06);
        Source(cr, Mix(c, kInk, 0.4), 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The stalk hides the point where the leaves meet.
    Ellipse(cr, 0, 0.15, 0.08, 0.08);
    FillEdged(cr, {0.55, 0.4, 0.25}, lw);
}

// A legged crawler seen from above, head to the top; its legs step by frame.
void Crawler(cairo_t* cr, const Rgb& c, double t, double lw, int legs, double length, bool shell)
{
    // One sine drives all the legs; its sign is changed per leg below.
    const double step = std::sin(2 * kPi * t);
    for (int k = 0; k < legs; ++k) {
        // Spreads the legs evenly: three legs on a length of 0.6 are at -0.18, 0 and 0.18. The max
        // keeps a single leg from dividing by zero.
        const double y = -length * 0.3 + length * 0.6 * k / std::max(1, legs - 1);
        for (double side : {-1.0, 1.0}) {
            // The sign flips from row to row and from side to side, so neighbouring legs and
            // opposite legs step against each other.
            const double phase = (k % 2 ? 1 : -1) * side * step * 0.08;
            cairo_move_to(cr, side * 0.12, y);
            cairo_line_to(cr, side * 0.32, y - 0.04 + phase);
            cairo_line_to(cr, side * 0.44, y + 0.06 + phase);
            Source(cr, Mix(c, kInk, 0.6), 1);
            cairo_set_line_width(cr, std::max(lw, 0.035));
            cairo_stroke(cr);
        }
    }
    Ellipse(cr, 0, -length * 0.5, 0.14, 0.12);
    FillEdged(cr, Mix(c, kInk, 0.3), lw);
    Eyes(cr, 0, -length * 0.55, 0.06, 0.035, kInk);
    // The body is laid over the inner ends of the legs and the back of the head, which is why it
    // comes after them.
    Ellipse(cr, 0, 0.04, 0.26, length * 0.42);
    FillShaded(cr, c, -length * 0.4, length * 0.45, lw);
    if (shell) {
        for (int k = 0; k < 3; ++k) {
            Ellipse(cr, 0, -length * 0.15 + k * length * 0.2, 0.16 - k * 0.02, length * 0.08);
            Source(cr, Mix(c, kWhite, 0.3), 0.6);
            cairo_fill(cr);
        }
    } else {
        cairo_move_to(cr, 0, -length * 0.35);
        cairo_line_to(cr, 0, length * 0.45);
        Source(cr, Mix(c, kInk, 0.6), 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
}

void Fruit(cairo_t* cr, const Rgb& c, double t, double lw)
{
    const double swell = 1 + 0.03 * std::sin(2 * kPi * t);
    cairo_save(cr);
    cairo_scale(cr, swell, swell);
    Ellipse(cr, 0, 0.08, 0.42, 0.38);
    FillShaded(cr, c, -0.3, 0.45, lw);
    for (double x : {-0.2, 0.0, 0.2}) {
        cairo_move_to(cr, x * 0.5, -0.25);
        cairo_curve_to(cr, x * 1.7, -0.05, x * 1.7, 0.25, x, 0.44);
        Source(cr, Mix(c, kInk, 0.35), 0.6);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // The leaf's outline returns to its starting point by itself, so it needs no closing line.
    cairo_move_to(cr, 0, -0.28);
    cairo_curve_to(cr, 0.2, -0.5, 0.35, -0.4, 0.3, -0.3);
    cairo_curve_to(cr, 0.2, -0.25, 0.1, -0.3, 0, -0.28);
    FillEdged(cr, {0.35, 0.6, 0.25}, lw);
    Ellipse(cr, -0.15, -0.05, 0.08, 0.12);
    Source(cr, kWhite, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Roller(cairo_t* cr, const Rgb& c, double t, double lw)
{
    Ellipse(cr, 0, 0, 0.44, 0.44);
    FillShaded(cr, c, -0.44, 0.44, lw);
    cairo_save(cr);
    // The stripes are cut to the ball's circle. The clip ends with the restore, before the eyes.
    cairo_arc(cr, 0, 0, 0.44, 0, 2 * kPi);
    cairo_clip(cr);
    for (int k = 0; k < 4; ++k) {
        // Four stripes a quarter apart cross from -0.55 to 0.55 and wrap round. With a half width
        // of 0.05 they are beyond the ball's 0.44 at both ends, so the jump back is not seen.
        const double x = std::fmod(t + k / 4.0, 1.0) * 1.1 - 0.55;
        Ellipse(cr, x, 0, 0.05, 0.5);
        Source(cr, Mix(c, kInk, 0.4), 0.7);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The eyes do not move with the stripes, so the ball seems to roll while it keeps looking
    // ahead.
    Eyes(cr, 0, -0.08, 0.14, 0.08, kInk);
}

void Claw(cairo_t* cr, const Rgb& c, double lw)
{
    cairo_move_to(cr, -0.45, 0.05);
    cairo_curve_to(cr, -0.1, -0.35, 0.35, -0.4, 0.48, -0.1);
    cairo_line_to(cr, 0.15, -0.05);
    cairo_line_to(cr, 0.45, 0.1);
    cairo_curve_to(cr, 0.3, 0.35, -0.1, 0.3, -0.45, 0.15);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.35, 0.3, lw);
}

void Limb(cairo_t* cr, const Rgb& c, double lw)
{
    cairo_move_to(cr, -0.05, -0.05);
    cairo_line_to(cr, 0.2, -0.3);
    cairo_line_to(cr, 0.42, 0.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The elbow is one corner of a single line, and this setting rounds it to match the ends.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, Mix(c, kInk, 0.6), 1);
    cairo_set_line_width(cr, 0.16 + 2 * lw);
    cairo_stroke_preserve(cr);
    Source(cr, c, 1);
    cairo_set_line_width(cr, 0.16);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A flower's petals in rings, fanning from a point at the right edge's middle.
void HalfFlower(cairo_t* cr, const Rgb& c, double t, double lw, double w, double h)
{
    // Works in the frame's pixels and not the unit box, with petals breathing between 70 and 100
    // percent of their length.
    const double open = 0.85 + 0.15 * std::sin(2 * kPi * t);
    for (int ring = 0; ring < 4; ++ring) {
        // Rings shrink from 0.95 to 0.35 of the width. The largest is drawn first, so the inner
        // rings lie on top.
        const double l = w * (0.95 - ring * 0.2) * open, across = h * (0.11 - ring * 0.015);
        const int petals = 5 + ring;
        for (int k = 0; k < petals; ++k) {
            // Angles cover the half circle facing left, from pi / 2 to 3 pi / 2. Odd rings are
            // turned by half a petal to fill the gaps of the ring beneath.
            const double a = kPi / 2 + kPi * (k + 0.5 * (ring % 2)) / petals;
            cairo_save(cr);
            cairo_translate(cr, w, h / 2);
            cairo_rotate(cr, a);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, l * 0.3, -across, l * 0.85, -across, l, 0);
            cairo_curve_to(cr, l * 0.85, across, l * 0.3, across, 0, 0);
            // A cairo path keeps its place when the transform is restored. Filling afterwards lets
            // the gradient run from the top to the bottom of the frame for all petals, and not
            // turn with each one.
            cairo_restore(cr);
            FillShaded(cr, Mix(c, ring % 2 ? kWhite : kInk, 0.1 + ring * 0.08), 0, h, lw);
        }
    }
    cairo_arc(cr, w, h / 2, h * 0.08, 0, 2 * kPi);
    FillEdged(cr, {1.0, 0.85, 0.35}, lw);
}

// `open` from 0 to 1 fans the petals out, and `droop` lets them fall further to the sides. Bud,
// open flower and wilted flower are this one drawing with different values.
void Lotus(cairo_t* cr, const Rgb& c, double open, double droop, double lw)
{
    Ellipse(cr, 0, 0.28, 0.46, 0.14);
    FillEdged(cr, {0.3, 0.5, 0.3}, lw);
    for (int layer = 0; layer < 2; ++layer)
        for (int k = -2; k <= 2; ++k) {
            // The outermost petals, k = 2, stand at 0.5 radians when closed and 1.1 when fully
            // open. The front layer is turned by 0.15 so that it does not hide the one behind.
            const double a = k * (0.25 + 0.3 * open) + (layer ? 0.15 : 0);
            cairo_save(cr);
            cairo_translate(cr, 0, 0.25);
            cairo_rotate(cr, a + droop * (k < 0 ? -1 : 1) * 0.6);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, -0.14, -0.15, -0.1, -0.4, 0, -0.5 + layer * 0.08);
            cairo_curve_to(cr, 0.1, -0.4, 0.14, -0.15, 0, 0);
            cairo_restore(cr);
            FillShaded(cr, Mix(c, layer ? kWhite : kInk, 0.15), -0.3, 0.3, lw);
        }
}

void Caterpillar(cairo_t* cr, const Rgb& c, double t, double lw, const std::string& view)
{
    const double wave = std::sin(2 * kPi * t);
    if (view == "side") {
        // Counts down so that the head, k = 0 at x = 0.32, is drawn last and covers the segment
        // after it.
        for (int k = 4; k >= 0; --k) {
            // The max keeps segments on the ground for half of the cycle, and adding k shifts each
            // one's turn, so a hump travels along the body.
            const double x = 0.32 - k * 0.15, y = 0.1 - 0.08 * std::max(0.0, std::sin(2 * kPi * t + k));
            Ellipse(cr, x, y, 0.12, 0.14);
            FillShaded(cr, Mix(c, kWhite, k % 2 ? 0.1 : 0), y - 0.14, y + 0.14, lw);
        }
        // The tiny spread merges the two eyes into the one seen from the side.
        Eyes(cr, 0.36, 0.05, 0.0001, 0.04, kInk);
        return;
    }
    const bool front = view == "front";
    for (int k = 3; k >= 0; --k) {
        // The body is foreshortened into four segments, 0.16 apart. Towards the viewer it stacks
        // downwards from the head, and away from it upwards, with neighbours swaying to opposite
        // sides.
        const double y = (front ? 0.3 : -0.3) + (front ? -1 : 1) * k * 0.16, x = wave * 0.04 * (k % 2 ? 1 : -1);
        Ellipse(cr, x, y, 0.2 - k * 0.015, 0.11);
        FillShaded(cr, Mix(c, kWhite, k % 2 ? 0.1 : 0), y - 0.1, y + 0.1, lw);
    }
    if (front) {
        Ellipse(cr, 0, -0.25, 0.17, 0.14);
        FillShaded(cr, c, -0.4, -0.1, lw);
        Eyes(cr, 0, -0.27, 0.07, 0.04, kInk);
    }
}

void SerpentHead(cairo_t* cr, const Rgb& c, bool open, double lw)
{
    // The lower jaw drops by the whole amount and the upper lip lifts by 30 percent of it, so the
    // mouth opens mostly downwards.
    const double jaw = open ? 0.18 : 0.04;
    cairo_move_to(cr, -0.4, -0.2);
    cairo_curve_to(cr, -0.1, -0.45, 0.35, -0.3, 0.5, -0.05 - jaw * 0.3);
    cairo_line_to(cr, 0.1, 0.02);
    cairo_line_to(cr, 0.45, 0.1 + jaw);
    cairo_curve_to(cr, 0.25, 0.35, -0.2, 0.35, -0.4, 0.2);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.4, 0.35, lw);
    for (double x : {-0.1, 0.05}) {
        cairo_move_to(cr, x - 0.05, -0.32);
        cairo_line_to(cr, x - 0.15, -0.48);
        cairo_line_to(cr, x + 0.05, -0.34);
        // The outline is left unclosed: the fill closes it by itself while the stroke does not, so
        // no line is drawn where the horn meets the head.
        FillEdged(cr, Mix(c, kWhite, 0.4), lw);
    }
    Ellipse(cr, 0.15, -0.15, 0.06, 0.045);
    Source(cr, {1.0, 0.9, 0.3}, 1);
    cairo_fill(cr);
    Ellipse(cr, 0.16, -0.15, 0.015, 0.04);
    Source(cr, kInk, 1);
    cairo_fill(cr);
}

void Bat(cairo_t* cr, const Rgb& c, double t, double lw)
{
    const double flap = std::sin(2 * kPi * t);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 0.08, -0.05);
        // Only the two outer points follow the beat. The scalloped lower edge is fixed, so the
        // wing stretches and folds from the body.
        cairo_line_to(cr, side * 0.3, -0.3 * flap - 0.1);
        cairo_line_to(cr, side * 0.48, -0.2 * flap);
        cairo_line_to(cr, side * 0.38, 0.12);
        cairo_line_to(cr, side * 0.28, 0.05);
        cairo_line_to(cr, side * 0.18, 0.15);
        cairo_line_to(cr, side * 0.08, 0.08);
        cairo_close_path(cr);
        FillEdged(cr, Mix(c, kInk, 0.2), lw);
    }
    Ellipse(cr, 0, 0.02, 0.11, 0.14);
    FillShaded(cr, c, -0.12, 0.15, lw);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 0.03, -0.08);
        cairo_line_to(cr, side * 0.09, -0.22);
        cairo_line_to(cr, side * 0.1, -0.06);
        FillEdged(cr, c, lw);
    }
    Eyes(cr, 0, 0, 0.045, 0.025, {0.9, 0.2, 0.2});
}

void Shard(cairo_t* cr, const Rgb& c, double t, double lw)
{
    cairo_save(cr);
    // Half a turn for a loop is enough, since the shape is the same from behind. The lower limit
    // keeps a thin edge in view and the scale away from zero, which cairo treats as an invalid
    // matrix.
    cairo_scale(cr, std::max(0.2, std::abs(std::cos(kPi * t))), 1);
    cairo_move_to(cr, 0, -0.48);
    cairo_line_to(cr, 0.3, -0.05);
    cairo_line_to(cr, 0, 0.48);
    cairo_line_to(cr, -0.3, -0.05);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.5, 0.5, lw);
    cairo_restore(cr);
}

void Sack(cairo_t* cr, const Rgb& c, double t, double lw)
{
    cairo_save(cr);
    // Sways by 0.08 radians to each side about the middle of the box.
    cairo_rotate(cr, 0.08 * std::sin(2 * kPi * t));
    cairo_move_to(cr, -0.1, -0.38);
    cairo_curve_to(cr, -0.42, -0.2, -0.42, 0.45, 0, 0.46);
    cairo_curve_to(cr, 0.42, 0.45, 0.42, -0.2, 0.1, -0.38);
    cairo_close_path(cr);
    FillShaded(cr, c, -0.4, 0.46, lw);
    cairo_move_to(cr, -0.14, -0.36);
    cairo_line_to(cr, 0.14, -0.36);
    Source(cr, Mix(c, kInk, 0.6), 1);
    cairo_set_line_width(cr, 0.05);
    cairo_stroke(cr);
    for (double y : {0.0, 0.22}) {
        cairo_move_to(cr, -0.3, y);
        cairo_line_to(cr, 0.3, y + 0.02);
        Source(cr, Mix(c, kInk, 0.4), 0.7);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Note(cairo_t* cr, const Rgb& c, double lw)
{
    for (double x : {-0.25, 0.2}) {
        Ellipse(cr, x, 0.28, 0.14, 0.1);
        FillEdged(cr, c, lw);
        cairo_rectangle(cr, x + 0.1, -0.35, 0.05, 0.63);
        FillEdged(cr, c, lw);
    }
    // The beam is drawn last, across the tops of both stems, which stand from -0.15 and 0.3 to the
    // right.
    cairo_move_to(cr, -0.15, -0.35);
    cairo_line_to(cr, 0.35, -0.42);
    cairo_line_to(cr, 0.35, -0.3);
    cairo_line_to(cr, -0.15, -0.23);
    cairo_close_path(cr);
    FillEdged(cr, c, lw);
}

// A great cat-like guardian sitting, seen from the front.
void Beast(cairo_t* cr, const Rgb& c, double lw)
{
    // Body, ears and paws come before the head, which covers the neck and the roots of the ears;
    // the face goes on top.
    Ellipse(cr, 0, 0.2, 0.36, 0.28);
    FillShaded(cr, c, -0.1, 0.5, lw);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 0.12, -0.25);
        cairo_line_to(cr, side * 0.3, -0.45);
        cairo_line_to(cr, side * 0.32, -0.15);
        cairo_close_path(cr);
        FillEdged(cr, Mix(c, kInk, 0.15), lw);
        Ellipse(cr, side * 0.2, 0.43, 0.1, 0.06);
        FillEdged(cr, Mix(c, kWhite, 0.2), lw);
    }
    Ellipse(cr, 0, -0.12, 0.28, 0.22);
    FillShaded(cr, c, -0.34, 0.1, lw);
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, side * 0.11, -0.14, 0.06, 0.045);
        Source(cr, {1.0, 0.85, 0.3}, 1);
        cairo_fill(cr);
        Ellipse(cr, side * 0.11, -0.14, 0.012, 0.04);
        Source(cr, kInk, 1);
        cairo_fill(cr);
        for (int k = 0; k < 2; ++k) {
            cairo_move_to(cr, side * 0.12, -0.02 + k * 0.04);
            cairo_line_to(cr, side * 0.33, -0.05 + k * 0.08);
            Source(cr, Mix(c, kWhite, 0.6), 0.8);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
        }
    }
    cairo_move_to(cr, -0.03, -0.05);
    cairo_line_to(cr, 0.03, -0.05);
    cairo_line_to(cr, 0, -0.01);
    cairo_close_path(cr);
    Source(cr, {0.9, 0.5, 0.55}, 1);
    cairo_fill(cr);
}

void FeatherWing(cairo_t* cr, const Rgb& c, double lw, double w, double h)
{
    // From the root at the frame's origin side, feathers fanning out.
    for (int k = 0; k < 6; ++k) {
        // Works in pixels from the root at the origin. Six feathers turn from -0.5 to 0.6 radians
        // while shrinking from 0.95 to 0.45 of the width, each one lighter and laid over the one
        // before.
        const double a = -0.5 + k * 0.22, l = w * (0.95 - k * 0.1);
        cairo_save(cr);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, l * 0.3, -h * 0.12, l * 0.8, -h * 0.1, l, 0);
        cairo_curve_to(cr, l * 0.8, h * 0.06, l * 0.3, h * 0.08, 0, 0);
        cairo_restore(cr);
        FillEdged(cr, Mix(c, kWhite, 0.2 + k * 0.08), lw, 0.9);
    }
}

// An orb with a lit core; frames that are layers draw one part each.
void Orb(cairo_t* cr, const Rgb& c, int layer, bool layered, double t, double lw)
{
    // For a layered orb the frame number is the part: 0 the glow, 1 the ball, 2 the sparks round
    // it and 3 the highlight. Laid over each other in that order they give the picture that an orb
    // without layers draws at once.
    if (!layered || layer == 0) {
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.2, 0, 0, 0.5);
        Stop(g, 0, c, 0.5);
        Stop(g, 1, c, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 0.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    if (!layered || layer == 1) {
        cairo_pattern_t* g = cairo_pattern_create_radial(-0.1, -0.1, 0.02, 0, 0, 0.32);
        Stop(g, 0, Mix(c, kWhite, 0.6), 1);
        Stop(g, 0.7, c, 1);
        Stop(g, 1, Mix(c, kInk, 0.5), 1);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 0.32, 0, 2 * kPi);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        Source(cr, Mix(c, kInk, 0.6), 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    if (!layered || layer == 2) {
        cairo_save(cr);
        cairo_rotate(cr, 2 * kPi * t);
        for (int k = 0; k < 4; ++k) {
            // The turns add up, so four passes put a spark at every quarter. All are on one path
            // and filled once afterwards.
            cairo_rotate(cr, kPi / 2);
            cairo_move_to(cr, 0.36, 0);
            cairo_line_to(cr, 0.46, -0.05);
            cairo_line_to(cr, 0.46, 0.05);
            cairo_close_path(cr);
        }
        Source(cr, Mix(c, kWhite, 0.3), 0.9);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (!layered || layer == 3) {
        Ellipse(cr, -0.1, -0.12, 0.09, 0.06);
        Source(cr, kWhite, 0.85);
        cairo_fill(cr);
    }
}

}  // namespace

// Draws one frame of a creature by its kind. Two kinds work in pixels and return early; the others
// share a unit box centred on the frame, where every coordinate is a fraction of its size.
void PaintCreature(cairo_t* cr, const Picture& p, int frame)
{
    const double w = p.width, h = p.height, t = Phase(p, frame);
    // The pen is a 40th of the shorter side but at least 0.8 pixels, then expressed in the unit
    // box: 64 pixels give 1.6 / 64 = 0.025, and 16 pixels give 0.8 / 16 = 0.05.
    const double unit = std::min(w, h), lw = std::max(0.8, unit / 40) / unit;
    const Rgb c = p.colour;
    const std::string& k = p.kind;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (k == "flower") {
        // The line width is given as whole pixels here, because no scale is set for this kind or
        // the next.
        HalfFlower(cr, c, t, 1.0, w, h);
        cairo_restore(cr);
        return;
    }
    if (k == "feather_wing") {
        // The root goes to the side the origin is on, one pixel in from the edge. The drawing
        // always fans to the right, so an origin in the right half needs it mirrored.
        cairo_translate(cr, p.originX < w / 2 ? 1 : w - 1, p.originY);
        if (p.originX >= w / 2) cairo_scale(cr, -1, 1);
        FeatherWing(cr, c, 1.0, w - 2, h);
        cairo_restore(cr);
        return;
    }
    // The rest in a unit box centred on the frame, stretched to its shape.
    cairo_translate(cr, w / 2, h / 2);
    const bool stretch = k == "turtle" || k == "crawler" || k == "shell" || k == "claw" || k == "leaves" ||
                         k == "hand" || k == "bat" || k == "sack" || k == "caterpillar_side";
    // These kinds fill a frame that is not square. Their pen is stretched with them, so lines get
    // thicker along the longer direction.
    if (stretch) cairo_scale(cr, w, h);
    else cairo_scale(cr, unit, unit);
    // Related kinds share a drawing and differ in its arguments: the turtle is a crawler with two
    // pairs of legs and a plated back, and the shell is one held at phase 0, so it does not walk.
    // A kind not listed leaves the frame empty.
    if (k == "pumpkin") Pumpkin(cr, c, t, lw);
    else if (k == "hat") Hat(cr, c, t, lw);
    else if (k == "glove" || k == "hand") Glove(cr, c, t, lw, p.pose == "right");
    else if (k == "seed") Seed(cr, c, t, lw);
    else if (k == "leaves") Leaves(cr, c, t, lw);
    else if (k == "crawler") Crawler(cr, c, t, lw, 3, 0.6, false);
    else if (k == "turtle") Crawler(cr, c, t, lw, 2, 0.55, true);
    else if (k == "shell") Crawler(cr, c, 0, lw, 4, 0.7, true);
    else if (k == "fruit") Fruit(cr, c, t, lw);
    else if (k == "eye") {
        Ellipse(cr, 0, 0, 0.42, 0.4);
        FillShaded(cr, Mix(c, kWhite, 0.3), -0.4, 0.4, lw);
        // Frame 0 has the eye open and every later frame has it shut, the one eye coming from a
        // spread near zero.
        Eyes(cr, 0, 0, 0.0001, 0.24, {0.7, 0.15, 0.2}, frame == 0);
    } else if (k == "roller") Roller(cr, c, t, lw);
    else if (k == "claw") Claw(cr, c, lw);
    else if (k == "limb") Limb(cr, c, lw);
    else if (k == "lotus") Lotus(cr, c, 0.6 + 0.4 * t, 0, lw);
    else if (k == "bud") Lotus(cr, c, 0, 0, lw);
    else if (k == "wilted") Lotus(cr, Muted(c, 0.5), 0.8, 0.3 + 0.5 * t, lw);
    else if (k == "caterpillar_side") Caterpillar(cr, c, t, lw, "side");
    else if (k == "caterpillar_front") Caterpillar(cr, c, t, lw, "front");
    else if (k == "caterpillar_back") Caterpillar(cr, c, t, lw, "back");
    else if (k == "serpent") SerpentHead(cr, c, frame % 2 == 1, lw);
    else if (k == "bat") Bat(cr, c, t, lw);
    else if (k == "shard") Shard(cr, c, t, lw);
    else if (k == "sack") Sack(cr, c, t, lw);
    else if (k == "note") Note(cr, c, lw);
    else if (k == "beast") Beast(cr, c, lw);
    else if (k == "orb" || k == "servant") Orb(cr, c, frame, k == "servant", t, lw);
    cairo_restore(cr);
}

// --------------------------------------------------------------- scenery --

void PaintScenery(cairo_t* cr, const Picture& p, int)
{
    // Draws a still object; the frame number is not used, so every frame comes out the same. Each
    // kind returns when done, and an unknown one draws nothing.
    const double w = p.width, h = p.height, lw = std::max(1.0, std::min(w, h) / 48);
    const Rgb c = p.colour;
    // Seeding with the name gives a picture the same shapes on every run and sets two pictures of
    // one kind apart. Renaming a picture, or adding a call to Next before others, changes how it
    // looks.
    Random random(p.name);
    const std::string& k = p.kind;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Trees and bushes stand on their origin: the trunk's foot.
    const double footX = std::clamp(double(p.originX), 0.0, w), footY = std::clamp(double(p.originY), 0.0, h);
    // The foot was clamped into the frame, so an origin outside it still gives a trunk that stands
    // on the edge.
    if (k == "tree" || k == "conifer") {
        const Rgb bark = Pal(p, 1, {0.3, 0.22, 0.16});
        const double trunkW = w * 0.12;
        cairo_move_to(cr, footX - trunkW, footY);
        // The trunk narrows from 0.12 of the width on each side of the foot to 40 percent of that,
        // ending at 0.4 of the height, where the canopy covers its top.
        cairo_curve_to(cr, footX - trunkW * 0.6, footY - h * 0.3, footX - trunkW * 0.5, footY - h * 0.45, footX - trunkW * 0.4, h * 0.4);
        cairo_line_to(cr, footX + trunkW * 0.4, h * 0.4);
        cairo_curve_to(cr, footX + trunkW * 0.5, footY - h * 0.45, footX + trunkW * 0.6, footY - h * 0.3, footX + trunkW, footY);
        cairo_close_path(cr);
        FillShaded(cr, bark, h * 0.4, footY, lw);
        Ellipse(cr, footX, footY, trunkW * 1.8, trunkW * 0.4);
        Source(cr, kInk, 0.3);
        cairo_fill(cr);
        if (k == "conifer") {
            for (int tier = 0; tier < 4; ++tier) {
                // Tiers start 0.16 of the height apart but are 0.3 tall, so each one covers the
                // lower part of the tier above. They widen from 0.22 to 0.43 of the width on each
                // side.
                const double top = h * (0.02 + tier * 0.16), bottom = top + h * 0.3, half = w * (0.22 + tier * 0.07);
                cairo_move_to(cr, footX, top);
                cairo_line_to(cr, footX + half, bottom);
                cairo_curve_to(cr, footX + half * 0.3, bottom - h * 0.04, footX - half * 0.3, bottom - h * 0.04, footX - half, bottom);
                cairo_close_path(cr);
                FillShaded(cr, Mix(c, kInk, tier * 0.06), top, bottom, lw);
            }
            return;
        }
        // Layered canopy: dark puffs behind, lit ones in front.
        const double top = h * 0.04, bottom = std::min(footY - h * 0.25, h * 0.7);
        for (int layer = 0; layer < 3; ++layer)
            for (int i = 0; i < 7; ++i) {
                // Later layers keep closer to the middle: puffs lie within 0.55, 0.43 and 0.31,
                // which leaves the dark ones visible round the outside.
                const double a = random.Next() * 2 * kPi, d = random.Next() * (0.55 - layer * 0.12);
                const double x = footX + std::cos(a) * d * w * 0.7, y = (top + bottom) / 2 + std::sin(a) * d * (bottom - top) * 0.9 - layer * h * 0.03;
                // Puffs also get smaller with each layer, from 0.2 to 0.14 of the shorter side,
                // varied by 20 percent either way.
                const double r = std::min(w, h) * (0.2 - layer * 0.03) * (0.8 + 0.4 * random.Next());
                Ellipse(cr, x, y, r, r * 0.9);
                // Ink goes from 30 to 15 percent over the first two layers, and the last is tinted
                // towards yellow-green as if in the light.
                const Rgb leaf = layer == 2 ? Mix(c, {0.7, 0.8, 0.35}, 0.2) : Mix(c, kInk, 0.3 - layer * 0.15);
                FillShaded(cr, leaf, y - r, y + r, lw * 0.7);
            }
        return;
    }
    if (k == "bush") {
        for (int i = 0; i < 9; ++i) {
            const double x = w * (0.2 + 0.6 * random.Next()), y = h * (0.35 + 0.35 * random.Next());
            const double r = std::min(w, h) * (0.18 + 0.1 * random.Next());
            Ellipse(cr, x, y, r, r * 0.85);
            // The first six puffs are dark and the last three light, so the lit ones end up on
            // top.
            FillShaded(cr, Mix(c, i > 5 ? kWhite : kInk, 0.15), y - r, y + r, lw);
        }
        return;
    }
    if (k == "rock") {
        cairo_move_to(cr, w * 0.05, h * 0.9);
        cairo_curve_to(cr, w * 0.0, h * 0.4, w * 0.3, h * 0.05, w * 0.55, h * 0.1);
        cairo_curve_to(cr, w * 0.85, h * 0.1, w * 1.0, h * 0.5, w * 0.95, h * 0.9);
        cairo_close_path(cr);
        FillShaded(cr, c, 0, h, lw);
        cairo_move_to(cr, w * 0.4, h * 0.2);
        cairo_line_to(cr, w * 0.5, h * 0.55);
        Source(cr, Mix(c, kInk, 0.5), 0.8);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        return;
    }
    if (k == "wall") {
        // Stone courses; ends of a run are rounded off on their open side.
        const double top = h * 0.12;
        cairo_save(cr);
        const bool left = p.pose == "left" || p.pose == "single", right = p.pose == "right" || p.pose == "single";
        // Where the wall goes on, the shape runs 8 pixels past the frame so that its rounded
        // corner is cut off. That hides the whole corner as long as the radius, at most w * 0.2,
        // is not above 8, which holds for tiles up to 40 pixels wide.
        RoundedRect(cr, left ? 1 : -8, top, w + (left ? -1 : 8) + (right ? -1 : 8), h - top - 1, w * 0.2);
        // Keeps the path for the dark fill, which later shows between the stones as joints, and
        // cuts the stones to the wall's outline.
        cairo_clip_preserve(cr);
        Source(cr, Mix(c, kInk, 0.35), 1);
        cairo_fill(cr);
        const double course = h / 7;
        // Courses are a seventh of the height but start 0.12 down, so the seventh runs past the
        // bottom and is clipped.
        for (int row = 0; row * course + top < h; ++row) {
            // Every second course moves left by a quarter of the width, half a stone, so joints do
            // not line up. The offset equals a whole pattern step when tiles of the same width
            // stand side by side.
            const double y = top + row * course, shift = (row % 2) * w * 0.25;
            for (double x = -shift; x < w; x += w / 2) {
                RoundedRect(cr, x + 1, y + 1, w / 2 - 2, course - 2, course * 0.25);
                FillShaded(cr, Mix(c, random.Next() < 0.5 ? kInk : kWhite, 0.1 * random.Next()), y, y + course, lw * 0.7);
            }
        }
        cairo_restore(cr);
        // A cap of lighter stone along the top.
        RoundedRect(cr, left ? 1 : 0, top - h * 0.06, w - (left ? 1 : 0) - (right ? 1 : 0), h * 0.09, h * 0.03);
        // The clip has been lifted by now, as the cap rises 0.06 of the height above the wall's
        // body.
        FillShaded(cr, Mix(c, kWhite, 0.2), top - h * 0.06, top + h * 0.03, lw * 0.7);
        return;
    }
    if (k == "stain") {
        for (int i = 0; i < 12; ++i) {
            const double x = w * (0.2 + 0.6 * random.Next()), y = h * (0.25 + 0.5 * random.Next());
            const double r = std::min(w, h) * (i == 0 ? 0.3 : 0.04 + 0.1 * random.Next());
            // Blot 0 is the large one in the middle; the others are small and scattered. Each is
            // filled on its own, so the stain gets denser where they overlap.
            Ellipse(cr, i == 0 ? w / 2 : x, i == 0 ? h / 2 : y, r * 1.3, r);
            Source(cr, c, 0.75);
            cairo_fill(cr);
        }
        return;
    }
}

// ----------------------------------------------------------- lettering --

namespace {

// A text set along a path in the face, centred on (cx, baseline).
struct Setter {
    // Borrows the context and the font; whoever made the font must release it after the last use.
    cairo_t* cr;
    cairo_font_face_t* font;
    double size;
    // Measures with the current `size` and leaves that size set on the context. Letters relies on
    // this when it asks for the font's extents.
    double Width(const std::string& s)
    {
        cairo_text_extents_t e;
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &e);
        // The advance is how far the pen moves and not how far the ink reaches, so the widths of a
        // beginning and of the next letter add up to the right position.
        return e.x_advance;
    }
    // Adds outlines to the current path and draws nothing yet, so the caller can stroke and fill
    // the same letters several times.
    void Path(const std::string& s, double x, double baseline)
    {
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, size);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, s.c_str());
    }
};

// The result belongs to the caller, who must destroy it. The FreeType face is not taken over and
// has to stay alive while cairo may use the font made from it.
cairo_font_face_t* FontOf(void* face) { return cairo_ft_font_face_create_for_ft_face(static_cast<FT_Face>(face), 0); }

// Lettering: a dark outline, then a top-to-bottom gradient, then a thin
// lighter rim. The text fills the height it is given and shrinks to fit.
void Letters(cairo_t* cr, void* face, const std::string& text, double x0, double y0, double w, double h,
             const Rgb& top, const Rgb& bottom, const Rgb& edge, int align, size_t only = std::string::npos)
{
    // Measures the text, shrinks it if it is too wide, places it by `align` (below zero left,
    // above zero right, zero centred) and paints the outlines in three passes. With `only` set, a
    // single letter is painted where it stands in the whole text.
    cairo_font_face_t* font = FontOf(face);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, widths grow in proportion to the size, so one division below is enough to
    // make the text fit and letters keep their places at any size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    Setter set{cr, font, h * 0.78};
    const double outline = std::max(1.5, h * 0.06);
    // The outline reaches out by its own width on both sides, so that much is kept free of
    // letters.
    const double room = w - outline * 2;
    // A text 200 wide in a room of 150 has its size multiplied by 0.75. Shorter texts are not
    // enlarged.
    if (set.Width(text) > room) set.size *= room / set.Width(text);
    const double width = set.Width(text);
    const double x = align < 0 ? x0 + outline : align > 0 ? x0 + w - outline - width : x0 + (w - width) / 2;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres the span from ascent to descent in the height, then lifts it by 5 percent of the
    // size. With h = 40, ascent 30 and descent 10 the baseline is at 30 before the lift.
    const double baseline = y0 + (h + fe.ascent - fe.descent) / 2 - set.size * 0.05;
    // `only` counts bytes, which are letters in plain ASCII text. The letter is moved by the width
    // of everything before it.
    if (only == std::string::npos) set.Path(text, x, baseline);
    else set.Path(text.substr(only, 1), x + set.Width(text.substr(0, only)), baseline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, edge, 1);
    // Twice the outline, because a stroke is centred on the letter's edge and the fill that
    // follows covers the inner half.
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    // Runs from about the height of capitals down to the baseline; parts below the baseline keep
    // the bottom colour.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, baseline - set.size * 0.75, 0, baseline);
    Stop(g, 0, top, 1);
    Stop(g, 1, bottom, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, Mix(top, kWhite, 0.6), 0.7);
    cairo_set_line_width(cr, std::max(0.6, outline * 0.25));
    cairo_stroke(cr);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(font);
}

}  // namespace

// Palette entries 0, 1 and 2 give the letters' top, bottom and edge colours, each with a fallback
// taken from the picture. The kind sets the alignment, and "pieces" splits one text over the
// frames.
void PaintLettering(cairo_t* cr, void* face, const Picture& p, int frame)
{
    const Rgb top = Pal(p, 0, kWhite), bottom = Pal(p, 1, p.colour), edge = Pal(p, 2, Mix(p.colour, kInk, 0.8));
    const double w = p.width, h = p.height;
    if (p.kind == "pieces") {
        // One text cut into pieces, a letter a frame, each at its place in the
        // whole: laid together they spell it.
        const std::string& text = p.words[0];
        // Counts letters without the spaces, since the comparison is only reached for other
        // characters. In "AB C" frame 2 finds the C at index 3. A frame beyond the last letter
        // stays empty.
        size_t seen = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != ' ' && seen++ == size_t(frame)) {
                Letters(cr, face, text, 0, 0, w, h, top, bottom, edge, 0, i);
                break;
            }
        return;
    }
    // One text serves every frame; with several, there must be one for each frame, as the number
    // is used as the index.
    const std::string& text = p.words[p.words.size() == 1 ? 0 : size_t(frame)];
    const int align = p.kind == "left" ? -1 : p.kind == "right" ? 1 : 0;
    Letters(cr, face, text, 0, 0, w, h, top, bottom, edge, align);
}

// ---------------------------------------------------------------- icons --

namespace {

// Only lays the path, pointing down at (cx, cy + 0.45 s); the caller fills it. The same goes for
// StarPath.
void Heart(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.55, cy + s * 0.05, cx - s * 0.5, cy - s * 0.45, cx, cy - s * 0.18);
    cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.45, cx + s * 0.55, cy + s * 0.05, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double r, double inner, int points)
{
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between r and r * inner, starting straight up. Five points make ten
        // corners, 36 degrees apart.
        const double a = -kPi / 2 + i * kPi / points, d = i % 2 ? r * inner : r;
        if (i == 0) cairo_move_to(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        else cairo_line_to(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
    }
    cairo_close_path(cr);
}

void Link(cairo_t* cr, double w, double h, double turn, const Rgb& c, double lw, bool shadow)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Narrowing stands for turning, with a lower limit so that the link does not vanish edge-on.
    cairo_scale(cr, std::max(0.15, std::abs(std::cos(turn))), 1);
    RoundedRect(cr, -w * 0.42, -h * 0.36, w * 0.84, h * 0.72, h * 0.36);
    RoundedRect(cr, -w * 0.26, -h * 0.14, w * 0.52, h * 0.28, h * 0.14);
    cairo_restore(cr);
    // The two outlines lie inside each other, and under this rule the inner one is a hole. The
    // normal rule is set again below, because later shapes rely on overlaps staying filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (shadow) {
        Source(cr, kInk, 0.6);
        cairo_fill(cr);
    } else {
        FillShaded(cr, c, 0, h, lw);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A glowing bullet as play shows it: a halo of its colour round a white core.
void GlowDisc(cairo_t* cr, double x, double y, double r, const Rgb& c)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    Stop(g, 0, kWhite, 1);
    Stop(g, 0.35, Mix(c, kWhite, 0.5), 1);
    Stop(g, 0.7, c, 0.9);
    // Fades to the same colour at no opacity, so the halo has no visible rim.
    Stop(g, 1, c, 0);
    Ellipse(cr, x, y, r, r);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The program's icon: a rounded plate edge to edge, so that it reads at 16
// pixels as well as at 64.
void IconPlate(cairo_t* cr, double m, const Rgb& top, const Rgb& rim)
{
    // At 16 pixels the inset is 0.5 and the rim one pixel wide, so the rim covers exactly the
    // outermost row of pixels and stays sharp.
    const double inset = std::max(0.5, m / 64);
    RoundedRect(cr, inset, inset, m - 2 * inset, m - 2 * inset, m * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, m);
    Stop(g, 0, top, 1);
    Stop(g, 1, Mix(top, kInk, 0.7), 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, rim, 0.9);
    cairo_set_line_width(cr, std::max(1.0, m / 24));
    cairo_stroke(cr);
}

}  // namespace

// Draws one frame of an icon by kind. Most kinds draw in pixels and return; the last group shares
// a unit box at the end. The font face is needed by "rate" alone.
void PaintIcon(cairo_t* cr, void* face, const Picture& p, int frame)
{
    const double w = p.width, h = p.height, m = std::min(w, h), t = Phase(p, frame);
    const double lw = std::max(0.8, m / 24);
    const Rgb c = p.colour;
    const std::string& k = p.kind;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (k == "emblem") {
        // The game at a glance: on a night plate, a ring of bullets bursts
        // from a large one above, and the player's ship, its hit point lit,
        // waits below.
        const Rgb ring = Pal(p, 0, {0.47, 0.67, 1.0}), night = Pal(p, 1, {0.14, 0.1, 0.29});
        IconPlate(cr, m, night, Mix(ring, kWhite, 0.3));
        const double cx = m / 2, cy = m * 0.38;
        // Below 24 pixels ten bullets would run into each other, so six are drawn.
        const int count = m < 24 ? 6 : 10;
        for (int i = 0; i < count; ++i) {
            const double a = i * 2 * kPi / count - kPi / 2;
            // The minimum radius keeps small icons readable: at 16 pixels 0.085 would give 1.36,
            // and 1.6 is used.
            GlowDisc(cr, cx + std::cos(a) * m * 0.27, cy + std::sin(a) * m * 0.24, std::max(1.6, m * 0.085), ring);
        }
        GlowDisc(cr, cx, cy, m * 0.17, c);
        const double sy = m * 0.8, half = m * 0.13;
        cairo_move_to(cr, cx, sy - half * 1.2);
        cairo_line_to(cr, cx + half, sy + half * 0.7);
        cairo_line_to(cr, cx, sy + half * 0.25);
        cairo_line_to(cr, cx - half, sy + half * 0.7);
        cairo_close_path(cr);
        FillEdged(cr, Pal(p, 2, kWhite), std::max(0.75, m / 48));
        GlowDisc(cr, cx, sy, std::max(1.2, m * 0.045), {1, 0.3, 0.3});
        return;
    }
    if (k == "runner") {
        // The runner alone: a plate with the sign of playing on it.
        IconPlate(cr, m, c, Mix(c, kWhite, 0.5));
        cairo_move_to(cr, m * 0.36, m * 0.26);
        cairo_line_to(cr, m * 0.76, m * 0.5);
        cairo_line_to(cr, m * 0.36, m * 0.74);
        cairo_close_path(cr);
        FillEdged(cr, Pal(p, 0, kWhite), std::max(1.0, m / 32));
        return;
    }
    if (k == "pointer") {
        // A pointing hand, the finger to the right.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // The hand is laid out on a grid of 32 units, and its line widths are in those units too.
        cairo_scale(cr, m / 32, m / 32);
        cairo_move_to(cr, -12, -6);
        cairo_line_to(cr, 4, -6);
        cairo_curve_to(cr, 14, -6, 14, -1, 4, -1);
        cairo_line_to(cr, 2, -1);
        cairo_curve_to(cr, 5, 1, 5, 4, 1, 4);
        cairo_curve_to(cr, 4, 6, 3, 9, -1, 9);
        cairo_curve_to(cr, 1, 12, -1, 13, -4, 13);
        cairo_line_to(cr, -12, 12);
        cairo_close_path(cr);
        FillShaded(cr, Mix(c, kWhite, 0.6), -6, 13, 1.6);
        cairo_rectangle(cr, -15, -8, 4, 22);
        FillEdged(cr, c, 1.4);
        cairo_restore(cr);
        return;
    }
    if (k == "hitpoint") {
        // The player's hit point: a white dot in a red ring edged dark, unlike
        // any bullet; notches in the ring show it turning.
        const double r = m / 2 - 0.5;
        // Discs are stacked from large to small: dark at r, the colour at 0.8 r, white at 0.42 r.
        // The notches from 0.45 r to 0.85 r lie between the last two, so they cut the ring and
        // reach into its dark edge.
        Ellipse(cr, w / 2, h / 2, r, r);
        Source(cr, kInk, 0.9);
        cairo_fill(cr);
        Ellipse(cr, w / 2, h / 2, r * 0.8, r * 0.8);
        Source(cr, c, 1);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            const double a = i * kPi / 2;
            cairo_move_to(cr, w / 2 + std::cos(a) * r * 0.45, h / 2 + std::sin(a) * r * 0.45);
            cairo_line_to(cr, w / 2 + std::cos(a) * r * 0.85, h / 2 + std::sin(a) * r * 0.85);
        }
        Source(cr, kInk, 0.9);
        cairo_set_line_width(cr, std::max(1.0, m / 12));
        cairo_stroke(cr);
        Ellipse(cr, w / 2, h / 2, r * 0.42, r * 0.42);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
        return;
    }
    if (k == "heart" || k == "life") {
        if (k == "life" && frame == 1) {  // the icon's base: a soft shadow
            Ellipse(cr, w * 0.35, h * 0.5, w * 0.28, h * 0.12);
            Source(cr, kInk, 0.45);
            cairo_fill(cr);
            return;
        }
        // The "life" heart is smaller and sits up and to the left, above the shadow that its frame
        // 1 draws at the same x.
        const double s = k == "life" ? m * 0.75 : m;
        const double cx = k == "life" ? w * 0.35 : w / 2, cy = k == "life" ? h * 0.25 : h / 2;
        Heart(cr, cx, cy, s * 0.95);
        FillShaded(cr, c, cy - s / 2, cy + s / 2, lw);
        Ellipse(cr, cx - s * 0.17, cy - s * 0.12, s * 0.08, s * 0.06);
        Source(cr, kWhite, 0.8);
        cairo_fill(cr);
        return;
    }
    if (k == "bomb_cell" || k == "bomb_empty") {
        // A capsule cell: empty frame, its fill, and full cells that shimmer.
        const bool fill = k == "bomb_cell" || frame == 1;
        // For this kind frame 0 is the empty frame and frame 1 the plain fill, to be laid
        // together; later frames draw nothing.
        if (k == "bomb_empty" && frame == 0) {
            RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
            Source(cr, kInk, 0.6);
            cairo_fill_preserve(cr);
            Source(cr, Mix(c, kWhite, 0.3), 0.9);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            return;
        }
        if (fill) {
            RoundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            Stop(g, 0, Mix(c, kWhite, 0.6), 1);
            Stop(g, 0.5, c, 1);
            Stop(g, 1, Mix(c, kInk, 0.3), 1);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            if (k == "bomb_cell") {
                // The bright stripe is 12 pixels wide and its middle moves from the cell's left
                // edge to its right over the loop.
                const double x = 2 + (w - 4) * t;
                cairo_pattern_t* s = cairo_pattern_create_linear(x - 6, 0, x + 6, 0);
                Stop(s, 0, kWhite, 0);
                Stop(s, 0.5, kWhite, 0.7);
                Stop(s, 1, kWhite, 0);
                RoundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
                // Beyond its end stops the gradient stays fully transparent, so the whole cell can
                // be filled and only the stripe changes.
                cairo_set_source(cr, s);
                cairo_fill(cr);
                cairo_pattern_destroy(s);
                RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
                Source(cr, Mix(c, kWhite, 0.5), 1);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
        }
        return;
    }
    if (k == "marker") {
        // A triangle pointing up at what it marks.
        cairo_move_to(cr, w / 2, 1);
        // The base is 1.6 times the height whatever the width, so the triangle keeps its shape in
        // a wide frame.
        cairo_line_to(cr, w / 2 + h * 0.8, h - 1);
        cairo_line_to(cr, w / 2 - h * 0.8, h - 1);
        cairo_close_path(cr);
        FillEdged(cr, c, lw);
        return;
    }
    if (k == "needle") {
        cairo_move_to(cr, w / 2, 0.5);
        // The head has a fixed height of about 6 pixels, and only the two-pixel shaft grows with
        // the frame.
        cairo_line_to(cr, w - 0.5, 4);
        cairo_line_to(cr, w / 2 + 1, 6);
        cairo_line_to(cr, w / 2 + 1, h - 0.5);
        cairo_line_to(cr, w / 2 - 1, h - 0.5);
        cairo_line_to(cr, w / 2 - 1, 6);
        cairo_line_to(cr, 0.5, 4);
        cairo_close_path(cr);
        FillEdged(cr, c, 1);
        return;
    }
    if (k == "star") {
        // Frame 0 is the empty slot a lit star (any later frame) is laid over.
        StarPath(cr, w / 2, h / 2 + m * 0.04, m * 0.48, 0.45, 5);
        if (frame == 0) {
            Source(cr, Mix(c, kInk, 0.7), 0.9);
            cairo_fill_preserve(cr);
            Source(cr, Mix(c, kInk, 0.4), 0.9);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
        } else {
            FillEdged(cr, c, lw);
        }
        return;
    }
    if (k == "menu") {
        for (int i = 0; i < 3; ++i) {
            RoundedRect(cr, w * 0.2, h * (0.22 + i * 0.22), w * 0.6, h * 0.12, h * 0.06);
            FillEdged(cr, c, lw);
        }
        return;
    }
    if (k == "power") {
        for (int i = 0; i < 2; ++i) {
            // The second chevron starts 0.3 of the height lower, level with the feet of the first.
            const double y = h * (0.18 + i * 0.3);
            cairo_move_to(cr, w / 2, y);
            cairo_line_to(cr, w * 0.85, y + h * 0.3);
            cairo_line_to(cr, w * 0.66, y + h * 0.3);
            cairo_line_to(cr, w / 2, y + h * 0.15);
            cairo_line_to(cr, w * 0.34, y + h * 0.3);
            cairo_line_to(cr, w * 0.15, y + h * 0.3);
            cairo_close_path(cr);
            FillShaded(cr, c, y, y + h * 0.3, lw);
        }
        return;
    }
    if (k == "extend") {
        Heart(cr, w / 2, h / 2, m * 0.9);
        FillShaded(cr, c, 0, h, lw);
        cairo_rectangle(cr, w / 2 - m * 0.05, h * 0.3, m * 0.1, h * 0.32);
        // The two bars of the cross run the same way round, so their overlap stays filled when
        // both are painted at once.
        cairo_rectangle(cr, w / 2 - m * 0.16, h * 0.41, m * 0.32, h * 0.1);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
        return;
    }
    if (k == "rate") {
        // A badge with the rate's number: frame n is rate n. It is lit from
        // the right, dark to light across its middle: the replay screen's
        // heading takes its colours from that line of frame 0, the letters'
        // dark rim from its left end and their light face from its right.
        const Rgb body = Mix(c, kInk, 0.1 + 0.02 * frame);
        Ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, w, 0);
        Stop(across, 0, Mix(body, kInk, 0.7), 1);
        Stop(across, 0.5, body, 1);
        Stop(across, 1, Mix(body, kWhite, 0.8), 1);
        cairo_set_source(cr, across);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, lw);
        // Stroked with the gradient that is still the source, so the rim has the colours of the
        // face and adds no dark ends to the ramp. That is why the pattern is dropped only
        // afterwards.
        cairo_stroke(cr);
        cairo_pattern_destroy(across);
        // The number above the middle line, a lit bar under it: the line
        // itself stays a clean ramp.
        Letters(cr, face, "x" + std::to_string(frame), w * 0.15, h * 0.04, w * 0.7, h * 0.42, kWhite, Mix(c, kWhite, 0.6),
                Mix(c, kInk, 0.7), 0);
        RoundedRect(cr, w * 0.2, h * 0.64, w * 0.6, h * 0.12, h * 0.06);
        Source(cr, Mix(c, kWhite, 0.7), 0.9);
        cairo_fill(cr);
        return;
    }
    if (k == "link" || k == "link_shadow") {
        const bool shadow = k == "link_shadow" || (p.pose == "shadowed" && frame == 1);
        // Half a turn over the loop is enough, as the link looks the same from both sides.
        Link(cr, w, h, p.pose == "turning" ? kPi * t : 0, c, lw, shadow);
        return;
    }
    if (k == "jewel") {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Turns like a coin, half a turn for a loop, and keeps at least 30 percent of its width.
        cairo_scale(cr, std::max(0.3, std::abs(std::cos(kPi * t))), 1);
        cairo_move_to(cr, 0, -m * 0.45);
        cairo_line_to(cr, m * 0.3, -m * 0.1);
        cairo_line_to(cr, 0, m * 0.45);
        cairo_line_to(cr, -m * 0.3, -m * 0.1);
        cairo_close_path(cr);
        FillShaded(cr, c, -m / 2, m / 2, lw);
        cairo_move_to(cr, -m * 0.3, -m * 0.1);
        cairo_line_to(cr, m * 0.3, -m * 0.1);
        Source(cr, kWhite, 0.6);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (k == "blade") {
        // A player's sub-shot: a pale blade of its character's colour.
        cairo_move_to(cr, w / 2, 0.5);
        cairo_curve_to(cr, w, h * 0.3, w * 0.8, h * 0.8, w / 2, h - 0.5);
        cairo_curve_to(cr, w * 0.2, h * 0.8, 0, h * 0.3, w / 2, 0.5);
        cairo_close_path(cr);
        // Runs across the blade, nearly clear at the edges and brightest along the middle, so what
        // lies behind it stays visible.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        Stop(g, 0, c, 0.2);
        Stop(g, 0.5, Mix(c, kWhite, 0.5), 0.75);
        Stop(g, 1, c, 0.2);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        return;
    }
    if (k == "plate") {
        RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 3);
        FillEdged(cr, Mix(c, kInk, 0.5), 1, 0.7);
        return;
    }
    // The keepsakes of the game-over display.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // From here the coordinates are fractions of the shorter side, and ulw is the pen converted to
    // match.
    cairo_scale(cr, m, m);
    const double ulw = lw / m;
    if (k == "vase" || k == "vase_flowers") {
        if (k == "vase_flowers")
            for (int i = -1; i <= 1; ++i) {
                // Stems and blossoms come before the vase, which hides the stems' common foot.
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, i * 0.22, -0.3);
                Source(cr, {0.3, 0.5, 0.25}, 1);
                cairo_set_line_width(cr, ulw * 1.5);
                cairo_stroke(cr);
                StarPath(cr, i * 0.22, -0.33, 0.12, 0.5, 5);
                FillEdged(cr, i == 0 ? Mix(c, kWhite, 0.3) : c, ulw);
            }
        cairo_move_to(cr, -0.08, -0.1);
        cairo_curve_to(cr, -0.3, 0.05, -0.3, 0.4, -0.12, 0.45);
        cairo_line_to(cr, 0.12, 0.45);
        cairo_curve_to(cr, 0.3, 0.4, 0.3, 0.05, 0.08, -0.1);
        cairo_close_path(cr);
        // With flowers, the picture's colour goes to the blossoms and the vase takes palette entry
        // 0.
        FillShaded(cr, k == "vase" ? c : Pal(p, 0, {0.6, 0.65, 0.75}), -0.1, 0.45, ulw);
    } else if (k == "tablet") {
        RoundedRect(cr, -0.18, -0.42, 0.36, 0.74, 0.1);
        FillShaded(cr, c, -0.42, 0.32, ulw);
        cairo_rectangle(cr, -0.26, 0.3, 0.52, 0.14);
        FillEdged(cr, Mix(c, kInk, 0.2), ulw);
    } else if (k == "pot") {
        Ellipse(cr, 0, 0.15, 0.32, 0.22);
        FillShaded(cr, c, -0.05, 0.37, ulw);
        for (double x : {-0.06, 0.06}) {
            cairo_move_to(cr, x, -0.02);
            cairo_curve_to(cr, x + 0.08, -0.2, x - 0.08, -0.3, x, -0.45);
            Source(cr, {0.8, 0.8, 0.8}, 0.7);
            cairo_set_line_width(cr, ulw);
            cairo_stroke(cr);
        }
    } else if (k == "bell") {
        cairo_move_to(cr, -0.35, 0.05);
        cairo_curve_to(cr, -0.3, 0.4, 0.3, 0.4, 0.35, 0.05);
        cairo_close_path(cr);
        FillShaded(cr, c, 0.05, 0.35, ulw);
        // The rim is laid over the bowl's straight upper edge and turns it into an opening seen
        // from above.
        Ellipse(cr, 0, 0.05, 0.35, 0.07);
        FillEdged(cr, Mix(c, kWhite, 0.3), ulw);
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------- items --

void PaintItem(cairo_t* cr, const Picture& p, int frame)
{
    // Draws one frame of an item about the frame's centre. All kinds but "extend" and "burst" are
    // narrowed to look as if they turn, and the shapes themselves are the same in every frame.
    const double w = p.width, h = p.height, m = std::min(w, h), t = Phase(p, frame);
    const double lw = std::max(0.8, m / 16);
    const Rgb c = p.colour;
    const std::string& k = p.kind;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Items turn about their upright axis as they fall.
    const double turn = std::cos(2 * kPi * t);
    if (k == "burst") {
        // A pickup's vanishing: a ring of sparks spreading and fading.
        for (int i = 0; i < 6; ++i) {
            // Sparks move out from 0.1 to 0.45 of the size while shrinking and fading. At t = 0.75
            // they are at 0.36, a little under half their size and 40 percent opaque.
            const double a = i * kPi / 3 + t, d = m * (0.1 + 0.35 * t);
            StarPath(cr, std::cos(a) * d, std::sin(a) * d, m * 0.12 * (1 - t * 0.7), 0.4, 4);
            Source(cr, Mix(c, kWhite, 0.4), 1 - t * 0.8);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        return;
    }
    // The extend item does not turn: a round badge that fills its box, its
    // sheen going round instead.
    if (k != "extend") cairo_scale(cr, std::max(0.25, std::abs(turn)), 1);
    // The radius leaves room for the outline, so its outer half stays inside the frame.
    const double r = m / 2 - lw;
    if (k == "power") {  // a rounded square with an upward chevron
        RoundedRect(cr, -r, -r, 2 * r, 2 * r, r * 0.35);
        FillShaded(cr, c, -r, r, lw);
        cairo_move_to(cr, -r * 0.55, r * 0.25);
        cairo_line_to(cr, 0, -r * 0.4);
        cairo_line_to(cr, r * 0.55, r * 0.25);
        Source(cr, kWhite, 1);
        cairo_set_line_width(cr, std::max(1.0, r * 0.3));
        cairo_stroke(cr);
    } else if (k == "point") {  // a square standing on its corner
        cairo_move_to(cr, 0, -r);
        cairo_line_to(cr, r, 0);
        cairo_line_to(cr, 0, r);
        cairo_line_to(cr, -r, 0);
        cairo_close_path(cr);
        FillShaded(cr, c, -r, r, lw);
        cairo_rectangle(cr, -r * 0.2, -r * 0.2, r * 0.4, r * 0.4);
        Source(cr, kWhite, 1);
        cairo_fill(cr);
    } else if (k == "coin") {
        Ellipse(cr, 0, 0, r, r);
        FillShaded(cr, c, -r, r, lw);
        StarPath(cr, 0, r * 0.05, r * 0.55, 0.45, 5);
        Source(cr, Mix(c, kWhite, 0.6), 1);
        cairo_fill(cr);
    } else if (k == "leaf") {  // a clover leaf of three lobes
        for (int i = 0; i < 3; ++i) {
            const double a = -kPi / 2 + i * 2 * kPi / 3;
            // The three lobes are 120 degrees apart, the first straight up, and the small disc
            // drawn last covers the place where they meet.
            Ellipse(cr, std::cos(a) * r * 0.45, std::sin(a) * r * 0.45, r * 0.5, r * 0.5);
            FillShaded(cr, c, -r, r, lw);
        }
        Ellipse(cr, 0, 0, r * 0.25, r * 0.25);
        Source(cr, Mix(c, kWhite, 0.6), 1);
        cairo_fill(cr);
    } else if (k == "extend") {  // a winged heart on a badge
        Ellipse(cr, 0, 0, r, r);
        FillShaded(cr, Mix(c, kWhite, 0.55), -r, r, lw);
        cairo_new_path(cr);
        // The sheen is 1.2 radians long and its start goes once round over the loop, which is what
        // moves in this item.
        cairo_arc(cr, 0, 0, r * 0.82, 2 * kPi * t, 2 * kPi * t + 1.2);
        Source(cr, kWhite, 0.8);
        cairo_set_line_width(cr, std::max(1.0, r * 0.12));
        cairo_stroke(cr);
        cairo_save(cr);
        // Wings and heart are reduced to fit inside the badge, and the wings come first so that
        // the heart covers their roots.
        cairo_scale(cr, 0.72, 0.72);
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, side * r * 0.3, -r * 0.1);
            cairo_curve_to(cr, side * r * 0.9, -r * 0.9, side * r * 1.0, -r * 0.2, side * r * 0.95, r * 0.1);
            cairo_curve_to(cr, side * r * 0.7, 0, side * r * 0.6, r * 0.2, side * r * 0.3, r * 0.2);
            cairo_close_path(cr);
            FillEdged(cr, kWhite, lw);
        }
        Heart(cr, 0, r * 0.05, r * 1.3);
        FillShaded(cr, c, -r, r, lw);
        cairo_restore(cr);
    } else if (k == "food") {  // a golden fried patty with crumbs
        Ellipse(cr, 0, 0, r, r * 0.7);
        FillShaded(cr, c, -r * 0.7, r * 0.7, lw);
        // Seeded afresh for every frame with the same name, so the crumbs keep their places while
        // the patty turns.
        Random random(p.name);
        for (int i = 0; i < 14; ++i) {
            const double a = random.Next() * 2 * kPi, d = random.Next() * 0.8;
            // The height is multiplied by 0.7 like the patty's own, and distances stay below 0.8,
            // which keeps crumbs off the edge.
            Ellipse(cr, std::cos(a) * d * r, std::sin(a) * d * r * 0.7, r * 0.08, r * 0.06);
            Source(cr, Mix(c, kWhite, 0.4), 0.9);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace pictures
