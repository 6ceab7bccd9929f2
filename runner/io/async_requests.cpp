/*
 * Keeps a linked list of pending requests and, once per pass, runs their work and raises the
 * events of those that are receiving or complete. A posted map becomes a request that is complete
 * from the start, so it travels the same path as a transfer. The list and the id counter are
 * shared between threads under HttpMutex, which is taken before the data structures' lock. Events
 * run with both locks held and may change the list, so the pass unlinks a finished request before
 * raising its event.
 */
#include "runner/io/async_requests.h"

#include <cstring>

#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/core/thread.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/buffer_table.h"
#include "runner/io/http.h"

namespace {

HTTP_REQ_CONTEXT* g_Head = nullptr;
int32_t g_NextId = 0;

Mutex* HttpMutex()
{
    // Posting may come first from another thread: a function-local static is
    // made exactly once.
    static Mutex* m = [] {
        static Mutex mutex = {nullptr};
        Mutex_Create(&mutex, "HttpMutex");
        return &mutex;
    }();
    return m;
}

// Owned by the request through userData and freed by PostedMapCleanup.
struct AsyncPostData {
    int32_t mapIndex;
    int32_t eventNumber;
    int32_t bufferIndex;
};

int32_t PostedMapResult(HTTP_REQ_CONTEXT*, void* data, int32_t* mapIndex)
{
    const auto* d = static_cast<const AsyncPostData*>(data);
    *mapIndex = d->mapIndex;
    return d->eventNumber;
}

// After a normal pass the map has already been destroyed with its event. Under Async_DestroyAll no
// event ran, so the map is released here.
void PostedMapCleanup(HTTP_REQ_CONTEXT* request)
{
    auto* d = static_cast<AsyncPostData*>(request->userData);
    if (!d) return;
    {
        DsLock lock;
        DsMap_DestroyIndex(d->mapIndex);  // an emptied slot is left alone
    }
    // An index of -1 means no buffer, and the lookup covers one that has been deleted meanwhile.
    if (d->bufferIndex >= 0 && Buffer_GetByIndex(d->bufferIndex)) Buffer_DeleteByIndex(d->bufferIndex);
    MEM_FREE(d);
    request->userData = nullptr;
}

HTTP_REQ_CONTEXT* Post(int32_t mapIndex, int32_t bufferIndex, int32_t eventNumber)
{
    auto* data = static_cast<AsyncPostData*>(MEM_ALLOC(sizeof(AsyncPostData)));
    *data = {mapIndex, eventNumber, bufferIndex};
    // Linked at the tail, so maps posted one after another raise their events in that order.
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, PostedMapResult, PostedMapCleanup, data, true);
    // The constructor leaves the status at kAsyncCreated; the pass raises the event only once it
    // reads complete.
    request->status = kAsyncComplete;
    return request;
}

// Events run during the walk may link new requests at the head or remove
// others, so the predecessor is found afresh.
void Unlink(HTTP_REQ_CONTEXT* request)
{
    HTTP_REQ_CONTEXT** link = &g_Head;
    while (*link && *link != request) link = &(*link)->next;
    if (*link) *link = request->next;
    request->next = nullptr;
}

void DestroyEventMap()
{
    if (g_AsyncLoadMap >= 0) DsMap_DestroyIndex(g_AsyncLoadMap);
    g_AsyncLoadMap = -1;
}

}  // namespace

void HttpMutex_Lock() { Mutex_Enter(HttpMutex()); }
void HttpMutex_Unlock() { Mutex_Leave(HttpMutex()); }

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url_, int32_t bufferSize_, AsyncMapCallback mapCallback_,
                                   AsyncRequestCallback cleanup_, void* userData_, bool atTail)
{
    HttpLock http;
    DsLock ds;
    if (bufferSize_ > 0) {
        buffer = static_cast<uint8_t*>(MEM_ALLOC_NOCLEAR(size_t(bufferSize_)));
        std::memset(buffer, 0xff, size_t(bufferSize_));
    }
    bufferSize = bufferSize_;
    if (atTail && g_Head) {
        HTTP_REQ_CONTEXT* last = g_Head;
        while (last->next) last = last->next;
        // Linked while the lock is held, so a pass on another thread cannot reach the record
        // before the remaining fields are set.
        last->next = this;
    } else {
        next = g_Head;
        g_Head = this;
    }
    mapCallback = mapCallback_;
    cleanupCallback = cleanup_;
    userData = userData_;
    url = url_ ? String_Concat(url_, nullptr) : nullptr;
    id = g_NextId++;
    headerMap = DsMap_AllocIndex();
    DsPool_Store(&DsMap_PoolRecord, headerMap, CDS_Map_Create());
}

