// The desktop's default applications through GIO: the desktop entries and
// mimeapps.list of the XDG data and config folders.
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell.h"

bool Platform_OpenWithDesktop(const char* target, bool isPath, std::string* why)
{
    if (!target || !*target) return false;
    gchar* uri = nullptr;
    if (isPath) {
        GFile* file = g_file_new_for_path(target);
        uri = g_file_get_uri(file);
        g_object_unref(file);
    } else {
        uri = g_strdup(target);
    }
    GError* error = nullptr;
    const bool ok = g_app_info_launch_default_for_uri(uri, nullptr, &error) == TRUE;
    if (!ok && why) *why = error && error->message ? error->message : "no application";
    if (error) g_error_free(error);
    g_free(uri);
    return ok;
}

bool Platform_IsExecutableFile(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}
