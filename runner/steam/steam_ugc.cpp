// Workshop items: creating and updating them, subscriptions, install and
// download state, and downloading an item's file into the save area. The
// folders of installed items become readable through the save-area rules.
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_list.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/steam/steam_internal.h"
#include "runner/steam/steam_layer.h"

namespace {

// Implements the script built-ins for Workshop items and queries. Where the client answers later,
// the script gets a request id at once, a UgcRequest waits in g_Requests, and a Post function
// turns the answer into a map sent as an async event carrying that id. Other built-ins call the
// client directly and finish at once. An update runs from StartItemUpdate through the SetItem
// calls to SubmitItemUpdate, a query from a CreateQuery call through its filters to SendQuery.
// Steam_UGC_Init registers the standing callbacks and opens the folders of items already
// installed; Steam_UGC_Shutdown drops the callbacks and the waiting requests.
constexpr int32_t kSteamAsyncEvent = 69;
// Masks over the item state word. Several can be set together, so they are tested with & and not
// compared: an installed item that needs an update has 4 + 8 = 12.
constexpr uint32_t kStateLegacy = 2, kStateInstalled = 4, kStateNeedsUpdate = 8, kStateDownloading = 16,
                   kStateDownloadPending = 32;

// Frees what the result held before overwriting it, since the old payload would otherwise leak.
// Handles and ids go out as int64 because a double holds whole numbers exactly only up to 2^53.
void SetInt64(Value* result, int64_t v)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->i64 = v;
    result->flags = 0;
    result->kind = KIND_INT64;
}

// Turns a state flag into the 1 or 0 scripts expect: state 12 gives 1 for kStateInstalled (4) and
// 0 for kStateDownloading (16).
double Bit(uint32_t state, uint32_t bit) { return (state & bit) ? 1.0 : 0.0; }

// Adds an item's folder to the Open list so that scripts may read from it. The client reports a
// legacy item as the path of a single file, so the directory part is allowed in place of the path
// itself.
void Ugc_AllowItemFolder(const std::string& path, uint32_t state)
{
    const std::string folder = (state & kStateLegacy) ? File_GetPathPart(path) : path;
    // "folder/." stands for the folder itself, which an allowed entry of the
    // same name or above it admits.
    const std::string full = File_FullPath(folder.c_str()) + "/.";
    // Scripts can ask for the same item's install info again and again; this check keeps the list
    // from growing by one entry each time.
    if (LoadSave_NameInList(DialogList::Open, full)) return;
    g_DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", folder.c_str());
    LoadSave_AddToList(DialogList::Open, folder.c_str(), true);
}

// Looks up where an item is installed and opens that folder. An item for which the client gives no
// install info is skipped without a message, so this can be called for subscriptions that are not
// downloaded yet.
void Ugc_AllowInstalledItem(uint64_t item)
{
    ISteamUGC* ugc = Steam_Ugc();
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    if (ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp)) {
        // The buffer is about to become a std::string, so its last byte is forced to zero in case
        // the client filled it to the end.
        folder[sizeof folder - 1] = '\0';
        Ugc_AllowItemFolder(folder, state);
    }
}

// Filters callbacks by app id, as the client can report Workshop changes that belong to another
// app. Without the utils interface the answer is false and the event is dropped.
bool ThisApp(AppId_t app)
{
    ISteamUtils* utils = Steam_Utils();
    return utils && utils->GetAppID() == app;
}

// Builds the event for changes no script request caused. It has no "id" key, which is how it
// differs from the maps the Post functions build.
void PostItemEvent(const char* type, uint64_t item)
{
    // Each entry is a key, a number and a text: a text entry passes 0 as its number, a numeric
    // entry passes a null text.
    const int32_t map = DsMap_CreateFromPairs({{"event_type", 0, type}});
    // Added separately because the pair list carries numbers as doubles, which would round large
    // 64-bit ids.
    DsMap_AddInt64(map, "published_file_id", int64_t(item));
    Async_PostMap(map, kSteamAsyncEvent);
}

