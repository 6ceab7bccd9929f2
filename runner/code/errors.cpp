/*
 * Turns a script failure into a text report, shows it in a window and on the console, and decides
 * whether the run ends. A fatal error passes from VM_Error through Error_RaiseFatal and
 * Error_Report to Error_Show, while a non-fatal one enters at either of the last two. What the
 * report says is read from globals that must be right before the failing code runs: the current
 * event, the action number, the shader, the interpreter's code context and the list of script
 * frames. Once Error_Show has aborted, Error_Aborted keeps both reporting functions silent until
 * Error_ClearAbort. Several texts live in static buffers without a lock, so two reports must not
 * be built at once.
 */
#include "runner/code/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/error_dialog.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/process_end.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/core/io.h"
#include "runner/object/world.h"
#include "runner/core/options.h"

int32_t Event_CurrentType = 0;
int32_t Event_CurrentObject = 0;
int32_t Event_CurrentNumber = 0;
const char* Error_ShaderName = nullptr;
bool Error_ShaderIsFragment = false;
int32_t Error_ActionNumber = 0;
bool Error_Catching = false;
bool Code_ErrorFlag = false;
bool Error_Aborted = false;
bool Error_AbortOnError = false;
bool Error_Occurred = false;
SharedString* Error_Last = nullptr;
bool (*Error_LeaveFullscreenHook)() = nullptr;
bool (*Error_DebuggerHook)(const char* text) = nullptr;
const ErrorCodeContext* Error_InterpreterCode = nullptr;
void (*Error_ExitHook)(int exitCode) = nullptr;

