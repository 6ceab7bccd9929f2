/*
 * Asks the player through message, question, text and login dialogs, either blocking or queued,
 * using a backend that can be replaced. A queued dialog is an HTTP-style request: Request links it
 * into g_Queue and ShowNext opens the oldest one. The backend reports to Answered, which stores
 * the answer in the request and marks it complete. The request's callback then builds the script's
 * map, takes the request off the queue and opens the next, so one dialog is up at a time. The
 * script functions at the end convert arguments and results around these two paths.
 */
#include "runner/input/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/debug/debugger.h"
#include "runner/ds/ds_builders.h"
#include "runner/graphics/display.h"
#include "runner/core/io.h"
#include "runner/io/async_requests.h"
#include "runner/code/builtin_result.h"
#include "runner/library/string_functions.h"
#include "runner/core/game_file.h"

namespace {

// Default texts keep at most this many bytes; answers at most this many
// UTF-16 units.
constexpr size_t kTextBytes = 8193;
constexpr size_t kAnswerUnits = 4096;

// Title of the dialogs opened by script functions; while it is empty the message box uses the
// game's display name.
std::string g_Caption;
// Not owned. Null selects the system dialogs, or the ones that show nothing in a headless run.
const PlatformDialogs* g_Backend = nullptr;

// Built on the HTTP request so that an answer is delivered like any other asynchronous result. The
// texts are copies owned by the request. Their meaning depends on the kind: a login has the user
// name and password in the first two, the others have caption, prompt and default text.
struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    DIALOG_REQ_CONTEXT(DialogKind kind_, const char* t1, const char* t2, const char* t3, AsyncMapCallback callback)
        : HTTP_REQ_CONTEXT(nullptr, 0, callback, nullptr, nullptr, false),
          text1(String_Duplicate(t1)),
          text2(String_Duplicate(t2)),
          text3(String_Duplicate(t3)),
          kind(kind_)
    {
    }
    ~DIALOG_REQ_CONTEXT() override;
    // Link of the dialog queue, apart from the next link of the list that Async_ListHead starts.
    DIALOG_REQ_CONTEXT* nextPending = nullptr;
    char* text1;
    char* text2;
    char* text3;
    DialogKind kind;
};

// New requests at the head; the one shown is the tail.
DIALOG_REQ_CONTEXT* g_Queue = nullptr;

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT()
{
    // A request destroyed unanswered (at shutdown) leaves the queue too.
    for (DIALOG_REQ_CONTEXT** link = &g_Queue; *link; link = &(*link)->nextPending) {
        // After QueueFinish the request is no longer linked and the walk finds nothing. Walking
        // the links by address lets the head be removed like any other entry.
        if (*link != this) continue;
        *link = nextPending;
        break;
    }
    // The login form's default password is text 2.
    if (text2) std::memset(text2, 0, std::strlen(text2));
    MEM_FREE(text1);
    MEM_FREE(text2);
    MEM_FREE(text3);
}

void Unavailable(const char* what) { g_DebugConsole->Output("No display for the %s: answered as cancelled\n", what); }

