// play FRAMES SAVE_FOLDER [SEED [--press FRAME:KEY[:FRAMES][,FRAME:KEY[:FRAMES]...]]
//      [--joystick FRAME:BUTTON[,FRAME:BUTTON...]] [--save FRAME] [--load FRAME] [--shot FRAME]
//      [--restart FRAME] [--audio]
//      [RUNNER_OPTION...]]
//
// Runs the game with a fixed clock and random seed for at most FRAMES frames
// and writes SAVE_FOLDER/trace.txt: one block per frame with the room, the
// instances created (object, position) and destroyed since the last frame,
// those deactivated and activated again, the instance count of each object,
// a digest of the random generator's state ("  random HEX", see
// Random_StateHash), and the game's own notes (events and
// alarms as they run). The save area of the game is SAVE_FOLDER.
//
// --press hands the main window a key-down message of each virtual key at
// the start of its frame (frames count from 1) and the key-up message at the
// start of the frame FRAMES later (4 when not given), so that the key is
// held through FRAMES frames as a player's tap holds it and game code that
// reads held keys sees it. FRAMES 0 sends both messages at the start of the
// one frame: the key is pressed and released before the frame's events. A
// key pressed again while still held is released and pressed anew in that
// frame. --joystick attaches a software joystick (two axes,
// eight buttons) before the game starts and holds each button 1..8 down
// during its frame.
//
// --save writes the run as "harness.sav" in the save area at the start of
// its frame, before the frame's events; --load asks for it back at the start
// of its frame, as game_load does (the load happens between frames).
//
// --shot writes the window's picture once FRAME frames have been drawn as
// SAVE_FOLDER/frameFRAME.png (8-bit RGBA, opaque).
//
// --restart asks for a game restart at the start of its frame, as
// game_restart does (the restart happens between frames).
//
// --audio runs the game with its audio on (the default is -noaudio).
//
// -watch EXPR (repeatable) adds "  watch EXPR VALUE" to every frame block:
// global.NAME, or OBJECT.NAME on the object's first active instance, either
// with [i] for an array element; the value as `string` writes it, undefined
// when there is none. -watch-each EXPR (repeatable, the same expressions)
// adds "  watch-each EXPR ID VALUE" for every active instance of the object
// or of its descendants, in the room's instance order (ID "-" for
// global.NAME), numbers with nine significant digits so that single
// precision values read back exactly; texts as they are, to the line's end.
// -calls PREFIX[,PREFIX...] writes "  call NAME ARG..." for every builtin
// that game code calls whose name begins with a prefix, as it is called;
// -calls FIRST-LAST PREFIX[,PREFIX...] only in the steps FIRST to LAST.
// Every sound the game starts writes "  sound NAME", with or without audio.
#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/notes.h"
#include "game/script.h"
#include "runner/code/array.h"
#include "runner/object/objectbase.h"
#include "runner/library/string_functions.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/screen_capture.h"
#include "runner/core/random.h"
#include "runner/core/thread.h"
#include "runner/library/math_functions.h"
#include "runner/object/commands.h"
#include "runner/object/instance.h"
#include "runner/object/object_table.h"
#include "runner/object/game_object.h"
#include "runner/run/room.h"
#include "runner/sound/audio.h"
#include "runner/run/rooms.h"
#include "runner/app/main_window.h"
#include "runner/app/run.h"
#include "runner/app/saved_game.h"
#include "platform/gamepad.h"
#include "platform/window.h"

int WinMain(std::vector<std::string> args);

