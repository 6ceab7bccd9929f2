// The operating-system answers behind the OS and service builtins.
#pragma once
#include <string>

// Opens an http, https or mailto URL with the desktop's opener, without
// waiting for it; false (with a debug-console line) when it cannot. A mailto
// URL asking the mail client to attach a file is refused.
bool OS_OpenURL(const char* url);
// Whether a mailto URL carries an attach or attachment field.
bool MailtoAsksForAttachment(const std::string& url);
// Backslashes become slashes; doubled slashes collapse except after ':'.
std::string OS_NormaliseURL(const char* url);
// The OS version as major * 65536 + minor; -1 when unknown.
int OS_GetVersion();
int OS_VersionFromRelease(const std::string& release);
// A two- or three-letter language code; "--" when unknown.
std::string OS_GetLanguage();
std::string OS_LanguageFromLocale(const std::string& locale);
// The user's two-letter country; empty when unknown.
std::string OS_GetRegion();
std::string OS_RegionFromLocale(const std::string& locale);
bool OS_IsNetworkConnected();
int OS_GetDevice();
const char* OS_GetUserName();
// An identifier of this machine for this program: a keyed hash of the
// machine id (the raw id is never shown); "NOT SUPPORTED" when unknown.
std::string OS_GetMachineGuid();
std::string OS_MachineGuidFromId(const std::string& machineId);
float Display_GetDpiX();
float Display_GetDpiY();
