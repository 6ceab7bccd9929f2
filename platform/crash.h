// Fatal signals of a headless run turned into a report and an exit code.
#pragma once
#include <cstdint>

// Calls handler(code, address) on a fatal signal (segmentation fault, bus
// error, arithmetic or illegal instruction); the handler must not return.
void Platform_InstallCrashHandler(void (*handler)(uint32_t code, const void* address));