// The answer as the dialog's edit field would hold it.
char* AnswerCopy(const char* text)
{
    // Null counts as empty. The caller owns the result and frees it with MEM_FREE.
    const char* p = text ? text : "";
    size_t units = 0, i = 0;
    // Walks whole UTF-8 characters, counting the UTF-16 units they would take, so the cut never
    // falls inside a character.
    while (p[i] && units < kAnswerUnits) {
        const auto lead = static_cast<unsigned char>(p[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A four-byte character needs two units. With 4095 used it no longer fits and the copy
        // ends before it, while a shorter character would still go in.
        if (length == 4 && units + 2 > kAnswerUnits) break;
        units += length == 4 ? 2 : 1;
        // A character cut off by the end of the text counts only the bytes it has, so the walk
        // cannot step over the terminator.
        size_t k = 1;
        while (k < length && p[i + k]) ++k;
        i += k;
    }
    char* out = static_cast<char*>(MEM_ALLOC(i + 1));
    std::memcpy(out, p, i);
    return out;
}

// Null once the request has left the queue.
DIALOG_REQ_CONTEXT* Pending(int32_t id)
{
    for (DIALOG_REQ_CONTEXT* r = g_Queue; r; r = r->nextPending)
        if (r->id == id) return r;
    return nullptr;
}

void Answered(int32_t id, bool accepted, const char* text, const char* password)
{
    // Called by the backend with the player's answer, and by ShowNext when no dialog could be
    // opened. An answer to a request no longer queued is dropped.
    const DIALOG_REQ_CONTEXT* r = Pending(id);
    if (!r) return;
    switch (r->kind) {
    case DialogKind::InputQuery:
        // Cancelling gives status 0 and an empty text, whatever was typed.
        Dialog_Complete(id, accepted ? 1 : 0, AnswerCopy(accepted ? text : ""));
        break;
    case DialogKind::Question:
        // ProcessAnswer reads the text as a number too, so yes arrives as value 1 and no, being
        // empty, as 0.
        Dialog_Complete(id, accepted ? 1 : 0, String_Duplicate(accepted ? "1" : ""));
        break;
    case DialogKind::Message:
        // A message has nothing to refuse, so accepted is not looked at.
        Dialog_Complete(id, 1, String_Duplicate("OK"));
        break;
    case DialogKind::Login: {
        if (!accepted) {
            // A name length of 0 marks the login as cancelled.
            Dialog_CompleteLogin(id, 0, String_Duplicate(""));
            break;
        }
        char* name = AnswerCopy(text);
        char* secret = AnswerCopy(password);
        const size_t n = std::strlen(name), m = std::strlen(secret);
        // Two extra bytes, for the separator and the terminator: "ann" and "pw" make "ann#pw" in 7
        // bytes. The name's length travels along, so a "#" inside the name does no harm.
        char* joined = static_cast<char*>(MEM_ALLOC(n + m + 2));
        std::memcpy(joined, name, n);
        joined[n] = '#';
        std::memcpy(joined + n + 1, secret, m);
        // The password is wiped before its memory goes back to the allocator; the joined text is
        // wiped later by ProcessLogin.
        std::memset(secret, 0, m);
        MEM_FREE(secret);
        MEM_FREE(name);
        Dialog_CompleteLogin(id, int32_t(n), joined);
        break;
    }
    }
}

void ShowNext()
{
    // New requests are put at the head, so walking to the tail shows them in the order they were
    // made.
    DIALOG_REQ_CONTEXT* r = g_Queue;
    if (!r) return;
    while (r->nextPending) r = r->nextPending;
    DialogRequest request{r->kind, r->id, {}, {}, {}, {}, Answered};
    if (r->kind == DialogKind::Login) {
        // A login uses the first two texts as field contents and leaves caption and prompt empty.
        request.text = Dialog_CutText(r->text1, kTextBytes);
        request.password = Dialog_CutText(r->text2, kTextBytes);
    } else {
        request.caption = r->text1 ? r->text1 : "";
        request.prompt = r->text2 ? r->text2 : "";
        request.text = Dialog_CutText(r->text3, kTextBytes);
    }
    if (r->kind == DialogKind::Question) Run_PumpMessages();
    const bool opened = Dialog_Backend().openAsync(request);
    // This copy of the password is wiped as soon as openAsync returns, so a backend has to keep
    // its own copy of what the dialog still needs.
    std::memset(request.password.data(), 0, request.password.size());
    if (opened) return;
    Unavailable("asynchronous dialog");
    // A dialog that did not open is answered as cancelled, so the script still gets its event and
    // the queue moves on when that is processed.
    Answered(r->id, false, "", "");
}

void QueueFinish(HTTP_REQ_CONTEXT* request)
{
    // The request has to be unlinked before ShowNext runs, or the answered dialog, still at the
    // tail, would open again.
    for (DIALOG_REQ_CONTEXT** link = &g_Queue; *link; link = &(*link)->nextPending) {
        if ((*link)->id != request->id) continue;
        *link = (*link)->nextPending;
        break;
    }
    ShowNext();
}

std::string Received(const HTTP_REQ_CONTEXT* r)
{
    // Reads no further than the smaller of the received count and the buffer size, and stops at
    // the first zero. An "OK" stored with 3 bytes received gives 2 characters.
    if (!r->buffer || r->received <= 0) return {};
    const int32_t n = r->received < r->bufferSize ? r->received.load() : r->bufferSize;
    return std::string(reinterpret_cast<const char*>(r->buffer), strnlen(reinterpret_cast<const char*>(r->buffer), size_t(n)));
}

int32_t ProcessAnswer(HTTP_REQ_CONTEXT* r, void*, int32_t* mapIndex)
{
    // The answer is offered both as text and as a number: "12abc" gives the value 12, and text
    // that does not start with a number gives 0.
    const std::string answer = Received(r);
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"result", 0, answer.c_str()},
        {"value", std::atof(answer.c_str()), nullptr},
        {"status", double(r->httpStatus.load()), nullptr},
    });
    // Comes after the map is built, since it may open the next dialog at once.
    QueueFinish(r);
    return 63;
}

