#include "platform/os.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

std::string Platform_OsRelease()
{
    utsname u;
    if (uname(&u) != 0) return {};
    return u.release;
}

std::string Platform_LocaleName()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

bool Platform_NetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        const unsigned f = a->ifa_flags;
        if ((f & IFF_UP) && (f & IFF_RUNNING) && !(f & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

std::string Platform_MachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in >> id && !id.empty()) return id;
    }
    return {};
}

long Platform_SpawnWaitable(const char* program, const char* const* argv)
{
    // The child gets the standard three descriptors and nothing else the
    // runner has open (files, sockets, the window system's).
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    bool ok = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    pid_t pid = 0;
    ok = ok && posix_spawnp(&pid, program, &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok ? long(pid) : -1;
}

bool Platform_ProcessEnded(long pid)
{
    int status = 0;
    const pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
    return r != 0;
}

bool Platform_Spawn(const char* program, const char* const* argv)
{
    const long pid = Platform_SpawnWaitable(program, argv);
    if (pid < 0) return false;
    // Never waited for on the caller's thread (a slow opener would stall the
    // game); a thread of its own reaps it so no zombie is left behind.
    std::thread([pid] { waitpid(pid_t(pid), nullptr, 0); }).detach();
    return true;
}

bool Platform_SetThreadNice(int nice)
{
    // On Linux a thread id names one thread for setpriority.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice) == 0;
}