// Listens for Workshop changes for as long as the object lives. The CCallback members register on
// construction and unregister on destruction, so creating and deleting the one object is all the
// setup and teardown there is.
class CUGCCallbacks {
public:
    void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* p)
    {
        if (!ThisApp(p->app)) return;
        g_DebugConsole->Output("Steam UGC - an item was subscribed (%ld)\n", long(uint32_t(p->item)));
        PostItemEvent("ugc_item_subscribed", p->item);
    }
    void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* p)
    {
        if (!ThisApp(p->app)) return;
        g_DebugConsole->Output("Steam UGC - an item was unsubscribed (%ld)\n", long(uint32_t(p->item)));
        PostItemEvent("ugc_item_unsubscribed", p->item);
    }
    void OnInstalled(ItemInstalled_t* p)
    {
        if (!ThisApp(p->app)) return;
        g_DebugConsole->Output("SteamUGC - an item was installed (%x)\n", unsigned(uint32_t(p->item)));
        // Readable before scripts hear of it.
        Ugc_AllowInstalledItem(p->item);
        PostItemEvent("ugc_item_installed", p->item);
    }

private:
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> subscribed_{this, &CUGCCallbacks::OnSubscribed};
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> unsubscribed_{this,
                                                                                    &CUGCCallbacks::OnUnsubscribed};
    CCallback<CUGCCallbacks, ItemInstalled_t> installed_{this, &CUGCCallbacks::OnInstalled};
};
// Created by Steam_UGC_Init and deleted by Steam_UGC_Shutdown; null outside that span.
CUGCCallbacks* g_Callbacks = nullptr;

// One asynchronous workshop request: the id scripts got and the call it
// waits for; it posts its event and destroys itself.
class UgcRequestBase {
public:
    // Requests are deleted through this base pointer, so the destructor must be virtual for the
    // derived call result and strings to be released.
    virtual ~UgcRequestBase() = default;
};
// Owns the requests still waiting for an answer. An entry leaves through Finished when its answer
// arrives, or through Steam_UGC_Shutdown when it never does.
std::vector<UgcRequestBase*> g_Requests;

// Removes a request by moving the last entry into its slot, so {A, B, C} without A becomes {C, B};
// nothing depends on the order. The request is then deleted, so the caller must not touch it
// afterwards.
void Finished(UgcRequestBase* request)
{
    for (size_t i = 0; i < g_Requests.size(); ++i)
        if (g_Requests[i] == request) {
            g_Requests[i] = g_Requests.back();
            g_Requests.pop_back();
            break;
        }
    delete request;
}

// Ties one client call to the function that reports its answer. Param is the client's result
// struct, and extra carries text known only when the request was made, such as a download's
// destination or an event name shared by two calls.
template <class Param>
class UgcRequest final : public UgcRequestBase {
public:
    using Post = void (*)(int32_t id, const Param* p, bool ioFailure, const std::string& extra);
    UgcRequest(int32_t id, Post post, SteamAPICall_t call, std::string extra = std::string())
        : id_(id), post_(post), extra_(std::move(extra))
    {
        // Done in the body, when every member is built, so the answer finds the id, the function
        // and the text in place.
        result_.Set(call);
    }
    void OnResult(Param* p, bool ioFailure)
    {
        // Posting comes first because Finished deletes this object, and with it the id and the
        // text that the event is built from. Nothing may use a member after that call.
        post_(id_, p, ioFailure, extra_);
        Finished(this);
    }

private:
    int32_t id_;
    Post post_;
    std::string extra_;
    // Declared last, so it is destroyed first: a request deleted while still waiting gives up its
    // call before its other members go.
    CCallResult<UgcRequest, Param> result_{this, &UgcRequest::OnResult};
};

// Takes an id, makes the client call and files a request under that id, which the script later
// matches against the "id" key of the event. The call is a plain function pointer, so the lambdas
// passed in cannot capture and read everything from args. It runs before Start returns, while args
// is still valid.
template <class Param>
double Start(typename UgcRequest<Param>::Post post, SteamAPICall_t (*call)(Value*), Value* args,
             std::string extra = std::string())
{
    const int32_t id = Async_TakeId();
    g_Requests.push_back(new UgcRequest<Param>(id, post, call(args), std::move(extra)));
    return double(id);
}

// On an I/O failure the struct holds no usable result, so 0 is reported. Success is 1, so scripts
// cannot mistake the failure for it.
int32_t ResultOf(int32_t result, bool ioFailure) { return ioFailure ? 0 : result; }

