// What only the X server tells or changes about the desktop: its modes
// (RandR, on the output the game's window is on) and its logical DPI (the
// Xft.dpi resource that desktops set from their scale).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gl/display.h"
#include "platform/os.h"
#include "platform/x11_window.h"

namespace {

// Finds the CRTC showing the game's window, switches it to a requested mode and later puts the
// desktop back; it also reads the desktop's DPI. Each mode call opens a fresh Output and lets
// ChooseMode filter and rank that output's modes. A switch then records the CRTC's state in
// g_Saved before ConfigureCrtc changes it, and a restore walks those records backwards over the
// window's connection or a new one. Switching, restoring and the exit handler take g_SavedLock;
// the helpers that touch g_Saved expect it held. The DPI path shares none of this state.
bool HasRandr12(Display* d)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XRRQueryExtension(d, &event, &error) && XRRQueryVersion(d, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

// Refresh rate in whole Hz: pixel clock over pixels per frame, so 148500000 / (2200 * 1125) gives
// 60. Interlacing halves the lines per pass: 74250000 / (2200 * 562.5) is 60 too. Missing totals
// give 0 instead of a division by zero.
int RefreshOf(const XRRModeInfo& m)
{
    double lines = m.vTotal;
    if (m.modeFlags & RR_DoubleScan) lines *= 2;
    if (m.modeFlags & RR_Interlace) lines /= 2;
    if (m.hTotal == 0 || lines <= 0) return 0;
    return int(std::lround(double(m.dotClock) / (double(m.hTotal) * lines)));
}

// The result points into res, so it is valid only until res is freed.
const XRRModeInfo* ModeInfo(const XRRScreenResources* res, RRMode id)
{
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

// Tests bits rather than equality because a Rotation can carry reflection flags beside the angle.
bool Sideways(Rotation r) { return (r & (RR_Rotate_90 | RR_Rotate_270)) != 0; }

// Bits per pixel of the screen's pixels, as the rest of the runner counts
// them (a depth of 24 is held in 32).
int ScreenBitsPerPixel(Display* d)
{
    const int depth = DefaultDepth(d, DefaultScreen(d));
    // Starts from the depth, so a failed or unmatched format list still gives a usable answer.
    int bits = depth, n = 0;
    if (XPixmapFormatValues* f = XListPixmapFormats(d, &n)) {
        for (int i = 0; i < n; ++i)
            if (f[i].depth == depth) bits = f[i].bits_per_pixel;
        XFree(f);
    }
    return bits;
}

// The CRTC that shows the game's window (the one under its centre, else the
// primary output's, else the first lit one).
struct Output {
    Display* display = nullptr;
    Window root = 0;
    XRRScreenResources* res = nullptr;
    RRCrtc crtc = 0;
    XRRCrtcInfo* info = nullptr;
    XRROutputInfo* output = nullptr;

    Output() = default;
    // Owns the three Xrandr structures, so a copy would free them twice. The display is borrowed
    // and is not closed here.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output()
    {
        // Open can stop halfway; what it had not reached is still null and skipped.
        if (output) XRRFreeOutputInfo(output);
        if (info) XRRFreeCrtcInfo(info);
        if (res) XRRFreeScreenResources(res);
    }

    // To be called once per object, since it overwrites the pointers without freeing earlier ones.
    // On false the object may be half filled, and only its destructor should touch it.
    bool Open(Display* d, Window window)
    {
        display = d;
        root = DefaultRootWindow(d);
        if (!HasRandr12(d)) return false;
        res = XRRGetScreenResourcesCurrent(d, root);
        if (!res) return false;
        // Without a window position the centre stays at -1,-1, which lies on no CRTC, so the
        // choice falls to the primary or first lit one.
        int cx = -1, cy = -1;
        XWindowAttributes a;
        Window child;
        if (window && XGetWindowAttributes(d, window, &a))
            XTranslateCoordinates(d, window, root, a.width / 2, a.height / 2, &cx, &cy, &child);
        RRCrtc primary = 0;
        if (RROutput p = XRRGetOutputPrimary(d, root)) {
            if (XRROutputInfo* pi = XRRGetOutputInfo(d, res, p)) {
                // This is 0 when the primary output is not lit, and the choice below then moves on
                // to first.
                primary = pi->crtc;
                XRRFreeOutputInfo(pi);
            }
        }
        RRCrtc under = 0, first = 0;
        for (int i = 0; i < res->ncrtc; ++i) {
            XRRCrtcInfo* c = XRRGetCrtcInfo(d, res, res->crtcs[i]);
            if (!c) continue;
            if (c->mode != None && c->noutput > 0) {
                if (!first) first = res->crtcs[i];
                // The right and bottom edges are exclusive: with two 1920 wide CRTCs side by side,
                // a centre at x 1920 belongs to the second. Where mirrored CRTCs overlap, the
                // first listed wins.
                if (!under && cx >= c->x && cy >= c->y && cx < c->x + int(c->width) && cy < c->y + int(c->height))
                    under = res->crtcs[i];
            }
            XRRFreeCrtcInfo(c);
        }
        crtc = under ? under : primary ? primary : first;
        if (!crtc) return false;
        info = XRRGetCrtcInfo(d, res, crtc);
        // Checked again because info is a new query, and the primary's CRTC never went through the
        // lit test above.
        if (!info || info->mode == None || info->noutput < 1) return false;
        // When several outputs mirror one CRTC, the first one's mode list decides what is offered.
        output = XRRGetOutputInfo(d, res, info->outputs[0]);
        return output != nullptr;
    }
};

bool OpenWindowOutput(Output* o)
{
    PlatformX11Window w;
    return Platform_X11MainWindow(&w) && o->Open(w.display, w.window);
}

// Width and height as the mode lands on the screen.
void ScreenSizeOf(const XRRModeInfo& m, Rotation r, int* width, int* height)
{
    *width = int(Sideways(r) ? m.height : m.width);
    *height = int(Sideways(r) ? m.width : m.height);
}

// A field of zero or less is free and matches anything.
bool Fits(const PlatformDisplayMode& want, int width, int height, int frequency, int bits)
{
    return (want.width <= 0 || want.width == width) && (want.height <= 0 || want.height == height) &&
           (want.frequency <= 0 || want.frequency == frequency) && (want.bitsPerPixel <= 0 || want.bitsPerPixel == bits);
}

// The output's mode that fits, sharing the most free fields with the present
// one (the output's own order breaks ties); None when none fits. A switch
// keeps the present size when it asks for none: a new refresh rate alone
// never changes the resolution.
RRMode ChooseMode(const Output& o, PlatformDisplayMode want, bool switching)
{
    // Depth belongs to the screen, not to a mode, so a request for other bits per pixel rules out
    // every mode.
    const int bits = ScreenBitsPerPixel(o.display);
    const XRRModeInfo* now = ModeInfo(o.res, o.info->mode);
    int nowW = 0, nowH = 0;
    if (now) ScreenSizeOf(*now, o.info->rotation, &nowW, &nowH);
    const int nowHz = now ? RefreshOf(*now) : 0;
    // With only 144 Hz asked for, a switch looks for 144 Hz at the present size, while a plain
    // query accepts it at any size. If the present mode is unknown, nowW and nowH are 0 and the
    // fields stay free.
    if (switching && want.width <= 0) want.width = nowW;
    if (switching && want.height <= 0) want.height = nowH;
    RRMode best = None;
    int bestScore = -1;
    for (int i = 0; i < o.output->nmode; ++i) {
        const XRRModeInfo* m = ModeInfo(o.res, o.output->modes[i]);
        if (!m) continue;
        int w = 0, h = 0;
        ScreenSizeOf(*m, o.info->rotation, &w, &h);
        const int hz = RefreshOf(*m);
        if (!Fits(want, w, h, hz, bits)) continue;
        // The present mode wins outright if it fits, which lets the caller see that nothing needs
        // changing.
        if (m->id == o.info->mode) return m->id;
        // One point per free field that stays as it is. Asking for width 1920 alone from 2560x1440
        // at 60 Hz, 1920x1440 at 60 scores 2 and 1920x1080 at 60 scores 1.
        const int score = (want.width <= 0 && w == nowW) + (want.height <= 0 && h == nowH) +
                          (want.frequency <= 0 && hz == nowHz);
        // Strictly greater, so the earlier mode keeps a tie; starting at -1 lets a score of 0 be
        // taken.
        if (score > bestScore) {
            best = m->id;
            bestScore = score;
        }
    }
    return best;
}

// A CRTC as it was before the first change, to be put back.
struct SavedCrtc {
    RRCrtc crtc;
    RRMode mode;
    int x, y;
    Rotation rotation;
    std::vector<RROutput> outputs;
};
struct SavedDesktop {
    std::string displayName;  // to reach the server again at process exit
    int width = 0, height = 0;
    std::vector<SavedCrtc> crtcs;
};
// Guards g_Saved, whose empty crtcs list means there is nothing to restore.
std::mutex g_SavedLock;
SavedDesktop g_Saved;

// Asks the server, because DisplayWidth and DisplayHeight are Xlib's stored values and can lag
// behind a resize.
void RootSize(Display* d, Window root, int* width, int* height)
{
    Window r;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(d, root, &r, &x, &y, &w, &h, &border, &depth);
    *width = int(w);
    *height = int(h);
}

// Millimetres that keep the screen's present pixels per inch.
int MillimetresFor(int pixels, int nowPixels, int nowMm)
{
    // If 1920 pixels span 508 mm, 2560 become 677 mm. Without known sizes 96 pixels per inch is
    // assumed; the result is at least 1.
    if (nowPixels > 0 && nowMm > 0) return std::max(1, int(std::lround(double(pixels) * nowMm / nowPixels)));
    return std::max(1, int(std::lround(pixels * 25.4 / 96.0)));
}

// Gives the CRTC a mode (None: none) at a place, and the screen the size
// that holds every lit CRTC afterwards (or finalWidth x finalHeight when
// given). The screen grows before and shrinks after, as the server requires.
bool ConfigureCrtc(Display* d, Window root, XRRScreenResources* res, RRCrtc crtc, RRMode mode, int x, int y,
                   Rotation rotation, RROutput* outputs, int outputCount, int finalWidth = 0, int finalHeight = 0)
{
    int needW = finalWidth, needH = finalHeight;
    if (needW <= 0 || needH <= 0) {
        // The bounding box of all lit CRTCs, with the changed one counted at its new mode. A
        // 1920x1080 CRTC at 0,0 beside a new 1280x720 one at 1920,0 needs 3200x1080.
        needW = needH = 1;
        for (int i = 0; i < res->ncrtc; ++i) {
            int right = 0, bottom = 0;
            if (res->crtcs[i] == crtc) {
                const XRRModeInfo* m = mode != None ? ModeInfo(res, mode) : nullptr;
                if (!m) continue;
                int w, h;
                ScreenSizeOf(*m, rotation, &w, &h);
                right = x + w;
                bottom = y + h;
            } else {
                XRRCrtcInfo* c = XRRGetCrtcInfo(d, res, res->crtcs[i]);
                if (!c) continue;
                if (c->mode != None) {
                    right = c->x + int(c->width);
                    bottom = c->y + int(c->height);
                }
                XRRFreeCrtcInfo(c);
            }
            needW = std::max(needW, right);
            needH = std::max(needH, bottom);
        }
    }
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    if (XRRGetScreenSizeRange(d, root, &minW, &minH, &maxW, &maxH)) {
        // Refused before any request that changes the desktop has been sent.
        if (needW > maxW || needH > maxH) return false;
        needW = std::max(needW, minW);
        needH = std::max(needH, minH);
    }
    int nowW = 0, nowH = 0;
    RootSize(d, root, &nowW, &nowH);
    const int screen = DefaultScreen(d);
    const int nowMmW = DisplayWidthMM(d, screen), nowMmH = DisplayHeightMM(d, screen);
    const int pxW = DisplayWidth(d, screen), pxH = DisplayHeight(d, screen);

    // XRRSetScreenSize returns no status, so the trap must be in place before the first resize and
    // read after the last one.
    X11ErrorTrap trap(d);
    // The larger of old and new in each direction holds both layouts while the CRTC changes. Going
    // from 3840x1080 to 3200x1440 passes through 3840x1440.
    const int growW = std::max(nowW, needW), growH = std::max(nowH, needH);
    if (growW != nowW || growH != nowH)
        XRRSetScreenSize(d, root, growW, growH, MillimetresFor(growW, pxW, nowMmW), MillimetresFor(growH, pxH, nowMmH));
    const Status s = XRRSetCrtcConfig(d, res, crtc, CurrentTime, x, y, mode, rotation, outputs, outputCount);
    if (s != RRSetConfigSuccess) {
        // Takes back the growth, since the CRTC kept its old mode.
        if (growW != nowW || growH != nowH)
            XRRSetScreenSize(d, root, nowW, nowH, MillimetresFor(nowW, pxW, nowMmW), MillimetresFor(nowH, pxH, nowMmH));
        return false;
    }
    if (growW != needW || growH != needH)
        XRRSetScreenSize(d, root, needW, needH, MillimetresFor(needW, pxW, nowMmW), MillimetresFor(needH, pxH, nowMmH));
    return !trap.Failed();
}

// Expects g_SavedLock held. The early returns keep the list, so a later call can try again; after
// the loop it is emptied, and further restores do nothing.
void RestoreOn(Display* d)
{
    if (g_Saved.crtcs.empty()) return;
    const Window root = DefaultRootWindow(d);
    if (!HasRandr12(d)) return;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
    if (!res) return;
    // The last change first; every CRTC but the last keeps the screen as it is.
    for (size_t i = g_Saved.crtcs.size(); i-- > 0;) {
        SavedCrtc& c = g_Saved.crtcs[i];
        // Index 0 is the first CRTC changed and the last put back, so only then is the screen
        // given its original size.
        const bool last = i == 0;
        ConfigureCrtc(d, root, res, c.crtc, c.mode, c.x, c.y, c.rotation, c.outputs.data(), int(c.outputs.size()),
                      last ? g_Saved.width : 0, last ? g_Saved.height : 0);
    }
    XRRFreeScreenResources(res);
    g_Saved.crtcs.clear();
}

void RestoreOnOwnConnection()
{
    Display* d = XOpenDisplay(g_Saved.displayName.c_str());
    if (!d) return;
    RestoreOn(d);
    // Closing also sends requests still buffered, such as a final resize.
    XCloseDisplay(d);
}

void RestoreAtExit()
{
    std::lock_guard<std::mutex> lock(g_SavedLock);
    // SDL's connection may be gone by now.
    if (!g_Saved.crtcs.empty()) RestoreOnOwnConnection();
}

void Remember(const Output& o)
{
    // A CRTC already listed is now in a mode set here; saving it again would lose the desktop's
    // own.
    for (const SavedCrtc& c : g_Saved.crtcs)
        if (c.crtc == o.crtc) return;
    if (g_Saved.crtcs.empty()) {
        // The list can empty and fill again many times, but the exit handler is registered once.
        static std::once_flag atExit;
        std::call_once(atExit, [] { std::atexit(RestoreAtExit); });
        g_Saved.displayName = DisplayString(o.display);
        RootSize(o.display, o.root, &g_Saved.width, &g_Saved.height);
    }
    // The outputs are copied because o.info is freed along with o.
    g_Saved.crtcs.push_back({o.crtc, o.info->mode, o.info->x, o.info->y, o.info->rotation,
                             std::vector<RROutput>(o.info->outputs, o.info->outputs + o.info->noutput)});
}

// Returns 0 when the resource is absent or unusable.
float XftDpi()
{
    PlatformX11Window w;
    if (!Platform_X11MainWindow(&w)) return 0;
    Display* d = w.display;
    // Read fresh from the root window: Xlib's copy is the one of when the
    // connection opened.
    const Atom property = XInternAtom(d, "RESOURCE_MANAGER", True);
    if (property == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1 << 20, False, XA_STRING, &type, &format, &count,
                           &after, &data) != Success ||
        !data)
        return 0;
    float dpi = 0;
    // Xlib adds a zero byte after the property's data, so it can be read as a C string.
    if (type == XA_STRING && format == 8) {
        static std::once_flag init;
        std::call_once(init, XrmInitialize);
        if (XrmDatabase db = XrmGetStringDatabase(reinterpret_cast<const char*>(data))) {
            char* kind = nullptr;
            XrmValue value;
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &kind, &value) && value.addr) {
                // Copied by size, and before the database that owns value is destroyed.
                const std::string text(value.addr, value.size);
                const double v = std::strtod(text.c_str(), nullptr);
                // Text that is no number parses as 0 and is dropped here.
                if (v > 0 && v < 10000) dpi = float(v);
            }
            XrmDestroyDatabase(db);
        }
    }
    XFree(data);
    return dpi;
}

}  // namespace

