// damage_latency WINDOW [QUIET_MS]: times, from outside the program, what a
// person waits for in a real window: from a synthetic key (XTEST)
// to the window's last damage (DAMAGE). The end is found as a window manager
// finds a program busy: a ping (_NET_WM_PING) sent after the input is
// answered once the input's handler has run; damage that comes within
// QUIET_MS (default 100) of the answer or of the damage before it counts
// too. The X server sees the picture change as a person would.
//
// Commands on standard input, one a line:
//   key KEY [N]         N presses of the key: an X keysym name (5, End,
//                       Return, ...), "shift+" before it for a shifted key
//   time LABEL key KEY  one press; prints "LABEL MS" on standard output
//
// Keys only: XTEST button events sent back to back on one connection were
// seen to reach a Qt window's handler only with the next input, which would
// time the wrong thing; the window's buttons all answer keys.
// After each command it waits until the program is idle. A timed input that
// damages nothing prints "LABEL none".

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

struct Session {
    Display *dpy = nullptr;
    Window window = 0;
    int damageEvent = 0;
    Atom protocols = 0;
    Atom ping = 0;
    unsigned long stamp = 0;
    bool answered = false;
    Ms quiet{100};

    // Reads what has come in; the time of the last damage, if any.
    std::optional<Clock::time_point> drain()
    {
        std::optional<Clock::time_point> last;
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == damageEvent + XDamageNotify)
                last = Clock::now();
            else if (e.type == ClientMessage && e.xclient.message_type == protocols
                     && Atom(e.xclient.data.l[0]) == ping && (unsigned long)(e.xclient.data.l[1]) == stamp)
                answered = true;
        }
        return last;
    }

    // Asks the program, as a window manager does, to answer once it has
    // handled everything sent before: the input's handler has then run.
    void sendPing()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(ping);
        e.xclient.data.l[1] = long(++stamp);
        e.xclient.data.l[2] = long(window);
        answered = false;
        XSendEvent(dpy, window, False, NoEventMask, &e);
        XFlush(dpy);
    }

    // Waits for the program's answer to a ping sent after the input (up to
    // `limit`), then until no damage has come for `quiet`, as a paint the
    // handler left for later still counts. Returns the last damage's time.
    std::optional<Clock::time_point> waitIdle(Ms limit, Ms quiet)
    {
        std::optional<Clock::time_point> last;
        std::optional<Clock::time_point> answer;
        sendPing();
        const auto start = Clock::now();
        for (;;) {
            if (auto t = drain())
                last = t;
            const auto now = Clock::now();
            if (answered && !answer)
                answer = now;
            Ms left = limit - Ms(now - start);
            if (answer)
                left = quiet - Ms(now - std::max(*answer, last.value_or(*answer)));
            if (left <= Ms(0))
                return last;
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
        XFlush(dpy);
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: damage_latency WINDOW [QUIET_MS]\n");
        return 2;
    }
    Session s;
    s.window = Window(std::strtoul(argv[1], nullptr, 0));
    if (argc > 2)
        s.quiet = Ms(std::atof(argv[2]));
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
    // The program answers a ping on the root window, to whoever listens
    // there for structure changes.
    XSelectInput(s.dpy, DefaultRootWindow(s.dpy), StructureNotifyMask | SubstructureNotifyMask);
    XDamageCreate(s.dpy, s.window, XDamageReportRawRectangles);
    XSync(s.dpy, False);
    s.waitIdle(Ms(10000), s.quiet);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word, label;
        in >> word;
        if (word.empty())
            continue;
        const bool timed = word == "time";
        if (timed)
            in >> label >> word;
        int repeat = 1;
        s.drain();
        if (word != "key") {
            std::fprintf(stderr, "damage_latency: unknown command: %s\n", line.c_str());
            return 1;
        }
        std::string name;
        in >> name;
        if (!(in >> repeat) || timed)
            repeat = 1;
        // Untimed keys only need the program idle before the next.
        const Ms quiet = timed ? s.quiet : Ms(20);
        for (int i = 0; i < repeat; ++i) {
            // The press and the release each wait for the program to be
            // idle; the time is the longer of the two waits, from the edge
            // to the last damage it brought (a button acts on the press of
            // Return, a check box on the release of Space). Qt under Xvfb was
            // seen to handle a key edge only when a later event came: the
            // ping is that event, sent at once.
            std::optional<Ms> longest;
            for (const bool press : {true, false}) {
                const auto t0 = Clock::now();
                if (!s.key(name, press)) {
                    std::fprintf(stderr, "damage_latency: no key %s\n", name.c_str());
                    return 1;
                }
                const auto last = s.waitIdle(Ms(60000), quiet);
                if (!s.answered) {
                    std::fprintf(stderr, "damage_latency: no answer from the program within a minute\n");
                    return 1;
                }
                if (last && (!longest || Ms(*last - t0) > *longest))
                    longest = Ms(*last - t0);
            }
            if (timed) {
                if (longest)
                    std::printf("%s %.3f\n", label.c_str(), longest->count());
                else
                    std::printf("%s none\n", label.c_str());
                std::fflush(stdout);
            }
        }
    }
    XCloseDisplay(s.dpy);
    return 0;
}
