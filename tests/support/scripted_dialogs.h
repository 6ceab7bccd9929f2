// Dialogs answered by the test in place of the user: modal answers are
// queued before the call; asynchronous dialogs are noted when they open and
// answered with Answer. Every dialog shown is noted with its texts.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "runner/input/dialogs.h"

struct ScriptedAnswer {
    int result;  // kDialogAccepted, kDialogCancelled or kDialogUnavailable
    std::string text;
};

struct ScriptedDialogs {
    static ScriptedDialogs& Get()
    {
        static ScriptedDialogs s;
        return s;
    }
    struct Shown {
        std::string kind;
        std::string caption, prompt, text;
    };
    std::deque<ScriptedAnswer> answers;
    std::vector<Shown> shown;
    std::vector<DialogRequest> opened;  // asynchronous, in opening order
    std::vector<FileDialogRequest> files;
    bool messageBoxWorks = true;

    void Reset()
    {
        answers.clear();
        shown.clear();
        opened.clear();
        files.clear();
        messageBoxWorks = true;
    }
    // Answers the asynchronous dialog opened last.
    void Answer(bool accepted, const char* text = "", const char* password = "")
    {
        const DialogRequest r = opened.back();
        r.answered(r.id, accepted, text, password);
    }

    static ScriptedAnswer Next()
    {
        auto& q = Get().answers;
        if (q.empty()) return {kDialogCancelled, {}};
        ScriptedAnswer a = q.front();
        q.pop_front();
        return a;
    }
    static bool MessageBox(const char* caption, const char* text)
    {
        Get().shown.push_back({"message", caption, text, {}});
        return Get().messageBoxWorks;
    }
    static int Question(const char* caption, const char* text)
    {
        Get().shown.push_back({"question", caption, text, {}});
        return Next().result;
    }
    static int InputQuery(const char* caption, const char* prompt, const char* text, std::string* answer)
    {
        Get().shown.push_back({"input", caption, prompt, text});
        const ScriptedAnswer a = Next();
        if (a.result == kDialogAccepted) *answer = a.text;
        return a.result;
    }
    static bool OpenAsync(const DialogRequest& r)
    {
        Get().opened.push_back(r);
        return true;
    }
    static void Pump() {}
    static int ChooseFile(const FileDialogRequest& r, std::string* path)
    {
        Get().files.push_back(r);
        const ScriptedAnswer a = Next();
        if (a.result == kDialogAccepted) *path = a.text;
        return a.result;
    }
    static const PlatformDialogs& Table()
    {
        static const PlatformDialogs t{MessageBox, Question, InputQuery, OpenAsync, Pump, ChooseFile};
        return t;
    }
};
