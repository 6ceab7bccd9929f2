/*
 * Plays both ends of TCP connections in one thread, so the game's side moves only when a test
 * steps the network pass or a blocking connect serves it while waiting. The usual path is to send,
 * step until the expected event is recorded, then check the event and the socket table. Event type
 * 1 is a connect, 2 a disconnect, 3 data and 4 the outcome of a non-blocking connect. A plain
 * server greets a client and reports it only after a valid login, while a raw server reports it as
 * soon as it is accepted.
 */
#include "tests/network/net_fixture.h"

namespace {

class Tcp : public NetTest {
protected:
    // A server on a free port; its socket id.
    int32_t Server(int port, int maxClients, bool raw = false)
    {
        return Net(raw ? "network_create_server_raw" : "network_create_server", {Num(0), Num(port), Num(maxClients)});
    }
    // A raw peer that has connected to a raw server, and its socket id there.
    std::pair<RawPeer, int32_t> RawClient(int port)
    {
        // Waiting for the count to grow, not merely to be non-zero, lets one test connect several
        // clients in turn. The newest connect event is then this peer's, provided no other client
        // is connecting at the same time. With no connect event at all the id is -1, for the
        // caller to assert on.
        const size_t before = OfType(1).size();
        RawPeer peer = RawPeer::Tcp(port);
        EXPECT_TRUE(PumpUntil([&] { return OfType(1).size() > before; }));
        const int32_t id = OfType(1).empty() ? -1 : int32_t(OfType(1).back().Num("socket"));
        return {std::move(peer), id};
    }
};

TEST_F(Tcp, HandshakeConnectsOnceAndDataFlowsBothWays)
{
    const int port = FreePort(false);
    const int32_t server = Server(port, 4);
    ASSERT_GE(server, 0);
    const int32_t client = Net("network_create_socket", {Num(0)});
    ASSERT_GE(client, 0);
    // The blocking handshake serves the server while it waits.
    EXPECT_EQ(Net("network_connect", {Num(client), Str("localhost"), Num(port)}), 0);
    EXPECT_TRUE(Contains(Console(), "Socket Connected.\n"));
    // The extra stepping gives a second connect event the time to show up; the count of one below
    // means little without it.
    PumpFor(50);
    const std::vector<NetEvent> connects = OfType(1);
    ASSERT_EQ(connects.size(), 1u);
    // In a connect event "socket" is the newly accepted socket and "id" is the server that took
    // it. In a data event "id" is the receiving socket itself.
    const int32_t accepted = int32_t(connects[0].Num("socket"));
    EXPECT_EQ(connects[0].Num("id"), server);
    EXPECT_EQ(connects[0].Num("port"), port);
    EXPECT_EQ(connects[0].texts.at("ip"), "127.0.0.1");
    EXPECT_NE(accepted, client);
    EXPECT_TRUE(g_SocketSlots[accepted].isClient);

    // The returned count includes the 12-byte packet header: 12 + 5 = 17. The event on the other
    // side reports the 5 payload bytes alone.
    const int32_t buffer = BufferOf("hello");
    EXPECT_EQ(Net("network_send_packet", {Num(client), Num(buffer), Num(5)}), 17);
    ASSERT_TRUE(PumpUntil([&] { return !OfType(3).empty(); }));
    NetEvent data = OfType(3).back();
    EXPECT_EQ(data.Num("id"), accepted);
    EXPECT_EQ(data.Num("size"), 5);
    EXPECT_EQ(data.bytes, "hello");

    // The text has 11 bytes, so asking for 500 sends 12 + 11 = 23.
    const int32_t reply = BufferOf("back at you");
    // A size past the buffer's end is cut to it.
    EXPECT_EQ(Net("network_send_packet", {Num(accepted), Num(reply), Num(500)}), 23);
    ASSERT_TRUE(PumpUntil([&] { return OfType(3).size() == 2; }));
    data = OfType(3).back();
    EXPECT_EQ(data.Num("id"), client);
    EXPECT_EQ(data.bytes, "back at you");
    EXPECT_EQ(data.texts.at("ip"), "127.0.0.1");

    Call("network_destroy", {Num(client)});
    ASSERT_TRUE(PumpUntil([&] { return !OfType(2).empty(); }));
    PumpFor(30);
    ASSERT_EQ(OfType(2).size(), 1u);
    EXPECT_EQ(OfType(2)[0].Num("socket"), accepted);
    EXPECT_EQ(OfType(2)[0].Num("id"), server);
    EXPECT_FALSE(g_SocketSlots[accepted].inUse);
    // The map index handed to scripts is valid only while an event runs.
    EXPECT_EQ(g_AsyncLoadMap, -1);
}

TEST_F(Tcp, FullServerSaysByeToTheNextClient)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 2), 0);
    RawPeer a = RawPeer::Tcp(port), b = RawPeer::Tcp(port);
    // Greetings are gathered over several reads because TCP may deliver them in pieces. Waiting
    // for both also guarantees that both clients were accepted before the third one tries, and
    // they fill the server although neither has logged in.
    std::string greetA, greetB;
    ASSERT_TRUE(PumpUntil([&] {
        greetA += a.Take();
        greetB += b.Take();
        return greetA.size() >= 18 && greetB.size() >= 18;
    }));
    EXPECT_EQ(greetA, std::string(kNetGreeting, 18));
    RawPeer c = RawPeer::Tcp(port);
    std::string bye;
    // The bytes must be taken before the close can be seen: the closed check only peeks, and
    // unread data makes the connection look open.
    ASSERT_TRUE(PumpUntil([&] {
        bye += c.Take();
        return bye.size() >= 6 && c.Closed();
    }));
    EXPECT_EQ(bye, "ZK:BYE");
    EXPECT_TRUE(Contains(Console(), "Client Refused: 127.0.0.1\n"));
    EXPECT_FALSE(a.Closed());
    // Nobody logged in, so nobody connected as far as scripts know.
    EXPECT_TRUE(OfType(1).empty());
}

