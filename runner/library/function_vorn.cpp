// The "Vorn.." family: the timer, virtual keys, device mouse positions, the
// GUI size, OS facts, the pause notice, base64 and the digest helpers.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/ds/ds_builders.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/io/digest.h"
#include "runner/io/loadsave.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/library/achievements.h"
#include "runner/code/builtin_result.h"
#include "runner/library/service_functions.h"
#include "runner/core/utf8.h"
#include "runner/library/vorn_functions.h"
#include "runner/core/base64.h"
#include "runner/io/os_layer.h"
#include "runner/core/game_file.h"
#include "runner/core/options.h"
#include "runner/code/builtin_families.h"
#include "runner/graphics/gui.h"

namespace {

// Vorn_NotePauseEvent sets this; the next Vorn_Functions_Tick moves it into s_Paused and clears
// it, so several notices before one tick count as one.
bool s_PausePending = false;
// What scripts and Vorn_IsPaused see. It changes only in Vorn_Functions_Tick and on registration,
// so it holds one value from one tick to the next.
bool s_Paused = false;

void F_GetTimer(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // A double holds whole numbers exactly up to 2^53, which in microseconds is about 285 years,
    // so the conversion loses nothing in practice.
    Result_SetReal(result, double(Clock_Microseconds()));
}

// A virtual key's handle is its slot + 1; anything else is refused.
VirtualButton* ButtonOfHandle(const Value* args)
{
    // Handle 1 is slot 0, so handle 0 becomes slot -1 and fails the range test before the slot is
    // looked up. A refused handle is reported and comes back as null, which each caller has to
    // test.
    const int32_t slot = Arg_GetInt32(args, 0) - 1;
    VirtualButton* b = slot >= 0 && slot < IO_VirtualButtonCount() ? IO_VirtualButton(slot) : nullptr;
    if (!b) Error_Report("Illegal virtual key handle", false);
    return b;
}

void F_VirtualKeyAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Null means no slot could be had. The script then gets -1, which ButtonOfHandle would refuse
    // later because it maps to slot -2.
    VirtualButton* b = IO_VirtualButtonAdd();
    if (!b) {
        Result_SetReal(result, -1);
        return;
    }
    // The reset on the next line would wipe the slot's own number, so it is kept aside and put
    // back. The handle returned at the end is built from it.
    const uint16_t index = b->index;
    *b = VirtualButton{};
    b->index = index;
    b->x = Arg_GetInt32(args, 0);
    b->y = Arg_GetInt32(args, 1);
    b->width = Arg_GetInt32(args, 2);
    b->height = Arg_GetInt32(args, 3);
    // The far edges are derived once here from position and size: x 10 with width 50 gives right
    // 60. Code that later moves or resizes a button must update these too.
    b->right = b->x + b->width;
    b->bottom = b->y + b->height;
    b->key = Arg_GetInt32(args, 4);
    // This assignment sets the in-use bit alone, so a new key starts without the visible bit until
    // F_VirtualKeyShow adds it.
    b->flags = kButtonInUse;
    Result_SetReal(result, double(index) + 1);
}

void F_VirtualKeyDelete(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // ButtonOfHandle serves only as the check here; the delete call takes the slot, so the handle
    // is turned into a slot a second time.
    if (ButtonOfHandle(args)) IO_VirtualButtonDelete(Arg_GetInt32(args, 0) - 1);
}

void F_VirtualKeyShow(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Only the visible bit is added, so showing a key that is already shown changes nothing.
    if (VirtualButton* b = ButtonOfHandle(args)) b->flags |= kButtonVisible;
}

void F_VirtualKeyHide(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The complement is computed as an int, and the cast brings it back to 16 bits. Clearing just
    // this bit leaves kButtonInUse set, so a hidden key keeps its slot and its handle.
    if (VirtualButton* b = ButtonOfHandle(args)) b->flags &= uint16_t(~kButtonVisible);
}

