// The music device of the command interpreter: each open alias decodes its
// file with libmpg123 into 16-bit pieces at the file's own rate and
// channels, queued on a mixer source of its own that a worker thread keeps
// fed.
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "runner/sound/mci.h"
#include "runner/sound/mci_devices.h"
#include "runner/sound/stream_feed.h"
#include "platform/thread.h"

namespace {

// At 44100 Hz in 16-bit stereo a piece of 16384 bytes lasts about 93 ms, so three full pieces hold
// about 280 ms of sound ahead of the listener.
constexpr int kPieces = 3;
constexpr int kPieceBytes = 16384;

// Bits, so that one round can take several posted commands together, such as a rewind with a stop.
enum : uint8_t { kPlay = 1, kLoop = 2, kStop = 4, kRewind = 8 };

// Callers only post commands and read playing_ under the lock; Round carries the commands out and
// does the decoding and queueing. Once the thread runs, the decoder and the worker fields belong
// to Round, so a new public method must not touch them directly.
class MpegPlayer {
public:
    ~MpegPlayer() { Close(); }

    bool Open(const std::string& path)
    {
        // The library is initialised once for all players, and a failure is remembered as well.
        static const bool ready = mpg123_init() == MPG123_OK;
        if (!ready) return false;
        int error = 0;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        long rate = 0;
        int channels = 0, encoding = 0;
        // The format is read before the output formats are restricted, as the file's own rate and
        // channels are what the restriction below needs.
        if (mpg123_open(handle_, path.c_str()) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            (channels != 1 && channels != 2)) {
            Release();
            return false;
        }
        // Only 16-bit at the file's own rate and channels is decoded.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
            Release();
            return false;
        }
        rate_ = int(rate);
        format_ = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alGenSources(1, &source_);
        alSourcei(source_, AL_DISTANCE_MODEL, 0);
        alSourcei(source_, AL_SOURCE_NO_SPATIALISE, 1);
        alGenBuffers(kPieces, buffers_);
        // One block with a separate slice for each buffer. The mixer keeps pointers into it
        // instead of copying, so a slice may be rewritten only when its buffer is no longer
        // queued.
        pcm_ = static_cast<uint8_t*>(std::calloc(kPieces, kPieceBytes));
        Mutex_Init(&lock, "Mp3Mutex");
        // Started last, because its first round may already use the decoder, the source and the
        // buffers.
        if (!StreamThread_Start(&thread, StreamRounds_Loop<MpegPlayer>, this, kThreadNormal, &threadRunning,
                                "mp3")) {
            // started_ is still false here, so Release would not destroy the lock.
            Mutex_Destroy(&lock);
            Release();
            return false;
        }
        started_ = true;
        return true;
    }

    void Post(uint8_t command)
    {
        Mutex_Enter(&lock);
        // A stop or play replaces whatever was posted before it.
        if (command & (kPlay | kStop)) command_ &= kRewind;
        // A rewind posted earlier survives: rewind then stop leaves 8 | 4 = 12, and a play after
        // that leaves 8 | 1 = 9. A looped play followed by a stop leaves only 4.
        command_ |= command;
        // Set at once and not by the worker, so a status query right after the play already
        // answers "playing".
        if (command & kPlay) playing_ = true;
        if (command & kStop) playing_ = false;
        Mutex_Leave(&lock);
    }

    // Goes straight to the source without a posted command, so it does not wait for the next
    // round.
    void SetGain(float gain) { alSourcef(source_, AL_GAIN, gain); }

    bool Playing()
    {
        Mutex_Enter(&lock);
        const bool playing = playing_;
        Mutex_Leave(&lock);
        return playing;
    }

    bool Round()
    {
        Mutex_Enter(&lock);
        // Commands are taken and cleared in one step under the lock; the slow decoding below then
        // runs without it and callers are not held up.
        const uint8_t command = command_;
        command_ = 0;
        const bool quitting = quit != 0;
        Mutex_Leave(&lock);
        if (quitting) {
            Halt();
            return false;
        }
        // The old queue goes before the rewind and the new start, so pieces decoded from the old
        // position are not heard after them.
        if (command & (kPlay | kStop)) Halt();
        if (command & kRewind) {
            mpg123_seek(handle_, 0, SEEK_SET);
            // A playing feed goes on from the start.
            if (active_ && !(command & (kPlay | kStop))) {
                Halt();
                Start(looping_);
            }
        }
        // A play without a rewind decodes on from where the decoder stands; it does not go back to
        // the start by itself.
        if (command & kPlay) Start((command & kLoop) != 0);
        if (active_) Feed();
        return true;
    }