TEST_F(Tcp, BadLoginIsDroppedWithoutAConnectEvent)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 4), 0);
    RawPeer peer = RawPeer::Tcp(port);
    std::string greeting;
    ASSERT_TRUE(PumpUntil([&] { return (greeting += peer.Take()).size() >= 18; }));
    // A valid login starts with word 1 followed by word 2; here word 1 is repeated, so only the
    // second word is wrong.
    peer.Send(U32(kLoginWord1) + U32(kLoginWord1) + U32(16) + U32(0));
    ASSERT_TRUE(PumpUntil([&] { return peer.Closed(); }));
    EXPECT_TRUE(Contains(Console(), "ERROR: login failed\n"));
    // There is no disconnect event either: scripts never heard of this client, so its loss is not
    // told to them.
    EXPECT_TRUE(events().empty());
    int32_t clients = 0;
    for (const SocketSlot& e : g_SocketSlots) clients += e.inUse && e.isClient;
    EXPECT_EQ(clients, 0);
}

TEST_F(Tcp, RawServerConnectsAtAcceptAndTakesFramedAndPlainReads)
{
    const int port = FreePort(false);
    const int32_t server = Server(port, 4, true);
    auto [peer, id] = RawClient(port);
    ASSERT_GE(id, 0);
    EXPECT_EQ(OfType(1)[0].Num("id"), server);
    EXPECT_EQ(OfType(1)[0].Num("other_port"), peer.Port());

    // Without a packet header the bytes are delivered as they came. The test waits for this event
    // before sending the framed packet, since both could otherwise arrive in a single read and
    // count as one plain piece.
    peer.Send("plain words");
    ASSERT_TRUE(PumpUntil([&] { return OfType(3).size() == 1; }));
    EXPECT_EQ(OfType(3)[0].bytes, "plain words");
    peer.Send(Framed("framed!"));
    ASSERT_TRUE(PumpUntil([&] { return OfType(3).size() == 2; }));
    EXPECT_EQ(OfType(3)[1].bytes, "framed!");
    // The header is stripped, so the size is 7 and not 19.
    EXPECT_EQ(OfType(3)[1].Num("size"), 7);
}