namespace {

FILE* g_Trace = nullptr;
long g_Frames = 0;
long g_Frame = 0;
uint32_t g_Seed = 0;
int64_t g_Now = 0;
struct Seen {
    int32_t object;
};
std::map<int32_t, Seen> g_Seen;
std::map<int32_t, Seen> g_Asleep;  // deactivated at the last snapshot
struct KeyPress {
    int key;
    long frames;  // held through this many frames; 0: released in its own frame
};
constexpr long kHeldFrames = 4;  // a player's quick tap
constexpr long kMaxHeldFrames = 1000000;
std::multimap<long, KeyPress> g_Presses;  // frame -> virtual key and hold
std::map<int, long> g_Releases;  // held virtual key -> frame of its key-up
std::multimap<long, KeyPress> g_JoystickPresses;  // frame -> button 1..8 (held that frame)
int32_t g_Joystick = -1;
long g_SaveFrame = -1;
long g_LoadFrame = -1;
long g_ShotFrame = -1;
long g_RestartFrame = -1;
std::string g_Folder;
constexpr const char* kSaveFile = "harness.sav";

// "FRAME:KEY[:FRAMES],..." into presses, keys from min to max; FRAMES
// only where hold allows it, kHeldFrames when not given; false when
// malformed.
bool ParsePresses(const char* text, std::multimap<long, KeyPress>* presses, long min, long max, bool hold)
{
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        errno = 0;
        const long frame = std::strtol(p, &end, 10);
        if (errno || end == p || *end != ':' || frame < 1) return false;
        p = end + 1;
        const long key = std::strtol(p, &end, 10);
        if (errno || end == p || key < min || key > max) return false;
        long frames = kHeldFrames;
        if (hold && *end == ':') {
            p = end + 1;
            frames = std::strtol(p, &end, 10);
            if (errno || end == p || frames < 0 || frames > kMaxHeldFrames) return false;
        }
        if (*end != ',' && *end != 0) return false;
        presses->emplace(frame, KeyPress{int(key), frames});
        p = *end ? end + 1 : end;
    }
    return true;
}

void SendKey(int key, PlatformEventKind kind)
{
    PlatformEvent e{};
    e.key = key;
    e.kind = kind;
    Window_Proc(e);
}

// The key-ups due in this frame, then its key-downs (a held key pressed
// again goes up first).
void SendKeys()
{
    for (auto it = g_Releases.begin(); it != g_Releases.end();) {
        if (it->second > g_Frame) {
            ++it;
            continue;
        }
        SendKey(it->first, PlatformEventKind::KeyUp);
        it = g_Releases.erase(it);
    }
    const auto [first, last] = g_Presses.equal_range(g_Frame);
    for (auto it = first; it != last; ++it) {
        const KeyPress& press = it->second;
        if (g_Releases.erase(press.key)) SendKey(press.key, PlatformEventKind::KeyUp);
        SendKey(press.key, PlatformEventKind::KeyDown);
        if (press.frames == 0)
            SendKey(press.key, PlatformEventKind::KeyUp);
        else
            g_Releases[press.key] = g_Frame + press.frames;
    }
}

const char* ObjectName(int32_t index)
{
    const CGameObject* o = Object_Find(index);
    return o && o->name ? o->name : "<undefined>";
}

void Note(const char* what, const CInstance* instance)
{
    std::fprintf(g_Trace, "  note %s %s %d\n", what, instance ? ObjectName(instance->object_index) : "-",
                 instance ? instance->id : -1);
    std::fflush(g_Trace);
}

void WriteWatches();

// The state after the last frame (or the room start before the first).
void Snapshot()
{
    std::fprintf(g_Trace, "frame %ld room %s\n", g_Frame,
                 Run_CurrentRoomIndex >= 0 ? Room_GetName(Run_CurrentRoomIndex) : "-");
    std::map<int32_t, Seen> now;
    std::map<int32_t, int> counts;
    if (Run_CurrentRoom) {
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
            if (i->marked) continue;
            now[i->id] = {i->object_index};
            ++counts[i->object_index];
            if (g_Asleep.count(i->id))
                std::fprintf(g_Trace, "  activated %d %s\n", i->id, ObjectName(i->object_index));
            else if (!g_Seen.count(i->id))
                std::fprintf(g_Trace, "  created %d %s %g %g\n", i->id, ObjectName(i->object_index),
                             double(i->xstart), double(i->ystart));
            std::fprintf(g_Trace, "  at %d %g %g\n", i->id, double(i->x), double(i->y));
        }
    }
    std::map<int32_t, Seen> asleep;
    if (Run_CurrentRoom)
        for (CInstance* i = Run_CurrentRoom->deactivatedInstances.head; i; i = i->next) {
            if (i->marked) continue;
            asleep[i->id] = {i->object_index};
            // Made and frozen within the frame.
            if (!g_Seen.count(i->id) && !g_Asleep.count(i->id)) {
                std::fprintf(g_Trace, "  created %d %s %g %g\n", i->id, ObjectName(i->object_index),
                             double(i->xstart), double(i->ystart));
                std::fprintf(g_Trace, "  deactivated %d %s\n", i->id, ObjectName(i->object_index));
            }
        }
    for (const auto& [id, seen] : g_Seen) {
        if (now.count(id)) continue;
        if (asleep.count(id)) std::fprintf(g_Trace, "  deactivated %d %s\n", id, ObjectName(seen.object));
        else std::fprintf(g_Trace, "  destroyed %d %s\n", id, ObjectName(seen.object));
    }
    for (const auto& [id, seen] : g_Asleep)
        if (!now.count(id) && !asleep.count(id)) std::fprintf(g_Trace, "  destroyed %d %s\n", id, ObjectName(seen.object));
    for (const auto& [object, n] : counts) std::fprintf(g_Trace, "  count %s %d\n", ObjectName(object), n);
    std::fprintf(g_Trace, "  random %016llx\n", static_cast<unsigned long long>(Random_StateHash()));
    WriteWatches();
    std::fflush(g_Trace);
    g_Seen = std::move(now);
    g_Asleep = std::move(asleep);
}

