// The asynchronous pass raising its events on instances of a running room:
// which instances receive them, and what async_load holds meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/network.h"
#include "runner/io/socket.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/bare_world.h"
#include "runner/particle/particle.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/app/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Event handlers here append a record to g_Seen on every call, and the tests compare that log with
// what a pass or frame should have raised. The fixture builds a bare world of three objects and
// installs a code table holding the handlers, so an event number leads to a code index and from
// there to a handler. Each test creates its instances first, then queues work and drives it with
// Async_ProcessRequests or Run_FrameStep. Handlers copy what they need from the event's map and
// buffer while it runs, since the tests find both gone or reset afterwards.
struct Seen {
    int32_t instance;
    int32_t event;
    int32_t map;
    double id;
    double status;
};
std::vector<Seen> g_Seen;

// Gives -999 when the map, the key or a numeric value is missing, so a handler can log the gap and
// the test's comparison fails on it. The key is freed only after the lookup has used it.
double Number(int32_t map, const char* key)
{
    CDS_Map* m = DsMap_GetByIndex(map);
    if (!m) return -999;
    Value k;
    k.flags = 0;
    Value_InitString(&k, key);
    const DsMapNode* n = DsMap_FindValue(m, &k);
    Value_Free(&k);
    return n && Value_Kind(&n->value) == KIND_NUMBER ? n->value.real : -999;
}

void SaveLoadEvent(CInstance* self, CInstance*)
{
    g_Seen.push_back({self->id, 72, g_AsyncLoadMap, Number(g_AsyncLoadMap, "id"), Number(g_AsyncLoadMap, "status")});
}
// Makes the next system event create one more listener. The handler clears it before creating, so
// one setting yields a single instance however many listeners run.
bool g_MakeOnEvent = false;
void SystemEvent(CInstance* self, CInstance*)
{
    g_Seen.push_back({self->id, 75, g_AsyncLoadMap, 0, 0});
    if (g_MakeOnEvent) {
        g_MakeOnEvent = false;
        Instance_Create(0, 0, 0);
    }
}
// Bound to number 65, which the asynchronous pass must not perform; it logs so that a wrong
// dispatch shows up in g_Seen.
void NeverEvent(CInstance* self, CInstance*) { g_Seen.push_back({self->id, 65, g_AsyncLoadMap, 0, 0}); }
std::string g_NetworkBytes;
// The status field of the record carries the map's "type" here. The payload is appended rather
// than assigned, so the string also shows how many listeners could read the buffer.
void NetworkingEvent(CInstance* self, CInstance*)
{
    g_Seen.push_back({self->id, 68, g_AsyncLoadMap, Number(g_AsyncLoadMap, "id"), Number(g_AsyncLoadMap, "type")});
    IBuffer* b = Buffer_GetByIndex(int32_t(Number(g_AsyncLoadMap, "buffer")));
    if (b) g_NetworkBytes.append(reinterpret_cast<const char*>(b->data), size_t(b->size));
}

// The position in this array is the code index given to GiveEvent: 0 for event 72, 1 for 75, 2 for
// 65 and 3 for 68. Reordering the entries would bind events to the wrong handlers.
const CodeEntry kEntries[] = {
    {"save_load", SaveLoadEvent}, {"system", SystemEvent}, {"never", NeverEvent}, {"networking", NetworkingEvent}};
ScriptFrame* g_Frames = nullptr;

