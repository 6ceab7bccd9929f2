// The colour and primitive builtins.
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/code/builtin_result.h"
#include "runner/object/path.h"

namespace {

// The script's 2-D colour, draw-state, shape and primitive calls pass through here: each handler
// converts its arguments and hands them to the Graphics_, Colour_ or path functions, and getters
// send their answer back as a real. The current colour, alpha and blend state live behind those
// calls, not here. The handler macro leaves the argument count unnamed, so a handler cannot check
// it, and the count in the table at the end must cover the highest index read. A primitive is
// built over several calls, from begin through the vertices to end.
float F(Value* a, int n) { return float(Arg_GetReal(a, n)); }
// No bits are masked here. A handler that wants only the 24 colour bits has to mask them itself,
// as F_Clear does.
uint32_t C(Value* a, int n) { return Arg_GetUInt32(a, n); }
bool B(Value* a, int n) { return Arg_GetBool(a, n); }

// Every builtin of the family takes the registry's arguments.
#define BUILTIN(name) \
    void name([[maybe_unused]] Value* result, CInstance*, CInstance*, int32_t, [[maybe_unused]] Value* a)

BUILTIN(F_SetColour) { Graphics_SetColour(C(a, 0)); }
BUILTIN(F_SetAlpha) { Graphics_SetAlpha(F(a, 0)); }
// The mask drops the top byte, so a stored 0xFF0000FF reaches the script as 255. Alpha has its own
// getter.
BUILTIN(F_GetColour) { Result_SetReal(result, double(Graphics_GetColour() & 0xFFFFFF)); }
BUILTIN(F_GetAlpha) { Result_SetReal(result, double(Graphics_GetAlpha())); }
BUILTIN(F_MakeColour)
{
    // The three components go on as full integers; nothing here cuts them to a byte, unlike in the
    // HSV form.
    Result_SetReal(result, Colour_MakeRGB(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1), Arg_GetInt32(a, 2)));
}
BUILTIN(F_MakeColourHSV)
{
    ColourTriple hsv;
    // The casts keep the low eight bits and do not clamp: 256 becomes 0 and -1 becomes 255.
    ColourTriple_Set(&hsv, uint8_t(Arg_GetInt32(a, 0)), uint8_t(Arg_GetInt32(a, 1)), uint8_t(Arg_GetInt32(a, 2)));
    Result_SetReal(result, double(Colour_FromHSV(hsv)));
}
BUILTIN(F_GetRed) { Result_SetReal(result, Colour_GetRed(Arg_GetInt32(a, 0))); }
BUILTIN(F_GetGreen) { Result_SetReal(result, Colour_GetGreen(Arg_GetInt32(a, 0))); }
BUILTIN(F_GetBlue) { Result_SetReal(result, Colour_GetBlue(Arg_GetInt32(a, 0))); }
// Converts the whole colour and picks one byte of the result: 0 for hue, 1 for saturation, 2 for
// value. The index is not checked, so callers must stay within those three. A script that asks for
// all three parts converts the colour three times.
double HSVPart(Value* a, int part)
{
    ColourTriple hsv;
    Colour_ToHSV(&hsv, uint32_t(Arg_GetInt32(a, 0)));
    return hsv.b[part];
}
BUILTIN(F_GetHue) { Result_SetReal(result, HSVPart(a, 0)); }
BUILTIN(F_GetSaturation) { Result_SetReal(result, HSVPart(a, 1)); }
BUILTIN(F_GetValue) { Result_SetReal(result, HSVPart(a, 2)); }
// The third argument is the merge amount. F_Healthbar uses the same function with a fixed 0.5.
BUILTIN(F_MergeColour) { Result_SetReal(result, double(Colour_Merge(C(a, 0), C(a, 1), F(a, 2)))); }
BUILTIN(F_SetBlendMode) { Graphics_SetBlendMode(Arg_GetInt32(a, 0)); }
BUILTIN(F_SetBlendModeExt) { Graphics_SetBlendFactors(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1)); }
BUILTIN(F_SetColourWriteEnable) { Graphics_SetColourWriteEnable(B(a, 0), B(a, 1), B(a, 2), B(a, 3)); }
BUILTIN(F_SetAlphaTest) { Graphics_SetAlphaTest(B(a, 0)); }
BUILTIN(F_GetAlphaTest) { Result_SetReal(result, Graphics_GetAlphaTest() ? 1 : 0); }
// The reference is read as signed and then cast, with no clamping on the way.
BUILTIN(F_SetAlphaTestRef) { Graphics_SetAlphaTestRef(uint32_t(Arg_GetInt32(a, 0))); }
BUILTIN(F_GetAlphaTestRef) { Result_SetReal(result, double(Graphics_GetAlphaTestRef())); }
// The script's top byte is replaced by 0xFF, so the clear is opaque whatever was passed: 0x00FF00
// becomes 0xFF00FF00.
BUILTIN(F_Clear) { Graphics_Clear((C(a, 0) & 0xFFFFFF) | 0xFF000000u); }
// Here the colour goes on unmasked and the alpha travels as a separate argument.
BUILTIN(F_ClearAlpha) { Graphics_ClearAlpha(C(a, 0), F(a, 1)); }
BUILTIN(F_Point) { Graphics_DrawPoint(F(a, 0), F(a, 1)); }
BUILTIN(F_PointColour) { Graphics_DrawPointColour(F(a, 0), F(a, 1), C(a, 2)); }
BUILTIN(F_Line) { Graphics_DrawLine(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(F_LineWidth) { Graphics_DrawLineWidth(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_LineColour) { Graphics_DrawLineColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5)); }
BUILTIN(F_LineWidthColour)
{
    // The width at 4 moves the two colours to 5 and 6; F_LineColour has them at 4 and 5.
    Graphics_DrawLineWidthColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), C(a, 6));
}
BUILTIN(F_Rectangle) { Graphics_DrawRectangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_RectangleColour)
{
    // Four colours follow the four coordinates, which puts the flag at 8.
    Graphics_DrawRectangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
// The two tens stand where F_RoundRectExt passes arguments 4 and 5, so this draws the same as the
// extended form called with 10 and 10. F_RoundRectColour fixes the same pair, and the two should
// change together.
BUILTIN(F_RoundRect) { Graphics_DrawRoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10, 10, B(a, 4)); }
BUILTIN(F_RoundRectExt)
{
    // The flag is tested as a number greater than zero and not read through B: 0.25 counts as set,
    // -1 as clear.
    Graphics_DrawRoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), Arg_GetReal(a, 6) > 0);
}
BUILTIN(F_RoundRectColour)
{
    Graphics_DrawRoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10, 10, C(a, 4), C(a, 5), B(a, 6));
}
BUILTIN(F_RoundRectColourExt)
{
    // The two sizes at 4 and 5 push the colours to 6 and 7 and the flag to 8, against 4, 5 and 6
    // in the form without sizes.
    Graphics_DrawRoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
BUILTIN(F_Triangle) { Graphics_DrawTriangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), B(a, 6)); }
BUILTIN(F_TriangleColour)
{
    // Six coordinates come first, then one colour for each of the three corners, then the flag at
    // 9.
    Graphics_DrawTriangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), C(a, 8),
                                B(a, 9));
}
BUILTIN(F_Circle) { Graphics_DrawCircle(F(a, 0), F(a, 1), F(a, 2), B(a, 3)); }
BUILTIN(F_CircleColour)
{
    Graphics_DrawCircleColour(F(a, 0), F(a, 1), F(a, 2), C(a, 3), C(a, 4), B(a, 5));
}
BUILTIN(F_Ellipse) { Graphics_DrawEllipse(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_EllipseColour)
{
    Graphics_DrawEllipseColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), B(a, 6));
}
BUILTIN(F_Arrow) { Graphics_DrawArrow(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_Button) { Graphics_DrawButton(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_Healthbar)
{
    // The script gives only the two end colours, while the drawing call wants three. The middle
    // one is their merge at one half, so both ends are kept in locals and used twice.
    const uint32_t low = C(a, 6), high = C(a, 7);
    Graphics_DrawHealthbar(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), low, Colour_Merge(low, high, 0.5f),
                           high, Arg_GetInt32(a, 8), B(a, 9), B(a, 10));
}
BUILTIN(F_Path)
{
    // An id with no path is reported and nothing is drawn. Argument 3 chooses the placement: when
    // it is set, the x and y in arguments 1 and 2 are not read and zeros are passed instead.
    const CGamePath* path = Path_Get(Arg_GetInt32(a, 0));
    if (!path) {
        Error_Report("Trying to drawn non-existing path.", false);
        return;
    }
    // Absolute paths are drawn where their points lie.
    if (B(a, 3)) CGamePath_Draw(path, 0, 0, true);
    else CGamePath_Draw(path, F(a, 1), F(a, 2), false);
}
BUILTIN(F_SetCirclePrecision) { Graphics_SetCirclePrecision(Arg_GetInt32(a, 0)); }
// The -1 takes the place of the texture that the next handler reads.
BUILTIN(F_PrimitiveBegin) { Graphics_PrimitiveBegin(Arg_GetInt32(a, 0), -1); }
BUILTIN(F_PrimitiveBeginTexture) { Graphics_PrimitiveBegin(Arg_GetInt32(a, 0), Arg_GetPtrOrInt(a, 1)); }
BUILTIN(F_PrimitiveEnd) { Graphics_PrimitiveEnd(); }
BUILTIN(F_Vertex) { Graphics_AddVertex(F(a, 0), F(a, 1)); }
// Vertex fields run position, texture coordinates, colour, alpha. Without texture the colour is at
// 2 and the alpha at 3; with texture they move to 4 and 5.
BUILTIN(F_VertexColour) { Graphics_AddVertexColour(F(a, 0), F(a, 1), C(a, 2), F(a, 3)); }
BUILTIN(F_VertexTexture) { Graphics_AddVertexTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(F_VertexTextureColour)
{
    Graphics_AddVertexTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), F(a, 5));
}

}  // namespace