// The picture the last frame left in the window, as a PNG file.
void Shot()
{
    int32_t w = 0, h = 0;
    uint32_t* pixels = Graphics_ReadScreen(&w, &h);
    const std::string path = g_Folder + "/frame" + std::to_string(g_Frame) + ".png";
    unsigned char* png = nullptr;
    size_t size = 0;
    if (pixels) Bitmap_SwapRedBlueInPlace(pixels, w, h);
    // The screen is opaque; the back buffer's alpha is only what drawing left
    // there, and a picture viewer would show it as holes.
    if (pixels)
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pixels[i] |= 0xFF000000u;
    FILE* f = pixels && PNG_Encode(pixels, w, h, &png, &size) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!f || std::fwrite(png, 1, size, f) != size) std::fprintf(g_Trace, "shot failed\n");
    if (f) std::fclose(f);
    std::free(png);
    delete[] pixels;
}

// ---- -watch and -calls ----

struct Watch {
    std::string text;  // as given
    int32_t index = ARRAY_INDEX_NONE;
    bool each = false;  // every instance, numbers in full
};
std::vector<Watch> g_Watches;
struct CallFilter {
    std::string prefix;
    long first = 0, last = -1;  // the steps it logs in; last < first: every step
};
std::vector<CallFilter> g_CallFilters;

// "global.NAME", "OBJECT.NAME", either with "[i]"; false when malformed.
bool ParseWatch(const std::string& text, Watch* w)
{
    w->text = text;
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string name = text.substr(dot + 1);
    const size_t open = name.find('[');
    if (open != std::string::npos) {
        if (name.back() != ']') return false;
        const std::string index = name.substr(open + 1, name.size() - open - 2);
        char* end = nullptr;
        errno = 0;
        const long i = std::strtol(index.c_str(), &end, 10);
        if (index.empty() || errno || *end || i < 0 || i >= ARRAY_ROW_STRIDE) return false;
        w->index = int32_t(i);
        name.resize(open);
    }
    // The names resolve against the loaded game, frame by frame.
    return !name.empty();
}

std::string WatchObjectName(const Watch& w) { return w.text.substr(0, w.text.find('.')); }
std::string WatchName(const Watch& w)
{
    std::string name = w.text.substr(w.text.find('.') + 1);
    return name.substr(0, name.find('['));
}

bool DescendsFrom(int32_t object, int32_t ancestor)
{
    for (int guard = 0; object >= 0 && guard < 64; ++guard) {
        if (object == ancestor) return true;
        const CGameObject* o = Object_Find(object);
        object = o ? o->parent_index : -1;
    }
    return false;
}

std::string TextOf(const Value* v)
{
    if (Value_Kind(v) == KIND_UNSET || Value_Kind(v) == KIND_UNDEFINED) return "undefined";
    Value text;
    Value_SetUndefined(&text);
    String_OfValue(&text, v);
    std::string out = Value_Kind(&text) == KIND_STRING && text.str ? text.str->text : "";
    if (Value_NeedsFree(&text)) Value_Free(&text);
    return out;
}

// Numbers with every digit a single or double precision value needs to be
// told from its neighbours; anything else as `string` writes it.
std::string FullText(const Value* v)
{
    const int kind = Value_Kind(v);
    if (kind != KIND_NUMBER && kind != KIND_BOOL && kind != KIND_INT32 && kind != KIND_INT64) return TextOf(v);
    const double d = kind == KIND_INT32 ? double(v->i32) : kind == KIND_INT64 ? double(v->i64) : v->real;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", d);
    return buffer;
}

