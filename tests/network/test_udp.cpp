/*
 * Drives the UDP networking builtins over loopback and checks three results: the events scripts
 * receive, the bytes a raw peer socket reads, and the counts the reliable layer keeps. Incoming
 * datagrams turn into events only when the network is pumped, so a test sends, pumps until the
 * expected number of events exists, then inspects them. Tests of resends and acknowledgements put
 * in a fake clock, move it by hand and call Network_Process to let due work happen. Datagrams
 * built by Rely have the reliable layer's layout: check, type, sequence, payload.
 */
#include <algorithm>

#include "runner/core/crc32.h"
#include "tests/network/net_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

class Udp : public NetTest {
protected:
    // A UDP socket bound to a free port; its id and port.
    std::pair<int32_t, int> Bound()
    {
        // The port is picked before the socket exists because the create call gives back only the
        // id, and tests need the port to address the socket.
        const int port = FreePort(true);
        return {Net("network_create_socket_ext", {Num(1), Num(port)}), port};
    }
    // Hands back the builtin's own result, which differs by mode: a framed send counts its 12
    // header bytes (17 for "hello"), a raw or reliable send counts just the bytes given.
    int32_t SendUdp(const char* builtin, int32_t socket, int port, const std::string& bytes)
    {
        // Script sends take a buffer id, not bytes, so the text is copied into a temporary buffer
        // that is deleted once the result is in hand.
        const int32_t b = BufferOf(bytes);
        const int32_t r = Net(builtin, {Num(socket), Str("127.0.0.1"), Num(port), Num(b), Num(int32_t(bytes.size()))});
        Call("buffer_delete", {Num(b)});
        return r;
    }
    // A reliable datagram as a peer of ours would send it.
    static std::string Rely(uint32_t type, uint32_t sequence, const std::string& payload)
    {
        // The check covers type, sequence and payload but not itself, so it can only be computed
        // once the body is complete. The three words add 12 bytes: a payload of "x" makes a
        // 13-byte datagram.
        const std::string body = U32(type) + U32(sequence) + payload;
        return U32(Crc32_Block(body.data(), int32_t(body.size()))) + body;
    }
    // Config option 2 switches the reliable layer on for this one socket; a result of 0 means it
    // was accepted.
    void Reliable(int32_t socket) { EXPECT_EQ(CallReal("network_set_config", {Num(2), Num(socket)}), 0); }
    // A bound socket with the reliable layer on.
    std::pair<int32_t, int> BoundReliable()
    {
        auto bound = Bound();
        Reliable(bound.first);
        return bound;
    }
};

TEST_F(Udp, FramedAndRawDatagramsArrive)
{
    auto [a, portA] = Bound();
    auto [b, portB] = Bound();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(SendUdp("network_send_udp", a, portB, "hello"), 17);
    // The count is the total since the test began, not the number of new events, which is why the
    // later wait asks for 3 after two more sends.
    ASSERT_TRUE(PumpUntilEvents(1));
    EXPECT_EQ(events()[0].Num("type"), 3);
    EXPECT_EQ(events()[0].Num("id"), b);
    EXPECT_EQ(events()[0].Num("size"), 5);
    EXPECT_EQ(events()[0].bytes, "hello");
    EXPECT_EQ(events()[0].Num("port"), portA);
    EXPECT_EQ(events()[0].texts.at("ip"), "127.0.0.1");

    // Without a header nothing is stripped or added: 9 bytes go out and the same 9 arrive.
    EXPECT_EQ(SendUdp("network_send_udp_raw", a, portB, "raw bytes"), 9);
    // Raw bytes that happen to carry the framing header are taken as framed.
    EXPECT_EQ(SendUdp("network_send_udp_raw", a, portB, Framed("abcd")), 16);
    // Both raw sends are awaited together. The second was 16 bytes on the wire, 12 of header and 4
    // of payload, and only "abcd" reaches the event.
    ASSERT_TRUE(PumpUntilEvents(3));
    EXPECT_EQ(events()[1].bytes, "raw bytes");
    EXPECT_EQ(events()[2].bytes, "abcd");
}