// Reads back the port the system chose after a bind to port 0, converted from network byte order.
int Test_BoundPort(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void Test_SendDatagram(int port, const std::string& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    close(fd);
}

class AsyncEvents : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        // Only without an existing save prefix is a temporary folder made; otherwise folder_ stays
        // empty and TearDown removes nothing.
        if (Win32_GetSavePrefix().empty()) {
            char d[] = "/tmp/asynceventsXXXXXX";
            folder_ = mkdtemp(d);
            setenv("XDG_DATA_HOME", folder_.c_str(), 1);
            Game_Name = "asyncevents";
        }
        World_BareClear();
        // 2 is a child of 0; 1 has no asynchronous events.
        World_Bare().objects = {{"listener"}, {"deaf"}, {"child", 0}};
        // Must match the number of entries in kEntries.
        table_.codeEntryCount = 4;
        table_.codeEntries = kEntries;
        table_.scriptFrameHead = &g_Frames;
        g_CodeTable = &table_;
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        // Only object 0 is given events, so whatever object 2 receives reaches it through its
        // parent.
        GiveEvent(0, kEventOther, 72, 0);
        GiveEvent(0, kEventOther, 75, 1);
        GiveEvent(0, kEventOther, 65, 2);
        GiveEvent(0, kEventOther, 68, 3);
        Object_RebuildLists();
        NextInstanceId = 100000;
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
        g_Seen.clear();
    }
    void TearDown() override
    {
        Async_DestroyAll();
        Network_DestroyAll();
        Buffer_FreeTable();
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        World_BareClear();
        // The table is a member of the fixture, so the global pointer must not outlive it.
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
        Ds_DestroyAll();
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
        ErrorFixture::TearDown();
    }
    static void GiveEvent(int32_t object, int32_t type, int32_t sub, int32_t code)
    {
        EventArray& a = Object_Find(object)->events[type];
        // Grows the array to reach sub and nulls the new slots, so the gaps read as having no
        // event. From an empty array, 72 makes 73 slots, 75 then extends it to 76 and nulls 73 to
        // 75, and 65 and 68 already fit.
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }

    CodeTable table_{};
    bool savedCompiled_ = false;
    std::string folder_;
};

TEST_F(AsyncEvents, ASaveRaisesEvent72OnEveryListenerInTheNextFrame)
{
    CInstance* listener = Instance_Create(0, 0, 0);
    Instance_Create(1, 0, 0);
    CInstance* child = Instance_Create(2, 0, 0);
    const int32_t b = Buffer_Create(4, kBufferFixed, 1);
    Value args[4];
    for (Value& v : args) Value_SetUndefined(&v);
    args[0].kind = KIND_NUMBER;
    args[0].real = b;
    Value_InitString(&args[1], "async.bin");
    args[2].kind = args[3].kind = KIND_NUMBER;
    args[2].real = 0;
    args[3].real = -1;
    Value result;
    Value_SetUndefined(&result);
    F_BufferSaveAsync(&result, nullptr, nullptr, 4, args);
    Value_Free(&args[1]);
    ASSERT_EQ(result.kind, uint32_t(KIND_NUMBER));
    // The call only queues the save; the event waits for the frame step below.
    EXPECT_TRUE(g_Seen.empty());

    Run_FrameStep();
    ASSERT_EQ(g_Seen.size(), 2u) << "the listener and its child, not the other object";
    for (const Seen& s : g_Seen) {
        EXPECT_EQ(s.event, 72);
        EXPECT_EQ(s.id, result.real);
        EXPECT_EQ(s.status, 1);
        EXPECT_GE(s.map, 0);
        EXPECT_FALSE(DsMap_GetByIndex(s.map)) << "the map is gone after the event";
    }
    EXPECT_EQ(g_Seen[0].instance, listener->id);
    EXPECT_EQ(g_Seen[1].instance, child->id);
    EXPECT_EQ(g_AsyncLoadMap, -1);
    // Needed when the save prefix was already set, as no temporary folder is removed then.
    std::remove((Win32_GetSavePrefix() + "default/async.bin").c_str());
}

// The listener does have a handler for 65, so its absence from the log comes from the number and
// not from a lack of listeners.
TEST_F(AsyncEvents, OnlyTheAsynchronousNumbersArePerformed)
{
    Instance_Create(0, 0, 0);
    Async_PostMap(DsMap_CreateFromPairs({{"k", 1, nullptr}}), 65);
    Async_PostMap(DsMap_CreateFromPairs({{"k", 2, nullptr}}), 75);
    Async_ProcessRequests();
    ASSERT_EQ(g_Seen.size(), 1u) << "65 is no asynchronous event";
    EXPECT_EQ(g_Seen[0].event, 75);
    EXPECT_EQ(DsMap_GetByIndex(0), nullptr) << "both maps were destroyed";
}

