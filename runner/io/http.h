// HTTP transfers on worker threads: each request of the list runs on a thread
// of its own, at most eight at once; the others wait on the list until a
// thread is free. Results arrive through the asynchronous pass as event 62.
#pragma once
#include <cstdint>

#include "runner/io/async_requests.h"

constexpr int32_t kHttpMaxThreads = 8;
// What an announced Content-Length may reserve at once; more grows as it
// arrives.
constexpr int32_t kHttpReserveLimit = 16 * 1024 * 1024;
constexpr int32_t kHttpInitialBuffer = 131072;

// Set by every script request; transfer errors stay quiet until then.
extern bool HttpUsedFlag;

HTTP_REQ_CONTEXT* LoadSave_HttpGet(const char* url, AsyncMapCallback mapCallback, AsyncRequestCallback cleanup,
                                   void* userData);
HTTP_REQ_CONTEXT* LoadSave_HttpPost(const char* url, const char* body, AsyncMapCallback mapCallback,
                                    AsyncRequestCallback cleanup, void* userData);
// Header lines without their line ends; bodyLength -1 takes the text's end.
HTTP_REQ_CONTEXT* LoadSave_HttpRequest(const char* url, const char* method, const char* const* headerLines,
                                       int32_t headerCount, const void* body, int32_t bodyLength,
                                       AsyncMapCallback mapCallback, AsyncRequestCallback cleanup, void* userData);

int32_t Http_StringResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
int32_t Http_FileResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
int32_t Http_BufferResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);

// Threads running now.
int32_t Http_RunningCount();
// Aborts every transfer, joins every thread and forgets them; their records
// stay on the list.
void Http_StopAll();