// Reports the id of the new item, which the script needs for StartItemUpdate. If
// legal_agreement_required is 1, the user still has to accept the Workshop terms.
void PostCreate(int32_t id, const CreateItemResult_t* p, bool io, const std::string&)
{
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, "ugc_create_item"},
                                               {"result", double(ResultOf(p->result, io)), nullptr},
                                               {"legal_agreement_required", p->legalAgreementRequired ? 1.0 : 0.0,
                                                nullptr}});
    DsMap_AddInt64(map, "published_file_id", int64_t(p->item));
    Async_PostMap(map, kSteamAsyncEvent);
}

// Reports the end of an update. The map carries no item id, so the request id is what links it to
// the submit call.
void PostSubmit(int32_t id, const SubmitItemUpdateResult_t* p, bool io, const std::string&)
{
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, "ugc_update_item"},
                                               {"result", double(ResultOf(p->result, io)), nullptr},
                                               {"legal_agreement_required", p->legalAgreementRequired ? 1.0 : 0.0,
                                                nullptr}});
    Async_PostMap(map, kSteamAsyncEvent);
}

// Serves subscribing and unsubscribing alike: the two result structs share the fields read here,
// and the event name arrives as the request's extra text.
template <class Param>
void PostSubscription(int32_t id, const Param* p, bool io, const std::string& type)
{
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, type.c_str()},
                                               {"result", double(ResultOf(p->result, io)), nullptr}});
    DsMap_AddInt64(map, "published_file_id", int64_t(p->item));
    Async_PostMap(map, kSteamAsyncEvent);
}

// Reports a finished download with both the name the file was shared under and the local path
// chosen when the request was made.
void PostDownload(int32_t id, const RemoteStorageDownloadUGCResult_t* p, bool io, const std::string& destination)
{
    // One byte longer than the field and zeroed, so the copy ends in a zero even when the client's
    // name fills the field completely.
    char name[sizeof p->fileName + 1] = {};
    std::memcpy(name, p->fileName, sizeof p->fileName);
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, "ugc_download"},
                                               {"result", double(ResultOf(p->result, io)), nullptr},
                                               {"original_filename", 0, name},
                                               {"dest_filename", 0, destination.c_str()}});
    DsMap_AddInt64(map, "ugc_handle", int64_t(p->file));
    Async_PostMap(map, kSteamAsyncEvent);
}

// The gate for the built-ins below: null when Steam is not initialised, so they can test one
// pointer before doing anything else.
ISteamUGC* Ugc() { return Steam_IsInitialised() ? Steam_Ugc() : nullptr; }
// Reads a 64-bit id or handle from a script value. Ids go out cast to int64, so one with the top
// bit set looks negative to scripts; the cast back restores the same bits.
uint64_t Id64(Value* args, int n) { return uint64_t(Arg_GetInt64(args, n)); }

}  // namespace

// Registers the callbacks before anything else, so they are in place even when the UGC interface
// is missing and the scan is given up. The scan covers items installed in earlier runs, for which
// no install callback will come.
void Steam_UGC_Init()
{
    g_Callbacks = new CUGCCallbacks();
    if (Steam_LoggedOn())
        g_DebugConsole->Output("Logged in steam user id %ld\n", long(uint32_t(Steam_User()->GetSteamID())));
    ISteamUGC* ugc = Steam_Ugc();
    if (!ugc) {
        g_DebugConsole->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    const uint32_t n = ugc->GetNumSubscribedItems();
    g_DebugConsole->Output("Found %d subscribed items\n", int(n));
    std::vector<uint64_t> items(n);
    // The client reports how many ids it wrote. With no subscriptions it is not asked at all,
    // since an empty vector offers no buffer.
    const uint32_t got = n ? ugc->GetSubscribedItems(items.data(), n) : 0;
    // Bounded by both counts, so a larger answer from the client cannot read past the n entries
    // allocated.
    for (uint32_t i = 0; i < got && i < n; ++i) Ugc_AllowInstalledItem(items[i]);
}

// Deletes requests that never got their answer, without posting an event for them. The list is
// cleared afterwards so that no dangling pointer remains for a later start.
void Steam_UGC_Shutdown()
{
    for (UgcRequestBase* r : g_Requests) delete r;
    g_Requests.clear();
    delete g_Callbacks;
    g_Callbacks = nullptr;
}

// Returns the request id, or -1 without a client. The new item's id comes later in the
// "ugc_create_item" event.
void F_SteamUgcCreateItem(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<CreateItemResult_t>(
                               PostCreate,
                               [](Value* a) { return Steam_Ugc()->CreateItem(Arg_GetUInt32(a, 0), Arg_GetInt32(a, 1)); },
                               args));
}

