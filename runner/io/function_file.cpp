// The file family's registration ("File.."): its order fixes every builtin's
// registry index. json_encode and json_decode stand after the HTTP builtins
// and before zip_unzip.
#include "runner/code/builtins.h"
#include "runner/io/json.h"
#include "runner/run/register_builtins.h"

void Function_File_Register()
{
    Builtin_Register("json_encode", F_JsonEncode, 1, 0);
    Builtin_Register("json_decode", F_JsonDecode, 1, 0);
}
