// What the socket layer hands to the remote debugger: the packets and the
// link state of a client that carries the debugger mark.
#pragma once
#include <cstdint>

class IBuffer;
class qxSocket;

// One packet that begins with the debugger's signature and header size.
void ProcessDebugPacket(IBuffer* reply, const uint8_t* packet, int32_t size, qxSocket* client);
void Debug_SetConnected(bool connected);
void Debug_SetPaused(bool paused);
void Debug_ResetBreakpoints();
void Debug_DestroyPingSocket();