// Raw positions are answered for devices 0 to 10, GUI positions for 0 to 9 only. Device 10
// therefore has a raw position but makes MouseToGui return false.
constexpr int32_t kRawDevices = 11;
constexpr int32_t kGuiDevices = 10;

void F_MouseRawX(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t d = Arg_GetInt32(args, 0);
    // A device out of range reads as 0, which a script cannot tell from a real position at the
    // window's edge.
    Result_SetReal(result, d >= 0 && d < kRawDevices ? IO_MouseRawX(d) : 0);
}

void F_MouseRawY(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t d = Arg_GetInt32(args, 0);
    Result_SetReal(result, d >= 0 && d < kRawDevices ? IO_MouseRawY(d) : 0);
}

// The window position of a device through the window-to-GUI matrix, in
// single precision; false for a device with no position here.
bool MouseToGui(const Value* args, float* gx, float* gy)
{
    const int32_t d = Arg_GetInt32(args, 0);
    // On false neither output is written. The callers leave their locals uninitialised, so they
    // may read them only after a true return.
    if (d < 0 || d >= kGuiDevices) return false;
    const float x = float(IO_MouseRawX(d)), y = float(IO_MouseRawY(d));
    // The point is taken as (x, y, 0, 1): m[12] and m[13] are the translation, and there is no
    // divide by w. With m[0] = 0.5, m[4] = 0 and m[12] = -10, a window x of 100 becomes 50 - 10 =
    // 40.
    const float* m = g_Gui.inverse;
    *gx = x * m[0] + y * m[4] + m[12];
    *gy = x * m[1] + y * m[5] + m[13];
    return true;
}

void F_MouseXToGui(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    float x, y;
    // floor rounds towards minus infinity, so -0.5 gives -1 where a cast to int would give 0.
    // Positions left of the GUI's origin thus stay negative. When the device is refused, the
    // result is not written at all.
    if (MouseToGui(args, &x, &y)) Result_SetReal(result, std::floor(x));
}

void F_MouseYToGui(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    float x, y;
    if (MouseToGui(args, &x, &y)) Result_SetReal(result, std::floor(y));
}

void F_MouseCheckButton(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The script's two arguments are handed on in reverse: IO_MouseCheck takes the second one
    // first. The pressed and released variants do the same and differ only in the last constant.
    Result_SetReal(result, IO_MouseCheck(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0), IO_MouseButtonHeld));
}

void F_MouseCheckButtonPressed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, IO_MouseCheck(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0), IO_MouseButtonPressed));
}

void F_MouseCheckButtonReleased(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, IO_MouseCheck(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0), IO_MouseButtonReleased));
}

void F_MouseX(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Window_GetMouseRoomX(Arg_GetInt32(args, 0)));
}

void F_MouseY(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Window_GetMouseRoomY(Arg_GetInt32(args, 0)));
}

// These four stand in the table for several builtins whose answer is fixed. F_Nothing differs from
// F_Zero in that it does not touch the result.
void F_Zero(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 0); }
void F_One(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 1); }
void F_Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}
void F_EmptyText(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetText(result, ""); }

void F_DpiX(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, Display_GetDpiX()); }
void F_DpiY(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, Display_GetDpiY()); }

void F_SetGuiSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A negative size counts as unset: F_GuiWidth and F_GuiHeight then report the window's client
    // size. Sizes are read as whole numbers.
    g_Gui.width = float(Arg_GetInt32(args, 0));
    g_Gui.height = float(Arg_GetInt32(args, 1));
    // A fixed size and maximise exclude each other, so the scales and offsets of an earlier
    // F_SetGuiMaximise are put back to their defaults along with the switch.
    g_Gui.maximise = false;
    g_Gui.maximiseScaleX = g_Gui.maximiseScaleY = 1;
    g_Gui.maximiseOffsetX = g_Gui.maximiseOffsetY = kGuiOffsetUnset;
    // Has to come after the fields above are set, so that the transform is worked out from the new
    // settings as a whole.
    GUI_UpdateTransform();
    Result_SetReal(result, 0);
}

