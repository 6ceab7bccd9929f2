// The dialogs over GTK 3 (the message box over SDL). GTK starts at the first
// dialog; without a display every entry reports that none can be shown.
#include <SDL.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "platform/dialogs.h"
#include "platform/gtk_internal.h"
#include "platform/window.h"
#include "platform/window_sdl_internal.h"

namespace {

// GTK's start is tried once and the outcome kept: after Failed, later calls do not try again.
enum class GtkState { Unknown, Ready, Failed };
GtkState g_Gtk = GtkState::Unknown;

// A video driver that shows nothing counts as no display even when the environment names one.
// Otherwise one non-empty variable, X or Wayland, is enough.
bool HasDisplay()
{
    if (Platform_VideoDriverShowsNothing(SDL_GetCurrentVideoDriver())) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void Drain()
{
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// GTK labels break lines at "\n"; the runner's texts break them at "\r".
std::string Lines(const char* text)
{
    std::string s = text ? text : "";
    // A "\r\n" pair loses its "\r" and a lone "\r" becomes "\n", so "a\r\nb" and "a\rb" both give
    // "a\nb". After the erase, i stands on the "\n", which the next step passes over.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') continue;
        if (i + 1 < s.size() && s[i + 1] == '\n') s.erase(i, 1);
        else s[i] = '\n';
    }
    return s;
}

GtkWidget* Label(const char* text, bool centred)
{
    GtkWidget* label = gtk_label_new(Lines(text).c_str());  // plain text, never markup
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Without a width limit a long text would ask for one very wide line; this makes the wrapping
    // take effect.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_justify(GTK_LABEL(label), centred ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
    gtk_label_set_xalign(GTK_LABEL(label), centred ? 0.5f : 0.0f);
    return label;
}

GtkWidget* Entry(const char* text, bool password)
{
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(entry), 4096);
    gtk_entry_set_text(GTK_ENTRY(entry), text ? text : "");
    // Enter in the entry presses the dialog's default button, which Build sets to OK for the kinds
    // that have entries.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    if (password) gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    return entry;
}

// Escape closes a dialog through its "close" signal; this one ignores it.
void IgnoreEscape(GtkWidget* dialog)
{
    // This handler runs before GtkDialog's own, so stopping the emission there keeps the dialog
    // open.
    g_signal_connect(dialog, "close", G_CALLBACK(+[](GtkDialog* d, gpointer) {
                         g_signal_stop_emission_by_name(d, "close");
                     }),
                     nullptr);
}

// The widgets of one dialog. The entries belong to the dialog and die with it; they stay null for
// the kinds that have none.
struct Built {
    GtkWidget* dialog;
    GtkWidget* entry = nullptr;
    GtkWidget* password = nullptr;
};

// Makes and shows the window for both the modal and the asynchronous path, but does not wait for
// an answer: RunModal or OnAsyncResponse takes it from there.
Built Build(DialogKind kind, const char* caption, const char* prompt, const char* text, const char* password)
{
    Built b{gtk_dialog_new()};
    GtkWindow* window = GTK_WINDOW(b.dialog);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, FALSE);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(b.dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 12);
    gtk_box_set_spacing(GTK_BOX(area), 8);
    switch (kind) {
    case DialogKind::InputQuery:
        gtk_window_set_title(window, caption ? caption : "");
        // Asks the window manager to leave out the close button, so that the dialog's own buttons
        // give the answer.
        gtk_window_set_deletable(window, FALSE);
        gtk_container_add(GTK_CONTAINER(area), Label(prompt, true));
        b.entry = Entry(text, false);
        gtk_container_add(GTK_CONTAINER(area), b.entry);
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "OK", GTK_RESPONSE_OK);
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "Cancel", GTK_RESPONSE_CANCEL);
        gtk_dialog_set_default_response(GTK_DIALOG(b.dialog), GTK_RESPONSE_OK);
        break;
    case DialogKind::Question:
        gtk_window_set_title(window, caption ? caption : "");
        gtk_window_set_deletable(window, FALSE);
        gtk_container_add(GTK_CONTAINER(area), Label(prompt, true));
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "Yes", GTK_RESPONSE_YES);
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "No", GTK_RESPONSE_NO);
        gtk_dialog_set_default_response(GTK_DIALOG(b.dialog), GTK_RESPONSE_YES);
        IgnoreEscape(b.dialog);
        break;
    case DialogKind::Message:
        gtk_window_set_title(window, caption ? caption : "");
        gtk_window_set_deletable(window, FALSE);
        gtk_container_add(GTK_CONTAINER(area), Label(prompt, false));
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "OK", GTK_RESPONSE_OK);
        gtk_dialog_set_default_response(GTK_DIALOG(b.dialog), GTK_RESPONSE_OK);
        IgnoreEscape(b.dialog);
        break;
    // The login form uses neither caption nor prompt; text and password fill its two entries.
    case DialogKind::Login: {
        gtk_window_set_title(window, "Login");
        GtkWidget* grid = gtk_grid_new();
        gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
        gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
        b.entry = Entry(text, false);
        b.password = Entry(password, true);
        gtk_grid_attach(GTK_GRID(grid), Label("Username", false), 0, 0, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), b.entry, 1, 0, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), Label("Password", false), 0, 1, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), b.password, 1, 1, 1, 1);
        gtk_container_add(GTK_CONTAINER(area), grid);
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "OK", GTK_RESPONSE_OK);
        gtk_dialog_add_button(GTK_DIALOG(b.dialog), "Cancel", GTK_RESPONSE_CANCEL);
        gtk_dialog_set_default_response(GTK_DIALOG(b.dialog), GTK_RESPONSE_OK);
        break;
    }
    }
    // GTK widgets start hidden, so the children need showing along with the window.
    gtk_widget_show_all(b.dialog);
    return b;
}

