// The script side of sockets: creation, connects, sends and settings. Socket
// ids index the network table; errors are reported without stopping the
// game and leave the starting result.
#include <algorithm>
#include <cstdio>

#include "platform/net.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/network.h"
#include "runner/io/rely.h"
#include "runner/io/socket.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"

namespace {

// Largest client count that CreateServer accepts; a larger request is reported and leaves the
// script with -1.
constexpr int32_t kMaxServerClients = 1014;

void Report(const char* message) { Error_Report(message, false); }

// The socket of an entry that holds a socket (not a server), or null.
qxSocket* PlainSocket(int32_t index)
{
    // The id comes straight from a script, so the range test has to come before the table is
    // indexed.
    if (index < 0 || index >= kNetworkSlots) return nullptr;
    const SocketSlot& e = g_SocketSlots[index];
    // CreateServer fills only the server pointer of its entry, so a server's id gives null here
    // and cannot be used for an outgoing connect.
    return e.inUse ? e.socket : nullptr;
}

// The first size bytes of the buffer, cut to its end.
bool BufferBytes(int32_t index, int32_t size, const uint8_t** data, int32_t* n)
{
    // The result points into the buffer itself, so it holds only while that buffer stays as it is.
    // The cut uses the buffer's full size and not its used size: asking for 100 bytes of a 64-byte
    // buffer gives 64, and asking for -5 gives 0. When the buffer does not exist, both outputs
    // stay untouched, which is why callers set them beforehand.
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) return false;
    *data = b->data;
    *n = std::clamp(size, 0, b->size);
    return true;
}

// Takes a table entry first and builds the socket only once there is one, so a full table leaves
// nothing to clean up. The returned index is both the socket's own id and the id the script gets.
// No descriptor is opened here; that is left to the callers, which differ in when they need one.
int32_t NewSocket(int32_t type)
{
    Winsock_Start();
    // This only reports; creation goes on with the type as given.
    if (type == kSocketBluetooth) Report("Error: Bluetooth not yet implemented");
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) {
        Report("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new qxSocket(type);
    socket->AllocReceiveBlock(kSocketReceiveBlock);
    socket->id = slot;
    g_SocketSlots[slot].socket = socket;
    return slot;
}

// Shared by both server builtins, which differ only in the raw flag handed to qxServer. The limits
// are checked before an entry is taken, so the early returns have nothing to give back.
void CreateServer(Value* result, Value* args, bool raw)
{
    // Set first, so that every early return below leaves the script with -1.
    Result_SetReal(result, -1);
    Winsock_Start();
    const int32_t type = Arg_GetInt32(args, 0);
    const int32_t port = Arg_GetInt32(args, 1);
    const int32_t maxClients = Arg_GetInt32(args, 2);
    if (maxClients > kMaxServerClients) {
        char text[128];
        std::snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                      kMaxServerClients);
        Report(text);
        return;
    }
    if (maxClients < 1) {
        Report("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (type == kSocketBluetooth) Report("Error: Bluetooth not yet implemented");
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) {
        Report("Cannot allocate anymore sockets");
        return;
    }
    auto* server = new qxServer(raw);
    g_SocketSlots[slot].server = server;
    if (server->Create(type, port, maxClients, false) != 0) {
        // The entry is cleared before the server is deleted, so the table never points at a
        // destroyed object and the entry can be used again.
        g_SocketSlots[slot] = {false, false, nullptr, nullptr};
        delete server;
        return;
    }
    // The server learns its id only after Create has succeeded; from here on the table entry holds
    // it.
    server->SetId(slot);
    Result_SetReal(result, slot);
}

// A send of the first size bytes of a buffer on a socket: bytes sent (with
// the header when framed), else -1.
void SendStream(Value* result, Value* args, bool framed)
{
    Result_SetReal(result, -1);
    // Network_SocketOf also accepts a server's id and then gives its listening socket, unlike
    // PlainSocket.
    qxSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
    const uint8_t* data = nullptr;
    int32_t n = 0;
    if (!socket || !BufferBytes(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &data, &n)) return;
    Result_SetReal(result, double(framed ? socket->SendPacket(data, n) : socket->Send(data, n)));
}

}  // namespace

// The two instance parameters have no names because no builtin in this family uses them.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

