// What the game reports of itself for a trace: the play harness sets the
// hook, the game itself leaves it unset.
#pragma once

struct CInstance;

extern void (*Game_NoteHook)(const char* what, const CInstance* instance);

inline void Game_Note(const char* what, const CInstance* instance)
{
    if (Game_NoteHook) Game_NoteHook(what, instance);
}