// Opens an update for an existing item and hands the script the handle that the SetItem calls and
// SubmitItemUpdate take as their first argument.
void F_SteamUgcStartItemUpdate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return;
    SetInt64(result, int64_t(ugc->StartItemUpdate(Arg_GetUInt32(args, 0), Id64(args, 1))));
}

// Like the other setters, takes the update handle, not the item id. The result is -1 without a
// client, 0 when the client refuses and 1 when it accepts; the change goes out only with
// SubmitItemUpdate.
void F_SteamUgcSetItemTitle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    Result_SetReal(result, !ugc ? -1.0 : ugc->SetItemTitle(Id64(args, 0), Arg_GetString(args, 1)) ? 1.0 : 0.0);
}

void F_SteamUgcSetItemDescription(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    Result_SetReal(result,
                   !ugc ? -1.0 : ugc->SetItemDescription(Id64(args, 0), Arg_GetString(args, 1)) ? 1.0 : 0.0);
}

void F_SteamUgcSetItemVisibility(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    Result_SetReal(result, !ugc ? -1.0 : ugc->SetItemVisibility(Id64(args, 0), Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

// Collects the strings in the first row of the array and skips other kinds of element: ["map", 5,
// "co-op"] sends two tags. When no string is found, or the argument is no array, the result is 0
// and the client is not called.
void F_SteamUgcSetItemTags(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    std::vector<const char*> tags;
    const Value& array = args[1];
    if (Value_Kind(&array) == KIND_ARRAY && array.arr && array.arr->rowCount > 0 && array.arr->rows) {
        const ArrayRow& row = array.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i) {
            const Value& v = row.items[i];
            // Only the pointers are gathered. The texts still belong to the script's array, which
            // outlives the call below.
            if (Value_Kind(&v) == KIND_STRING && v.str && v.str->text) tags.push_back(v.str->text);
        }
    }
    if (tags.empty()) return Result_SetReal(result, 0.0);
    const SteamParamStringArray_t list{tags.data(), int32_t(tags.size())};
    Result_SetReal(result, ugc->SetItemTags(Id64(args, 0), &list) ? 1.0 : 0.0);
}

namespace {
// The resolved path of a name under the write rules, else the read rules,
// for which exists() holds; empty when neither.
template <class Exists>
std::string ResolveEither(const char* name, Exists exists)
{
    std::string path = LoadSave_ResolveWritePath(name);
    if (path.size() < 1024 && exists(path)) return path;
    path = LoadSave_ResolveReadPath(name);
    if (path.size() < 1024 && exists(path)) return path;
    return std::string();
}
}  // namespace

// Accepts only a folder that exists, looked up through ResolveEither. A result of 0 means either
// that no folder was found or that the client refused it; the console output tells the two apart.
void F_SteamUgcSetItemContent(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 1);
    const std::string folder =
        ResolveEither(name, [](const std::string& p) { return !p.empty() && File_DirectoryExists(p); });
    if (folder.empty()) {
        g_DebugConsole->Output("ERROR:failed to find content directory %s\n", name);
        return Result_SetReal(result, 0.0);
    }
    g_DebugConsole->Output("Found content directory: %s\n", folder.c_str());
    const int ok = ugc->SetItemContent(Id64(args, 0), folder.c_str()) ? 1 : 0;
    g_DebugConsole->Output("SetItemContent result=%d\n", ok);
    Result_SetReal(result, ok);
}

// Follows the same pattern as the content setter, but for a single file found by
// Steam_ResolveLocalFile. The client is not called when that returns an empty path.
void F_SteamUgcSetItemPreview(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 1);
    const std::string file = Steam_ResolveLocalFile(name);
    if (file.empty()) {
        g_DebugConsole->Output("ERROR:failed to find preview file %s\n", name);
        return Result_SetReal(result, 0.0);
    }
    g_DebugConsole->Output("found preview file: %s\n", file.c_str());
    const int ok = ugc->SetItemPreview(Id64(args, 0), file.c_str()) ? 1 : 0;
    g_DebugConsole->Output("SetItemPreview result=%d\n", ok);
    Result_SetReal(result, ok);
}

// Sends the collected changes along with a change note, the second argument. The returned id comes
// back in the "ugc_update_item" event; until then the handle can be polled with
// F_SteamUgcGetItemUpdateProgress.
void F_SteamUgcSubmitItemUpdate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<SubmitItemUpdateResult_t>(
                               PostSubmit,
                               [](Value* a) { return Steam_Ugc()->SubmitItemUpdate(Id64(a, 0), Arg_GetString(a, 1)); },
                               args));
}

