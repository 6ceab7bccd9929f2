/*
 * Runs the script-level HTTP functions end to end against a small server inside the test process.
 * A test calls a function by name and gets a request id; transfers run on worker threads, while
 * Async_ProcessRequests, pumped on the test thread, raises the events. The fixture keeps each
 * event's map as JSON text, and most checks search that text for fragments. The server picks its
 * reply by path, and its gate holds chosen transfers at a known point until the test opens it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/io/http.h"
#include "runner/io/json.h"
#include "tests/io/buffer_builtins_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A small HTTP server on 127.0.0.1 answering by path; "/hold" and "/stream"
// wait for the gate, "/stall" never finishes its body.
class TestServer {
public:
    TestServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the kernel picks a free one; getsockname reads it back
        // for Url.
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 32);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, when the socket is listening and the port is known.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~TestServer()
    {
        // The order matters: the flag ends the loops, and the acceptor is joined before handlers_
        // is walked because that thread appends to it without a lock.
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : handlers_) t.join();
        close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Open() { gate_ = true; }
    std::string LastRequest()
    {
        std::lock_guard<std::mutex> lock(m_);
        return last_;
    }

private:
    void AcceptLoop()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms timeout lets the loop notice stop_ even when nobody connects.
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            // One thread per connection, so a request held at the gate doesn't block the others.
            // The thread owns its socket and closes it after the reply.
            handlers_.emplace_back([this, c] {
                Serve(c);
                close(c);
            });
        }
    }
    // Returns false when the server is shutting down, so that callers send nothing more. Once
    // opened, the gate stays open for later requests too.
    bool WaitGate()
    {
        while (!gate_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !stop_;
    }
    std::string ReadRequest(int c)
    {
        std::string in;
        char chunk[4096];
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // Total bytes expected, unknown until the blank line arrives. With 100 bytes of head and
        // "Content-Length: 7" it becomes 107; without that header the request ends at the blank
        // line.
        size_t want = std::string::npos;
        while (Clock::now() < deadline && !stop_) {
            const size_t end = in.find("\r\n\r\n");
            if (end != std::string::npos && want == std::string::npos) {
                want = end + 4;
                const size_t cl = in.find("Content-Length: ");
                // A match past the head would be body text, so it doesn't count. 16 is the length
                // of "Content-Length: ".
                if (cl != std::string::npos && cl < end) want += std::stoul(in.substr(cl + 16));
            }
            if (want != std::string::npos && in.size() >= want) break;
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = recv(c, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            in.append(chunk, size_t(n));
        }
        return in;
    }
    // Without MSG_NOSIGNAL, writing to a client that has already hung up would raise SIGPIPE and
    // end the test process.
    static void Send(int c, const std::string& s) { send(c, s.data(), s.size(), MSG_NOSIGNAL); }
    static std::string Reply(const std::string& head, const std::string& body)
    {
        return "HTTP/1.1 " + head + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    void Serve(int c)
    {
        const std::string request = ReadRequest(c);
        {
            // Handlers run in parallel and the test thread reads last_, so both sides take the
            // lock.
            std::lock_guard<std::mutex> lock(m_);
            last_ = request;
        }
        // Takes the text between the first two spaces: in "GET /hello HTTP/1.1" they are at 3 and
        // 10, giving 6 characters from 4. An empty request gives an empty path and ends in the 404
        // branch.
        const std::string path = request.substr(request.find(' ') + 1, request.find(' ', request.find(' ') + 1) -
                                                                            request.find(' ') - 1);
        if (path == "/hello") {
            Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Dup: one\r\nX-Dup: two\r\nConnection: close\r\n\r\nhello");
        } else if (path == "/hold") {
            if (WaitGate()) Send(c, Reply("200 OK", "held"));
        } else if (path == "/stream") {
            // With no Content-Length the body ends when the connection closes. The first 1000
            // bytes go out before the gate, so the client has something to report while the rest
            // is held back.
            Send(c, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            Send(c, std::string(1000, 'a'));
            if (WaitGate()) Send(c, std::string(299000, 'b'));
        } else if (path == "/zero") {
            // The explicit length keeps the zero byte and what follows it; a plain literal would
            // stop at "ab".
            Send(c, Reply("200 OK", std::string("ab\0cd", 5)));
        } else if (path == "/empty") {
            Send(c, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        } else if (path == "/elsewhere") {
            Send(c, "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/stall") {
            // Promises 100 bytes but sends one, then keeps the connection open until the gate
            // opens or the server stops.
            Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nx");
            WaitGate();
        } else if (path == "/echo") {
            Send(c, Reply("200 OK", request));
        } else {
            Send(c, Reply("404 Not Found", ""));
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    // Both flags are set by the test thread and polled by the server's threads, hence atomic.
    std::atomic<bool> stop_{false};
    std::atomic<bool> gate_{false};
    std::thread acceptor_;
    std::vector<std::thread> handlers_;
    std::mutex m_;
    std::string last_;
};

// The map, and its response headers while they still exist, as JSON.
std::string Snapshot(int32_t map)
{
    char* text = Json_EncodeMap(map);
    std::string s = text ? text : "<no map>";
    MEM_FREE(text);
    Value key;
    key.flags = 0;
    Value_InitString(&key, "response_headers");
    const DsMapNode* n = DsMap_FindValue(DsMap_GetByIndex(map), &key);
    Value_Free(&key);
    // The entry holds the index of a second map as a number, so that map is encoded separately and
    // appended after " headers=".
    if (n && Value_Kind(&n->value) == KIND_NUMBER) {
        char* headers = Json_EncodeMap(int32_t(n->value.real));
        s += " headers=" + std::string(headers ? headers : "");
        MEM_FREE(headers);
    }
    return s;
}

bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Fixture joining the built-in function calls, the console capture and a local server. The server
// is a member, so it is running before SetUp and is destroyed after TearDown, outliving the
// requests that talk to it.
class Http : public BufferBuiltinTest {
protected:
    void SetUp() override
    {
        // A proxy set in the environment could take the requests away from the local server.
        for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
        BufferBuiltinTest::SetUp();
        snapshot() = Snapshot;
        Console_BeginCapture();
    }
    void TearDown() override
    {
        // Requests are stopped first, while the console capture, the snapshot hook and the base
        // fixture are still in place.
        Http_StopAll();
        console_ += Console_TakeCapture();
        snapshot() = nullptr;
        BufferBuiltinTest::TearDown();
    }
    int32_t Get(const std::string& path) { return int32_t(CallReal("http_get", {Str(server_.Url(path).c_str())})); }
    // The final map of a request (status other than 1), pumping frames until
    // it came, for at most five seconds.
    std::string Final(int32_t id)
    {
        // Numbers are encoded with six decimals, so id 7 is sought as "id": 7.000000, which
        // doesn't match 17.
        const std::string idText = "\"id\": " + std::to_string(id) + ".000000";
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            // Searched before pumping, so a final event raised while another id was being awaited
            // is still found.
            for (const Raised& r : raised())
                if (Has(r.json, idText) && !Has(r.json, "\"status\": 1.000000")) return r.json;
            Async_ProcessRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return "<no final event>";
    }
    std::string Console()
    {
        // Taking the capture ends it, so it is restarted and the text accumulated. A check can
        // therefore call this once for the condition and again for the failure message.
        console_ += Console_TakeCapture();
        Console_BeginCapture();
        return console_;
    }
    // Gives null once the record has left the list. Don't keep the pointer across a pump, which
    // can remove the record.
    static HTTP_REQ_CONTEXT* Find(int32_t id)
    {
        for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next)
            if (r->id == id) return r;
        return nullptr;
    }

    TestServer server_;
    std::string console_;
};

TEST_F(Http, GetDeliversBodyStatusAndTheFirstOfRepeatedHeaders)
{
    const int32_t id = Get("/hello");
    ASSERT_GE(id, 0);
    ASSERT_NE(Find(id), nullptr);
    const std::string done = Final(id);
    EXPECT_TRUE(Has(done, "\"result\": \"hello\"")) << done;
    EXPECT_TRUE(Has(done, "\"http_status\": 200.000000")) << done;
    EXPECT_TRUE(Has(done, "\"status\": 0.000000")) << done;
    // Of the two X-Dup lines the server sends, the first value is kept.
    EXPECT_TRUE(Has(done, "\"X-Dup\": \"one\"")) << done;
    EXPECT_FALSE(Has(done, "\"two\"")) << done;
    EXPECT_EQ(raised().back().event, 62);
    EXPECT_EQ(Find(id), nullptr) << "the record goes after its event";
    EXPECT_TRUE(Has(server_.LastRequest(), "User-Agent: Tessavor HTTP\r\n")) << server_.LastRequest();
}

TEST_F(Http, NineGetsRunEightThreadsAndTheNinthWaits)
{
    std::vector<int32_t> ids;
    // The gate keeps the first eight transfers busy, so the request at index 8 finds no thread.
    for (int i = 0; i < 9; ++i) ids.push_back(Get("/hold"));
    EXPECT_EQ(Http_RunningCount(), kHttpMaxThreads);
    ASSERT_NE(Find(ids[8]), nullptr);
    EXPECT_EQ(Find(ids[8])->status.load(), kAsyncWaitGet);
    for (int i = 0; i < 8; ++i) EXPECT_NE(Find(ids[i])->status.load(), kAsyncWaitGet);
    Async_ProcessRequests();
    EXPECT_EQ(Find(ids[8])->status.load(), kAsyncWaitGet) << "no thread is free yet";
    server_.Open();
    // Final pumps frames while it waits, and all nine must finish, including the one that was
    // queued.
    for (int32_t id : ids) EXPECT_TRUE(Has(Final(id), "\"result\": \"held\"")) << id;
    EXPECT_EQ(Http_RunningCount(), 0);
}

TEST_F(Http, ProgressWithoutContentLengthThenTheWholeBody)
{
    const int32_t id = Get("/stream");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::string progress;
    while (progress.empty() && Clock::now() < deadline) {
        Async_ProcessRequests();
        for (const Raised& r : raised())
            if (Has(r.json, "\"status\": 1.000000")) progress = r.json;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // -1 marks a length the server didn't announce. The count stops at 1000 because the remaining
    // bytes wait at the gate.
    EXPECT_TRUE(Has(progress, "\"contentLength\": -1.000000")) << progress;
    EXPECT_TRUE(Has(progress, "\"sizeDownloaded\": 1000.000000")) << progress;
    server_.Open();
    const std::string done = Final(id);
    // The closing quote in the pattern shows that nothing follows the 300000 bytes. The failure
    // message is cut to 200 characters to stay readable.
    EXPECT_TRUE(Has(done, std::string(1000, 'a') + std::string(299000, 'b') + "\"")) << done.substr(0, 200);
}

TEST_F(Http, ResultTextStopsAtAZeroByte)
{
    // The server sends five bytes, but the text result ends before the zero byte and the request
    // still counts as a success.
    const std::string done = Final(Get("/zero"));
    EXPECT_TRUE(Has(done, "\"result\": \"ab\"")) << done;
    EXPECT_TRUE(Has(done, "\"status\": 0.000000")) << done;
}

TEST_F(Http, NoContentIsAFailedStatusWithItsCode)
{
    const std::string done = Final(Get("/empty"));
    // A reply did arrive, yet status reports failure; http_status carries the actual code.
    EXPECT_TRUE(Has(done, "\"status\": -1.000000")) << done;
    EXPECT_TRUE(Has(done, "\"http_status\": 204.000000")) << done;
}

TEST_F(Http, RedirectToAnotherSchemeIsRefused)
{
    const std::string done = Final(Get("/elsewhere"));
    EXPECT_TRUE(Has(done, "\"status\": -1.000000")) << done;
    EXPECT_TRUE(Has(Console(), "HttpError:")) << Console();
}

TEST_F(Http, RefusedConnectionKeeps200AndPrintsTheConnectError)
{
    // A port nobody listens on: bound, then closed.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
    const std::string done = Final(int32_t(CallReal("http_get", {Str(url.c_str())})));
    EXPECT_TRUE(Has(done, "\"status\": -1.000000")) << done;
    // No reply ever came, yet http_status reads 200, so failure has to be told from status.
    EXPECT_TRUE(Has(done, "\"http_status\": 200.000000")) << done;
    EXPECT_TRUE(Has(Console(), "HttpError:InternetConnect: ")) << Console();
}

TEST_F(Http, OnlyWebAddressesStartRequests)
{
    // The upper-case scheme is refused too, so the comparison is case-sensitive.
    for (const char* url : {"ftp://127.0.0.1/", "HTTP://127.0.0.1/", "file:///etc/passwd", ""}) {
        EXPECT_EQ(CallReal("http_get", {Str(url)}), -1) << url;
        EXPECT_EQ(CallReal("http_post_string", {Str(url), Str("a=1")}), -1) << url;
    }
    // A refused call must not leave a record behind.
    EXPECT_EQ(Async_ListHead(), nullptr);
}

TEST_F(Http, PostSendsTheBodyAsAForm)
{
    const int32_t id = int32_t(CallReal("http_post_string", {Str(server_.Url("/echo").c_str()), Str("a=1&b=2")}));
    const std::string done = Final(id);
    // The JSON encoder writes each slash as \/, so the expected text needs the backslash as well.
    EXPECT_TRUE(Has(done, "POST \\/echo HTTP\\/1.1")) << done;
    EXPECT_TRUE(Has(done, "Content-Type: application\\/x-www-form-urlencoded")) << done;
    // The closing quote ties the form data to the very end of the echoed request.
    EXPECT_TRUE(Has(done, "a=1&b=2\"")) << done;
}

TEST_F(Http, GetFileWritesTheSaveAreaOrReportsARefusedName)
{
    const std::string path = SavePath("downloads/hello.txt");
    // Removing the directory first means the download has to create it as well as the file.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    const std::string good = Final(int32_t(CallReal("http_get_file", {Str(server_.Url("/hello").c_str()), Str("downloads/hello.txt")})));
    EXPECT_TRUE(Has(good, "\"status\": 0.000000")) << good;
    EXPECT_EQ(ReadWhole(path), "hello");
    // The server answers normally here; it is the file name that makes the request fail.
    const std::string refused = Final(int32_t(CallReal("http_get_file", {Str(server_.Url("/hello").c_str()), Str("/proc/refused.txt")})));
    EXPECT_TRUE(Has(refused, "\"status\": -1.000000")) << refused;
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST_F(Http, RequestIntoAnEmptyBufferWritesTheResponseThere)
{
    const int32_t buffer = NewBuffer(1, 1);
    const int32_t headers = DsMap_CreateFromPairs({});
    const int32_t id =
        int32_t(CallReal("http_request", {Str(server_.Url("/hello").c_str()), Str("GET"), Num(headers), Num(buffer)}));
    const std::string done = Final(id);
    EXPECT_TRUE(Has(done, "\"result\": 5.000000")) << done;
    EXPECT_TRUE(Has(done, "\"sizeDownloaded\": 5.000000")) << done;
    IBuffer* b = Buffer_GetByIndex(buffer);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, 5);
    // Fatal, because the next check reads five bytes straight from the buffer's memory.
    ASSERT_GE(b->size, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data), 5), "hello");
}

TEST_F(Http, RequestSendsOneLinePerHeaderAndDropsLineBreaks)
{
    // An entry with null text is numeric, and its 2 goes out as "2" without decimals. The two
    // middle entries carry line breaks, one in the value and one in the key.
    const int32_t headers = DsMap_CreateFromPairs({
        {"X-One", 0, "a"},
        {"X-Bad", 0, "b\r\nX-Injected: yes"},
        {"X-Bad\nKey", 0, "c"},
        {"X-Two", 2, nullptr},
    });
    const int32_t id =
        int32_t(CallReal("http_request", {Str(server_.Url("/echo").c_str()), Str("PUT"), Num(headers), Str("body!")}));
    const std::string done = Final(id);
    EXPECT_TRUE(Has(done, "PUT \\/echo HTTP\\/1.1")) << done;
    // The escaped line break in the pattern shows that the value ends right there.
    EXPECT_TRUE(Has(done, "X-One: a\\r\\n")) << done;
    EXPECT_TRUE(Has(done, "X-Two: 2\\r\\n")) << done;
    EXPECT_FALSE(Has(done, "X-Injected")) << done;
    // An entry with a line break is dropped whole, not trimmed; this one pattern covers both the
    // bad value and the bad key.
    EXPECT_FALSE(Has(done, "X-Bad")) << done;
    // Unlike http_post_string, this function adds no form type of its own.
    EXPECT_FALSE(Has(done, "Content-Type")) << "only the map's headers";
    EXPECT_TRUE(Has(done, "body!\"")) << done;
    DsMap_DestroyIndex(headers);
}

TEST_F(Http, ContentLengthBeyondTheBufferIsCutToIt)
{
    const int32_t buffer = NewBuffer(4, 0);
    IBuffer* b = Buffer_GetByIndex(buffer);
    std::memcpy(b->data, "wxyz", 4);
    b->position = 4;
    // Claims 100000 bytes for a buffer of 4. If that figure were sent, ReadRequest would wait for
    // the missing body until its five seconds ran out.
    const int32_t headers = DsMap_CreateFromPairs({{"Content-Length", 0, "100000"}});
    const int32_t id =
        int32_t(CallReal("http_request", {Str(server_.Url("/echo").c_str()), Str("POST"), Num(headers), Num(buffer)}));
    const std::string done = Final(id);
    EXPECT_TRUE(Has(done, "Content-Length: 4\\r\\n")) << done;
    EXPECT_TRUE(Has(done, "wxyz\"")) << done;
    DsMap_DestroyIndex(headers);
}

TEST_F(Http, RequestWithNoSuchBufferIsRefused)
{
    const int32_t headers = DsMap_CreateFromPairs({});
    // No buffer has index 9999, so the call must fail at once and queue nothing.
    EXPECT_EQ(CallReal("http_request", {Str(server_.Url("/hello").c_str()), Str("GET"), Num(headers), Num(9999)}), -1);
    EXPECT_EQ(Async_ListHead(), nullptr);
    DsMap_DestroyIndex(headers);
}

TEST_F(Http, ShutdownDuringAStalledTransferReturnsAtOnce)
{
    const int32_t id = Get("/stall");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Waits without pumping, so the count has to come from the worker thread. A nonzero value
    // proves the shutdown hits a transfer in progress.
    while (Clock::now() < deadline && !(Find(id) && Find(id)->received > 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(Find(id)->received.load(), 0);
    const auto start = Clock::now();
    Async_DestroyAll();
    // The server still owes 99 bytes and keeps the connection open, so a quick return means the
    // transfer was cut off, not finished.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(Http_RunningCount(), 0);
    EXPECT_EQ(Async_ListHead(), nullptr);
    // Opened only after the timing, so the server can't have ended the transfer itself.
    server_.Open();
}

}  // namespace

namespace {

TEST_F(Http, BufferBodyWithoutLengthEndsAtItsFirstZeroByte)
{
    const int32_t buffer = NewBuffer(8, 0);
    IBuffer* b = Buffer_GetByIndex(buffer);
    std::memcpy(b->data, "abc\0defg", 8);
    b->position = 8;
    const int32_t headers = DsMap_CreateFromPairs({});
    const std::string done = Final(
        int32_t(CallReal("http_request", {Str(server_.Url("/echo").c_str()), Str("POST"), Num(headers), Num(buffer)})));
    // Without a Content-Length entry the body is measured as text: three bytes before the zero,
    // out of eight. This line is the real proof, since the result text would stop at a zero byte
    // anyway.
    EXPECT_TRUE(Has(done, "Content-Length: 3\\r\\n")) << done;
    EXPECT_TRUE(Has(done, "\\r\\n\\r\\nabc\"")) << done;
    DsMap_DestroyIndex(headers);
}

TEST_F(Http, QueuedRequestsWaitWithTheStatusOfTheirKind)
{
    std::vector<int32_t> held;
    // Fills every thread, so the next two requests have to queue.
    for (int i = 0; i < kHttpMaxThreads; ++i) held.push_back(Get("/hold"));
    const int32_t post = int32_t(CallReal("http_post_string", {Str(server_.Url("/echo").c_str()), Str("x=1")}));
    const int32_t headers = DsMap_CreateFromPairs({});
    const int32_t request =
        int32_t(CallReal("http_request", {Str(server_.Url("/hello").c_str()), Str("GET"), Num(headers), Str("")}));
    EXPECT_EQ(Find(post)->status.load(), kAsyncWaitPost);
    EXPECT_EQ(Find(request)->status.load(), kAsyncWaitRequest);
    server_.Open();
    // The queued requests are awaited first; final events of held ones raised meanwhile stay in
    // the list for the loop below.
    EXPECT_TRUE(Has(Final(post), "x=1\""));
    EXPECT_TRUE(Has(Final(request), "\"result\": \"hello\""));
    for (int32_t id : held) EXPECT_TRUE(Has(Final(id), "\"result\": \"held\"")) << id;
    DsMap_DestroyIndex(headers);
}

}  // namespace