TEST_F(Udp, EmptyDatagramsRaiseNothingAndBlockNothing)
{
    auto [b, portB] = Bound();
    RawPeer peer = RawPeer::Udp();
    // The two empty datagrams go first on purpose: if either stopped the receive loop, "after"
    // would never come through.
    peer.SendTo(portB, "");
    peer.SendTo(portB, Framed(""));
    peer.SendTo(portB, "after");
    ASSERT_TRUE(PumpUntilEvents(1));
    // Pumps on after the expected event, so that a late, unwanted one has time to appear before
    // the count is checked.
    PumpFor(20);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].bytes, "after");
}

TEST_F(Udp, ReliableSendPutsNumberedCheckedDatagramOnTheWire)
{
    auto [a, portA] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    const std::string payload(100, 'p');
    EXPECT_EQ(SendUdp("network_send_udp", a, peer.Port(), payload), 100);
    const std::string wire = peer.Datagram();
    // 112 is 4 bytes of check, 4 of type, 4 of sequence and the 100 of payload; the check is
    // therefore taken over the 108 bytes from offset 4.
    ASSERT_EQ(wire.size(), 112u);
    EXPECT_EQ(ReadU32(wire, 0), Crc32_Block(wire.data() + 4, 108));
    EXPECT_EQ(ReadU32(wire, 4), kRelyData);
    EXPECT_EQ(wire.substr(12), payload);
    // Raw sends never go through the reliable layer.
    EXPECT_EQ(SendUdp("network_send_udp_raw", a, peer.Port(), "raw"), 3);
    EXPECT_EQ(peer.Datagram(), "raw");
    // Only the reliable send waits for an acknowledgement; the raw one must not add to the count.
    EXPECT_EQ(Rely_PendingCount(), 1);
}

TEST_F(Udp, ReliableReceiverDropsRepeatsBadChecksAndShortDatagrams)
{
    // Eight datagrams are sent and just two may become events: the first copy of number 77 and the
    // unreliable one. The others each break one rule of the layer.
    auto [b, portB] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    const std::string good = Rely(kRelyData, 77, std::string(100, 'q'));
    std::string bad = good;
    // Offset 20 lies in the payload, behind the 12 header bytes, so the stored check no longer
    // fits while type and sequence stay readable.
    bad[20] ^= 0x40;
    // The check is computed over the odd type, so it matches and the datagram gets as far as the
    // type test.
    std::string badType = Rely(9, 78, "zz");
    peer.SendTo(portB, good);
    peer.SendTo(portB, good);
    peer.SendTo(portB, bad);
    peer.SendTo(portB, "abc");
    peer.SendTo(portB, "");
    peer.SendTo(portB, badType);
    // Ten bytes hold the check and the type whole but only half of the sequence word.
    peer.SendTo(portB, Rely(kRelyData, 5, "").substr(0, 10));
    peer.SendTo(portB, Rely(kRelyUnreliable, 0, "loose"));
    ASSERT_TRUE(PumpUntilEvents(2));
    PumpFor(30);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].Num("size"), 100);
    EXPECT_EQ(events()[0].bytes, std::string(100, 'q'));
    // Type 0 carries its payload from offset 8 (the sequence word is payload).
    EXPECT_EQ(events()[1].bytes, U32(0) + "loose");
    const std::string log = Console();
    const std::string from = "127.0.0.1:" + std::to_string(peer.Port());
    EXPECT_TRUE(Contains(log, "Already received packet 77 from " + from + "\n"));
    EXPECT_TRUE(Contains(log, "RELY: crc on incoming packet from " + from + " does not match, discarding!\n"));
    EXPECT_TRUE(Contains(log, "RELY: malformed packet from " + from + " (unknown type).  discarding!\n"));
}

TEST_F(Udp, ShortReliableDatagramsAreDroppedBeforeTheirCheckIsRead)
{
    auto [b, portB] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    // Leaves bytes in the receive block that a short read must not take up.
    peer.SendTo(portB, Rely(kRelyUnreliable, 0, std::string(40, 'z')));
    ASSERT_TRUE(PumpUntilEvents(1));
    // The lengths are 3, 0, 3 and 7, all below the 8 bytes that check and type need.
    for (const std::string& shortOne : {std::string("abc"), std::string(), std::string("\xff\xff\xff", 3),
                                        Rely(kRelyData, 3, "").substr(0, 7)})
        peer.SendTo(portB, shortOne);
    // A valid datagram behind the short ones shows that they were consumed and did not disturb the
    // next read.
    peer.SendTo(portB, Rely(kRelyData, 4, "last"));
    ASSERT_TRUE(PumpUntilEvents(2));
    PumpFor(20);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1].bytes, "last");
    // A short datagram must vanish silently. A crc complaint here would mean its check had been
    // compared, perhaps with bytes left over from the 40-byte payload.
    EXPECT_FALSE(Contains(Console(), "RELY:")) << Console();
}