void F_SetGuiMaximise(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Each argument is optional and judged by argc alone: a missing scale is 1, a missing offset
    // is kGuiOffsetUnset. No index at or past argc is read.
    g_Gui.maximiseScaleX = argc > 0 ? float(Arg_GetReal(args, 0)) : 1.0f;
    g_Gui.maximiseScaleY = argc > 1 ? float(Arg_GetReal(args, 1)) : 1.0f;
    // Passing through float drops the value to single precision before it is stored as a double,
    // so 0.1 is kept as roughly 0.10000000149.
    g_Gui.maximiseOffsetX = argc > 2 ? double(float(Arg_GetReal(args, 2))) : kGuiOffsetUnset;
    g_Gui.maximiseOffsetY = argc > 3 ? double(float(Arg_GetReal(args, 3))) : kGuiOffsetUnset;
    g_Gui.maximise = true;
    // -1 drops any size set by F_SetGuiSize, and the GUI size getters go back to the window's
    // client size.
    g_Gui.width = g_Gui.height = -1;
    GUI_UpdateTransform();
}

void F_GuiWidth(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // Zero is a set size and is returned as 0; only a negative width falls back to the window.
    Result_SetReal(result, g_Gui.width >= 0 ? double(int32_t(g_Gui.width)) : Window_GetClientWidth());
}

void F_GuiHeight(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, g_Gui.height >= 0 ? double(int32_t(g_Gui.height)) : Window_GetClientHeight());
}

void F_AppSurfaceEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    AppSurfaceSettings& s = g_AppSurfaceSettings;
    // The size is saved only while the surface is still wanted, and before the switch changes.
    // Disabling twice in a row therefore keeps the size saved by the first call.
    if (s.wanted) {
        s.savedWidth = s.width;
        s.savedHeight = s.height;
    }
    // Script truth: a value must be above 0.5 to count as true, so exactly 0.5 turns the surface
    // off.
    s.wanted = Arg_GetReal(args, 0) > 0.5;
}

void F_AppSurfaceDrawEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    g_AppSurfaceSettings.present = Arg_GetReal(args, 0) > 0.5;
}

void F_AppSurfaceIsEnabled(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, g_AppSurfaceSettings.wanted ? 1 : 0);
}

void F_OsIsPaused(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, s_Paused); }

void F_OsGetLanguage(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetText(result, OS_GetLanguage().c_str());
}

void F_OsGetRegion(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetText(result, OS_GetRegion().c_str());
}

void F_OsIsNetworkConnected(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, OS_IsNetworkConnected() ? 1 : 0);
}

void F_GetDevice(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, OS_GetDevice()); }

void F_Base64Encode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* text = Arg_GetString(args, 0);
    const std::string bytes = text ? text : "";
    // Base64 writes 4 characters for every 3 bytes. The division rounds down, so 4 more cover a
    // padded last group and 1 the closing zero. For 4 bytes that is 5 + 4 + 1 = 10, enough for 8
    // characters and the zero.
    std::vector<char> out(bytes.size() * 4 / 3 + 4 + 1, 0);
    Base64_Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
    Result_SetText(result, out.data());
}

void F_Base64Decode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* text = Arg_GetString(args, 0);
    const std::string encoded = text ? text : "";
    // Four characters carry at most 3 bytes, so 8 characters need 6 and get 10. The spare bytes
    // matter: the buffer starts zeroed, and the text below ends at a zero byte.
    const size_t capacity = encoded.size() * 3 / 4 + 4;
    std::vector<unsigned char> out(capacity, 0);
    Base64_Decode(encoded.c_str(), capacity, out.data(), true);
    // Read as a text: it ends at the first zero byte the bytes hold.
    Result_SetText(result, reinterpret_cast<const char*>(out.data()));
}

std::string Md5Hex(const void* bytes, size_t n)
{
    MD5_Context c;
    MD5_Init(&c);
    MD5_Update(&c, bytes, n);
    MD5_Final(&c);
    // 32 hex digits for the 16-byte digest, and the closing zero.
    char hex[33];
    MD5_ToHex(&c, hex);
    return hex;
}

