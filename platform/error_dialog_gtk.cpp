// The script error window over GTK 3, beside the other dialogs.
#include "platform/error_dialog.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/clipboard_internal.h"
#include "platform/gtk_internal.h"

namespace {

// Custom responses are positive; GTK's own (closing, Escape) are negative.
enum Response { kAbort = 1, kIgnore, kCopy, kClear };

// The view breaks lines at LF; the report comes with CR LF.
std::string ViewLines(const char* text)
{
    // Turns "a\r\nb\rc" into "a\nb\nc": a lone CR counts as a line end as well. Looking at p[1]
    // stays in bounds, as the terminating zero follows the last character.
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') {
            out += '\n';
            if (p[1] == '\n') ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void SetViewText(GtkTextBuffer* buffer, const std::string& text)
{
    // A GtkTextBuffer takes only valid UTF-8, and script text may hold other bytes. The repaired
    // copy is ours to free.
    gchar* valid = g_utf8_make_valid(text.c_str(), -1);
    gtk_text_buffer_set_text(buffer, valid, -1);
    g_free(valid);
}

GtkWidget* AddButton(GtkWidget* dialog, const char* label, Response response, bool left)
{
    GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), label, response);
    // The secondary group sits at the opposite end of the button row, apart from Copy and Clear.
    if (left) gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(gtk_widget_get_parent(button)), button, TRUE);
    return button;
}

}  // namespace

int Platform_ErrorDialog(const char* title, const char* text, bool allowIgnore)
{
    // The answer for every way out other than Abort or Ignore, including a GTK that does not
    // start.
    const int closed = allowIgnore ? 0 : 1;
    if (!Platform_GtkStart()) return closed;
    // Keeps the text with its original line ends for Copy; only the view gets the converted form.
    std::string kept = text ? text : "";

    GtkWidget* dialog = gtk_dialog_new();
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_title(window, title ? title : "");
    gtk_window_set_default_size(window, 600, 500);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // With no sideways scrolling, lines must wrap; the view's WORD_CHAR mode also breaks a word
    // too long for one line.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_widget_set_vexpand(scroller, TRUE);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    SetViewText(buffer, ViewLines(kept.c_str()));
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);

    // Labels keep their words; the underlined letter is only the key.
    AddButton(dialog, "_Abort", kAbort, true);
    if (allowIgnore) AddButton(dialog, "_Ignore", kIgnore, true);
    GtkWidget* copy = AddButton(dialog, "_Copy", kCopy, false);
    AddButton(dialog, "C_lear", kClear, false);
    // Enter therefore copies, and cannot abort or ignore by accident.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kCopy);
    gtk_widget_show_all(dialog);
    gtk_widget_grab_focus(copy);

    int answer = closed;
    // Copy and Clear go round again with the same dialog; any other response leaves the loop.
    for (;;) {
        const int response = Platform_GtkRunDialog(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
        if (response == kCopy) {
            Platform_ClipboardTakeWithGtk(kept.c_str());
            continue;
        }
        if (response == kClear) {
            // Emptied along with the view, so a later Copy hands over an empty string, not the
            // space shown.
            kept.clear();
            gtk_text_buffer_set_text(buffer, " ", -1);
            continue;
        }
        // Closing or Escape matches neither branch and keeps the answer set above.
        if (response == kAbort) answer = 1;
        else if (response == kIgnore) answer = 0;
        break;
    }
    // Destroying only queues part of the work; running the pending events lets the window vanish
    // before the caller goes on, perhaps without a GTK loop.
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return answer;
}
