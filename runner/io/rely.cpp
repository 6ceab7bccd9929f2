/*
 * Adds acknowledgement, repetition and duplicate removal on top of raw UDP sends. An outgoing
 * datagram gets a number and a checksum and waits in the pending list until the other side lists
 * its number. Incoming datagrams pass Rely_CheckPacket, which records their numbers in a ring per
 * peer. Rely_Upkeep, run regularly, sends those numbers back as acknowledgement lists and repeats
 * what has waited too long. Pending entries refer to their buffers by index in the shared buffer
 * table, so whatever drops an entry must delete its buffer too.
 */
#include "runner/io/rely.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/crc32.h"
#include "runner/core/thread.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/network.h"
#include "runner/io/socket.h"

namespace {

constexpr int64_t kAckInterval = 1000000;     // microseconds
constexpr int64_t kResendInterval = 3000000;  // microseconds

// One remote address and port as seen by one of our sockets; all three together identify it.
struct RelyPeer {
    std::string address;
    int32_t port;
    int32_t socketId;
    // Serves two purposes: all entries are searched to spot repeats, while those from tail up to
    // head are still to be acknowledged.
    uint32_t ring[kRelyRing];
    uint8_t tail;
    uint8_t head;
    int64_t flushTime;
    int64_t heardTime;
};

// A sent datagram kept for repetition. The buffer holds the complete datagram, header included, so
// a repeat carries the same number and the receiver can recognise it.
struct RelyPending {
    uint32_t sequence;
    uint32_t type;
    int32_t buffer;
    std::string address;
    int32_t port;
    int32_t socketId;
    int64_t sendTime;
};

// In order of first contact; oldest first.
std::vector<std::unique_ptr<RelyPeer>> g_Peers;
std::deque<RelyPending> g_Pending;
// One counter serves all sockets and peers, so an acknowledgement needs only the number to find
// its entry. It starts at 1 because a new peer's ring is filled with zeros, and a 0 would look
// already received.
uint32_t g_NextSequence = 1;

RelyPeer* FindPeer(const char* host, int32_t port, int32_t socketId)
{
    for (const auto& p : g_Peers)
        if (p->port == port && p->socketId == socketId && p->address == host) return p.get();
    return nullptr;
}

// The index may no longer name a buffer, so it is looked up before the delete.
void DeleteBuffer(int32_t index)
{
    if (Buffer_GetByIndex(index)) Buffer_DeleteByIndex(index);
}

// The least recently heard peer of the socket leaves when it is full.
void MakeRoom(int32_t socketId)
{
    int32_t count = 0;
    size_t oldest = 0;
    for (size_t i = 0; i < g_Peers.size(); ++i) {
        if (g_Peers[i]->socketId != socketId) continue;
        if (count == 0 || g_Peers[i]->heardTime < g_Peers[oldest]->heardTime) oldest = i;
        ++count;
    }
    // Runs before a new peer is added, so removing one is enough to keep the socket within its
    // limit.
    if (count >= kRelyPeersPerSocket) g_Peers.erase(g_Peers.begin() + ptrdiff_t(oldest));
}

// A peer that never acknowledges must not make the list grow for ever.
void LimitAcks(int32_t socketId, const char* host, int32_t port)
{
    int32_t count = 0;
    auto oldest = g_Pending.end();
    for (auto it = g_Pending.begin(); it != g_Pending.end(); ++it) {
        // New entries go to the back, so the first match met from the front is the oldest one.
        if (it->type != kRelyAcks || it->socketId != socketId || it->port != port || it->address != host) continue;
        if (count++ == 0) oldest = it;
    }
    // Runs after each new acknowledgement list, so at most one entry is over the limit.
    if (count <= kRelyAcksPerPeer) return;
    DeleteBuffer(oldest->buffer);
    g_Pending.erase(oldest);
}

// Numbers, sends raw and keeps a datagram until its acknowledgement; the
// raw send's result.
int32_t SendNumbered(int32_t socketId, const char* host, int32_t port, uint32_t type, const uint8_t* payload,
                     int32_t n)
{
    // The upper bound keeps the size plus header from overflowing a 32-bit integer.
    if (n < 0 || n > 0x7fffffff - kRelyHeaderSize) return -1;
    const uint32_t sequence = g_NextSequence++;
    const int32_t index = Buffer_Create(n + kRelyHeaderSize, kBufferFast, 1);
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) return -1;
    PutU32(b->data + 4, type);
    PutU32(b->data + 8, sequence);
    if (n > 0) std::memcpy(b->data + kRelyHeaderSize, payload, size_t(n));
    // The checksum goes in last, since it covers everything after its own four bytes: type, number
    // and payload.
    PutU32(b->data, Crc32_Block(b->data + 4, n + kRelyHeaderSize - 4));
    b->usedSize = n + kRelyHeaderSize;
    const int32_t r = Network_SendUdpRaw(socketId, host, port, index, b->usedSize);
    // Queued whatever the raw send returned, so upkeep can try again. From here the pending list
    // owns the buffer.
    g_Pending.push_back({sequence, type, index, host, port, socketId, Clock_Microseconds()});
    if (type == kRelyAcks) LimitAcks(socketId, host, port);
    return r;
}