// A message has no answer, so the map holds only the id and the status.
int32_t ProcessMessage(HTTP_REQ_CONTEXT* r, void*, int32_t* mapIndex)
{
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"status", double(r->httpStatus.load()), nullptr},
    });
    QueueFinish(r);
    return 63;
}

int32_t ProcessLogin(HTTP_REQ_CONTEXT* r, void*, int32_t* mapIndex)
{
    std::string name, password;
    if (r->buffer && r->bufferSize > 0) {
        const char* bytes = reinterpret_cast<const char*>(r->buffer);
        const size_t size = size_t(r->bufferSize);
        // The name is the first received bytes; its "#" became a zero.
        const int32_t received = r->received;
        // The length is limited by both the received count and the buffer. For "ann", a zero and
        // "pw" with 3 received, the name is the first 3 bytes.
        const size_t nameLength = received > 0 ? strnlen(bytes, std::min(size, size_t(received))) : 0;
        name.assign(bytes, nameLength);
        // The password starts one byte after the name, at index 4 in that example. A cancelled
        // login has a one-byte buffer, so the test fails and the password stays empty.
        if (nameLength + 1 < size) password.assign(bytes + nameLength + 1, strnlen(bytes + nameLength + 1, size - nameLength - 1));
        // The answer leaves the request only through the map.
        std::memset(r->buffer, 0, size);
    }
    *mapIndex = DsMap_CreateFromPairs({
        {"id", double(r->id), nullptr},
        {"username", 0, name.c_str()},
        {"password", 0, password.c_str()},
        {"status", double(r->httpStatus.load()), nullptr},
    });
    // The local copy goes the same way as the buffer once the map has been built.
    std::memset(password.data(), 0, password.size());
    QueueFinish(r);
    return 63;
}

int32_t Request(DialogKind kind, const char* t1, const char* t2, const char* t3)
{
    // A window in fullscreen could hide the dialog, so every path that opens one leaves fullscreen
    // first.
    Display_LeaveFullscreen();
    AsyncMapCallback callback = kind == DialogKind::Message ? ProcessMessage
                                : kind == DialogKind::Login ? ProcessLogin
                                                            : ProcessAnswer;
    auto* r = new DIALOG_REQ_CONTEXT(kind, t1, t2, t3, callback);
    // Read before ShowNext, which may already complete the request when no dialog opens.
    const int32_t id = r->id;
    // Noted before the request is linked. If others are waiting the new one is not opened here;
    // QueueFinish gets to it in turn.
    const bool alone = g_Queue == nullptr;
    r->nextPending = g_Queue;
    g_Queue = r;
    if (alone) ShowNext();
    return id;
}

// Takes over text in every case: it becomes the request's buffer, or is freed when no request has
// this id. The lock is held while the list is walked and the request changed.
void Complete(int32_t id, int32_t httpStatus, char* text, int32_t bufferSize, int32_t received)
{
    HttpLock http;
    for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next) {
        if (r->id != id) continue;
        r->httpStatus = httpStatus;
        // Any earlier buffer belongs to the request and is freed before it is replaced.
        MEM_FREE(r->buffer);
        r->buffer = reinterpret_cast<uint8_t*>(text);
        r->bufferSize = bufferSize;
        r->received = received;
        // Set last, when all the fields that the callbacks read are in place.
        r->status = kAsyncComplete;
        return;
    }
    MEM_FREE(text);
}

}  // namespace

void Dialog_SetCaption(const char* text) { g_Caption = text ? text : ""; }

// The pointer is valid until the caption is next set.
const char* Dialog_Caption() { return g_Caption.c_str(); }

