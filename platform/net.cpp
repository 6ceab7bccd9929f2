/*
 * Wraps POSIX IPv4 socket calls in functions that take plain descriptors and return simple codes,
 * with errno translated to Winsock numbers on request. The small helpers at the top build
 * addresses, set options and fold results, and the rest of the code goes through them. No state is
 * kept here: the caller owns each descriptor until Net_Close, and a failure's reason lives only in
 * errno, so Net_LastError has to be asked before another call changes it. Receives do not block;
 * waiting is done by the poll functions. A pending connect is followed by Net_WaitWritable and
 * then Net_PendingError.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// The address is already in network order and is stored untouched; only the port is swapped.
sockaddr_in Address(uint32_t address, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(uint16_t(port));
    return a;
}

int Option(int fd, int level, int name, const void* value, socklen_t size)
{
    return setsockopt(fd, level, name, value, size) == 0 ? 0 : -1;
}

int Flag(int fd, int level, int name)
{
    const int on = 1;
    return Option(fd, level, name, &on, sizeof on);
}

int Timeout(int fd, int name, int milliseconds)
{
    timeval t{};
    // 1500 becomes 1 second and 500000 microseconds. Zero or less leaves the time at zero, which
    // the socket options take as no timeout at all.
    if (milliseconds > 0) {
        t.tv_sec = milliseconds / 1000;
        t.tv_usec = (milliseconds % 1000) * 1000;
    }
    return Option(fd, SOL_SOCKET, name, &t, sizeof t);
}

int64_t Result(ssize_t n) { return n < 0 ? -1 : int64_t(n); }

}  // namespace

int Net_Socket(bool udp)
{
    // Close-on-exec is set as the socket is made, leaving no moment in which a child started by
    // another thread could inherit it.
    return socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, udp ? IPPROTO_UDP : IPPROTO_TCP);
}

int Net_LastError()
{
    switch (errno) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so this covers both.
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOTCONN: return 10057;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    default: return 0;
    }
}

int Net_SetNoDelay(int fd) { return Flag(fd, IPPROTO_TCP, TCP_NODELAY); }

int Net_SetLinger(int fd, bool on, int seconds)
{
    linger l{};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = seconds;
    return Option(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int Net_SetReuseAddress(int fd) { return Flag(fd, SOL_SOCKET, SO_REUSEADDR); }
int Net_SetBroadcast(int fd) { return Flag(fd, SOL_SOCKET, SO_BROADCAST); }

int Net_SetNonBlocking(int fd, bool on)
{
    // The current flags are read first so that changing O_NONBLOCK leaves the others as they were.
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    return fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}

int Net_SetReceiveTimeout(int fd, int milliseconds) { return Timeout(fd, SO_RCVTIMEO, milliseconds); }
int Net_SetSendTimeout(int fd, int milliseconds) { return Timeout(fd, SO_SNDTIMEO, milliseconds); }

int Net_BindAny(int fd, int port) { return Net_Bind(fd, htonl(INADDR_ANY), port); }

int Net_Bind(int fd, uint32_t address, int port)
{
    const sockaddr_in a = Address(address, port);
    return bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : -1;
}

bool Net_LocalName(int fd, uint32_t* address, int* port)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // Either output may be null when the caller does not want it.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return false;
    if (address) *address = a.sin_addr.s_addr;
    if (port) *port = ntohs(a.sin_port);
    return true;
}

int Net_Listen(int fd, int backlog) { return listen(fd, backlog) == 0 ? 0 : -1; }

int Net_Accept(int fd, uint32_t* address, int* port)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // Linux does not pass the listener's non-blocking mode on to the accepted socket, so it is
    // asked for here.
    const int c = accept4(fd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) return -1;
    if (address) *address = a.sin_addr.s_addr;
    if (port) *port = ntohs(a.sin_port);
    return c;
}

int Net_Connect(int fd, uint32_t address, int port)
{
    const sockaddr_in a = Address(address, port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
    // 1 means the connection is still being made. Once Net_WaitWritable gives 1, Net_PendingError
    // tells whether it succeeded.
    return errno == EINPROGRESS ? 1 : -1;
}

int Net_PendingError(int fd)
{
    int error = 0;
    socklen_t len = sizeof error;
    // Reading SO_ERROR also clears it, so a second call gives 0. The value is a plain errno
    // number, not a Winsock code.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return -1;
    return error;
}

// Both pointers must be valid here, unlike in Net_LocalName.
bool Net_PeerName(int fd, uint32_t* address, int* port)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
    *address = a.sin_addr.s_addr;
    *port = ntohs(a.sin_port);
    return true;
}

int64_t Net_Send(int fd, const void* data, int64_t n, int flags)
{
    // Without MSG_NOSIGNAL, sending on a stream whose connection is gone would raise SIGPIPE,
    // which ends the process by default. The count returned can be less than n.
    return Result(send(fd, data, size_t(n), flags | MSG_NOSIGNAL));
}

int64_t Net_SendTo(int fd, uint32_t address, int port, const void* data, int64_t n)
{
    const sockaddr_in a = Address(address, port);
    return Result(sendto(fd, data, size_t(n), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

int64_t Net_Recv(int fd, void* data, int64_t n, int flags)
{
    // With nothing waiting this gives -1 and Net_LastError 10035; 0 on a stream means that the
    // peer has finished sending.
    return Result(recv(fd, data, size_t(n), flags | MSG_DONTWAIT));
}

int64_t Net_RecvFrom(int fd, void* data, int64_t n, int flags, uint32_t* address, int* port)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t got = recvfrom(fd, data, size_t(n), flags | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &len);
    // The outputs stay untouched on failure.
    if (got >= 0) {
        if (address) *address = a.sin_addr.s_addr;
        if (port) *port = ntohs(a.sin_port);
    }
    return Result(got);
}

int Net_Available(int fd)
{
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

int Net_NextDatagram(int fd)
{
    // FIONREAD says 0 both for an empty datagram and for none at all.
    char probe;
    // MSG_TRUNC returns the datagram's full length although no byte is copied, and MSG_PEEK leaves
    // it queued for the real read: 500 waiting bytes give 500.
    const ssize_t n = recv(fd, &probe, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    return n < 0 ? -1 : int(n > 0x7fffffff ? 0x7fffffff : n);
}

int Net_PollReadable(const int* fds, int n, bool* ready, int milliseconds)
{
    std::vector<pollfd> p(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) p[size_t(i)] = {fds[i], POLLIN, 0};
    const int count = poll(p.data(), nfds_t(p.size()), milliseconds);
    // POLLHUP and POLLERR are reported without being asked for. They count as ready so that the
    // caller reads and meets the end or the error. When poll fails, all entries become false.
    for (int i = 0; i < n; ++i) ready[i] = count > 0 && (p[size_t(i)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return count;
}

int Net_WaitWritable(int fd, int milliseconds)
{
    pollfd p{fd, POLLOUT, 0};
    // A failed connect also wakes the poll, so 1 means that the attempt is settled, not that it
    // worked.
    const int count = poll(&p, 1, milliseconds);
    if (count < 0) return -1;
    return count > 0 ? 1 : 0;
}

void Net_Shutdown(int fd)
{
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void Net_Close(int fd)
{
    if (fd < 0) return;
    // Ends the connection even if a duplicate of the descriptor is still open, which close alone
    // would not do.
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

bool Net_ResolveIPv4(const char* host, uint32_t* address, int* error)
{
    in_addr a{};
    // Dotted text is settled here without a lookup, which could block the calling thread.
    if (inet_pton(AF_INET, host, &a) == 1) {
        *address = a.s_addr;
        return true;
    }
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host, nullptr, &hints, &found);
    // The error handed back is a getaddrinfo code, neither errno nor Winsock.
    if (code != 0 || !found) {
        *error = code != 0 ? code : EAI_NONAME;
        if (found) freeaddrinfo(found);
        return false;
    }
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

void Net_FormatIPv4(uint32_t address, char* out)
{
    // Network order puts the first number in the first byte, so reading bytes from memory works on
    // any host byte order.
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}
