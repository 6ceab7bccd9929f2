/*
 * Implements the socket that clients and servers share: creating, connecting, sending, and cutting
 * received bytes into messages. A framed message carries a 12 byte header of tag, header size and
 * payload size, written by Frame and removed in ReceivePacket, which hands the payload to the
 * script as a temporary buffer. ReceiveTCP rebuilds messages from the stream and keeps unfinished
 * ones in receiveBlock between passes, while ReceiveUDP treats each datagram as complete. A
 * connect either waits in ConnectHandshake or is carried on by repeated PollConnect calls,
 * depending on Network_NonBlockingConnects.
 */
#include "runner/io/socket.h"

#include <algorithm>
#include <cstring>

#include "platform/net.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/network.h"
#include "runner/io/rely.h"
#include "runner/core/options.h"

namespace {

bool Trace() { return g_Options.networkDebug; }

// A flood must not hold the frame: one pass reads at most this much.
constexpr int64_t kStreamBytesPerPass = 2LL * kNetMaxPacket;
constexpr int32_t kDatagramsPerPass = 1024;
constexpr int32_t kUdpGrowStep = 32768;

// Never shrinks, so a block stays as large as its largest use. Growing can move the bytes: take
// pointers into the block afterwards.
void GrowTo(std::vector<uint8_t>& block, size_t n)
{
    if (block.size() < n) block.resize(n);
}

// The header and the payload in the block; their length.
int64_t Frame(std::vector<uint8_t>& block, const void* data, int32_t n)
{
    // Added as size_t, since n plus the header could pass the int32 range. Five payload bytes make
    // 17, and the third word holds 5.
    const size_t total = size_t(n) + kPacketHeaderSize;
    GrowTo(block, total);
    PutU32(block.data(), kPacketTag);
    PutU32(block.data() + 4, kPacketHeaderSize);
    PutU32(block.data() + 8, uint32_t(n));
    // With n of 0 the message is the header alone and data may be null.
    if (n > 0) std::memcpy(block.data() + kPacketHeaderSize, data, size_t(n));
    return int64_t(total);
}

// The time-out is in milliseconds and the clock in microseconds, so 5000 becomes 5000000; widening
// to 64 bits first keeps long time-outs from overflowing.
bool TimeIsUp(int64_t start)
{
    return Clock_Microseconds() - start > int64_t(Network_ConnectTimeout) * 1000;
}

}  // namespace

// Little-endian whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

// Each byte is widened to uint32_t before its shift, because a byte of 0x80 or more moved up 24
// bits would not fit a signed int. Reading by bytes also frees the address from any alignment.
uint32_t GetU32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Kept empty: qxServer's constructor calls it, but there is nothing to start.
void Winsock_Start() {}

