// Leaderboards named by text: each board is searched for once and its handle
// kept; requests made while the search runs wait in a queue and go out when
// the board is found. Results reach scripts as asynchronous events.
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/code/builtin_result.h"
#include "runner/core/base64.h"
#include "runner/steam/steam_internal.h"
#include "runner/steam/steam_layer.h"

namespace {

constexpr int32_t kSteamAsyncEvent = 69;
constexpr int32_t kMaxEntries = 100;
// 64 details of 4 bytes each make the 256 bytes of kMaxDetailBytes.
constexpr int32_t kMaxDetails = 64;
constexpr int32_t kMaxDetailBytes = 256;

// Names live in 128-byte fields: longer ones are cut alike for keeping and
// for comparing.
std::string BoardName(const char* name)
{
    std::string s = name ? name : "";
    // 127 bytes leave room for the terminator. Two names that agree in their first 127 bytes
    // therefore mean the same board.
    if (s.size() > 127) s.resize(127);
    return s;
}

// Exists from the first search on. The handle counts only once found is true; createRequested
// stops a second creating search but not the first one after a plain search.
struct LeaderboardRecord {
    uint64_t handle = 0;
    std::string name;
    bool found = false;
    bool createRequested = false;
};

// Holds one download's result until its event is built. It belongs to the request as userData and
// goes with it in FreePayload; entries[i] and details[i] describe the same row.
struct DownloadPayload {
    uint64_t board = 0;
    char name[128] = {};
    int32_t count = 0;
    LeaderboardEntry_t entries[kMaxEntries] = {};
    struct {
        int32_t count;
        int32_t details[kMaxDetails];
    } details[kMaxEntries] = {};
};

// isUpload decides which fields count: score, postId and details for an upload; type, start, end
// and download for a download. The request pointer is only borrowed, so dropping an item from the
// queue does not free the request.
struct PendingBoardRequest {
    std::string name;
    bool isUpload = false;
    int32_t type = 0;
    int32_t score = 0;
    int32_t start = 0;
    int32_t end = 0;
    HTTP_REQ_CONTEXT* download = nullptr;
    int32_t postId = 0;
    std::vector<int32_t> details;
};

std::vector<LeaderboardRecord>* g_Boards = nullptr;
// Being sent from the front, scores 10 and 20 queued in that order go out as 20, then 10; as
// queued uploads keep the best score, the order does not change which one stays.
std::list<PendingBoardRequest> g_Queue;  // newest first
int32_t g_NextPostId = 1;

// The name must already be cut by BoardName. The pointer goes into the vector, so adding or
// removing a record can make it stale.
LeaderboardRecord* FindRecord(const std::string& name)
{
    if (!g_Boards) return nullptr;
    for (LeaderboardRecord& r : *g_Boards)
        if (r.name == name) return &r;
    return nullptr;
}

// The last record moves into the gap, so order is not kept and pointers from FindRecord must not
// be used afterwards. With the record gone, the next request for that name starts a new search.
void RemoveRecord(const std::string& name)
{
    LeaderboardRecord* r = FindRecord(name);
    if (!r) return;
    *r = g_Boards->back();
    g_Boards->pop_back();
}

const char* NameOf(uint64_t board)
{
    const char* name = Steam_UserStatsInterface()->GetLeaderboardName(board);
    return name ? name : "";
}

// httpStatus carries this layer's own result word, 1 or -1, and not an HTTP code. It is written
// before the status, so a request marked complete already has its result.
void CompleteDownload(HTTP_REQ_CONTEXT* request, int32_t statusWord)
{
    request->httpStatus = statusWord;
    request->status = kAsyncComplete;
}

// One running search. It keeps the name and the arguments because an I/O failure issues the same
// call again, and it lives until OnFind forgets it or the layer shuts down.
class CLeaderboardFindHandler {
public:
    CLeaderboardFindHandler(const std::string& name, bool create, int32_t sort, int32_t display)
        : name_(name), create_(create), sort_(sort), display_(display)
    {
        Issue();
    }
    void Issue()
    {
        ISteamUserStats* stats = Steam_UserStatsInterface();
        result_.Set(create_ ? stats->FindOrCreateLeaderboard(name_.c_str(), sort_, display_)
                            : stats->FindLeaderboard(name_.c_str()));
    }
    void OnFind(LeaderboardFindResult_t* p, bool ioFailure);

private:
    std::string name_;
    bool create_;
    int32_t sort_;
    int32_t display_;
    CCallResult<CLeaderboardFindHandler, LeaderboardFindResult_t> result_{this, &CLeaderboardFindHandler::OnFind};
};

std::vector<CLeaderboardFindHandler*> g_FindHandlers;

// Handlers call this from inside their own result member, so it must be the last thing they do:
// the delete also destroys the CCallResult that is running. That holds because CCallResult::Run
// clears its call before the member runs and touches nothing after it.
template <class Handler>
void Forget(std::vector<Handler*>& handlers, Handler* h)
{
    for (size_t i = 0; i < handlers.size(); ++i)
        if (handlers[i] == h) {
            handlers[i] = handlers.back();
            handlers.pop_back();
            break;
        }
    delete h;
}

// Ties the result of one upload to the post id the script was given, which comes back as "post_id"
// in the event.
class CLeaderboardUploadHandler {
public:
    CLeaderboardUploadHandler(int32_t postId, SteamAPICall_t call) : postId_(postId) { result_.Set(call); }
    void OnUpload(LeaderboardScoreUploaded_t* p, bool ioFailure);

private:
    int32_t postId_;
    CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> result_{this,
                                                                             &CLeaderboardUploadHandler::OnUpload};
};
std::vector<CLeaderboardUploadHandler*> g_UploadHandlers;

// Keeps the request's id instead of a pointer, since the request may be gone when the result
// arrives; OnDownload looks it up again.
class CLeaderboardDownloadHandler {
public:
    CLeaderboardDownloadHandler(int32_t id, SteamAPICall_t call) : id_(id) { result_.Set(call); }
    void OnDownload(LeaderboardScoresDownloaded_t* p, bool ioFailure);

private:
    int32_t id_;
    CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> result_{
        this, &CLeaderboardDownloadHandler::OnDownload};
};
std::vector<CLeaderboardDownloadHandler*> g_DownloadHandlers;

// The handler can be built after the call has been made, because results are delivered only while
// the library's callbacks run, not during this function.
void SendUpload(uint64_t board, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t postId)
{
    const SteamAPICall_t call = Steam_UserStatsInterface()->UploadLeaderboardScore(
        board, method, score, details.empty() ? nullptr : details.data(), int32_t(details.size()));
    g_UploadHandlers.push_back(new CLeaderboardUploadHandler(postId, call));
}

void SendDownload(uint64_t board, int32_t id, int32_t type, int32_t start, int32_t end)
{
    const SteamAPICall_t call = Steam_UserStatsInterface()->DownloadLeaderboardEntries(board, type, start, end);
    g_DownloadHandlers.push_back(new CLeaderboardDownloadHandler(id, call));
}

// Walks the whole queue and not just one board's items: whatever has a found board is sent and
// erased, and the rest keeps waiting for its own search.
void Leaderboard_SendQueued()
{
    for (auto it = g_Queue.begin(); it != g_Queue.end();) {
        const LeaderboardRecord* r = FindRecord(it->name);
        if (!r || !r->found) {
            ++it;
            continue;
        }
        const uint64_t board = r->handle;
        if (it->isUpload) {
            g_DebugConsole->Output("Sending queued LB post: %s, %d \n", NameOf(board), it->score);
            // A queued upload keeps the best score whatever the script asked.
            SendUpload(board, 1, it->score, it->details, it->postId);
        } else {
            g_DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", NameOf(board), it->download->id,
                                   it->type, it->start, it->end);
            SendDownload(board, it->download->id, it->type, it->start, it->end);
        }
        it = g_Queue.erase(it);
    }
}