// The backend must outlive its use, as only the pointer is kept. Null goes back to the default
// choice.
void Dialog_SetBackend(const PlatformDialogs* backend) { g_Backend = backend; }

const PlatformDialogs& Dialog_Backend()
{
    if (g_Backend) return *g_Backend;
    return Run_Headless ? Platform_NoDialogs() : Platform_SystemDialogs();
}

std::string Dialog_FormatText(const Value* v)
{
    // A converted copy is changed in place, so the script's own string keeps its "#" characters.
    char* text = String_FromValue(v);
    Text_HashToNewline(text);
    std::string out = text ? text : "";
    MEM_FREE(text);
    return out;
}

std::string Dialog_CutText(const char* text, size_t maxBytes)
{
    if (!text) return {};
    // Looks at most one byte past the limit, enough to know that the text is too long without
    // measuring all of it.
    size_t n = strnlen(text, maxBytes + 1);
    if (n <= maxBytes) return std::string(text, n);
    // With a limit of 4, "abc" followed by a two-byte character has its second half at index 4.
    // One step back reaches the first half, so the result is "abc".
    n = maxBytes;
    // Back off continuation bytes so that no character is split.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text, n);
}

namespace {
// A connected debugger keeps being served while the dialog blocks.
class ModalKeepAlive {
public:
    // Tied to scope, so serving stops on every way out of a dialog function. Copying is deleted,
    // as a copy would stop it a second time.
    ModalKeepAlive() { Debug_StartModalKeepAlive(); }
    ~ModalKeepAlive() { Debug_StopModalKeepAlive(); }
    ModalKeepAlive(const ModalKeepAlive&) = delete;
    ModalKeepAlive& operator=(const ModalKeepAlive&) = delete;
};
}  // namespace

void Window_ShowMessageBox(const char* text)
{
    Display_LeaveFullscreen();
    const char* caption = g_Caption.empty() ? Game_DisplayName() : g_Caption.c_str();
    ModalKeepAlive link;
    // When no box could be shown the text goes to the console, so the message is not lost.
    if (!Dialog_Backend().messageBox(caption, text ? text : ""))
        g_DebugConsole->Output("Message: %s\n", text ? text : "");
}

int Window_ShowQuestion(const char* title, const char* text) { return Question_Show(title, text) ? 1 : 0; }

bool InputQuery_Show(const char* caption, const char* prompt, const char* defaultText, char** out)
{
    Display_LeaveFullscreen();
    std::string answer;
    // Copied before the old *out is freed, so defaultText may point into it.
    const std::string text = Dialog_CutText(defaultText, kTextBytes);
    ModalKeepAlive link;
    const int result = Dialog_Backend().inputQuery(caption ? caption : "", prompt ? prompt : "", text.c_str(), &answer);
    if (result == kDialogUnavailable) Unavailable("input query");
    // Refused and unavailable both return false and leave *out as it was; the second is also
    // logged.
    if (result != kDialogAccepted) return false;
    // The old text is freed here, so *out must be null or come from MEM_ALLOC when the function is
    // called.
    MEM_FREE(*out);
    *out = AnswerCopy(answer.c_str());
    return true;
}

bool Question_Show(const char* caption, const char* text)
{
    Display_LeaveFullscreen();
    ModalKeepAlive link;
    const int result = Dialog_Backend().question(caption ? caption : "", text ? text : "");
    if (result == kDialogUnavailable) Unavailable("question");
    // A refusal and a missing display both count as no.
    return result == kDialogAccepted;
}

int32_t Dialog_RequestInput(const char* caption, const char* prompt, const char* defaultText)
{
    return Request(DialogKind::InputQuery, caption, prompt, defaultText);
}

int32_t Dialog_RequestQuestion(const char* caption, const char* text)
{
    return Request(DialogKind::Question, caption, text, nullptr);
}

int32_t Dialog_RequestMessage(const char* caption, const char* text)
{
    return Request(DialogKind::Message, caption, text, nullptr);
}

int32_t Dialog_RequestLogin(const char* userName, const char* password)
{
    // The password goes into the second text, the one the destructor wipes.
    return Request(DialogKind::Login, userName, password, nullptr);
}

void Dialog_Complete(int32_t id, int32_t status, char* text)
{
    // The terminator is counted in both sizes. Complete takes over text, so the caller must not
    // free it.
    const int32_t size = int32_t(std::strlen(text ? text : "") + 1);
    Complete(id, status, text, size, size);
}

