// Script errors: the one reporter of every failure a script or a builtin
// meets. VM_Error (runner/code/error_hooks.h) is the fatal form; builtins
// report non-fatal failures through Error_Report or Error_Show.
#pragma once
#include <cstdint>

#include "runner/core/process_end.h"

struct SharedString;

// One call-stack record, on the stack of the compiled function that owns it.
// Every compiled function links one on entry and puts the previous head back
// on exit; reports walk them from the head.
struct ScriptFrame {
    ScriptFrame* previous;
    const char* name;
    int32_t line;  // negative: none
};
// Where the innermost frame is kept (the code table hands its address over);
// null until a game is bound.
void Error_SetScriptFrameHead(ScriptFrame** head);
ScriptFrame* Error_ScriptFrameHead();

// The event being performed, set by the event performer and the timeline
// runner before they run code: type -1 while a shader is reported, 100000
// for a timeline moment (object = timeline index, number = time step).
extern int32_t Event_CurrentType;
extern int32_t Event_CurrentObject;
extern int32_t Event_CurrentNumber;
constexpr int32_t kEventTypeShader = -1;
constexpr int32_t kEventTypeTimeline = 100000;
// The shader being reported while the event type is -1.
extern const char* Error_ShaderName;
extern bool Error_ShaderIsFragment;

// Printed 1-based; nothing advances it, so compiled code says action number 1.
extern int32_t Error_ActionNumber;
// While set, script errors only set the code-error flag and return.
extern bool Error_Catching;
// Set by a caught VM_Error and by every interpreter-frame error; cleared by
// the code runner before each unit.
extern bool Code_ErrorFlag;
// Set when an error aborted the game; silences further reports until a game
// change clears it (Error_ClearAbort).
extern bool Error_Aborted;
// The game option under which every shown error aborts.
extern bool Error_AbortOnError;
// Script-visible: error_occurred and error_last.
extern bool Error_Occurred;
extern SharedString* Error_Last;

// Optional services of other subsystems, null while absent: leaving
// fullscreen before the window shows, and the remote debugger taking the
// text instead of the dialog (it runs its paused loop and returns).
extern bool (*Error_LeaveFullscreenHook)();
extern bool (*Error_DebuggerHook)(const char* text);

// The code the interpreter is running, for the report's "at" line; null
// while no interpreter frame runs (always so for compiled games).
struct ErrorCodeContext {
    const char* codeName;
    int32_t line;
    const char* lineText;  // null: the code carries no debug information
};
extern const ErrorCodeContext* Error_InterpreterCode;

// The fatal error with a finished message: report, then end the process with
// exitCode, or in a game started by a game change request its end and return.
void Error_RaiseFatal(const char* message, int exitCode);
// Builds the "ERROR in" report with the call stack and shows it.
void Error_Report(const char* message, bool fatal);
// Shows and keeps a finished report; on abort ends the run with the frame.
void Error_Show(const char* text, bool fatal);
// True when the user chose Abort.
bool Error_ShowWindow(const char* text, bool allowIgnore);
// 1 Abort, 0 Ignore.
int Error_ShowDialog();
// The dialog's text as Error_ShowWindow made it, and whether Ignore was offered.
const char* Error_DialogText();
bool Error_DialogAllowsIgnore();
// The report text for a multi-line edit control: CR LF line ends, a rule on
// top, tabs as spaces. A new memory-manager text.
char* Error_TextForWindow(const char* text);
void Error_ClearAbort();

// Display text of an event for reports; may point into a static buffer.
const char* Event_GetName(int32_t type, int32_t number);

// Test seam: when set, called in place of Error_EndProcess by the fatal
// error, which then returns to its caller.
extern void (*Error_ExitHook)(int exitCode);
