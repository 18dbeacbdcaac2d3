// damage_latency WINDOW [SETTLE_MS]: times, from outside the program, what a
// person waits for in a real window: from a synthetic key (XTEST) to the
// last damage (DAMAGE) of the part of the window to watch. The program
// counts as done when that part has had no damage for SETTLE_MS (default
// 1000), longer than any handler timed here takes; a timed key also waits
// for that before it is pressed. The part is named with the key, so that a
// field's blinking caret elsewhere never counts. The X server sees the
// picture change as a person would.
//
// Commands on standard input, one a line:
//   key KEY [N]         N presses of the key: an X keysym name (5, End,
//                       Return, ...), "shift+" before it for a shifted key
//   time LABEL key KEY [X Y W H]
//                       one press, watching the window's part X, Y, W, H
//                       (all of it without them); prints "LABEL MS" on
//                       standard output, the longer of the waits after the
//                       press and after the release (a button acts on the
//                       press of Return, a check box on the release of
//                       Space), or "LABEL none"; "LABEL timeout" and exit
//                       status 1 when the part never settles
//
// Two things seen with Qt 6.4 under Xvfb shape this. A key edge may reach
// its handler only when a later event arrives, so every edge is followed by
// a ping (_NET_WM_PING) that is that event. And the program answers the
// ping before the queued key's handler has run, so the answer does not say
// the work is done; the settle time does. XTEST clicks sent back to back
// reached the Draw button's handler only with the next input, so keys only.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// Set by a terminating signal and by an X error (a window that went away):
// the run then stops, and puts the server's key repeat back first.
volatile std::sig_atomic_t g_stop = 0;
int g_xerror = 0;

extern "C" void onSignal(int) { g_stop = 1; }

extern "C" int onXError(Display *, XErrorEvent *e)
{
    g_xerror = e->error_code;
    return 0;
}

struct Session {
    Display *dpy = nullptr;
    Window window = 0;
    int damageEvent = 0;
    Atom protocols = 0;
    Atom ping = 0;
    Ms settle{1000};
    // The part of the window whose damage counts; all of it when empty.
    int rx = 0, ry = 0, rw = 0, rh = 0;

    bool counts(const XRectangle &a) const
    {
        if (rw <= 0 || rh <= 0)
            return true;
        return a.x < rx + rw && rx < a.x + a.width && a.y < ry + rh && ry < a.y + a.height;
    }

