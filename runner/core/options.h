// Runner switches set by the command line and options.ini, read across the
// runner.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct IniFile;

struct RunnerOptions {
    bool debug = false;            // -debug, options.ini Debug
    uint32_t debugOverlayFlags = 0;  // 2 overlay shown, 0x10 audio state, 0x20 sync groups
    bool trace = false;            // script calls traced
    bool vmTrace = false;          // runtime objects record where they were made
    bool extCallsOff = false;      // -ext
    bool errorDialogs = true;      // -noerrors turns them off
    bool newCodeExecution = true;  // -oldexec clears it
    bool audioOff = false;         // -noaudio
    bool windowedOnly = false;     // -inawindow
    bool record = false;
    std::string recordFile;
    bool playback = false;
    std::string playbackFile;
    bool softwareVertexProcessing = false;  // -software
    bool manualClears = false;              // -intel
    bool noVertexBuffers = false;           // -intel, -novb, VertexBufferMethod 2
    bool singleVertexBuffer = true;         // -multivb clears it
    bool vertexBufferMethodFixed = false;
    bool vanillaGraphics = false;           // -vanillaGFX
    bool compressTextures = false;
    bool texturesOnDemand = false;          // options.ini CreateTexturesOnDemand
    bool networkDebug = false;
    bool noDirectInput = false;
    bool sleepMarginFixed = false;          // -sleepmargin given
    bool manualVSyncFixed = false;          // -manualvsync given
    std::string profileDumpFile;
    int profileDumpTime = 0;
    std::string launchArgs;                 // from a zkplayer: launch URL
    int orient[4] = {0, 0, 0, 0};           // landscape, landscape flipped, portrait, portrait flipped
};
extern RunnerOptions g_Options;

// Every argument read, option names and values alike, program path first; at
// most 100 (parameter_count and parameter_string read it).
extern std::vector<std::string> Run_ParameterTokens;
constexpr size_t kMaxParameterTokens = 100;

void Run_ReadOptionsIni(const IniFile* ini);
