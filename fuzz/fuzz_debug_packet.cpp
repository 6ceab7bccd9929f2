// Feeds arbitrary packets to the debugger's dispatcher as a logged-in
// debugger would send them: the header's signature words are put in front
// (the fuzzer's first four bytes become the size word, the rest follows), and
// the replies go to one end of a socket pair nobody reads.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/debug/debugger.h"
#include "runner/io/buffer.h"
#include "runner/io/socket.h"

namespace {

struct Context {
    Context()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0) {
            client = new qxSocket(fds[0], kSocketTcp);
            peer = fds[1];
        }
        client->debugger = true;
        client->debuggerBuffer = new IBuffer(kDebuggerBufferSize, kBufferGrow, 1);
        Debug_InitBreakpoints();
    }
    // Keeps the pair from filling: what was sent is thrown away.
    void Drain() const
    {
        char sink[65536];
        while (read(peer, sink, sizeof sink) > 0) {
        }
    }
    qxSocket* client = nullptr;
    int peer = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Context context;
    if (!context.client) return 0;
    std::vector<uint8_t> packet(8 + size);
    const uint32_t head[2] = {0xbe11c0de, 44};
    std::memcpy(packet.data(), head, 8);
    if (size) std::memcpy(packet.data() + 8, data, size);
    context.client->debuggerBuffer->Seek(kSeekStart, 0);
    ProcessDebugPacket(context.client->debuggerBuffer, packet.data(), int32_t(packet.size()), context.client);
    context.Drain();
    Debug_ClearBreakpoints();
    return 0;
}
