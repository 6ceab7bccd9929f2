// The desktop clipboard. While the game's window is on an X server (or GTK
// already holds the clipboard) it goes through GTK, whose events the frame's
// dialog pump handles, so other programs are answered while the game runs and
// the text can be handed to the desktop's clipboard keeper; otherwise (the
// offscreen driver, Wayland) through SDL.
#include <SDL.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/clipboard_internal.h"
#include "platform/gtk_internal.h"
#include "platform/window.h"
#include "platform/x11_window.h"

namespace {

bool g_GtkHolds = false;
// Taken since the last hand-over.
bool g_Unsaved = false;

GtkClipboard* GtkBoard()
{
    PlatformX11Window x;
    if (!g_GtkHolds && !Platform_X11MainWindow(&x)) return nullptr;
    if (!Platform_GtkStart()) return nullptr;
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

char* SdlCopy(const char* text)
{
    const size_t n = std::strlen(text);
    char* out = static_cast<char*>(SDL_malloc(n + 1));
    if (out) std::memcpy(out, text, n + 1);
    return out;
}

}  // namespace

void Platform_ClipboardTakeWithGtk(const char* text)
{
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // GTK takes UTF-8 only; stray bytes show as replacement characters.
    gchar* valid = g_utf8_make_valid(text ? text : "", -1);
    gtk_clipboard_set_text(board, valid, -1);
    g_free(valid);
    // Every new content must be offered to the keeper again; no list of
    // targets means all of them.
    gtk_clipboard_set_can_store(board, nullptr, 0);
    if (!g_GtkHolds) std::atexit(Platform_ClipboardHandOver);
    g_GtkHolds = true;
    g_Unsaved = true;
    gdk_display_flush(gdk_display_get_default());
}

void Platform_ClipboardHandOver()
{
    if (!g_Unsaved) return;
    g_Unsaved = false;
    // GTK asks the keeper only when there is one, and waits for its answer.
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

bool Platform_ClipboardHasText()
{
    if (GtkClipboard* board = GtkBoard()) return gtk_clipboard_wait_is_text_available(board);
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText() == SDL_TRUE;
}

char* Platform_ClipboardGetText()
{
    if (GtkClipboard* board = GtkBoard()) {
        gchar* text = gtk_clipboard_wait_for_text(board);
        char* out = SdlCopy(text ? text : "");
        g_free(text);
        return out;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return SDL_GetClipboardText();
}

void Platform_ClipboardFree(char* text) { SDL_free(text); }

void Platform_ClipboardSetText(const char* text)
{
    if (GtkBoard()) Platform_ClipboardTakeWithGtk(text);
    else if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text ? text : "");
}
