// Small files in the user's cloud, sharing them, and publishing a shared
// file (with an optional shared preview) to the workshop once every share
// has come back. Outcomes of sharing and publishing are console lines only.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/code/builtin_result.h"
#include "runner/steam/steam_internal.h"
#include "runner/steam/steam_layer.h"

namespace {

// Gives game scripts access to the user's cloud files and runs the asynchronous sharing and
// publishing behind them. Reads, writes and queries finish within the call, while a share lives on
// as a heap object in g_Shares until its result arrives and its step function runs. Publishing
// uses the same path: F_SteamPublishWorkshopFile fills g_Publish and starts one or two shares,
// PublishStep counts them down and sends the publish request, and OnPublished ends the job.
// Steam_RemoteStorage_Init must run before a publish starts, since the publish result is received
// through g_Callbacks.
class RemoteStorageCallbacks {
public:
    void OnPublished(RemoteStoragePublishFileResult_t* p, bool ioFailure);
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t> publish{
        this, &RemoteStorageCallbacks::OnPublished};
};

// Describes the single publish job that can run at a time. The strings are copies because they are
// needed when the last share returns, long after the script call that supplied them has ended.
struct PublishState {
    bool inProgress = false;
    bool shareFailed = false;
    int32_t pendingShares = 0;
    std::string file, preview, title, description;
};

RemoteStorageCallbacks* g_Callbacks = nullptr;
PublishState g_Publish;

// Success needs both no I/O failure and a result of 1. Either outcome clears inProgress, otherwise
// later publish requests would be refused.
void RemoteStorageCallbacks::OnPublished(RemoteStoragePublishFileResult_t* p, bool ioFailure)
{
    if (!ioFailure && p->result == 1)
        g_DebugConsole->Output("workshop publish success\n");
    else
        g_DebugConsole->Output("Error publishing to workshop - error code %d\n", p->result);
    g_Publish.inProgress = false;
}

// Runs once for each share of a publish job. A failure is only recorded, and the job stays in
// progress until the last share is back, so a late result can't be counted against a newer job.
void PublishStep(RemoteStorageFileShareResult_t* p, bool ioFailure)
{
    if (!ioFailure && p->result == 1) {
        g_DebugConsole->Output("File share success\n");
    } else {
        if (ioFailure)
            g_DebugConsole->Output("File share failed: IO Failure\n");
        else
            g_DebugConsole->Output("File share failed with error: %d\n", p->result);
        g_Publish.shareFailed = true;
    }
    // With a preview the count goes from 2 to 1 and returns, then to 0 and continues; without one
    // the first result already brings it to 0.
    if (--g_Publish.pendingShares > 0) return;
    // One failed share is enough to drop the publish, even when the other succeeded.
    if (g_Publish.shareFailed) {
        g_Publish.inProgress = false;
        return;
    }
    ISteamUtils* utils = Steam_Utils();
    // inProgress stays set here, as the job now waits for OnPublished. The preview name is an
    // empty string when the script gave none.
    g_Callbacks->publish.Set(Steam_RemoteStorage()->PublishWorkshopFile(
        g_Publish.file.c_str(), g_Publish.preview.c_str(), utils ? utils->GetAppID() : 0, g_Publish.title.c_str(),
        g_Publish.description.c_str(), 0, nullptr, 0));
}

// The step for a plain share. It leaves g_Publish alone, so such a share can run alongside a
// publish without upsetting its count.
void ShareOnly(RemoteStorageFileShareResult_t* p, bool ioFailure)
{
    if (ioFailure)
        g_DebugConsole->Output("File share failed : IO Failure\n");
    else if (p->result != 1)
        g_DebugConsole->Output("File share failed with error: %d\n", p->result);
    else
        g_DebugConsole->Output("File share success\n");
}

// One share in flight; destroyed once its result has been handled.
class CFileShareResultHandler {
public:
    using Step = void (*)(RemoteStorageFileShareResult_t*, bool);
    // Set is called in the body, when both members are built, so the step is in place before a
    // result can be delivered.
    CFileShareResultHandler(Step step, SteamAPICall_t call) : step_(step) { result_.Set(call); }
    void OnShared(RemoteStorageFileShareResult_t* p, bool ioFailure);

private:
    Step step_;
    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t> result_{this,
                                                                                &CFileShareResultHandler::OnShared};
};
// Owns the shares in flight. It holds pointers because each handler has registered its own
// address, which must not change when the vector grows.
std::vector<CFileShareResultHandler*> g_Shares;

// Runs the step, takes the handler out of g_Shares so that shutdown can't delete it a second time,
// then deletes it. No member may be used after the delete.
void CFileShareResultHandler::OnShared(RemoteStorageFileShareResult_t* p, bool ioFailure)
{
    step_(p, ioFailure);
    for (size_t i = 0; i < g_Shares.size(); ++i)
        if (g_Shares[i] == this) {
            // Fills the gap with the last entry, so order is not kept: when A finishes in A, B, C,
            // the list becomes C, B.
            g_Shares[i] = g_Shares.back();
            g_Shares.pop_back();
            break;
        }
    delete this;
}

// Callers must have got a non-null Storage() first, because the interface is used here directly.
// The step runs later, when the result comes in.
void Share(const char* name, CFileShareResultHandler::Step step)
{
    g_Shares.push_back(new CFileShareResultHandler(step, Steam_RemoteStorage()->FileShare(name)));
}

// Folds "not initialised" and "no interface" into one null, which the F_ functions report as -1,
// or as empty text when reading a file.
ISteamRemoteStorage* Storage() { return Steam_IsInitialised() ? Steam_RemoteStorage() : nullptr; }

// Forgets any earlier file of that name before writing. The sync platforms are set, with every bit
// on, only after a successful write, and their outcome does not affect the returned 1 or 0.
double WriteCloudFile(ISteamRemoteStorage* storage, const char* name, const void* data, int32_t size)
{
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size)) return 0.0;
    storage->SetSyncPlatforms(name, 0xFFFFFFFFu);
    return 1.0;
}

}  // namespace