// Everything but OK and Yes counts as a refusal, including Cancel, No and a closed window.
bool Accepted(int response) { return response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES; }

// Copies the text, so it has to be called while the entry still exists. A null entry gives an
// empty string.
std::string EntryText(GtkWidget* entry) { return entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : ""; }

// The password leaves the entry only for the answer, and the copy is wiped.
void Wipe(std::string* s)
{
    // Writing through volatile keeps the compiler from dropping stores to memory that is not read
    // again. The zeros go in before clear(), which alone would only reset the length.
    volatile char* p = s->data();
    for (size_t i = 0; i < s->size(); ++i) p[i] = 0;
    s->clear();
}

// When the program is about to quit the answer is GTK_RESPONSE_DELETE_EVENT, which Accepted takes
// as a refusal.
int RunModal(const Built& b) { return Platform_GtkRunDialog(GTK_DIALOG(b.dialog), GTK_RESPONSE_DELETE_EVENT); }

// Handles the pending events after destroying the window, so that it leaves the screen before the
// caller carries on.
void Close(GtkWidget* dialog)
{
    gtk_widget_destroy(dialog);
    Drain();
}

// SDL's message box waits for a person whatever comes, so it serves only
// where GTK cannot start.
bool SdlMessageBox(const char* caption, const char* text)
{
    // One button answers both Return and Escape.
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      0, "OK"};
    const std::string lines = Lines(text);
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, caption ? caption : "", lines.c_str(), 1, &ok,
                                  nullptr};
    int pressed = -1;
    // The result tells whether the box was shown; with a single button, which one was pressed does
    // not matter.
    return SDL_ShowMessageBox(&data, &pressed) == 0;
}

bool MessageBox(const char* caption, const char* text)
{
    if (!Platform_GtkStart()) return SdlMessageBox(caption, text);
    Built b = Build(DialogKind::Message, caption, text, nullptr, nullptr);
    RunModal(b);
    Close(b.dialog);
    return true;
}

// No and a coming quit both return kDialogCancelled; kDialogUnavailable is kept for when GTK
// cannot start.
int GtkQuestion(const char* caption, const char* text)
{
    if (!Platform_GtkStart()) return kDialogUnavailable;
    Built b = Build(DialogKind::Question, caption, text, nullptr, nullptr);
    const int response = RunModal(b);
    Close(b.dialog);
    return Accepted(response) ? kDialogAccepted : kDialogCancelled;
}

int GtkInputQuery(const char* caption, const char* prompt, const char* text, std::string* answer)
{
    if (!Platform_GtkStart()) return kDialogUnavailable;
    Built b = Build(DialogKind::InputQuery, caption, prompt, text, nullptr);
    const int response = RunModal(b);
    const bool ok = Accepted(response);
    // Read before Close destroys the entry. On a refusal *answer is left as it was.
    if (ok) *answer = EntryText(b.entry);
    Close(b.dialog);
    return ok ? kDialogAccepted : kDialogCancelled;
}

// The open asynchronous dialog: one at a time.
struct AsyncDialog {
    Built built;
    int32_t id;
    DialogKind kind;
    DialogAnsweredFn answered;
};
AsyncDialog* g_Open = nullptr;

