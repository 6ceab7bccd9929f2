// The script side of HTTP: each call returns the new request's id at once,
// or -1 when the address is not http:// or https://.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/file_handles.h"
#include "runner/io/http.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/code/value_text.h"

namespace {

bool WebAddress(const char* url)
{
    return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

void FreeUserData(HTTP_REQ_CONTEXT* request)
{
    MEM_FREE(request->userData);
    request->userData = nullptr;
}

// The url of the call, or null (the result stays -1).
const char* Start(Value* result, Value* args)
{
    HttpUsedFlag = true;
    Result_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    if (!WebAddress(url)) return nullptr;
    Result_SetReal(result, Async_NextId());
    return url;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string TextOf(const Value* v)
{
    char* t = String_FromValue(v);
    std::string s = t ? t : "";
    MEM_FREE(t);
    return s;
}

// One header line per entry of the map, in its order; entries holding a line
// break are dropped. Content-Length is left to the transfer, which sends the
// body's real length; its value is returned through *contentLength.
std::vector<std::string> HeaderLines(int32_t mapIndex, int64_t* contentLength)
{
    std::vector<std::string> lines;
    DsLock ds;
    const CDS_Map* map = DsMap_GetByIndex(mapIndex);
    if (!map) return lines;
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        const std::string key = TextOf(&n->key);
        const std::string value = TextOf(&n->value);
        if (HasLineBreak(key) || HasLineBreak(value)) continue;
        if (key == "Content-Length") {
            *contentLength = std::strtoll(value.c_str(), nullptr, 10);
            continue;
        }
        lines.push_back(key + ": " + value);
    }
    return lines;
}

}  // namespace

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_HttpGet)
{
    if (const char* url = Start(result, args)) LoadSave_HttpGet(url, Http_StringResult, FreeUserData, nullptr);
}

BUILTIN(F_HttpGetFile)
{
    const char* url = Start(result, args);
    if (!url) return;
    // A refused name still downloads; the result reports the failed write.
    const std::string path = LoadSave_ResolveWritePath(Arg_GetString(args, 1));
    char* copy = String_Concat(path.c_str(), nullptr);
    LoadSave_HttpGet(url, Http_FileResult, FreeUserData, copy);
}

BUILTIN(F_HttpPostString)
{
    const char* url = Start(result, args);
    if (!url) return;
    const std::string body = Arg_GetString(args, 1);
    LoadSave_HttpPost(url, body.c_str(), Http_StringResult, FreeUserData, nullptr);
}

BUILTIN(F_HttpRequest)
{
    const char* urlArg = Start(result, args);
    if (!urlArg) return;
    const std::string url = urlArg;
    const std::string method = Arg_GetString(args, 1);
    int64_t contentLength = -1;
    const std::vector<std::string> lines = HeaderLines(Arg_GetInt32(args, 2), &contentLength);
    std::vector<const char*> linePointers;
    for (const std::string& l : lines) linePointers.push_back(l.c_str());
    const int32_t lineCount = int32_t(linePointers.size());

    if (Value_Kind(&args[3]) == KIND_STRING) {
        const std::string body = Arg_GetString(args, 3);
        LoadSave_HttpRequest(url.c_str(), method.c_str(), linePointers.data(), lineCount, body.data(),
                             int32_t(body.size()), Http_StringResult, FreeUserData, nullptr);
        return;
    }
    const int32_t bufferIndex = Arg_GetInt32(args, 3);
    IBuffer* buffer = Buffer_GetByIndex(bufferIndex);
    if (!buffer) {
        Result_SetReal(result, -1);
        return;
    }
    if (buffer->position == 0) {
        LoadSave_HttpRequest(url.c_str(), method.c_str(), linePointers.data(), lineCount, nullptr, 0,
                             Http_BufferResult, nullptr, reinterpret_cast<void*>(intptr_t(bufferIndex)));
        return;
    }
    // The body never reaches past the buffer's bytes.
    const int32_t size = std::max(0, buffer->size);
    int32_t length = 0;
    if (contentLength >= 0) {
        length = int32_t(std::min<int64_t>(contentLength, size));
    } else {
        const void* zero = buffer->data ? std::memchr(buffer->data, 0, size_t(size)) : nullptr;
        length = zero ? int32_t(static_cast<const uint8_t*>(zero) - buffer->data) : size;
    }
    LoadSave_HttpRequest(url.c_str(), method.c_str(), linePointers.data(), lineCount, buffer->data, length,
                         Http_StringResult, FreeUserData, nullptr);
}
