// The remote debugger link: a debugger on this machine logs in over one TCP
// connection, pauses and steps the game and reads its state. Nothing listens
// unless the command line names a port; every entry point then returns at once.
#pragma once
#include <cstdint>
#include <string>

#include "runner/debug/debug_handles.h"

class IBuffer;
class qxSocket;
class qxServer;

struct DebugLinkSettings {
    int32_t port = -1;                   // -debugport; negative: no link
    std::string address = "127.0.0.1";   // -debugaddress
    bool waitForDebugger = false;        // -debugwait
    int32_t pingPort = -1;               // -debugping; negative: no ping
};
extern DebugLinkSettings g_DebugLinkSettings;

// Opens the link when the settings name a port and the game was built for
// the debugger. The login secret goes to a file only the user can read.
void Debug_InitRemoteInterface();
// Closes the server and removes the secret file.
void Debug_ShutdownRemoteInterface();

bool Debug_IsConnected();
void Debug_SetConnected(bool connected);
void Debug_SetPaused(bool paused);
void Debug_StartStep(int32_t kind);
void Debug_Quit();
void Debug_Tick();
void Debug_SendPing();
void Debug_DestroyPingSocket();
void Debug_ResetBreakpoints();

void ProcessDebugPacket(IBuffer* reply, const uint8_t* packet, int32_t size, qxSocket* client);
void Debug_HandleReadCommand(int32_t command, qxSocket* client, IBuffer* reply, const uint8_t* packet, int32_t size);
void Debug_ReadCommand(int32_t command, IBuffer* reply, IBuffer* request);
void Debug_SocketSend(qxSocket* client, const void* data, int32_t length);
// A reply from the buffer's start: the signature and a size to come.
void Debug_BeginReply(IBuffer* reply);
// Writes the reply's size at offset 4 and returns it.
int32_t Debug_EndReply(IBuffer* reply);
// The debug-information file read beside the game, whole, after the
// signature and the size (a single 0 word when there is none).
void Debug_SendQXDebug(qxSocket* client, IBuffer* reply);
// The game-structure packet: code units, objects and their events, scripts,
// names, room and instance creation codes, timelines. Each one sent starts a
// clear table of global names sent.
void Debug_SendGameStructure(qxSocket* client, IBuffer* reply);
void Debug_WriteCodeSection(IBuffer* reply);
void Debug_WriteObjectSection(IBuffer* reply);
void Debug_WriteScriptSection(IBuffer* reply);
void Debug_WriteNameSection(IBuffer* reply);
void Debug_WriteRoomCodeSection(IBuffer* reply);
void Debug_WriteTimelineSection(IBuffer* reply);

// ---- breakpoints: positions in bytecode are handles, never addresses ----
constexpr int32_t kDebugBreakpointSlots = 256;
// A unit's base names its code index + 1 in the high word (with the top bit
// set; units without a code index: their code-table position + 1); a
// position is base + byte offset. 0 for units without bytecode.
struct CCode;
uint64_t Debug_UnitHandle(const CCode* unit, int32_t offset = 0);
// The same for the unit at a code-table position.
uint64_t Debug_CodeHandle(int32_t codePosition, int32_t offset);
// The instruction word a handle names, or null when the handle is no
// instruction start of a loaded unit.
uint8_t* Debug_ResolveCodeHandle(uint64_t handle);
void Debug_InitBreakpoints();
void Debug_AddBreakpoint(uint8_t* address, uint32_t conditionLength, const uint8_t* condition);
bool Debug_HasBreakpoint(const uint8_t* address);
void Debug_RemoveBreakpoint(const uint8_t* address);
void Debug_ClearBreakpoints();
void Debug_ArmBreakpoints();
void Debug_DisarmBreakpoints();
int32_t Debug_BreakpointCount();
// Copies bytecode with the instructions that armed breakpoints cover put back.
void Debug_CopyCode(const uint8_t* code, int32_t length, uint8_t* out);
void Debug_CmdSetBreakpoints(const uint8_t* packet, int32_t size);
// True when the debugger asked for a step, false when the game resumed.
bool Debug_PausedLoop();

// Around a modal dialog: while a debugger is connected, a thread serves the
// link every 16 milliseconds until the dialog ends.
void Debug_StartModalKeepAlive();
void Debug_StopModalKeepAlive();
bool Debug_KeepAliveRunning();
// True on the keep-alive thread itself.
bool Debug_OnKeepAliveThread();

// ---- state the tests and the main loop look at ----
struct DebugLinkState {
    qxServer* server = nullptr;
    bool connected = false;
    bool quitRequested = false;
    bool waitForDebugger = false;
    bool breakpointsReceived = false;
    int64_t lastServiceTime = 0;
    int32_t selectedInstance = -1;
    int32_t pingSocket = -1;
    bool pingOn = false;
    std::string pingAddress;
    int32_t pingPort = 0;
    int64_t lastPingTime = 0;
    std::string loginFile;  // empty while no link is open
    uint64_t services = 0;  // passes of the per-frame service
};
extern DebugLinkState g_DebugLink;
// The port the server listens on (after binding port 0, the one chosen).
int32_t Debug_ServerPort();
// Called at each pass of the paused loop (0 for the first pass of a pause)
// before the socket is serviced.
extern void (*Debug_PausedLoopHook)(int32_t pass);