// Registers the family from one table, in table order. A row added in the middle shifts the place
// of each row after it.
void Graphics_RegisterPrimitiveFunctions()
{
    // Each row holds the script name, the handler and the argument count. The color and colour
    // spellings are separate rows for one handler, so a changed count must be set in both.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"draw_set_color", F_SetColour, 1},
        {"draw_set_colour", F_SetColour, 1},
        {"draw_set_alpha", F_SetAlpha, 1},
        {"draw_get_color", F_GetColour, 0},
        {"draw_get_colour", F_GetColour, 0},
        {"draw_get_alpha", F_GetAlpha, 0},
        {"make_color", F_MakeColour, 3},
        {"make_colour", F_MakeColour, 3},
        {"make_color_rgb", F_MakeColour, 3},
        {"make_colour_rgb", F_MakeColour, 3},
        {"make_color_hsv", F_MakeColourHSV, 3},
        {"make_colour_hsv", F_MakeColourHSV, 3},
        {"color_get_red", F_GetRed, 1},
        {"colour_get_red", F_GetRed, 1},
        {"color_get_green", F_GetGreen, 1},
        {"colour_get_green", F_GetGreen, 1},
        {"color_get_blue", F_GetBlue, 1},
        {"colour_get_blue", F_GetBlue, 1},
        {"color_get_hue", F_GetHue, 1},
        {"colour_get_hue", F_GetHue, 1},
        {"color_get_saturation", F_GetSaturation, 1},
        {"colour_get_saturation", F_GetSaturation, 1},
        {"color_get_value", F_GetValue, 1},
        {"colour_get_value", F_GetValue, 1},
        {"merge_color", F_MergeColour, 3},
        {"merge_colour", F_MergeColour, 3},
        {"draw_set_blend_mode", F_SetBlendMode, 1},
        {"draw_set_blend_mode_ext", F_SetBlendModeExt, 2},
        {"draw_set_color_write_enable", F_SetColourWriteEnable, 4},
        {"draw_set_colour_write_enable", F_SetColourWriteEnable, 4},
        {"draw_set_alpha_test", F_SetAlphaTest, 1},
        {"draw_get_alpha_test", F_GetAlphaTest, 0},
        {"draw_set_alpha_test_ref_value", F_SetAlphaTestRef, 1},
        {"draw_get_alpha_test_ref_value", F_GetAlphaTestRef, 0},
        {"draw_clear", F_Clear, 1},
        {"draw_clear_alpha", F_ClearAlpha, 2},
        {"draw_point", F_Point, 2},
        {"draw_point_color", F_PointColour, 3},
        {"draw_point_colour", F_PointColour, 3},
        {"draw_line", F_Line, 4},
        {"draw_line_width", F_LineWidth, 5},
        {"draw_line_color", F_LineColour, 6},
        {"draw_line_colour", F_LineColour, 6},
        {"draw_line_width_color", F_LineWidthColour, 7},
        {"draw_line_width_colour", F_LineWidthColour, 7},
        {"draw_rectangle", F_Rectangle, 5},
        {"draw_rectangle_color", F_RectangleColour, 9},
        {"draw_rectangle_colour", F_RectangleColour, 9},
        {"draw_roundrect", F_RoundRect, 5},
        // These three take the arguments they read.
        {"draw_roundrect_ext", F_RoundRectExt, 7},
        {"draw_roundrect_color", F_RoundRectColour, 7},
        {"draw_roundrect_colour", F_RoundRectColour, 7},
        {"draw_roundrect_color_ext", F_RoundRectColourExt, 9},
        {"draw_roundrect_colour_ext", F_RoundRectColourExt, 9},
        {"draw_triangle", F_Triangle, 7},
        {"draw_triangle_color", F_TriangleColour, 10},
        {"draw_triangle_colour", F_TriangleColour, 10},
        {"draw_circle", F_Circle, 4},
        {"draw_circle_color", F_CircleColour, 6},
        {"draw_circle_colour", F_CircleColour, 6},
        {"draw_ellipse", F_Ellipse, 5},
        {"draw_ellipse_color", F_EllipseColour, 7},
        {"draw_ellipse_colour", F_EllipseColour, 7},
        {"draw_arrow", F_Arrow, 5},
        {"draw_button", F_Button, 5},
        {"draw_healthbar", F_Healthbar, 11},
        {"draw_path", F_Path, 4},
        {"draw_set_circle_precision", F_SetCirclePrecision, 1},
        {"draw_primitive_begin", F_PrimitiveBegin, 1},
        {"draw_primitive_begin_texture", F_PrimitiveBeginTexture, 2},
        {"draw_primitive_end", F_PrimitiveEnd, 0},
        {"draw_vertex", F_Vertex, 2},
        {"draw_vertex_color", F_VertexColour, 4},
        {"draw_vertex_colour", F_VertexColour, 4},
        {"draw_vertex_texture", F_VertexTexture, 4},
        {"draw_vertex_texture_color", F_VertexTextureColour, 6},
        {"draw_vertex_texture_colour", F_VertexTextureColour, 6},
    };
    // Adding or losing a row stops the build until this number is changed too. It checks only how
    // many rows there are, not their order or their argument counts.
    static_assert(sizeof kEntries / sizeof kEntries[0] == 77);
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
}
