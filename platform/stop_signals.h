// A person's or the system's request to stop the program: SIGHUP (the
// terminal or the session went away), SIGTERM and SIGINT. Each becomes the
// quit message, so the run ends as a closed window ends it; and the program
// stops after that end instead of starting another game.
#pragma once

// Takes the three signals from now on (SDL is told to leave them alone).
// Called once, first thing; calling it again changes nothing.
void Platform_CatchStopSignals();
// A stop signal has come since the process started.
bool Platform_StopRequested();
// The quit message a stop signal posted, taken once by the message pump;
// false when none is waiting. A later signal posts another.
bool Platform_TakeStopQuit();