// A code that is not in the table prints nothing.
void Winsock_ReportCode(int code)
{
    static const struct {
        int code;
        const char* text;
    } kTexts[] = {
        {10004, "Error (WSAEINTR): interrupted system call\n"},
        {10009, "Error (WSAEBADF): bad file number\n"},
        {10013, "Error (WSAEACCES): permission denied\n"},
        {10014, "Error (WSAEFAULT): bad address\n"},
        {10022, "Error (WSAEINVAL): invalid argument\n"},
        {10024, "Error (WSAEMFILE): too many open files\n"},
        {10035, "Error (WSAEWOULDBLOCK): operation would block\n"},
        {10036, "Error (WSAEINPROGRESS): operation now in progress\n"},
        {10037, "Error (WSAEALREADY): operation already in progress\n"},
        {10038, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
        {10039, "Error (WSAEDESTADDRREQ): destination address required\n"},
        {10040, "Error (WSAEMSGSIZE): message too long\n"},
        {10041, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
        {10042, "Error (WSAENOPROTOOPT): bad protocol option\n"},
        {10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
        {10045, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
        {10060, "Error (WSAETIMEDOUT): Connection timed out.\n"},
        {10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
        {10108, "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n"},
    };
    for (const auto& t : kTexts)
        if (t.code == code) g_DebugConsole->Output("%s", t.text);
}

void Winsock_ReportError() { Winsock_ReportCode(Net_LastError()); }

// Prints 16 bytes a line, first as hex and then as characters; 20 bytes give lines at 00000000 and
// 00000010, the second with four bytes. A full line takes 12 + 48 + 1 + 32 = 93 characters, which
// fits the 128 of text.
void qxSocket_HexDump(tagIConsole* console, const uint8_t* data, int32_t n)
{
    for (int32_t line = 0; line < n; line += 16) {
        char text[128];
        int at = std::snprintf(text, sizeof text, "%08x :: ", line);
        const int32_t count = std::min(16, n - line);
        for (int32_t i = 0; i < count; ++i) at += std::snprintf(text + at, sizeof text - size_t(at), " %02x", data[line + i]);
        at += std::snprintf(text + at, sizeof text - size_t(at), "\t");
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t c = data[line + i];
            // Only ASCII letters and digits are shown as themselves, so control bytes cannot upset
            // the console.
            const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            at += std::snprintf(text + at, sizeof text - size_t(at), " %c", plain ? char(c) : '.');
        }
        console->Output("%s\n", text);
    }
}

// ---- qxSocket ----

qxSocket::qxSocket(int32_t type_) : type(type_) { Network_LastResult = 0; }

// Takes over an open descriptor, as Accept does for a new client; the destructor will close it.
qxSocket::qxSocket(int descriptor_, int32_t type_) : descriptor(descriptor_), type(type_)
{
    AllocReceiveBlock(kClientReceiveBlock);
}

// Deleting a socket also closes its connection, which the server relies on when it refuses a
// client.
qxSocket::~qxSocket()
{
    delete debuggerBuffer;
    Close();
    Net_Close(broadcastDescriptor);
    broadcastDescriptor = -1;
}

int32_t qxSocket::CreateDescriptor()
{
    if (descriptor != kNetInvalid) return 0;
    if (type != kSocketTcp && type != kSocketUdp) return -1;
    return CreateDescriptorAs(type == kSocketUdp);
}

// An existing descriptor is kept, whatever udp says. Options that cannot be set are only reported;
// -1 means that no socket was made.
int32_t qxSocket::CreateDescriptorAs(bool udp)
{
    if (descriptor != kNetInvalid) return 0;
    descriptor = Net_Socket(udp);
    if (descriptor == kNetInvalid) {
        g_DebugConsole->Output("Error: Can't create socket\n");
        return -1;
    }
    if (!udp) {
        if (Net_SetNoDelay(descriptor) != 0)
            g_DebugConsole->Output("Error (0x%8x): Could not set socket option\n", Net_LastError());
        // debugger is read here, so it has to be set before the descriptor is created.
        if (Net_SetLinger(descriptor, debugger, 0) != 0)
            g_DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Net_LastError());
    }
    if (Net_SetNonBlocking(descriptor, true) != 0) g_DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    SetTimeouts(receiveTimeout, sendTimeout);
    return 0;
}

// The values are remembered even without a descriptor and applied when one is created. Both are
// tried in any case, and a receive error takes precedence in the result.
int32_t qxSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs)
{
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    if (descriptor == kNetInvalid) return 0;
    const int r = Net_SetReceiveTimeout(descriptor, receiveMs);
    const int s = Net_SetSendTimeout(descriptor, sendMs);
    return r != 0 ? r : s;
}

int32_t qxSocket::SetLingerOff()
{
    const int r = Net_SetLinger(descriptor, true, 0);
    if (r != 0) g_DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Net_LastError());
    return r;
}

// Sets the exact size and zeroes the contents, so bytes of an unfinished message are lost.
void qxSocket::AllocReceiveBlock(int32_t n) { receiveBlock.assign(size_t(n), 0); }

// The second attempt's result is the one returned. Stream listeners already have the reuse option
// from qxServer::Create, so setting it here matters only for other sockets.
int32_t qxSocket::Bind(int32_t port_)
{
    int r = Net_Bind(descriptor, bindAddress, port_);
    if (r == 0) return 0;
    g_DebugConsole->Output("Error (0x%8x): Can't bind port\n", Net_LastError());
    g_DebugConsole->Output("Setting SO_REUSEADDR and retrying...");
    Net_SetReuseAddress(descriptor);
    r = Net_Bind(descriptor, bindAddress, port_);
    if (r != 0) g_DebugConsole->Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", Net_LastError());
    return r;
}

int32_t qxSocket::Listen(int32_t backlog)
{
    const int r = Net_Listen(descriptor, backlog);
    if (r != 0) g_DebugConsole->Output("Error: Can't listen to socket\n");
    return r;
}

int64_t qxSocket::Recv(void* block, int64_t n)
{
    // Reads are sized by what is ready; none may wait, whatever the mode.
    return Net_Recv(descriptor, block, n, extraFlags);
}

// A closed socket reports 0, so callers see it as having nothing to read.
int32_t qxSocket::Available() const { return descriptor == kNetInvalid ? 0 : Net_Available(descriptor); }

// A stream may take only part of the data, so callers that need all of it compare the result with
// n.
int64_t qxSocket::Send(const void* data, int64_t n)
{
    if (descriptor == kNetInvalid) return -1;
    return Net_Send(descriptor, data, n, extraFlags);
}

// Returns 0 when everything went, -2 for a failed send and -3 for a partial one. A host that does
// not resolve gives Network_LastResult instead.
int32_t qxSocket::SendTo(const char* host, int32_t port_, const void* data, int32_t n)
{
    uint32_t a = 0;
    if (!Network_ResolveAddress(host, &a)) return Network_LastResult;
    const int64_t sent = Net_SendTo(descriptor, a, port_, data, n);
    if (sent == n) return 0;
    return sent < 0 ? -2 : -3;
}

// Can be called repeatedly: the descriptor becomes kNetInvalid, which the other methods test
// before they use it.
void qxSocket::Close()
{
    if (descriptor == kNetInvalid) return;
    Net_Close(descriptor);
    descriptor = kNetInvalid;
}

// Returns 0 when connected, or, with Network_NonBlockingConnects, when the attempt has merely
// started and PollConnect is to finish it. Each failure after the address is resolved leaves the
// descriptor closed.
int32_t qxSocket::Connect(const char* host, int32_t port_)
{
    uint32_t a = 0;
    if (!Network_ResolveAddress(host, &a)) return -1;
    Net_FormatIPv4(a, address);
    port = port_;
    if (descriptor == kNetInvalid) {
        descriptor = Net_Socket(false);
        if (descriptor == kNetInvalid) {
            g_DebugConsole->Output("Error: Can't create socket\n");
            return -1;
        }
        Net_SetNoDelay(descriptor);
        if (Net_SetNonBlocking(descriptor, true) != 0)
            g_DebugConsole->Output("ioctlsocket failed with error: %ld\n", long(Net_LastError()));
        // A blocking send to a peer that stops reading must not hold the game.
        SetTimeouts(receiveTimeout, sendTimeout);
    }
    const int r = Net_Connect(descriptor, a, port_);
    if (r < 0) {
        // Saved before the output and Close, either of which could change the last error.
        Network_LastResult = Net_LastError();
        g_DebugConsole->Output("connect failed with error: %d\n", Network_LastResult);
        Close();
        return -1;
    }
    if (Network_NonBlockingConnects) {
        connecting = true;
        connectStart = Clock_Microseconds();
        return 0;
    }
    // The socket turns writable when the attempt ends, in success or failure, which is why the
    // pending error is read next.
    if (Net_WaitWritable(descriptor, Network_ConnectTimeout) <= 0) {
        g_DebugConsole->Output("Socket timeout connecting\n");
        Close();
        return -1;
    }
    const int error = Net_PendingError(descriptor);
    if (error != 0) {
        // Refused or unreachable: a failure, not a connected socket.
        g_DebugConsole->Output("connect failed with error: %d\n", error);
        Close();
        return -1;
    }
    // Only a connect that was waited for goes back to blocking mode; one finished by PollConnect
    // stays non-blocking.
    Net_SetNonBlocking(descriptor, false);
    return 0;
}

// Reads no more than is already there and stores it at offset at. A result of 0 covers both
// nothing ready and a failed read.
int32_t qxSocket::FillReceive(int32_t at, int32_t n)
{
    const int32_t ready = Available();
    if (ready <= 0 || n <= 0) return 0;
    const int32_t want = std::min(ready, n);
    // The extra 16384 bytes spare a resize on each small read: 50 bytes at offset 100 in a block
    // of 120 make it 16534.
    if (int64_t(receiveBlock.size()) < int64_t(at) + want) GrowTo(receiveBlock, size_t(at + want) + 16384);
    const int64_t got = Recv(receiveBlock.data() + at, want);
    return got > 0 ? int32_t(got) : 0;
}

// Collects up to n bytes at the front of receiveBlock, over whatever was there. Fewer come back
// when time runs out or the socket dies or closes, so callers compare the result with n.
int32_t qxSocket::ReceiveWithin(int32_t milliseconds, int32_t n)
{
    const int64_t start = Clock_Microseconds();
    int32_t got = 0;
    while (got < n && !dead && descriptor != kNetInvalid) {
        const int32_t more = FillReceive(got, n - got);
        got += more;
        // Tested after a read, so even a time-out of 0 picks up what has already arrived.
        if (got >= n || Clock_Microseconds() - start > int64_t(milliseconds) * 1000) break;
        if (more == 0) {
            // The other sockets go on being served during the wait. Their handlers may kill or
            // close this one, hence the tests in the loop's condition; the short poll below keeps
            // the loop from spinning.
            Network_ProcessAll();
            bool ready = false;
            Net_PollReadable(&descriptor, 1, &ready, 1);
        }
    }
    return got;
}

namespace {

// Counterpart of qxServer::IsLogin, and needs room for 16 bytes. A server given other words
// through SetLoginSecret refuses this login.
void PutLogin(uint8_t* out)
{
    PutU32(out, kLoginWord1);
    PutU32(out + 4, kLoginWord2);
    PutU32(out + 8, uint32_t(kNetLoginSize));
    PutU32(out + 12, 0);
}

// Matches the three words Handshake sends after a good login; in must hold at least 12 bytes.
bool IsAck(const uint8_t* in)
{
    return GetU32(in) == kAckWord1 && GetU32(in + 4) == kAckWord2 && GetU32(in + 8) == uint32_t(kNetAckSize);
}

}  // namespace

// Waits for the greeting, answers with the login and waits for the acknowledgement. Each wait has
// its own five seconds, on top of the connect time-out. With non-blocking connects it only notes
// that a handshake is wanted.
int32_t qxSocket::ConnectHandshake(const char* host, int32_t port_)
{
    const int32_t r = Connect(host, port_);
    if (r != 0) return r;
    if (Network_NonBlockingConnects) {
        handshakeWanted = true;
        return 0;
    }
    bool ok = ReceiveWithin(5000, kNetGreetingSize) == kNetGreetingSize &&
              std::memcmp(receiveBlock.data(), kNetGreeting, size_t(kNetGreetingSize)) == 0;
    if (ok) {
        uint8_t login[kNetLoginSize];
        PutLogin(login);
        ok = Send(login, kNetLoginSize) == kNetLoginSize && ReceiveWithin(5000, kNetAckSize) == kNetAckSize &&
             IsAck(receiveBlock.data());
    }
    if (!ok) {
        Close();
        return -1;
    }
    g_DebugConsole->Output("Socket Connected.\n");
    return 0;
}

// Takes one step per call and never waits: 0 means failed and closed, 1 call again, 2 connected.
// handshakeState goes from 0, clock not started, to 1, greeting awaited, to 3, acknowledgement
// awaited.
int32_t qxSocket::ConnectHandshakeAsync()
{
    if (handshakeState == 0) {
        handshakeStart = Clock_Microseconds();
        g_DebugConsole->Output("handshake start %lld\n", static_cast<long long>(handshakeStart));
        handshakeState = 1;
        return 1;
    }
    const bool greeting = handshakeState == 1;
    const int32_t want = greeting ? kNetGreetingSize : kNetAckSize;
    const int32_t ready = Available();
    g_DebugConsole->Output(greeting ? "handshake wait1 peek %d\n" : "handshake wait2 peek %d\n", ready);
    // After the time-out a peer that sent too little, or too much, fails as
    // one that sent nothing does: none of them may hold the socket for ever.
    if (TimeIsUp(handshakeStart) && ready != want) {
        if (greeting && ready == 0)
            g_DebugConsole->Output("handshake wait1 time_expired %lld %lld\n",
                                   static_cast<long long>(handshakeStart),
                                   static_cast<long long>(Clock_Microseconds()));
        Close();
        return 0;
    }
    // Bytes of a partial message stay in the socket until the rest has come, so nothing has to be
    // stored between calls.
    if (ready < want) {
        if (greeting) g_DebugConsole->Output("handshake wait1 %d < %d\n", ready, want);
        return 1;
    }
    if (ready > want) {
        if (!greeting) return 1;
        Close();
        return 0;
    }
    // Also takes the acknowledgement, so kNetAckSize must not exceed kNetGreetingSize.
    uint8_t in[kNetGreetingSize];
    const int64_t got = Recv(in, want);
    if (greeting) g_DebugConsole->Output("handshake wait1 read %d\n", int(got));
    if (got != want) {
        Close();
        return 0;
    }
    if (greeting) {
        uint8_t login[kNetLoginSize];
        PutLogin(login);
        if (std::memcmp(in, kNetGreeting, size_t(kNetGreetingSize)) != 0 || Send(login, kNetLoginSize) != kNetLoginSize) {
            Close();
            return 0;
        }
        // Restarted so that the acknowledgement gets a full time-out of its own.
        handshakeStart = Clock_Microseconds();
        handshakeState = 3;
        return 1;
    }
    if (!IsAck(in)) {
        Close();
        return 0;
    }
    g_DebugConsole->Output("Socket Connected.\n");
    return 2;
}

// Meant to be called repeatedly. One call sees the connect finish and sets handshaking, the next
// starts the handshake clock, and later ones read the greeting and then the acknowledgement. One
// result event ends the attempt, whether it succeeds or fails.
void qxSocket::PollConnect()
{
    if (connecting) {
        // A descriptor closed in the meantime counts as not writable, so the attempt ends as
        // failed at the time-out.
        const int writable = descriptor == kNetInvalid ? 0 : Net_WaitWritable(descriptor, 0);
        const int error = writable > 0 ? Net_PendingError(descriptor) : 0;
        if (writable > 0 && error == 0) {
            connecting = false;
            connectStart = 0;
            if (handshakeWanted) {
                handshakeState = 0;
                handshaking = true;
            } else {
                Network_PostConnectResultEvent(id, true);
            }
        } else if (writable > 0 || TimeIsUp(connectStart)) {
            // A refused connect fails at once rather than at the time-out.
            connecting = false;
            connectStart = 0;
            Close();
            Network_PostConnectResultEvent(id, false);
        }
        return;
    }
    if (!handshaking) return;
    const int32_t step = ConnectHandshakeAsync();
    if (step == 1) return;
    // Cleared before the event is posted, so a handler that leads back here cannot cause a second
    // result.
    handshaking = false;
    if (step == 0) Close();
    Network_PostConnectResultEvent(id, step == 2);
}

// Returns whether bytes were read. A nested call returns true, so that ProcessTCP does not take it
// for a disconnect. expected is 0 between messages, the full size with header for a known packet,
// and -1 for data without a header; received counts the bytes in receiveBlock. Both last from one
// pass to the next.
bool qxSocket::ReceiveTCP(qxServer* server)
{
    if (descriptor == kNetInvalid || busy) return busy;
    busy = true;
    bool any = false;
    int64_t readThisPass = 0;
    const auto deliver = [&]() {
        const int32_t n = received;
        // Reset before the handler runs, so the next message starts afresh; the result tells
        // whether the socket can still be read.
        expected = 0;
        received = 0;
        if (server)
            server->Handshake(this, receiveBlock.data(), n);
        else
            ReceivePacket(n, nullptr);
        return !dead && !broken && descriptor != kNetInvalid;
    };
    // Gives up on a stream whose announced size is out of range. A server's client is left open
    // here, because ProcessTCP sees broken and does the full disconnect.
    const auto drop = [&]() {
        broken = true;
        expected = 0;
        received = 0;
        if (!server) Close();
        busy = false;
        return false;
    };
    while (readThisPass < kStreamBytesPerPass) {
        if (expected == 0) {
            const int32_t ready = Available();
            if (ready <= 0) break;
            GrowTo(receiveBlock, kPacketHeaderSize);
            // Takes at most one header, so that no payload is read before its size has been
            // checked.
            const int64_t n = Recv(receiveBlock.data(), std::min<int64_t>(kPacketHeaderSize, ready));
            if (n <= 0) break;
            any = true;
            readThisPass += n;
            received = int32_t(n);
            const uint8_t* h = receiveBlock.data();
            if (n == kPacketHeaderSize && GetU32(h) == kPacketTag && GetU32(h + 4) == kPacketHeaderSize) {
                const uint32_t payload = GetU32(h + 8);
                // Compared while unsigned, so a huge value is refused instead of turning negative
                // in the cast below.
                if (payload > uint32_t(kNetMaxPacket)) return drop();
                // A payload of 100 makes expected 112; with 12 bytes received, 100 are still to
                // come.
                expected = int32_t(kPacketHeaderSize + payload);
            } else if (n == kPacketHeaderSize && GetU32(h) == kDebugPacketTag && GetU32(h + 4) == kDebugHeaderSize) {
                const uint32_t total = GetU32(h + 8);
                // Its size counts the 12 bytes already read; the handler drops
                // one too short for its own header.
                if (total < kPacketHeaderSize || total > uint32_t(kNetMaxPacket)) return drop();
                expected = int32_t(total);
            } else {
                // No length is known, so what has arrived by the end of the pass is delivered as
                // one message.
                expected = -1;
            }
        }
        // A packet without payload is complete here already, at 12 of 12 bytes, and must not wait
        // for more.
        bool complete = expected > 0 && received >= expected;
        if (!complete) {
            const int32_t ready = Available();
            // expected and received keep the unfinished packet for the next pass.
            if (ready <= 0) break;
            const int64_t room = expected > 0 ? expected - received : int64_t(receiveBlock.size()) - received;
            // Stops at the end of this packet, leaving the next one's bytes in the socket.
            const int64_t want = std::min<int64_t>(room, ready);
            // A packet's room is taken as its bytes come, not as announced.
            GrowTo(receiveBlock, size_t(received + want));
            const int64_t n = Recv(receiveBlock.data() + received, want);
            if (n <= 0) break;
            any = true;
            readThisPass += n;
            received += int32_t(n);
            complete = expected > 0 && received >= expected;
        }
        if (complete) {
            if (!deliver()) {
                busy = false;
                return any;
            }
            continue;
        }
        // Data without a header has filled the block. It doubles until that would pass
        // kNetMaxPacket; from then on the data is delivered in pieces.
        if (expected < 0 && received == int32_t(receiveBlock.size())) {
            if (receiveBlock.size() * 2 > size_t(kNetMaxPacket)) {
                if (!deliver()) {
                    busy = false;
                    return any;
                }
                expected = -1;  // the rest of the same data follows
                continue;
            }
            receiveBlock.resize(receiveBlock.size() * 2);
        }
    }
    // Ends data without a header. received is 0 when a full block was just delivered and nothing
    // followed; expected then returns to 0 so the next pass looks for a header.
    if (expected < 0) {
        if (received > 0)
            deliver();
        else
            expected = 0;
    }
    busy = false;
    return any;
}

void qxSocket::ReceiveUDP()
{
    if (descriptor == kNetInvalid || busy) return;
    busy = true;
    for (int32_t i = 0; i < kDatagramsPerPass && !dead; ++i) {
        const int32_t next = Net_NextDatagram(descriptor);
        if (next < 0) break;
        while (int64_t(receiveBlock.size()) < next) receiveBlock.resize(receiveBlock.size() + kUdpGrowStep);
        uint32_t from = 0;
        int fromPort = 0;
        const int64_t n = Net_RecvFrom(descriptor, receiveBlock.data(), int64_t(receiveBlock.size()), extraFlags, &from,
                                       &fromPort);
        if (n < 0) break;
        // The sender is recorded before delivery, so address and port belong to the message being
        // handled.
        Net_FormatIPv4(from, address);
        port = fromPort;
        if (!reliable) {
            ReceivePacket(int32_t(n), nullptr);
            continue;
        }
        const uint8_t* payload = nullptr;
        int32_t length = 0;
        // payload points into receiveBlock, so it has to be delivered before the next datagram
        // overwrites it.
        if (Rely_CheckPacket(id, receiveBlock.data(), int32_t(n), address, port, &payload, &length))
            ReceivePacket(length, payload);
    }
    busy = false;
}

// A null data means the message is at the front of receiveBlock. The payload is copied into a new
// buffer that exists only for the event, so a handler has to take what it needs before it returns.
void qxSocket::ReceivePacket(int32_t n, const uint8_t* data)
{
    if (!data) data = receiveBlock.data();
    if (Trace()) {
        g_DebugConsole->Output("RCV : ");
        qxSocket_HexDump(g_DebugConsole, data, n);
    }
    if (n <= 0) return;  // an empty message has nothing to hand on
    GrowTo(packetBlock, size_t(n));
    std::memcpy(packetBlock.data(), data, size_t(n));
    const uint8_t* message = packetBlock.data();
    int32_t length = n;
    if (n >= int32_t(kPacketHeaderSize) && GetU32(message) == kPacketTag && GetU32(message + 4) == kPacketHeaderSize) {
        // Limited to the bytes that really came: a packet of 20 bytes announcing 100 yields 8.
        length = int32_t(std::min<uint32_t>(GetU32(message + 8), uint32_t(n) - kPacketHeaderSize));
        message += kPacketHeaderSize;
    }
    if (length <= 0) return;
    const int32_t index = Buffer_Create(length, kBufferFixed, 1);
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) return;
    std::memcpy(buffer->data, message, size_t(length));
    Network_PostDataEvent(id, index, length);
    // The script may have deleted it, and a new buffer may hold the index.
    if (Buffer_GetByIndex(index) == buffer) Buffer_DeleteByIndex(index);
}