TEST_F(Tcp, LargePacketsGrowTheSmallClientBlock)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 4, true), 0);
    auto [peer, id] = RawClient(port);
    ASSERT_GE(id, 0);
    EXPECT_EQ(SocketAt(id)->receiveBlock.size(), 4096u);
    std::string payload(20000, '\0');
    // A repeating alphabet makes lost, doubled or misplaced bytes show in the comparison.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = char('a' + i % 26);
    peer.Send(Framed(payload));
    ASSERT_TRUE(PumpUntil([&] { return OfType(3).size() == 1; }));
    // Further steps would bring out a packet wrongly delivered in several pieces.
    PumpFor(20);
    ASSERT_EQ(OfType(3).size(), 1u);
    EXPECT_EQ(OfType(3)[0].bytes, payload);
    // A framed packet states its length, so the block grows to exactly what it needs: 12 + 20000 =
    // 20012.
    EXPECT_EQ(SocketAt(id)->receiveBlock.size(), 20012u);

    // Headerless: all of it ready at once arrives as one piece.
    SocketAt(id)->AllocReceiveBlock(4096);
    peer.Send(payload);
    // Sleeping without stepping lets the whole payload reach the kernel first. An earlier read
    // could find only part of it, and without a header that part would be an event of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(PumpUntil([&] { return OfType(3).size() == 2; }));
    EXPECT_EQ(OfType(3)[1].bytes, payload);
    // With no length to go by the block ends at 4096 doubled three times, the first such size to
    // hold 20000 bytes.
    EXPECT_EQ(SocketAt(id)->receiveBlock.size(), 32768u);
}