    Mutex lock{};
    uint8_t quit = 0;
    CThread thread{};
    bool threadRunning = false;

private:
    void Close()
    {
        // Comes before Release, since a round uses everything that Release frees.
        if (started_) StreamRounds_End(this);
        Release();
    }

    void Release()
    {
        // Each resource is checked and then cleared, so this works after an Open that failed
        // halfway and again when the destructor follows. The source goes first, then the buffers,
        // then the memory they point into.
        if (started_) {
            Mutex_Destroy(&lock);
            started_ = false;
        }
        if (source_) alDeleteSources(1, &source_);
        if (buffers_[0]) alDeleteBuffers(kPieces, buffers_);
        source_ = 0;
        std::memset(buffers_, 0, sizeof buffers_);
        std::free(pcm_);
        pcm_ = nullptr;
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
            handle_ = nullptr;
        }
    }

    // Decodes the next piece into the buffer; wraps to the start when looping.
    // A wrap that decodes nothing ends the feed, so an empty file never spins.
    int Fill(ALuint buffer)
    {
        // Finds the slice that belongs to this buffer; one that is not ours gives 0, the same as
        // no data.
        int index = 0;
        while (index < kPieces && buffers_[index] != buffer) ++index;
        if (index == kPieces) return 0;
        uint8_t* out = pcm_ + size_t(index) * kPieceBytes;
        size_t total = 0;
        bool wrapped = false;
        int idle = 0;  // reads in a row that gave nothing
        while (total < size_t(kPieceBytes)) {
            size_t done = 0;
            const int result = mpg123_read(handle_, out + total, size_t(kPieceBytes) - total, &done);
            total += done;
            // Any decoded data allows another wrap, so a very short looping file can repeat
            // several times within one piece.
            if (done > 0) wrapped = false;
            idle = done > 0 ? 0 : idle + 1;
            // Reads that succeed but give nothing are repeated; the eighth in a row ends the piece
            // with what it has.
            if ((result == MPG123_OK || result == MPG123_NEW_FORMAT) && idle < 8) continue;
            if (result != MPG123_DONE || !looping_ || wrapped) break;
            // A looping file with 10000 bytes left fills that much, goes back to the start and
            // adds 6384 more, so the loop has no gap.
            mpg123_seek(handle_, 0, SEEK_SET);
            wrapped = true;
        }
        const size_t frame = format_ == AL_FORMAT_MONO16 ? 2 : 4;
        // Whole frames only, because alBufferData refuses a partial one: 1002 stereo bytes become
        // 1000.
        total -= total % frame;
        if (total == 0) return 0;
        alBufferData(buffer, format_, out, ALsizei(total), rate_);
        return int(total);
    }

    void Start(bool looping)
    {
        looping_ = looping;
        draining_ = false;
        alSourcei(source_, AL_BUFFER, 0);
        // Fill does the looping by rewinding the decoder; a looping source would repeat the queued
        // pieces instead.
        alSourcei(source_, AL_LOOPING, 0);
        int queued = 0;
        while (queued < kPieces && Fill(buffers_[queued]) > 0) ++queued;
        // Nothing could be decoded, for example at the end of the file, so the play is over before
        // it starts.
        if (queued == 0) {
            Finished();
            return;
        }
        alSourceQueueBuffers(source_, queued, buffers_);
        alSourcePlay(source_);
        // Music is heard by every listener.
        alSourceListenerMask(source_, 0xFFFFFFFFu);
        active_ = true;
    }

    void Feed()
    {
        const ALint state =
            StreamSource_Refill(source_, &draining_, nullptr, [this](ALuint b) { return Fill(b); });
        if (state != AL_STOPPED) return;
        // A source stops for two reasons: the data has ended and the queue has run out, or the
        // worker came too late. Only the first ends the music.
        if (draining_) {
            Halt();
            Finished();
        } else {
            alSourcePlay(source_);  // starved before the data ended
            alSourceListenerMask(source_, 0xFFFFFFFFu);
        }
    }

    void Halt()
    {
        if (!source_) return;
        // Stopped before unqueueing, since the buffers of a playing source cannot all be taken
        // back. The decoder keeps its position.
        alSourceStop(source_);
        StreamSource_UnqueueAll(source_);
        active_ = false;
    }

    void Finished()
    {
        Mutex_Enter(&lock);
        // A play posted since this round took its commands has already set playing_, and the end
        // of the old music must not clear it.
        if (!(command_ & kPlay)) playing_ = false;
        Mutex_Leave(&lock);
    }

    mpg123_handle* handle_ = nullptr;
    int rate_ = 44100;
    ALenum format_ = AL_FORMAT_STEREO16;
    ALuint source_ = 0;
    ALuint buffers_[kPieces] = {};
    uint8_t* pcm_ = nullptr;
    // True while the lock and the worker exist.
    bool started_ = false;
    // Worker side.
    bool active_ = false;
    bool looping_ = false;
    bool draining_ = false;
    // Main side, under the lock.
    uint8_t command_ = 0;
    // What "status" reports: Post sets it for the caller and Finished clears it from the worker's
    // side.
    bool playing_ = false;
};

