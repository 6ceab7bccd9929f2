/*
 * Fills the runner's global options from the command line and from an options INI. The parser has
 * to run first: it puts a set of options back to their defaults and marks the settings that an
 * argument has fixed, and the INI reader leaves the marked ones alone. Read the other way round, a
 * debug setting from the INI would be wiped.
 */
#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/debug/debugger.h"
#include "runner/io/ini.h"
#include "runner/core/options.h"
#include "runner/app/startup.h"

namespace {

void SetDebug()
{
    g_Options.debug = true;
    g_Options.debugOverlayFlags = 2;
    // The physics assertion handler arrives with the physics world.
}

// Text that does not start with a number gives 0, and so does the empty string that stands for a
// missing value.
int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

void Run_ParseCommandLine(const CommandLine* args)
{
    // Done even when there are no arguments. Options not listed here, such as trace and
    // errorDialogs, keep what they held before.
    g_Options.debug = false;
    g_Options.extCallsOff = false;
    g_Options.record = g_Options.playback = false;
    g_Options.newCodeExecution = true;
    g_Options.audioOff = false;
    g_Options.windowedOnly = false;
    g_Options.debugOverlayFlags = 0;
    if (!args) return;

    Run_ParameterTokens.clear();
    size_t i = 0;
    // Each argument read is a token, kept for parameter_string.
    auto next = [&]() -> std::string {
        // An option that ends the line without its value gets an empty string, so the branches
        // below need no check of their own.
        if (i >= args->size()) return {};
        const std::string& t = (*args)[i++];
        // Past the limit a token is no longer kept, but it is still read as an option.
        if (Run_ParameterTokens.size() < kMaxParameterTokens) Run_ParameterTokens.push_back(t);
        return t;
    };
    // Taken here so that its path is not compared with the options; it still becomes the first
    // token.
    next();  // the program itself
    while (i < args->size()) {
        const std::string t = next();
        if (t == "-debug") {
            // Order counts when no file was named before: "-debug -game x" turns debug on, "-game
            // x -debug" does not.
            if (Run_GameFile.empty()) SetDebug();
        } else if (t == "-trace") {
            g_Options.trace = true;
        } else if (t == "-vmtrace") {
            g_Options.vmTrace = true;
        } else if (t == "-ext") {
            g_Options.extCallsOff = true;
        } else if (t == "-steam") {
            Run_SteamMode = 1;
        } else if (t == "-noerrors") {
            g_Options.errorDialogs = false;
        } else if (t == "-oldexec") {
            g_Options.newCodeExecution = false;
        } else if (t == "-noaudio") {
            g_Options.audioOff = true;
        } else if (t == "-inawindow") {
            g_Options.windowedOnly = true;
        } else if (t == "-game") {
            Run_GameFile = next();
        } else if (t == "-exit") {
            Run_ExitGame = next();
        } else if (t == "-dir") {
            // The value is dropped but has to be taken, or the loop would read it as an option.
            next();
        } else if (t == "-record") {
            g_Options.record = true;
            g_Options.recordFile = next();
        } else if (t == "-software") {
            g_Options.softwareVertexProcessing = true;
        } else if (t == "-intel") {
            g_Options.manualClears = true;
            g_Options.noVertexBuffers = true;
        } else if (t == "-audiodebug") {
            g_Options.debugOverlayFlags |= 0x10;
        } else if (t == "-debugport") {
            g_DebugLinkSettings.port = ToInt(next());
        } else if (t == "-debugaddress") {
            g_DebugLinkSettings.address = next();
        } else if (t == "-debugwait") {
            g_DebugLinkSettings.waitForDebugger = true;
        } else if (t == "-debugping") {
            g_DebugLinkSettings.pingPort = ToInt(next());
        } else if (t == "-networkdebug") {
            g_Options.networkDebug = true;
        } else if (t == "-vanillaGFX") {
            g_Options.vanillaGraphics = true;
        } else if (t == "-playback") {
            g_Options.playback = true;
            g_Options.playbackFile = next();
        } else if (t == "-output") {
            Console_SetOutputFile(next().c_str());
        } else if (t == "-debugoutput") {
            Console_SetDebugOutputFile(next().c_str());
        } else if (t == "-headless") {
            Run_Headless = true;
        } else if (t == "-profiledump") {
            g_Options.profileDumpFile = next();
            g_Options.profileDumpTime = ToInt(next());
        } else if (t.compare(0, 9, "zkplayer:") == 0) {
            std::string url = t;
            if (!url.empty() && url.back() == '/') url.pop_back();
            g_Options.launchArgs = url.compare(0, 11, "zkplayer://") == 0 ? url.substr(11) : url.substr(9);
        } else if (t == "-sleepmargin") {
            Clock_SleepMargin = ToInt(next());
            // Keeps Run_ReadOptionsIni from replacing the value just given.
            g_Options.sleepMarginFixed = true;
        } else if (t == "-multivb") {
            g_Options.singleVertexBuffer = false;
            g_Options.vertexBufferMethodFixed = true;
        } else if (t == "-novb") {
            g_Options.noVertexBuffers = true;
            g_Options.vertexBufferMethodFixed = true;
        } else if (t == "-compresstextures") {
            g_Options.compressTextures = true;
        } else if (t == "-manualvsync") {
            Run_ManualVSync = 1;
            g_Options.manualVSyncFixed = true;
        } else if (t == "-nodirectinput") {
            g_Options.noDirectInput = true;
        }
    }
}

namespace {
// "True"/"False", else the text's integer value as a truth value.
void ReadOrientation(const IniFile* ini, const char* key, int* out)
{
    const char* v = Ini_GetValue(ini, "DEFAULT", key);
    // A missing key leaves the orientation as it was.
    if (!v) return;
    if (std::strcmp(v, "True") == 0) *out = 1;
    else if (std::strcmp(v, "False") == 0) *out = 0;
    else *out = std::atoi(v) != 0;
}
}  // namespace

void Run_ReadOptionsIni(const IniFile* ini)
{
    if (!ini) return;
    // Works one way only: a 0 or a missing key does not turn the option off.
    if (Ini_GetInt(ini, "Windows", "CreateTexturesOnDemand", 0) != 0) g_Options.texturesOnDemand = true;
    // Without the key, or with a number other than 0, 1 or 2, both buffer options stay as they
    // are.
    if (!g_Options.vertexBufferMethodFixed && Ini_GetValue(ini, "Windows", "VertexBufferMethod")) {
        switch (Ini_GetInt(ini, "Windows", "VertexBufferMethod", -1)) {
        case 0: g_Options.singleVertexBuffer = true; g_Options.noVertexBuffers = false; break;
        case 1: g_Options.singleVertexBuffer = false; g_Options.noVertexBuffers = false; break;
        case 2: g_Options.singleVertexBuffer = false; g_Options.noVertexBuffers = true; break;
        default: break;
        }
    }
    if (!g_Options.manualVSyncFixed && Ini_GetInt(ini, "Windows", "AlternateSyncMethod", 0) != 0) Run_ManualVSync = 1;
    if (!g_Options.sleepMarginFixed && Ini_GetValue(ini, "Windows", "SleepMargin")) {
        const int m = Ini_GetInt(ini, "Windows", "SleepMargin", 10);
        // A negative margin counts as none: -5 gives 0.
        Clock_SleepMargin = m < 0 ? 0 : m;
    }
    ReadOrientation(ini, "OrientLandscape", &g_Options.orient[0]);
    ReadOrientation(ini, "OrientLandscapeFlipped", &g_Options.orient[1]);
    ReadOrientation(ini, "OrientPortrait", &g_Options.orient[2]);
    ReadOrientation(ini, "OrientPortraitFlipped", &g_Options.orient[3]);
    // Can turn debug on but not off, so a 0 here does not undo -debug.
    if (Ini_GetInt(ini, "DEFAULT", "Debug", 0) != 0) SetDebug();
    if (Ini_GetInt(ini, "DEFAULT", "Trace", 0) != 0) g_Options.trace = true;
}
