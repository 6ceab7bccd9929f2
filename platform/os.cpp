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

bool Platform_Spawn(const char* program, const char* const* argv)
{
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // The opener hands the URL to the desktop and returns; reap it so no
    // zombie is left behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Platform_SetThreadNice(int nice)
{
    // On Linux a thread id names one thread for setpriority.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice) == 0;
}