std::string Sha1Hex(const void* bytes, size_t n)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, bytes, n);
    // 40 hex digits and the closing zero. It starts as an empty text, so when SHA1_Result fails
    // the caller gets "" instead of unset memory.
    char hex[41] = "";
    if (SHA1_Result(&c)) SHA1_ToHex(&c, hex);
    return hex;
}

// The argument copied into a string, with null read as empty. The digest builtins that take a text
// thus still hash zero bytes for it and return a full digest.
std::string TextArg(const Value* args)
{
    const char* text = Arg_GetString(args, 0);
    return text ? text : "";
}

// One 16-bit little-endian unit per character of the UTF-8 text.
std::vector<uint8_t> Utf16Units(const std::string& text)
{
    std::vector<uint8_t> units;
    const char* p = text.c_str();
    // UTF8_Decode moves p on past the character it read, which is what ends the loop at the
    // closing zero.
    while (*p) {
        const uint16_t c = UTF8_Decode(&p);
        // Low byte first, whatever the machine's own byte order: the euro sign, U+20AC, is stored
        // as AC 20. The digest depends on this order. No byte order mark and no closing zero are
        // added.
        units.push_back(uint8_t(c & 0xFF));
        units.push_back(uint8_t(c >> 8));
    }
    return units;
}

// The file's bytes from the save area first, else from the program's
// folders; false when neither has it.
bool ReadFileForDigest(const char* name, std::vector<uint8_t>* bytes)
{
    std::string path;
    if (LoadSave_FileExistsForWrite(name))
        path = LoadSave_ResolveWritePath(name);
    else if (LoadSave_FileExistsForRead(name))
        path = LoadSave_ResolveReadPath(name);
    else
        return false;
    // Binary mode is needed on Windows: text mode would turn CR LF into LF and change the digest.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t piece[2048];
    // The bytes are appended in pieces: a file of 5000 bytes arrives as 2048, 2048 and 904. The
    // vector is not cleared first, so callers pass an empty one.
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes->insert(bytes->end(), piece, piece + n);
    std::fclose(f);
    return true;
}

void F_Md5Utf8(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string t = TextArg(args);
    Result_SetText(result, Md5Hex(t.data(), t.size()).c_str());
}

void F_Sha1Utf8(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::string t = TextArg(args);
    Result_SetText(result, Sha1Hex(t.data(), t.size()).c_str());
}

void F_Md5Unicode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::vector<uint8_t> u = Utf16Units(TextArg(args));
    Result_SetText(result, Md5Hex(u.data(), u.size()).c_str());
}

void F_Sha1Unicode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const std::vector<uint8_t> u = Utf16Units(TextArg(args));
    Result_SetText(result, Sha1Hex(u.data(), u.size()).c_str());
}

void F_Md5File(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    std::vector<uint8_t> bytes;
    // An empty text means the file was not found or could not be opened. A file that exists but is
    // empty still gets the digest of zero bytes. The temporary string behind c_str() lives until
    // the whole statement ends, so it is valid during the call.
    Result_SetText(result, ReadFileForDigest(TextArg(args).c_str(), &bytes)
                               ? Md5Hex(bytes.data(), bytes.size()).c_str()
                               : "");
}

void F_Sha1File(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    std::vector<uint8_t> bytes;
    Result_SetText(result, ReadFileForDigest(TextArg(args).c_str(), &bytes)
                               ? Sha1Hex(bytes.data(), bytes.size()).c_str()
                               : "");
}

void F_LaunchArgs(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetText(result, g_Options.launchArgs.c_str());
}

void F_Restarted(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // The flag is turned round: a first run gives 0, any later one 1.
    Result_SetReal(result, Run_FirstRun ? 0 : 1);
}

