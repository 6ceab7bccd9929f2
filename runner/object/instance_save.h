// One instance's record in a saved game.
#pragma once

class IBuffer;
struct CInstance;
struct SaveReader;

void CInstance_SaveState(CInstance* instance, IBuffer* buffer);
// Reads the record into a new instance. False at the first fault (the
// instance then holds part of the record and is the caller's to delete).
bool CInstance_LoadState(CInstance* instance, SaveReader* reader, bool addToObjectLists);
