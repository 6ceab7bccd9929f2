// What one game of the restart loop hands the next: cleared between tests so
// that none starts with another's chain of games.
#pragma once
#include "runner/core/runstate.h"

inline void ResetRunState()
{
    Run_NextGame.clear();
    Run_NextGameExit.clear();
    Run_NextGameSaveFolder.clear();
    Run_ExitGame.clear();
    Run_RestartRequested = 0;
    Run_GameChangeMark = 0;
    Run_SteamMode = 0;
}