TEST_F(Tcp, HostileHeadersDropTheConnectionAsADisconnect)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 8, true), 0);
    // Each header has a length that must be refused before it is used. In the second row
    // 0xfffffff8 + 12 wraps to 4 in 32 bits, so a check made on the sum would let it through. In
    // the third the length of 8 is smaller than the 44-byte header it should cover.
    const struct {
        const char* what;
        std::string header;
    } cases[] = {
        {"past the maximum", U32(kPacketTag) + U32(12) + U32(uint32_t(kNetMaxPacket) + 1)},
        {"wrapping the sum", U32(kPacketTag) + U32(12) + U32(0xfffffff8u)},
        {"debugger length below its header", U32(kDebugPacketTag) + U32(44) + U32(8)},
        {"debugger length past the maximum", U32(kDebugPacketTag) + U32(44) + U32(0xffffffffu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row so that index 0 below is this connection's event. The server stays
        // up across the rows, so one bad client must not harm it.
        events().clear();
        auto [peer, id] = RawClient(port);
        ASSERT_GE(id, 0);
        // The extra bytes would surface as a data event if the reader carried on after the bad
        // header.
        peer.Send(c.header + "trailing");
        ASSERT_TRUE(PumpUntil([&] { return !OfType(2).empty(); }));
        EXPECT_EQ(OfType(2)[0].Num("socket"), id);
        EXPECT_TRUE(OfType(3).empty());
        EXPECT_TRUE(PumpUntil([&] { return peer.Closed(); }));
        EXPECT_FALSE(g_SocketSlots[id].inUse);
    }
}

TEST_F(Tcp, DestroyingAServerLeavesItsClientsInUse)
{
    const int port = FreePort(false);
    const int32_t server = Server(port, 4, true);
    auto [peer, id] = RawClient(port);
    ASSERT_GE(id, 0);
    Call("network_destroy", {Num(server)});
    EXPECT_FALSE(g_SocketSlots[server].inUse);
    EXPECT_TRUE(g_SocketSlots[id].inUse);
    // Losing the client mark is what frees the socket from its server: its events now carry its
    // own id, and it has to be destroyed separately.
    EXPECT_FALSE(g_SocketSlots[id].isClient);
    // Now a plain socket of the table: its data still arrives.
    peer.Send("still here");
    ASSERT_TRUE(PumpUntil([&] { return !OfType(3).empty(); }));
    EXPECT_EQ(OfType(3)[0].Num("id"), id);
    EXPECT_FALSE(peer.Closed());
    Call("network_destroy", {Num(id)});
    EXPECT_TRUE(PumpUntil([&] { return peer.Closed(); }));
    // No new client is taken any more.
    RawPeer late = RawPeer::Tcp(port);
    PumpFor(30);
    EXPECT_EQ(OfType(1).size(), 1u);
}

TEST_F(Tcp, AScriptMayDestroyTheSocketInItsOwnDataEvent)
{
    const int port = FreePort(false);
    const int32_t server = Server(port, 4, true);
    auto [peer, id] = RawClient(port);
    ASSERT_GE(id, 0);
    // The handler runs inside the network pass, while the pass is still working on this client's
    // read. It destroys both the client and the server, so neither may be touched after the event
    // returns.
    onEvent() = [&](const NetEvent& e) {
        if (e.Num("type") == 3) {
            Call("network_destroy", {Num(e.Num("id"))});
            Call("network_destroy", {Num(server)});
        }
    };
    // Two packets in one read: the second must not be read from a freed socket.
    peer.Send(Framed("one") + Framed("two"));
    ASSERT_TRUE(PumpUntil([&] { return !OfType(3).empty(); }));
    PumpFor(20);
    // The packet "two" was already received, but it is dropped together with its socket.
    EXPECT_EQ(OfType(3).size(), 1u);
    EXPECT_FALSE(g_SocketSlots[id].inUse);
    EXPECT_TRUE(PumpUntil([&] { return peer.Closed(); }));
}

TEST_F(Tcp, NonBlockingConnectsReportTheirResult)
{
    CallReal("network_set_config", {Num(1), Bool(1)});
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 4, true), 0);
    const int32_t ok = Net("network_create_socket", {Num(0)});
    // In this mode 0 means only that the attempt has started. The refused connection further down
    // returns 0 as well, and only "succeeded" in the type 4 event tells the two apart.
    EXPECT_EQ(Net("network_connect_raw", {Num(ok), Str("127.0.0.1"), Num(port)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !OfType(4).empty(); }));
    EXPECT_EQ(OfType(4)[0].Num("socket"), ok);
    EXPECT_EQ(OfType(4)[0].Num("id"), ok);
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1);
    EXPECT_EQ(OfType(4)[0].Num("port"), port);
    EXPECT_EQ(OfType(4)[0].texts.at("ip"), "127.0.0.1");

    const int32_t refused = Net("network_create_socket", {Num(0)});
    // The port was bound for a moment and released again, so nobody listens there.
    const int nobody = FreePort(false);
    EXPECT_EQ(Net("network_connect_raw", {Num(refused), Str("127.0.0.1"), Num(nobody)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return OfType(4).size() == 2; }));
    EXPECT_EQ(OfType(4)[1].Num("socket"), refused);
    EXPECT_EQ(OfType(4)[1].Num("succeeded"), 0);
}

