// The fatal end of the process, from any layer.
#pragma once

// A fatal error ends the process at once; what has been asked to be kept must
// still reach the disk. Subsystems with pending writes (open save files,
// saves in flight) register a flush here; each runs once, newest first,
// before the process ends.
void Error_AddExitFlush(void (*flush)());
void Error_RemoveExitFlush(void (*flush)());
// Runs the flushes, flushes standard streams and ends the process.
[[noreturn]] void Error_EndProcess(int exitCode);
