// Sockets tested over 127.0.0.1 only: the network builtins called through the
// registry, the frame's network pass stepped by hand, the networking events
// recorded with their maps (and the bytes of a data event's buffer), and raw
// POSIX peers playing the other side, hostile where a test wants.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "runner/core/console.h"
#include "runner/ds/ds_map.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/network.h"
#include "runner/io/rely.h"
#include "runner/io/socket.h"
#include "runner/app/register_builtins.h"
#include "tests/ds/ds_fixture.h"

// One networking event as the scripts saw it.
struct NetEvent {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::string bytes;  // the data event's buffer
    double Num(const char* key) const
    {
        const auto it = numbers.find(key);
        return it == numbers.end() ? -12345 : it->second;
    }
    bool Has(const char* key) const { return numbers.count(key) || texts.count(key); }
};

// A test's own end of a connection or datagram socket.
class RawPeer {
public:
    RawPeer() = default;
    explicit RawPeer(int fd) : fd_(fd) {}
    RawPeer(RawPeer&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    RawPeer& operator=(RawPeer&& o) noexcept
    {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~RawPeer()
    {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }

    static RawPeer Tcp(int port)
    {
        RawPeer p(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in a = Loopback(port);
        connect(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return p;
    }
    static RawPeer Udp()
    {
        RawPeer p(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        const sockaddr_in a = Loopback(0);
        bind(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return p;
    }
    // A listener on a free port that accepts but says nothing.
    static RawPeer Listener()
    {
        RawPeer p(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in a = Loopback(0);
        bind(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        listen(p.fd_, 8);
        return p;
    }
    int Port() const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    void Send(const std::string& bytes) const { send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void SendTo(int port, const std::string& bytes) const
    {
        const sockaddr_in a = Loopback(port);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    // What has arrived by now, without waiting.
    std::string Take() const
    {
        std::string out;
        char chunk[65536];
        for (;;) {
            const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) break;
            out.append(chunk, size_t(n));
        }
        return out;
    }
    // The next datagram, waiting at most the time; empty when none came.
    std::string Datagram(int milliseconds = 1000) const
    {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return "<none>";
        char chunk[65536];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        return n < 0 ? "<none>" : std::string(chunk, size_t(n));
    }
    // True when the other end has closed (and nothing more is to be read).
    bool Closed() const
    {
        char c;
        const ssize_t n = recv(fd_, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        return n == 0 || (n < 0 && errno != EAGAIN);
    }

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        return a;
    }

private:
    int fd_ = -1;
};

inline std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline uint32_t ReadU32(const std::string& s, size_t at)
{
    return GetU32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}
inline std::string Framed(const std::string& payload)
{
    return U32(kPacketTag) + U32(kPacketHeaderSize) + U32(uint32_t(payload.size())) + payload;
}
inline std::string Login() { return U32(kLoginWord1) + U32(kLoginWord2) + U32(16) + U32(0); }

class NetTest : public DsTest {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override
    {
        DsTest::SetUp();
        Buffer_RegisterBuiltins();
        Network_RegisterBuiltins();
        events().clear();
        onEvent() = nullptr;
        Network_EventPerformer = Record;
        Console_BeginCapture();
    }
    void TearDown() override
    {
        Network_DestroyAll();
        Network_EventPerformer = Network_PerformEvent;
        Network_ConnectTimeout = 50000;
        Network_NonBlockingConnects = false;
        onEvent() = nullptr;
        Console_TakeCapture();
        Buffer_FreeTable();
        DsTest::TearDown();
    }

    static std::vector<NetEvent>& events()
    {
        static std::vector<NetEvent> e;
        return e;
    }
    // Runs inside each event, after it was recorded.
    static std::function<void(const NetEvent&)>& onEvent()
    {
        static std::function<void(const NetEvent&)> f;
        return f;
    }
    static void Record()
    {
        NetEvent e;
        CDS_Map* map = DsMap_GetByIndex(g_AsyncLoadMap);
        if (!map) {
            ADD_FAILURE() << "event without its map";
            return;
        }
        for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
            const std::string key = TextOf(n->key) ? TextOf(n->key) : "";
            if (Value_Kind(&n->value) == KIND_STRING)
                e.texts[key] = TextOf(n->value) ? TextOf(n->value) : "";
            else
                e.numbers[key] = n->value.real;
        }
        if (e.Num("type") == 3) {
            IBuffer* b = Buffer_GetByIndex(int32_t(e.Num("buffer")));
            if (b) e.bytes.assign(reinterpret_cast<const char*>(b->data), size_t(b->size));
        }
        events().push_back(e);
        if (onEvent()) onEvent()(events().back());
    }
    std::vector<NetEvent> OfType(int type) const
    {
        std::vector<NetEvent> out;
        for (const NetEvent& e : events())
            if (e.Num("type") == type) out.push_back(e);
        return out;
    }

    // Steps the network pass until the condition holds, for at most two
    // seconds; false when it never did.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < deadline) {
            Network_Process();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Steps the pass for a while, for checks that nothing happens.
    void PumpFor(int milliseconds)
    {
        PumpUntil([] { return false; }, milliseconds);
    }
    bool PumpUntilEvents(size_t n) { return PumpUntil([n] { return events().size() >= n; }); }

    std::string Console()
    {
        console_ += Console_TakeCapture();
        Console_BeginCapture();
        return console_;
    }
    static bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

    // A port nobody listens on now (the kernel's choice of a free one).
    static int FreePort(bool udp)
    {
        RawPeer p(socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0));
        const sockaddr_in a = RawPeer::Loopback(0);
        bind(p.fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return p.Port();
    }

    int32_t Net(const char* name, std::initializer_list<Value> args) { return int32_t(CallReal(name, args)); }
    // A new buffer holding the bytes.
    int32_t BufferOf(const std::string& bytes)
    {
        const int32_t b = Buffer_Create(int32_t(bytes.size()), kBufferGrow, 1);
        IBuffer* buffer = Buffer_GetByIndex(b);
        std::memcpy(buffer->data, bytes.data(), bytes.size());
        buffer->usedSize = int32_t(bytes.size());
        return b;
    }
    static qxSocket* SocketAt(int32_t id) { return g_SocketSlots[id].socket; }

    std::string console_;
};
