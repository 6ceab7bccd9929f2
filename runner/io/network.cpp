/*
 * Keeps the table of network slots, drives the sockets and servers in it, and reports what happens
 * to the game as events. Processing runs inside a NetworkPassScope; while one is open, retired
 * sockets and servers are closed at once but deleted only when the outermost scope ends, so
 * pointers held further up the call stack stay valid. Events share one map, which is emptied and
 * refilled for each, then published through g_AsyncLoadMap while the event performer runs.
 */
#include "runner/io/network.h"

#include <vector>

#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/rely.h"
#include "runner/io/socket.h"

SocketSlot g_SocketSlots[kNetworkSlots];
int32_t Network_ConnectTimeout = 50000;
bool Network_NonBlockingConnects = false;
int32_t Network_LastResult = 0;

namespace {

constexpr int32_t kNetworkingEvent = 68;

// The number of open NetworkPassScopes. Above 0, Network_Retire queues objects in the two lists
// instead of deleting them.
int32_t g_PassDepth = 0;
std::vector<qxSocket*> g_RetiredSockets;
std::vector<qxServer*> g_RetiredServers;

void FreeRetired()
{
    // Freeing may not start another pass, but stay safe if it did.
    while (!g_RetiredSockets.empty() || !g_RetiredServers.empty()) {
        // The lists are swapped out before deleting, so anything queued meanwhile lands in the
        // global lists for the next round and does not change a vector being walked.
        std::vector<qxSocket*> sockets;
        std::vector<qxServer*> servers;
        sockets.swap(g_RetiredSockets);
        servers.swap(g_RetiredServers);
        for (qxSocket* s : sockets) delete s;
        for (qxServer* s : servers) delete s;
    }
}

// The shared map, made on first use and emptied before every later event.
int32_t EventMap()
{
    bool exists;
    {
        DsLock ds;
        // A valid index is not enough: the map behind it may be gone, and then a new one is made.
        // The lock is released before the calls below.
        exists = g_NetworkEventMap >= 0 && DsMap_GetByIndex(g_NetworkEventMap) != nullptr;
    }
    if (exists)
        DsMap_ClearByIndex(g_NetworkEventMap);
    else
        g_NetworkEventMap = DsMap_CreateFromPairs(0, nullptr);
    return g_NetworkEventMap;
}

void Raise(int32_t map)
{
    g_AsyncLoadMap = map;
    Network_EventPerformer();
    // The map is visible to the game only during the performer, and the next event empties it.
    g_AsyncLoadMap = -1;
}

void AddPeer(int32_t map, const qxSocket* socket)
{
    // Without a socket the keys are still added, as "" and 0, so handlers find the same keys each
    // time.
    DsMap_AddStringLocked(map, "ip", socket ? socket->address : "");
    DsMap_AddRealLocked(map, "port", socket ? socket->port : 0);
}

}  // namespace

NetworkPassScope::NetworkPassScope() { ++g_PassDepth; }

NetworkPassScope::~NetworkPassScope()
{
    if (--g_PassDepth == 0) FreeRetired();
}

void Network_Retire(qxSocket* socket)
{
    if (!socket) return;
    // The mark is set before closing, so code still holding the pointer within a pass can see that
    // the socket is finished.
    socket->dead = true;
    socket->Close();
    if (g_PassDepth > 0)
        g_RetiredSockets.push_back(socket);
    else
        delete socket;
}

void Network_Retire(qxServer* server)
{
    if (!server) return;
    server->dead = true;
    if (server->listener) {
        server->listener->dead = true;
        server->listener->Close();
    }
    if (g_PassDepth > 0)
        g_RetiredServers.push_back(server);
    else
        delete server;
}

int32_t Network_AllocSlot()
{
    for (int32_t i = 0; i < kNetworkSlots; ++i) {
        SocketSlot& e = g_SocketSlots[i];
        if (e.inUse) continue;
        // The lowest free slot is claimed with both pointers null; the caller must fill it in or
        // free it.
        e = {true, false, nullptr, nullptr};
        return i;
    }
    return -1;
}

int32_t Network_FreeSlotOfSocket(qxSocket* socket)
{
    for (int32_t i = 0; i < kNetworkSlots; ++i) {
        SocketSlot& e = g_SocketSlots[i];
        if (!e.inUse || e.socket != socket) continue;
        // Copied out because e refers to the table entry, which is cleared next. Clearing comes
        // before retiring, so the table never names an object that was already deleted.
        qxServer* server = e.server;
        e = {false, false, nullptr, nullptr};
        Rely_ForgetSocket(i);
        Network_Retire(socket);
        Network_Retire(server);
        return i;
    }
    // Whoever let go of it is done with it either way.
    Network_Retire(socket);
    return -1;
}