BUILTIN(F_NetworkCreateSocket)
{
    (void)argc;
    Result_SetReal(result, -1);
    const int32_t type = Arg_GetInt32(args, 0);
    const int32_t slot = NewSocket(type);
    if (slot < 0) return;
    // These two types get their descriptor at once, since they can send without a connect; for the
    // others the id is returned with no descriptor made here.
    if (type == kSocketUdp || type == kSocketDatagram) g_SocketSlots[slot].socket->CreateDescriptor();
    Result_SetReal(result, slot);
}

BUILTIN(F_NetworkCreateSocketExt)
{
    (void)argc;
    Result_SetReal(result, -1);
    const int32_t type = Arg_GetInt32(args, 0);
    const int32_t port = Arg_GetInt32(args, 1);
    const int32_t slot = NewSocket(type);
    if (slot < 0) return;
    qxSocket* socket = g_SocketSlots[slot].socket;
    // Unlike network_create_socket, this makes a descriptor for every type, stream sockets
    // included.
    socket->CreateDescriptorAs(type == kSocketUdp);
    // Every type but stream must have a descriptor and be bound to the port before the script sees
    // the id. For a stream socket the port argument has no effect. On failure the entry and its
    // socket go through Network_DestroySlot and the result stays -1.
    if (type != kSocketStream && (socket->descriptor == kNetInvalid || socket->Bind(port) != 0)) {
        Network_DestroySlot(slot);
        return;
    }
    Result_SetReal(result, slot);
}

BUILTIN(F_NetworkCreateServer)
{
    (void)argc;
    CreateServer(result, args, false);
}

BUILTIN(F_NetworkCreateServerRaw)
{
    (void)argc;
    CreateServer(result, args, true);
}

// The result starts at 0 here and not at -1 as in the create and send builtins, so a wrong
// argument count or a bad id reads as 0.
BUILTIN(F_NetworkConnect)
{
    Result_SetReal(result, 0);
    Winsock_Start();
    if (argc != 3) {
        Report("Illegal argument count");
        return;
    }
    qxSocket* socket = PlainSocket(Arg_GetInt32(args, 0));
    if (!socket) {
        Report("Illegal socket index");
        return;
    }
    // The wait serves the servers, whose events may destroy this socket.
    NetworkPassScope pass;
    Result_SetReal(result, socket->ConnectHandshake(Arg_GetString(args, 1), Arg_GetInt32(args, 2)));
}

BUILTIN(F_NetworkConnectRaw)
{
    (void)argc;
    Result_SetReal(result, 0);
    Winsock_Start();
    qxSocket* socket = PlainSocket(Arg_GetInt32(args, 0));
    if (!socket) {
        Report("Illegal socket index");
        return;
    }
    Result_SetReal(result, socket->Connect(Arg_GetString(args, 1), Arg_GetInt32(args, 2)));
}

BUILTIN(F_NetworkSendPacket)
{
    (void)argc;
    SendStream(result, args, true);
}

BUILTIN(F_NetworkSendRaw)
{
    (void)argc;
    SendStream(result, args, false);
}

// The arguments are socket, port, buffer and size. A bad buffer is reported, while a bad socket id
// just leaves -1.
BUILTIN(F_NetworkSendBroadcast)
{
    (void)argc;
    Result_SetReal(result, -1);
    Winsock_Start();
    const uint8_t* data = nullptr;
    int32_t n = 0;
    if (!BufferBytes(Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), &data, &n)) {
        Report("Illegal Buffer ID");
        return;
    }
    qxSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
    if (!socket) return;
    const int32_t r = socket->SendBroadcast(Arg_GetInt32(args, 1), data, n);
    // SendBroadcast answers 0 for success, which becomes the byte count after the cut to the
    // buffer's end; any other answer is passed on as it is. A 20-byte request on a 16-byte buffer
    // therefore gives 16.
    Result_SetReal(result, r == 0 ? n : r);
}

BUILTIN(F_NetworkSendUdp)
{
    (void)argc;
    Result_SetReal(result, -1);
    const int32_t id = Arg_GetInt32(args, 0);
    qxSocket* socket = Network_SocketOf(id);
    const int32_t buffer = Arg_GetInt32(args, 3);
    const uint8_t* data = nullptr;
    int32_t n = 0;
    if (!socket || !BufferBytes(buffer, Arg_GetInt32(args, 4), &data, &n)) return;
    const char* host = Arg_GetString(args, 1);
    const int32_t port = Arg_GetInt32(args, 2);
    // The reliable layer takes the buffer's index and makes its own numbered copy, because it may
    // have to send again after the script has changed or deleted the buffer. It is handed the size
    // already cut by BufferBytes. The flag is switched by options 2 and 3 of network_set_config.
    if (socket->reliable)
        Result_SetReal(result, Rely_SendReliable(id, host, port, buffer, n));
    else
        Result_SetReal(result, socket->SendPacketUdp(host, port, data, n, true));
}