// Ends an asynchronous dialog: copies the answer out of the entries, destroys the window, calls
// answered, then wipes the password and frees the record. A refusal still calls answered, with
// both strings empty.
void OnAsyncResponse(GtkDialog*, int response, gpointer data)
{
    auto* open = static_cast<AsyncDialog*>(data);
    if (open->kind == DialogKind::Question || open->kind == DialogKind::Message) {
        // Neither can be cancelled: only its buttons answer.
        if (response != GTK_RESPONSE_YES && response != GTK_RESPONSE_NO && response != GTK_RESPONSE_OK) return;
    }
    const bool ok = Accepted(response);
    std::string text = ok ? EntryText(open->built.entry) : "";
    std::string password = ok ? EntryText(open->built.password) : "";
    if (open->built.password) gtk_entry_set_text(GTK_ENTRY(open->built.password), "");
    // The pointer is cleared and the window destroyed before answered runs, so the callback can
    // open a further dialog without its g_Open being overwritten here.
    if (g_Open == open) g_Open = nullptr;
    gtk_widget_destroy(open->built.dialog);
    // Both pointers hold only during this call, as the strings are wiped or freed right after it;
    // a callback that needs them later has to copy them.
    open->answered(open->id, ok, text.c_str(), password.c_str());
    Wipe(&password);
    delete open;
}

bool GtkOpenAsync(const DialogRequest& r)
{
    if (!Platform_GtkStart()) return false;
    // The widgets take their own copies of the texts, so the request need not outlive this call.
    auto* open = new AsyncDialog{Build(r.kind, r.caption.c_str(), r.prompt.c_str(), r.text.c_str(), r.password.c_str()),
                                 r.id, r.kind, r.answered};
    g_signal_connect(open->built.dialog, "response", G_CALLBACK(OnAsyncResponse), open);
    g_Open = open;
    // Puts the window up without waiting for the next pump. An answer may arrive in here and
    // delete open, so it must not be touched afterwards.
    Drain();
    return true;
}

// Does not start GTK itself, so pumping costs next to nothing until something else has started it.
void GtkPump()
{
    if (g_Gtk == GtkState::Ready) Drain();
}

void AddFilters(GtkFileChooser* chooser, const FileDialogRequest& r)
{
    for (const FileFilter& f : r.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const std::string& p : f.patterns) gtk_file_filter_add_pattern(filter, p.c_str());
        // The chooser takes over the new filter's floating reference, so nothing is released here.
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

bool ConfirmReplace(GtkWindow* parent, const std::string& path)
{
    // The path goes in through "%s", so a percent sign in a file name is not read as a format.
    GtkWidget* ask = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s",
                                            (path + " already exists. Replace it?").c_str());
    // A coming quit answers No, so the existing file is not chosen for replacement unasked.
    const int response = Platform_GtkRunDialog(GTK_DIALOG(ask), GTK_RESPONSE_NO);
    gtk_widget_destroy(ask);
    return response == GTK_RESPONSE_YES;
}

int GtkChooseFile(const FileDialogRequest& r, std::string* path)
{
    if (!Platform_GtkStart()) return kDialogUnavailable;
    const char* title = !r.title.empty() ? r.title.c_str() : r.save ? "Save File" : "Open File";
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr,
                                                    r.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                                    "Cancel", GTK_RESPONSE_CANCEL, r.save ? "Save" : "Open",
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    AddFilters(chooser, r);
    if (!r.folder.empty()) gtk_file_chooser_set_current_folder(chooser, r.folder.c_str());
    if (!r.defaultName.empty()) {
        // A name to save under need not exist yet, so it is only typed in; opening selects a file
        // that is already there.
        if (r.save) gtk_file_chooser_set_current_name(chooser, r.defaultName.c_str());
        else gtk_file_chooser_set_filename(chooser, r.defaultName.c_str());
    }
    int result = kDialogCancelled;
    // Runs the chooser again only after a refused replacement, with the same window and folder.
    // Cancel, closing and a coming quit leave the loop with kDialogCancelled and *path untouched.
    while (Platform_GtkRunDialog(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL) == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk_file_chooser_get_filename(chooser);
        // GTK gives null when the choice has no local file name.
        if (!chosen) break;
        std::string name = chosen;
        g_free(chosen);
        if (r.save) {
            // The extension is added before the check for an existing file, so the question
            // concerns the name really returned: "slot" with "ini" asks about "slot.ini".
            name = Platform_WithDefaultExtension(name, r.defaultExtension);
            if (g_file_test(name.c_str(), G_FILE_TEST_EXISTS) && !ConfirmReplace(GTK_WINDOW(dialog), name)) continue;
        }
        *path = name;
        result = kDialogAccepted;
        break;
    }
    Close(dialog);
    return result;
}