// The first pass logs one instance, which creates a second; the next pass logs both, giving 2.
TEST_F(AsyncEvents, InstancesMadeDuringTheEventWaitForTheNextOne)
{
    Instance_Create(0, 0, 0);
    g_MakeOnEvent = true;
    Async_PostMap(DsMap_CreateFromPairs({{"k", 1, nullptr}}), 75);
    Async_ProcessRequests();
    EXPECT_EQ(g_Seen.size(), 1u) << "made after the dispatch began";
    g_Seen.clear();
    Async_PostMap(DsMap_CreateFromPairs({{"k", 1, nullptr}}), 75);
    Async_ProcessRequests();
    EXPECT_EQ(g_Seen.size(), 2u);
}

TEST_F(AsyncEvents, TheFrameRaisesNetworkingEventsAtOnceWithTheirOwnMap)
{
    CInstance* listener = Instance_Create(0, 0, 0);
    Instance_Create(1, 0, 0);
    CInstance* child = Instance_Create(2, 0, 0);
    Builtin_FreeAll();
    Network_RegisterBuiltins();
    // The slot index doubles as the socket's id, which the event later reports under "id".
    const int32_t socket = Network_AllocSlot();
    auto* udp = new qxSocket(kSocketUdp);
    udp->id = socket;
    udp->AllocReceiveBlock(kSocketReceiveBlock);
    g_SocketSlots[socket].socket = udp;
    ASSERT_EQ(udp->CreateDescriptorAs(true), 0);
    ASSERT_EQ(udp->Bind(0), 0);
    const int port = Test_BoundPort(udp->descriptor);
    Test_SendDatagram(port, "net!");
    g_NetworkBytes.clear();
    // The datagram's arrival is not tied to a particular frame, so this steps until something is
    // logged, giving up after 200 frames.
    for (int frame = 0; frame < 200 && g_Seen.empty(); ++frame) Run_FrameStep();
    Builtin_FreeAll();
    ASSERT_EQ(g_Seen.size(), 2u) << "the listener and its child, not the other object";
    for (const Seen& s : g_Seen) {
        EXPECT_EQ(s.event, 68);
        EXPECT_EQ(s.status, 3) << "a data event";
        EXPECT_EQ(s.id, socket);
        EXPECT_EQ(s.map, g_NetworkEventMap);
    }
    EXPECT_EQ(g_Seen[0].instance, listener->id);
    EXPECT_EQ(g_Seen[1].instance, child->id);
    // Two listeners each appended the same four bytes.
    EXPECT_EQ(g_NetworkBytes, "net!net!");
    EXPECT_EQ(g_AsyncLoadMap, -1);
    EXPECT_EQ(Buffer_TableCount() > 0 ? Buffer_GetByIndex(0) : nullptr, nullptr) << "the event's buffer is gone";
}

// Two frames must give age 2, where advancing twice a frame would give 4; the manual system stays
// at 0. Particles are freed at both ends because the fixture's TearDown does not do it.
TEST_F(AsyncEvents, TheFrameAdvancesAutomaticParticleSystemsOnce)
{
    Particle_FreeAll();
    const int32_t ps = ParticleSystem_Create(-1, 1), manual = ParticleSystem_Create(-1, 1);
    const int32_t t = ParticleType_Create();
    ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
    ParticleSystem_CreateParticles(manual, 0, 0, t, 1);
    ParticleSystem_SetAutoUpdate(manual, false);
    Run_FrameStep();
    Run_FrameStep();
    EXPECT_EQ(ParticleSystem_Get(ps)->particles[0].age, 2);
    EXPECT_EQ(ParticleSystem_Get(manual)->particles[0].age, 0);
    Particle_FreeAll();
}

}  // namespace