// Asks the main loop to run another game in this process at the frame's
// end, and to come back to this one when that game ends.
void F_PlayerRun(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* given = Arg_GetString(args, 0);
    const std::string game = given ? given : "";
    // The read path is used only when the save area lacks the file and the read lookup finds it. A
    // copy in the save area therefore wins, and a name found in neither place resolves to the save
    // area.
    const bool readOnly = !LoadSave_FileExistsForWrite(game.c_str()) && LoadSave_FileExistsForRead(game.c_str());
    Run_NextGame = readOnly ? LoadSave_ResolveReadPath(game.c_str()) : LoadSave_ResolveWritePath(game.c_str());
    // The running game's own file is noted as the one to return to. Nothing starts here: the
    // function only fills in the Run_NextGame values, and the script goes on running after the
    // call.
    Run_NextGameExit = Run_GameFile;
    // The save area is already a resolved folder of its own.
    Run_NextGameSaveFolder = Win32_GetSavePrefix();
    g_MainConsole->Output("Launching game from vwk_player_run..\n");
}

void F_WindowHasFocus(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, Window_Active ? 1 : 0);
}

void F_OsGetConfig(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetText(result, Game_Header.configName.c_str());
}

void F_AppGetPosition(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    // The edges become position and size, so left 10, top 20, right 650 and bottom 500 give the
    // array 10, 20, 640, 480.
    const double values[4] = {double(left), double(top), double(right - left), double(bottom - top)};
    Graphics_NewResultArray(result, 4, values);
}

// The machine's identifier is the keyed one, never the raw id.
void F_OsGetInfo(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    const int32_t map = OS_GetVideoAdapterMap();
    const std::string id = OS_GetMachineGuid();
    // This exact text marks a machine without an identifier. The "udid" key is then not added, so
    // a script should test for the key before reading it.
    if (id != "NOT YET SUPPORTED") DsMap_AddString(map, "udid", id.c_str());
    Result_SetReal(result, map);
}

uint8_t s_ReleaseChecked = 1;

void F_ReleaseMode(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The sense is reversed: release mode 1 turns the checks off and 0 turns them on. Exactly 0.5
    // counts as release mode.
    s_ReleaseChecked = Arg_GetReal(args, 0) < 0.5 ? 1 : 0;
    Run_SetBuiltinChecks(s_ReleaseChecked != 0);
}

// One builtin: its script name, an optional second name, the handler, and the argument count and
// flag that are passed unchanged to Builtin_Register.
struct Entry {
    const char* name;
    const char* alias;  // null: the plain name only
    BuiltinFn fn;
    int32_t argc;
    int32_t flag;
};

