// The dialogs scripts open: the message box, the question and the input query
// that stop the game until answered, and their asynchronous forms (with the
// login form), whose answers reach scripts as asynchronous event 63. Also
// the one message-box routine the rest of the runner uses. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"

struct Value;
struct CInstance;

// The title of the message box and of every dialog but the login form; a
// copy is kept (null gives the empty caption).
void Dialog_SetCaption(const char* text);
const char* Dialog_Caption();

// Tests answer in place of the user; null goes back to the desktop's
// dialogs (none in a headless run).
void Dialog_SetBackend(const PlatformDialogs* backend);
const PlatformDialogs& Dialog_Backend();

// A value's text as the message builtins show it ("#" breaks lines in games
// of the old format).
std::string Dialog_FormatText(const Value* v);
// At most maxBytes bytes of the text, cut before a partly kept character.
std::string Dialog_CutText(const char* text, size_t maxBytes);

// The modal box with an OK button; without a display one debug-console line.
void Window_ShowMessageBox(const char* text);
// 1 for yes, 0 for no (also when no dialog can be shown).
int Window_ShowQuestion(const char* title, const char* text);
// On OK *out (released first when set) receives a copy of the answer made
// with MEM_ALLOC; false on Cancel, leaving *out alone.
bool InputQuery_Show(const char* caption, const char* prompt, const char* defaultText, char** out);
bool Question_Show(const char* caption, const char* text);

// Asynchronous requests: each returns its request id; the dialog opens at
// once when no other is pending, else after the answers before it are
// processed.
int32_t Dialog_RequestInput(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_RequestQuestion(const char* caption, const char* text);
int32_t Dialog_RequestMessage(const char* caption, const char* text);
int32_t Dialog_RequestLogin(const char* userName, const char* password);
// The answer of a request still on the asynchronous list; text is a
// MEM_ALLOC block the request owns from then on (released when there is none).
void Dialog_Complete(int32_t id, int32_t status, char* text);
// text is "name#password"; the "#" at nameLength ends the name.
void Dialog_CompleteLogin(int32_t id, int32_t nameLength, char* text);
// Requests waiting, the open one included.
int32_t DialogQueue_Count();
// Lets the open asynchronous dialog run; called by the message pump.
void Dialog_Pump();

// The dialog builtins.
void F_ShowMessage(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ShowMessageExt(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ShowQuestion(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ShowError(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetString(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetInteger(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ShowMessageAsync(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ShowQuestionAsync(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetStringAsync(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetLoginAsync(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
// The file dialogs.
void F_GetOpenFilename(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetSaveFilename(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetOpenFilenameExt(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetSaveFilenameExt(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetDirectory(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_GetDirectoryAlt(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);

// The chooser's filters from "description|patterns|description|patterns...",
// patterns separated by ";".
std::vector<FileFilter> FileDialog_ParseFilter(const char* filter);
// The text after the first "." that follows the first "|", up to the end of
// that field; empty when there is none.
std::string FileDialog_DefaultExtension(const char* filter);
// The chosen full path, or an empty text after Cancel; the working folder is
// the same afterwards.
std::string File_OpenDialog(const char* filter, const char* defaultName, const char* folder, const char* title);
std::string File_SaveDialog(const char* filter, const char* defaultName, const char* folder, const char* title);