// The entries of the Platform_NoDialogs table: each answers at once and leaves its output argument
// alone.
bool NoMessageBox(const char*, const char*) { return false; }
int NoQuestion(const char*, const char*) { return kDialogUnavailable; }
int NoInputQuery(const char*, const char*, const char*, std::string*) { return kDialogUnavailable; }
bool NoOpenAsync(const DialogRequest&) { return false; }
void NoPump() {}
int NoChooseFile(const FileDialogRequest&, std::string*) { return kDialogUnavailable; }

}  // namespace

// Every entry that builds GTK widgets calls this first. The display is checked once, at the first
// call, so SDL's video driver should be chosen by then.
bool Platform_GtkStart()
{
    if (g_Gtk == GtkState::Unknown) {
        if (!HasDisplay()) {
            g_Gtk = GtkState::Failed;
        } else {
            // Otherwise GTK switches the process to the user's locale, and with
            // it how numbers are written and read.
            gtk_disable_setlocale();
            g_Gtk = gtk_init_check(nullptr, nullptr) ? GtkState::Ready : GtkState::Failed;
        }
    }
    return g_Gtk == GtkState::Ready;
}

// Runs a nested GTK loop until the dialog is answered, or answers onQuit itself when the program
// is to end. The dialog is not destroyed here; that stays with the caller.
int Platform_GtkRunDialog(GtkDialog* dialog, int onQuit)
{
    // Answered before it is seen: nobody is there to read it.
    if (Platform_QuitComing()) return onQuit;
    // Lives on this stack frame, which is enough because the timer that points to it is removed
    // before the function returns.
    struct Watch {
        GtkDialog* dialog;
        int onQuit;
    } watch{dialog, onQuit};
    // GTK's loop never sees the runner's queue or its signals: a look now
    // and then is as quick as a person would notice.
    const guint source = g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* w = static_cast<Watch*>(data);
            // Responding makes gtk_dialog_run return onQuit, just as if a button had been pressed.
            if (Platform_QuitComing()) gtk_dialog_response(w->dialog, w->onQuit);
            // The timer has to stay alive until g_source_remove below, which expects its id to be
            // valid still.
            return G_SOURCE_CONTINUE;
        },
        &watch);
    const int response = gtk_dialog_run(dialog);
    g_source_remove(source);
    return response;
}

int Platform_MessageBox(const char* title, const char* text, int buttons)
{
    if (!Platform_GtkStart()) return Platform_SdlMessageBox(title, text, buttons);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                            Lines(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), title ? title : "");
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    // The indices SDL's box answers with: the first button 0.
    int onClose = 0;
    if (buttons == kMessageBoxAbortIgnore) {
        gtk_dialog_add_button(GTK_DIALOG(box), "Abort", 0);
        gtk_dialog_add_button(GTK_DIALOG(box), "Ignore", 1);
        // Closing the Abort/Ignore box counts as Ignore; with the single OK button it counts as
        // OK.
        onClose = 1;
    } else {
        gtk_dialog_add_button(GTK_DIALOG(box), "OK", 0);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(box), 0);
    const int response = Platform_GtkRunDialog(GTK_DIALOG(box), onClose);
    Close(box);
    // GTK's own responses are negative. A window closed with GTK_RESPONSE_DELETE_EVENT, -4, thus
    // becomes onClose: 1 for Abort/Ignore, 0 for OK.
    return response >= 0 ? response : onClose;
}

const PlatformDialogs& Platform_SystemDialogs()
{
    // The functions are matched by position, so their order must follow the fields of
    // PlatformDialogs.
    static const PlatformDialogs table{MessageBox, GtkQuestion, GtkInputQuery, GtkOpenAsync, GtkPump, GtkChooseFile};
    return table;
}

const PlatformDialogs& Platform_NoDialogs()
{
    static const PlatformDialogs table{NoMessageBox, NoQuestion, NoInputQuery, NoOpenAsync, NoPump, NoChooseFile};
    return table;
}

std::string Platform_WithDefaultExtension(const std::string& name, const std::string& ext)
{
    // Without this an empty extension would leave a trailing dot.
    if (ext.empty()) return name;
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // Only a dot after the last slash counts. "a.b/slot" has its dot at 1 and its slash at 3, so
    // "ini" makes it "a.b/slot.ini"; "slot.dat" stays as it is, and so does ".slot", whose leading
    // dot counts too.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + "." + ext;
}
