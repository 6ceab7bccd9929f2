// The network table that scripts address sockets and servers through, the
// frame's network pass, and the networking event (Other 68) it raises.
#pragma once
#include <cstdint>

class IBuffer;
class qxSocket;
class qxServer;

constexpr int32_t kNetworkSlots = 1024;

struct SocketSlot {
    bool inUse;
    bool isClient;  // accepted by a server
    qxSocket* socket;
    qxServer* server;
};
extern SocketSlot g_SocketSlots[kNetworkSlots];

// Process-wide settings.
extern int32_t Network_ConnectTimeout;  // milliseconds
extern bool Network_NonBlockingConnects;
extern int32_t Network_LastResult;  // of the last connect or name lookup

// -1 when every entry is taken.
int32_t Network_AllocSlot();
// Frees the entry holding the socket and destroys the socket (and a server
// the entry had); the index, or -1.
int32_t Network_FreeSlotOfSocket(qxSocket* socket);
void Network_DestroySlot(int32_t index);
void Network_DestroyAll();
// Serves every server (while a blocking handshake waits).
void Network_ProcessAll();
// The frame's pass over the table, then the reliable layer's upkeep.
void Network_Process();
// The socket of an in-use entry, or its server's listening socket; else null.
qxSocket* Network_SocketOf(int32_t index);

// Deletion that waits while a pass may still hold the object: scripts can
// destroy sockets from inside the events a pass raises.
void Network_Retire(qxSocket* socket);
void Network_Retire(qxServer* server);
class NetworkPassScope {
public:
    NetworkPassScope();
    ~NetworkPassScope();
    NetworkPassScope(const NetworkPassScope&) = delete;
    NetworkPassScope& operator=(const NetworkPassScope&) = delete;
};

// The event raisers.
void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const char* address, bool connected);
void Network_PostDataEvent(int32_t socketId, int32_t buffer, int32_t size);
void Network_PostConnectResultEvent(int32_t socketId, bool succeeded);
// Performs Other 68 on the instances, async_load holding the event's map;
// tests record instead. Defined with the objects
// (runner/object/event_performers.cpp).
extern void (*Network_EventPerformer)();
void Network_PerformEvent();

// The datagram send that the builtin of raw UDP sends makes: size, or -3,
// -2, -1 (no socket, no buffer). n below 0 sends the buffer's used size.
int32_t Network_SendUdpRaw(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t n);

