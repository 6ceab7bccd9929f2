// The builtin variables scripts see on an instance, and the conversions that
// every builtin-variable setter (and the game's typed accessors) share.
#pragma once
#include <cstdint>

struct CInstance;
struct Value;

// A number value's payload, else the value converted (with its errors).
double VarConv_Number(const Value* value);
// Nearest integer, ties to even; out-of-range values saturate.
int32_t VarConv_Rounded(double number);
// Narrowed to single precision first, then rounded.
int32_t VarConv_SingleRounded(double number);
// 1 when the rounded number is at least 1 (0.5 gives 0, 0.6 gives 1).
uint8_t VarConv_FlagFromRounded(double number);
// 1 when the single-rounded number is not 0 (-1 gives 1, 0.4 gives 0).
uint8_t VarConv_FlagFromNonZero(double number);

// Alarms 0..11; any other index addresses alarm 0.
int32_t InstanceVar_AlarmIndex(int32_t index);
void InstanceVar_SetAlarm(CInstance* instance, int32_t index, double number);
// image_blend in script colour order (0x00BBGGRR).
double InstanceVar_GetImageBlend(const CInstance* instance);
void InstanceVar_SetImageBlend(CInstance* instance, double number);
// A changed single-precision depth re-sorts the instance when the pass ends.
void InstanceVar_SetDepth(CInstance* instance, double number);
void InstanceVar_SetImageSingle(CInstance* instance, double number);
double InstanceVar_GetImageSingle(const CInstance* instance);

// The instance block of the registry, in its fixed order.
void Variable_RegisterInstanceBuiltins();
// Creates the registry and registers the instance block, then the game-wide
// block, keeping where the game-wide block begins.
void Variable_InitBuiltinTable();
