// The video adapters: the one behind the current OpenGL context, as its driver
// tells, and the kernel's DRM devices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// False when no context is current. The byte count stays 0 when nothing
// tells it (the GL driver's memory queries, the Mesa renderer query, the
// kernel's figure for the DRM device); the renderer's name is written into
// rendererName when given.
bool Platform_GlVideoMemory(uint64_t* bytes, char* rendererName, int capacity);

// A DRM device as the kernel describes it under sysRoot/class/drm/cardN/device.
struct PlatformDrmCard {
    std::string node;    // "/dev/dri/card0"
    std::string driver;  // the kernel driver's name ("amdgpu"); "" when unknown
    uint32_t vendor = 0, device = 0, subsystemVendor = 0, subsystemDevice = 0, revision = 0;
    uint64_t vramBytes = 0;  // mem_info_vram_total where the driver gives it
};
// In card number order; sysRoot is "/sys" but for tests.
std::vector<PlatformDrmCard> Platform_DrmCards(const std::string& sysRoot = "/sys");

struct PlatformVideoAdapter {
    std::string name;        // the GL renderer, else the kernel driver's name
    std::string deviceName;  // the DRM device node; the GL vendor when none is known
    uint32_t versionHigh = 0, versionLow = 0;  // driver major << 16 | minor, patch << 16 | build
    uint32_t vendor = 0, device = 0, subsystemVendor = 0, subsystemDevice = 0, revision = 0;
};
// The adapter of the current OpenGL context first (when one is current),
// then every DRM device that is not it.
std::vector<PlatformVideoAdapter> Platform_VideoAdapters(const std::string& sysRoot = "/sys");
// The driver's version in a GL version text: the numbers after the vendor's
// name ("4.5 (Core Profile) Mesa 22.3.6" gives 22, 3, 6), else those that
// follow the GL version ("4.6.0 NVIDIA 535.54.03"); false when none.
bool Platform_DriverVersionFromGl(const std::string& glVersion, uint32_t* high, uint32_t* low);
