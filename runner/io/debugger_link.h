// What the socket layer hands to the remote debugger: the packets and the
// link state of a client that carries the debugger mark. No server of this
// program carries it; the debugger's own side fills these in.
#pragma once
#include <cstdint>

class IBuffer;
class qxSocket;

// One packet that begins with the debugger's signature and header size.
void ProcessDebugPacket(IBuffer* debuggerBuffer, const uint8_t* data, int32_t n, qxSocket* client);
void Debug_SetConnected(bool connected);