void Dialog_CompleteLogin(int32_t id, int32_t nameLength, char* text)
{
    const int32_t size = int32_t(std::strlen(text ? text : "") + 1);
    // Turns the "#" after the name into a zero, splitting the joined text in place. The size was
    // measured before this, as the text would now seem to end after the name.
    if (nameLength > 0 && nameLength < size) text[nameLength] = 0;
    // For "ann#pw" the status is 4, the buffer size 7 and the received count 3, from which
    // ProcessLogin finds both parts. A name length of 0 gives status 0.
    Complete(id, nameLength > 0 ? nameLength + 1 : 0, text, size, nameLength);
}

int32_t DialogQueue_Count()
{
    // Counts the dialog on screen too, and an answered one until its callback has run.
    int32_t n = 0;
    for (const DIALOG_REQ_CONTEXT* r = g_Queue; r; r = r->nextPending) ++n;
    return n;
}

void Dialog_Pump() { Dialog_Backend().pump(); }

// ---- builtins ----

void F_ShowMessage(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = Dialog_FormatText(&args[0]);
    if (Debug_IsConnected()) Debug_AddTag(1, "Show modal dialog");
    Window_ShowMessageBox(text.c_str());
    // Input is cleared after the dialog has closed, so the key or click that answered it is not
    // left for the game.
    IO_Clear();
}

void F_ShowMessageExt(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    g_DebugConsole->Output("show_message_ext(str,but1,but2,but3) not impleneted\n");
    Result_SetReal(result, 1);
    IO_Clear();
}

void F_ShowQuestion(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = Dialog_FormatText(&args[0]);
    if (Debug_IsConnected()) Debug_AddTag(1, "Show modal dialog");
    const bool yes = Question_Show(Dialog_Caption(), text.c_str());
    IO_Clear();
    Result_SetReal(result, yes ? 1 : 0);
}

void F_ShowError(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* text = Arg_GetString(args, 0);
    const bool abort = Arg_GetBool(args, 1);
    Debug_AddTag(1, "Show error");
    // The second argument decides whether the error also aborts.
    Error_Report(text ? text : "", abort);
}

namespace {

// The modal input query of get_string and get_integer; null after Cancel.
char* AskModal(Value* args)
{
    // Only the default text has its "#" characters converted; the prompt is passed as it is. The
    // caller frees the answer.
    const char* prompt = Arg_GetString(args, 0);
    const std::string defaultText = Dialog_FormatText(&args[1]);
    char* answer = nullptr;
    InputQuery_Show(Dialog_Caption(), prompt, defaultText.c_str(), &answer);
    IO_Clear();
    return answer;
}

}  // namespace

void F_GetString(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    char* answer = AskModal(args);
    // Cancel gives an empty string, which the script cannot tell from an empty answer.
    Result_SetText(result, answer ? answer : "");
    MEM_FREE(answer);
}

void F_GetInteger(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    char* answer = AskModal(args);
    // Cancel leaves result as it was on entry.
    if (!answer) return;
    Result_SetReal(result, std::atof(answer));
    MEM_FREE(answer);
}

void F_ShowMessageAsync(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = Dialog_FormatText(&args[0]);
    // The result is the request's id, which comes back as "id" in the map so the script can match
    // the answer. The text may go out of scope here because the request keeps its own copy.
    Result_SetReal(result, Dialog_RequestMessage(Dialog_Caption(), text.c_str()));
    IO_Clear();
}

void F_ShowQuestionAsync(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string text = Dialog_FormatText(&args[0]);
    Result_SetReal(result, Dialog_RequestQuestion(Dialog_Caption(), text.c_str()));
    IO_Clear();
}

void F_GetStringAsync(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* prompt = Arg_GetString(args, 0);
    const std::string defaultText = Dialog_FormatText(&args[1]);
    // Returns at once with the id; what the player typed arrives later under "result" and "value".
    Result_SetReal(result, Dialog_RequestInput(Dialog_Caption(), prompt, defaultText.c_str()));
}

void F_GetLoginAsync(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    const char* password = Arg_GetString(args, 1);
    // The name and password only fill the form at first; what the player enters comes back under
    // "username" and "password".
    Result_SetReal(result, Dialog_RequestLogin(name, password));
}