// The result counts the header: five bytes sent whole return 17.
int64_t qxSocket::SendPacket(const void* data, int32_t n)
{
    if (Trace()) {
        g_DebugConsole->Output("WRI : ");
        qxSocket_HexDump(g_DebugConsole, static_cast<const uint8_t*>(data), n);
    }
    return Send(sendBlock.data(), Frame(sendBlock, data, n));
}

// Returns the bytes sent, header included when framed, or a negative code.
int32_t qxSocket::SendPacketUdp(const char* host, int32_t port_, const void* data, int32_t n, bool framed)
{
    const void* datagram = data;
    int32_t length = n;
    if (framed) {
        // Keeps the total within int32; the largest payload let through is 2147483635.
        if (n > 0x7fffffff - int32_t(kPacketHeaderSize)) return -2;
        length = int32_t(Frame(sendBlock, data, n));
        datagram = sendBlock.data();
    }
    const int32_t r = SendTo(host, port_, datagram, length);
    if (r == 0) return length;
    // An address that does not resolve is a failed send, never a success.
    return r == -3 ? -3 : -2;
}

// Uses a datagram socket of its own, made on first use and kept until the destructor. If
// broadcasting cannot be enabled it is closed again, so the next call starts over.
int32_t qxSocket::SendBroadcast(int32_t port_, const void* data, int32_t n)
{
    if (broadcastDescriptor == kNetInvalid) {
        broadcastDescriptor = Net_Socket(true);
        if (broadcastDescriptor == kNetInvalid) return -1;
        if (Net_SetBroadcast(broadcastDescriptor) != 0) {
            Net_Close(broadcastDescriptor);
            broadcastDescriptor = kNetInvalid;
            return -1;
        }
    }
    // All bits set is the IPv4 broadcast address of the local network, and reads the same in
    // either byte order.
    const int64_t sent = Net_SendTo(broadcastDescriptor, 0xffffffffu, port_, data, n);
    if (sent == n) return 0;
    return sent < 0 ? -2 : -3;
}

bool Network_ResolveAddress(const char* host, uint32_t* address)
{
    if (!host) return false;
    int error = 0;
    // Replaced by the literal address, so this name needs no lookup.
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    if (Net_ResolveIPv4(host, address, &error)) return true;
    Network_LastResult = error;
    return false;
}
