#include "runner/io/debugger_link.h"

// No debugger is built into this runner: its packets are dropped.
void ProcessDebugPacket(IBuffer*, const uint8_t*, int32_t, qxSocket*) {}
void Debug_SetConnected(bool) {}