TEST_F(Tcp, NonBlockingConnectNobodyAnswersFailsAfterTheTimeOut)
{
    CallReal("network_set_config", {Num(1), Bool(1)});
    CallReal("network_set_config", {Num(0), Num(200)});
    // A listener that never accepts, its queue filled: further openings go
    // unanswered.
    RawPeer full(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in a = RawPeer::Loopback(0);
    bind(full.fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
    listen(full.fd(), 0);
    // The peers are kept in a vector because closing them could make room in the queue. They are
    // non-blocking since those beyond its capacity would otherwise hang the test in connect.
    std::vector<RawPeer> queued;
    for (int i = 0; i < 3; ++i) {
        RawPeer p(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        const sockaddr_in to = RawPeer::Loopback(full.Port());
        connect(p.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
        queued.push_back(std::move(p));
    }
    const int32_t s = Net("network_create_socket", {Num(0)});
    const auto start = Clock::now();
    EXPECT_EQ(Net("network_connect_raw", {Num(s), Str("127.0.0.1"), Num(full.Port())}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !OfType(4).empty(); }));
    // The time-out is 200 ms; the bound sits slightly lower to allow for timer rounding.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), 0);
    // Failure gives up the descriptor but keeps the slot and its socket object, so the id stays
    // valid.
    EXPECT_EQ(SocketAt(s)->descriptor, kNetInvalid);
}

TEST_F(Tcp, NonBlockingHandshakeCompletesOrTimesOut)
{
    CallReal("network_set_config", {Num(1), Bool(1)});
    CallReal("network_set_config", {Num(0), Num(300)});
    const int port = FreePort(false);
    const int32_t server = Server(port, 4);
    const int32_t client = Net("network_create_socket", {Num(0)});
    EXPECT_EQ(Net("network_connect", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !OfType(4).empty(); }));
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1);
    // No further stepping happens before this check: by the time the client learns of its success,
    // the server has already reported the connection.
    ASSERT_EQ(OfType(1).size(), 1u);
    EXPECT_EQ(OfType(1)[0].Num("id"), server);

    // A listener that never greets: the handshake gives up after the time-out.
    RawPeer silent = RawPeer::Listener();
    // The kernel completes the TCP connection to a listener without an accept, so this attempt
    // gets past connecting and can fail only while waiting for the greeting.
    const int32_t waiting = Net("network_create_socket", {Num(0)});
    EXPECT_EQ(Net("network_connect", {Num(waiting), Str("127.0.0.1"), Num(silent.Port())}), 0);
    // The clock starts after the connect call, when part of the 300 ms may be gone, hence the
    // lower bound of 250.
    const auto start = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return OfType(4).size() == 2; }));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(OfType(4)[1].Num("socket"), waiting);
    EXPECT_EQ(OfType(4)[1].Num("succeeded"), 0);
    EXPECT_TRUE(Contains(Console(), "handshake wait1 time_expired"));
}

TEST_F(Tcp, AnnouncedLengthTakesNoRoomBeforeItsBytesCome)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 4, true), 0);
    auto [peer, id] = RawClient(port);
    ASSERT_GE(id, 0);
    // The announced length is the largest one allowed, so the header is accepted, but only five
    // payload bytes follow. The block must grow with the data that arrives, not with the promise,
    // and the connection stays open waiting for the rest.
    peer.Send(U32(kPacketTag) + U32(12) + U32(uint32_t(kNetMaxPacket)) + "start");
    PumpFor(30);
    EXPECT_LE(SocketAt(id)->receiveBlock.size(), 4096u);
    EXPECT_TRUE(OfType(3).empty());
    EXPECT_FALSE(peer.Closed());
}

TEST_F(Tcp, BlockingConnectToASilentServerGivesUpAfterFiveSeconds)
{
    RawPeer silent = RawPeer::Listener();
    const int32_t s = Net("network_create_socket", {Num(0)});
    const auto start = Clock::now();
    EXPECT_EQ(Net("network_connect", {Num(s), Str("127.0.0.1"), Num(silent.Port())}), -1);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    // The upper bound leaves room for a slow machine and still lies below the 50000 ms the fixture
    // restores as the connect time-out, so this wait has a limit of its own.
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(SocketAt(s)->descriptor, kNetInvalid);
}

TEST_F(Tcp, BlockingConnectToNobodyFails)
{
    const int32_t s = Net("network_create_socket", {Num(0)});
    EXPECT_EQ(Net("network_connect_raw", {Num(s), Str("127.0.0.1"), Num(FreePort(false))}), -1);
    EXPECT_EQ(SocketAt(s)->descriptor, kNetInvalid);
}