void Steam_RemoteStorage_Init()
{
    g_Publish = PublishState{};
    g_Callbacks = new RemoteStorageCallbacks();
}

// Deleting a handler also cancels its pending call, so no step runs after shutdown. Resetting
// g_Publish keeps an interrupted job from blocking the next one.
void Steam_RemoteStorage_Shutdown()
{
    for (CFileShareResultHandler* h : g_Shares) delete h;
    g_Shares.clear();
    delete g_Callbacks;
    g_Callbacks = nullptr;
    g_Publish = PublishState{};
}

void F_SteamIsCloudEnabledForApp(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamRemoteStorage* storage = Storage();
    // The nested choice yields three answers: -1 without storage, otherwise 1 or 0. The other
    // yes-or-no cloud functions follow the same pattern.
    Result_SetReal(result, !storage ? -1.0 : storage->IsCloudEnabledForApp() ? 1.0 : 0.0);
}

void F_SteamIsCloudEnabledForAccount(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamRemoteStorage* storage = Storage();
    Result_SetReal(result, !storage ? -1.0 : storage->IsCloudEnabledForAccount() ? 1.0 : 0.0);
}

void F_SteamFilePersisted(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    Result_SetReal(result, !storage ? -1.0 : storage->FilePersisted(Arg_GetString(args, 0)) ? 1.0 : 0.0);
}

void F_SteamGetQuotaTotal(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    // Both start at zero, so a query that fills in nothing is reported as 0.
    int32_t total = 0, available = 0;
    storage->GetQuota(&total, &available);
    Result_SetReal(result, double(total));
}

void F_SteamGetQuotaFree(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    int32_t total = 0, available = 0;
    storage->GetQuota(&total, &available);
    Result_SetReal(result, double(available));
}

void F_SteamFileWrite(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 0);
    const char* data = Arg_GetString(args, 1);
    // Never more than the text holds.
    const int32_t length = int32_t(std::strlen(data));
    // The requested size is in bytes and is forced into 0 to length: for "hello", 10 becomes 5, 3
    // stays 3 and -3 becomes 0.
    int32_t size = Arg_GetInt32(args, 2);
    if (size > length) size = length;
    if (size < 0) size = 0;
    Result_SetReal(result, WriteCloudFile(storage, name, data, size));
}

