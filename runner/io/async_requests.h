// The asynchronous request list: work that finishes outside a script's call
// (HTTP responses, dialog answers, buffer saves and loads, posted maps) waits
// here as a request record until the frame's asynchronous pass raises its
// asynchronous event with an async_load map and destroys it.
#pragma once
#include <atomic>
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Builds the result map, stores its index (or leaves -1) and returns the event
// number; below 60 raises nothing.
using AsyncMapCallback = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
using AsyncRequestCallback = void (*)(HTTP_REQ_CONTEXT* request);

enum AsyncStatus : int32_t {
    kAsyncCreated = 1,
    kAsyncReceiving = 3,
    kAsyncSending = 5,
    kAsyncComplete = 7,
    kAsyncWaitPost = 8,
    kAsyncWaitGet = 9,
    kAsyncWaitRequest = 10,
};

// The base of every request kind. Construction links it into the list; the
// pass (or Async_RemoveRequest) unlinks and deletes it.
struct HTTP_REQ_CONTEXT {
    // bufferSize above 0 gives a receive buffer filled with 0xFF. A new
    // request goes to the head, or to the tail when atTail is set.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, AsyncMapCallback mapCallback, AsyncRequestCallback cleanup,
                     void* userData, bool atTail);
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    // Worker threads write these without the list's lock.
    std::atomic<uint8_t> active{1};
    std::atomic<int32_t> status{kAsyncCreated};
    AsyncMapCallback mapCallback = nullptr;
    AsyncRequestCallback cleanupCallback = nullptr;
    AsyncRequestCallback workCallback = nullptr;  // run by every pass, main thread
    void* userData = nullptr;
    char* url = nullptr;
    int32_t id = 0;
    std::atomic<int32_t> httpStatus{200};
    int32_t headerMap = -1;
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    std::atomic<int32_t> received{0};
    std::atomic<int32_t> contentLength{-1};
};

// The re-entrant lock of the list, taken before the data structures' lock.
void HttpMutex_Lock();
void HttpMutex_Unlock();
class HttpLock {
public:
    HttpLock() { HttpMutex_Lock(); }
    ~HttpLock() { HttpMutex_Unlock(); }
    HttpLock(const HttpLock&) = delete;
    HttpLock& operator=(const HttpLock&) = delete;
};

// Posts a built map for the next pass, from any thread; the map is destroyed
// after its event.
HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t eventNumber);
// The same; the buffer with that index is deleted after the event too.
void Async_PostMapEx(int32_t mapIndex, int32_t bufferIndex, int32_t eventNumber);
// Unlinks and destroys a request; nothing when it is not on the list.
void Async_RemoveRequest(HTTP_REQ_CONTEXT* request);
// At shutdown: stops the HTTP threads, then destroys every record.
void Async_DestroyAll();

// The frame's asynchronous pass.
void Async_ProcessRequests();
// Raises asynchronous Other event n (60-64, 67, 69-75; others do nothing) on
// every active instance whose object has it, async_load holding its map.
// Defined with the objects (runner/object/event_performers.cpp).
void Async_PerformEvent(int32_t number);
// Who performs the events of the pass; tests record them instead.
extern void (*Async_EventPerformer)(int32_t number);

// Closes finished HTTP threads; called first by the pass.
void Http_PollThreads();
// The progress map of a receiving request; returns 62.
int32_t Http_ProgressMap(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);

// The request list's head, for inspection.
HTTP_REQ_CONTEXT* Async_ListHead();
// The id the next request will get.
int32_t Async_NextId();
// Takes that id for a request that keeps no record here.
int32_t Async_TakeId();
