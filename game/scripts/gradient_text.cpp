// One block of menu text: a black rim or soft shadow, the text in a white
// to grey gradient (which the gradient-map shaders recolour), and readings
// centred above marked words.
#include <algorithm>
#include <vector>

#include "game/scripts/markup_tags.h"

using namespace coderefs;

namespace {
// Draws a text block in passes whose order matters. Marked words are first collapsed to plain text
// while their line, offset and width are noted; the plain lines are then measured to find a
// horizontal fit. Rim, text and half-size readings follow, each over the one before and all using
// the same fit.
constexpr double kWhite = 16777215;
const char* const kNewline = "\n";

struct Reading {
    // Line counts from 0; offset and width are in pixels at the text's scale, before the fit is
    // applied.
    Val word, reading;
    double line = 0, offset = 0, width = 0;
};
}  // namespace

void tsl_Script_draw_grad_string(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val x = s.argument(0), y = s.argument(1);
    Val text = s.argument(2);
    const Val scale = s.argument(3), rim = s.argument(4), spacing = s.argument(5);
    const Val maxWidth = s.argument(6), halign = s.argument(7), alpha = s.argument(8);

    const Val sep = spacing * Val(s.global(gvar::font_size));
    // The font must be set before the first width is measured, since the measurements use the
    // current one.
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    const Val grey = s.call(fn_make_colour_rgb, 64, 64, 64);

    // Tags, left to right; each is measured with the earlier ones collapsed.
    std::vector<Reading> readings;
    for (MarkupTag tag; Markup_FirstTag(s, text, &tag);) {
        Reading r;
        r.line = s.call(fn_string_count, kNewline, tag.before).real();
        Val inFront = tag.before;
        // Cuts away everything up to the last line break, so the offset is measured from the start
        // of the word's own line: "ab", a break and "cd" leave "cd".
        for (Val p; (p = s.call(fn_string_pos, kNewline, inFront)) > 0;)
            inFront = s.call(fn_string_copy, inFront, p + 1, s.call(fn_string_length, inFront));
        r.width = (s.call(fn_string_width, tag.word) * scale).real();
        r.offset = (s.call(fn_string_width, inFront) * scale).real();
        r.word = tag.word;
        r.reading = tag.reading;
        readings.push_back(r);
        text = Markup_Collapse(s, text, tag);
    }

    std::vector<double> lineWidths;
    double widest = 0;
    // The added break closes the last line too, so the loop measures it like the others; an empty
    // text gives one line of width 0.
    Val lines = text + kNewline;
    for (Val p; (p = s.call(fn_string_pos, kNewline, lines)) > 0;) {
        const double w = (s.call(fn_string_width, s.call(fn_string_copy, lines, 1, p - 1)) * scale).real();
        lineWidths.push_back(w);
        widest = std::max(widest, w);
        lines = s.call(fn_string_copy, lines, p + 1, s.call(fn_string_length, lines));
    }

    double fit = 1;
    // A negative maxWidth means no limit. Only the width shrinks: 400 pixels in a limit of 300
    // give 0.75, and the height stays.
    if (maxWidth >= 0 && widest > maxWidth.real()) fit = maxWidth.real() / widest;
    const Val xscale = scale * fit;

    s.call(fn_draw_set_halign, halign);
    // A rim of -4 gives radius -2 around a point 2 right and 2 down; the negative radius only
    // swaps opposite points of the ring.
    if (rim > 0 || rim < 0) {
        // A rim goes round the anchor; a shadow round a point half its size right and down.
        const Val radius = rim > 0 ? rim : rim * 0.5;
        const Val cx = rim > 0 ? x : x - rim * 0.5;
        const Val cy = rim > 0 ? y : y - rim * 0.5;
        for (int k = 0; k < 8; ++k)
            s.call(fn_draw_text_ext_transformed_colour, cx + s.call(fn_lengthdir_x, radius, k * 45),
                   cy + s.call(fn_lengthdir_y, radius, k * 45), text, sep, -1, xscale, scale, 0, 0, 0, 0, 0, alpha);
    }
    s.call(fn_draw_text_ext_transformed_colour, x, y, text, sep, -1, xscale, scale, 0, kWhite, kWhite, grey, grey,
           alpha);

    const Val small = scale / 2;
    for (const Reading& r : readings) {
        s.call(fn_draw_set_halign, 0);
        const double lineWidth = size_t(r.line) < lineWidths.size() ? lineWidths[size_t(r.line)] : 0;
        Val start = x;
        // The readings are drawn left-aligned, so the left end of the line is worked out from the
        // block's alignment.
        if (halign == 1) start = x - lineWidth * fit / 2;
        else if (halign == 2) start = x - lineWidth * fit;
        // The quarter is half the width of a half-size reading. With start 100, offset 40, word
        // width 60, reading width 80 and no shrinking, it begins at 150 and is 40 wide, centred on
        // 170 like the word.
        const Val rx = start + r.offset * fit + r.width * fit / 2 -
                       s.call(fn_string_width, r.reading) * scale * fit / 4;
        // Line distance is multiplied by scale because the drawing call scales it too. The sum
        // takes y as the block's top, so it relies on top vertical alignment, which isn't set
        // here.
        const Val ry = y + sep * r.line * scale - Val(s.global(gvar::font_size)) / 2 * scale;
        if (s.call(fn_abs, rim) > 0.5)
            s.call(fn_draw_text_ext_transformed_colour, rx + 1, ry + 1, r.reading, sep, -1, small * fit, small, 0, 0,
                   0, 0, 0, alpha);
        s.call(fn_draw_text_ext_transformed_colour, rx, ry, r.reading, sep, -1, small * fit, small, 0, kWhite, kWhite,
               grey, grey, alpha);
    }
    s.call(fn_draw_set_halign, 0);
    s.ret(0);
}