// Acknowledgement lists are numbered and kept like data. A repeated datagram is not put in the
// ring again, so a lost list is made good by sending the list itself again.
void FlushAcks(RelyPeer* peer)
{
    // Adding the ring length keeps the difference from going negative after head has wrapped: with
    // tail at kRelyRing - 1 and head at 2 it gives 3 numbers, a 12-byte list.
    const int32_t count = (int32_t(peer->head) - int32_t(peer->tail) + kRelyRing) % kRelyRing;
    if (count <= 0) return;
    std::vector<uint8_t> list(size_t(count) * 4);
    for (int32_t i = 0, at = peer->tail; i < count; ++i, at = (at + 1) % kRelyRing)
        PutU32(list.data() + size_t(i) * 4, peer->ring[at]);
    SendNumbered(peer->socketId, peer->address.c_str(), peer->port, kRelyAcks, list.data(), int32_t(list.size()));
    // Moving tail marks the numbers as acknowledged but leaves them in the ring, where they still
    // catch repeats.
    peer->tail = peer->head;
    peer->flushTime = Clock_Microseconds();
}

}  // namespace

// Returns false for a repeat and true for a number not in the ring. An unknown sender becomes a
// peer here, at the cost of the least recently heard one if the socket is full.
bool Rely_NoteReceived(int32_t socketId, const char* host, int32_t port, uint32_t sequence)
{
    RelyPeer* peer = FindPeer(host, port, socketId);
    const int64_t now = Clock_Microseconds();
    if (peer) {
        peer->heardTime = now;
        for (uint32_t seen : peer->ring) {
            if (seen != sequence) continue;
            g_DebugConsole->Output("Already received packet %d from %s:%d\n", int(sequence), host, port);
            return false;
        }
    } else {
        MakeRoom(socketId);
        auto made = std::make_unique<RelyPeer>();
        made->address = host;
        made->port = port;
        made->socketId = socketId;
        std::memset(made->ring, 0, sizeof made->ring);
        made->tail = made->head = 0;
        made->flushTime = now;
        made->heardTime = now;
        peer = made.get();
        g_Peers.push_back(std::move(made));
    }
    peer->ring[peer->head] = sequence;
    peer->head = uint8_t((peer->head + 1) % kRelyRing);
    return true;
}

