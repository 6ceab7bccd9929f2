// The fixed-width lines the replay screens show for a replay file, with a
// placeholder of the same width in every field of a slot without one.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kMapKind = 1;  // ds_type_map

// The value as text and the spaces that make it `width` characters long.
Val Pad(const Script& s, const Val& value, const Val& width, bool at_end)
{
    Val text = s.call(fn_string, value);
    const Val missing = width - s.call(fn_string_length, text);
    // A text as wide as the field or wider comes back uncut, so an overlong value pushes what
    // follows it to the right.
    if (!(missing > Val(0))) return text;
    const Val spaces = s.call(fn_string_repeat, " ", missing);
    return at_end ? text + spaces : spaces + text;
}

Val TwoDigits(const Script& s, const Val& v)
{
    Val text = s.call(fn_string, v);
    // 7 becomes "07" and 12 stays as it is.
    return v < Val(10) ? Val("0") + text : text;
}

bool IsNumber(const Val& v) { return v.is_number(); }

// The defaults are what an empty slot shows. ReadFields replaces them one by one, so a field it
// skips keeps its placeholder.
struct Fields {
    Val name = "--------";
    Val mode = "------";
    Val chara = "--";
    Val stage = "---";
    Val date = "----/--/--";
    Val score = "-,---,---";
    Val version = "v-.-.-";
    Val rate = "---.-%";
};

// Needs a live map; the caller has also made sure that it holds "mode", which decides where the
// stage field comes from. The values are turned into text here, so the fields outlive the map.
void ReadFields(Script& s, const Val& map, Fields& f)
{
    auto key = [&](const char* k) { return s.call(fn_ds_map_find_value, map, k); };
    f.name = Pad(s, key("name"), 8, true);
    const Val mode = key("mode");
    f.mode = s.script(tsl_Script_get_replay_mode_text, mode, key("def"));
    const Val chara = key("chara");
    static const char* const kCharas[] = {"El", "Di", "An"};
    // The placeholder goes as soon as there is a replay: a character number outside 0 to 2 leaves
    // the field empty.
    f.chara = "";
    for (int i = 0; i < 3; ++i)
        if (chara == Val(i)) f.chara = kCharas[i];
    if (mode <= Val(1)) {
        // A run saved before its clear holds no flag at all.
        const Val cleared = key("clear_flag");
        // The kind is tested before the comparison because a missing flag comes back undefined;
        // such a run shows the stage it ended on.
        f.stage = IsNumber(cleared) && cleared > Val(0) ? Val("All")
                                                         : s.script(tsl_Script_string_space_format, key("stage_end"), 3);
    } else if (mode == Val(3)) {
        // Challenge runs have no stage to show, so their challenge number takes the field.
        f.stage = s.script(tsl_Script_string_space_format, key("challenge_id"), 3);
    } else {
        f.stage = s.script(tsl_Script_string_space_format, key("stage_end"), 3);
    }
    // The parts are padded apart, 4 + 1 + 2 + 1 + 2, to fill the ten characters of the
    // placeholder.
    f.date = s.script(tsl_Script_string_space_format, key("year"), 4) + Val("/") + TwoDigits(s, key("month")) +
             Val("/") + TwoDigits(s, key("day"));
    // The file comes from outside: a score or rate that is not a number keeps its placeholder.
    const Val score = key("hiscore");
    if (IsNumber(score)) f.score = s.script(tsl_Script_comma_string, score);
    f.version = Val("v") + s.call(fn_string, key("ver"));
    const Val rate = key("fpsp");
    // The stored rate is in tenths of a percent: 985 is shown as 98.5%.
    if (IsNumber(rate)) f.rate = s.call(fn_string_format, rate / Val(10), 4, 1) + Val("%");
}
}  // namespace

void tsl_Script_string_space_format(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(Pad(s, s.argument(0), s.argument(1), false));
}

void tsl_Script_string_space_format_end(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(Pad(s, s.argument(0), s.argument(1), true));
}

// Gives the mode in six characters, with spaces in front: "Hard" gets two.
void tsl_Script_get_replay_mode_text(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    static const char* const kGame[] = {"Easy", "Normal", "Hard", "Luna", "Extra"};
    static const char* const kPractice[] = {"Prac_E", "Prac_N", "Prac_H", "Prac_L"};
    const Val mode = s.argument(0);
    const Val def = s.argument(1);
    const char* text = nullptr;
    if (mode.is_number()) {
        if (mode == Val(0) || mode == Val(1)) {
            for (int i = 0; i < 5; ++i)
                if (def == Val(i)) text = kGame[i];
        } else if (mode == Val(2)) {
            // Practice has one difficulty fewer than the game modes, so a `def` of 4 finds no text
            // here.
            for (int i = 0; i < 4; ++i)
                if (def == Val(i)) text = kPractice[i];
        } else if (mode == Val(3)) {
            text = "LChall";
        }
    }
    // A mode or difficulty without a text gives an empty string, not six spaces.
    s.ret(text ? s.script(tsl_Script_string_space_format, text, 6) : Val(""));
}

// Builds the text in two steps: the fields are filled from the file, or left as placeholders, and
// then joined in the order the layout asks for. A missing or unreadable file thus still gives a
// full line.
void tsl_Script_replay_file_data_text(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val file = s.argument(0);
    const Val layout = s.argument(1);
    const Val slot = s.argument_or(2, 0);
    const Val number = slot < Val(10) ? Val("0") + s.call(fn_string, slot) : s.call(fn_string, slot);

    Fields f;
    if (s.call(fn_file_exists, file)) {
        const Val map = s.script(tsl_Script_ds_map_load, file);
        // ds_map_load answers undefined or -1 when it fails; the kind test stops the first and
        // ds_exists the second.
        if (map.is_number() && s.call(fn_ds_exists, map, kMapKind)) {
            // A damaged file decodes to a map of no replay's keys.
            if (s.call(fn_ds_map_exists, map, "mode")) ReadFields(s, map, f);
            // The loaded map belongs to this call. Without this each line drawn from a file would
            // leave one more map in memory.
            s.call(fn_ds_map_destroy, map);
        }
    }

    const Val sp = " ";
    Val line = "";
    if (layout == Val(0)) {
        // Two rows, and the widths are chosen to match: with the placeholders the first is 2 + 8 +
        // 6 + 2 + 3 + 10 and five spaces, 36 characters, and the second 3 + 6 + 4 + 6 + 17, also
        // 36. Changing one width means changing the other row.
        line = number + sp + f.name + sp + f.mode + sp + f.chara + sp + f.stage + sp + f.date + Val("\r\n") +
               Val("   ") + f.version + Val(" fps") + f.rate + s.script(tsl_Script_string_space_format, f.score, 17);
    } else if (layout == Val(1) || layout == Val(2)) {
        // One row without the slot number. A layout other than 0, 1 or 2 gives an empty string.
        line = f.name + s.script(tsl_Script_string_space_format, f.score, 15) + sp + f.mode + sp + f.chara + sp +
               f.stage + sp + f.date + sp + f.rate + sp + f.version;
    }
    s.ret(line);
}
