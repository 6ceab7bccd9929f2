/*
 * Runs HTTP requests through libcurl, one worker thread and one multi handle per transfer, and
 * turns finished requests into maps for scripts. A LoadSave_Http call fills a request completely
 * before Launch hands it to a thread, or marks it as waiting when the thread limit is reached. On
 * the worker, RunTransfer drives curl while its callbacks fill the header map and the receive
 * buffer. Http_PollThreads must be called regularly: it joins ended workers, marks their requests
 * complete and starts waiting ones. The result functions then build the map. The worker list has
 * no lock, so it belongs to the one thread that starts and polls.
 */
#include "runner/io/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/loadsave.h"

// Http_PollThreads prints transfer errors while this is set and drops them otherwise.
bool HttpUsedFlag = false;

namespace {

// Selects the curl set-up in RunTransfer and the wait status a queued request gets.
enum class HttpKind { Get, Post, Request };

// StartQueued casts list entries with one of the three wait statuses back to this type, so no
// other kind of request may carry them.
struct HttpRequest final : HTTP_REQ_CONTEXT {
    using HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT;
    HttpKind kind = HttpKind::Get;
    // Used by the Request kind alone; the other two imply their method.
    std::string method;
    std::vector<std::string> headers;
    // curl is given a pointer to these bytes and makes no copy, so they must not change until the
    // transfer ends.
    std::string body;
    // Keeps an empty body apart from no body at all.
    bool hasBody = false;
    // Written by the worker, read by the main thread once it has ended.
    std::string errorText;
    // Tells a body refused for its size from other write errors, which curl reports with the same
    // code.
    bool tooLarge = false;
};

// Created by StartThread and deleted by FinishWorker, which joins the thread first.
struct Worker {
    HttpRequest* request = nullptr;
    // Made before the thread starts, so that Http_StopAll can wake a worker that is waiting in
    // curl. Null when curl could not create it.
    CURLM* multi = nullptr;
    std::thread thread;
    // The last thing the thread writes; after it the request is no longer touched from there.
    std::atomic<bool> finished{false};
};

std::vector<Worker*> g_Workers;
// Read by the workers in the progress callback and in the transfer loop.
std::atomic<bool> g_Stop{false};

bool OpenInternet()
{
    // A function-local static, so the global set-up runs once and its outcome is kept; after a
    // failure each later call prints the message again and answers false.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) g_MainConsole->Output("%s: %s\n", "InternetOpen", curl_easy_strerror(CURLE_FAILED_INIT));
    return ok;
}

// A non-empty error text is what marks a transfer as failed for Http_PollThreads.
void RecordError(HttpRequest* r, const char* call, CURLcode code)
{
    r->errorText = std::string(call) + ": " + curl_easy_strerror(code) + "\n";
}

// Picks the call name shown in front of an error. Codes not listed are placed by progress: a
// timeout after some bytes counts as reading, one before the first byte as sending.
const char* CallOf(CURLcode code, bool anyReceived)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "InternetCanonicalizeUrl";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return "InternetConnect";
    case CURLE_SEND_ERROR:
        return "HttpSendRequest";
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        return "InternetReadFile";
    default:
        return anyReceived ? "InternetReadFile" : "HttpSendRequest";
    }
}

// Called by curl on the worker thread, once per header line. It returns the full count even for
// lines it skips, because any other number makes curl abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    auto* r = static_cast<HttpRequest*>(context);
    const size_t n = size * count;
    // The data from curl has no terminating zero, so the length must be given.
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The map is reachable from the main thread too, so the lock is held until the line is stored.
    DsLock ds;
    // Each response (a redirect's or an interim one) starts afresh: the map
    // holds the final response's headers.
    if (line.rfind("HTTP/", 0) == 0) {
        if (CDS_Map* map = DsMap_GetByIndex(r->headerMap)) CDS_Map_Clear(map);
        return n;
    }
    const size_t colon = line.find(": ");
    // Skips the blank line that ends the headers, along with any line that lacks a colon followed
    // by a space.
    if (colon == std::string::npos) return n;
    const std::string name = line.substr(0, colon);
    Value key, value;
    key.flags = value.flags = 0;
    Value_InitString(&key, name.c_str());
    Value_InitString(&value, line.c_str() + colon + 2);
    // Looked up again for every line: when the index no longer leads to a map, the header is
    // dropped. For "Content-Type: text/html" the colon is at 12 and the value starts at 14.
    if (CDS_Map* map = DsMap_GetByIndex(r->headerMap)) CDS_Map_Add(map, &key, &value);
    Value_Free(&key);
    Value_Free(&value);
    return n;
}

// Gives OnBody the easy handle along with the request. It lives on RunTransfer's stack, so it must
// outlast the transfer loop there.
struct Transfer {
    HttpRequest* request;
    CURL* easy;
};