void CLeaderboardFindHandler::OnFind(LeaderboardFindResult_t* p, bool ioFailure)
{
    LeaderboardRecord* r = FindRecord(name_);
    // A plain and a creating search can run for one name at once; if one ends as not found, it
    // removes the record that the other looks for here.
    if (!r) {
        g_DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", name_.c_str());
        return Forget(g_FindHandlers, this);
    }
    // The retry has no limit. Record, handler and queued requests all stay as they are until an
    // answer comes, and p is not read.
    if (ioFailure) {
        g_DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", name_.c_str());
        return Issue();
    }
    if (!p->found) {
        g_DebugConsole->Output("Failed to find leaderboard \"%s\"\n", name_.c_str());
        for (auto it = g_Queue.begin(); it != g_Queue.end();) {
            if (it->name != name_) {
                ++it;
                continue;
            }
            // A queued download is completed as failed, so its script still gets an event with
            // status -1. A queued upload leaves the queue without one.
            if (!it->isUpload) CompleteDownload(it->download, -1);
            it = g_Queue.erase(it);
        }
        // Comes before Forget, because name_ dies with this handler.
        RemoveRecord(name_);
        return Forget(g_FindHandlers, this);
    }
    g_DebugConsole->Output("found leaderboard: %s\n", name_.c_str());
    r->handle = p->board;
    // Set before the queue is sent, as Leaderboard_SendQueued skips boards not yet found.
    r->found = true;
    Leaderboard_SendQueued();
    Forget(g_FindHandlers, this);
}