    // Reads what has come in; the time of the last damage that counts.
    std::optional<Clock::time_point> drain()
    {
        std::optional<Clock::time_point> last;
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == damageEvent + XDamageNotify
                && counts(reinterpret_cast<const XDamageNotifyEvent &>(e).area))
                last = Clock::now();
        }
        return last;
    }

    // An event for the program to handle, as a window manager's ping is.
    void wake()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping);
        e.xclient.data.l[2] = long(window);
        XSendEvent(dpy, window, False, NoEventMask, &e);
        XFlush(dpy);
    }

    // Waits until no damage has come for `quiet`; the last damage's time.
    // Gives up, setting `stuck`, when the watched part never settles within
    // a minute, and on a signal or an X error.
    bool stuck = false;
    std::optional<Clock::time_point> waitQuiet(Ms quiet)
    {
        std::optional<Clock::time_point> last;
        const auto start = Clock::now();
        auto since = start;
        for (;;) {
            if (auto t = drain())
                last = since = *t;
            const auto now = Clock::now();
            const Ms left = quiet - Ms(now - since);
            if (left <= Ms(0))
                return last;
            if (g_stop || g_xerror || Ms(now - start) > Ms(60000)) {
                stuck = true;
                return last;
            }
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, int(left.count()) + 1);
        }
    }

    // Presses (or lets go of) a key by its keysym name, "shift+" before it
    // for a shifted key. False when there is no such key.
    bool key(std::string name, bool press)
    {
        const bool shifted = name.rfind("shift+", 0) == 0;
        if (shifted)
            name.erase(0, 6);
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
        if (code == 0 || (shifted && shift == 0))
            return false;
        if (shifted && press)
            XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, press, CurrentTime);
        if (shifted && !press)
            XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
        wake();
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: damage_latency WINDOW [SETTLE_MS]\n");
        return 2;
    }
    Session s;
    s.window = Window(std::strtoul(argv[1], nullptr, 0));
    if (argc > 2)
        s.settle = Ms(std::atof(argv[2]));
    s.dpy = XOpenDisplay(nullptr);
    if (!s.dpy) {
        std::fprintf(stderr, "damage_latency: cannot open the display\n");
        return 1;
    }
    int damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(s.dpy, &s.damageEvent, &damageError)
        || !XTestQueryExtension(s.dpy, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "damage_latency: the server lacks DAMAGE or XTEST\n");
        return 1;
    }
    s.protocols = XInternAtom(s.dpy, "WM_PROTOCOLS", False);
    s.ping = XInternAtom(s.dpy, "_NET_WM_PING", False);
    XSetErrorHandler(onXError);
    struct sigaction stop {};
    stop.sa_handler = onSignal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    XDamageCreate(s.dpy, s.window, XDamageReportRawRectangles);
    XSync(s.dpy, False);
    if (g_xerror) {
        std::fprintf(stderr, "damage_latency: no window %s\n", argv[1]);
        XCloseDisplay(s.dpy);
        return 1;
    }
    // A key held while the program works must not repeat; the server's
    // setting is put back however the run ends, short of a lost connection.
    XKeyboardState keyboard{};
    XGetKeyboardControl(s.dpy, &keyboard);
    XAutoRepeatOff(s.dpy);
    XSync(s.dpy, False);
    const auto finish = [&](int rc) {
        if (keyboard.global_auto_repeat == AutoRepeatModeOn)
            XAutoRepeatOn(s.dpy);
        XSync(s.dpy, False);
        XCloseDisplay(s.dpy);
        return rc;
    };

    // Untimed keys need no more than their order: the program takes them in
    // turn. A short pause after each keeps its queue short.
    const Ms between(20);
    std::string line;
    while (!g_stop && std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word, label, name;
        in >> word;
        if (word.empty())
            continue;
        const bool timed = word == "time";
        if (timed)
            in >> label >> word;
        in >> name;
        int repeat = 1;
        if (timed) {
            s.rx = s.ry = s.rw = s.rh = 0;
            in >> s.rx >> s.ry >> s.rw >> s.rh;
        } else if (!(in >> repeat)) {
            repeat = 1;
        }
        if (word != "key") {
            std::fprintf(stderr, "damage_latency: unknown command: %s\n", line.c_str());
            return finish(1);
        }
        if (timed)
            s.waitQuiet(s.settle);
        std::optional<Ms> longest;
        for (int i = 0; i < repeat && !s.stuck; ++i) {
            for (const bool press : {true, false}) {
                const auto t0 = Clock::now();
                if (!s.key(name, press)) {
                    std::fprintf(stderr, "damage_latency: no key %s\n", name.c_str());
                    return finish(1);
                }
                const auto last = s.waitQuiet(timed ? s.settle : between);
                if (last && (!longest || Ms(*last - t0) > *longest))
                    longest = Ms(*last - t0);
            }
        }
        if (s.stuck) {
            std::fprintf(stderr, "damage_latency: %s\n",
                         g_stop ? "stopped" : g_xerror ? "the window went away" : "the window never settled");
            if (timed)
                std::printf("%s timeout\n", label.c_str());
            return finish(1);
        }
        if (timed) {
            if (longest)
                std::printf("%s %.3f\n", label.c_str(), longest->count());
            else
                std::printf("%s none\n", label.c_str());
            std::fflush(stdout);
            s.rx = s.ry = s.rw = s.rh = 0;
        }
    }
    s.waitQuiet(s.settle);
    return finish(g_stop ? 1 : 0);
}