// Polls an update that has been submitted. The answer goes into the script's map, and the result
// is 1 whenever the client could be asked, even if the status is "Invalid".
void F_SteamUgcGetItemUpdateProgress(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    uint64_t processed = 0, total = 0;
    const int32_t status = ugc->GetItemUpdateProgress(Id64(args, 0), &processed, &total);
    // Indexed by the status code, so the order matters: 3 gives "UploadingContent". Codes outside
    // 0 to 5 become "unknown" below, so the array is not read out of bounds.
    static constexpr const char* kNames[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                             "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
    const int32_t map = Arg_GetInt32(args, 1);
    // A negative index means the script passed no usable map. An accepted one is emptied first, so
    // values from an earlier poll do not linger.
    if (map >= 0) {
        DsMap_ClearByIndex(map);
        DsMap_AddReal(map, "status_code", double(status));
        DsMap_AddString(map, "status_string", status >= 0 && status <= 5 ? kNames[status] : "unknown");
        DsMap_AddReal(map, "bytes_processed", double(processed));
        DsMap_AddReal(map, "bytes_total", double(total));
    }
    Result_SetReal(result, 1.0);
}

// The result is only the request id. A successful subscription can also raise
// "ugc_item_subscribed" through the standing callback, which has no request id.
void F_SteamUgcSubscribeItem(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<RemoteStorageSubscribePublishedFileResult_t>(
                               PostSubscription<RemoteStorageSubscribePublishedFileResult_t>,
                               [](Value* a) { return Steam_Ugc()->SubscribeItem(Id64(a, 0)); }, args,
                               "ugc_subscribe_item"));
}

void F_SteamUgcUnsubscribeItem(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<RemoteStorageUnsubscribePublishedFileResult_t>(
                               PostSubscription<RemoteStorageUnsubscribePublishedFileResult_t>,
                               [](Value* a) { return Steam_Ugc()->UnsubscribeItem(Id64(a, 0)); }, args,
                               "ugc_unsubscribe_item"));
}

void F_SteamUgcNumSubscribedItems(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamUGC* ugc = Ugc();
    Result_SetReal(result, !ugc ? -1.0 : double(ugc->GetNumSubscribedItems()));
}

// Replaces the contents of the script's list with the subscribed item ids and returns how many
// there are. A negative list index gives 0 and a missing client -1.
void F_SteamUgcGetSubscribedItems(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    const int32_t list = Arg_GetInt32(args, 0);
    if (list < 0) return Result_SetReal(result, 0.0);
    DsList_ClearByIndex(list);
    const uint32_t n = ugc->GetNumSubscribedItems();
    uint32_t got = 0;
    if (n > 0) {
        std::vector<uint64_t> items(n);
        got = ugc->GetSubscribedItems(items.data(), n);
        // The vector holds n ids, so a higher count from the client is cut down before it drives
        // the loop and the return value.
        if (got > n) got = n;
        for (uint32_t i = 0; i < got; ++i) DsList_AddValue(list, int64_t(items[i]));
    }
    Result_SetReal(result, double(got));
}

// Reports the size and folder of an installed item and opens the folder for reading, so a script
// can use the path it gets straight away. The state word is needed as well, to tell legacy items
// apart.
void F_SteamUgcGetItemInstallInfo(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    const uint64_t item = Id64(args, 0);
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool ok = ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp);
    folder[sizeof folder - 1] = '\0';
    const int32_t map = Arg_GetInt32(args, 1);
    if (map >= 0) {
        // Cleared even when the lookup fails, so the script finds an empty map and not the details
        // of the item it asked about before.
        DsMap_ClearByIndex(map);
        if (ok) {
            DsMap_AddReal(map, "size_on_disk", double(size));
            DsMap_AddReal(map, "legacy_item", Bit(state, kStateLegacy));
            DsMap_AddString(map, "folder", folder);
        }
    }
    // Does not depend on the map: the folder is opened even if the script passed a negative index.
    if (ok) Ugc_AllowItemFolder(folder, state);
    Result_SetReal(result, ok ? 1.0 : 0.0);
}