// Grows the buffer by half, or straight to the need when that is more: from 1000, a need of 1200
// gives 1500 and a need of 4000 gives 4000. The sums are 64-bit because one and a half times a
// large size would overflow an int32_t.
void Reserve(HttpRequest* r, int64_t needed)
{
    if (needed <= r->bufferSize) return;
    int64_t grown = std::max<int64_t>(int64_t(r->bufferSize) + r->bufferSize / 2, needed);
    grown = std::min<int64_t>(grown, INT32_MAX);
    r->buffer = static_cast<uint8_t*>(MEM_REALLOC(r->buffer, size_t(grown)));
    r->bufferSize = int32_t(grown);
}

size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* t = static_cast<Transfer*>(context);
    HttpRequest* r = t->request;
    const size_t n = size * count;
    // True for the first block only, as the status is changed below. This is the earliest point
    // where the final response's code and length are read.
    if (r->status != kAsyncReceiving) {
        long code = 0;
        if (curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0)
            r->httpStatus = int32_t(code);
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
            // The announced length may exceed what the field holds, so it is clipped.
            r->contentLength = int32_t(std::min<curl_off_t>(length, INT32_MAX));
            // One byte more than announced is asked for, up to kHttpReserveLimit: a server's claim
            // alone cannot cause a larger allocation, and a longer body grows the buffer as it
            // arrives.
            Reserve(r, std::min<int64_t>(int64_t(length) + 1, kHttpReserveLimit));
        }
        r->status = kAsyncReceiving;
    }
    const int64_t end = int64_t(r->received) + int64_t(n);
    if (end > INT32_MAX) {
        r->tooLarge = true;
        // Taking fewer bytes than offered makes curl end the transfer with a write error.
        return 0;
    }
    Reserve(r, end);
    std::memcpy(r->buffer + r->received.load(), data, n);
    // Raised after the copy, so the count does not run ahead of the bytes stored.
    r->received = int32_t(end);
    return n;
}

// A non-zero answer makes curl abort the transfer.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return g_Stop ? 1 : 0; }