bool PlatformDisplay_OffersMode(const PlatformDisplayMode& wanted)
{
    Output o;
    return OpenWindowOutput(&o) && ChooseMode(o, wanted, false) != None;
}

bool PlatformDisplay_SwitchMode(const PlatformDisplayMode& wanted)
{
    Output o;
    if (!OpenWindowOutput(&o)) return false;
    const RRMode mode = ChooseMode(o, wanted, true);
    if (mode == None) return false;
    // Already there: success, with nothing saved to restore.
    if (mode == o.info->mode) return true;
    std::lock_guard<std::mutex> lock(g_SavedLock);
    // Must come before the change, while o.info still describes the old state.
    Remember(o);
    return ConfigureCrtc(o.display, o.root, o.res, o.crtc, mode, o.info->x, o.info->y, o.info->rotation,
                         o.info->outputs, o.info->noutput);
}

void PlatformDisplay_RestoreModes()
{
    std::lock_guard<std::mutex> lock(g_SavedLock);
    if (g_Saved.crtcs.empty()) return;
    PlatformX11Window w;
    if (Platform_X11MainWindow(&w) && w.display) {
        RestoreOn(w.display);
        return;
    }
    RestoreOnOwnConnection();
}

float Platform_DisplayDpiX()
{
    const float dpi = XftDpi();
    return dpi > 0 ? dpi : 96;
}

// Xft.dpi is a single value for both directions.
float Platform_DisplayDpiY() { return Platform_DisplayDpiX(); }
