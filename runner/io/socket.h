// Sockets and servers: polled, non-blocking TCP and UDP endpoints that the
// network table hands to scripts, the connection handshake, the cutting of a
// TCP stream back into packets, and the framed and reliable sends.
#pragma once
#include <cstdint>
#include <vector>

class IBuffer;
class qxServer;

enum SocketType : int32_t {
    kSocketTcp = 0,
    kSocketUdp = 1,
    kSocketBluetooth = 2,
    kSocketStream = 3,
    kSocketDatagram = 4,
};

enum SocketState : int32_t {
    kSocketPlain = 0,
    kSocketAwaitingLogin = 1,
    kSocketLoggedIn = 2,
    kSocketClosed = 3,
};

// The wire: every word little-endian.
constexpr uint32_t kPacketTag = 0xdeadc0de;
constexpr uint32_t kPacketHeaderSize = 12;
constexpr uint32_t kDebugPacketTag = 0xbe11c0de;
constexpr uint32_t kDebugHeaderSize = 44;
// A packet announcing more than this is hostile: its connection is dropped.
// Headerless data is handed on in pieces no larger.
constexpr int32_t kNetMaxPacket = 64 * 1024 * 1024;

// The handshake. The greeting goes with its terminating zero (18 bytes).
constexpr char kNetGreeting[] = "ZK:Canvas-Connect";
constexpr int32_t kNetGreetingSize = int32_t(sizeof kNetGreeting);
constexpr char kNetRefusal[] = "ZK:BYE";
constexpr int32_t kNetRefusalSize = 6;
constexpr uint32_t kLoginWord1 = 0xcafe1e55;
constexpr uint32_t kLoginWord2 = 0x10f1a7e5;
constexpr uint32_t kAckWord1 = 0x0ac1ed9e;
constexpr uint32_t kAckWord2 = 0x5eedbeef;
constexpr int32_t kNetLoginSize = 16;
constexpr int32_t kNetAckSize = 12;

constexpr int32_t kSocketReceiveBlock = 65536;
constexpr int32_t kClientReceiveBlock = 4096;
constexpr int32_t kDebuggerBufferSize = 131072;

void PutU32(uint8_t* at, uint32_t v);
uint32_t GetU32(const uint8_t* at);

class qxSocket {
public:
    explicit qxSocket(int32_t type);
    // An accepted connection, with the small receive block.
    qxSocket(int descriptor, int32_t type);
    ~qxSocket();
    qxSocket(const qxSocket&) = delete;
    qxSocket& operator=(const qxSocket&) = delete;

    // 0, or -1 for a type without OS sockets or a refused descriptor.
    int32_t CreateDescriptor();
    // The descriptor of the given kind whatever the socket's type.
    int32_t CreateDescriptorAs(bool udp);
    int32_t SetTimeouts(int32_t receiveMs, int32_t sendMs);
    int32_t SetLingerOff();
    void AllocReceiveBlock(int32_t n);
    int32_t Bind(int32_t port);
    int32_t Listen(int32_t backlog);
    int64_t Recv(void* block, int64_t n);
    int32_t Available() const;
    int64_t Send(const void* data, int64_t n);
    // 0 all sent, -3 short, -2 error; the last connect result when the host
    // does not resolve.
    int32_t SendTo(const char* host, int32_t port, const void* data, int32_t n);
    void Close();

    int32_t Connect(const char* host, int32_t port);
    int32_t ConnectHandshake(const char* host, int32_t port);
    // 0 failed (closed), 1 still running, 2 connected.
    int32_t ConnectHandshakeAsync();
    void PollConnect();
    // false when nothing was read: the peer closed, or the stream was bad
    // and is dropped (broken is then set).
    bool ReceiveTCP(qxServer* server);
    void ReceiveUDP();
    // Reads what is ready, up to n bytes, into the receive block at an
    // offset; the count read.
    int32_t FillReceive(int32_t at, int32_t n);
    // Gathers n bytes at the start of the receive block, serving the servers
    // while it waits; the count gathered when the time ran out.
    int32_t ReceiveWithin(int32_t milliseconds, int32_t n);