// Combines two client answers: the byte counts from the download info and the flags from the state
// word. If the download info fails, the map stays empty and the result is 0, even though the state
// may have been read.
void F_SteamUgcGetItemUpdateInfo(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return Result_SetReal(result, -1.0);
    const uint64_t item = Id64(args, 0);
    uint64_t downloaded = 0, total = 0;
    const bool ok = ugc->GetItemDownloadInfo(item, &downloaded, &total);
    const uint32_t state = ugc->GetItemState(item);
    const int32_t map = Arg_GetInt32(args, 1);
    if (map >= 0) {
        DsMap_ClearByIndex(map);
        if (ok) {
            DsMap_AddReal(map, "needs_update", Bit(state, kStateNeedsUpdate));
            DsMap_AddReal(map, "is_downloading", Bit(state, kStateDownloading));
            DsMap_AddReal(map, "bytes_downloaded", double(downloaded));
            DsMap_AddReal(map, "bytes_total", double(total));
            DsMap_AddReal(map, "is_legacy", Bit(state, kStateLegacy));
            DsMap_AddReal(map, "is_download_pending", Bit(state, kStateDownloadPending));
            DsMap_AddReal(map, "is_installed", Bit(state, kStateInstalled));
        }
    }
    Result_SetReal(result, ok ? 1.0 : 0.0);
}

// Uses the remote storage interface, not ISteamUGC, and takes a file handle such as the
// "handle_file" of an item's details, not an item id.
void F_SteamUgcDownload(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamRemoteStorage* storage = Steam_IsInitialised() ? Steam_RemoteStorage() : nullptr;
    if (!storage) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 1);
    // The destination obeys the write rules: a name climbing out of the
    // save area is refused.
    std::string destination = LoadSave_ResolveWritePath(name);
    if (destination.empty() || destination.size() > 2047) {
        g_DebugConsole->Output("steam_ugc_download: destination %s is outside the save area\n", name);
        return Result_SetReal(result, -1.0);
    }
    if (destination.size() > 1023) destination.resize(1023);
    const int32_t id = Async_TakeId();
    const SteamAPICall_t call = storage->UGCDownloadToLocation(Id64(args, 0), destination.c_str(), 0);
    // Built here and not through Start, whose call function sees only the script arguments and
    // could not receive the resolved path. The path travels as the extra text and returns as
    // "dest_filename".
    g_Requests.push_back(new UgcRequest<RemoteStorageDownloadUGCResult_t>(id, PostDownload, call, destination));
    Result_SetReal(result, double(id));
}