TEST_F(Udp, ReliableDatagramIsResentUntilAcknowledged)
{
    FakeClock clock;
    auto [a, portA] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    EXPECT_EQ(SendUdp("network_send_udp", a, peer.Port(), "again"), 5);
    const std::string first = peer.Datagram();
    ASSERT_EQ(first.size(), 17u);

    // The clock counts microseconds. At 2.9 s nothing is due yet; the further 0.2 s makes 3.1 s,
    // past the resend interval.
    FakeClock::now += 2900000;
    Network_Process();
    EXPECT_EQ(peer.Datagram(50), "<none>");
    FakeClock::now += 200000;
    Network_Process();
    // A resend is the same datagram byte for byte, sequence included, so the receiver can
    // recognise it as a repeat.
    EXPECT_EQ(peer.Datagram(), first);
    // At most one resend per frame, then the next after another interval.
    Network_Process();
    EXPECT_EQ(peer.Datagram(50), "<none>");
    // The interval is counted anew from the resend, so another 3.1 s brings the next one.
    FakeClock::now += 3100000;
    Network_Process();
    EXPECT_EQ(peer.Datagram(), first);

    // The acknowledgement ends the resends.
    peer.SendTo(portA, Rely(kRelyAcks, 900, U32(ReadU32(first, 8))));
    // This is real time, not the fake clock: loopback delivery needs a moment before
    // Network_Process can read the datagram.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Network_Process();
    EXPECT_EQ(Rely_PendingCount(), 0);
    // Acknowledgements are acknowledged in turn, a second later.
    FakeClock::now += 1100000;
    Network_Process();
    const std::string ack = peer.Datagram();
    // An acknowledgement is 12 header bytes plus one word, the sequence it answers. Here that is
    // 900, the number the peer gave its own acknowledgement.
    ASSERT_EQ(ack.size(), 16u);
    EXPECT_EQ(ReadU32(ack, 4), kRelyAcks);
    EXPECT_EQ(ReadU32(ack, 12), 900u);
    FakeClock::now += 3100000;
    Network_Process();
    // What comes now is that acknowledgement again, never the data.
    const std::string later = peer.Datagram(100);
    EXPECT_EQ(later, ack);
}

