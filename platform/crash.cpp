/*
 * Routes four fatal signals to one stored handler, passing it the signal number and the faulting
 * address.
 */
#include "platform/crash.h"

#include <signal.h>

#include <cstring>
#include <initializer_list>

namespace {
void (*g_Handler)(uint32_t, const void*) = nullptr;

void OnSignal(int sig, siginfo_t* info, void*)
{
    if (g_Handler) g_Handler(uint32_t(sig), info ? info->si_addr : nullptr);
}
}  // namespace

void Platform_InstallCrashHandler(void (*handler)(uint32_t code, const void* address))
{
    g_Handler = handler;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnSignal;
    // The default action is restored on delivery, so the same fault again ends the process.
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
}