// Loads the whole local file into memory and stores it under the cloud name. A file that can't be
// found or opened gives 0 and leaves the cloud copy untouched.
void F_SteamFileWriteFile(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    const char* cloudName = Arg_GetString(args, 0);
    const char* localName = Arg_GetString(args, 1);
    const std::string path = Steam_ResolveLocalFile(localName);
    if (path.empty()) {
        g_DebugConsole->Output("Failed to find local file %s\n", localName);
        return Result_SetReal(result, 0.0);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return Result_SetReal(result, 0.0);
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A failed ftell returns -1, which is treated like an empty file, so the buffer never gets a
    // negative size.
    std::vector<char> bytes(size_t(size > 0 ? size : 0));
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Passes the count actually read, not the measured size, so unread buffer bytes are never
    // stored.
    Result_SetReal(result, WriteCloudFile(storage, cloudName, bytes.data(), int32_t(read)));
}

// Missing storage, a missing or empty file and an incomplete read all give empty text; only the
// missing file is logged.
void F_SteamFileRead(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetText(result, "");
    const char* name = Arg_GetString(args, 0);
    if (!storage->FileExists(name)) {
        g_DebugConsole->Output("File read failed: file does not exist\n");
        return Result_SetText(result, "");
    }
    const int32_t size = storage->GetFileSize(name);
    if (size <= 0) return Result_SetText(result, "");
    // The extra byte stays zero and ends the text: a 5-byte file gets a 6-byte buffer. A zero byte
    // within the file ends the text earlier.
    std::vector<char> bytes(size_t(size) + 1, '\0');
    const int32_t read = storage->FileRead(name, bytes.data(), size);
    Result_SetText(result, read == size ? bytes.data() : "");
}

void F_SteamFileDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    Result_SetReal(result, !storage ? -1.0 : storage->FileDelete(Arg_GetString(args, 0)) ? 1.0 : 0.0);
}

void F_SteamFileExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    Result_SetReal(result, !storage ? -1.0 : storage->FileExists(Arg_GetString(args, 0)) ? 1.0 : 0.0);
}

void F_SteamFileSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    Result_SetReal(result, !storage ? -1.0 : double(storage->GetFileSize(Arg_GetString(args, 0))));
}

// Checks login and the file's presence before starting. A result of 1 means the share was started;
// how it ended is known only to ShareOnly.
void F_SteamFileShare(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 0);
    if (!Steam_LoggedOn()) {
        g_DebugConsole->Output("File share failed: must be logged on\n");
        return Result_SetReal(result, 0.0);
    }
    if (!storage->FileExists(name)) {
        g_DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return Result_SetReal(result, 0.0);
    }
    g_DebugConsole->Output("Uploading %s to cloud...\n", name);
    Share(name, ShareOnly);
    Result_SetReal(result, 1.0);
}

// All refusals come before g_Publish is touched, so a rejected call can't disturb a job that is
// already running.
void F_SteamPublishWorkshopFile(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Storage();
    if (!storage) return Result_SetReal(result, -1.0);
    const char* file = Arg_GetString(args, 0);
    const char* preview = Arg_GetString(args, 1);
    const bool hasPreview = preview[0] != '\0';
    if (g_Publish.inProgress) {
        g_DebugConsole->Output("Workshop publish already in progress...\n");
        return Result_SetReal(result, 0.0);
    }
    // An absent preview becomes a null entry, which the loop skips; a named one must already be in
    // the cloud, like the main file.
    for (const char* name : {file, hasPreview ? preview : nullptr}) {
        if (name && !storage->FileExists(name)) {
            g_DebugConsole->Output("Write file \"%s\" to remote storage first\n", name);
            return Result_SetReal(result, 0.0);
        }
    }
    if (!Steam_LoggedOn()) {
        g_DebugConsole->Output("Workshop publish error - user must be logged on\n");
        return Result_SetReal(result, 0.0);
    }
    g_DebugConsole->Output("workshop publish - uploading to cloud...\n");
    g_Publish.inProgress = true;
    g_Publish.shareFailed = false;
    // The full count is set before the first share starts, so the first result can't bring it to 0
    // while the preview is still to come.
    g_Publish.pendingShares = hasPreview ? 2 : 1;
    g_Publish.file = file;
    g_Publish.preview = preview;
    g_Publish.title = Arg_GetString(args, 2);
    g_Publish.description = Arg_GetString(args, 3);
    Share(file, PublishStep);
    if (hasPreview) Share(preview, PublishStep);
    Result_SetReal(result, 1.0);
}
