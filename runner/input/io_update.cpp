// The per-frame input update, and the input record file: one 3034-byte record
// of the frame state per frame, no header, written with -record and read
// back instead of the devices with -playback.
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/input/gamepad.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/core/options.h"

namespace {

// Null when neither mode is on, no name was given or the open failed; the record and playback
// steps then return at once. g_PlayingBack stays set even so, and the devices remain unread.
FILE* g_File = nullptr;
bool g_Recording = false;
bool g_PlayingBack = false;
bool g_PlaybackEnded = false;
bool g_WriteFailed = false;

// One line on the main console; headless runs have no console to show it.
void Report(const char* what, const std::string& name)
{
    if (Run_Headless) std::fprintf(stderr, "%s %s\n", what, name.c_str());
    else g_MainConsole->Output("%s %s\n", what, name.c_str());
}

// Every field of the record in its order, as (first element, count).
template <typename Field>
void VisitRecord(InputState& s, Field& f)
{
    // The order of these calls is the file layout for both directions, since Encoder and Decoder
    // run through the same list. Moving, adding or resizing a field shifts everything after it and
    // makes earlier recordings unreadable; the sizes must still add up to kInputRecordBytes.
    f.U16(&s.lastChar, 1);
    f.U16(s.keyboardString, kStringUnits);
    f.I32(&s.lastKey, 1);
    f.I32(&s.currentKey, 1);
    f.U8(s.keyHeld, kKeyCount);
    f.U8(s.keyReleased, kKeyCount);
    f.U8(s.keyPressed, kKeyCount);
    f.I32(s.mouseLastButton, kMouseDevices);
    f.I32(s.mouseButton, kMouseDevices);
    f.U8(&s.mouseHeld[0][0], kMouseDevices * kMouseButtons);
    f.U8(&s.mouseReleased[0][0], kMouseDevices * kMouseButtons);
    f.U8(&s.mousePressed[0][0], kMouseDevices * kMouseButtons);
    f.U8(s.wheelUp, kMouseDevices);
    f.U8(s.wheelDown, kMouseDevices);
    f.I32(&s.cursorScreenX, 1);
    f.I32(&s.cursorScreenY, 1);
    f.I32(&s.mouseWindowX, 1);
    f.I32(&s.mouseWindowY, 1);
}

// Writes each integer low byte first on any host and moves p past it. The buffer must hold a whole
// record, because p is not checked against an end.
struct Encoder {
    uint8_t* p;
    void U8(const uint8_t* v, int n)
    {
        std::memcpy(p, v, size_t(n));
        p += n;
    }
    void U16(const uint16_t* v, int n)
    {
        for (int i = 0; i < n; ++i) {
            *p++ = uint8_t(v[i]);
            *p++ = uint8_t(v[i] >> 8);
        }
    }
    void I32(const int32_t* v, int n)
    {
        for (int i = 0; i < n; ++i) {
            // Shifting the unsigned copy keeps negative values exact: -2 is stored as FE FF FF FF.
            const uint32_t u = uint32_t(v[i]);
            for (int b = 0; b < 4; ++b) *p++ = uint8_t(u >> (8 * b));
        }
    }
};

struct Decoder {
    const uint8_t* p;
    void U8(uint8_t* v, int n)
    {
        std::memcpy(v, p, size_t(n));
        p += n;
    }
    void U16(uint16_t* v, int n)
    {
        for (int i = 0; i < n; ++i, p += 2) v[i] = uint16_t(p[0] | (p[1] << 8));
    }
    void I32(int32_t* v, int n)
    {
        for (int i = 0; i < n; ++i, p += 4)
            v[i] = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
};

void CloseFile()
{
    // Clearing the pointer lets IO_Init and IO_Shutdown both call this without closing a file
    // twice.
    if (g_File) std::fclose(g_File);
    g_File = nullptr;
}

}  // namespace

void IO_EncodeRecord(uint8_t out[kInputRecordBytes])
{
    Encoder e{out};
    VisitRecord(IO_Frame, e);
}

void IO_DecodeRecord(const uint8_t* bytes, int count)
{
    // What a short record does not reach keeps its value.
    uint8_t image[kInputRecordBytes];
    // Seeding the image from the current frame gives the decoder a full record whatever the count:
    // with 2 bytes only lastChar changes.
    IO_EncodeRecord(image);
    if (count > kInputRecordBytes) count = kInputRecordBytes;
    if (count > 0) std::memcpy(image, bytes, size_t(count));
    Decoder d{image};
    VisitRecord(IO_Frame, d);
    // A record may fill every unit: readers stop at the last one.
    IO_Frame.keyboardString[kStringUnits - 1] = 0;
}

void IO_Init()
{
    IO_VirtualButtonsInit();
    std::memset(IO_PrevState, 0, sizeof IO_PrevState);
    IO_Clear();
    IO_KeyMapReset();

    CloseFile();
    // Playback wins when both options are set, so a recording is never overwritten by its own
    // replay.
    g_Recording = g_Options.record && !g_Options.playback;
    g_PlayingBack = g_Options.playback;
    g_PlaybackEnded = false;
    g_WriteFailed = false;
    const std::string& name = g_PlayingBack ? g_Options.playbackFile : g_Options.recordFile;
    if ((g_Recording || g_PlayingBack) && !name.empty()) {
        // The name is used as given, outside the save area.
        g_File = std::fopen(name.c_str(), g_PlayingBack ? "rb" : "w+b");
        // Must come before any other operation on the stream; unbuffered, each frame's record
        // leaves the program as it is written.
        if (g_File) std::setvbuf(g_File, nullptr, _IONBF, 0);
        else Report(g_PlayingBack ? "Cannot open the input playback file" : "Cannot open the input record file", name);
    }
}

void IO_RecordFrame()
{
    if (!g_File) return;
    uint8_t record[kInputRecordBytes];
    IO_EncodeRecord(record);
    const bool written = std::fwrite(record, 1, sizeof record, g_File) == sizeof record && std::fflush(g_File) == 0;
    // Reported once per IO_Init; later frames still try to write.
    if (!written && !g_WriteFailed) {
        g_WriteFailed = true;
        Report("Cannot write the input record file", g_Options.recordFile);
    }
}

void IO_PlaybackFrame()
{
    if (!g_File || g_PlaybackEnded) return;
    uint8_t record[kInputRecordBytes];
    const size_t got = std::fread(record, 1, sizeof record, g_File);
    // A partial last record is still applied, then playback stops. A file of whole records ends
    // one frame later, on a read of 0 bytes. From then on held keys and mouse positions keep their
    // last values.
    if (got < sizeof record) g_PlaybackEnded = true;
    if (got > 0) IO_DecodeRecord(record, int(got));
}

void IO_Update()
{
    InputState& f = IO_Frame;
    // Presses, releases and wheel steps last one frame, so they are cleared before a new source
    // fills them. The held arrays carry over.
    std::memset(f.keyReleased, 0, sizeof f.keyReleased);
    std::memset(f.keyPressed, 0, sizeof f.keyPressed);
    std::memset(f.wheelUp, 0, sizeof f.wheelUp);
    std::memset(f.wheelDown, 0, sizeof f.wheelDown);
    std::memset(f.mousePressed, 0, sizeof f.mousePressed);
    std::memset(f.mouseReleased, 0, sizeof f.mouseReleased);
    if (g_PlayingBack) {
        IO_PlaybackFrame();
    } else {
        IO_Snapshot();
        Gamepad_Poll();
        IO_VirtualButtonsUpdate();
    }
    // Comes after the snapshot and virtual buttons, so the record holds the frame as they left it.
    if (g_Recording) IO_RecordFrame();
}

void IO_Shutdown()
{
    Gamepad_Shutdown();
    CloseFile();
}
