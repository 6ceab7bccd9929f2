// The command interpreter and the CD player over it.
#include "runner/sound/mci.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sound/mci_devices.h"

namespace {

// Words separated by spaces; a word in double quotation marks may hold spaces.
std::vector<std::string> Words(const char* command)
{
    std::vector<std::string> words;
    const char* p = command;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        std::string word;
        if (*p == '"') {
            // A quoted word ends at the next quotation mark and loses both marks, so `"/a b.mp3"`
            // becomes the single word /a b.mp3. There is no escape for a mark inside the word.
            const char* end = std::strchr(p + 1, '"');
            // An unclosed quotation mark drops the whole command: the empty list makes Interpret
            // answer kMciErrorUnknownCommand.
            if (!end) return {};
            word.assign(p + 1, end);
            p = end + 1;
        } else {
            while (*p && *p != ' ') word += *p++;
        }
        words.push_back(std::move(word));
    }
    return words;
}

int32_t Interpret(const char* command, char* answer, int32_t size)
{
    // The answer is emptied before the null check, so even a refused command leaves an ended
    // string behind.
    if (answer && size > 0) answer[0] = 0;
    if (!command) return kMciErrorUnknownCommand;
    const std::vector<std::string> w = Words(command);
    // This test comes before the others, so a command with the word cdaudio in any place fails as
    // a missing device, whatever its verb.
    for (const std::string& word : w)
        if (word == "cdaudio") return kMciErrorNoDevice;
    // Only this exact six-word form opens a file, with w[1] as the path and w[5] as the alias that
    // later commands carry as their second word.
    if (w.size() == 6 && w[0] == "open" && w[2] == "type" && w[3] == "mpegvideo" && w[4] == "alias")
        return MciMpeg_Open(w[1], w[5]);
    // An open of another shape is stopped here; passed on, it would be looked up as a command for
    // an alias that is already open.
    if (w.size() < 2 || w[0] == "open") return kMciErrorUnknownCommand;
    return MciMpeg_Command(w.data(), w.size(), answer, size);
}

}  // namespace

// Both the music and the CD commands go through this pointer, which is called without a null
// check.
MciInterpreter g_MciInterpreter = Interpret;

int32_t mciSendStringA(const char* command, char* answer, int32_t size, void*)
{
    // Emptied first, so an interpreter that fails without writing leaves "" and not the answer of
    // an earlier command. The CD readers below depend on this.
    if (answer && size > 0) answer[0] = 0;
    const int32_t code = g_MciInterpreter(command, answer, size);
    // An interpreter that fills the buffer to its last byte still yields an ended string.
    if (answer && size > 0) answer[size - 1] = 0;
    return code;
}

bool mciGetErrorStringA(int32_t code, char* buffer, int32_t size)
{
    // Code 0 has no text either, so success gives an empty buffer and false, as an unknown code
    // does.
    const char* text = code == kMciErrorNoDevice         ? "There is no such device on this machine."
                       : code == kMciErrorUnknownCommand ? "The command is not understood."
                       : code == kMciErrorNotOpen        ? "No device is open under that name."
                       : code == kMciErrorCannotOpen     ? "The file cannot be played as MPEG audio."
                       : code == kMciErrorAliasInUse     ? "That name is already in use."
                                                         : "";
    if (buffer && size > 0) std::snprintf(buffer, size_t(size), "%s", text);
    return *text != 0;
}

// ---- music files ----

namespace {

// The number in the current file's alias, MediaFile<n>; 0 means there is no current file.
int32_t g_MediaFileNumber = 0;
char g_ErrorText[1024];

template <typename... A>
int32_t SendMusic(char* answer, const char* format, A... args)
{
    // A command that does not fit is cut at 1023 characters.
    char command[1024];
    std::snprintf(command, sizeof command, format, args...);
    // A caller that wants an answer must pass at least 1024 bytes, as that size is taken for
    // granted here.
    return mciSendStringA(command, answer, answer ? 1024 : 0, nullptr);
}

// The error's text, for the line that reports it.
const char* ErrorText(int32_t code)
{
    // The text lives in one shared buffer, so the returned pointer shows the new text after the
    // next call.
    mciGetErrorStringA(code, g_ErrorText, int32_t(sizeof g_ErrorText));
    return g_ErrorText;
}

bool ModeAnswer(bool pausedCounts)
{
    char answer[1024] = {};
    // A failed query is reported on the console and counts as neither open nor playing.
    if (const int32_t e = SendMusic(answer, "status MediaFile%d mode", g_MediaFileNumber)) {
        g_MainConsole->Output("error getting mp3 status - %s\n", ErrorText(e));
        return false;
    }
    return std::strcmp(answer, "playing") == 0 || (pausedCounts && std::strcmp(answer, "paused") == 0);
}

}  // namespace

