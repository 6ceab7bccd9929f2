// The system's dialogs: the message box, the question, the one-line input
// query, the login form and the file choosers. Behind one table of entries so
// that the runner can run without a display and tests can answer in place of
// the user. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class DialogKind : int32_t { InputQuery = 0, Question = 1, Message = 2, Login = 3 };

// What a modal entry reports.
enum DialogResult : int { kDialogUnavailable = -1, kDialogCancelled = 0, kDialogAccepted = 1 };

// How an asynchronous dialog hands back its answer: accepted or not, the
// text (the typed text, or the user name) and the password of the login form.
using DialogAnsweredFn = void (*)(int32_t id, bool accepted, const char* text, const char* password);

struct DialogRequest {
    DialogKind kind;
    int32_t id;
    std::string caption;  // unused by the login form, titled "Login"
    std::string prompt;   // prompt, question or message; "\r" breaks lines
    std::string text;     // the input query's default or the default user name
    std::string password; // the login form's default password
    DialogAnsweredFn answered;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

struct FileDialogRequest {
    bool save;
    std::vector<FileFilter> filters;
    std::string defaultName;
    std::string folder;           // empty: the system chooses
    std::string title;            // empty: the system chooses
    std::string defaultExtension; // save only; added to a name without one
};

struct PlatformDialogs {
    // Shows the box and returns once it is dismissed; false when none could be shown.
    bool (*messageBox)(const char* caption, const char* text);
    // kDialogAccepted for Yes.
    int (*question)(const char* caption, const char* text);
    // On kDialogAccepted *answer holds the typed text.
    int (*inputQuery)(const char* caption, const char* prompt, const char* defaultText, std::string* answer);
    // Opens a window beside the game; the answer comes through request.answered
    // while Platform_DialogsPump runs. false when none could be opened.
    bool (*openAsync)(const DialogRequest& request);
    // Services the open asynchronous window.
    void (*pump)();
    // On kDialogAccepted *path holds the chosen full path.
    int (*chooseFile)(const FileDialogRequest& request, std::string* path);
};

// The desktop's dialogs: the message box over SDL, the rest over GTK,
// started at the first dialog.
const PlatformDialogs& Platform_SystemDialogs();
// A table whose every entry reports that no dialog can be shown.
const PlatformDialogs& Platform_NoDialogs();

// The name with ".ext" added when its last path part has no extension.
std::string Platform_WithDefaultExtension(const std::string& name, const std::string& ext);