// True only when there is a payload for the caller, which then points into the received data and
// is not a copy. Acknowledgement lists are used up here and give false, the same as a discarded
// datagram.
bool Rely_CheckPacket(int32_t socketId, const uint8_t* data, int32_t n, const char* host, int32_t port,
                      const uint8_t** payload, int32_t* length)
{
    // The length first: a short datagram has no CRC word to read.
    if (n < 8) return false;
    if (Crc32_Block(data + 4, n - 4) != GetU32(data)) {
        g_DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", host, port);
        return false;
    }
    const uint32_t type = data[4];
    // This type has no number, so its payload starts at byte 8 and it is neither acknowledged nor
    // checked for repeats.
    if (type == kRelyUnreliable) {
        *payload = data + 8;
        *length = n - 8;
        return true;
    }
    if (type != kRelyData && type != kRelyAcks) {
        g_DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", host, port);
        return false;
    }
    if (n < kRelyHeaderSize) return false;
    // Acknowledgement lists are recorded as well, because their sender also waits for an answer to
    // them.
    if (!Rely_NoteReceived(socketId, host, port, GetU32(data + 8))) return false;
    if (type == kRelyData) {
        *payload = data + kRelyHeaderSize;
        *length = n - kRelyHeaderSize;
        return true;
    }
    // Reads whole four-byte numbers only; leftover bytes at the end are ignored.
    for (int32_t at = kRelyHeaderSize; at + 4 <= n; at += 4) Rely_AckPending(GetU32(data + at));
    return false;
}

int32_t Rely_SendReliable(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t n)
{
    IBuffer* source = Buffer_GetByIndex(buffer);
    if (!source || n < 0) return -4;
    if (n > source->size) n = source->size;
    const int32_t r = SendNumbered(socketId, host, port, kRelyData, source->data, n);
    // The raw send counts the header and the script should not see it: for 10 bytes the send must
    // report 10 + kRelyHeaderSize, and the result is 10. Anything else gives -4.
    return r == n + kRelyHeaderSize ? n : -4;
}

bool Rely_AckPending(uint32_t sequence)
{
    for (auto it = g_Pending.begin(); it != g_Pending.end(); ++it) {
        if (it->sequence != sequence) continue;
        DeleteBuffer(it->buffer);
        g_Pending.erase(it);
        return true;
    }
    return false;
}

void Rely_Upkeep()
{
    const int64_t now = Clock_Microseconds();
    for (size_t i = 0; i < g_Peers.size(); ++i)
        if (now - g_Peers[i]->flushTime > kAckInterval) FlushAcks(g_Peers[i].get());
    // Sent entries join the back, so the search can stop at a front entry that is not yet due. At
    // most one datagram is repeated per call; entries whose buffer is gone or whose send fails are
    // dropped on the way.
    while (!g_Pending.empty() && now - g_Pending.front().sendTime > kResendInterval) {
        RelyPending entry = std::move(g_Pending.front());
        g_Pending.pop_front();
        IBuffer* b = Buffer_GetByIndex(entry.buffer);
        if (!b) continue;
        if (Network_SendUdpRaw(entry.socketId, entry.address.c_str(), entry.port, entry.buffer, b->usedSize) < 0) {
            DeleteBuffer(entry.buffer);
            continue;
        }
        entry.sendTime = now;
        g_Pending.push_back(std::move(entry));
        break;
    }
}

// Socket ids are table indexes and get used again, so anything left here would be taken as
// belonging to the next socket with that id.
void Rely_ForgetSocket(int32_t socketId)
{
    for (size_t i = g_Peers.size(); i-- > 0;)
        if (g_Peers[i]->socketId == socketId) g_Peers.erase(g_Peers.begin() + ptrdiff_t(i));
    for (auto it = g_Pending.begin(); it != g_Pending.end();) {
        if (it->socketId != socketId) {
            ++it;
            continue;
        }
        DeleteBuffer(it->buffer);
        it = g_Pending.erase(it);
    }
}

// The number counter is left running, so a peer that still remembers earlier numbers does not take
// new datagrams for repeats.
void Rely_Reset()
{
    g_Peers.clear();
    for (const RelyPending& p : g_Pending) DeleteBuffer(p.buffer);
    g_Pending.clear();
}

int32_t Rely_PeerCount(int32_t socketId)
{
    int32_t n = 0;
    for (const auto& p : g_Peers) n += p->socketId == socketId;
    return n;
}

int32_t Rely_PendingCount() { return int32_t(g_Pending.size()); }