void MP3_Play(const char* name, bool loop)
{
    // A null name is treated as an empty one.
    std::string path = name ? name : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path[0] != '/') path = Win32_GetGameDirectory() + path;
    // The number rises before the open, so each file gets its own alias and a failed open uses one
    // up as well. A failed step is reported and the following ones are still sent.
    const int32_t n = ++g_MediaFileNumber;
    const char* p = path.c_str();
    if (const int32_t e = SendMusic(nullptr, "open \"%s\" type mpegvideo alias MediaFile%d", p, n))
        g_MainConsole->Output("error opening mp3 file %s - %s\n", p, ErrorText(e));
    if (const int32_t e = SendMusic(nullptr, "set MediaFile%d time format milliseconds", n))
        g_MainConsole->Output("error opening set file time format for %s - %s\n", p, ErrorText(e));
    if (const int32_t e = SendMusic(nullptr, "set MediaFile%d seek exactly on", n))
        g_MainConsole->Output("error opening set file seek exactly for %s - %s\n", p, ErrorText(e));
    if (const int32_t e = SendMusic(nullptr, loop ? "play MediaFile%d repeat" : "play MediaFile%d", n))
        g_MainConsole->Output("error playing file for %s - %s\n", p, ErrorText(e));
    // Sent last because the volume belongs to the alias: it addresses the number raised above, and
    // the source behind it has just been made.
    MP3_SetVolume(SoundHardware_MusicVolume());
}

void MP3_Close()
{
    if (g_MediaFileNumber == 0 || !MP3_IsOpen()) return;
    const int32_t n = g_MediaFileNumber;
    // Rewind, stop and close are each tried even if the one before failed, so a refused seek does
    // not keep the file open.
    if (const int32_t e = SendMusic(nullptr, "seek MediaFile%d to start", n))
        g_MainConsole->Output("error stopping mp3 file seeking - %s\n", ErrorText(e));
    if (const int32_t e = SendMusic(nullptr, "stop MediaFile%d", n))
        g_MainConsole->Output("error stopping mp3 - %s\n", ErrorText(e));
    if (const int32_t e = SendMusic(nullptr, "close MediaFile%d", n))
        g_MainConsole->Output("error closing mp3 - %s\n", ErrorText(e));
    g_MediaFileNumber = 0;
}

void MP3_SetVolume(float volume)
{
    if (g_MediaFileNumber == 0) return;
    // 0.5 becomes 500. A volume of 1.5 is sent as 1500, and the music device limits it to 1000.
    const int32_t level = int32_t(double(volume) * 1000.0);
    if (const int32_t e = SendMusic(nullptr, "setaudio MediaFile%d volume to %d", g_MediaFileNumber, level))
        g_MainConsole->Output("error setting mp3 volume to %g(%d) - %s\n", double(volume), level, ErrorText(e));
}

bool MP3_IsOpen() { return ModeAnswer(true); }
bool MP3_IsPlaying() { return ModeAnswer(false); }

void MP3_Shutdown()
{
    MP3_Close();
    // Files that played to their end stay open under their aliases.
    MciMpeg_CloseAll();
    // MP3_Close leaves the number alone when the file has already ended; without this reset
    // MP3_SetVolume would address an alias that is gone.
    g_MediaFileNumber = 0;
}

// ---- CD audio ----

namespace {

// Shared by all the CD functions and overwritten by each Send, so an answer must be read before
// the next command. Longer answers are cut at 19 characters.
char g_Answer[20];
char g_Command[256];

void Send(const char* command) { mciSendStringA(command, g_Answer, int32_t(sizeof g_Answer), nullptr); }

template <typename... A>
void SendF(const char* format, A... args)
{
    std::snprintf(g_Command, sizeof g_Command, format, args...);
    Send(g_Command);
}

// The answer's leading decimal digits, 0 when it does not start with one.
int32_t ReadInt(const char* text)
{
    // A sign is not a digit, so "-5" gives 0, as does the empty answer of a failed command.
    return std::isdigit(static_cast<unsigned char>(text[0])) ? int32_t(std::strtol(text, nullptr, 10)) : 0;
}

int32_t TwoDigits(const char* text, size_t at)
{
    // A field beyond the end of the answer reads as 0. In "03:02:15:10" the fields start at 0, 3,
    // 6 and 9, so position 3 gives 2.
    if (std::strlen(text) < at + 2) return 0;
    const char field[3] = {text[at], text[at + 1], 0};
    return ReadInt(field);
}

bool ModeIs(const char* a, const char* b = nullptr)
{
    Send("status cdaudio mode");
    return std::strcmp(g_Answer, a) == 0 || (b && std::strcmp(g_Answer, b) == 0);
}

// Reads a number in milliseconds with the time format switched for it.
int32_t Milliseconds(const char* format, const char* query)
{
    Send(format);
    int32_t value = 0;
    // CD_Present sends commands of its own and overwrites g_Answer, so it has to come before the
    // query.
    if (CD_Present()) {
        Send(query);
        value = ReadInt(g_Answer);
    }
    // Restored with or without a disc, because the other functions count on
    // track:minute:second:frame positions.
    Send("set cdaudio time format tmsf wait");
    return value;
}

}  // namespace