// Several names may share one handler, as the two spellings of the GUI maximise call do. A row
// with an alias registers the same handler twice, so both names act alike and share any state.
const Entry kDevice[] = {
    {"get_timer", "Vorn_GetTimer", F_GetTimer, 0, 0},
    {"virtual_key_add", "Vorn_AddVirtualKey", F_VirtualKeyAdd, 5, 0},
    {"virtual_key_delete", "Vorn_DeleteVirtualKey", F_VirtualKeyDelete, 1, 0},
    {"virtual_key_show", "Vorn_ShowVirtualKey", F_VirtualKeyShow, 1, 0},
    {"virtual_key_hide", "Vorn_HideVirtualKey", F_VirtualKeyHide, 1, 0},
    {"device_mouse_raw_x", "Vorn_MouseXRaw", F_MouseRawX, 1, 0},
    {"device_mouse_raw_y", "Vorn_MouseYRaw", F_MouseRawY, 1, 0},
    {"device_mouse_x_to_gui", nullptr, F_MouseXToGui, 1, 0},
    {"device_mouse_y_to_gui", nullptr, F_MouseYToGui, 1, 0},
    {"device_mouse_check_button", "Vorn_MouseCheckButton", F_MouseCheckButton, 2, 0},
    {"device_mouse_check_button_pressed", "Vorn_MouseCheckButtonPressed", F_MouseCheckButtonPressed, 2, 0},
    {"device_mouse_check_button_released", "Vorn_MouseCheckButtonReleased", F_MouseCheckButtonReleased, 2, 0},
    {"device_mouse_x", "Vorn_MouseX", F_MouseX, 1, 0},
    {"device_mouse_y", "Vorn_MouseY", F_MouseY, 1, 0},
    {"device_get_tilt_x", "Vorn_GetTiltX", F_Zero, 0, 0},
    {"device_get_tilt_y", "Vorn_GetTiltY", F_Zero, 0, 0},
    {"device_get_tilt_z", "Vorn_GetTiltZ", F_Zero, 0, 0},
    {"device_is_keypad_open", "Vorn_IsKeypadOpen", F_Zero, 0, 0},
    {"display_get_dpi_x", nullptr, F_DpiX, 0, 0},
    {"display_get_dpi_y", nullptr, F_DpiY, 0, 0},
    {"display_set_gui_size", nullptr, F_SetGuiSize, 2, 0},
    {"display_set_gui_maximise", nullptr, F_SetGuiMaximise, 2, 0},
    {"display_set_gui_maximize", nullptr, F_SetGuiMaximise, 2, 0},
    {"display_get_gui_width", nullptr, F_GuiWidth, 0, 0},
    {"display_get_gui_height", nullptr, F_GuiHeight, 0, 0},
    {"application_surface_enable", nullptr, F_AppSurfaceEnable, 1, 1},
    {"application_surface_draw_enable", nullptr, F_AppSurfaceDrawEnable, 1, 1},
    {"application_surface_is_enabled", nullptr, F_AppSurfaceIsEnabled, 0, 1},
    {"application_get_position", nullptr, F_AppGetPosition, 0, 0},
    {"window_has_focus", nullptr, F_WindowHasFocus, 0, 0},
    {"os_is_paused", "Vorn_OSPauseEvent", F_OsIsPaused, 0, 0},
    {"os_get_language", nullptr, F_OsGetLanguage, 0, 0},
    {"os_get_region", nullptr, F_OsGetRegion, 0, 0},
    {"os_is_network_connected", nullptr, F_OsIsNetworkConnected, 0, 0},
    {"os_get_info", nullptr, F_OsGetInfo, 0, 0},
    {"os_get_config", "Vorn_GetConfig", F_OsGetConfig, 0, 0},
    {"Vorn_GetDevice", nullptr, F_GetDevice, 0, 0},
    {"Vorn_GetPlatform", nullptr, F_Zero, 0, 0},
    {"Vorn_GetCPUDetails", nullptr, F_Zero, 0, 0},
    {"os_request_permission", nullptr, F_Zero, 1, 0},
    {"os_check_permission", nullptr, F_Zero, 1, 0},
    {"os_powersave_enable", nullptr, F_Nothing, 1, 0},
    {"os_lock_orientation", nullptr, F_Zero, 1, 0},
    {"code_is_compiled", nullptr, F_One, 0, 0},
    {"base64_encode", nullptr, F_Base64Encode, 1, 0},
    {"base64_decode", nullptr, F_Base64Decode, 1, 0},
    {"md5_string_utf8", nullptr, F_Md5Utf8, 1, 0},
    {"sha1_string_utf8", nullptr, F_Sha1Utf8, 1, 0},
    {"md5_string_unicode", nullptr, F_Md5Unicode, 1, 0},
    {"sha1_string_unicode", nullptr, F_Sha1Unicode, 1, 0},
    {"md5_file", nullptr, F_Md5File, 1, 0},
    {"sha1_file", nullptr, F_Sha1File, 1, 0},
    {"tsl_release_mode", nullptr, F_ReleaseMode, 1, 1},
    {"vwk_player_launch_args", nullptr, F_LaunchArgs, 0, 0},
    {"vwk_player_restarted", nullptr, F_Restarted, 0, 0},
    {"vwk_player_run", nullptr, F_PlayerRun, 4, 0},
    {"extension_stubfunc_real", nullptr, F_Zero, 0, 0},
    {"extension_stubfunc_string", nullptr, F_EmptyText, 0, 0},
};

}  // namespace