void RunTransfer(Worker* w)
{
    HttpRequest* r = w->request;
    CURL* easy = curl_easy_init();
    if (!easy) {
        RecordError(r, "InternetConnect", CURLE_FAILED_INIT);
        return;
    }
    Transfer transfer{r, easy};
    curl_easy_setopt(easy, CURLOPT_URL, r->url);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tessavor HTTP");
    // Both the first address and any redirect are held to these two schemes; a redirect to another
    // one fails the transfer.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps curl from using signals for timeouts, which is required when transfers run on several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when this option is switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_slist* lines = nullptr;
    switch (r->kind) {
    case HttpKind::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        r->status = kAsyncSending;
        break;
    case HttpKind::Post:
        lines = curl_slist_append(lines, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        r->status = kAsyncSending;
        break;
    case HttpKind::Request:
        for (const std::string& h : r->headers) lines = curl_slist_append(lines, h.c_str());
        // A body goes out with the map's headers only, not a form type.
        if (std::none_of(r->headers.begin(), r->headers.end(),
                         [](const std::string& h) { return strncasecmp(h.c_str(), "Content-Type:", 13) == 0; }))
            lines = curl_slist_append(lines, "Content-Type:");
        // Setting the fields turns the transfer into a POST inside curl; CURLOPT_CUSTOMREQUEST
        // below then puts the caller's method name in its place.
        if (r->hasBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        }
        // Without this curl would wait for the body that a HEAD response announces but does not
        // send.
        if (r->method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r->method.c_str());
        if (r->method == "GET") r->status = kAsyncSending;
        if (r->method == "POST") r->status = 6;
        break;
    }
    // curl keeps the pointer, so the list is freed after the easy handle is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines);

    CURLcode result = CURLE_OK;
    curl_multi_add_handle(w->multi, easy);
    for (;;) {
        int running = 0;
        if (curl_multi_perform(w->multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (g_Stop) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // No transfer is running any more, so the outcome has to be taken from the message queue;
        // curl_multi_perform itself does not report it.
        if (running == 0) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(w->multi, &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            break;
        }
        // Sleeps until there is traffic or a second has passed; curl_multi_wakeup in Http_StopAll
        // ends the wait early.
        curl_multi_poll(w->multi, nullptr, 0, 1000, nullptr);
    }
    long code = 0;
    // Asked again here because a response without a body, such as a 204 or the answer to HEAD,
    // does not reach OnBody.
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0) r->httpStatus = int32_t(code);
    // Replaces the general write error that OnBody's refusal produced.
    if (r->tooLarge) result = CURLE_FILESIZE_EXCEEDED;
    // A code such as 404 is a completed transfer to curl and records no error.
    if (result != CURLE_OK) RecordError(r, CallOf(result, r->received > 0), result);
    // The handle must leave the multi handle before it is cleaned up.
    curl_multi_remove_handle(w->multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(lines);
}

bool StartThread(HttpRequest* r)
{
    // The one case that answers false, telling Launch to leave the request waiting.
    if (int32_t(g_Workers.size()) >= kHttpMaxThreads) return false;
    auto* w = new Worker;
    w->request = r;
    w->multi = curl_multi_init();
    try {
        w->thread = std::thread([w] {
            if (w->multi) RunTransfer(w);
            else RecordError(w->request, "InternetConnect", CURLE_FAILED_INIT);
            w->finished = true;
        });
    } catch (const std::system_error& e) {
        g_MainConsole->Output("%s: %s\n", "Create Http Thread", e.what());
        if (w->multi) curl_multi_cleanup(w->multi);
        delete w;
        Async_RemoveRequest(r);
        return true;
    }
    g_Workers.push_back(w);
    return true;
}

int32_t WaitStatus(HttpKind kind)
{
    switch (kind) {
    case HttpKind::Post: return kAsyncWaitPost;
    case HttpKind::Request: return kAsyncWaitRequest;
    default: return kAsyncWaitGet;
    }
}

HttpRequest* Begin(const char* url, AsyncMapCallback mapCallback, AsyncRequestCallback cleanup, void* userData,
                   HttpKind kind)
{
    if (!OpenInternet()) return nullptr;
    auto* r = new HttpRequest(url, kHttpInitialBuffer, mapCallback, cleanup, userData, false);
    r->kind = kind;
    return r;
}

// A request without a free thread keeps a wait status, and StartQueued picks it up later.
HTTP_REQ_CONTEXT* Launch(HttpRequest* r)
{
    // Nothing is shared with the worker until its thread starts.
    if (!StartThread(r)) r->status = WaitStatus(r->kind);
    return r;
}

void StartQueued()
{
    HttpRequest* oldest = nullptr;
    {
        HttpLock http;
        // Keeps overwriting the choice, so the match farthest from the list head wins.
        for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next) {
            const int32_t s = r->status;
            if (r->active && (s == kAsyncWaitPost || s == kAsyncWaitGet || s == kAsyncWaitRequest))
                oldest = static_cast<HttpRequest*>(r);
        }
    }
    if (!oldest) return;
    // Takes the request out of the waiting state, so the next call does not pick it a second time.
    oldest->status = kAsyncCreated;
    StartThread(oldest);
}

void FinishWorker(Worker* w)
{
    // The thread uses both the multi handle and the worker, so it must have ended before either is
    // released.
    if (w->thread.joinable()) w->thread.join();
    if (w->multi) curl_multi_cleanup(w->multi);
    delete w;
}

}  // namespace

HTTP_REQ_CONTEXT* LoadSave_HttpGet(const char* url, AsyncMapCallback mapCallback, AsyncRequestCallback cleanup,
                                   void* userData)
{
    HttpRequest* r = Begin(url, mapCallback, cleanup, userData, HttpKind::Get);
    return r ? Launch(r) : nullptr;
}

HTTP_REQ_CONTEXT* LoadSave_HttpPost(const char* url, const char* body, AsyncMapCallback mapCallback,
                                    AsyncRequestCallback cleanup, void* userData)
{
    HttpRequest* r = Begin(url, mapCallback, cleanup, userData, HttpKind::Post);
    if (!r) return nullptr;
    // Filled in before Launch, since the worker reads these fields without a lock.
    r->body = body ? body : "";
    r->hasBody = true;
    return Launch(r);
}

HTTP_REQ_CONTEXT* LoadSave_HttpRequest(const char* url, const char* method, const char* const* headerLines,
                                       int32_t headerCount, const void* body, int32_t bodyLength,
                                       AsyncMapCallback mapCallback, AsyncRequestCallback cleanup, void* userData)
{
    HttpRequest* r = Begin(url, mapCallback, cleanup, userData, HttpKind::Request);
    if (!r) return nullptr;
    r->method = method ? method : "GET";
    for (int32_t i = 0; i < headerCount; ++i) r->headers.emplace_back(headerLines[i]);
    if (body) {
        const char* bytes = static_cast<const char*>(body);
        // A negative length means text ended by a zero byte: -1 with "abc" stores 3 bytes.
        // Otherwise the exact count is taken, zero bytes included.
        r->body.assign(bytes, bodyLength < 0 ? std::strlen(bytes) : size_t(bodyLength));
        r->hasBody = true;
    }
    return Launch(r);
}

void Http_PollThreads()
{
    for (size_t i = 0; i < g_Workers.size(); ++i) {
        Worker* w = g_Workers[i];
        if (!w->finished) continue;
        HttpRequest* r = w->request;
        FinishWorker(w);
        // Reading the error text is sound here because the thread has been joined.
        if (!r->errorText.empty() && HttpUsedFlag) g_MainConsole->Output("HttpError:%s\n", r->errorText.c_str());
        r->status = kAsyncComplete;
        // The last worker fills the gap, so the list keeps no order; the one moved here is looked
        // at on the next call.
        g_Workers[i] = g_Workers.back();
        g_Workers.pop_back();
        // Requests wait only while the list is full, so a drop to one below the limit is the
        // moment to start one. If one starts, the list is full again and the next ending repeats
        // this.
        if (int32_t(g_Workers.size()) == kHttpMaxThreads - 1) StartQueued();
    }
}

// Counts ended workers that have not been polled yet, but not requests still waiting for a thread.
int32_t Http_RunningCount() { return int32_t(g_Workers.size()); }

// Blocks until the workers have ended. Their requests are not marked complete, and no waiting
// request is started.
void Http_StopAll()
{
    g_Stop = true;
    for (Worker* w : g_Workers)
        if (w->multi) curl_multi_wakeup(w->multi);
    for (Worker* w : g_Workers) FinishWorker(w);
    g_Workers.clear();
    // Cleared after the last join; earlier, a worker could miss the stop and run its transfer to
    // the end.
    g_Stop = false;
}

namespace {

// The bytes received, up to the first zero byte.
std::string ReceivedText(const HTTP_REQ_CONTEXT* r)
{
    const size_t n = size_t(std::max(0, r->received.load()));
    if (!r->buffer || n == 0) return {};
    // The buffer carries no terminator, so the search is bounded by the count: the five bytes
    // "ab", zero, "cd" give "ab".
    const void* zero = std::memchr(r->buffer, 0, n);
    return std::string(reinterpret_cast<const char*>(r->buffer),
                       zero ? size_t(static_cast<const uint8_t*>(zero) - r->buffer) : n);
}

}  // namespace

// The status entry depends on bytes received, not on the HTTP code: a 404 with a page gives 0, an
// empty 200 gives -1.
int32_t Http_StringResult(HTTP_REQ_CONTEXT* r, void* userData, int32_t* mapIndex)
{
    const std::string text = ReceivedText(r);
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"url", 0, r->url ? r->url : ""},
        {"result", 0, text.c_str()},
        {"http_status", double(r->httpStatus.load()), nullptr},
        {"response_headers", double(r->headerMap), nullptr},
        {"status", r->received > 0 ? 0.0 : -1.0, nullptr},
    });
    if (userData) {
        MEM_FREE(userData);
        // Nulled after the free, so the request keeps no dangling pointer.
        r->userData = nullptr;
    }
    return 62;
}

