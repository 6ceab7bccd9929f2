#include "runner/core/runstate.h"

bool Run_Headless = false;
int Game_MajorVersion = 1;
bool Game_NewFormat = false;
int Game_HeaderVersion = 800;
bool Run_BuiltinChecks = true;
