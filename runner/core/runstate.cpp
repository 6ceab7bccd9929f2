#include "runner/core/runstate.h"

bool Run_Headless = false;
int Game_MajorVersion = 1;
bool Game_NewFormat = false;
bool Run_BuiltinChecks = true;
