// Whole files handed to loaders: zip archives unpacked into the save area and
// comma-separated texts read into new grids.
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_grid.h"
#include "runner/io/file_handles.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/object/commands.h"

namespace {
// Lines end at CR, LF or CR LF; a last line without a break still counts.
std::vector<std::string> Csv_SplitLines(const char* text, size_t len)
{
    // Each line is copied out of text, so the result does not depend on the caller's buffer. For
    // "a\r\nb\n" the CR pushes "a", the LF after it is stepped over, and the last LF pushes "b",
    // giving two lines. A blank line in the middle is kept as an empty string.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text + start, i - start);
        if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < len) lines.emplace_back(text + start, len - start);
    return lines;
}

// The fields of one line: commas split outside double quotes; a quote at a
// field's start opens quotes, one followed by a comma or the line's end
// closes them, and two quotes stand for one.
std::vector<std::string> Csv_Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Counts the quotes that neither open nor close the field. Each second one adds a quote, so
    // "say ""hi""," yields say "hi" once the closing rule has taken the last quote before the
    // comma.
    int quotes = 0;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '"') {
            if (!quoted && field.empty() && (i == 0 || line[i - 1] == ',')) {
                quoted = true;
            } else if (quoted && (i + 1 == n || line[i + 1] == ',')) {
                quoted = false;
            } else if (++quotes % 2 == 0) {
                field += '"';
            }
            continue;
        }
        if (c == ',' && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
            // The count starts again with every field, so an odd quote in one cannot pair up with
            // a quote in the next.
            quotes = 0;
            continue;
        }
        field += c;
    }
    // The last field has no comma after it and is pushed here even when empty: a, gives two
    // fields, and an empty line gives one.
    fields.push_back(std::move(field));
    return fields;
}
}  // namespace

int32_t Csv_Load(const char* fileName)
{
    size_t size = 0;
    unsigned char* data = nullptr;
    // The save area is asked first, so a file there hides one of the same name in the game folder.
    if (LoadSave_FileExistsForWrite(fileName)) data = LoadSave_ReadSaveFile(fileName, &size);
    else if (LoadSave_FileExistsForRead(fileName)) data = LoadSave_ReadFile(fileName, &size);
    if (!data) return -1;
    const std::vector<std::string> lines = Csv_SplitLines(reinterpret_cast<const char*>(data), size);
    MEM_FREE(data);
    // The first line alone sets the width. If it has 3 fields, a later line of 5 loses its last
    // two, and a shorter line leaves its remaining cells as the grid was allocated.
    const int32_t columns = lines.empty() ? 0 : int32_t(Csv_Fields(lines[0]).size());
    const int32_t index = DsGrid_Alloc(columns, int32_t(lines.size()));
    CDS_Grid* grid = DsGrid_GetByIndex(index);
    if (!grid) {
        // An index without a grid is given back before failing, so the slot is not left taken.
        if (index >= 0) DsGrid_DestroyIndex(index);
        return -1;
    }
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::vector<std::string> fields = Csv_Fields(lines[row]);
        for (size_t col = 0; col < fields.size() && int64_t(col) < columns; ++col) {
            Value* cell = CDS_Grid_Cell(grid, int64_t(col), int64_t(row));
            // The cell's old value is released before the string replaces it. Numbers in the file
            // are stored as strings too.
            Value_Free(cell);
            Value_InitString(cell, fields[col].c_str());
        }
    }
    return index;
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_LoadCsv)
{
    Result_SetReal(result, -1);
    if (Value_Kind(&args[0]) != KIND_STRING) {
        Error_Report("load_csv - parameter should be a filename", false);
        return;
    }
    Result_SetReal(result, Csv_Load(Arg_GetString(args, 0)));
}

BUILTIN(F_ZipUnzip)
{
    Result_SetReal(result, 0);
    const char* archive = Arg_GetString(args, 0);
    std::string from;
    if (LoadSave_FileExistsForWrite(archive)) from = LoadSave_ResolveWritePath(archive);
    else if (LoadSave_FileExistsForRead(archive)) from = LoadSave_ResolveReadPath(archive);
    else from = LoadSave_ResolveWritePath(archive);
    const std::string target = LoadSave_ResolveWritePath(Arg_GetString(args, 1));
    if (target.empty()) return;
    Result_SetReal(result, Command_Unzip(from.c_str(), target.c_str(), 0, 0, nullptr));
}