// Workshop queries and item details.
namespace {

// Copies one item's details into a map, shared by query results and single requests. Ids and file
// handles are added as int64 to keep every bit; counts, times and flags fit a double.
void AddItemDetails(int32_t map, const SteamUGCDetails_t& d)
{
    // Fixed-size fields from the client may lack their terminator.
    auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
    DsMap_AddInt64(map, "published_file_id", int64_t(d.item));
    DsMap_AddReal(map, "result", double(d.result));
    DsMap_AddReal(map, "file_type", double(d.fileType));
    DsMap_AddReal(map, "creator_app_id", double(d.creatorApp));
    DsMap_AddReal(map, "consumer_app_id", double(d.consumerApp));
    DsMap_AddString(map, "title", text(d.title, sizeof d.title).c_str());
    DsMap_AddString(map, "description", text(d.description, sizeof d.description).c_str());
    DsMap_AddInt64(map, "steam_id_owner", int64_t(d.owner));
    DsMap_AddReal(map, "time_created", double(d.timeCreated));
    DsMap_AddReal(map, "time_updated", double(d.timeUpdated));
    DsMap_AddReal(map, "time_added_to_user_list", double(d.timeAddedToUserList));
    DsMap_AddReal(map, "visibility", double(d.visibility));
    DsMap_AddReal(map, "banned", d.banned ? 1.0 : 0.0);
    DsMap_AddReal(map, "accepted_for_use", d.acceptedForUse ? 1.0 : 0.0);
    DsMap_AddReal(map, "tags_truncated", d.tagsTruncated ? 1.0 : 0.0);
    DsMap_AddString(map, "tags", text(d.tags, sizeof d.tags).c_str());
    DsMap_AddInt64(map, "handle_file", int64_t(d.file));
    DsMap_AddInt64(map, "handle_preview_file", int64_t(d.previewFile));
    DsMap_AddString(map, "filename", text(d.fileName, sizeof d.fileName).c_str());
    DsMap_AddReal(map, "file_size", double(d.fileSize));
    DsMap_AddReal(map, "preview_file_size", double(d.previewFileSize));
    DsMap_AddString(map, "url", text(d.url, sizeof d.url).c_str());
    DsMap_AddReal(map, "votes_up", double(d.votesUp));
    DsMap_AddReal(map, "votes_down", double(d.votesDown));
    DsMap_AddReal(map, "score", double(d.score));
    DsMap_AddReal(map, "num_children", double(d.numChildren));
    // The low 32 bits of a Steam id are the account number. It is shown as a signed value, so 5
    // stays 5 but 2147483648 appears as -2147483648.
    DsMap_AddReal(map, "account_id_owner", double(int32_t(uint32_t(d.owner))));
}

// Turns a finished query into one event: the totals at the top level, and a list under
// "results_list" with one map per item.
void PostQuery(int32_t id, const SteamUGCQueryCompleted_t* p, bool io, const std::string&)
{
    const int32_t result = ResultOf(p->result, io);
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, "ugc_query"},
                                               {"result", double(result), nullptr},
                                               {"num_results", double(p->numResults), nullptr},
                                               {"total_matching", double(p->totalMatching), nullptr}});
    DsMap_AddInt64(map, "ugc_query_handle", int64_t(p->query));
    DsMap_AddReal(map, "cached_data", p->cachedData ? 1.0 : 0.0);
    ISteamUGC* ugc = Steam_Ugc();
    // The list is created only for a successful query with results, so scripts must check that the
    // "results_list" key exists before using it.
    if (result == 1 && p->numResults > 0) {
        const int32_t list = DsList_CreateIndex();
        DsMap_AddListWithKey(map, "results_list", list);
        auto* details = new SteamUGCDetails_t;
        for (uint32_t i = 0; i < p->numResults; ++i) {
            // One buffer serves every item, so it is wiped each time to keep the previous item's
            // fields from showing through.
            std::memset(details, 0, sizeof *details);
            // An item the client cannot deliver is left out, so the list may be shorter than
            // "num_results": 50 results with 2 failures give 48 maps.
            if (!ugc->GetQueryUGCResult(p->query, i, details)) continue;
            const int32_t item = DsMap_CreateIndex();
            AddItemDetails(item, *details);
            DsList_AddMap(list, item);
        }
        delete details;
    }
    // Must follow the loop, because the results are read through this handle. It runs for failed
    // queries too, so a sent handle is used up once its event arrives.
    ugc->ReleaseQueryUGCRequest(p->query);
    Async_PostMap(map, kSteamAsyncEvent);
}

void PostDetails(int32_t id, const SteamUGCRequestUGCDetailsResult_t* p, bool io, const std::string&)
{
    const int32_t result = ResultOf(p->details.result, io);
    const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                               {"event_type", 0, "ugc_item_details"},
                                               {"result", double(result), nullptr},
                                               {"cached_data", p->cachedData ? 1.0 : 0.0, nullptr}});
    // The details go straight into the event map. They bring a "result" key of their own, but on
    // this path both values are 1.
    if (result == 1) AddItemDetails(map, p->details);
    Async_PostMap(map, kSteamAsyncEvent);
}

AppId_t ThisAppId()
{
    ISteamUtils* utils = Steam_Utils();
    return utils ? utils->GetAppID() : 0;
}

// Cuts the 64-bit Steam id down to its low half, the account number that user queries expect; 0
// when there is no user interface.
uint32_t AccountId()
{
    ISteamUser* user = Steam_User();
    return user ? uint32_t(user->GetSteamID()) : 0;
}

// Shared body of the query setters: -1 without a client, else 1 or 0 as the client accepts or
// refuses. The callable runs at once, so the setters may capture their arguments by reference.
template <class Call>
void Filter(Value* result, Call call)
{
    ISteamUGC* ugc = Ugc();
    Result_SetReal(result, !ugc ? -1.0 : call(ugc) ? 1.0 : 0.0);
}

}  // namespace

// Lists items of the logged-on user for the running app, with 0 as the creator app. The page is
// the script's fourth argument but the client's last. Without a client the result is an int64 -1,
// the same kind as a real handle.
void F_SteamUgcCreateQueryUser(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return SetInt64(result, -1);
    SetInt64(result, int64_t(ugc->CreateQueryUserUGCRequest(AccountId(), Arg_GetInt32(a, 0), Arg_GetInt32(a, 1),
                                                            Arg_GetInt32(a, 2), 0, ThisAppId(), Arg_GetUInt32(a, 3))));
}

