// The map file: a map's JSON text with its whole numbers shortened, in Base64
// on one line. Score, replay and demo files are all map files.
#include "game/scripts/map_file.h"

#include <string>
#include <vector>

#include "game/scripts/map_checks.h"
#include "game_names.h"
#include "runner/core/console.h"
#include "runner/io/loadsave.h"

using namespace coderefs;

namespace {

// Drops the six zero decimals of every whole number: a ".000000" that ends a
// value, before the "," or " " that follows every value. Texts are copied as
// they stand, whatever they hold.
std::string ShortenWholeNumbers(const std::string& json)
{
    static const std::string kZeros = ".000000";
    std::string out;
    out.reserve(json.size());
    bool inText = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            out += c;
            if (c == '\\' && i + 1 < json.size()) out += json[++i];
            else if (c == '"') inText = false;
            continue;
        }
        if (c == '"') inText = true;
        if (c == '.' && json.compare(i, kZeros.size(), kZeros) == 0 && i + kZeros.size() < json.size()) {
            const char after = json[i + kZeros.size()];
            if (after == ',' || after == ' ') {
                i += kZeros.size() - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

// The file's one line: the map's JSON, shortened, in Base64. A number that is
// not finite would be written as a word the reader refuses, losing the whole
// file; it is left out instead.
static Val MapFileLine(Script& s, const Val& map, const Val& file)
{
    const std::vector<std::string> dropped = Map_DropNonFinite(s, map);
    const Val name = s.call(fn_string, file);
    for (const std::string& key : dropped)
        if (g_MainConsole)
            g_MainConsole->Output("%s holds a number that is not finite; it is left out of %s\n", key.c_str(),
                                  name.text() ? name.text() : "");
    const Val encoded = s.call(fn_json_encode, map);
    const Val text(ShortenWholeNumbers(encoded.text() ? encoded.text() : "").c_str());
    return s.call(fn_base64_encode, text);
}

bool MapFile_SaveWhole(Script& s, const Val& map, const Val& file)
{
    const Val line = MapFileLine(s, map, file);
    const std::string bytes = line.text() ? line.text() : "";
    const Val name = s.call(fn_string, file);
    return name.text() && LoadSave_WriteFile(name.text(), bytes.data(), bytes.size());
}

// (map, file [, also write the plain text to file + ".json"])
void tsl_Script_ds_map_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val copy = s.argument_count() > 2 ? Val(s.argument(2)) : Val(0);
    const Val file = s.argument(1);
    Val handle = s.call(fn_file_text_open_write, file);
    s.call(fn_file_text_write_string, handle, MapFileLine(s, s.argument(0), file));
    s.call(fn_file_text_close, handle);
    if (copy) {
        const Val encoded = s.call(fn_json_encode, s.argument(0));
        const Val text(ShortenWholeNumbers(encoded.text() ? encoded.text() : "").c_str());
        handle = s.call(fn_file_text_open_write, file + ".json");
        s.call(fn_file_text_write_string, handle, text);
        s.call(fn_file_text_close, handle);
    }
    s.ret(0);
}

// A new map from a map file; -1 when its text does not parse, undefined when
// the file cannot be opened.
void tsl_Script_ds_map_load(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val loaded;
    const Val handle = s.call(fn_file_text_open_read, s.argument(0));
    if (handle != -1) {
        loaded = s.call(fn_json_decode, s.call(fn_base64_decode, s.call(fn_file_text_read_string, handle)));
        s.call(fn_file_text_close, handle);
    }
    s.ret(loaded);
}

void tsl_Script_directory_check_and_make(CInstance* self_, CInstance* other_, Value* result_, int argc_,
                                         Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    if (!s.call(fn_directory_exists, "replay")) s.call(fn_directory_create, "replay");
    if (!s.call(fn_directory_exists, "replay\\user")) s.call(fn_directory_create, "replay\\user");
    s.ret(0);
}

void tsl_Script_DATA_FUNCTION(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
}

void tsl_Script_SAVEDATA_TOKEN_LIST(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
}
