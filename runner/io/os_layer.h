// The operating-system answers behind the OS and service builtins.
#pragma once
#include <cstdint>
#include <string>

struct PlatformVideoAdapter;

// Opens an http, https or mailto URL in the desktop's application for it,
// without waiting for it; false (with a debug-console line) when it cannot.
// A mailto URL asking the mail client to attach a file is refused.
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
// Keeps the video adapters as the system names them now; display start
// calls it with its GL context current.
void OS_RecordVideoAdapters();
// A new data-structure map with, for each adapter kept at start-up (read now
// when none was kept), "video_adapter_%d_name", "_device_name",
// "_driver_version_high", "_driver_version_low" and "_device_identifier".
int32_t OS_GetVideoAdapterMap();
// The adapter's identifier as a GUID text: the PCI vendor and device, the
// subsystem's vendor and device, the revision and a digest of the names and
// driver version, so that the same adapter and driver always give the same.
std::string OS_AdapterIdentifier(const PlatformVideoAdapter& adapter);