TEST_F(Udp, TwoReliableSocketsExchangeAndAcknowledge)
{
    FakeClock clock;
    auto [a, portA] = Bound();
    auto [b, portB] = Bound();
    // Both ends need the layer on: a to number and keep its data, b to check it and answer.
    Reliable(a);
    Reliable(b);
    EXPECT_EQ(SendUdp("network_send_udp", a, portB, "ping"), 4);
    ASSERT_TRUE(PumpUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, "ping");
    EXPECT_EQ(Rely_PendingCount(), 1);
    // Acknowledgements are held back for about a second, so 1.1 s is enough to release b's, and
    // short of the 3 s at which a would resend.
    FakeClock::now += 1100000;
    Network_Process();  // b acknowledges
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Network_Process();  // a takes the acknowledgement
    // a's data is done; b's acknowledgement waits for a's answer to it.
    EXPECT_EQ(Rely_PendingCount(), 1);
    // Acknowledgements are consumed inside the layer and never show up as script events.
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(Udp, PeersPerSocketAreBoundedAndGoWithTheSocket)
{
    FakeClock clock;
    auto [b, portB] = BoundReliable();
    // Three senders more than a socket remembers, so that the oldest entries have to be given up.
    const int senders = kRelyPeersPerSocket + 3;
    std::vector<RawPeer> peers;
    for (int i = 0; i < senders; ++i) {
        peers.push_back(RawPeer::Udp());
        peers.back().SendTo(portB, Rely(kRelyData, uint32_t(i + 1), "x"));
        // Moving the clock between senders gives each a different last-heard time, which makes the
        // choice of whom to forget definite.
        FakeClock::now += 1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(PumpUntilEvents(size_t(i + 1)));
    }
    EXPECT_EQ(Rely_PeerCount(b), kRelyPeersPerSocket);
    // The first sender was the least recently heard: it is a stranger again.
    peers[0].SendTo(portB, Rely(kRelyData, 1, "y"));
    // Sequence 1 from this sender was already delivered once. It would be dropped as a repeat if
    // the peer were still remembered, so its arrival proves the entry had gone.
    ASSERT_TRUE(PumpUntilEvents(size_t(senders + 1)));
    EXPECT_EQ(events().back().bytes, "y");

    Call("network_destroy", {Num(b)});
    EXPECT_EQ(Rely_PeerCount(b), 0);
    // A new socket at the same id owes nobody an acknowledgement.
    const int32_t again = Net("network_create_socket_ext", {Num(1), Num(FreePort(true))});
    EXPECT_EQ(again, b);
    // Two seconds is well past the acknowledgement delay, so anything still owed by the old socket
    // would go out now.
    FakeClock::now += 2000000;
    Network_Process();
    for (const RawPeer& p : peers) EXPECT_EQ(p.Datagram(0), "<none>");
    EXPECT_EQ(Rely_PendingCount(), 0);
}

TEST_F(Udp, APeerThatNeverAcknowledgesHoldsBoundedAcknowledgements)
{
    FakeClock clock;
    auto [b, portB] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    for (uint32_t i = 1; i <= 40; ++i) {
        peer.SendTo(portB, Rely(kRelyData, i, "n"));
        // The data must be taken in before the clock moves, or its acknowledgement would not yet
        // be due in this round.
        ASSERT_TRUE(PumpUntilEvents(i));
        FakeClock::now += 1100000;
        Network_Process();
    }
    EXPECT_EQ(Rely_PendingCount(), kRelyAcksPerPeer);
    // Each second still brought its own acknowledgement.
    std::vector<uint32_t> acknowledged;
    // Reads until the peer's queue is empty. Unanswered acknowledgements may be resent, so a
    // number can occur more than once and only its presence is checked.
    for (std::string d = peer.Datagram(50); d != "<none>"; d = peer.Datagram(50)) {
        ASSERT_EQ(d.size(), 16u);
        EXPECT_EQ(ReadU32(d, 4), kRelyAcks);
        acknowledged.push_back(ReadU32(d, 12));
    }
    for (uint32_t i = 1; i <= 40; ++i)
        EXPECT_NE(std::find(acknowledged.begin(), acknowledged.end(), i), acknowledged.end()) << i;
}

TEST_F(Udp, DestroyingASocketDropsItsWaitingDatagrams)
{
    FakeClock clock;
    auto [a, portA] = BoundReliable();
    RawPeer peer = RawPeer::Udp();
    EXPECT_EQ(SendUdp("network_send_udp", a, peer.Port(), "gone"), 4);
    EXPECT_EQ(Rely_PendingCount(), 1);
    Call("network_destroy", {Num(a)});
    EXPECT_EQ(Rely_PendingCount(), 0);
    // Takes the first transmission out of the peer's queue, so that the later read can only see a
    // resend.
    peer.Datagram();
    FakeClock::now += 4000000;
    Network_Process();
    EXPECT_EQ(peer.Datagram(50), "<none>");
}

TEST_F(Udp, UdpServerDeliversDatagramsUnderItsOwnId)
{
    const int port = FreePort(true);
    const int32_t server = Net("network_create_server", {Num(1), Num(port), Num(4)});
    ASSERT_GE(server, 0);
    RawPeer peer = RawPeer::Udp();
    peer.SendTo(port, "to the server");
    ASSERT_TRUE(PumpUntilEvents(1));
    // The event names the server itself as its id, since a datagram makes no client connection
    // with an id of its own.
    EXPECT_EQ(events()[0].Num("id"), server);
    EXPECT_EQ(events()[0].bytes, "to the server");
    EXPECT_EQ(events()[0].Num("port"), peer.Port());
    // Sends through a server's entry use its listening socket.
    EXPECT_EQ(SendUdp("network_send_udp_raw", server, peer.Port(), "back"), 4);
    EXPECT_EQ(peer.Datagram(), "back");
}

}  // namespace