// True when the port is still held (by connections in TIME_WAIT): a plain
// socket without SO_REUSEADDR cannot bind it.
bool PortLingers(int port)
{
    // The probe binds all addresses and closes on return, so it does not hold the port itself.
    // Checking the error code keeps an unrelated bind failure from passing as a lingering port.
    RawPeer p(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a = RawPeer::Loopback(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    return bind(p.fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
}

// The server's side closes first (a destroyed accepted socket, a refused
// client, the end of the run), so its connections linger on the port; the
// game must still be able to open the server again at once.
TEST_F(Tcp, AServerOpensAgainOnAPortWhoseClosedConnectionsLinger)
{
    const int port = FreePort(false);
    int32_t server = Server(port, 1);
    ASSERT_GE(server, 0);
    const int32_t client = Net("network_create_socket", {Num(0)});
    ASSERT_EQ(Net("network_connect", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !OfType(1).empty(); }));
    // The order matters: the end that closes first is the one that lingers, so the server's
    // accepted socket goes before the client.
    Call("network_destroy", {Num(OfType(1)[0].Num("socket"))});
    PumpFor(20);
    Call("network_destroy", {Num(client)});
    Call("network_destroy", {Num(server)});
    // Without a lingering connection the reopening below would succeed trivially and prove
    // nothing.
    ASSERT_TRUE(PortLingers(port)) << "the test needs a lingering connection";
    server = Server(port, 1);
    EXPECT_GE(server, 0) << Console();
    // The console text covers the whole test so far, so the server must have opened at its first
    // bind and not through the retry.
    EXPECT_FALSE(Contains(Console(), "Can't bind port"));

    // A client the full server refuses, then everything destroyed as at the
    // end of a run.
    RawPeer first = RawPeer::Tcp(port);
    // This client takes the only place, and its greeting proves it was accepted before the next
    // one tries.
    std::string greeting;
    ASSERT_TRUE(PumpUntil([&] { return (greeting += first.Take()).size() >= 18; }));
    RawPeer refused = RawPeer::Tcp(port);
    std::string bye;
    ASSERT_TRUE(PumpUntil([&] {
        bye += refused.Take();
        return bye.size() >= 6 && refused.Closed();
    })) << Console();
    EXPECT_TRUE(Contains(Console(), "Client Refused: 127.0.0.1\n"));
    // Both raw peers are still open here, so it is again the server's side that closes first.
    Network_DestroyAll();
    ASSERT_TRUE(PortLingers(port));
    EXPECT_GE(Server(port, 1), 0) << Console();
    EXPECT_FALSE(Contains(Console(), "Can't bind port"));
}

// A port that a live listener holds stays refused, even to one that asks
// for address reuse, and the bind failure is told as before.
TEST_F(Tcp, ASecondLiveListenerOnThePortIsRefused)
{
    RawPeer holder(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    setsockopt(holder.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any = RawPeer::Loopback(0);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(holder.fd(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(listen(holder.fd(), 4), 0);
    const int own = FreePort(false);
    ASSERT_GE(Server(own, 4), 0);
    // The same refusal is checked against a server made by the builtin and against a foreign
    // listener that itself set SO_REUSEADDR.
    for (const int port : {own, holder.Port()}) {
        console_.clear();
        EXPECT_EQ(CallReal("network_create_server", {Num(0), Num(port), Num(4)}), -1) << port;
        const std::string lines = Console();
        // Each search starts behind the previous match, which enforces the order: first bind,
        // retry, failed retry, final message. The line end in the first text keeps it from
        // matching the longer retry message.
        size_t at = 0;
        for (const char* line : {"): Can't bind port\n", "Setting SO_REUSEADDR and retrying...",
                                 "): Can't bind port even with SO_REUSEADDR\n", "cannot bind port "}) {
            const size_t found = lines.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << lines;
            at = found + std::strlen(line);
        }
    }
}

TEST_F(Tcp, EventMapIsClearedBetweenEvents)
{
    const int port = FreePort(false);
    ASSERT_GE(Server(port, 4, true), 0);
    auto [peer, id] = RawClient(port);
    peer.Send("x");
    ASSERT_TRUE(PumpUntil([&] { return !OfType(3).empty(); }));
    EXPECT_EQ(g_AsyncLoadMap, -1);
    // Assignment swaps descriptors, so the temporary takes the open one and closes it at the end
    // of this statement; that is the hang-up the server sees.
    peer = RawPeer();
    ASSERT_TRUE(PumpUntil([&] { return !OfType(2).empty(); }));
    // The data event before this one put a buffer and a size in the shared map; keys left over
    // from it would show up here.
    EXPECT_FALSE(OfType(2)[0].Has("buffer"));
    EXPECT_FALSE(OfType(2)[0].Has("size"));
    // One map serves every event and outlives them.
    EXPECT_NE(DsMap_GetByIndex(g_NetworkEventMap), nullptr);
}

}  // namespace
