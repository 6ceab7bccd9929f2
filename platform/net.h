// IPv4 sockets over POSIX for the runner's socket layer. Every descriptor is
// close-on-exec, accepted ones start non-blocking, and no send can raise
// SIGPIPE. Addresses are in network byte order; failures return -1 and leave
// the reason for Net_LastError.
#pragma once
#include <cstdint>

constexpr int kNetInvalid = -1;

// A new TCP (udp false) or UDP descriptor, or -1.
int Net_Socket(bool udp);
// The Winsock code of the last failure of the calling thread (0 when none
// matches).
int Net_LastError();

int Net_SetNoDelay(int fd);
int Net_SetLinger(int fd, bool on, int seconds);
int Net_SetReuseAddress(int fd);
int Net_SetBroadcast(int fd);
int Net_SetNonBlocking(int fd, bool on);
int Net_SetReceiveTimeout(int fd, int milliseconds);
int Net_SetSendTimeout(int fd, int milliseconds);

// Binds to every local address at the port.
int Net_BindAny(int fd, int port);
// Binds to one local address (network order; 0 is every address).
int Net_Bind(int fd, uint32_t address, int port);
// The address and port the descriptor is bound to.
bool Net_LocalName(int fd, uint32_t* address, int* port);
int Net_Listen(int fd, int backlog);
// A non-blocking descriptor of the next connection, its address and port.
int Net_Accept(int fd, uint32_t* address, int* port);
// 0 connected, 1 pending (non-blocking), -1 failed.
int Net_Connect(int fd, uint32_t address, int port);
// The pending error of the descriptor (SO_ERROR), or -1.
int Net_PendingError(int fd);
bool Net_PeerName(int fd, uint32_t* address, int* port);

int64_t Net_Send(int fd, const void* data, int64_t n, int flags);
int64_t Net_SendTo(int fd, uint32_t address, int port, const void* data, int64_t n);
// Never waits, whatever the descriptor's mode.
int64_t Net_Recv(int fd, void* data, int64_t n, int flags);
int64_t Net_RecvFrom(int fd, void* data, int64_t n, int flags, uint32_t* address, int* port);
// Stream bytes ready to read; 0 also for none or an error.
int Net_Available(int fd);
// The length of the next datagram waiting (0 for an empty one), or -1 when
// none waits.
int Net_NextDatagram(int fd);

// Waits up to milliseconds (0: only looks) for readability of each of
// n descriptors; ready[i] is set for those that are readable, closed or in
// error. The count of ready ones, or -1.
int Net_PollReadable(const int* fds, int n, bool* ready, int milliseconds);
// 1 writable (or failed, see Net_PendingError), 0 not within the time, -1 error.
int Net_WaitWritable(int fd, int milliseconds);

// Shuts both directions down and closes.
void Net_Close(int fd);
// Shuts both directions down; the descriptor stays open (a later read sees
// the end).
void Net_Shutdown(int fd);

// Dotted text is taken as it is; any other name is looked up and its first
// IPv4 address used. False with *error set to the lookup's code.
bool Net_ResolveIPv4(const char* host, uint32_t* address, int* error);
// "a.b.c.d" of an address into out (16 bytes at least).
void Net_FormatIPv4(uint32_t address, char* out);
