#include "platform/stop_signals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>

namespace {

// Written from the signal handler: lock-free atomics only.
std::atomic<int> g_Requested{0};
std::atomic<int> g_QuitWaiting{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Nothing else happens here: the run's own pump turns the signal into its
// end, and a second signal while that end is under way only asks again.
void OnStopSignal(int)
{
    g_Requested.store(1, std::memory_order_relaxed);
    g_QuitWaiting.store(1, std::memory_order_relaxed);
}

}  // namespace

void Platform_CatchStopSignals()
{
    static bool caught = false;
    if (caught) return;
    caught = true;
    // SDL's own handlers would turn two of the three into its quit event, and
    // only once its event layer runs.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGHUP, SIGTERM, SIGINT}) {
        // An ignored signal stays ignored: a program started under nohup, or
        // in the background of a script, was meant to outlive it.
        struct sigaction before {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

bool Platform_StopRequested() { return g_Requested.load(std::memory_order_relaxed) != 0; }

bool Platform_TakeStopQuit() { return g_QuitWaiting.exchange(0, std::memory_order_relaxed) != 0; }
