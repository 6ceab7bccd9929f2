// The file family's registration ("File.."): its order fixes every builtin's
// registry index. The HTTP builtins stand after the ini builtins, and
// json_encode and json_decode after them, before zip_unzip.
#include "runner/code/builtins.h"
#include "runner/io/file_handles.h"
#include "runner/io/json.h"
#include "runner/code/builtin_families.h"

// Registers the whole family in one pass: the table from top to bottom, then load_csv. Inserting,
// removing or moving a row shifts the index of everything registered after it, including whatever
// other families add once this function has returned.
void Function_File_Register()
{
    // Done before the first registration, so both id tables are empty and the legacy file is
    // closed by the time a script can reach these builtins.
    File_ResetTables();
    // The rows are constant and static, so the table and its names outlive this call.
    static const struct {
        // The name under which the builtin is registered; it need not resemble the function's own
        // name.
        const char* name;
        BuiltinFn function;
        // How many arguments the builtin is registered with, which may be more than its body
        // reads: file_attributes stands at 2, while F_FileAttributes looks at the first one alone.
        // The bodies in file_system.cpp index args without testing a count, so a number too low
        // here would go unnoticed there.
        int32_t argumentCount;
    } kFamily[] = {
        {"file_bin_open", F_FileBinOpen, 2},
        {"file_bin_rewrite", F_FileBinRewrite, 1},
        {"file_bin_close", F_FileBinClose, 1},
        {"file_bin_position", F_FileBinPosition, 1},
        {"file_bin_size", F_FileBinSize, 1},
        {"file_bin_seek", F_FileBinSeek, 2},
        {"file_bin_read_byte", F_FileBinReadByte, 1},
        {"file_bin_write_byte", F_FileBinWriteByte, 2},
        {"file_text_open_from_string", F_FileTextOpenFromString, 1},
        {"file_text_open_read", F_FileTextOpenRead, 1},
        {"file_text_open_write", F_FileTextOpenWrite, 1},
        {"file_text_open_append", F_FileTextOpenAppend, 1},
        {"file_text_close", F_FileTextClose, 1},
        {"file_text_read_string", F_FileTextReadString, 1},
        {"file_text_read_real", F_FileTextReadReal, 1},
        {"file_text_readln", F_FileTextReadln, 1},
        {"file_text_eof", F_FileTextEof, 1},
        {"file_text_eoln", F_FileTextEoln, 1},
        {"file_text_write_string", F_FileTextWriteString, 2},
        {"file_text_write_real", F_FileTextWriteReal, 2},
        {"file_text_writeln", F_FileTextWriteln, 1},
        {"file_open_read", F_FileOpenRead, 1},
        {"file_open_write", F_FileOpenWrite, 1},
        {"file_open_append", F_FileOpenAppend, 1},
        {"file_close", F_FileClose, 0},
        {"file_read_string", F_FileReadString, 0},
        {"file_read_real", F_FileReadReal, 0},
        {"file_readln", F_FileReadln, 0},
        {"file_eof", F_FileEof, 0},
        {"file_write_string", F_FileWriteString, 1},
        {"file_write_real", F_FileWriteReal, 1},
        {"file_writeln", F_FileWriteln, 0},
        {"file_exists", F_FileExists, 1},
        {"file_delete", F_FileDelete, 1},
        {"file_rename", F_FileRename, 2},
        {"file_copy", F_FileCopy, 2},
        {"directory_exists", F_DirectoryExists, 1},
        {"directory_create", F_DirectoryCreate, 1},
        {"directory_destroy", F_DirectoryDestroy, 1},
        {"file_find_first", F_FileFindFirst, 2},
        {"file_find_next", F_FileFindNext, 0},
        {"file_find_close", F_FileFindClose, 0},
        {"file_attributes", F_FileAttributes, 2},
        {"filename_name", F_FilenameName, 1},
        {"filename_path", F_FilenamePath, 1},
        {"filename_dir", F_FilenameDir, 1},
        {"filename_drive", F_FilenameDrive, 1},
        {"filename_ext", F_FilenameExt, 1},
        {"filename_change_ext", F_FilenameChangeExt, 2},
        {"execute_program", F_ExecuteProgram, 3},
        {"execute_shell", F_ExecuteShell, 2},
        {"parameter_count", F_ParameterCount, 0},
        {"parameter_string", F_ParameterString, 1},
        {"environment_get_variable", F_EnvironmentGetVariable, 1},
        {"ini_open_from_string", F_IniOpenFromString, 1},
        {"ini_open", F_IniOpen, 1},
        {"ini_close", F_IniClose, 0},
        {"ini_read_string", F_IniReadString, 3},
        {"ini_read_real", F_IniReadReal, 3},
        {"ini_write_string", F_IniWriteString, 3},
        {"ini_write_real", F_IniWriteReal, 3},
        {"ini_key_exists", F_IniKeyExists, 2},
        {"ini_section_exists", F_IniSectionExists, 1},
        {"ini_key_delete", F_IniKeyDelete, 2},
        {"ini_section_delete", F_IniSectionDelete, 1},
        {"http_post_string", F_HttpPostString, 2},
        {"http_get", F_HttpGet, 1},
        {"http_get_file", F_HttpGetFile, 2},
        {"http_request", F_HttpRequest, 4},
        {"json_encode", F_JsonEncode, 1},
        {"json_decode", F_JsonDecode, 1},
        {"zip_unzip", F_ZipUnzip, 2},
    };
    // Array order is registration order: file_bin_open comes first and zip_unzip last. The fourth
    // argument is 0 for the whole table, and the rows have no field for it.
    for (const auto& b : kFamily) Builtin_Register(b.name, b.function, b.argumentCount, 0);
    // Stands outside the table because its fourth argument is 1 where the loop passes 0. It has to
    // follow the loop to keep its index directly after zip_unzip.
    Builtin_Register("load_csv", F_LoadCsv, 1, 1);
}