void Vorn_Functions_RegisterDevice()
{
    // Statics outlive a single run within the process, so a pause left over from the run before is
    // cleared here.
    s_PausePending = s_Paused = false;
    // Every run starts checked: its builtins register in their checked forms.
    s_ReleaseChecked = 1;
    Run_BuiltinChecks = true;
    for (const Entry& e : kDevice) {
        Builtin_Register(e.name, e.fn, e.argc, e.flag);
        // Rows with a null alias must be skipped here, as there is no second name to register.
        if (e.alias) Builtin_Register(e.alias, e.fn, e.argc, e.flag);
    }
    Vorn_RegisterAchievementBuiltins();
    Vorn_RegisterServiceBuiltins();
    Vorn_RegisterConsoleStubs();
}

namespace {

// Shared tail of the variable getters: it stores the number, clears the value's flags and returns
// true, so a getter can pass its return straight on.
bool Number(Value* out, double d)
{
    Result_SetReal(out, d);
    out->flags = 0;
    return true;
}

// The type and the browser are fixed at 0 and -1, while the others ask the system or the window
// afresh at each read. The browser size is simply the window's client size.
bool Get_os_type(CInstance*, int32_t, Value* out) { return Number(out, 0); }
bool Get_os_device(CInstance*, int32_t, Value* out) { return Number(out, OS_GetDevice()); }
bool Get_os_version(CInstance*, int32_t, Value* out) { return Number(out, OS_GetVersion()); }
bool Get_os_browser(CInstance*, int32_t, Value* out) { return Number(out, -1); }
bool Get_browser_width(CInstance*, int32_t, Value* out) { return Number(out, Window_GetClientWidth()); }
bool Get_browser_height(CInstance*, int32_t, Value* out) { return Number(out, Window_GetClientHeight()); }

}  // namespace

void Vorn_Functions_RegisterVariables()
{
    // Each variable is given a getter only; the last argument is null for all six.
    Variable_AddBuiltin("os_type", Get_os_type, nullptr);
    Variable_AddBuiltin("os_device", Get_os_device, nullptr);
    Variable_AddBuiltin("os_version", Get_os_version, nullptr);
    Variable_AddBuiltin("os_browser", Get_os_browser, nullptr);
    Variable_AddBuiltin("browser_width", Get_browser_width, nullptr);
    Variable_AddBuiltin("browser_height", Get_browser_height, nullptr);
}

// The checks live in three places that have to agree: the global flag, the registered grid
// accessors and the vertex builder. Changing them through this function keeps them in step;
// F_ReleaseMode calls it in the middle of a run.
void Run_SetBuiltinChecks(bool checks)
{
    // Builtins that only warn read the flag instead of being swapped.
    Run_BuiltinChecks = checks;
    Function_DsGridAccessors_Register(checks);
    VertexBuilder_SetChecked(checks);
}

// Only records the notice. Scripts see the pause from the next Vorn_Functions_Tick on, not at
// once.
void Vorn_NotePauseEvent() { s_PausePending = true; }

bool Vorn_IsPaused() { return s_Paused; }

void Vorn_Functions_Tick()
{
    // Runs on every tick, whatever the pause state is.
    Achievement_QueueStep();
    // Testing the pending flag first makes a pause last from one tick to the next. A notice before
    // tick 1 reads as paused until tick 2 clears it; another notice arriving in between keeps it
    // set until tick 3.
    if (s_PausePending) {
        g_MainConsole->Output("Pause event has been registered for this frame\n");
        s_Paused = true;
        s_PausePending = false;
    } else if (s_Paused) {
        g_MainConsole->Output("Pause event has been unregistered\n");
        s_Paused = false;
    }
}

// Only the achievement cache needs saving. The pause and check state needs no clean-up, because
// Vorn_Functions_RegisterDevice resets it.
void Vorn_Functions_Shutdown() { Achievement_CacheSave(); }