namespace {

// The address of the head pointer, not the head itself: frames linked and unlinked by running code
// are seen here without any call to the reporter.
ScriptFrame** g_FrameHead = nullptr;
// VM_Error copies its whole local message over this array, so the two must keep the same size.
char g_LastVMError[1024];

constexpr size_t kHeadlineBytes = 32768;
char g_Headline[kHeadlineBytes];

// Owned here and allocated by Error_TextForWindow; Error_ShowWindow frees it when the next text
// replaces it.
char* g_DialogText = nullptr;
bool g_DialogAllowIgnore = false;


// Fills the line on first use. Of the 93 bytes only 92 are written, so the last stays zero from
// static storage and ends the string. Whatever is not '#' shares the second buffer, so a third
// rule character would need a buffer of its own.
const char* Rule(char c)
{
    static char hashes[93], dashes[93];
    char* line = c == '#' ? hashes : dashes;
    if (!line[0]) std::memset(line, c, 92);
    return line;
}

// Consoles cut each write at their buffer size: long texts go in pieces.
void OutputLong(tagIConsole* console, const char* text)
{
    constexpr size_t kPiece = 2048;
    size_t left = std::strlen(text);
    while (left) {
        const int n = int(left < kPiece ? left : kPiece);
        // The text goes in as an argument, never as the format, so percent signs in a script's
        // message are printed as they are. A text of 5000 bytes goes out as 2048, 2048 and 904.
        console->Output("%.*s", n, text);
        text += n;
        left -= size_t(n);
    }
}

// The number formed by the digits at the end of a code name (0 when none).
int32_t TrailingNumber(const char* name)
{
    const char* end = name + std::strlen(name);
    const char* p = end;
    while (p > name && p[-1] >= '0' && p[-1] <= '9') --p;
    // The 64-bit sum cannot overflow: the loop stops once it reaches INT32_MAX, so the largest
    // value that still takes a digit is 2147483646, and the result is clamped afterwards. A name
    // ending in "_012" gives 12.
    int64_t v = 0;
    for (; p < end && v < INT32_MAX; ++p) v = v * 10 + (*p - '0');
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// The result may point into a static buffer that the next call overwrites, so it has to be used or
// copied at once; Event_GetName formats it into its own buffer.
const char* KeyName(int32_t key)
{
    static char buffer[64];
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    // These codes equal the ASCII characters of the digits and capital letters, so the code itself
    // is printed: 65 gives "A-key".
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
        std::snprintf(buffer, sizeof buffer, "%c-key", char(key));
        return buffer;
    }
    if (key >= 96 && key <= 105) {
        std::snprintf(buffer, sizeof buffer, "Keypad-%d", key - 96);
        return buffer;
    }
    // Counts from 1, unlike the keypad digits above: 112 gives "F1" and 123 gives "F12", while 96
    // gives "Keypad-0".
    if (key >= 112 && key <= 123) {
        std::snprintf(buffer, sizeof buffer, "F%d", key - 111);
        return buffer;
    }
    return "<unknown>";
}

const char* MouseEventName(int32_t n)
{
    static const char* const kFirst[] = {"Left Button",   "Right Button",   "Middle Button",   "No Button",
                                         "Left Pressed",  "Right Pressed",  "Middle Pressed",  "Left Released",
                                         "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave"};
    static const char* const kJoystick[] = {"Left", "Right", "Up", "Down"};
    static const char* const kGlob[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                        "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    static char buffer[64];
    if (n >= 0 && n <= 11) return kFirst[n];
    // Both joysticks use the same layout from their base: four directions, one number without a
    // name, then buttons 1 to 8. For the first, 16 to 19 are directions, 20 falls through to
    // "<unknown>", and 21 gives button 21 - 16 - 4 = 1. The second starts at 31, so its buttons
    // are 36 to 43.
    for (int pad = 1; pad <= 2; ++pad) {
        const int base = pad == 1 ? 16 : 31;
        if (n >= base && n < base + 4) {
            std::snprintf(buffer, sizeof buffer, "Joystick %d %s", pad, kJoystick[n - base]);
            return buffer;
        }
        if (n >= base + 5 && n <= base + 12) {
            std::snprintf(buffer, sizeof buffer, "Joystick %d Button %d", pad, n - base - 4);
            return buffer;
        }
    }
    if (n >= 50 && n <= 58) return kGlob[n - 50];
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

const char* OtherEventName(int32_t n)
{
    static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",   "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    static char buffer[64];
    if (n >= 0 && n <= 9) return kFirst[n];
    // User events are printed from 0: number 10 is "User Defined 0" and 25 is "User Defined 15".
    if (n >= 10 && n <= 25) {
        std::snprintf(buffer, sizeof buffer, "User Defined %d", n - 10);
        return buffer;
    }
    if (n == 30) return "Close Button";
    if (n >= 40 && n <= 47) {
        std::snprintf(buffer, sizeof buffer, "Outside View %d", n - 40);
        return buffer;
    }
    if (n >= 50 && n <= 57) {
        std::snprintf(buffer, sizeof buffer, "Boundary View %d", n - 50);
        return buffer;
    }
    if (n == 58) return "Animation Update";
    return "<unknown>";
}

const char* AsyncEventName(int32_t n)
{
    switch (n) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return "<unknown>";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Raising

void Error_SetScriptFrameHead(ScriptFrame** head) { g_FrameHead = head; }
// Null both when no head address has been handed over and when no frame is linked, so the walk in
// Error_Report needs no check of its own.
ScriptFrame* Error_ScriptFrameHead() { return g_FrameHead ? *g_FrameHead : nullptr; }

void VM_Error(const char* format, ...)
{
    // Formatted into a local buffer first: an argument may be the pointer from VM_LastErrorText,
    // and writing straight into g_LastVMError would destroy it while it is being read. Messages
    // over 1023 bytes are cut.
    char message[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format ? format : "", ap);
    va_end(ap);
    // Kept even while caught: a caught error is recorded, not reported.
    std::memcpy(g_LastVMError, message, sizeof message);
    if (Error_Catching) {
        Code_ErrorFlag = true;
        return;
    }
    Error_RaiseFatal(message, 1);
}

const char* VM_LastErrorText() { return g_LastVMError; }
void VM_ClearLastError() { g_LastVMError[0] = 0; }
void VM_RecordErrorText(const char* message)
{
    std::snprintf(g_LastVMError, sizeof g_LastVMError, "%s", message ? message : "");
}

// The end of the run does not depend on the report: when Error_Aborted makes Error_Report return
// at once, the steps after it still run.
void Error_RaiseFatal(const char* message, int exitCode)
{
    Error_Report(message, true);
    // Must follow the report. A fatal Error_Show may set Run_PendingRoom to kPendingEndNoRoom, and
    // the assignment below has to replace that value.
    if (Run_GameChangeMark) {
        // A game started by a game change only ends itself.
        Run_PendingRoom = kPendingEndGame;
        return;
    }
    if (Error_ExitHook) {
        Error_ExitHook(exitCode);
        return;
    }
    Error_EndProcess(exitCode);
}

void Error_ClearAbort() { Error_Aborted = false; }

// ---------------------------------------------------------------------------
// The report

void Error_Report(const char* message, bool fatal)
{
    if (Error_Aborted) return;
    const char* prefix = fatal ? "FATAL " : "";
    if (!message) message = "";

    // The call stack is gathered apart, innermost frame first, and appended below the headline at
    // the end.
    TErrStreamConsole stack;
    stack.Output("%s\n", Rule('-'));
    for (const ScriptFrame* f = Error_ScriptFrameHead(); f; f = f->previous) {
        const char* name = f->name ? f->name : "";
        if (f->line >= 0)
            stack.Output("called from - %s (line %d)\n", name, f->line);
        else
            stack.Output("called from - %s\n", name);
    }

    // The stored number counts from 0 and is printed from 1. Interpreter code whose name starts
    // with "tsl_Object" carries its own number at the end of the name, which is taken as it
    // stands: a name ending in "_3" prints action number 3, and one without final digits prints 0.
    int32_t action = Error_ActionNumber + 1;
    const ErrorCodeContext* code = Error_InterpreterCode;
    if (code && code->codeName && std::strncmp(code->codeName, "tsl_Object", 10) == 0)
        action = TrailingNumber(code->codeName);

    // For shaders the heading says FATAL whatever the fatal argument is, and no action, event or
    // object is named.
    if (Event_CurrentType == kEventTypeShader) {
        const char* head = Error_ShaderIsFragment ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                                  : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        std::snprintf(g_Headline, kHeadlineBytes, "%s%s\n\n\n%s\n", head, Error_ShaderName ? Error_ShaderName : "",
                      message);
    } else if (Event_CurrentType == kEventTypeTimeline) {
        std::snprintf(g_Headline, kHeadlineBytes, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                      prefix, action, Event_CurrentNumber, Timeline_GetName(Event_CurrentObject), message);
    } else {
        // The event name may sit in a static buffer that the object name's
        // lookup does not touch; both are read before anything else runs.
        const char* eventName = Event_GetName(Event_CurrentType, Event_CurrentNumber);
        std::snprintf(g_Headline, kHeadlineBytes, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      action, eventName, Object_GetName(Event_CurrentObject), message);
    }

    TErrStreamConsole report;
    report.Output("%s\n", Rule('#'));
    // Sent in pieces because the headline can reach 32767 bytes; the stack text below has no fixed
    // limit either.
    OutputLong(&report, g_Headline);
    report.Output("\n");
    if (code && code->codeName) {
        // Without line text the line number is left out too, even if the context holds one.
        if (code->lineText)
            report.Output(" at %s (line %d) - %s\n", code->codeName, code->line, code->lineText);
        else
            report.Output("at %s\n", code->codeName);
    }
    report.Output("%s\n", Rule('#'));
    OutputLong(&report, stack.Text());

    Error_Show(report.Text(), fatal);
}

void Error_Show(const char* text, bool fatal)
{
    // Checked again because Error_Show is also called directly, without passing through
    // Error_Report.
    if (Error_Aborted) return;
    if (!text) text = "";
    // A fatal error, or the game option, settles the outcome before the window opens. Otherwise
    // the user's answer decides, and with no window shown the run goes on.
    bool abort = Error_AbortOnError || fatal;
    if (!Run_Headless) {
        if (Error_LeaveFullscreenHook) Error_LeaveFullscreenHook();
        if (g_Options.errorDialogs && !Run_Headless) {
            // Abort is already settled here, so the window offers no Ignore and its answer is
            // dropped.
            if (abort)
                Error_ShowWindow(text, false);
            else
                abort = Error_ShowWindow(text, true);
        }
    }
    // Keys held while the dialog was up must not stick.
    IO_Clear();

    // The new string is made before the old one is released, so a text that points into Error_Last
    // can still be read while it is taken over.
    SharedString* kept = SharedString_New(text);
    SharedString_Release(Error_Last);
    Error_Last = kept;

    // Caught errors stay off the console, but Error_Last and Error_Occurred are updated all the
    // same. VM_Error returns earlier while catching, so this concerns reports that come straight
    // to Error_Report or Error_Show.
    if (!Error_Catching) {
        g_MainConsole->Output("ERROR!!! :: ");
        OutputLong(g_MainConsole, text);
        g_MainConsole->Output("\n");
    }
    Error_Occurred = true;

    // Only requests the end: the function returns, and the caller must be able to go on until the
    // request is acted on. Setting Error_Aborted first silences whatever fails in the meantime.
    if (abort) {
        Error_Aborted = true;
        Run_PendingRoom = kPendingEndNoRoom;
        Win32_PostQuit();
    }
}

// ---------------------------------------------------------------------------
// The window

char* Error_TextForWindow(const char* text)
{
    if (!text) text = "";
    // Each byte grows to at most 7 (a tab); the rule and the ends are fixed.
    const size_t n = std::strlen(text);
    // The fixed part takes 48 bytes: two line ends, 43 underscores and the final zero, which fits
    // in the 64. The caller owns the buffer and gives it back with MEM_FREE.
    char* out = static_cast<char*>(MEM_ALLOC_NOCLEAR(n * 7 + 64));
    char* p = out;
    *p++ = '\r';
    *p++ = '\n';
    std::memset(p, '_', 43);
    p += 43;
    *p++ = '\r';
    *p++ = '\n';
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            *p++ = '\r';
            *p++ = '\n';
            // Two neighbouring break characters count as one line end, so CR LF is not doubled.
            // The same holds for LF LF: three LFs in a row come out as two line ends.
            if (i + 1 < n && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
        } else if (c == '\t') {
            std::memset(p, ' ', 7);
            p += 7;
        } else {
            *p++ = c;
        }
    }
    *p = 0;
    return out;
}

bool Error_ShowWindow(const char* text, bool allowIgnore)
{
    // Converted before the old text is freed, so that text may be the pointer Error_DialogText
    // returned.
    char* converted = Error_TextForWindow(text);
    MEM_FREE(g_DialogText);
    g_DialogText = converted;
    g_DialogAllowIgnore = allowIgnore;
    // A debugger that took the text counts as "not Abort", so a non-fatal error goes on; a fatal
    // one still ends, since Error_Show ignores the answer then.
    if (Error_DebuggerHook && Error_DebuggerHook(g_DialogText)) return false;
    return Error_ShowDialog() == 1;
}

// Takes its text and the Ignore choice from what Error_ShowWindow stored, so that function has to
// run first. Queued messages get two rounds of pumping before the dialog opens.
int Error_ShowDialog()
{
    Thread_Sleep(100);
    Run_PumpMessages();
    Thread_Sleep(100);
    Run_PumpMessages();
    // A report copied from the window outlives the fatal end that follows.
    Error_AddExitFlush(Platform_ClipboardHandOver);
    return Platform_ErrorDialog("Code Error", g_DialogText ? g_DialogText : "", g_DialogAllowIgnore);
}

const char* Error_DialogText() { return g_DialogText ? g_DialogText : ""; }
bool Error_DialogAllowsIgnore() { return g_DialogAllowIgnore; }

// ---------------------------------------------------------------------------
// Event names

const char* Event_GetName(int32_t type, int32_t number)
{
    // Shared by the formatted names and overwritten by the next one, so two results must not be
    // held together; the fixed names are constants and stay valid.
    static char buffer[512];
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(buffer, sizeof buffer, "Alarm Event for alarm %d", number); break;
    case 3: std::snprintf(buffer, sizeof buffer, " Step Event%d", number); break;
    // The number is an object index here, looked up for its name, not a key or a button.
    case 4: std::snprintf(buffer, sizeof buffer, " Step Event%s", Object_GetName(number)); break;
    case 5: std::snprintf(buffer, sizeof buffer, "Keyboard Event for %s Key", KeyName(number)); break;
    case 6: std::snprintf(buffer, sizeof buffer, "Mouse Event for %s", MouseEventName(number)); break;
    case 7:
        // Type 7 holds two families split at 60: number 10 reads "Other Event: User Defined 0" and
        // 62 reads "Async Event: HTTP".
        if (number < 60)
            std::snprintf(buffer, sizeof buffer, "Other Event: %s", OtherEventName(number));
        else
            std::snprintf(buffer, sizeof buffer, "Async Event: %s", AsyncEventName(number));
        break;
    case 8: return "Draw Event";
    case 9: std::snprintf(buffer, sizeof buffer, "Key Press Event for %s Key", KeyName(number)); break;
    case 10: std::snprintf(buffer, sizeof buffer, "Key Release Event for %s Key", KeyName(number)); break;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
    return buffer;
}
