/*
 * Calls the network builtins by name through the registry and checks three things after each step:
 * the returned number, the error or console text, and the state left in the global socket table.
 * The tests centre on argument limits, option values and failed creations, so a raw peer appears
 * only where a port must be occupied or a datagram sent. Slots are handed out from the lowest free
 * index, and several checks rely on this to find the slot that a failed call might have left in
 * use.
 */
#include "tests/network/net_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

class NetworkBuiltins : public NetTest {};

TEST(NetworkRegistry, FifteenBuiltinsInOrder)
{
    // The registry is emptied first so that builtins registered by earlier tests do not count, and
    // again at the end so that these do not reach later ones. This is a plain test without the
    // fixture, so nothing else cleans up.
    Builtin_FreeAll();
    Network_RegisterBuiltins();
    static const ExpectedBuiltin kExpected[] = {
        {"network_create_socket", 1, 0},     {"network_create_socket_ext", 2, 0}, {"network_create_server", 3, 0},
        {"network_create_server_raw", 3, 0}, {"network_connect", 3, 0},           {"network_connect_raw", 3, 0},
        {"network_send_packet", 3, 0},       {"network_send_raw", 3, 0},          {"network_send_broadcast", 4, 0},
        {"network_send_udp", 5, 0},          {"network_send_udp_raw", 5, 0},      {"network_resolve", 1, 0},
        {"network_destroy", 1, 0},           {"network_set_timeout", 3, 0},       {"network_set_config", 2, 0},
    };
    Test_ExpectRegistry(kExpected);
    Builtin_FreeAll();
}

TEST_F(NetworkBuiltins, ServerClientLimits)
{
    // One port serves all four calls. The first two fail on the client count and must leave the
    // port free, since the third has to bind it.
    const int port = FreePort(false);
    EXPECT_EQ(CallReal("network_create_server", {Num(0), Num(port), Num(1015)}), -1);
    EXPECT_EQ(Reported().find("Maximum number of clients for server must be less than 1014 on this platform") !=
                  std::string::npos,
              true)
        << Reported();
    EXPECT_EQ(CallReal("network_create_server", {Num(0), Num(port), Num(0)}), -1);
    EXPECT_NE(Reported().find("Maximum number of clients for server cannot be less than 1"), std::string::npos);
    // The bound is inclusive: 1014 is accepted and 1015 is the first count refused, whatever the
    // wording of the message suggests.
    const int32_t server = Net("network_create_server", {Num(0), Num(port), Num(1014)});
    EXPECT_GE(server, 0);
    EXPECT_EQ(g_SocketSlots[server].server->maxClients, 1014);
    // The port is taken now.
    EXPECT_EQ(CallReal("network_create_server", {Num(0), Num(port), Num(4)}), -1);
    EXPECT_TRUE(Contains(Console(), "cannot bind port "));
    // The failed creation would have used the next free slot, which is the one after the running
    // server's, so that slot must be free again.
    EXPECT_FALSE(g_SocketSlots[server + 1].inUse);
}

TEST_F(NetworkBuiltins, ArgumentErrors)
{
    // Type 2 reports an error and still returns a usable id. The rows below need that id where the
    // socket index has to be valid and another argument is the wrong one.
    const int32_t bt = Net("network_create_socket", {Num(2)});
    EXPECT_NE(Reported().find("Error: Bluetooth not yet implemented"), std::string::npos);
    EXPECT_GE(bt, 0);

    // The failure result differs by builtin: a connect with bad arguments gives 0, sends and the
    // configuration call give -1, and a timeout on an unknown socket gives 0. An empty report
    // means that the call must fail silently.
    const struct {
        const char* builtin;
        std::vector<double> args;
        double result;
        const char* report;
    } cases[] = {
        {"network_connect", {double(bt), 1}, 0, "Illegal argument count"},
        {"network_connect", {-1, 0, 80}, 0, "Illegal socket index"},
        {"network_connect_raw", {1000, 0, 80}, 0, "Illegal socket index"},
        {"network_set_config", {7, 0}, -1, "network_set_config : unknown parameter"},
        {"network_send_packet", {double(bt), 99, 4}, -1, ""},
        {"network_send_raw", {500, 0, 4}, -1, ""},
        {"network_send_udp", {-3, 0, 1, 0, 4}, -1, ""},
        {"network_send_broadcast", {double(bt), 9, 77, 4}, -1, "Illegal Buffer ID"},
        {"network_set_timeout", {900, 10, 10}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builtin);
        std::vector<Value> values;
        const int index = IndexOf(c.builtin);
        // Cleared for each row, so that text reported by the row before cannot satisfy or spoil
        // this one.
        ClearReport();
        for (double d : c.args) values.push_back(Num(d));
        // Rows hold only numbers, but the second argument of a connect is an address, so it is
        // swapped for text here. The first row has just two arguments and is left alone, because
        // it tests the argument count.
        if (c.args.size() >= 3 && std::string(c.builtin).find("connect") != std::string::npos) {
            Release(&values[1]);
            values[1] = Str("127.0.0.1");
        }
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value result;
        Value_SetUndefined(&result);
        // The argument count is taken from the row, so the first row really passes two arguments
        // to a builtin registered with three.
        VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index, pointers.data());
        EXPECT_EQ(result.real, c.result);
        if (*c.report)
            EXPECT_NE(Reported().find(c.report), std::string::npos) << Reported();
        else
            EXPECT_EQ(Reported(), "");
        // The test owns the argument values, including the address text, and releases them once
        // the call is over.
        for (Value& v : values) Release(&v);
    }
}

