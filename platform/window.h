// The main window and its message queue, over SDL2.
#pragma once
#include <cstdint>

// Starts the video and event layers; false (with a reason in *error) when no
// display can be used.
bool Platform_VideoInit(const char** error);
void Platform_VideoQuit();

struct PlatformWindow;
PlatformWindow* Platform_WindowCreate(const char* title, int width, int height);
void Platform_WindowDestroy(PlatformWindow* w);
void Platform_WindowSetTitle(PlatformWindow* w, const char* title);
void Platform_WindowFocus(PlatformWindow* w);

enum class PlatformEventKind { Quit, Other };
struct PlatformEvent {
    PlatformEventKind kind;
};

// Takes the next queued event; false when the queue is empty.
bool Platform_PollEvent(PlatformEvent* out);
// Queues the quit message behind what is already queued.
void Platform_PostQuit();

enum PlatformMessageBoxButtons { kMessageBoxOk = 0, kMessageBoxAbortIgnore = 1 };
// A modal message box; gives the index of the pressed button (0 first), -1
// when none could be shown.
int Platform_MessageBox(const char* title, const char* text, int buttons);
