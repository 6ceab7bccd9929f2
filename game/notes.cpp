/*
 * Defines the hook, null at start, so Game_Note does nothing until set.
 */
#include "game/notes.h"

void (*Game_NoteHook)(const char* what, const CInstance* instance) = nullptr;
