// The debugger link driven from a client of the test's own over 127.0.0.1:
// the test thread services the link (as the main loop would) while it waits
// for the client's bytes, with bounded waits everywhere.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "runner/code/vm.h"
#include "runner/core/console.h"
#include "runner/debug/debugger.h"
#include "runner/io/socket.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"

// Lines a console received, kept for the test to search.
class RecordingConsole : public tagIConsole {
public:
    // Lines longer than 2047 characters are cut by vsnprintf. The lock covers only the append,
    // since buf belongs to the call.
    void Output(const char* format, ...) override
    {
        char buf[2048];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        std::lock_guard<std::mutex> lock(mutex_);
        text_ += buf;
    }
    bool Saw(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_.find(what) != std::string::npos;
    }
    // Returns a copy made under the lock, so the caller can read it while more output arrives.
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

// Appends v low byte first: 0x01020304 goes out as 04 03 02 01.
inline void PutLe32(std::vector<uint8_t>* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
// Needs four bytes from at on; it does not check the length. The cast to uint8_t stops bytes of
// 0x80 and above from being sign-extended.
inline uint32_t Le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

// A debugger packet: the header words, then the given argument words.
inline std::vector<uint8_t> DebugPacket(uint32_t command, const std::vector<uint32_t>& words,
                                        int32_t declaredSize = -1)
{
    std::vector<uint8_t> p;
    PutLe32(&p, 0xbe11c0de);
    PutLe32(&p, 44);
    // Placeholder for the size, which is known only once the arguments are in and is written over
    // below.
    PutLe32(&p, 0);
    PutLe32(&p, command);
    for (uint32_t w : words) PutLe32(&p, w);
    // Two argument words give 16 + 8 = 24 bytes. Passing declaredSize lets a test announce a size
    // other than the real one.
    const uint32_t size = declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(p.size());
    std::memcpy(&p[8], &size, 4);
    return p;
}

// Loads an SCPT chunk of scripts {name, code index} kept in storage (a null
// name leaves its slot empty).
inline void LoadScriptChunk(std::vector<uint8_t>* storage,
                            const std::vector<std::pair<const char*, int32_t>>& scripts)
{
    // Layout: the count, one offset per script, 8-byte records of name offset and code index, then
    // the names. With two scripts the records start at 4 + 8 = 12 and the names at 12 + 16 = 28.
    std::vector<uint32_t> words{uint32_t(scripts.size())};
    const uint32_t records = 4 + 4 * uint32_t(scripts.size());
    const uint32_t texts = records + 8 * uint32_t(scripts.size());
    std::string names;
    std::vector<uint32_t> body;
    for (size_t i = 0; i < scripts.size(); ++i) {
        // Offset 0 marks an empty slot. Its record is still written so that later ones keep their
        // places, but nothing points to it.
        words.push_back(scripts[i].first ? records + 8 * uint32_t(i) : 0);
        body.push_back(texts + uint32_t(names.size()));
        body.push_back(uint32_t(scripts[i].second));
        // The added zero ends the name, as names are read through bare offsets.
        if (scripts[i].first) names += std::string(scripts[i].first) + '\0';
    }
    words.insert(words.end(), body.begin(), body.end());
    storage->clear();
    for (uint32_t w : words) PutLe32(storage, w);
    storage->insert(storage->end(), names.begin(), names.end());
    // Offsets count from the start of storage, so the same pointer is passed as chunk and as last
    // argument.
    Script_LoadChunk(storage->data(), uint32_t(storage->size()), storage->data());
}

// Forgets the scripts without freeing the units a test lent them.
inline void FreeLentScripts()
{
    // Empty slots give null and are skipped. Clearing code first leaves Script_Free no unit to
    // release.
    for (int32_t i = 0; i < Script_Count(); ++i)
        if (CScript* s = Script_Get(i)) s->code = nullptr;
    Script_Free();
}

// Blocking client socket plus a buffer of bytes received but not yet taken. It has no thread of
// its own: Take, TakeReply, WaitClosed and Settle run the link's tick themselves while they wait.
// Copying is disabled because the object owns its descriptor.
class DebugClient {
public:
    explicit DebugClient(int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        // Turns off Nagle's delay so that small packets leave at once.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes a connection to a listening socket before the server accepts it, so
        // this returns although the link is serviced by this same thread.
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~DebugClient()
    {
        if (fd_ >= 0) close(fd_);
    }
    DebugClient(const DebugClient&) = delete;
    DebugClient& operator=(const DebugClient&) = delete;
    bool connected() const { return connected_; }
    void Close()
    {
        if (fd_ >= 0) close(fd_);
        // Marks the descriptor as gone so that the destructor does not close it a second time.
        fd_ = -1;
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test program. A partial send counts as failure.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads what is ready without waiting; false once the peer closed.
    bool Drain()
    {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return true;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative value an error; both end the connection for
            // the tests.
            if (n <= 0) {
                closed_ = true;
                return false;
            }
            in_.append(buf, size_t(n));
        }
    }
    // Services the link until n bytes have come (or the peer closed, or two
    // seconds passed); takes them.
    std::string Take(size_t n)
    {
        // The result may be shorter than n after a close or timeout, so callers check its size.
        // Bytes beyond n stay for the next call.
        Pump([&] { return in_.size() >= n || closed_; });
        const size_t k = std::min(n, in_.size());
        std::string out = in_.substr(0, k);
        in_.erase(0, k);
        return out;
    }
    // One whole reply: its size is the second word.
    std::string TakeReply()
    {
        std::string head = Take(8);
        if (head.size() < 8) return head;
        // The size word counts the whole reply, including the 8 bytes already taken: a 12-byte
        // reply leaves 4 to read.
        return head + Take(Le32(head, 4) - 8);
    }
    bool WaitClosed()
    {
        Pump([&] { return closed_; });
        return closed_;
    }
    template <class Done>
    void Pump(Done done)
    {
        // A steady clock keeps the limit right even if the system time changes. Running out of
        // time is not reported, so callers test their condition again.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            // The tick comes first, so a reply produced in this pass can be drained and seen by
            // done() at once.
            Debug_Tick();
            Drain();
            if (done()) return;
            usleep(1000);
        }
    }
    // A few passes of the link; for packets that answer nothing.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Debug_Tick();
            Drain();
            usleep(1000);
        }
    }
    // Bytes received but not taken, for checking that nothing more was sent.
    const std::string& pending() const { return in_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string in_;
};

// Gives each test a link with default settings, its own runtime folder and recording consoles. A
// test calls Open, connects a DebugClient to port_ and then calls LogIn.
class DebugLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/debug_link_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied now because the setenv below may invalidate the pointer. hadRuntime_ tells an
        // unset variable from an empty one, so TearDown can restore either.
        oldRuntime_ = old ? old : "";
        hadRuntime_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        savedDebug_ = g_DebugConsole;
        savedMain_ = g_MainConsole;
        g_DebugConsole = &debug_;
        g_MainConsole = &main_;
        Game_Header.debugOff = false;
        g_DebugLinkSettings = DebugLinkSettings{};
        // Port 0 lets the system pick a free port, so runs do not collide; Open reads the real
        // number back.
        g_DebugLinkSettings.port = 0;
        Run_Paused = 0;
    }
    void TearDown() override
    {
        // Closed first, while the settings, consoles and folder it was opened with still exist.
        Debug_ShutdownRemoteInterface();
        g_DebugLinkSettings = DebugLinkSettings{};
        Game_Header.debugOff = true;
        Run_Paused = 0;
        g_DebugConsole = savedDebug_;
        g_MainConsole = savedMain_;
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(dir_);
    }
    void Open()
    {
        Debug_InitRemoteInterface();
        // An ASSERT here returns only from Open, so the calling test goes on unless it checks for
        // the failure.
        ASSERT_NE(g_DebugLink.server, nullptr);
        port_ = Debug_ServerPort();
        ASSERT_GT(port_, 0);
    }
    // The two login words from the run's file.
    static bool Secret(uint32_t* w1, uint32_t* w2)
    {
        std::ifstream in(g_DebugLink.loginFile);
        std::string text;
        in >> text;
        // Expects exactly 16 hex digits: the first eight become w1, the last eight w2. A missing
        // file leaves text empty and also ends here.
        if (text.size() != 16) return false;
        *w1 = uint32_t(std::stoul(text.substr(0, 8), nullptr, 16));
        *w2 = uint32_t(std::stoul(text.substr(8), nullptr, 16));
        return true;
    }
    static std::vector<uint8_t> Login(uint32_t w1, uint32_t w2)
    {
        std::vector<uint8_t> p;
        PutLe32(&p, w1);
        PutLe32(&p, w2);
        PutLe32(&p, 16);
        return p;
    }
    // Greeted and logged in with the file's secret.
    void LogIn(DebugClient* c)
    {
        ASSERT_TRUE(c->connected());
        // The greeting is 17 characters plus its terminating zero, hence the explicit length of
        // 18.
        ASSERT_EQ(c->Take(18), std::string("ZK:Canvas-Connect", 18));
        uint32_t w1 = 0, w2 = 0;
        ASSERT_TRUE(Secret(&w1, &w2));
        ASSERT_TRUE(c->Send(Login(w1, w2)));
        const std::string ack = c->Take(12);
        ASSERT_EQ(ack.size(), 12u);
        EXPECT_EQ(Le32(ack, 0), kAckWord1);
        EXPECT_EQ(Le32(ack, 4), kAckWord2);
        // The acknowledgement's third word is its own size in bytes.
        EXPECT_EQ(Le32(ack, 8), 12u);
        ASSERT_TRUE(Debug_IsConnected()) << main_.Text() << debug_.Text();
    }

    std::filesystem::path dir_;
    std::string oldRuntime_;
    bool hadRuntime_ = false;
    // Members outlive TearDown, so the global console pointers are restored before these are
    // destroyed.
    RecordingConsole debug_, main_;
    tagIConsole* savedDebug_ = nullptr;
    tagIConsole* savedMain_ = nullptr;
    int port_ = 0;
};