TEST_F(NetworkBuiltins, ConfigOptions)
{
    const int32_t s = Net("network_create_socket_ext", {Num(1), Num(FreePort(true))});
    ASSERT_GE(s, 0);
    // Options 0 and 1 change globals that outlive the socket; the fixture's teardown puts them
    // back. Options 2 and 3 take a socket id as their value and switch its reliable flag on and
    // off.
    EXPECT_EQ(CallReal("network_set_config", {Num(0), Num(1234)}), 0);
    EXPECT_EQ(Network_ConnectTimeout, 1234);
    EXPECT_EQ(CallReal("network_set_config", {Num(1), Bool(1)}), 0);
    EXPECT_TRUE(Network_NonBlockingConnects);
    EXPECT_EQ(CallReal("network_set_config", {Num(2), Num(s)}), 0);
    EXPECT_TRUE(SocketAt(s)->reliable);
    EXPECT_EQ(CallReal("network_set_config", {Num(3), Num(s)}), 0);
    EXPECT_FALSE(SocketAt(s)->reliable);
    EXPECT_EQ(CallReal("network_set_config", {Num(4), Num(s)}), 0);
    // Ids that name no socket are ignored.
    EXPECT_EQ(CallReal("network_set_config", {Num(2), Num(s + 1)}), 0);
    EXPECT_EQ(CallReal("network_set_config", {Num(4), Num(-1)}), 0);
    EXPECT_EQ(CallReal("network_set_timeout", {Num(s), Num(250), Num(300)}), 0);
    EXPECT_EQ(SocketAt(s)->receiveTimeout, 250);
    EXPECT_EQ(SocketAt(s)->sendTimeout, 300);
}

TEST_F(NetworkBuiltins, ResolveTakesLocalhostAndDottedTextWithoutALookUp)
{
    EXPECT_EQ(TextOfResult(Call("network_resolve", {Str("localhost")})), "127.0.0.1");
    EXPECT_EQ(TextOfResult(Call("network_resolve", {Str("10.20.30.40")})), "10.20.30.40");
}

TEST_F(NetworkBuiltins, SocketTypesWithoutOsSockets)
{
    // Types 3 and 4 pass the type checks but no descriptor is made for them.
    EXPECT_EQ(CallReal("network_create_server", {Num(3), Num(FreePort(false)), Num(4)}), -1);
    EXPECT_TRUE(Contains(Console(), "Error: Can't open main server socket\n"));
    const int32_t stream = Net("network_create_socket", {Num(3)});
    ASSERT_GE(stream, 0);
    EXPECT_EQ(SocketAt(stream)->descriptor, kNetInvalid);
    // An unbound stream socket of the extended form keeps its TCP descriptor.
    const int32_t ext = Net("network_create_socket_ext", {Num(3), Num(0)});
    ASSERT_GE(ext, 0);
    EXPECT_NE(SocketAt(ext)->descriptor, kNetInvalid);
}

TEST_F(NetworkBuiltins, CreateSocketExtOnATakenPortFails)
{
    RawPeer holder = RawPeer::Udp();
    // Without SO_REUSEADDR on the holder the retry fails too.
    EXPECT_EQ(CallReal("network_create_socket_ext", {Num(1), Num(holder.Port())}), -1);
    EXPECT_TRUE(Contains(Console(), "Can't bind port even with SO_REUSEADDR\n"));
    // The table starts empty, so the failed call would have used slot 0.
    EXPECT_FALSE(g_SocketSlots[0].inUse);
}

TEST_F(NetworkBuiltins, SocketTableRunsOut)
{
    // Filling the whole table also proves the order: the i-th socket gets id i. Once 17 is
    // destroyed it is the only free slot, so the next creation must return it.
    for (int32_t i = 0; i < kNetworkSlots; ++i) ASSERT_EQ(Net("network_create_socket", {Num(0)}), i);
    EXPECT_EQ(CallReal("network_create_socket", {Num(0)}), -1);
    EXPECT_NE(Reported().find("Cannot allocate any more sockets"), std::string::npos);
    EXPECT_EQ(CallReal("network_create_server", {Num(0), Num(FreePort(false)), Num(2)}), -1);
    EXPECT_NE(Reported().find("Cannot allocate anymore sockets"), std::string::npos);
    Call("network_destroy", {Num(17)});
    EXPECT_EQ(Net("network_create_socket", {Num(0)}), 17);
}

TEST_F(NetworkBuiltins, SocketErrorTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {10040, "Error (WSAEMSGSIZE): message too long\n"},
        {10042, "Error (WSAENOPROTOOPT): bad protocol option\n"},
        {10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
        {10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
    };
    // Texts are compared whole, spelling included. The captured console text accumulates between
    // calls, so it is emptied after each code to keep the comparison exact.
    for (const auto& c : cases) {
        Winsock_ReportCode(c.code);
        EXPECT_EQ(Console(), c.text);
        console_.clear();
    }
    // This code has no text of its own and must print nothing.
    Winsock_ReportCode(10054);
    EXPECT_EQ(Console(), "");
}

TEST_F(NetworkBuiltins, NetworkTraceDumpsWhatIsSentAndReceived)
{
    g_Options.networkDebug = true;
    const int port = FreePort(true);
    const int32_t b = Net("network_create_socket_ext", {Num(1), Num(port)});
    RawPeer peer = RawPeer::Udp();
    peer.SendTo(port, "Hi!");
    // An expectation rather than an assertion, so that a failure still reaches the line that
    // switches the global trace option off again.
    EXPECT_TRUE(PumpUntilEvents(1));
    g_Options.networkDebug = false;
    EXPECT_GE(b, 0);
    // The three bytes of "Hi!" are 48 69 21 in hex; the text column shows the two letters and puts
    // a dot for the exclamation mark.
    EXPECT_TRUE(Contains(Console(), "RCV : 00000000 ::  48 69 21\t H i .\n")) << Console();
}

}  // namespace
