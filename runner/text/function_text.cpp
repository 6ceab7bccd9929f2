// The text builtins: font and alignment state, measuring and drawing.
#include <memory>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/code/builtin_result.h"
#include "runner/code/value_text.h"
#include "runner/text/text.h"

namespace {

// The argument count is left unnamed, so a handler cannot check it. Each one relies on the count
// registered for it in kEntries.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

// These short readers convert argument n to the type the text functions take.
float F(const Value* args, int n) { return Arg_GetFloat(args, n); }
int32_t I(const Value* args, int n) { return Arg_GetInt32(args, n); }
uint32_t C(const Value* args, int n) { return Arg_GetUInt32(args, n); }

// Any value draws as its text.
struct Shown {
    // The converted text belongs to this object and is released with MEM_FREE. Copying is disabled
    // below because two owners would free it twice.
    explicit Shown(const Value* v) : text(String_FromValue(v)) {}
    ~Shown() { MEM_FREE(text); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    // Gives the drawing code an empty string when the conversion produced no text.
    const char* c_str() const { return text ? text : ""; }
    char* text;
};

// Copies the argument so that a null string measures as empty. Unlike Shown, it goes through
// Arg_GetString rather than String_FromValue.
std::string Measured(const Value* args)
{
    const char* t = Arg_GetString(args, 0);
    return t ? t : "";
}

BUILTIN(F_SetFont) { (void)result, Text_SetFont(I(args, 0)); }
BUILTIN(F_SetHAlign) { (void)result, Text_SetHAlign(I(args, 0)); }
BUILTIN(F_SetVAlign) { (void)result, Text_SetVAlign(I(args, 0)); }
// The temporary string lives until the whole statement ends, so its characters stay valid during
// the call. The plain forms pass -1 for the two numbers that the ext forms read from the script.
BUILTIN(F_StringWidth) { Result_SetReal(result, Text_Width(Measured(args).c_str(), -1, -1)); }
BUILTIN(F_StringHeight) { Result_SetReal(result, Text_Height(Measured(args).c_str(), -1, -1)); }
BUILTIN(F_StringWidthExt) { Result_SetReal(result, Text_Width(Measured(args).c_str(), I(args, 1), I(args, 2))); }
BUILTIN(F_StringHeightExt) { Result_SetReal(result, Text_Height(Measured(args).c_str(), I(args, 1), I(args, 2))); }

BUILTIN(F_DrawText)
{
    (void)result;
    // Shown is a temporary as well, freed as soon as Text_Draw returns. A drawing function that
    // kept the pointer would be left with freed memory.
    Text_Draw(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), -1, -1);
}
BUILTIN(F_DrawTextExt)
{
    (void)result;
    Text_Draw(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), I(args, 3), I(args, 4));
}
BUILTIN(F_DrawTextTransformed)
{
    (void)result;
    // With no ext numbers, the three transform values follow the text directly at 3 to 5. The ext
    // form below has them at 5 to 7.
    Text_DrawTransformed(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_DrawTextExtTransformed)
{
    (void)result;
    Text_DrawTransformed(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), I(args, 3), I(args, 4), F(args, 5),
                         F(args, 6), F(args, 7));
}
BUILTIN(F_DrawTextColour)
{
    (void)result;
    // Four colours come before the final float here, at 3 to 6 and 7. In the ext form everything
    // after the text moves up by two.
    Text_DrawColour(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), -1, -1, C(args, 3), C(args, 4), C(args, 5),
                    C(args, 6), F(args, 7));
}
BUILTIN(F_DrawTextExtColour)
{
    (void)result;
    Text_DrawColour(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), I(args, 3), I(args, 4), C(args, 5), C(args, 6),
                    C(args, 7), C(args, 8), F(args, 9));
}
BUILTIN(F_DrawTextTransformedColour)
{
    (void)result;
    Text_DrawTransformedColour(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), -1, -1, F(args, 3), F(args, 4),
                               F(args, 5), C(args, 6), C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
BUILTIN(F_DrawTextExtTransformedColour)
{
    (void)result;
    // Reads arguments 0 to 12, which is why its entry below has a count of 13.
    Text_DrawTransformedColour(F(args, 0), F(args, 1), Shown(&args[2]).c_str(), I(args, 3), I(args, 4), F(args, 5),
                               F(args, 6), F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11), F(args, 12));
}

}  // namespace

void Text_RegisterFunctions()
{
    // Each count is one more than the highest argument index its handler reads, so the two must
    // change together. Both spellings of colour share one handler.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"draw_set_font", F_SetFont, 1},
        {"draw_set_halign", F_SetHAlign, 1},
        {"draw_set_valign", F_SetVAlign, 1},
        {"string_width", F_StringWidth, 1},
        {"string_height", F_StringHeight, 1},
        {"string_width_ext", F_StringWidthExt, 3},
        {"string_height_ext", F_StringHeightExt, 3},
        {"draw_text", F_DrawText, 3},
        {"draw_text_ext", F_DrawTextExt, 5},
        {"draw_text_transformed", F_DrawTextTransformed, 6},
        {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
        {"draw_text_color", F_DrawTextColour, 8},
        {"draw_text_colour", F_DrawTextColour, 8},
        {"draw_text_ext_color", F_DrawTextExtColour, 10},
        {"draw_text_ext_colour", F_DrawTextExtColour, 10},
        {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
        {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
        {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
        {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    };
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
}
