// The language switch: the folder every language text is read from, and the
// language's own font when the language list names one.
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 65535;
constexpr int kMaxTextLength = 4000;
}  // namespace

// (language number)
void tsl_Script_lang_font_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val section = Val("lang_") + s.call(fn_string, s.argument(0));
    s.call(fn_ini_open, "language/language_list");
    s.global(gvar::lang_folder) = s.call(fn_ini_read_string, section, "folder", "jpn");
    s.global(gvar::lang_folder) = Val("language/") + s.global(gvar::lang_folder) + "/";
    const Val font_name = s.call(fn_ini_read_string, section, "font", "default");
    if (font_name == "default") {
        // A font an earlier language added stays loaded.
        s.global(gvar::font) = 0;
    } else {
        if (s.call(fn_font_exists, s.global(gvar::font)) && Val(s.global(gvar::font)) != 0)
            s.call(fn_font_delete, s.global(gvar::font));
        const Val file = Val("language/font/") + font_name;
        if (s.call(fn_file_exists, file))
            s.global(gvar::font) = s.call(fn_font_add, file, s.call(fn_round, Val(s.global(gvar::font_size)) * 0.75),
                                          0, 0, kFirstCharacter, kLastCharacter);
        else
            s.global(gvar::font) = 0;
    }
    s.call(fn_ini_close);
    s.ret(0);
}

// (section, key) of the open ini file, with its line-break marks made real.
void tsl_Script_ini_read_string_return(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                       Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val text = s.call(fn_ini_read_string, s.argument(0), s.argument(1), "error");
    // A screen shows a few lines of a text; one far longer (a damaged or
    // edited file) would be laid out again in every frame.
    const Val length = s.call(fn_string_length, text);
    if (length > Val(kMaxTextLength)) {
        text = s.call(fn_string_copy, text, 1, kMaxTextLength);
        if (g_MainConsole)
            g_MainConsole->Output("language text [%s] %s is %.0f characters long; only its first %d are used\n",
                                  Val(s.argument(0)).text() ? Val(s.argument(0)).text() : "",
                                  Val(s.argument(1)).text() ? Val(s.argument(1)).text() : "", length.real(),
                                  kMaxTextLength);
    }
    text = s.call(fn_string_replace_all, text, "\\n", "\n");
    text = s.call(fn_string_replace_all, text, "\\r", "");
    text = s.call(fn_string_replace_all, text, "#", "\n");
    s.ret(text);
}

void tsl_Script_align_reset(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.call(fn_draw_set_halign, 0);
    s.call(fn_draw_set_valign, 0);
    s.ret(0);
}