// Same query with nothing filled in: the script names the account (argument 4), the creator app
// (5) and the consumer app (6). They follow the page, so arguments 0 to 3 mean the same as in the
// short form.
void F_SteamUgcCreateQueryUserEx(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return SetInt64(result, -1);
    SetInt64(result, int64_t(ugc->CreateQueryUserUGCRequest(Arg_GetUInt32(a, 4), Arg_GetInt32(a, 0), Arg_GetInt32(a, 1),
                                                            Arg_GetInt32(a, 2), Arg_GetUInt32(a, 5),
                                                            Arg_GetUInt32(a, 6), Arg_GetUInt32(a, 3))));
}

// Queries items of all users for the running app. The page is argument 2 here, because no sort
// order is passed.
void F_SteamUgcCreateQueryAll(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return SetInt64(result, -1);
    SetInt64(result, int64_t(ugc->CreateQueryAllUGCRequest(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1), 0, ThisAppId(),
                                                           Arg_GetUInt32(a, 2))));
}

// Long form of the previous one, with creator app and consumer app as arguments 3 and 4 after the
// page.
void F_SteamUgcCreateQueryAllEx(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    ISteamUGC* ugc = Ugc();
    if (!ugc) return SetInt64(result, -1);
    SetInt64(result, int64_t(ugc->CreateQueryAllUGCRequest(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1), Arg_GetUInt32(a, 3),
                                                           Arg_GetUInt32(a, 4), Arg_GetUInt32(a, 2))));
}

// This and the setters below shape a query that has been created but not yet sent; the client
// takes no more changes to it after F_SteamUgcSendQuery.
void F_SteamUgcQuerySetCloudFilenameFilter(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetCloudFileNameFilter(Id64(a, 0), Arg_GetString(a, 1)); });
}

void F_SteamUgcQuerySetMatchAnyTag(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    // With a nonzero argument an item needs just one of the required tags; otherwise it needs all
    // of them.
    Filter(result, [&](ISteamUGC* u) { return u->SetMatchAnyTag(Id64(a, 0), Arg_GetInt32(a, 1) != 0); });
}

void F_SteamUgcQuerySetSearchText(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetSearchText(Id64(a, 0), Arg_GetString(a, 1)); });
}

void F_SteamUgcQuerySetRankedByTrendDays(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetRankedByTrendDays(Id64(a, 0), Arg_GetUInt32(a, 1)); });
}

void F_SteamUgcQueryAddRequiredTag(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->AddRequiredTag(Id64(a, 0), Arg_GetString(a, 1)); });
}

void F_SteamUgcQueryAddExcludedTag(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->AddExcludedTag(Id64(a, 0), Arg_GetString(a, 1)); });
}

void F_SteamUgcQuerySetReturnLongDescription(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetReturnLongDescription(Id64(a, 0), Arg_GetInt32(a, 1) != 0); });
}

// Asks for the count alone, which scripts read from "total_matching" in the query event.
void F_SteamUgcQuerySetReturnTotalOnly(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetReturnTotalOnly(Id64(a, 0), Arg_GetInt32(a, 1) != 0); });
}

// The number is the greatest age in seconds at which the client may answer from its cache;
// "cached_data" in the event tells whether it did.
void F_SteamUgcQuerySetAllowCachedResponse(Value* result, CInstance*, CInstance*, int32_t, Value* a)
{
    Filter(result, [&](ISteamUGC* u) { return u->SetAllowCachedResponse(Id64(a, 0), Arg_GetUInt32(a, 1)); });
}

// Sends the query and returns the request id. PostQuery releases the handle when the answer comes,
// so another page needs a newly created query.
void F_SteamUgcSendQuery(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<SteamUGCQueryCompleted_t>(
                               PostQuery, [](Value* a) { return Steam_Ugc()->SendQueryUGCRequest(Id64(a, 0)); },
                               args));
}

// Fetches one item without a query handle. The second argument is the greatest accepted age of
// cached details in seconds, and the answer arrives as "ugc_item_details".
void F_SteamUgcRequestItemDetails(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Ugc()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Start<SteamUGCRequestUGCDetailsResult_t>(
                               PostDetails,
                               [](Value* a) { return Steam_Ugc()->RequestUGCDetails(Id64(a, 0), Arg_GetUInt32(a, 1)); },
                               args));
}