// Made before main, so it outlives the exit handler that closes the audio.
std::map<std::string, std::unique_ptr<MpegPlayer>> g_Players;

std::map<std::string, std::unique_ptr<MpegPlayer>>& Players() { return g_Players; }

void Answer(char* answer, int32_t size, const char* text)
{
    if (answer && size > 0) std::snprintf(answer, size_t(size), "%s", text);
}

}  // namespace

int32_t MciMpeg_Open(const std::string& path, const std::string& alias)
{
    if (!alcGetCurrentContext()) return kMciErrorNoDevice;
    if (Players().count(alias)) return kMciErrorAliasInUse;
    auto player = std::make_unique<MpegPlayer>();
    // A player enters the map only once it is open; a failed one is destroyed on return and frees
    // what it had made.
    if (!player->Open(path)) return kMciErrorCannotOpen;
    Players()[alias] = std::move(player);
    return 0;
}

int32_t MciMpeg_Command(const std::string* words, size_t count, char* answer, int32_t size)
{
    if (count < 2) return kMciErrorUnknownCommand;
    const auto it = Players().find(words[1]);
    if (it == Players().end()) return kMciErrorNotOpen;
    MpegPlayer& player = *it->second;
    const std::string& verb = words[0];
    if (verb == "play" && count == 2) {
        player.Post(kPlay);
    } else if (verb == "play" && count == 3 && words[2] == "repeat") {
        player.Post(kPlay | kLoop);
    } else if (verb == "stop" && count == 2) {
        player.Post(kStop);
    } else if (verb == "seek" && count == 4 && words[2] == "to" && words[3] == "start") {
        player.Post(kRewind);
    } else if (verb == "close" && count == 2) {
        // Destroys the player, which ends its worker and frees its source; `player` must not be
        // used after this.
        Players().erase(it);
    } else if (verb == "set" && count == 5 && words[2] == "time" && words[3] == "format" &&
               words[4] == "milliseconds") {
    } else if (verb == "set" && count == 5 && words[2] == "seek" && words[3] == "exactly" && words[4] == "on") {
    } else if (verb == "setaudio" && count == 5 && words[2] == "volume" && words[3] == "to") {
        char* end = nullptr;
        const long n = std::strtol(words[4].c_str(), &end, 10);
        // The whole word must be a number, so "50x" is refused and the gain stays as it was.
        if (words[4].empty() || *end != 0) return kMciErrorUnknownCommand;
        // Limited to 0..1000 and scaled: 500 gives 0.5, 1500 gives 1.0 and -5 gives 0.
        player.SetGain(float(n < 0 ? 0 : n > 1000 ? 1000 : n) / 1000.0f);
    } else if (verb == "status" && count == 3 && words[2] == "mode") {
        Answer(answer, size, player.Playing() ? "playing" : "stopped");
    } else {
        return kMciErrorUnknownCommand;
    }
    return 0;
}

void MciMpeg_CloseAll() { Players().clear(); }

void MciMpeg_RunRounds()
{
    for (auto& [alias, player] : Players()) player->Round();
}
