/*
 * Runs the debugger link against real sockets and checks what a client receives, what the consoles
 * print and how the shared link state changes. Most tests take the same path: Open starts the
 * server, a DebugClient connects to port_, LogIn gets past the handshake, and a command packet is
 * then sent and its reply or side effect checked. Commands that answer are read with TakeReply,
 * while those that only change state or print are given time with Settle. The settings in
 * g_DebugLinkSettings have to be in place before the server is opened.
 */
#include "tests/debugger/link_fixture.h"

#include "platform/net.h"

namespace {

// Packs words low byte first, to compare with a raw reply. The second word of a reply is its whole
// length, itself included: {0xbe11c0de, 16, 15, 9} is four words, so 16 bytes.
std::string Bytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}

TEST_F(DebugLinkTest, NothingListensWithoutThePortOrWithTheGameBuiltWithoutDebugging)
{
    // The two refusals are tried one at a time. The port is moved off -1 before debugOff is set,
    // so the second null server cannot be put down to the port.
    g_DebugLinkSettings.port = -1;
    Debug_InitRemoteInterface();
    EXPECT_EQ(g_DebugLink.server, nullptr);
    EXPECT_TRUE(g_DebugLink.loginFile.empty());
    g_DebugLinkSettings.port = 0;
    Game_Header.debugOff = true;
    Debug_InitRemoteInterface();
    EXPECT_EQ(g_DebugLink.server, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    // Every entry point is then a no-op.
    Debug_Tick();
    EXPECT_FALSE(Debug_IsConnected());
}

TEST_F(DebugLinkTest, ListensOnLoopbackOnlyWithAPrivateLoginFileThatShutdownRemoves)
{
    Open();
    uint32_t address = 0;
    int port = 0;
    // The address comes back in network byte order, which is why the expected value goes through
    // htonl.
    ASSERT_TRUE(Net_LocalName(g_DebugLink.server->listener->descriptor, &address, &port));
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    // Copied, because the path is needed again after the shutdown.
    const std::string file = g_DebugLink.loginFile;
    ASSERT_EQ(std::filesystem::path(file).parent_path(), dir_);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The console names the file, never the secret.
    uint32_t w1 = 0, w2 = 0;
    ASSERT_TRUE(Secret(&w1, &w2));
    char secret[17];
    // Two words of eight hex digits each make 16 characters, and the closing zero fills the 17th.
    std::snprintf(secret, sizeof secret, "%08x%08x", w1, w2);
    EXPECT_TRUE(debug_.Saw(file));
    EXPECT_FALSE(debug_.Saw(secret));
    EXPECT_FALSE(main_.Saw(secret));
    Debug_ShutdownRemoteInterface();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(g_DebugLink.server, nullptr);
}

TEST_F(DebugLinkTest, EachRunHasItsOwnSecret)
{
    Open();
    uint32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    ASSERT_TRUE(Secret(&a1, &a2));
    Debug_ShutdownRemoteInterface();
    Open();
    ASSERT_TRUE(Secret(&b1, &b2));
    // One equal word would be allowed; only a match of both means the secret was repeated.
    EXPECT_FALSE(a1 == b1 && a2 == b2);
    EXPECT_FALSE(a1 == kLoginWord1 && a2 == kLoginWord2);
}

TEST_F(DebugLinkTest, AnotherAddressCanBeNamed)
{
    g_DebugLinkSettings.address = "0.0.0.0";
    Open();
    // Starts at 1 so that the expected 0 can only have been written by the call. Zero reads the
    // same in either byte order, so no htonl is needed.
    uint32_t address = 1;
    ASSERT_TRUE(Net_LocalName(g_DebugLink.server->listener->descriptor, &address, nullptr));
    EXPECT_EQ(address, 0u);
}

TEST_F(DebugLinkTest, LoginWithTheSecretThenCommandFifteenAnswers)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    EXPECT_TRUE(main_.Saw("Debugger connected\n"));
    g_DebugLink.selectedInstance = 100007;
    ASSERT_TRUE(c.Send(DebugPacket(15, {})));
    EXPECT_EQ(c.TakeReply(), Bytes({0xbe11c0de, 16, 15, 100007}));
    // The id is signed here but travels as an unsigned word, so -1 arrives as 0xffffffff.
    g_DebugLink.selectedInstance = -1;
    ASSERT_TRUE(c.Send(DebugPacket(15, {})));
    EXPECT_EQ(c.TakeReply(), Bytes({0xbe11c0de, 16, 15, 0xffffffff}));
}