void CLeaderboardUploadHandler::OnUpload(LeaderboardScoreUploaded_t* p, bool ioFailure)
{
    const char* name = NameOf(p->board);
    // A score that was accepted but did not beat the kept one gives success 1 and updated 0;
    // "updated" is 1 only together with success.
    const bool success = !ioFailure && p->success;
    if (ioFailure)
        g_DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", p->score, name);
    else if (!p->success)
        g_DebugConsole->Output("Failed to upload score %d to \"%s\"\n", p->score, name);
    else if (p->scoreChanged)
        g_DebugConsole->Output("uploaded score %d to lb %s - score was updated\n", p->score, name);
    else
        g_DebugConsole->Output("uploaded score %d to lb %s - score was not updated\n", p->score, name);
    const int32_t map = DsMap_CreateFromPairs({{"event_type", 0, "leaderboard_upload"},
                                               {"lb_name", 0, name},
                                               {"success", success ? 1.0 : 0.0, nullptr},
                                               {"updated", success && p->scoreChanged ? 1.0 : 0.0, nullptr},
                                               {"post_id", double(postId_), nullptr},
                                               {"score", double(p->score), nullptr}});
    // Posted at once, whereas a download's event is built later from its request in the async
    // list.
    Async_PostMap(map, kSteamAsyncEvent);
    Forget(g_UploadHandlers, this);
}

