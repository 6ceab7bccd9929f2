// Maps saved so that only the machine that wrote them reads them back: an
// 80-digit machine tag, then the base64 of the map's JSON text.
#pragma once
#include <cstdint>
#include <string>

struct Value;
struct CInstance;

// The machine identifier the tag is made from; tests put their own here.
extern std::string (*DsSecure_MachineGuid)();
// 80 lower-case hex digits, a function of the identifier alone.
std::string DsSecure_MachineTag(const std::string& machineGuid);

void F_DsMapSecureSave(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_DsMapSecureLoad(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_DsMapSecureSaveBuffer(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_DsMapSecureLoadBuffer(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
