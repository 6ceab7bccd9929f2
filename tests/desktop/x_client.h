// The test's own client of its X server: a window that takes the focus from
// the game's, keys pressed and typed through XTEST as a person would, and the
// windows of other programs found by their titles.
#pragma once
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/wait_until.h"

class XClient {
public:
    explicit XClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
    ~XClient()
    {
        if (d_) XCloseDisplay(d_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Display* display() const { return d_; }

    // A mapped top-level window that notes the keys it is given.
    Window MakeWindow(const char* title)
    {
        const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 100, 80, 0, 0, 0);
        XStoreName(d_, w, title);
        XSelectInput(d_, w, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
        XMapWindow(d_, w);
        XSync(d_, False);
        return w;
    }

    bool Viewable(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
    }

    // Gives the keyboard focus to a window once it shows.
    bool Focus(Window w)
    {
        if (!WaitUntil([&] { return Viewable(w); })) return false;
        XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
        XSync(d_, False);
        Window focused;
        int revert;
        XGetInputFocus(d_, &focused, &revert);
        return focused == w;
    }

    // The viewable top-level window of that title, 0 while there is none.
    Window FindWindow(const std::string& title)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(d_, children[i], &name) && name) {
                if (title == name && Viewable(children[i])) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    KeyCode Code(KeySym sym) { return XKeysymToKeycode(d_, sym); }

    void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(d_, Code(sym), down ? True : False, CurrentTime);
        XSync(d_, False);
    }
    void Tap(KeySym sym)
    {
        Key(sym, true);
        Key(sym, false);
    }

    // Types printable ASCII at a fast typist's pace, with Shift where the key
    // needs it: a program may make the widget that takes the next keys only
    // once it has the key before.
    void Type(const std::string& text)
    {
        for (char c : text) {
            const KeySym sym = KeySym(static_cast<unsigned char>(c));
            const KeyCode code = Code(sym);
            const bool shifted = XkbKeycodeToKeysym(d_, code, 0, 0) != sym;
            if (shifted) Key(XK_Shift_L, true);
            Tap(sym);
            if (shifted) Key(XK_Shift_L, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(c == '/' ? 300 : 40));
        }
    }

    bool KeyHeld(KeySym sym)
    {
        char keys[32] = {};
        XQueryKeymap(d_, keys);
        const KeyCode c = Code(sym);
        return (keys[c / 8] & (1 << (c % 8))) != 0;
    }

    bool NumLockOn()
    {
        XkbStateRec state{};
        XkbGetState(d_, XkbUseCoreKbd, &state);
        return (state.locked_mods & XkbKeysymToModifiers(d_, XK_Num_Lock)) != 0;
    }

    // The next key press or release given to a window; false when none came.
    bool NextKey(Window w, XKeyEvent* out, int seconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if ((e.type == KeyPress || e.type == KeyRelease) && e.xkey.window == w) {
                    *out = e.xkey;
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
    }

private:
    Display* d_;
};