// The watched value on an instance, or on the globals when `on` is null.
std::string ValueOn(const Watch& w, CInstance* on)
{
    const std::string name = WatchName(w);
    Value out;
    Value_SetUndefined(&out);
    bool found = false;
    if (!on) {
        const int32_t slot = Variable_FindGlobalName(name.c_str());
        if (slot >= 0 && g_GlobalObject) found = Value_ReadIndexed(&out, QXObjectBase_GetVarSlot(g_GlobalObject, slot), w.index);
    } else {
        const int32_t slot = Variable_FindName(name.c_str());
        const int32_t builtin = slot < 0 ? Variable_FindBuiltin(name.c_str()) : -1;
        if (slot >= 0) found = Value_ReadIndexed(&out, QXObjectBase_GetVarSlot(on, slot), w.index);
        else if (builtin >= 0) found = Variable_Get(on, builtin, w.index, &out);
    }
    std::string text = !found ? "undefined" : w.each ? FullText(&out) : TextOf(&out);
    if (Value_NeedsFree(&out)) Value_Free(&out);
    return text;
}

// The active instances of the watched object and its descendants, in the
// room's order.
std::vector<CInstance*> Watched(const Watch& w)
{
    std::vector<CInstance*> out;
    const int32_t object = Object_FindByName(WatchObjectName(w).c_str());
    for (CInstance* i = Run_CurrentRoom ? Run_CurrentRoom->activeInstances.head : nullptr; i && object >= 0; i = i->next)
        if (!i->marked && DescendsFrom(i->object_index, object)) out.push_back(i);
    return out;
}

void WriteWatches()
{
    for (const Watch& w : g_Watches) {
        const bool global = WatchObjectName(w) == "global";
        if (w.each) {
            if (global) std::fprintf(g_Trace, "  watch-each %s - %s\n", w.text.c_str(), ValueOn(w, nullptr).c_str());
            else
                for (CInstance* i : Watched(w))
                    std::fprintf(g_Trace, "  watch-each %s %d %s\n", w.text.c_str(), i->id, ValueOn(w, i).c_str());
            continue;
        }
        std::string value = "undefined";
        if (global) value = ValueOn(w, nullptr);
        else if (const std::vector<CInstance*> all = Watched(w); !all.empty()) value = ValueOn(w, all.front());
        std::fprintf(g_Trace, "  watch %s %s\n", w.text.c_str(), value.c_str());
    }
}

std::string Shortest(double d)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

// A text in double quotes, with its quotes, backslashes and line breaks
// escaped so that a call stays on one line.
std::string Quoted(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c == '\n') out += "\\n";
        else if (*c == '\r') out += "\\r";
        else out += *c;
    }
    return out + "\"";
}

std::string ArgumentText(const Value* v, int depth = 0)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return Shortest(v->real);
    case KIND_INT32: return std::to_string(v->i32);
    case KIND_INT64: return std::to_string(v->i64);
    case KIND_STRING: return Quoted(v->str ? v->str->text : "");
    case KIND_UNDEFINED: return "undefined";
    case KIND_PTR: return "ptr";
    case KIND_ARRAY: {
        std::string out = "[";
        const SharedArray* a = v->arr;
        for (int32_t r = 0; a && depth < 4 && r < a->rowCount; ++r)
            for (int32_t c = 0; c < a->rows[r].length; ++c)
                out += (out.size() > 1 ? " " : "") + ArgumentText(&a->rows[r].items[c], depth + 1);
        return out + "]";
    }
    default: return TextOf(v);
    }
}

// Sounds show whether audio runs or not: the line comes from the call.
void SoundLine(const char* name, int32_t argc, Value** args)
{
    static const char* const kStarts[] = {"audio_play_sound", "audio_play_sound_at", "audio_play_sound_on",
                                          "sound_play", "sound_loop"};
    int sound = -1;
    for (const char* start : kStarts)
        if (std::strcmp(name, start) == 0) sound = std::strcmp(start, "audio_play_sound_on") == 0 ? 1 : 0;
    if (sound < 0 || argc <= sound) return;
    const Value* v = args[sound];
    double id = -1;
    if (Value_Kind(v) == KIND_INT32) id = v->i32;
    else if (Value_Kind(v) == KIND_INT64) id = double(v->i64);
    else if (Value_Kind(v) == KIND_NUMBER || Value_Kind(v) == KIND_BOOL) id = v->real;
    // The names are read with the data file even when the engine is off.
    const std::string* known = id >= 0 && id < double(g_AudioSoundNames.size()) ? g_AudioSoundNames[size_t(id)] : nullptr;
    std::fprintf(g_Trace, "  sound %s\n", known ? known->c_str() : "<undefined>");
}