// Frees what the record owns but does not unlink it; whoever deletes a request must take it off
// the list first.
HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT()
{
    HttpLock http;
    MEM_FREE(buffer);
    buffer = nullptr;
    MEM_FREE(url);
    url = nullptr;
    if (headerMap != -1) {
        DsLock ds;
        DsMap_DestroyIndex(headerMap);
        headerMap = -1;
    }
}

HTTP_REQ_CONTEXT* Async_ListHead() { return g_Head; }

int32_t Async_NextId() { return g_NextId; }

// Advances the same counter as the constructor, so the id does not clash with a listed request.
int32_t Async_TakeId()
{
    HttpLock http;
    return g_NextId++;
}

HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t eventNumber) { return Post(mapIndex, -1, eventNumber); }

void Async_PostMapEx(int32_t mapIndex, int32_t bufferIndex, int32_t eventNumber)
{
    Post(mapIndex, bufferIndex, eventNumber);
}

// Compares pointers only, so a request that is already gone is not dereferenced. The
// cleanupCallback is not run on this path.
void Async_RemoveRequest(HTTP_REQ_CONTEXT* request)
{
    HttpLock http;
    for (HTTP_REQ_CONTEXT* r = g_Head; r; r = r->next) {
        if (r != request) continue;
        Unlink(r);
        delete r;
        return;
    }
}

void Async_DestroyAll()
{
    // No transfer may still write into a record about to go.
    Http_StopAll();
    HttpLock http;
    while (HTTP_REQ_CONTEXT* r = g_Head) {
        // Taken off before its cleanup runs, and the head is read again each round, so a request
        // added by a cleanup is destroyed too.
        g_Head = r->next;
        if (r->cleanupCallback) r->cleanupCallback(r);
        delete r;
    }
}

int32_t Http_ProgressMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex)
{
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(request->id), nullptr},
        {"status", 1, nullptr},
        {"url", 0, request->url ? request->url : ""},
        {"contentLength", double(request->contentLength.load()), nullptr},
        {"sizeDownloaded", double(request->received.load()), nullptr},
    });
    return 62;
}

void Async_ProcessRequests()
{
    Http_PollThreads();
    HttpLock http;
    DsLock ds;
    HTTP_REQ_CONTEXT* r = g_Head;
    while (r) {
        HTTP_REQ_CONTEXT* const next = r->next;
        if (!r->active) {
            r = next;
            continue;
        }
        if (r->workCallback) r->workCallback(r);
        // Read once, because a worker may change it between the two tests.
        const int32_t status = r->status;
        if (status == kAsyncReceiving && r->mapCallback) {
            g_AsyncLoadMap = -1;
            // Progress always uses this map; the request's own mapCallback only decides whether
            // progress is reported, and builds the final map.
            Http_ProgressMap(r, r->userData, &g_AsyncLoadMap);
            Async_EventPerformer(62);
            DestroyEventMap();
        } else if (status == kAsyncComplete) {
            Unlink(r);
            g_AsyncLoadMap = -1;
            const int32_t event = r->mapCallback ? r->mapCallback(r, r->userData, &g_AsyncLoadMap) : 0;
            // A result below 60 raises nothing, but the map and the request are still destroyed.
            if (event >= 60) Async_EventPerformer(event);
            DestroyEventMap();
            if (r->cleanupCallback) r->cleanupCallback(r);
            delete r;
            // The event may have added or removed requests, so the saved next pointer cannot be
            // relied on and the walk restarts at the head.
            r = g_Head;
            continue;
        }
        r = next;
    }
}
