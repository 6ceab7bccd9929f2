// Reliable datagrams over UDP: numbered, acknowledged by the receiver once a
// second, and sent again every three seconds until acknowledged.
#pragma once
#include <cstdint>

constexpr uint32_t kRelyUnreliable = 0;
constexpr uint32_t kRelyData = 1;
constexpr uint32_t kRelyAcks = 2;
constexpr int32_t kRelyHeaderSize = 12;
constexpr int32_t kRelyRing = 255;
// Peers one socket keeps; a new one beyond this replaces the least recently
// heard.
constexpr int32_t kRelyPeersPerSocket = 64;
// Acknowledgement datagrams kept for one peer that does not acknowledge
// them; beyond this the oldest is given up.
constexpr int32_t kRelyAcksPerPeer = 16;

// True with the payload to deliver (pointing into data).
bool Rely_CheckPacket(int32_t socketId, const uint8_t* data, int32_t n, const char* host, int32_t port,
                      const uint8_t** payload, int32_t* length);
// False for a repeat.
bool Rely_NoteReceived(int32_t socketId, const char* host, int32_t port, uint32_t sequence);
// n, or -4 when the whole datagram did not go.
int32_t Rely_SendReliable(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t n);
// False when no datagram with that number waits.
bool Rely_AckPending(uint32_t sequence);
// Once a frame, after the socket passes.
void Rely_Upkeep();
// A socket's peers and waiting datagrams go with it.
void Rely_ForgetSocket(int32_t socketId);
void Rely_Reset();

// For inspection.
int32_t Rely_PeerCount(int32_t socketId);
int32_t Rely_PendingCount();
