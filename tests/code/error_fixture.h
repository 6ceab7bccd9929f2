// Tests that raise real script errors: the process end is replaced by a
// recorder, dialogs are off, and what the main console writes is captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/options.h"
#include "runner/app/run.h"

// Every global that SetUp points at a hook, sink or frame head is unhooked again in TearDown, so
// that nothing reaches into a finished test.
class ErrorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both stores are statics and outlive a single test, so they are emptied before each one.
        exits().clear();
        stdoutText().clear();
        Error_ExitHook = RecordExit;
        Console_StdoutSink = Capture;
        g_Options.errorDialogs = false;
        Run_Headless = false;
        Run_GameChangeMark = 0;
        Run_PendingRoom = kPendingNone;
        Error_Catching = false;
        Error_Aborted = false;
        Error_AbortOnError = false;
        Error_Occurred = false;
        Code_ErrorFlag = false;
        Event_CurrentType = 3;
        Event_CurrentObject = -1;
        Event_CurrentNumber = 0;
        Error_ActionNumber = 0;
        frameHead_ = nullptr;
        // The error code gets the address of a member of this object, so TearDown must take it
        // back before the fixture is destroyed.
        Error_SetScriptFrameHead(&frameHead_);
        VM_ClearLastError();
    }
    void TearDown() override
    {
        Error_ExitHook = nullptr;
        Console_StdoutSink = nullptr;
        // SetUp does not set this hook or the next one; they are cleared for tests that install
        // their own.
        Error_DebuggerHook = nullptr;
        Error_LeaveFullscreenHook = nullptr;
        Error_SetScriptFrameHead(nullptr);
        g_Options.errorDialogs = true;
        Error_Aborted = false;
        Error_AbortOnError = false;
        Run_PendingRoom = kPendingNone;
        Run_GameChangeMark = 0;
        SharedString_Release(Error_Last);
        // Cleared after the release, so that the next test does not find a pointer to a record
        // already let go.
        Error_Last = nullptr;
    }

    static std::vector<int>& exits()
    {
        static std::vector<int> e;
        return e;
    }
    static std::string& stdoutText()
    {
        static std::string s;
        return s;
    }
    // Returns to its caller, unlike a real process end, so code after the raised error goes on
    // running and may record further exits.
    static void RecordExit(int code) { exits().push_back(code); }
    static void Capture(const char* text, size_t length) { stdoutText().append(text, length); }
    // Gives an empty string both when no error is kept and when the kept one has no text.
    static std::string LastKept() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }

    ScriptFrame* frameHead_ = nullptr;
};

inline std::string Rule(char c) { return std::string(92, c); }