void Call(const char* name, int32_t argc, Value** args)
{
    if (!name) return;
    bool wanted = false;
    for (const CallFilter& f : g_CallFilters)
        wanted |= (f.last < f.first || (g_Frame >= f.first && g_Frame <= f.last)) &&
                  std::strncmp(name, f.prefix.c_str(), f.prefix.size()) == 0;
    if (wanted) {
        std::string line = std::string("  call ") + name;
        for (int32_t k = 0; k < argc; ++k) line += " " + ArgumentText(args[k]);
        std::fprintf(g_Trace, "%s\n", line.c_str());
    }
    SoundLine(name, argc, args);
}

// "FIRST-LAST", two step numbers with FIRST <= LAST; false otherwise.
bool ParseRange(const std::string& text, long* first, long* last)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const auto [dash, e1] = std::from_chars(begin, end, *first);
    if (e1 != std::errc() || dash == end || *dash != '-') return false;
    const auto [rest, e2] = std::from_chars(dash + 1, end, *last);
    return e2 == std::errc() && rest == end && *first >= 0 && *last >= *first;
}

// One of the options at argv[k] (its values after it); 0 when argv[k] is
// none, -1 when its value is malformed, else the words it took.
int WatchOrCallsOption(int argc, char** argv, int k)
{
    const std::string option = argv[k];
    if (option != "-watch" && option != "-watch-each" && option != "-calls") return 0;
    if (k + 1 >= argc) return -1;
    std::string value = argv[k + 1];
    if (option != "-calls") {
        Watch w;
        if (!ParseWatch(value, &w)) return -1;
        w.each = option == "-watch-each";
        g_Watches.push_back(w);
        return 2;
    }
    long first = 0, last = -1;
    int taken = 2;
    // No builtin's name starts with a digit: such a word is a range.
    if (!value.empty() && value[0] >= '0' && value[0] <= '9') {
        if (!ParseRange(value, &first, &last)) return -1;
        if (k + 2 >= argc) return -1;
        value = argv[k + 2];
        taken = 3;
    }
    for (size_t from = 0; from <= value.size();) {
        const size_t comma = std::min(value.find(',', from), value.size());
        if (comma == from) return -1;
        g_CallFilters.push_back({value.substr(from, comma - from), first, last});
        from = comma + 1;
    }
    Game_CallHook = Call;
    return taken;
}

void FrameHook()
{
    if (g_Frame == 0) Math_SetSeed(g_Seed);
    if (g_Frame == g_ShotFrame) Shot();
    Snapshot();
    if (g_Frame >= g_Frames) {
        // Enough frames: this one runs no events and the game ends after it.
        std::fprintf(g_Trace, "stop\n");
        Run_PendingRoom = kPendingEndGame;
        return;
    }
    ++g_Frame;
    std::fprintf(g_Trace, "step %ld\n", g_Frame);
    SendKeys();
    if (g_Joystick >= 0) {
        for (int b = 0; b < 8; ++b) Platform_VirtualJoystickSetButton(g_Joystick, b, false);
        const auto [from, to] = g_JoystickPresses.equal_range(g_Frame);
        for (auto it = from; it != to; ++it) Platform_VirtualJoystickSetButton(g_Joystick, it->second.key - 1, true);
    }
    if (g_Frame == g_SaveFrame) Run_SaveGame(kSaveFile);
    if (g_Frame == g_LoadFrame) Run_RequestLoadGame(kSaveFile);
    if (g_Frame == g_RestartFrame) Command_GameRestart();
}

// A frame number of 1 or more; false when malformed.
bool ParseFrame(const char* text, long* frame)
{
    char* end = nullptr;
    errno = 0;
    *frame = std::strtol(text, &end, 10);
    return !errno && end != text && !*end && *frame >= 1;
}