TEST_F(DebugLinkTest, WrongSecretsAndTheFixedWordsAreRefused)
{
    Open();
    uint32_t w1 = 0, w2 = 0;
    ASSERT_TRUE(Secret(&w1, &w2));
    // The first three attempts each spoil one thing: the lowest bit of the first word, the highest
    // bit of the second, or the third word, which is 12 where the others send 16. The last sends
    // the fixed words in place of this run's secret.
    const struct {
        uint32_t a, b, c;
    } attempts[] = {{w1 ^ 1, w2, 16}, {w1, w2 ^ 0x80000000u, 16}, {w1, w2, 12}, {kLoginWord1, kLoginWord2, 16}};
    for (const auto& t : attempts) {
        DebugClient c(port_);
        // The 18 bytes sent on connecting are taken first, so the empty pending() below proves
        // that a refused login gets no answer, just a closed connection.
        ASSERT_EQ(c.Take(18).size(), 18u);
        std::vector<uint8_t> p;
        PutLe32(&p, t.a);
        PutLe32(&p, t.b);
        PutLe32(&p, t.c);
        ASSERT_TRUE(c.Send(p));
        EXPECT_TRUE(c.WaitClosed());
        EXPECT_EQ(c.pending(), "");
        EXPECT_FALSE(Debug_IsConnected());
    }
    EXPECT_TRUE(debug_.Saw("ERROR: login failed\n"));
}

TEST_F(DebugLinkTest, ASecondClientIsSentAway)
{
    Open();
    DebugClient first(port_);
    LogIn(&first);
    DebugClient second(port_);
    // The newcomer gets these six bytes and is closed, while the first client stays logged in.
    EXPECT_EQ(second.Take(6), "ZK:BYE");
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_TRUE(debug_.Saw("Client Refused: 127.0.0.1\n"));
}

TEST_F(DebugLinkTest, BatchesFrameEachSubCommand)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    ASSERT_TRUE(c.Send(DebugPacket(19, {0})));
    EXPECT_EQ(c.TakeReply(), Bytes({0xbe11c0de, 16, 19, 0}));
    g_DebugLink.selectedInstance = 5;
    // Three sub-commands: 15, 2 and 15. The reply repeats the count, then gives each number
    // followed by its data. The unknown 2 has no data but still keeps its place, which makes nine
    // words, or 36 bytes.
    ASSERT_TRUE(c.Send(DebugPacket(19, {3, 15, 2, 15})));
    EXPECT_EQ(c.TakeReply(), Bytes({0xbe11c0de, 36, 19, 3, 15, 5, 2, 15, 5}));
    EXPECT_TRUE(debug_.Saw("Debug_ReadCommand: unknown command 2\n"));
}

TEST_F(DebugLinkTest, PauseResumeAndUnknownCommands)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    ASSERT_TRUE(c.Send(DebugPacket(3, {})));
    c.Settle();
    EXPECT_EQ(Run_Paused, 1);
    ASSERT_TRUE(c.Send(DebugPacket(5, {})));
    ASSERT_TRUE(c.Send(DebugPacket(22, {})));
    c.Settle();
    EXPECT_EQ(Run_Paused, 1);
    // Neither the pause nor the two unknown commands send a reply, so the test has to look at
    // Run_Paused and the console instead.
    EXPECT_EQ(c.pending(), "");
    EXPECT_TRUE(main_.Saw("ProcessDebugPacket called with unknown command 5\n"));
    EXPECT_TRUE(main_.Saw("ProcessDebugPacket called with unknown command 22\n"));
    ASSERT_TRUE(c.Send(DebugPacket(4, {})));
    c.Settle();
    EXPECT_EQ(Run_Paused, 0);
}

TEST_F(DebugLinkTest, DisconnectResumesAndQuitClosesTheServerAfterwards)
{
    Open();
    {
        DebugClient c(port_);
        LogIn(&c);
        ASSERT_TRUE(c.Send(DebugPacket(3, {})));
        // Quit is only noted while the client is connected. The server goes away in a later tick,
        // once the client has left.
        ASSERT_TRUE(c.Send(DebugPacket(20, {})));
        c.Settle();
        EXPECT_EQ(Run_Paused, 1);
        EXPECT_TRUE(main_.Saw("Got Debugger quit command\n"));
        // Still connected: the server stays.
        EXPECT_NE(g_DebugLink.server, nullptr);
        c.Close();
    }
    // Bounded at 200 ticks with a millisecond between them, so a server that never closes fails
    // the test instead of hanging it.
    for (int i = 0; i < 200 && g_DebugLink.server; ++i) {
        Debug_Tick();
        usleep(1000);
    }
    EXPECT_EQ(g_DebugLink.server, nullptr);
    // No resume command was sent; losing the debugger is what lets the game run again.
    EXPECT_EQ(Run_Paused, 0);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_TRUE(main_.Saw("Debugger disconnected\n"));
    EXPECT_TRUE(main_.Saw("Killing debug server\n"));
}