// Null when no request has the id. The lock is held for the walk over the list only.
HTTP_REQ_CONTEXT* FindRequest(int32_t id)
{
    HttpLock http;
    for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

void CLeaderboardDownloadHandler::OnDownload(LeaderboardScoresDownloaded_t* p, bool ioFailure)
{
    HTTP_REQ_CONTEXT* request = FindRequest(id_);
    if (!request) {
        g_DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        return Forget(g_DownloadHandlers, this);
    }
    if (ioFailure) {
        g_DebugConsole->Output("Download leaderboard scores: IO Failure\n");
        // The payload stays as it was created; the event for a failed request does not read it.
        CompleteDownload(request, -1);
        return Forget(g_DownloadHandlers, this);
    }
    // The id came from Leaderboard_Download, which gives its requests a DownloadPayload as
    // userData, so the cast fits.
    auto* payload = static_cast<DownloadPayload*>(request->userData);
    payload->board = p->board;
    // The payload starts zeroed and at most 127 bytes are copied, so the last byte remains the
    // terminator.
    std::strncpy(payload->name, NameOf(p->board), sizeof payload->name - 1);
    // Keeps the count within the fixed arrays: 250 entries become 100 and -1 becomes 0.
    payload->count = p->entryCount < 0 ? 0 : p->entryCount > kMaxEntries ? kMaxEntries : p->entryCount;
    g_DebugConsole->Output("got scores for lb:%s %d entries\n", payload->name, payload->count);
    for (int32_t i = 0; i < payload->count; ++i) {
        LeaderboardEntry_t& e = payload->entries[i];
        Steam_UserStatsInterface()->GetDownloadedLeaderboardEntry(p->entries, i, &e, payload->details[i].details,
                                                                  kMaxDetails);
        // The count reported can exceed the room offered for details. EntriesText uses it as a
        // length to read, so it is held between 0 and 64.
        if (e.detailCount > kMaxDetails) e.detailCount = kMaxDetails;
        if (e.detailCount < 0) e.detailCount = 0;
        payload->details[i].count = e.detailCount;
    }
    // Last, since a complete request may have its event built from the payload.
    CompleteDownload(request, 1);
    Forget(g_DownloadHandlers, this);
}

// Quotes and backslashes in a name get a backslash; nothing else is escaped.
void AppendEscaped(std::string& out, const char* text)
{
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
}

// Writes the rows as JSON text, for example { "name":"Ann" , "score":50 , "rank":1 }, with a
// "data" field only for rows that have details. No rows give an empty array, and without the
// friends interface the names are empty.
std::string EntriesText(const DownloadPayload& payload)
{
    ISteamFriends* friends = Steam_Friends();
    std::string text = "{\n\"entries\": [\n";
    for (int32_t i = 0; i < payload.count; ++i) {
        const LeaderboardEntry_t& e = payload.entries[i];
        text += "{ \"name\":\"";
        AppendEscaped(text, friends ? friends->GetFriendPersonaName(e.user) : "");
        text += "\" , \"score\":" + std::to_string(e.score) + " , \"rank\":" + std::to_string(e.globalRank);
        const int32_t count = payload.details[i].count;
        if (count > 0) {
            // Base64 turns each started group of 3 bytes into 4 characters, plus one byte for the
            // terminator: 1 detail is 4 bytes, (4 + 2) / 3 = 2 groups, 8 characters, 9 bytes of
            // room; 64 details need 345.
            std::string data(size_t(4 * ((count * 4 + 2) / 3)) + 1, '\0');
            Base64_Encode(reinterpret_cast<const unsigned char*>(payload.details[i].details), size_t(count) * 4,
                          data.data());
            // Copied through c_str() to drop the terminator byte, which would otherwise end up
            // inside the JSON text.
            text += ", \"data\":\"" + std::string(data.c_str()) + "\" }";
        } else {
            text += " }";
        }
        // JSON allows no comma after the last row.
        text += i + 1 < payload.count ? ",\n" : "\n";
    }
    return text + "]}";
}

// Turns a completed request into the event's map: a result word of 1 gives status 0 with the rows,
// anything else gives status -1 without name or rows. The return value says which event receives
// the map.
int32_t Leaderboard_BuildDownloadEvent(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex)
{
    const auto* payload = static_cast<const DownloadPayload*>(userData);
    if (request->httpStatus == 1) {
        const std::string entries = EntriesText(*payload);
        *mapIndex = DsMap_CreateFromPairs({{"id", double(request->id), nullptr},
                                           {"event_type", 0, "leaderboard_download"},
                                           {"status", 0, nullptr},
                                           {"lb_name", 0, payload->name},
                                           {"num_entries", double(payload->count), nullptr},
                                           {"entries", 0, entries.c_str()}});
    } else {
        *mapIndex = DsMap_CreateFromPairs({{"id", double(request->id), nullptr},
                                           {"event_type", 0, "leaderboard_download"},
                                           {"status", -1, nullptr},
                                           {"lb_name", 0, nullptr},
                                           {"num_entries", 0, nullptr},
                                           {"entries", 0, nullptr}});
    }
    return kSteamAsyncEvent;
}

void FreePayload(HTTP_REQ_CONTEXT* request)
{
    delete static_cast<DownloadPayload*>(request->userData);
    request->userData = nullptr;
}

// True means the handle can be used now; false means the caller has to queue its request. A name
// seen before starts no second search, and since the answer comes in a later callback run, the
// caller has time to queue.
bool Leaderboard_Find(const std::string& name, uint64_t* handle)
{
    if (LeaderboardRecord* r = FindRecord(name)) {
        *handle = r->handle;
        return r->found;
    }
    g_Boards->push_back(LeaderboardRecord{0, name, false, false});
    g_FindHandlers.push_back(new CLeaderboardFindHandler(name, false, 0, 0));
    return false;
}

// A found board answers at once, and a running creating search is left alone. After a plain search
// only, the record is marked and a creating search starts beside it. The sort and display of later
// calls have no effect while the record stays.
bool Leaderboard_FindOrCreate(const std::string& name, int32_t sort, int32_t display, uint64_t* handle)
{
    LeaderboardRecord* r = FindRecord(name);
    if (r && r->found) {
        *handle = r->handle;
        return true;
    }
    if (r && r->createRequested) return false;
    if (r)
        r->createRequested = true;
    else
        g_Boards->push_back(LeaderboardRecord{0, name, false, true});
    g_FindHandlers.push_back(new CLeaderboardFindHandler(name, true, sort, display));
    return false;
}

void Leaderboard_Upload(Value* result, const char* nameArg, int32_t score, int32_t bufferIndex, bool force)
{
    if (!Steam_LoggedOn()) {
        g_DebugConsole->Output("Upload score failed: must be logged on\n");
        return Result_SetReal(result, -1.0);
    }
    std::vector<int32_t> details;
    // A negative index means no buffer. An index that names none, or an empty buffer, still
    // uploads the score, just without details.
    if (bufferIndex >= 0) {
        IBuffer* buffer = Buffer_GetByIndex(bufferIndex);
        if (!buffer) {
            g_DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        } else if (buffer->usedSize > 0) {
            int32_t size = buffer->usedSize;
            if (size > kMaxDetailBytes) {
                g_DebugConsole->Output(
                    "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                    size);
                size = kMaxDetailBytes;
            }
            // Rounded up to whole values and zero-filled: 10 bytes give (10 + 3) / 4 = 3 values,
            // the last two bytes being 0.
            details.assign(size_t(size + 3) / 4, 0);
            std::memcpy(details.data(), buffer->data, size_t(size));
        }
    }
    const std::string name = BoardName(nameArg);
    const int32_t postId = g_NextPostId;
    uint64_t board = 0;
    if (Leaderboard_Find(name, &board)) {
        // 2 replaces the kept score even with a worse one; 1 keeps the best.
        SendUpload(board, force ? 2 : 1, score, details, postId);
    } else {
        PendingBoardRequest q;
        q.name = name;
        q.isUpload = true;
        q.score = score;
        q.postId = postId;
        q.details = std::move(details);
        g_Queue.push_front(std::move(q));
    }
    // Sent and queued uploads both use up an id, so the script can match the later event in either
    // case. Calls refused while logged off do not.
    ++g_NextPostId;
    Result_SetReal(result, double(postId));
}

void Leaderboard_Download(Value* result, const char* nameArg, int32_t type, int32_t start, int32_t end)
{
    if (!Steam_LoggedOn()) {
        g_DebugConsole->Output("Download scores failed: must be logged on\n");
        return Result_SetReal(result, -1.0);
    }
    // Created before the board is looked up, so the script gets its id whether the download starts
    // now or waits. The request takes over the payload and releases it through FreePayload.
    auto* request =
        new HTTP_REQ_CONTEXT(nullptr, 0, Leaderboard_BuildDownloadEvent, FreePayload, new DownloadPayload(), false);
    const int32_t id = request->id;
    const std::string name = BoardName(nameArg);
    uint64_t board = 0;
    if (Leaderboard_Find(name, &board)) {
        SendDownload(board, id, type, start, end);
    } else {
        PendingBoardRequest q;
        q.name = name;
        q.type = type;
        q.start = start;
        q.end = end;
        q.download = request;
        g_Queue.push_front(std::move(q));
    }
    Result_SetReal(result, double(id));
}

}  // namespace

// Has to run before any search, as the find functions add to g_Boards without a null test. Post
// ids start again at 1.
void Leaderboards_Init()
{
    g_Boards = new std::vector<LeaderboardRecord>();
    g_Boards->reserve(64);
    g_NextPostId = 1;
}

// Must run while the library is loaded: deleting a handler cancels its outstanding call there. The
// loops delete directly because Forget would rearrange the vector being walked. Clearing the queue
// completes no waiting download.
void Leaderboards_Shutdown()
{
    for (CLeaderboardFindHandler* h : g_FindHandlers) delete h;
    for (CLeaderboardUploadHandler* h : g_UploadHandlers) delete h;
    for (CLeaderboardDownloadHandler* h : g_DownloadHandlers) delete h;
    g_FindHandlers.clear();
    g_UploadHandlers.clear();
    g_DownloadHandlers.clear();
    delete g_Boards;
    g_Boards = nullptr;
    g_Queue.clear();
}

void F_SteamCreateLeaderboard(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    if (!Steam_LoggedOn()) {
        g_DebugConsole->Output("Create leaderboard failed: must be logged on\n");
        return Result_SetReal(result, 0.0);
    }
    uint64_t board = 0;
    Leaderboard_FindOrCreate(BoardName(Arg_GetString(args, 0)), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &board);
    // 1 says the request was accepted, not that the board exists; the search's outcome goes to the
    // log. 0 means not logged on and -1 that the layer is off.
    Result_SetReal(result, 1.0);
}

void F_SteamUploadScore(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    // -1 stands for no buffer, and false keeps the best score.
    Leaderboard_Upload(result, Arg_GetString(args, 0), Arg_GetInt32(args, 1), -1, false);
}

void F_SteamUploadScoreExt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Leaderboard_Upload(result, Arg_GetString(args, 0), Arg_GetInt32(args, 1), -1, Arg_GetBool(args, 2));
}

void F_SteamUploadScoreBuffer(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Leaderboard_Upload(result, Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), false);
}

void F_SteamUploadScoreBufferExt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Leaderboard_Upload(result, Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                       Arg_GetBool(args, 3));
}

void F_SteamDownloadScores(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    // Type 0 counts ranks over the whole board, so 1 and 10 ask for the top ten. A wider range
    // still delivers at most kMaxEntries rows.
    Leaderboard_Download(result, Arg_GetString(args, 0), 0, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_SteamDownloadScoresAroundUser(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    // Type 1 counts from the user's own rank: -4 and 5 ask for four rows above, the user and five
    // below.
    Leaderboard_Download(result, Arg_GetString(args, 0), 1, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_SteamDownloadFriendsScores(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    // Type 2 asks for the user's friends, for whom Steam ignores the range, hence the zeros.
    Leaderboard_Download(result, Arg_GetString(args, 0), 2, 0, 0);
}
