// The map and list builtins. Maps hold the data-structure lock for their
// whole run; lists take it only when clearing.
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"

#define DS_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)

DS_BUILTIN(F_DsMapCreate);
DS_BUILTIN(F_DsMapDestroy);
DS_BUILTIN(F_DsMapClear);
DS_BUILTIN(F_DsMapCopy);
DS_BUILTIN(F_DsMapSize);
DS_BUILTIN(F_DsMapEmpty);
DS_BUILTIN(F_DsMapAdd);
DS_BUILTIN(F_DsMapSet);
DS_BUILTIN(F_DsMapSetPre);
DS_BUILTIN(F_DsMapSetPost);
DS_BUILTIN(F_DsMapAddList);
DS_BUILTIN(F_DsMapAddMap);
DS_BUILTIN(F_DsMapReplace);
DS_BUILTIN(F_DsMapReplaceList);
DS_BUILTIN(F_DsMapReplaceMap);
DS_BUILTIN(F_DsMapDelete);
DS_BUILTIN(F_DsMapExists);
DS_BUILTIN(F_DsMapFindValue);
DS_BUILTIN(F_DsMapFindPrevious);
DS_BUILTIN(F_DsMapFindNext);
DS_BUILTIN(F_DsMapFindFirst);
DS_BUILTIN(F_DsMapFindLast);
DS_BUILTIN(F_DsMapWrite);
DS_BUILTIN(F_DsMapRead);

DS_BUILTIN(F_DsListCreate);
DS_BUILTIN(F_DsListDestroy);
DS_BUILTIN(F_DsListClear);
DS_BUILTIN(F_DsListCopy);
DS_BUILTIN(F_DsListSize);
DS_BUILTIN(F_DsListEmpty);
DS_BUILTIN(F_DsListAdd);
DS_BUILTIN(F_DsListInsert);
DS_BUILTIN(F_DsListReplace);
DS_BUILTIN(F_DsListDelete);
DS_BUILTIN(F_DsListFindIndex);
DS_BUILTIN(F_DsListFindValue);
DS_BUILTIN(F_DsListMarkAsList);
DS_BUILTIN(F_DsListMarkAsMap);
DS_BUILTIN(F_DsListSort);
DS_BUILTIN(F_DsListShuffle);
DS_BUILTIN(F_DsListWrite);
DS_BUILTIN(F_DsListRead);
DS_BUILTIN(F_DsListSet);
DS_BUILTIN(F_DsListSetPost);
DS_BUILTIN(F_DsListSetPre);

#undef DS_BUILTIN

// Result helpers shared by the families' builtins.
void Ds_ResultReal(Value* result, double d);
// The result becomes the text (a memory-manager block), which is freed.
void Ds_ResultTakeText(Value* result, char* text);