// The user data is the target path. It is freed after the map is built, because the result entry
// reads it. The status entry tells whether the write succeeded, so an error page that was saved
// also gives 0.
int32_t Http_FileResult(HTTP_REQ_CONTEXT* r, void* userData, int32_t* mapIndex)
{
    const char* path = static_cast<const char*>(userData);
    bool written = false;
    if (path && *path) written = File_WriteAtomic(path, r->buffer, size_t(std::max(0, r->received.load())));
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"url", 0, r->url ? r->url : ""},
        {"result", 0, path ? path : ""},
        {"http_status", double(r->httpStatus.load()), nullptr},
        {"response_headers", double(r->headerMap), nullptr},
        {"status", written ? 0.0 : -1.0, nullptr},
    });
    if (userData) {
        MEM_FREE(userData);
        r->userData = nullptr;
    }
    return 62;
}

// The user data is a buffer index carried in the pointer itself, so there is nothing to free. When
// the index leads to no buffer, the bytes are dropped and the result entry stays -1.
int32_t Http_BufferResult(HTTP_REQ_CONTEXT* r, void* userData, int32_t* mapIndex)
{
    const int32_t received = std::max(0, r->received.load());
    int32_t position = -1;
    if (IBuffer* b = Buffer_GetByIndex(int32_t(reinterpret_cast<intptr_t>(userData)))) {
        if (received > 0) {
            const int32_t end = IBuffer_CopyMemory(b, r->buffer, received, 0, received, b->position, true, false, false);
            // A negative answer from the copy leaves the position where it was.
            b->position = end < 0 ? b->position : end;
        } else {
            b->position = 0;
        }
        position = b->position;
    }
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"url", 0, r->url ? r->url : ""},
        {"result", double(position), nullptr},
        {"http_status", double(r->httpStatus.load()), nullptr},
        {"response_headers", double(r->headerMap), nullptr},
        {"contentLength", double(received), nullptr},
        {"sizeDownloaded", double(received), nullptr},
        {"status", received > 0 ? 0.0 : -1.0, nullptr},
    });
    return 62;
}