BUILTIN(F_NetworkSendUdpRaw)
{
    (void)argc;
    Result_SetReal(result, -1);
    const int32_t size = Arg_GetInt32(args, 4);
    // A negative size means "the used size" to Network_SendUdpRaw, so a script's negative size is
    // raised to 0 first: -10 sends 0 bytes.
    Result_SetReal(result, Network_SendUdpRaw(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                              Arg_GetInt32(args, 3), std::max(size, 0)));
}

BUILTIN(F_NetworkResolve)
{
    (void)argc;
    Winsock_Start();
    uint32_t address = 0;
    char text[16] = "";
    if (Network_ResolveAddress(Arg_GetString(args, 0), &address)) Net_FormatIPv4(address, text);
    Value_SetString(result, text);
}

BUILTIN(F_NetworkDestroy)
{
    (void)argc;
    (void)result;
    Network_DestroySlot(Arg_GetInt32(args, 0));
}

BUILTIN(F_NetworkSetTimeout)
{
    (void)argc;
    Result_SetReal(result, 0);
    qxSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
    if (socket) Result_SetReal(result, socket->SetTimeouts(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

// Options 0 and 1 change process-wide settings and take the new value as second argument; options
// 2 to 4 take a socket id there. Options 0 to 3 leave the result at 0, so a script cannot tell
// from it whether the socket id was good.
BUILTIN(F_NetworkSetConfig)
{
    (void)argc;
    Result_SetReal(result, 0);
    const int32_t option = Arg_GetInt32(args, 0);
    switch (option) {
    case 0: Network_ConnectTimeout = Arg_GetInt32(args, 1); return;
    case 1: Network_NonBlockingConnects = Arg_GetBool(args, 1); return;
    case 2:
    case 3:
    case 4: {
        qxSocket* socket = Network_SocketOf(Arg_GetInt32(args, 1));
        if (!socket) return;
        // Option 4 returns what SetLingerOff gives. Of the other two, 2 turns the reliable flag on
        // and 3 turns it off, which decides the path network_send_udp takes.
        if (option == 4)
            Result_SetReal(result, socket->SetLingerOff());
        else
            socket->reliable = option == 2;
        return;
    }
    default:
        Report("network_set_config : unknown parameter");
        Result_SetReal(result, -1);
    }
}

// Also the way the reliable layer puts its datagrams on the wire, both at first and when it
// repeats them. It adds nothing to the bytes, so the result can be compared with the size given.
int32_t Network_SendUdpRaw(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t n)
{
    qxSocket* socket = Network_SocketOf(socketId);
    IBuffer* b = Buffer_GetByIndex(buffer);
    if (!socket || !b) return -1;
    // The used size is chosen before the cut to the buffer's size, so either way the read stays
    // within the buffer.
    if (n < 0) n = b->usedSize;
    return socket->SendPacketUdp(host, port, b->data, std::min(n, b->size), false);
}

void Network_RegisterBuiltins()
{
    // Each row gives the script name, the function and its argument count. The functions read args
    // by fixed position, so a count must match what its function reads.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t args;
    } kFamily[] = {
        {"network_create_socket", F_NetworkCreateSocket, 1},
        {"network_create_socket_ext", F_NetworkCreateSocketExt, 2},
        {"network_create_server", F_NetworkCreateServer, 3},
        {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
        {"network_connect", F_NetworkConnect, 3},
        {"network_connect_raw", F_NetworkConnectRaw, 3},
        {"network_send_packet", F_NetworkSendPacket, 3},
        {"network_send_raw", F_NetworkSendRaw, 3},
        {"network_send_broadcast", F_NetworkSendBroadcast, 4},
        {"network_send_udp", F_NetworkSendUdp, 5},
        {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
        {"network_resolve", F_NetworkResolve, 1},
        {"network_destroy", F_NetworkDestroy, 1},
        {"network_set_timeout", F_NetworkSetTimeout, 3},
        {"network_set_config", F_NetworkSetConfig, 2},
    };
    for (const auto& b : kFamily) Builtin_Register(b.name, b.function, b.args, 0);
    // Registration also empties the network table, so no socket or server from before it stays
    // reachable by id.
    Network_DestroyAll();
}
