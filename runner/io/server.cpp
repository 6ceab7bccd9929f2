/*
 * Runs the listening side of a network server: it opens the listening socket, accepts clients,
 * takes them through a login and hands their messages on. Process is the entry point of a pass and
 * picks the stream or the datagram path. Stream clients sit in sockets beside the listener, and
 * their messages come back from qxSocket::ReceiveTCP through Handshake, which checks the login
 * first and forwards data afterwards. A datagram server has no client sockets; the listener itself
 * stands in for the current sender. Process does nothing until Create has succeeded.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/net.h"
#include "runner/core/console.h"
#include "runner/io/buffer.h"
#include "runner/io/debugger_link.h"
#include "runner/io/network.h"
#include "runner/io/socket.h"

namespace {

constexpr int32_t kServerReceiveBlock = 65536;
// The listener takes one of these places too.
constexpr int32_t kServerSetSize = 1024;
constexpr int32_t kUdpGrowStep = 32768;
constexpr int32_t kDatagramsPerPass = 1024;

// Holds a flag true for the length of a scope and clears it on every way out. Copying is barred
// because the copy's destructor would clear the flag too early.
class BusyScope {
public:
    explicit BusyScope(bool* flag) : flag_(flag) { *flag_ = true; }
    ~BusyScope() { *flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool* flag_;
};

}  // namespace

void qxServer::SetLoginSecret(uint32_t word1, uint32_t word2)
{
    secretLogin = true;
    loginWords[0] = word1;
    loginWords[1] = word2;
}

// Looks only at the first twelve bytes: two login words and kNetLoginSize, little-endian, as
// PutLogin in socket.cpp writes them.
bool qxServer::IsLogin(const uint8_t* data, int32_t n) const
{
    if (n < 12) return false;
    if (!secretLogin)
        return GetU32(data) == loginWords[0] && GetU32(data + 4) == loginWords[1] &&
               GetU32(data + 8) == uint32_t(kNetLoginSize);
    // No early exit: the time taken tells a guesser nothing.
    volatile uint32_t diff = 0;
    // XOR gives zero only for equal words, and OR keeps any bit that differed: 5 against 7 leaves
    // 2, which no later step can clear.
    diff = diff | (GetU32(data) ^ loginWords[0]);
    diff = diff | (GetU32(data + 4) ^ loginWords[1]);
    diff = diff | (GetU32(data + 8) ^ uint32_t(kNetLoginSize));
    return diff == 0;
}

qxServer::qxServer(bool raw_) : receiveBlock(kServerReceiveBlock, 0), raw(raw_) { Winsock_Start(); }

qxServer::~qxServer() { delete listener; }

// A failure after the listener is made deletes it and puts null back, so Process stays idle.
int32_t qxServer::Create(int32_t type_, int32_t port, int32_t maxClients_, bool debugger, uint32_t bindAddress)
{
    if (type_ != kSocketTcp && type_ != kSocketUdp && type_ != kSocketStream && type_ != kSocketDatagram) return -1;
    type = type_;
    maxClients = maxClients_;
    listener = new qxSocket(type);
    // Set before the calls that read them: creating the descriptor uses debugger for its linger
    // option, and Bind uses bindAddress.
    listener->debugger = debugger;
    listener->bindAddress = bindAddress;
    listener->CreateDescriptor();
    if (listener->descriptor == kNetInvalid) {
        g_DebugConsole->Output("Error: Can't open main server socket\n");
        delete listener;
        listener = nullptr;
        return -1;
    }
    const bool stream = type == kSocketTcp || type == kSocketStream;
    // Before the first bind: without it the port stays taken for as long as
    // its closed connections linger. A live listener on it still refuses.
    if (stream) Net_SetReuseAddress(listener->descriptor);
    int32_t r = listener->Bind(port);
    if (r != 0) {
        g_DebugConsole->Output("cannot bind port ");
        delete listener;
        listener = nullptr;
        return r;
    }
    if (stream) {
        r = listener->Listen(5);
        if (r != 0) {
            g_DebugConsole->Output("cannot listen on selected port");
            delete listener;
            listener = nullptr;
            return r;
        }
    } else {
        // Datagrams arrive on the listener itself, so it needs the buffer that Accept gives to
        // each debugger client of a stream server.
        listener->debuggerBuffer = new IBuffer(kDebuggerBufferSize, kBufferGrow, 1);
    }
    listener->port = port;
    sockets.assign(1, listener);
    return 0;
}

// The listener shares the id because data events from datagrams are posted under the receiving
// socket's id.
void qxServer::SetId(int32_t id_)
{
    id = id_;
    if (listener) listener->id = id_;
}

// Fills the first hole left by RemoveClient before growing the set.
void qxServer::AddSocket(qxSocket* socket)
{
    for (qxSocket*& slot : sockets) {
        if (slot == socket) return;
        if (!slot) {
            slot = socket;
            return;
        }
    }
    if (int32_t(sockets.size()) < kServerSetSize) sockets.push_back(socket);
}

// Leaves a hole instead of erasing. clientCount drops only when the socket is found, so a second
// call for the same one changes nothing.
bool qxServer::RemoveClient(qxSocket* socket)
{
    if (!socket) return false;
    for (qxSocket*& slot : sockets) {
        if (slot != socket) continue;
        slot = nullptr;
        --clientCount;
        return true;
    }
    return false;
}

// Gets whole messages, header included, from ReceiveTCP and single datagrams from ProcessUDP.
// While a client awaits login, its message is taken as the login and nothing else.
void qxServer::Handshake(qxSocket* client, const uint8_t* data, int32_t n)
{
    if (client->state == kSocketAwaitingLogin) {
        if (!IsLogin(data, n)) {
            g_DebugConsole->Output("ERROR: login failed\n");
            RemoveClient(client);
            Network_FreeSlotOfSocket(client);
            return;
        }
        uint8_t ack[kNetAckSize];
        PutU32(ack, kAckWord1);
        PutU32(ack + 4, kAckWord2);
        PutU32(ack + 8, uint32_t(kNetAckSize));
        client->Send(ack, kNetAckSize);
        client->state = kSocketLoggedIn;
        if (client->debugger) {
            Debug_DestroyPingSocket();
            Debug_SetConnected(true);
        }
        else
            Network_PostConnectEvent(id, client->id, client->port, client->peerPort, client->address, true);
        return;
    }
    // Datagram servers have no login, so their traffic passes whatever the state.
    if (client->state != kSocketLoggedIn && type != kSocketUdp && type != kSocketDatagram) return;
    if (client->debugger && n >= 8 && GetU32(data) == kDebugPacketTag && GetU32(data + 4) == kDebugHeaderSize) {
        ProcessDebugPacket(client->debuggerBuffer, data, n, client);
        return;
    }
    // The data is passed explicitly because a datagram lies in the server's receiveBlock, not in
    // the socket's own.
    client->ReceivePacket(n, data);
}

void qxServer::Accept()
{
    uint32_t from = 0;
    int fromPort = 0;
    const int descriptor = Net_Accept(listener->descriptor, &from, &fromPort);
    if (descriptor == kNetInvalid) {
        Winsock_ReportError();
        return;
    }
    auto* client = new qxSocket(descriptor, type);
    int32_t slot = -1;
    // The limit is tested before a slot is asked for, so a client over it uses none. Debugger
    // clients take no slot and keep id -1.
    bool room = clientCount < maxClients;
    if (room && !listener->debugger) {
        slot = Network_AllocSlot();
        room = slot >= 0;
    }
    Net_FormatIPv4(from, client->address);
    client->peerPort = fromPort;
    uint32_t peer = 0;
    int peerPort = 0;
    if (Net_PeerName(descriptor, &peer, &peerPort)) {
        Net_FormatIPv4(peer, client->address);
        client->peerPort = peerPort;
    }
    // The client is in neither sockets nor a slot yet, so deleting it, which also closes the
    // descriptor, is all the clean-up needed.
    if (!room) {
        g_DebugConsole->Output("Client Refused: %s\n", client->address);
        if (client->Send(kNetRefusal, kNetRefusalSize) != kNetRefusalSize) g_DebugConsole->Output("send error");
        delete client;
        return;
    }
    AddSocket(client);
    g_DebugConsole->Output("Client(%d) Connected: %s\n", slot, client->address);
    client->port = listener->port;
    ++clientCount;
    client->id = slot;
    if (slot >= 0) {
        g_SocketSlots[slot].isClient = true;
        g_SocketSlots[slot].socket = client;
    }
    if (listener->debugger) {
        client->debugger = true;
        client->debuggerBuffer = new IBuffer(kDebuggerBufferSize, kBufferGrow, 1);
    }
    // The connect event waits until Handshake has accepted the login; a raw server posts it at
    // once.
    if (!raw) {
        client->state = kSocketAwaitingLogin;
        if (client->Send(kNetGreeting, kNetGreetingSize) != kNetGreetingSize) {
            g_DebugConsole->Output("send error");
            RemoveClient(client);
            if (slot >= 0)
                Network_FreeSlotOfSocket(client);
            else
                Network_Retire(client);
        }
        return;
    }
    client->state = kSocketLoggedIn;
    Network_PostConnectEvent(id, client->id, client->port, client->peerPort, client->address, true);
}

void qxServer::ProcessTCP()
{
    // Works on a snapshot, since Accept and the message handlers can change sockets during the
    // loop. A client accepted now is first polled in the next pass.
    std::vector<qxSocket*> polled;
    std::vector<int> descriptors;
    for (qxSocket* s : sockets) {
        if (!s || s->descriptor == kNetInvalid) continue;
        polled.push_back(s);
        descriptors.push_back(s->descriptor);
    }
    // A plain array, because vector<bool> packs its bits and has no bool pointer to give.
    std::unique_ptr<bool[]> ready(new bool[polled.size() + 1]);
    const int count = Net_PollReadable(descriptors.data(), int(descriptors.size()), ready.get(), 0);
    if (count < 0) Winsock_ReportError();
    if (count <= 0) return;
    for (size_t i = 0; i < polled.size() && !dead; ++i) {
        if (!ready[i]) continue;
        qxSocket* s = polled[i];
        // A handler run earlier in this pass may have marked it dead.
        if (s->dead) continue;
        if (s == listener) {
            Accept();
            continue;
        }
        const bool any = s->ReceiveTCP(this);
        if (dead) return;
        // Readable with nothing read means the peer has closed; broken means ReceiveTCP met a size
        // it refuses.
        if (s->dead || (any && !s->broken)) continue;
        g_DebugConsole->Output("Client(%d) Disconnected: %s\n", s->id, s->address);
        if (s->debugger) {
            Debug_ResetBreakpoints();
            Debug_SetPaused(false);
            Debug_SetConnected(false);
        }
        RemoveClient(s);
        s->Close();
        // Kept because a client that never passed the login had no connect event and so gets no
        // disconnect event.
        const int32_t formerState = s->state;
        s->state = kSocketClosed;
        if (s->debugger) {
            Network_Retire(s);
            continue;
        }
        // Copied out first, as the event is posted after the slot and its socket have been given
        // up.
        char address[sizeof s->address];
        std::memcpy(address, s->address, sizeof address);
        const int32_t formerId = s->id, port = s->port, peerPort = s->peerPort;
        Network_FreeSlotOfSocket(s);
        if (formerState > kSocketAwaitingLogin) Network_PostConnectEvent(id, formerId, port, peerPort, address, false);
    }
}

void qxServer::ProcessUDP()
{
    bool readable = false;
    const int count = Net_PollReadable(&listener->descriptor, 1, &readable, 0);
    if (count < 0) Winsock_ReportError();
    if (count <= 0 || !readable) return;
    for (int32_t i = 0; i < kDatagramsPerPass && !dead; ++i) {
        const int32_t next = Net_NextDatagram(listener->descriptor);
        if (next < 0) return;
        while (int64_t(receiveBlock.size()) < next) receiveBlock.resize(receiveBlock.size() + kUdpGrowStep);
        uint32_t from = 0;
        int fromPort = 0;
        const int64_t n = Net_RecvFrom(listener->descriptor, receiveBlock.data(), int64_t(receiveBlock.size()),
                                       listener->extraFlags, &from, &fromPort);
        if (n < 0) return;
        // Each datagram overwrites the listener's address and ports with its sender's, before the
        // message is handed on.
        Net_FormatIPv4(from, listener->address);
        listener->port = fromPort;
        listener->peerPort = fromPort;
        Handshake(listener, receiveBlock.data(), int32_t(n));
    }
}

// busy turns away a nested call made while a handler of this server is still running.
void qxServer::Process()
{
    if (busy || dead || !listener) return;
    BusyScope scope(&busy);
    if (type == kSocketTcp || type == kSocketStream)
        ProcessTCP();
    else
        ProcessUDP();
}
