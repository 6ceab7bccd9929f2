// The profiler's frames over the recorder (runner/core/profiler.h): read by
// the debugger and dumped to a text file every few seconds with -profiledump.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/core/profiler.h"

// dumpPath null: no dump file; a name without a folder goes into the save area.
void Profiler_Init(const char* dumpPath, int32_t dumpSeconds);
void Profiler_SetPaused(bool paused);
void Profiler_SetEnabled(bool enabled);
void Profiler_FrameBegin();
void Profiler_FrameEnd();
void Profiler_StepBegin();
void Profiler_StepEnd();
// The profiler block of the debugger's update reply, little-endian.
void Profiler_WriteToDebugger(std::vector<uint8_t>* reply);
void Profiler_Reset();
void Profiler_Dump();
void Profiler_DumpAtExit();
void Profiler_Shutdown();

const std::vector<uint32_t>& Profiler_FrameRecords();
const char* Profiler_DumpPath();
