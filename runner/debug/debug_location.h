// Where the running script is, for tracing object creation.
#pragma once

// A new text (freed with MEM_FREE) naming the running script's location;
// empty while no call stack is kept.
char* Debug_CurrentLocation();