TEST_F(DebugLinkTest, MalformedPacketsLeaveTheLinkWorking)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    std::vector<std::vector<uint8_t>> bad;
    // Framed as shorter than the header.
    bad.push_back(DebugPacket(15, {}, 12));
    // Cut to 12 bytes as well, so that no leftover bytes run into the packet sent next.
    bad.back().resize(12);
    // A batch whose count runs past the end.
    bad.push_back(DebugPacket(19, {0x7fffffff, 15}));
    // A negative batch count.
    bad.push_back(DebugPacket(19, {0x80000000u}));
    // Breakpoints: a huge count, unknown handles.
    bad.push_back(DebugPacket(9, {0xffffffffu, 1, 2}));
    bad.push_back(DebugPacket(9, {2, 0x10, 0xdead, 1, 0, 0, 1}));
    // Commands with no argument where one is read.
    bad.push_back(DebugPacket(6, {}));
    for (const auto& p : bad) ASSERT_TRUE(c.Send(p));
    g_DebugLink.selectedInstance = 9;
    ASSERT_TRUE(c.Send(DebugPacket(15, {})));
    const std::string want = Bytes({0xbe11c0de, 16, 15, 9});
    // The batches answer; the last reply is the selected instance.
    std::string last;
    // Replies to the bad packets may come first, so up to four are read. A batch reply has 19 as
    // its third word and cannot be mistaken for the wanted one.
    for (int i = 0; i < 4 && last != want; ++i) last = c.TakeReply();
    EXPECT_EQ(last, want);
    EXPECT_EQ(Debug_BreakpointCount(), 0);
    EXPECT_TRUE(Debug_IsConnected());
    // The step request is shared state, so it is put back to -1 for the tests that follow.
    if (VM_Debugger) VM_Debugger->stepRequest = -1;
}

TEST_F(DebugLinkTest, ASignatureWithTheWrongHeaderSizeIsNoDebuggerPacket)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    std::vector<uint8_t> p = DebugPacket(3, {});
    // Changes the low byte of the second word and leaves the signature whole. Command 3 would
    // pause the game, so Run_Paused staying 0 shows that the packet was not obeyed.
    p[4] = 43;
    ASSERT_TRUE(c.Send(p));
    c.Settle();
    EXPECT_EQ(Run_Paused, 0);
}

TEST_F(DebugLinkTest, AModalDialogKeepsTheLinkServedOnlyWhileConnected)
{
    Open();
    Debug_StartModalKeepAlive();
    EXPECT_FALSE(Debug_KeepAliveRunning());
    DebugClient c(port_);
    LogIn(&c);
    Debug_StartModalKeepAlive();
    ASSERT_TRUE(Debug_KeepAliveRunning());
    // Nothing here services the link: the thread answers.
    g_DebugLink.selectedInstance = 3;
    ASSERT_TRUE(c.Send(DebugPacket(15, {})));
    std::string got;
    // Waits up to 10 ms a round, about two seconds in all. The 16-byte reply may arrive in pieces,
    // so they are gathered until it is whole.
    for (int i = 0; i < 200 && got.size() < 16; ++i) {
        pollfd p{c.fd(), POLLIN, 10};
        if (poll(&p, 1, 10) <= 0) continue;
        char buf[64];
        const ssize_t n = recv(c.fd(), buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    Debug_StopModalKeepAlive();
    EXPECT_FALSE(Debug_KeepAliveRunning());
    EXPECT_EQ(got, Bytes({0xbe11c0de, 16, 15, 3}));
}

TEST_F(DebugLinkTest, ThePingAnnouncesTheRunnerUntilADebuggerLogsIn)
{
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one. getsockname then reads
    // it back, and it must reach pingPort before Open.
    ASSERT_EQ(bind(udp, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len), 0);
    g_DebugLinkSettings.pingPort = ntohs(a.sin_port);
    Open();
    // Gives an empty string on a timeout or an error, so "" below means that no ping came within
    // the wait.
    const auto receive = [&](int wait) {
        pollfd p{udp, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0) return std::string();
        char buf[64];
        const ssize_t n = recv(udp, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    };
    Debug_Tick();
    // The datagram is 20 bytes: three words and eight characters with no closing zero.
    EXPECT_EQ(receive(1000), Bytes({0xdeadc0de, 12, 8}) + "ZKC:Ping");
    // Not again within half a second.
    Debug_Tick();
    EXPECT_EQ(receive(50), "");
    DebugClient c(port_);
    LogIn(&c);
    EXPECT_TRUE(main_.Saw("DebuggerDestroyIPSocket"));
    EXPECT_EQ(g_DebugLink.pingSocket, -1);
    // Clears the time of the last ping, so the half-second limit cannot be what keeps the next
    // tick silent.
    g_DebugLink.lastPingTime = 0;
    Debug_Tick();
    EXPECT_EQ(receive(50), "");
    close(udp);
}

}  // namespace
