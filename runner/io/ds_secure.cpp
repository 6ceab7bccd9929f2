/*
 * Saves a map to a file or a buffer as text and reads it back as a new map. The text is an
 * 80-character tag derived from the machine's identifier, followed by the map's JSON in base64.
 * Saving and loading both compute the tag afresh, and loading compares it before it decodes
 * anything. The file and buffer variants share SavedText and LoadSaved and differ only in where
 * the bytes come from or go.
 */
#include "runner/ds/ds_secure.h"

#include <cstring>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"
#include "runner/code/builtin_result.h"
#include "runner/io/buffer_table.h"
#include "runner/io/digest.h"
#include "runner/io/json.h"
#include "runner/io/loadsave.h"
#include "runner/core/base64.h"
#include "runner/io/os_layer.h"

// Both directions get the identifier through this pointer; if it returns something else between
// save and load, the tags differ and the load gives -1.
std::string (*DsSecure_MachineGuid)() = OS_GetMachineGuid;

namespace {

// Two SHA-1 hashes of 40 hex digits each; it must match the length DsSecure_MachineTag returns.
constexpr size_t kTagLength = 80;

std::string Sha1Hex(const std::string& text)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, text.data(), text.size());
    SHA1_Result(&c);
    char hex[41];
    SHA1_ToHex(&c, hex);
    return hex;
}

// The tag followed by the base64 of the map's JSON text.
std::string SavedText(int32_t mapIndex)
{
    char* json = nullptr;
    DsMap_SecureEncode(mapIndex, &json);
    const char* text = json ? json : "{ }";
    const size_t n = std::strlen(text);
    // Four characters for every three bytes begun, plus a NUL: the 3 bytes of "{ }" need 4 + 1 =
    // 5.
    std::string encoded(4 * ((n + 2) / 3) + 1, '\0');
    Base64_Encode(reinterpret_cast<const unsigned char*>(text), n, encoded.data());
    encoded.resize(std::strlen(encoded.c_str()));
    MEM_FREE(json);
    return DsSecure_MachineTag(DsSecure_MachineGuid()) + encoded;
}

// A new map from saved bytes, or -1 when the tag is not this machine's.
int32_t LoadSaved(const uint8_t* bytes, size_t length)
{
    // Shorter input must be refused first, since the comparison below reads 80 bytes.
    if (length < kTagLength) return -1;
    const std::string tag = DsSecure_MachineTag(DsSecure_MachineGuid());
    if (std::memcmp(bytes, tag.data(), kTagLength) != 0) return -1;
    const std::string rest(reinterpret_cast<const char*>(bytes) + kTagLength, length - kTagLength);
    // The string starts as zeros and is larger than the decoded text, so c_str() below ends where
    // the JSON does.
    std::string json(3 * rest.size() / 4 + 4, '\0');
    Base64_Decode(rest.c_str(), json.size(), reinterpret_cast<unsigned char*>(json.data()), true);
    return DsMap_SecureDecode(json.c_str(), -1);
}


}  // namespace

std::string DsSecure_MachineTag(const std::string& machineGuid)
{
    const std::string first = Sha1Hex("map tag:" + machineGuid);
    // The first hash is part of the second's input, so both halves change with the identifier.
    return first + Sha1Hex(first + ":" + machineGuid + ":map tag");
}

void F_DsMapSecureSave(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = SavedText(Arg_GetInt32(args, 0));
    LoadSave_WriteFile(Arg_GetString(args, 1), text.data(), text.size());
    Result_SetReal(result, 0);
}

void F_DsMapSecureSaveBuffer(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = SavedText(Arg_GetInt32(args, 0));
    Value value;
    value.flags = 0;
    Value_InitString(&value, text.c_str());
    const int32_t code = Buffer_WriteByIndex(Arg_GetInt32(args, 1), kBufferText, &value);
    Value_Free(&value);
    Result_SetReal(result, code);
}

void F_DsMapSecureLoad(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    size_t length = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(name, &length);
    if (!bytes) return;
    Result_SetReal(result, LoadSaved(bytes, length));
    MEM_FREE(bytes);
}

void F_DsMapSecureLoadBuffer(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    IBuffer* b = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!b) return;
    // Only the bytes from the current position on are taken: size 300 at position 100 leaves 200.
    const int32_t available = b->size - std::max(b->position, 0);
    if (available <= 0) return;
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(size_t(available)));
    const int32_t n = b->ReadBytes(bytes, 1, available);
    Result_SetReal(result, LoadSaved(bytes, size_t(n)));
    MEM_FREE(bytes);
}