void CD_Init()
{
    Send("close cdaudio");
    Send("open cdaudio");
}

bool CD_Present()
{
    Send("open cdaudio");
    // The answer to the open is overwritten here; only the one to this query decides, and a failed
    // query leaves "", which means no disc.
    Send("status cdaudio media present");
    return std::strcmp(g_Answer, "true") == 0;
}

int32_t CD_Number()
{
    Send("open cdaudio");
    if (!CD_Present()) return 0;
    Send("status cdaudio number of tracks");
    return ReadInt(g_Answer);
}

bool CD_Playing()
{
    Send("open cdaudio");
    return CD_Present() && ModeIs("playing");
}

bool CD_Paused()
{
    Send("open cdaudio");
    // A stopped disc counts as paused too.
    return CD_Present() && ModeIs("paused", "stopped");
}

int32_t CD_Track()
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Send("status cdaudio position");
    // The track is the first field: "03:02:15:10" gives 3.
    return TwoDigits(g_Answer, 0);
}

int32_t CD_Length()
{
    Send("open cdaudio");
    return Milliseconds("set cdaudio time format ms wait", "status cdaudio length wait");
}

int32_t CD_TrackLength(int32_t track)
{
    Send("open cdaudio");
    // Without a disc CD_Number is 0, so every track number is refused here.
    if (track < 1 || track > CD_Number()) return 0;
    char query[64];
    std::snprintf(query, sizeof query, "status cdaudio length track %d", track);
    return Milliseconds("set cdaudio time format milliseconds wait", query);
}

int32_t CD_Position()
{
    Send("open cdaudio");
    return Milliseconds("set cdaudio time format milliseconds wait", "status cdaudio position");
}

int32_t CD_TrackPosition()
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Send("status cdaudio position");
    const int32_t minutes = TwoDigits(g_Answer, 3);
    const int32_t seconds = TwoDigits(g_Answer, 6);
    // "03:02:15:10" gives (2 * 60 + 15) * 1000 = 135000; the frames in the last field are dropped.
    return (minutes * 60 + seconds) * 1000;
}

void CD_Play(int32_t first, int32_t last)
{
    if (!CD_Present()) return;
    Send("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    // The end position is the start of the track after the last one: tracks 2 to 4 of 10 are sent
    // as "from 2 to 5". When last is 10 there is no track 11 to name, so the end is left out.
    if (last >= CD_Number()) SendF("play cdaudio from %d", first);
    else SendF("play cdaudio from %d to %d", first, last + 1);
}

void CD_Stop()
{
    if (CD_Present()) Send("stop cdaudio");
}

void CD_Pause()
{
    if (CD_Present()) Send("pause cdaudio");
}

void CD_Resume()
{
    // A play without a start position goes on from where the disc stands.
    if (CD_Present()) Send("play cdaudio");
}

void CD_SetPosition(int32_t milliseconds)
{
    if (!CD_Present()) return;
    Send("set cdaudio time format milliseconds wait");
    // A playing disc plays on from the new place; otherwise the position only moves and nothing
    // starts to sound.
    if (CD_Playing()) SendF("play cdaudio from %d", milliseconds);
    else SendF("seek cdaudio to %d", milliseconds);
    Send("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t milliseconds)
{
    if (!CD_Present()) return;
    const int32_t track = CD_Track();
    if (track <= 0) return;
    char position[256];
    // 125000 ms in track 3 becomes "3:2:5"; the part below a second is dropped.
    std::snprintf(position, sizeof position, "%d:%d:%d", track, milliseconds / 60000, (milliseconds % 60000) / 1000);
    Send("set cdaudio time format tmsf wait");
    if (CD_Playing()) SendF("play cdaudio from %s", position);
    else SendF("seek cdaudio to %s", position);
    Send("set cdaudio time format tmsf");
}

void CD_OpenDoor()
{
    Send("open cdaudio");
    Send("set cdaudio door open");
}

void CD_CloseDoor()
{
    Send("open cdaudio");
    Send("set cdaudio door closed");
}

bool CD_IsPlaying() { return CD_Playing(); }