// ---- encodings of reply fields (little-endian, no gaps) ----
void Debug_WriteU32(IBuffer* reply, uint32_t v);
void Debug_WriteU64(IBuffer* reply, uint64_t v);
void Debug_WriteF64(IBuffer* reply, double v);
// u32 length + 1, the bytes, a zero; null is sent as "<null>".
void Debug_WriteString(IBuffer* reply, const char* text);
// u32 n, the bytes, zeros up to a multiple of four.
void Debug_WriteBytes(IBuffer* reply, const uint8_t* data, uint32_t n);
// u32 n then n bytes from the request; a new block the caller frees with
// delete[], null for n 0 or when the request holds fewer bytes.
uint8_t* Debug_ReadBytes(IBuffer* request, uint32_t* n);
struct Value;
// The kind word, then the payload; arrays, pointers and objects as handles.
void Debug_WriteValue(const Value* value, IBuffer* reply);
// The opaque handle a reply names a runtime array, pointer or object by;
// kind is the value kind that named it (6: object).
uint64_t Debug_HandleOf(const void* thing, uint32_t kind = 6);
// A handle back to what it named while that still lives, when it was named
// as that kind; null otherwise.
const void* Debug_Lookup(uint64_t handle, uint32_t kind = 6);
int32_t Debug_WritePageHeader(IBuffer* reply, int32_t size, int32_t* start);
void Debug_WriteDsPage(IBuffer* reply, int32_t kind, int32_t index, int32_t start);
void Debug_CmdBufferPage(IBuffer* reply, IBuffer* request);
void Debug_CmdUpdate(IBuffer* reply, IBuffer* request);

// ---- tags and captured output for the update ----
constexpr int32_t kDebugMaxTags = 4096;
constexpr int32_t kDebugCaptureSize = 32768;
// Kept only while the link is open and the game has the layer format.
void Debug_AddTag(uint32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Debug_CaptureOutput(const char* text);
void Debug_WriteCapturedOutput(IBuffer* reply);
// A script error while a debugger is connected: no window; the game waits
// in the paused loop with the text for the debugger. False when no debugger
// is connected.
bool Debug_TakeError(const char* text);
// The waiting error text as a text field (empty when none), then forgets it.
void Debug_WriteLastError(IBuffer* reply);
int32_t Debug_TagCount();
// Forgets the samples, tags and output gathered for an update.
void Debug_ResetUpdateState();
// One frame's speed value for the update.
void Debug_RecordSpeedSample(float value);
uint64_t Debug_HeapBytesInUse();

// ---- edits of one data-structure element; false changes nothing ----
bool Debug_SetDsListItem(int32_t index, int32_t position, const Value* value);
bool Debug_SetDsStackItem(int32_t index, int32_t position, const Value* value);
bool Debug_SetDsQueueItem(int32_t index, int32_t position, const Value* value);
bool Debug_SetDsPriorityItem(int32_t index, int32_t position, const Value* value);
bool Debug_SetDsMapItem(int32_t index, int32_t position, const Value* value);
bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const Value* value);
void Debug_CmdSetDsElement(IBuffer* reply, IBuffer* request);
void Debug_WriteDsCounts(IBuffer* reply);
// The heap bytes in use less the link's own buffers, then u64 0.
void Debug_WriteMemoryFigure(IBuffer* reply);

// ---- the debug state, instances and runtime objects ----
struct CInstance;
struct QXObjectBase;
struct VMExecContext;
// The game-structure packet starts a clear table of global names sent.
void Debug_ResetNamesSent(int32_t slots);
// True when the global's name goes out now (and is marked as sent).
bool Debug_MarkNameSent(int32_t slot);
void Debug_WriteVarSlots(IBuffer* reply, const QXObjectBase* object, bool requested, int32_t idOffset);
void Debug_WriteInstanceVars(IBuffer* reply, const QXObjectBase* object, bool requested, int32_t idOffset);
void Debug_WriteGlobals(IBuffer* reply, bool requested);
void Debug_WriteInstanceList(IBuffer* reply, bool requested);
void Debug_WriteGameInfo(IBuffer* reply, bool requested);
void Debug_WriteGraphicsIds(IBuffer* reply, bool wanted);
void Debug_WriteVMCallStack(IBuffer* reply, const VMExecContext* record, bool requested);
void Debug_WriteStateBrief(IBuffer* reply, int32_t flags);
void Debug_WriteState(IBuffer* reply, int32_t flags);
void Debug_CmdDebugState(IBuffer* reply, IBuffer* request);
void Debug_WriteInstanceDetail(IBuffer* reply, CInstance* instance);
void Debug_WriteObjectProperties(IBuffer* reply, QXObjectBase* object, bool requested);
void Debug_CmdInstanceDetail(IBuffer* reply, IBuffer* request);
void Debug_CmdObjectProperties(IBuffer* reply, IBuffer* request);
void Debug_CmdArrayRows(IBuffer* reply, IBuffer* request);
void Debug_CmdImages(IBuffer* reply, IBuffer* request);
// The request's next u32 (0 and false when it has run out, which ends it).
bool Debug_Read32(IBuffer* request, uint32_t* out);
// A count no more than the bytes left could hold at perItem bytes each; a
// negative one reads 0.
int32_t Debug_ReadCount(IBuffer* request, int32_t perItem);
// One expression record from the request, run over the paused run's self,
// other and locals (a kept instance of its own otherwise). The result is
// the string "Unable to evaluate" when the record is malformed or the code
// raised an error; true then.
bool Debug_EvaluateExpression(Value* result, IBuffer* request);
bool Debug_EvaluateCondition(const uint8_t* bytes, uint32_t length, Value* result);
void Debug_CmdEvaluateWatches(IBuffer* request, IBuffer* reply);
// While paused: a left-button press selects the first active instance under
// the mouse (-1 when none).
void Debug_PickInstance();