int64_t FixedNow() { return g_Now += 100; }
void FixedSleep(int64_t ms) { g_Now += ms * 1000; }
void NoPump() {}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: play FRAMES SAVE_FOLDER [SEED [--press FRAME:KEY[:FRAMES],...] [--joystick FRAME:BUTTON,...] "
                     "[--save FRAME] [--load FRAME] [--shot FRAME] [--restart FRAME] [--audio] [-watch EXPR]... "
                     "[-watch-each EXPR]... [-calls [FIRST-LAST] PREFIX,...] [RUNNER_OPTION...]]\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    g_Frames = std::strtol(argv[1], &end, 10);
    if (errno || *end || g_Frames < 0 || g_Frames > 10000000) {
        std::fprintf(stderr, "play: bad frame count '%s'\n", argv[1]);
        return 2;
    }
    if (argc >= 4) {
        errno = 0;
        const unsigned long seed = std::strtoul(argv[3], &end, 10);
        if (errno || *end || seed > 0xFFFFFFFFul) {
            std::fprintf(stderr, "play: bad seed '%s'\n", argv[3]);
            return 2;
        }
        g_Seed = uint32_t(seed);
    }
    const std::string folder = argv[2];
    g_Folder = folder;
    if (folder.empty() || folder[0] != '/') {
        std::fprintf(stderr, "play: the save folder must be an absolute path\n");
        return 2;
    }
    g_Trace = std::fopen((folder + "/trace.txt").c_str(), "w");
    if (!g_Trace) {
        std::fprintf(stderr, "play: cannot write %s/trace.txt\n", folder.c_str());
        return 2;
    }
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    static const ClockHooks hooks = {FixedNow, FixedSleep, NoPump};
    Clock_SetHooks(&hooks);
    Math_SetSeed(g_Seed);
    Game_NoteHook = Note;
    Game_CallHook = Call;
    Run_FrameStepHook = FrameHook;
    std::vector<std::string> args = {argv[0], "-noaudio"};
    for (int k = 4; k < argc; ++k) {
        if (const int taken = WatchOrCallsOption(argc, argv, k)) {
            if (taken < 0) {
                std::fprintf(stderr, "play: -watch and -watch-each want global.NAME or OBJECT.NAME, "
                                     "-calls [FIRST-LAST] PREFIX[,PREFIX...]\n");
                return 2;
            }
            k += taken - 1;
            continue;
        }
        if (std::string(argv[k]) == "--press") {
            if (k + 1 >= argc || !ParsePresses(argv[k + 1], &g_Presses, 0, 255, true)) {
                std::fprintf(stderr, "play: --press wants FRAME:KEY[:FRAMES][,FRAME:KEY[:FRAMES]...]\n");
                return 2;
            }
            ++k;
            continue;
        }
        if (std::string(argv[k]) == "--joystick") {
            if (k + 1 >= argc || !ParsePresses(argv[k + 1], &g_JoystickPresses, 1, 8, false)) {
                std::fprintf(stderr, "play: --joystick wants FRAME:BUTTON[,FRAME:BUTTON...]\n");
                return 2;
            }
            ++k;
            continue;
        }
        const std::string option = argv[k];
        if (option == "--audio") {
            std::erase(args, std::string("-noaudio"));
            continue;
        }
        if (option == "--save" || option == "--load" || option == "--shot" || option == "--restart") {
            long* frame = option == "--save"  ? &g_SaveFrame
                          : option == "--load" ? &g_LoadFrame
                          : option == "--shot" ? &g_ShotFrame
                                               : &g_RestartFrame;
            if (k + 1 >= argc || !ParseFrame(argv[k + 1], frame)) {
                std::fprintf(stderr, "play: %s wants a frame number\n", option.c_str());
                return 2;
            }
            ++k;
            continue;
        }
        args.emplace_back(argv[k]);
    }
    if (!g_JoystickPresses.empty()) {
        g_Joystick = Platform_VirtualJoystickAttach("Play Stick", false, 2, 8, 0);
        if (g_Joystick < 0) {
            std::fprintf(stderr, "play: no software joystick\n");
            return 2;
        }
    }
    const int rc = WinMain(std::move(args));
    if (g_Joystick >= 0) Platform_VirtualJoystickDetach(g_Joystick);
    std::fprintf(g_Trace, "exit %d\n", rc);
    std::fclose(g_Trace);
    return rc;
}
