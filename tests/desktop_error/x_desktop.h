// A program of the build run on an X server of the test's own, and the test's
// own X client beside it: it finds the program's windows, reads their
// properties and the selections, and types with XTEST as a person would.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"

// A program started on the display with its output going to a file; killed
// at the end of the scope if it still runs.
class DesktopProgram {
public:
    DesktopProgram(const std::string& program, const std::vector<std::string>& args, const std::string& display,
                   const std::filesystem::path& dir)
        : output_(dir / "output.txt")
    {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            if (chdir(dir.c_str()) != 0) _exit(126);
            if (!freopen(output_.c_str(), "w", stdout) || !freopen(output_.c_str(), "a", stderr)) _exit(126);
            std::vector<char*> raw;
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(program.c_str(), raw.data());
            _exit(127);
        }
    }
    ~DesktopProgram()
    {
        if (!ended_ && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool Running()
    {
        if (ended_) return false;
        int status;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        return false;
    }
    // The exit code once it has ended (-1000 - signal when killed).
    int code() const { return code_; }
    std::string Output() const
    {
        std::ifstream in(output_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path output_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int code_ = -1;
};

class XClient {
public:
    explicit XClient(const std::string& display) : d_(XOpenDisplay(display.c_str()))
    {
        // The program's windows come and go while the test looks at them: a
        // request on one that has just gone fails, and the test reads on.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!d_) return;
        root_ = DefaultRootWindow(d_);
        own_ = XCreateSimpleWindow(d_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d_, own_, PropertyChangeMask);
        XFlush(d_);
    }
    ~XClient()
    {
        if (d_) XCloseDisplay(d_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return d_ != nullptr; }
    Display* display() const { return d_; }
    Atom AtomOf(const char* name) { return XInternAtom(d_, name, False); }

    // The viewable top-level windows of a process (without a window manager
    // they are the root's children).
    std::vector<Window> WindowsOf(pid_t pid)
    {
        std::vector<Window> out;
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d_, root_, &rootReturn, &parent, &children, &count)) return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d_, children[i], &a) || a.map_state != IsViewable) continue;
            const std::vector<unsigned long> owner = Cardinals(children[i], "_NET_WM_PID");
            if (!owner.empty() && pid_t(owner[0]) == pid) out.push_back(children[i]);
        }
        if (children) XFree(children);
        return out;
    }

    std::string Title(Window w)
    {
        std::optional<std::string> name = Property(w, AtomOf("_NET_WM_NAME"));
        if (name) return *name;
        return Property(w, XA_WM_NAME).value_or("");
    }

    // The first viewable window of the process with this title, or 0.
    Window FindTitled(pid_t pid, const std::string& title)
    {
        for (Window w : WindowsOf(pid))
            if (Title(w) == title) return w;
        return 0;
    }

    // A 32-bit property as the longs Xlib hands back; empty when absent.
    std::vector<unsigned long> Cardinals(Window w, const char* name)
    {
        std::vector<unsigned long> out;
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, w, AtomOf(name), 0, 1 << 24, False, AnyPropertyType, &type, &format, &n, &after,
                               &data) == Success &&
            format == 32 && data) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out.assign(values, values + n);
        }
        if (data) XFree(data);
        return out;
    }

    // The window's size and its top-left corner on the screen.
    void Geometry(Window w, int* x, int* y, int* width, int* height)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        Window child;
        XTranslateCoordinates(d_, w, root_, 0, 0, x, y, &child);
        *width = a.width;
        *height = a.height;
    }

    // The text another program holds in a selection; none when no one owns it
    // or the owner refuses.
    std::optional<std::string> ReadSelection(const char* selection)
    {
        const Atom property = AtomOf("SHMUP_TEST_PASTE");
        XDeleteProperty(d_, own_, property);
        XConvertSelection(d_, AtomOf(selection), AtomOf("UTF8_STRING"), property, own_, CurrentTime);
        XFlush(d_);
        XEvent e;
        if (!NextEvent(SelectionNotify, &e, 10)) return std::nullopt;
        if (e.xselection.property == None) return std::nullopt;
        std::optional<std::string> text = Property(own_, property);
        XDeleteProperty(d_, own_, property);
        return text ? text : std::string();
    }

    // Presses and lets go of a key, with Alt or Ctrl held when asked.
    void Type(KeySym key, KeySym modifier = NoSymbol)
    {
        if (modifier != NoSymbol) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, modifier), True, CurrentTime);
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, key), True, CurrentTime);
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, key), False, CurrentTime);
        if (modifier != NoSymbol) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, modifier), False, CurrentTime);
        XFlush(d_);
    }

    // Gives the window the keyboard, with the pointer over it.
    void Focus(Window w)
    {
        int x, y, width, height;
        Geometry(w, &x, &y, &width, &height);
        XTestFakeMotionEvent(d_, -1, x + width / 2, y + height / 2, CurrentTime);
        XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
        XSync(d_, False);
    }

    // A click of the left button at a point of the window.
    void Click(Window w, int dx, int dy)
    {
        int x, y, width, height;
        Geometry(w, &x, &y, &width, &height);
        XTestFakeMotionEvent(d_, -1, x + dx, y + dy, CurrentTime);
        XTestFakeButtonEvent(d_, 1, True, CurrentTime);
        XTestFakeButtonEvent(d_, 1, False, CurrentTime);
        XSync(d_, False);
    }

protected:
    std::optional<std::string> Property(Window w, Atom property)
    {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        std::optional<std::string> out;
        if (XGetWindowProperty(d_, w, property, 0, 1 << 24, False, AnyPropertyType, &type, &format, &n, &after,
                               &data) == Success &&
            type != None && format == 8)
            out = std::string(reinterpret_cast<const char*>(data), n);
        if (data) XFree(data);
        return out;
    }

    bool NextEvent(int type, XEvent* e, double seconds)
    {
        return WaitUntil([&] { return XCheckTypedWindowEvent(d_, own_, type, e) == True; }, seconds);
    }

    Display* d_;
    Window root_ = 0;
    Window own_ = 0;
};

// The desktop's clipboard keeper as a program that hands its clipboard over
// sees it: the owner of CLIPBOARD_MANAGER, which takes the text when asked to
// save it and answers.
class ClipboardKeeper : public XClient {
public:
    using XClient::XClient;
    bool Start()
    {
        XSetSelectionOwner(d_, AtomOf("CLIPBOARD_MANAGER"), own_, CurrentTime);
        XSync(d_, False);
        return XGetSelectionOwner(d_, AtomOf("CLIPBOARD_MANAGER")) == own_;
    }
    // The text a program handed over, or none when no program asked in time.
    std::optional<std::string> Keep(double seconds)
    {
        XEvent e;
        if (!NextEvent(SelectionRequest, &e, seconds)) return std::nullopt;
        const XSelectionRequestEvent r = e.xselectionrequest;
        std::optional<std::string> text;
        if (r.target == AtomOf("SAVE_TARGETS")) text = ReadSelection("CLIPBOARD");
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.property = !text ? None : r.property != None ? r.property : r.target;
        reply.xselection.time = r.time;
        XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
        XFlush(d_);
        return text;
    }
};