    // Framed TCP send: the bytes sent, header included, or negative.
    int64_t SendPacket(const void* data, int32_t n);
    // A datagram (framed or raw): its length, -3 short, -2 error.
    int32_t SendPacketUdp(const char* host, int32_t port, const void* data, int32_t n, bool framed);
    int32_t SendBroadcast(int32_t port, const void* data, int32_t n);
    // One received message; null data means the receive block.
    void ReceivePacket(int32_t n, const uint8_t* data);

    int descriptor = -1;
    int broadcastDescriptor = -1;
    uint32_t bindAddress = 0;  // network order; 0 binds every local address
    int32_t type = kSocketTcp;
    int32_t extraFlags = 0;
    int32_t state = kSocketPlain;
    bool debugger = false;
    bool connecting = false;
    bool handshakeWanted = false;
    bool handshaking = false;
    bool reliable = false;
    int32_t handshakeState = 0;
    int64_t handshakeStart = 0;
    int64_t connectStart = 0;
    IBuffer* debuggerBuffer = nullptr;
    std::vector<uint8_t> receiveBlock;
    std::vector<uint8_t> sendBlock;
    std::vector<uint8_t> packetBlock;
    int32_t id = -1;
    char address[64] = {};
    int32_t port = 0;
    int32_t peerPort = 0;
    int32_t receiveTimeout = 120;
    int32_t sendTimeout = 120;
    int32_t expected = 0;
    int32_t received = 0;
    // Destroyed while a pass still held it; freed when the pass ends.
    bool dead = false;
    // The stream sent what no packet may be; the connection is to go.
    bool broken = false;
    // A receive pass runs on it (events may start another).
    bool busy = false;
};

class qxServer {
public:
    explicit qxServer(bool raw);
    ~qxServer();
    qxServer(const qxServer&) = delete;
    qxServer& operator=(const qxServer&) = delete;

    // bindAddress in network order; 0 listens on every local address.
    int32_t Create(int32_t type, int32_t port, int32_t maxClients, bool debugger, uint32_t bindAddress = 0);
    // Replaces the fixed login words of this server by a secret pair; the
    // comparison then takes the same time whatever the peer sends.
    void SetLoginSecret(uint32_t word1, uint32_t word2);
    void SetId(int32_t id);
    bool RemoveClient(qxSocket* socket);
    void Handshake(qxSocket* client, const uint8_t* data, int32_t n);
    void Process();

    qxSocket* listener = nullptr;
    // Pointer slots; a removed socket leaves a null that the next one fills.
    std::vector<qxSocket*> sockets;
    std::vector<uint8_t> receiveBlock;
    int32_t id = -1;
    bool raw = false;
    int32_t type = kSocketTcp;
    int32_t maxClients = 1014;
    int32_t clientCount = 0;
    bool dead = false;
    bool busy = false;
    bool secretLogin = false;
    uint32_t loginWords[2] = {kLoginWord1, kLoginWord2};

private:
    bool IsLogin(const uint8_t* data, int32_t n) const;
    void AddSocket(qxSocket* socket);
    void Accept();
    void ProcessTCP();
    void ProcessUDP();
};

// Text of the current socket error on the debug console (nothing for codes
// without one).
void Winsock_ReportError();
void Winsock_ReportCode(int code);
void Winsock_Start();
// The trace form of bytes on a console.
struct tagIConsole;
void qxSocket_HexDump(tagIConsole* console, const uint8_t* data, int32_t n);

// "localhost" is 127.0.0.1 without a look-up; false when the host does not
// resolve (the look-up's code becomes the last result).
bool Network_ResolveAddress(const char* host, uint32_t* address);