qxSocket* Network_SocketOf(int32_t index)
{
    if (index < 0 || index >= kNetworkSlots) return nullptr;
    const SocketSlot& e = g_SocketSlots[index];
    if (!e.inUse) return nullptr;
    if (e.socket) return e.socket;
    // A slot with a server but no socket of its own stands for the server's listening socket.
    return e.server ? e.server->listener : nullptr;
}

void Network_DestroySlot(int32_t index)
{
    if (index < 0 || index >= kNetworkSlots) return;
    SocketSlot& e = g_SocketSlots[index];
    if (!e.inUse) return;
    // Cleared first, so the loop over servers below skips this slot and lookups by index already
    // treat it as free.
    e.inUse = false;
    if (qxServer* server = e.server) {
        // Sockets the server gives up keep their slots and lose only the client mark, so
        // Network_Process no longer passes over them for that reason.
        for (SocketSlot& c : g_SocketSlots)
            if (c.isClient && c.socket && server->RemoveClient(c.socket)) c.isClient = false;
        Network_Retire(server);
    }
    if (qxSocket* socket = e.socket) {
        // Other servers are told to drop the socket before it is closed and possibly deleted.
        for (SocketSlot& s : g_SocketSlots)
            if (s.inUse && s.server) s.server->RemoveClient(socket);
        socket->Close();
        socket->state = kSocketClosed;
        Network_Retire(socket);
    }
    Rely_ForgetSocket(index);
    e = {false, false, nullptr, nullptr};
}

void Network_DestroyAll()
{
    // Holds back the deletes until every slot is cleared and Rely_Reset has run.
    NetworkPassScope scope;
    for (int32_t i = 0; i < kNetworkSlots; ++i) Network_DestroySlot(i);
    Rely_Reset();
}

void Network_ProcessAll()
{
    NetworkPassScope scope;
    for (SocketSlot& e : g_SocketSlots)
        if (e.inUse && e.server) e.server->Process();
}

void Network_Process()
{
    NetworkPassScope scope;
    for (SocketSlot& e : g_SocketSlots) {
        if (!e.inUse) continue;
        if (qxSocket* s = e.socket) {
            s->PollConnect();
            // The slot may have changed during PollConnect, so it is compared again. Reading
            // s->dead is valid because the open pass delays deletion.
            const bool same = e.inUse && e.socket == s && !s->dead;
            if (same && !e.server && !s->receiveBlock.empty() && !e.isClient && !s->connecting && !s->handshaking) {
                if (s->type == kSocketTcp || s->type == kSocketStream)
                    s->ReceiveTCP(nullptr);
                else if (s->type == kSocketUdp || s->type == kSocketDatagram)
                    s->ReceiveUDP();
            }
        }
        // Tested afresh, since receiving may have freed the slot.
        if (e.inUse && e.server) e.server->Process();
    }
    Rely_Upkeep();
}

void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const char* address, bool connected)
{
    // Type 1 is a connect and 2 a disconnect; "id" is the server and "socket" the other end's
    // slot.
    const int32_t map = EventMap();
    DsMap_AddRealLocked(map, "type", connected ? 1 : 2);
    DsMap_AddRealLocked(map, "id", serverId);
    DsMap_AddRealLocked(map, "socket", socketId);
    DsMap_AddRealLocked(map, "port", port);
    DsMap_AddRealLocked(map, "other_port", otherPort);
    DsMap_AddStringLocked(map, "ip", address ? address : "");
    Raise(map);
}

void Network_PostDataEvent(int32_t socketId, int32_t buffer, int32_t size)
{
    const int32_t map = EventMap();
    DsMap_AddRealLocked(map, "type", 3);
    DsMap_AddRealLocked(map, "id", socketId);
    DsMap_AddRealLocked(map, "buffer", buffer);
    DsMap_AddRealLocked(map, "size", size);
    // The peer is looked up by slot, so for a server's slot it is the listener's address and port.
    AddPeer(map, Network_SocketOf(socketId));
    Raise(map);
}

void Network_PostConnectResultEvent(int32_t socketId, bool succeeded)
{
    const int32_t map = EventMap();
    DsMap_AddRealLocked(map, "type", 4);
    DsMap_AddRealLocked(map, "socket", socketId);
    DsMap_AddRealLocked(map, "id", socketId);
    DsMap_AddRealLocked(map, "succeeded", succeeded ? 1 : 0);
    // The slot must still hold its socket here, also after a failed connect, or the peer is
    // reported as "" and 0.
    AddPeer(map, Network_SocketOf(socketId));
    Raise(map);
}
